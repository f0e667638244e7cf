// The stylist window's rules: the setters' wrap and clamp, the colour strip's
// swatch styles, the appearance word it sends, the cost line and what Apply
// may spend.
#include "sk/ui/game/GmHairStyle.h"

#include "sk/char/CharCli.h"

#include <gtest/gtest.h>

namespace {

// Feeds the stylist window's free functions literal inputs and compares their results, so no
// frame, character or client has to exist. The tests build on one appearance word, in which small
// fields are packed into numbered slots. One helper brings a requested value into range, another
// rewrites the word's slots, and the rest choose swatches, count choices and pick text ids. A
// value outside a slot's range serves as "leave this slot alone", so the range limits are part of
// the contract.
TEST(GmHairStyle, SettersWrapOneAboveAndClampTheRest) {
    const struct {
        // `highest` is inclusive. Stepping down from 0 gives 0xFFFFFFFF, which lands on the
        // highest value, while stepping up from the highest gives 0, so both arrow directions go
        // round.
        uint32_t value, highest, expected;
    } cases[] = {
        {0, 5, 0},           {5, 5, 5},   {6, 5, 0},    // one above the highest wraps to 0
        {7, 5, 5},           {200, 5, 5},               // larger values become the highest
        {0xFFFFFFFF, 5, 5},                             // -1 read as unsigned
        {16, 15, 0},         {0xFFFFFFFF, 15, 15},      // the size slider's range
        {1, 0, 0},           {0xFFFFFFFF, 0, 0},        // a single choice
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, GmHairStyleClamp(c.value, c.highest)) << c.value << " of " << c.highest;
}

TEST(GmHairStyle, TheColourStripDrawsStylesThatShowTheColour) {
    const struct {
        // `used` is the style the swatch is drawn with. Profession 3, sex 0 keeps style 1 but
        // draws style 19 as 3.
        uint32_t profession, sex, style, used;
    } cases[] = {
        {3, 0, 0, 3}, {3, 0, 19, 3}, {3, 0, 1, 1},   // 1 is not in the table
        {3, 1, 4, 3}, {3, 1, 0, 0},                  // the other sex keeps style 0
        {4, 0, 19, 15}, {1, 0, 21, 3}, {1, 1, 20, 10}, {2, 0, 20, 4}, {2, 1, 22, 2},
        {10, 0, 1, 0}, {10, 1, 6, 3}, {8, 0, 2, 3}, {9, 0, 3, 2}, {9, 1, 3, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.used, GmHairStyleFixColorSwatchStyle(c.profession, c.sex, c.style))
            << "profession " << c.profession << " sex " << c.sex << " style " << c.style;
}

TEST(GmHairStyle, TheAppearanceWordStoresSizeAsAnOffsetAndFlipsTheSex) {
    // The base word fills slots 3, 2, 0 and 5, so a slot that is changed by mistake shows up as a
    // lost value.
    const uint32_t base = CharCliAppearancePack(3, 6) | CharCliAppearancePack(2, 9) | CharCliAppearancePack(0, 4) |
                          CharCliAppearancePack(5, 3);
    const uint32_t keep = GM_HAIR_NO_CHANGE;
    const uint32_t sized8 = GmHairStyleBuildAppearance(base, keep, keep, keep, keep, 8, false);
    EXPECT_EQ(0u, CharCliAppearanceUnpack(5, sized8)) << "size 8 stores offset 0";
    // Size is stored as size minus 8: 0 becomes -8, whose low four bits are 1000, read back as 8.
    // Size 15 becomes 7.
    const uint32_t sized0 = GmHairStyleBuildAppearance(base, keep, keep, keep, keep, 0, false);
    EXPECT_EQ(8u, CharCliAppearanceUnpack(5, sized0)) << "size 0 stores -8 in four bits";
    EXPECT_EQ(7u, CharCliAppearanceUnpack(5, GmHairStyleBuildAppearance(base, keep, keep, keep, keep, 15, false)));

    // Each value is one past a limit: 64 after 63, 32 after 31 and 16 after size 15. A masked
    // write would put 0 in the slot instead of keeping it.
    EXPECT_EQ(base, GmHairStyleBuildAppearance(base, 64, 32, 32, 32, 16, false)) << "out-of-range values keep the slot";
    const uint32_t all = GmHairStyleBuildAppearance(base, 63, 2, 31, 17, keep, true);
    EXPECT_EQ(63u, CharCliAppearanceUnpack(2, all));
    EXPECT_EQ(2u, CharCliAppearanceUnpack(1, all));
    EXPECT_EQ(31u, CharCliAppearanceUnpack(7, all));
    EXPECT_EQ(17u, CharCliAppearanceUnpack(0, all));
    EXPECT_EQ(3u, CharCliAppearanceUnpack(5, all)) << "size kept";
    EXPECT_EQ(1u, CharCliAppearanceUnpack(6, all)) << "sex flipped";
    EXPECT_EQ(6u, CharCliAppearanceUnpack(3, all)) << "profession kept";
    // The flag toggles the slot rather than setting it, so a second flip of the same word brings
    // back 0.
    EXPECT_EQ(0u, CharCliAppearanceUnpack(6, GmHairStyleBuildAppearance(all, keep, keep, keep, keep, keep, true)));
}

TEST(GmHairStyle, AWordWithoutAProfessionOffersNoChoices) {
    EXPECT_EQ(0u, GmHairStyleChoiceCount(GM_HAIR_SLOT_STYLE, 0, 0)) << "no profession";
    EXPECT_EQ(0u, GmHairStyleChoiceCount(GM_HAIR_SLOT_STYLE, 15, 0)) << "four bits beyond the professions";
    // Only a non-empty count is asked for, which shows that the zeros above come from the
    // profession and not from the slot or sex.
    EXPECT_LT(0u, GmHairStyleChoiceCount(GM_HAIR_SLOT_STYLE, 1, 0));
}

TEST(GmHairStyle, TheCostLineAndApplySpendTheRightFeature) {
    const struct {
        bool     changed, swap;
        uint32_t makeovers, sexChanges;
        uint32_t cost;
    } costs[] = {
        {false, false, 1, 1, 0},  // nothing changed: hidden
        {true, false, 1, 0, GM_HAIR_TEXT_COST_MAKEOVER},
        {true, true, 1, 1, GM_HAIR_TEXT_COST_SEX_CHANGE},
        {true, false, 0, 1, GM_HAIR_TEXT_COST_SEX_CHANGE},   // only a sex change unit is left
        {true, false, 0, 0, GM_HAIR_TEXT_COST_MAKEOVER},
    };
    for (const auto& c : costs)
        EXPECT_EQ(c.cost, GmHairStyleCostText(c.changed, c.swap, c.makeovers, c.sexChanges))
            << c.changed << c.swap << " " << c.makeovers << "/" << c.sexChanges;

    const struct {
        bool     swap;
        uint32_t makeovers, sexChanges;
        // A game master's exemption applies after the makeover units are looked at: with 3
        // makeovers and no swap the makeover text still wins.
        bool     gameMaster;
        uint32_t text;
    } applies[] = {
        {false, 1, 0, false, GM_HAIR_TEXT_CONFIRM_MAKEOVER},
        {true, 1, 0, false, GM_HAIR_TEXT_NO_UNITS},          // a sex change needs its own unit
        {true, 0, 2, false, GM_HAIR_TEXT_CONFIRM_SEX},
        {false, 0, 1, false, GM_HAIR_TEXT_CONFIRM_SEX},      // no makeover left: a sex change unit pays
        {false, 0, 0, false, GM_HAIR_TEXT_NO_UNITS},
        {false, 0, 0, true, GM_HAIR_TEXT_CONFIRM_SEX},       // a game master needs none
        {true, 0, 0, true, GM_HAIR_TEXT_CONFIRM_SEX},
        {false, 3, 0, true, GM_HAIR_TEXT_CONFIRM_MAKEOVER},
    };
    for (const auto& c : applies)
        EXPECT_EQ(c.text, GmHairStyleApplyText(c.swap, c.makeovers, c.sexChanges, c.gameMaster))
            << c.swap << " " << c.makeovers << "/" << c.sexChanges << " gm " << c.gameMaster;
}

}  // namespace
