// The mercenary roster's rules: the slots the features give, the heroes of
// the slots, the chatter's wrap and texts, the selection of the index equal
// to the count, and the name a removal must be confirmed with.
#include "sk/ui/game/GmMercRoster.h"

#include <gtest/gtest.h>

namespace {

TEST(GmMercRoster, SlotsAddUpTheFeaturesAndStopAtEight) {
    const struct {
        uint32_t a, b, c, slots;
    } cases[] = {
        {0, 0, 0, 0}, {1, 0, 0, 1}, {1, 2, 3, 6}, {4, 4, 0, 8}, {5, 5, 5, 8},
        {0xFFFFFFFF, 0xFFFFFFFF, 2, 8},   // no wrap of the sum
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.slots, GmMercRosterSlotCount(c.a, c.b, c.c)) << c.a << "+" << c.b << "+" << c.c;
    EXPECT_EQ(28u, GmMercRosterHero(0));
    EXPECT_EQ(35u, GmMercRosterHero(7));
}

TEST(GmMercRoster, TheIndexEqualToTheCountSelectsSlotZero) {
    EXPECT_EQ(0u, GmMercRosterSelectIndex(0, 0)) << "no slots still selects slot 0";
    EXPECT_EQ(0u, GmMercRosterSelectIndex(3, 3));
    EXPECT_EQ(2u, GmMercRosterSelectIndex(2, 3));
    EXPECT_EQ(0u, GmMercRosterSelectIndex(9, 3)) << "beyond the slots";
}

TEST(GmMercRoster, ChatterWrapsBothWays) {
    EXPECT_EQ(13u, GmMercRosterStepChatter(0, -1));
    EXPECT_EQ(0u, GmMercRosterStepChatter(13, 1));
    EXPECT_EQ(6u, GmMercRosterStepChatter(5, 1));
    EXPECT_EQ(93735u, GmMercRosterChatterText(0));
    EXPECT_EQ(93943u, GmMercRosterChatterText(11));
    EXPECT_EQ(93895u, GmMercRosterChatterText(12));
    EXPECT_EQ(93911u, GmMercRosterChatterText(13));
}

TEST(GmMercRoster, RemovalNeedsTheExactNormalisedName) {
    const struct {
        const wchar_t* typed;
        bool           matches;
    } cases[] = {
        {L"Ada Brook", true},
        {L"ada   brook", true},      // normalised: spaces collapsed, words capitalised
        {L"  ada brook ", true},
        {L"Ada Broo", false},
        {L"Ada Brookx", false},
        {L"", false},
        {L"AdaBrook", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.matches, GmNameConfirmMatches(c.typed, L"Ada Brook"));
    EXPECT_FALSE(GmNameConfirmMatches(L"", L"")) << "an empty name is never confirmed";
}

}  // namespace
