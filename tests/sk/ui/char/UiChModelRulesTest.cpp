// The character figure's reference heights by body scale and the colour row
// its starter items are dyed in.
#include "sk/const/Const.h"
#include "sk/ui/shared/UiCharModel.h"

#include <gtest/gtest.h>

namespace {

TEST(UiChModelRulesTest, ReferenceHeightsAreTheUnscaledHeightAtTheSmallestAndLargestBodyScale) {
    struct Case {
        float measured, scale, low, high;
    } const cases[] = {
        {80.0f, 1.0f, 72.0f, 87.0f},
        {160.0f, 2.0f, 72.0f, 87.0f},  // a model drawn twice its size measures twice as high
        {80.0f, 0.0f, 72.0f, 87.0f},   // no scale: the measured height as it is
    };
    for (const Case& c : cases) {
        float refs[2] = {-1.0f, -1.0f};
        UiCharModelReferenceHeights(c.measured, c.scale, refs);
        EXPECT_FLOAT_EQ(refs[0], c.low) << c.measured << " at " << c.scale;
        EXPECT_FLOAT_EQ(refs[1], c.high) << c.measured << " at " << c.scale;
    }
    EXPECT_FLOAT_EQ(UiCharModelBodyScaleFactor(0), 1.0f);
}

TEST(UiChModelRulesTest, AStarterRowOutsideTheColourTableIsReplacedByOneOfIt) {
    for (uint32_t row : {0u, 5u, ITEM_COLORS - 1})
        EXPECT_EQ(UiCharModelStarterRow(row), row);
    for (uint32_t row : {ITEM_COLORS, 0xFFFFFFFFu}) {
        for (int draw = 0; draw < 50; ++draw)
            EXPECT_LT(UiCharModelStarterRow(row), ITEM_COLORS);
    }
}

}  // namespace
