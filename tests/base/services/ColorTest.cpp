// Colour helpers: averages and HSL conversions.
#include <gtest/gtest.h>
#include "base/services/Color.h"

// Checks the colour helpers against values worked out by hand. Averages are taken per channel and
// rounded up, and the RGB and HSL conversions are tested in both directions from one table, with
// every component between 0 and 1.
TEST(Color, AverageRoundsUpPerChannel) {
    const uint8_t colors[2][3] = {{0, 0, 0}, {255, 255, 1}};
    uint8_t out[3];
    ColorAverage(2, colors, out);
    // 255 / 2 is 127.5, which becomes 128.
    EXPECT_EQ(128, out[0]);
    EXPECT_EQ(128, out[1]);
    EXPECT_EQ(1, out[2]);
    const uint8_t three[3][3] = {{10, 20, 30}, {11, 20, 30}, {11, 21, 255}};
    ColorAverage(3, three, out);
    EXPECT_EQ(11, out[0]); // 32 / 3 rounded up
    EXPECT_EQ(21, out[1]);
    EXPECT_EQ(105, out[2]);
}

TEST(Color, HslAndRgbConvert) {
    struct Case {
        float r, g, b, h, s, l;
    } cases[] = {
        {1, 0, 0, 0, 1, 0.5f},
        {0, 1, 0, 0.333333f, 1, 0.5f},
        {0, 0, 1, 0.666666f, 1, 0.5f},
        {0.4f, 0.4f, 0.4f, 0, 0, 0.4f},
        {0.75f, 0.5f, 0.25f, 1.0f / 12, 0.5f, 0.5f},
        {0.2f, 0.3f, 0.1f, 0.25f, 0.5f, 0.2f},
    };
    for (const Case& c : cases) {
        float h, s, l, rgb[3];
        ColorRgbToHsl(c.r, c.g, c.b, &h, &s, &l);
        EXPECT_NEAR(c.h, h, 1e-5f) << c.r << c.g << c.b;
        EXPECT_NEAR(c.s, s, 1e-5f);
        EXPECT_NEAR(c.l, l, 1e-5f);
        // Starts from the table's values, not from the result above, so errors do not add up. For
        // 0.75, 0.5, 0.25 the hue is 0.25 / 0.5 / 6 = 1/12.
        ColorHslToRgb(c.h, c.s, c.l, rgb);
        EXPECT_NEAR(c.r, rgb[0], 1e-5f);
        EXPECT_NEAR(c.g, rgb[1], 1e-5f);
        EXPECT_NEAR(c.b, rgb[2], 1e-5f);
    }
}

TEST(Color, HueToChannelWrapsAndClamps) {
    EXPECT_FLOAT_EQ(ColorHueToChannel(0.2f, 0.8f, 0.1f), ColorHueToChannel(0.2f, 0.8f, 1.1f));
    EXPECT_FLOAT_EQ(ColorHueToChannel(0.2f, 0.8f, 0.9f), ColorHueToChannel(0.2f, 0.8f, -0.1f));
    // Limits outside 0 to 1 show the clamping: 2 becomes 1 and -1 becomes 0.
    EXPECT_FLOAT_EQ(1.0f, ColorHueToChannel(-1.0f, 2.0f, 0.3f));
    EXPECT_FLOAT_EQ(0.0f, ColorHueToChannel(-1.0f, 2.0f, 0.9f));
}
