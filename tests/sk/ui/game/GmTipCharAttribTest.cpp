// The attribute tooltip's text by its styles: the lines it joins with a
// break, the lowering line's extra text in a game map outside PvP, and what
// raising still lacks.
#include "GmViewTestBase.h"

#include "sk/ui/game/GmTipCharAttrib.h"

#include <gtest/gtest.h>

namespace {

class GmTipCharAttribTest : public GmViewFrameTest {};

bool Has(const std::wstring& text, CodedString part) { return text.find(part) != std::wstring::npos; }
std::wstring Break() { return std::wstring(TextEncodeId(2)) + TextEncodeId(2); }

TEST_F(GmTipCharAttribTest, LinesFollowTheStylesAndTellWhatIsMissing) {
    GmTipAttribFacts facts = {900, 901, 6, 8, 4, 5, 3, false};
    const std::wstring name = TextEncodeId(900);
    const TextParam    named(TEXT_PARAM_CODED1, name.c_str());

    // Lowering and raising without the levels: two lines, one break between.
    const std::wstring both = GmTipAttribText(GM_TIP_ATTRIB_STYLE_LOWER | GM_TIP_ATTRIB_STYLE_RAISE, facts);
    const std::wstring lower = TextEncode(709, {TextParam(1, 4u), TextParam(2, 6u), TextParam(3, 5u), named});
    const std::wstring raise = TextEncode(711, {TextParam(1, 5u), TextParam(2, 6u), TextParam(3, 7u), named});
    const std::wstring short2 = TextEncode(712, {named, TextParam(1, 2u)});
    EXPECT_EQ(lower + Break() + raise + short2, both) << "raising costs 5 with 3 unspent: 2 are missing";
    EXPECT_FALSE(Has(both, TextEncodeId(710)));

    // In a game map outside PvP the lowering line says more; enough points
    // leave the raising line alone.
    facts.inGameOutsidePvp = true;
    facts.unspent = 5;
    const std::wstring here = GmTipAttribText(GM_TIP_ATTRIB_STYLE_LOWER | GM_TIP_ATTRIB_STYLE_RAISE, facts);
    EXPECT_EQ(lower + TextEncodeId(710) + Break() + raise, here);

    // The levels: 707 when the current level is the base, else 708.
    EXPECT_EQ(TextEncode(708, {TextParam(1, 6u), TextParam(2, 8u), named}), GmTipAttribText(GM_TIP_ATTRIB_STYLE_LEVELS, facts));
    facts.current = 6;
    EXPECT_TRUE(Has(GmTipAttribText(GM_TIP_ATTRIB_STYLE_LEVELS, facts), TextEncodeId(707)));

    // No style: the name and the description.
    EXPECT_EQ(name + TextEncodeId(2) + TextEncodeId(901), GmTipAttribText(0, facts));
}

}  // namespace
