// The card carousel's geometry and motion: layout, track positions, the
// Catmull-Rom walk, fade stagger, edge scrolling and its limit, scrolling a
// chosen card into view, the arrow-key walk, the glow picture and the body
// mesh. A per-frame pass must not allocate.
#include "sk/ui/cards/UiCardSelectMath.h"

#include "UiCardsAllocCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
constexpr float PI = 3.14159265358979f;

CardSelectParams Params(uint32_t visible) {
    return CardSelectParams{0.5f, 0.7f, 0.2f, 0.8f, 1.0f, visible};
}

TEST(CardSelectMath, LayoutPicksTheFieldOfViewAndTrack) {
    struct Case {
        float w, h, cardHeight, viewWidth, fov;
    } cases[] = {
        // 2 / a > b: the wide view.
        {800, 600, 0.7f, 2.0f, 1.3089970f},
        // a x b >= 2 / a: the view widens with the frame.
        {1600, 400, 0.7f, 4.0f * 0.84f, 2.0f * std::atan(4.0f * 0.84f * 0.3836635f)},
        // No size yet: square.
        {0, 600, 2.0f, 2.4f, 2.0f * std::atan(2.4f * 0.3836635f)},
        {800, 0, 0.7f, 2.0f, 1.3089970f},
    };
    for (const Case& c : cases) {
        CardSelectParams p = Params(6);
        p.cardHeight       = c.cardHeight;
        CardTrackPoint   track[5];
        CardSelectLayout out = CardSelectLayOut(p, c.w, c.h, track);
        EXPECT_NEAR(out.viewWidth, c.viewWidth, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(out.fov, c.fov, 1e-5f) << c.w << "x" << c.h;
        float e = 0.5f * p.cardWidth + 0.5f * out.viewWidth;
        float f = e * (p.middleFactor - p.endDepth);
        for (int k = 0; k < 5; ++k) {
            float g = float(k) / 4.0f * PI;
            EXPECT_NEAR(track[k].p[0], -e * std::cos(g), 1e-5f);
            EXPECT_EQ(track[k].p[1], 0.0f);
            EXPECT_NEAR(track[k].p[2], f * std::sin(g) + p.endDepth, 1e-5f);
        }
    }
    // Two places: one track point at the left end, no division by zero.
    CardTrackPoint   one[1];
    CardSelectLayout out = CardSelectLayOut(Params(2), 800, 600, one);
    EXPECT_NEAR(one[0].p[0], -(0.25f + 0.5f * out.viewWidth), 1e-6f);
    EXPECT_NEAR(one[0].p[2], 0.2f, 1e-6f);
}

TEST(CardSelectMath, FrustumUsesAspectOneWithoutASize) {
    struct Case {
        float w, h, aspect;
    } cases[] = {{800, 400, 2.0f}, {0, 400, 1.0f}, {800, 0, 1.0f}};
    for (const Case& c : cases) {
        float rect[4];
        CardSelectFrustum(1.3089970f, c.w, c.h, rect);
        float d = 100.0f * std::tan(1.3089970f / 2);
        EXPECT_NEAR(rect[0], -d, 1e-3f);
        EXPECT_NEAR(rect[1], -d / c.aspect, 1e-3f);
        EXPECT_NEAR(rect[2], d, 1e-3f);
        EXPECT_NEAR(rect[3], d / c.aspect, 1e-3f);
    }
}

TEST(CardSelectMath, TrackPositionsCentreTheRow) {
    struct Case {
        int32_t  i;
        uint32_t n, v;
        float    offset, t;
    } cases[] = {
        {0, 1, 5, 0.0f, 0.5f},      // a single card in the middle
        {0, 3, 5, 0.0f, 0.25f},     {1, 3, 5, 0.0f, 0.5f},  {2, 3, 5, 0.0f, 0.75f},
        {0, 5, 5, 0.0f, 0.0f},      {4, 5, 5, 0.0f, 1.0f},  // a full row fills 0..1
        {0, 8, 5, 0.0f, -0.375f},   {7, 8, 5, 0.0f, 1.375f},
        {0, 8, 5, 0.375f, 0.0f},    {3, 4, 4, -1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CardSelectTrackPos(c.i, c.n, c.v, c.offset), c.t, 1e-6f) << c.i << "/" << c.n;
}

TEST(CardSelectMath, CatmullRomPassesThroughPointsWithEndNeighboursClamped) {
    CardTrackPoint track[4] = {{{0, 0, 0}}, {{1, 0, 1}}, {{2, 0, 1}}, {{3, 0, 0}}};
    float          pos[3], tan[3];
    // Knots: t = k / 3 lands on point k.
    for (int k = 0; k < 4; ++k) {
        CardSelectTrackEval(track, 4, float(k) / 3.0f, pos, tan);
        EXPECT_NEAR(pos[0], track[k].p[0], 1e-5f);
        EXPECT_NEAR(pos[2], track[k].p[2], 1e-5f);
    }
    // At t = 0, i0 = i1 = 0 and the left neighbour clamps to point 0 too:
    // C = 0.5 (p2 - p0) = 0, so the tangent vanishes there.
    CardSelectTrackEval(track, 4, 0.0f, pos, tan);
    EXPECT_NEAR(tan[0], 0.0f, 1e-6f);
    EXPECT_NEAR(tan[2], 0.0f, 1e-6f);
    // Midway between points 1 and 2 (u = 0.5), neighbours 0 and 3.
    CardSelectTrackEval(track, 4, 0.5f, pos, tan);
    EXPECT_NEAR(pos[0], 1.5f, 1e-5f);
    EXPECT_NEAR(pos[2], 1.125f, 1e-5f);
    EXPECT_NEAR(tan[0], 1.0f, 1e-5f);
    EXPECT_NEAR(tan[2], 0.0f, 1e-5f);
    // A quarter of the way, u = 0.75 between points 0 and 1, right
    // neighbour 2, left neighbour clamped to 0.
    CardSelectTrackEval(track, 4, 0.25f, pos, tan);
    float u = 0.75f, p0 = 0, p1 = 0, p2 = 1, p3 = 1;
    float A = 0.5f * (-p0 + 3 * p1 - 3 * p2 + p3), B = p0 - 2.5f * p1 + 2 * p2 - 0.5f * p3, C = 0.5f * (p2 - p0);
    EXPECT_NEAR(pos[2], ((A * u + B) * u + C) * u + p1, 1e-5f);
    EXPECT_NEAR(tan[2], (3 * A * u + 2 * B) * u + C, 1e-5f);
}

TEST(CardSelectMath, FadeInIsStaggeredHalfASecondAcrossTheRow) {
    struct Case {
        float    clock;
        uint32_t i, n;
        bool     started;
    } cases[] = {
        {0.0f, 0, 1, true},    {0.0f, 0, 2, true},   {0.5f, 1, 2, false}, {0.5001f, 1, 2, true},
        {0.25f, 2, 5, false},  {0.26f, 2, 5, true},  {0.49f, 4, 5, false}, {0.51f, 4, 5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardSelectFadeStarted(c.clock, c.i, c.n), c.started) << c.clock << " " << c.i << "/" << c.n;
}

TEST(CardSelectMath, EdgeScrollOnlyOnceSettled) {
    struct Case {
        bool  over;
        float x, value, target, moved;
    } cases[] = {
        {true, -0.875f, 0.0f, 0.0f, 0.25f * 8.0f / 5.0f * 0.1f},  // g = 0.5
        {true, 1.0f, 0.0f, 0.0f, -(1.0f * 8.0f / 5.0f * 0.1f)},   // g = 1
        {true, 0.75f, 0.0f, 0.0f, 0.0f},                          // not past the edge
        {false, -1.0f, 0.0f, 0.0f, 0.0f},                         // mouse elsewhere
        {true, -1.0f, 0.1f, 0.1009f, 1.0f * 8.0f / 5.0f * 0.1f},  // within 0.001
        {true, -1.0f, 0.1f, 0.1011f, 0.0f},                       // still gliding
    };
    for (const Case& c : cases) {
        MathSmoothDamp1State s = {0.5f, c.value, c.target, 0.0f};
        CardSelectEdgeScroll(&s, c.over, c.x, 5, 0.1f);
        EXPECT_NEAR(s.value - c.value, c.moved, 1e-6f) << c.x;
        EXPECT_NEAR(s.target - c.target, c.moved, 1e-6f) << c.x;
    }
}

TEST(CardSelectMath, ScrollLimit) {
    struct Case {
        uint32_t n, v;
        float    value, target, outValue, outTarget;
    } cases[] = {
        {3, 5, 0.3f, 0.2f, 0.0f, 0.0f},        // n <= v - 2: centred
        {1, 6, 0.1f, -0.1f, 0.0f, 0.0f},       // L < 0
        {8, 5, 0.3f, -0.9f, 0.3f, -0.75f},     // L = (3.5 - 2.5 + 2) / 4
        {4, 5, 0.5f, 0.0f, 0.25f, 0.0f},       // L = (1.5 - 2.5 + 2) / 4
    };
    for (const Case& c : cases) {
        MathSmoothDamp1State s = {0.5f, c.value, c.target, 0.0f};
        CardSelectLimitScroll(&s, c.n, c.v);
        EXPECT_NEAR(s.value, c.outValue, 1e-6f) << c.n << "/" << c.v;
        EXPECT_NEAR(s.target, c.outTarget, 1e-6f) << c.n << "/" << c.v;
    }
}

TEST(CardSelectMath, ScrollIntoViewSlidesEdgeCardsInward) {
    struct Case {
        float    offset;
        uint32_t selected, n, v;
        float    target;
    } cases[] = {
        // 8 cards, 5 places, offset 0: t(i) = -0.375 + 0.25 i; first on screen is 2.
        {0.0f, 4, 8, 5, 0.0f},                          // t = 0.625: stays
        {0.0f, 6, 8, 5, 0.0f - (1.125f - 0.625f)},      // t > 0.9: line up with card v + f - 3 = 4
        // Offset 0.2: t(i) = -0.175 + 0.25 i, first on screen 1 (t = 0.075 < 0.1):
        // line up with card f + 1 = 2.
        {0.2f, 1, 8, 5, 0.2f - (0.075f - 0.325f)},
        // Three places, 2 cards, offset -0.5: t = -0.25, 0.25; f = 1.
        {-0.5f, 0, 2, 3, -0.5f - (-0.25f - 0.75f)},
        // Three places, no card on screen (f = -1, t = 1.05, 1.55): the card
        // to line up with, v + f - 3 = -1, clamps to card 0.
        {0.8f, 1, 2, 3, 0.8f - (1.55f - 1.05f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CardSelectScrollIntoView(c.offset, c.selected, c.n, c.v), c.target, 1e-5f)
            << c.selected << "/" << c.n;
}

TEST(CardSelectMath, KeysStepOverDisabledCardsAndWrap) {
    const bool mixed[5] = {true, false, true, true, false};
    const bool none[3]  = {false, false, false};
    const bool only[3]  = {false, true, false};
    struct Case {
        const bool* enabled;
        uint32_t    n;
        int32_t     from, step, found;
    } cases[] = {
        {mixed, 5, 0, 1, 2},   {mixed, 5, 3, 1, 0},   {mixed, 5, -1, 1, 0},  // none: from the last card
        {mixed, 5, 2, -1, 0},  {mixed, 5, 0, -1, 3},  {mixed, 5, -1, -1, 3}, // none: from card 0
        {none, 3, 1, 1, -1},   {only, 3, 1, 1, 1},    {only, 3, 1, -1, 1},
        {mixed, 0, -1, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardSelectStep(c.enabled, c.n, c.from, c.step), c.found) << c.from << " " << c.step;
}

TEST(CardSelectMath, GlowPicture) {
    std::vector<uint32_t> px(CARD_GLOW_SIZE * CARD_GLOW_SIZE);
    CardSelectGlowPixels(px.data());
    EXPECT_EQ(px[16 * 32 + 16], 0xFFC8C8C8u);  // centre: k = 1, value 200
    EXPECT_EQ(px[0], 0xFF000000u);             // corner: k = 0
    // (20, 16): x = 0.25, y = 0: k = 0.75, floor(0.5625 x 200) = 112.
    EXPECT_EQ(px[16 * 32 + 20], 0xFF707070u);
    for (uint32_t p : px)
        EXPECT_EQ(p >> 24, 0xFFu);
}

TEST(CardSelectMath, BodyMeshIsAFourGroupTileOfTheStatedExtents) {
    uint32_t groupCount[4] = {};
    float    lo[3] = {1, 1, 1}, hi[3] = {-1, -1, -1};
    for (const CardBodyVertex& v : CARD_BODY_MESH) {
        ASSERT_LT(v.group, 4u);
        ++groupCount[v.group];
        bool left = v.pos[0] < 0, top = v.pos[1] > 0;
        EXPECT_EQ(v.group, (left ? 0u : 1u) + (top ? 0u : 2u));
        EXPECT_GE(std::fabs(v.pos[0]), 0.0912f);
        EXPECT_GE(std::fabs(v.pos[1]), 0.0912f);
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::fmin(lo[c], v.pos[c]);
            hi[c] = std::fmax(hi[c], v.pos[c]);
        }
        EXPECT_NEAR(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2], 1.0f, 1e-4f);
        for (float t : v.uv) {
            EXPECT_GE(t, 0.0005f - 1e-6f);
            EXPECT_LE(t, 0.9995f + 1e-6f);
        }
    }
    EXPECT_EQ(groupCount[0], 49u);
    EXPECT_EQ(groupCount[1], 49u);
    EXPECT_EQ(groupCount[2], 43u);
    EXPECT_EQ(groupCount[3], 43u);
    const float extent[2][3] = {{-0.1946f, -0.1933f, -0.0191f}, {0.1946f, 0.1942f, 0.0159f}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(lo[c], extent[0][c], 1e-4f);
        EXPECT_NEAR(hi[c], extent[1][c], 1e-4f);
    }
    // Closed: every edge is shared by exactly two triangles, used once each way.
    ASSERT_EQ(CARD_BODY_INDEX_COUNT % 3, 0u);
    std::vector<int> edges(CARD_BODY_VERTEX_COUNT * CARD_BODY_VERTEX_COUNT, 0);
    for (uint32_t t = 0; t < CARD_BODY_INDEX_COUNT; t += 3) {
        for (int k = 0; k < 3; ++k) {
            uint16_t a = CARD_BODY_INDICES[t + k], b = CARD_BODY_INDICES[t + (k + 1) % 3];
            ASSERT_LT(a, CARD_BODY_VERTEX_COUNT);
            ++edges[a * CARD_BODY_VERTEX_COUNT + b];
        }
    }
    for (uint32_t a = 0; a < CARD_BODY_VERTEX_COUNT; ++a) {
        for (uint32_t b = 0; b < CARD_BODY_VERTEX_COUNT; ++b) {
            int there = edges[a * CARD_BODY_VERTEX_COUNT + b], back = edges[b * CARD_BODY_VERTEX_COUNT + a];
            EXPECT_LE(there, 1) << a << "-" << b;
            EXPECT_EQ(there, back) << a << "-" << b;
        }
    }
}

// One carousel frame's worth of maths for a row of cards, as the control
// runs it: no allocation once the track exists.
TEST(CardSelectMath, AFrameDoesNotAllocate) {
    CardSelectParams            p = Params(6);
    std::vector<CardTrackPoint> track(p.visibleCards - 1);
    bool                        enabled[12];
    for (bool& e : enabled)
        e = true;
    MathSmoothDamp1State scroll = {0.5f, 0.0f, 0.0f, 0.0f};
    CardSelectLayOut(p, 1024, 768, track.data());
    uint64_t before = UiCardsAllocations();
    float    sum    = 0;
    for (int frame = 0; frame < 200; ++frame) {
        MathSmoothDamp1(&scroll, 0.016f);
        CardSelectEdgeScroll(&scroll, true, 0.9f, p.visibleCards, 0.016f);
        CardSelectLimitScroll(&scroll, 12, p.visibleCards);
        for (uint32_t i = 0; i < 12; ++i) {
            float t = CardSelectTrackPos(int32_t(i), 12, p.visibleCards, scroll.value);
            if (t < 0 || t > 1 || !CardSelectFadeStarted(frame * 0.016f, i, 12))
                continue;
            float pos[3], tan[3];
            CardSelectTrackEval(track.data(), uint32_t(track.size()), t, pos, tan);
            sum += pos[0] + tan[0];
        }
        scroll.target = CardSelectScrollIntoView(scroll.value, uint32_t(CardSelectStep(enabled, 12, frame % 12, 1)),
                                                 12, p.visibleCards);
    }
    EXPECT_EQ(UiCardsAllocations(), before);
    EXPECT_TRUE(std::isfinite(sum));
}
}  // namespace
