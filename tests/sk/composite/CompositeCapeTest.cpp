// Cape designs painted in their own colours or in a team's.
#include "sk/composite/CompositeCape.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Paints capes into a buffer of 16 by 8 pixels and compares single pixels with the colour expected
// there. The four colours of the record are different greys, so a pixel from the wrong layer shows
// in its value. Paint builds the record and the buffer, and At reads one pixel of it.
constexpr uint32_t W = 16, H = 8;
constexpr uint32_t BACK = 0xff101010, DETAIL = 0xff202020, EMBLEM = 0xff303030, TRIM = 0xff404040;

// Team 0, the default, leaves the cape in its own colours.
std::vector<uint32_t> Paint(uint8_t pattern, uint8_t emblem, uint8_t trim, uint32_t team = 0) {
    CompositeCapeRecord cape = {pattern, emblem, trim, 0, BACK, DETAIL, EMBLEM, TRIM, {0, 0}};
    std::vector<uint32_t> pixels(W * H);
    CompositeCapePaintPixels(cape, team, W, H, pixels.data());
    return pixels;
}

// Rows lie one after another, so (8, 4) is element 4 * 16 + 8 = 72.
uint32_t At(const std::vector<uint32_t>& p, uint32_t x, uint32_t y) { return p[y * W + x]; }

}  // namespace

TEST(CompositeCape, PatternsEmblemsTrimAndTeamColours) {
    // Cases come in pairs on both sides of an edge where they can: the halves meet between x 7 and
    // 8, and the trim covers column 15 but not 14. Unknown patterns and emblems must leave the
    // background.
    struct Case {
        const char* name;
        uint8_t     pattern, emblem, trim;
        uint32_t    x, y, colour;
    } cases[] = {
        {"plain", COMPOSITE_CAPE_PATTERN_PLAIN, 0, 0, 12, 1, BACK},
        {"left half", COMPOSITE_CAPE_PATTERN_HALVES, 0, 0, 7, 1, BACK},
        {"right half", COMPOSITE_CAPE_PATTERN_HALVES, 0, 0, 8, 1, DETAIL},
        {"above the band", COMPOSITE_CAPE_PATTERN_BAND, 0, 0, 3, 1, BACK},
        {"in the band", COMPOSITE_CAPE_PATTERN_BAND, 0, 0, 3, 4, DETAIL},
        {"below the diagonal", COMPOSITE_CAPE_PATTERN_DIAGONAL, 0, 0, 1, 6, DETAIL},
        {"above the diagonal", COMPOSITE_CAPE_PATTERN_DIAGONAL, 0, 0, 14, 1, BACK},
        {"unknown pattern", 99, 0, 0, 14, 6, BACK},
        {"disc centre", 0, COMPOSITE_CAPE_EMBLEM_DISC, 0, 8, 4, EMBLEM},
        {"disc outside", 0, COMPOSITE_CAPE_EMBLEM_DISC, 0, 2, 4, BACK},
        {"cross arm", 0, COMPOSITE_CAPE_EMBLEM_CROSS, 0, 10, 4, EMBLEM},
        {"unknown emblem", 0, 99, 0, 8, 4, BACK},
        {"trim over the emblem side", COMPOSITE_CAPE_PATTERN_HALVES, 0, 1, 15, 4, TRIM},
        {"inside the trim", COMPOSITE_CAPE_PATTERN_HALVES, 0, 1, 14, 4, DETAIL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.colour, At(Paint(c.pattern, c.emblem, c.trim), c.x, c.y)) << c.name;
    // Team 1's primary and secondary replace background and detail.
    std::vector<uint32_t> team = Paint(COMPOSITE_CAPE_PATTERN_HALVES, 0, 0, 1);
    // x 0 lies in the left half, painted in the background colour, and x 15 in the right half,
    // painted in the detail colour.
    EXPECT_EQ(0xff0000ffu, At(team, 0, 0));
    EXPECT_EQ(0xff99ccffu, At(team, 15, 0));
}
