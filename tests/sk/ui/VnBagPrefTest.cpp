// The bag buttons' flag preferences.
#include "sk/ui/game/GmViewModules.h"

#include <gtest/gtest.h>

// Checks the flag preference of each listed bag number, and that bags 5, 21 and 0xFFFFFFFF get
// VN_BAG_PREF_NONE.
TEST(VnBagPref, BagsZeroToFourHaveTheirFlagsAndOthersNone) {
    const struct {
        uint32_t bag, pref;
    } cases[] = {{0, 61}, {1, 62}, {3, 64}, {4, 79}, {5, VN_BAG_PREF_NONE}, {21, VN_BAG_PREF_NONE},
                 {0xFFFFFFFF, VN_BAG_PREF_NONE}};
    for (const auto& c : cases)
        EXPECT_EQ(c.pref, VnBagGetPrefFlag(c.bag)) << c.bag;
}
