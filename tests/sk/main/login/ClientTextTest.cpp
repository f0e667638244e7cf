// The screen reading's search on a drawn screen of its own: a bounded search
// (the waits' "does it match") finds the same share as the full one wherever
// the text matches, and only says "no match" elsewhere.
#include <gtest/gtest.h>
#include "ClientText.h"

#include <vector>

namespace {

// A 3 x 2 mask with four inked pixels: X.X / XX.
Mask Glyph() {
    Mask m;
    m.width = 3;
    m.height = 2;
    m.ink = {true, false, true, true, true, false};
    m.inked = 4;
    return m;
}

bool White(uint32_t pixel) { return pixel == 0xFFFFFF; }

// A black 40 x 20 screen with the glyph at (21, 11), `flipped` of its cells
// (in mask order) drawn the other way.
Grab Screen(uint32_t flipped) {
    Grab g;
    g.width = 40;
    g.height = 20;
    g.pixels.assign((size_t)g.width * g.height, 0);
    Mask m = Glyph();
    for (uint32_t i = 0; i < m.width * m.height; ++i) {
        bool ink = m.ink[i] != (i < flipped);
        g.pixels[(size_t)(11 + i / m.width) * g.width + 21 + i % m.width] = ink ? 0xFFFFFF : 0;
    }
    return g;
}

}  // namespace

TEST(ClientText, ABoundedSearchAgreesWhereTheTextMatchesAndSaysNoMatchElsewhere) {
    const std::vector<Mask> looks = {Glyph()};
    const Place             around{16, 6, 16, 12};
    struct Case {
        uint32_t flipped;
        double   enough;
        double   share;   // the bounded search's result
        bool     matches;
    };
    const Case cases[] = {
        {0, 0.25, 0.0, true},     // drawn as the mask
        {1, 0.25, 0.25, true},    // exactly at the bound still matches
        {2, 0.25, 0.5, false},    // beyond it: a share above the bound
        {2, 1.0, 0.5, true},      // unbounded: the best share itself
    };
    for (const Case& c : cases) {
        Grab   g = Screen(c.flipped);
        double full = Mismatch(g, POINT{0, 0}, around, looks, 2, White);
        double bounded = Mismatch(g, POINT{0, 0}, around, looks, 2, White, nullptr, c.enough);
        EXPECT_EQ(c.matches, bounded <= c.enough) << c.flipped << " flipped, bound " << c.enough;
        if (c.matches) {
            EXPECT_DOUBLE_EQ(full, bounded) << c.flipped << " flipped";
        } else {
            EXPECT_GT(bounded, c.enough) << c.flipped << " flipped";
        }
        if (c.enough == 1.0) {
            EXPECT_DOUBLE_EQ(c.share, bounded);
        }
    }
    // A place without the text at all: no match, and the full search says how far off.
    Grab empty = Screen(0);
    empty.pixels.assign(empty.pixels.size(), 0);
    EXPECT_GT(Mismatch(empty, POINT{0, 0}, around, looks, 2, White, nullptr, 0.25), 0.25);
    EXPECT_DOUBLE_EQ(1.0, Mismatch(empty, POINT{0, 0}, around, looks, 2, White));
}
