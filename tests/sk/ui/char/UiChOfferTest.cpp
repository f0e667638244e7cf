// The character select offer: which offer the table and the server's flags
// choose, its texts, picture and size, and the panel that shows it.
#include "../UiTestSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/char/UiChDialogs.h"
#include "sk/ui/char/UiChOffer.h"

#include <map>
#include <string>

namespace {

// Counts by product number that stand in for the account. The map lives at file scope because
// Owned is handed nothing but a product number; each table row replaces the whole map, so nothing
// carries over from one row to the next.
std::map<uint32_t, uint32_t> s_owned;
// A product the map lacks counts as 0. Looking it up with find, not operator[], keeps a question
// from adding an entry.
uint32_t Owned(uint32_t product) {
    auto it = s_owned.find(product);
    return it == s_owned.end() ? 0 : it->second;
}

constexpr uint64_t ALL = ~0ull;

}  // namespace

// The first four rows show the precedence. With the same unlocks 0x3F80 (bits 7 to 13), content
// 0x1 gives 14, 0x5 gives 7 and 0x7 gives 17, so the index falls and rises again: the order of the
// table decides, not the size of the index.
TEST(UiChOffer, TheTableTakesTheFirstRowTheAccountMatches) {
    struct Case {
        uint64_t                     content, unlock;
        std::map<uint32_t, uint32_t> owned;
        uint32_t                     index;
    };
    std::map<uint32_t, uint32_t> everything;
    // Products count from 1, hence the inclusive bound. Ten of each is enough for every rule, as
    // the last row, which expects CHAR_OFFER_NONE, relies on.
    for (uint32_t p = 1; p <= CHAR_OFFER_PRODUCTS; ++p)
        everything[p] = 10;
    std::map<uint32_t, uint32_t> ownedPlenty = everything;
    // Owned now answers 0 for product 32 and 10 for the others, so the row using this map can only
    // be decided by that one product.
    ownedPlenty.erase(32);
    const Case cases[] = {
        {0, 0, {}, 31},                      // no chapter and not every unlock
        {0x1, 0x3F80, {}, 14},               // the first chapter without the third
        {0x5, 0x3F80, {}, 7},
        {0x7, 0x3F80, {}, 17},               // every chapter, without the playing unlock
        {0x7, ALL, {}, 87},
        {0x7, ALL, {{91, 2}}, 61},
        {0x7, ALL & ~0x200000000ull, {{91, 2}, {90, 2}, {93, 1}, {1, 5}}, 56},
        {0x7, ALL, ownedPlenty, 53},         // owns all but product 32
        {0, 0x3F80, {{27, 1}}, 14},          // the missing chapter comes before product 27
        {ALL, ALL, everything, CHAR_OFFER_NONE},
    };
    for (const Case& c : cases) {
        // Has to come before CharOfferChoose, which reads the counts through Owned while it walks
        // its table.
        s_owned = c.owned;
        EXPECT_EQ(c.index, CharOfferChoose(c.content, c.unlock, Owned)) << std::hex << c.content << " " << c.unlock;
    }
}

TEST(UiChOffer, FlagRulesChooseTextsInTheirOrder) {
    struct Case {
        uint32_t flags;
        uint64_t unlock;
        bool     applies;
        uint32_t title, second;
    };
    // The first two rows pair flags to pin the order: 0x4 wins over 0x20, and 0x20 over 0x8.
    // Unlock 0x20000 changes the title to 92301 only when 0x80 and 0x100 are both set; with 0x100
    // alone it stays 92305.
    const Case cases[] = {
        {0x4 | 0x20, 0, true, 78771, 78769},   {0x20 | 0x8, 0, true, 90032, 1},   {0x8, 0, true, 88095, 1},
        {0x40000, 0, true, 97696, 1},         {0x180, 0, true, 92305, 1},         {0x180, 0x20000, true, 92301, 1},
        {0x100, 0x20000, true, 92305, 1},     {0x800, 0, true, 94065, 88094},     {0x1000, 0, true, 1, 88094},
        {0x2000, 0, true, 88093, 88094},      {0x8000, 0, true, 94707, 94706},    {0x20000, 0, true, 96311, 1},
        {0, 0, false, 0, 0},                  {0x1 | 0x2 | 0x400, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        CharOfferTexts texts = {0, 0, 0};
        EXPECT_EQ(c.applies, CharOfferTextsForFlags(c.flags, c.unlock, &texts)) << std::hex << c.flags;
        // When no flag rule applies, only the return value is checked; what the call leaves in the
        // texts is not part of the contract tested here.
        if (c.applies) {
            EXPECT_EQ(c.title, texts.title) << std::hex << c.flags;
            EXPECT_EQ(c.second, texts.second) << std::hex << c.flags;
        }
    }
    // The path without a flag rule: texts come from the chosen index. CHAR_OFFER_NONE is a valid
    // argument too and has a title of its own.
    EXPECT_EQ(81805u, CharOfferTextsForIndex(14).title);
    EXPECT_EQ(14u, CharOfferTextsForIndex(14).itemRow);
    EXPECT_EQ(82393u, CharOfferTextsForIndex(52).title);
    EXPECT_EQ(33141u, CharOfferTextsForIndex(CHAR_OFFER_NONE).title);
}

TEST(UiChOffer, PictureAndSizeFollowTheFlagsThenTheIndex) {
    struct Case {
        uint32_t  flags;
        uint64_t  unlock;
        uint32_t  index, file;
        float     x, width;
        FrameSize size;
    };
    // Size and picture are looked up separately. They agree in width in every row but the last,
    // where flag 0x4000 has a picture 244 wide in a panel 160 wide.
    const Case cases[] = {
        {0x4, 0, 31, 347724, 249, 263, {263, 392}},
        {0x180, 0, 31, 353692, 6, 244, {244, 256}},
        {0x180, 0x20000, 31, 368342, 6, 244, {244, 256}},
        {0x800, 0, 31, 369091, 6, 244, {244, 256}},       // the index-87 picture whatever the table chose
        {0x2000, 0, 7, 350610, 48, 160, {160, 256}},
        {0, 0, 51, 344380, 48, 160, {160, 256}},
        {0, 0, 90, 371690, 6, 244, {244, 256}},
        {0, 0, CHAR_OFFER_NONE, 344384, 20, 216, {216, 256}},
        {0x4000, 0, 17, 369579, 6, 244, {160, 256}},
    };
    for (const Case& c : cases) {
        CharOfferArt art = CharOfferArtFor(c.flags, c.unlock, c.index);
        // std::hex sticks to the stream, so std::dec is needed before the index or a failure would
        // print 31 as 1f.
        EXPECT_EQ(c.file, art.file) << std::hex << c.flags << " " << std::dec << c.index;
        EXPECT_EQ(c.x, art.x) << c.index;
        EXPECT_EQ(c.width, art.width) << c.index;
        // Takes no unlock flags: both 0x180 rows have different pictures but the same size.
        FrameSize size = CharOfferSize(c.flags, c.index);
        EXPECT_EQ(c.size.width, size.width) << std::hex << c.flags << " " << std::dec << c.index;
        EXPECT_EQ(c.size.height, size.height) << c.index;
    }
}

class UiChOfferPanelTest : public UiTest {};

TEST_F(UiChOfferPanelTest, FlagsReplaceTheTextsAndAClickReachesTheParent) {
    uint32_t parent = TestCreate(0, "select");
    // Opens the panel as child 9 of the parent. Flag 0x4 is used because the tables above fix its
    // title, second text and width.
    CharSelectOfferOpen(parent, 9, 0x4);
    uint32_t panel = FrameGetChild(parent, 9);
    ASSERT_TRUE(FrameIsValid(panel));
    // Reads a child's text in its encoded form, the form TextEncodeId returns. The added zero ends
    // the string for the wstring constructor, which reads up to the first zero.
    auto coded = [&](uint32_t child) {
        TArray<wchar_t> text;
        CtlTextGetCodedText(FrameGetChild(panel, child), &text);
        text.Add(L'\0');
        return std::wstring(text.Ptr());
    };
    EXPECT_EQ(std::wstring(TextEncodeId(78771)), coded(1));
    EXPECT_EQ(std::wstring(TextEncodeId(78769)), coded(2));
    // The space offered is larger than the panel in both directions, so the result is its own
    // width, 263.
    FrameSize size = FrameMeasureSize(panel, {1000, 1000});
    EXPECT_EQ(263.0f, size.width);

    CharSelectOfferOpen(parent, 9, 0);  // a second answer reuses the panel: without a flag the table's offer
    EXPECT_EQ(panel, FrameGetChild(parent, 9));
    // The expected index is worked out from the account's current state, not written as a number;
    // s_owned plays no part here.
    const uint32_t index =
        CharOfferChoose(GcApiGetAccountContentFlags(0), GcApiGetAccountUnlockFlags(0), GcApiGetProductCount);
    EXPECT_NE(std::wstring(TextEncodeId(78771)), coded(1));
    EXPECT_EQ(std::wstring(TextEncodeId(CharOfferTextsForIndex(index).second)), coded(2)) << index;

    // Discards what opening the panel logged, so a match below comes from the click.
    TestTakeLog();
    CtlBtnClick(FrameGetChild(panel, 0));
    bool clicked = false;
    // One line must hold both the parent's name and the notification mark; other notifications may
    // come before or after it.
    for (const std::string& line : TestTakeLog({FRAME_MSG_NOTIFY}))
        clicked = clicked || (line.find("@select") != std::string::npos && line.find("(n6") != std::string::npos);
    EXPECT_TRUE(clicked);
    FrameDestroy(parent);
}
