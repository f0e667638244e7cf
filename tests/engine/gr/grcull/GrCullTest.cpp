// View culling to grid rows: the outline lines of typical views, the null
// and range rules, and row spans against points of the projected pyramid.
#include "engine/gr/grcull/GrCull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A pyramid from its eye and four far corners, each plane facing away from
// the pyramid's centre: planes 0 to 3 hold the eye and corners k + 1 and
// (k + 3) % 4 + 1, plane 4 the far corners.
struct Pyramid {
    GrVec3  points[5];
    GrPlane planes[5];
    Pyramid(GrVec3 eye, GrVec3 c1, GrVec3 c2, GrVec3 c3, GrVec3 c4) : points{eye, c1, c2, c3, c4} {
        GrVec3 mid = {0, 0, 0};
        for (const GrVec3& p : points)
            mid = GrVec3{mid.x + p.x / 5, mid.y + p.y / 5, mid.z + p.z / 5};
        for (int k = 0; k < 4; ++k)
            planes[k] = Facing(points[k + 1], points[(k + 3) % 4 + 1], points[0], mid);
        planes[4] = Facing(points[1], points[2], points[3], mid);
    }
    static GrPlane Facing(const GrVec3& a, const GrVec3& b, const GrVec3& c, const GrVec3& inside) {
        GrPlane p;
        MathPlaneFromPoints(&p, a, b, c);
        if (p.x * inside.x + p.y * inside.y + p.z * inside.z + p.distance > 0)
            p = GrPlane{-p.x, -p.y, -p.z, -p.distance};
        return p;
    }
};

const float STEP[2] = {10, 10};

}  // namespace

TEST(GrCull, OutlinesOfTypicalViews) {
    float lines[GR_CULL_MAX_LINES][3];
    // Straight down on a diamond: the far plane's four edges, none from the
    // apex.
    Pyramid down({50, 50, 100}, {50, 0, 0}, {100, 50, 0}, {50, 100, 0}, {0, 50, 0});
    EXPECT_EQ(4u, GrCullOutline(down.planes, down.points, lines));
    // On a square: the edges along the x axis add no line (rows bound y).
    Pyramid square({50, 50, 100}, {0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0});
    uint32_t n = GrCullOutline(square.planes, square.points, lines);
    ASSERT_EQ(2u, n);
    EXPECT_EQ(0.0f, lines[0][1]);
    EXPECT_EQ(0.0f, lines[1][1]);
    // The eye right above a far edge: its vertical side plane's three edges
    // share one ground line.
    Pyramid above({0, 50, 100}, {0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0});
    n = GrCullOutline(above.planes, above.points, lines);
    uint32_t alongX0 = 0;
    for (uint32_t i = 0; i < n; ++i)
        alongX0 += lines[i][1] == 0 && lines[i][2] == 0;
    EXPECT_EQ(1u, alongX0);
    EXPECT_EQ(2u, n);
}

TEST(GrCull, RowsOutsideTheOutlineAreEmptyAndBoundsComeAlone) {
    Pyramid      down({50, 50, 100}, {0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0});
    GrCullSpan   spans[14];
    GrCullBounds bounds;
    GrCullPyramidToGrid(down.planes, down.points, STEP, GrCullRange{-2, 12}, spans, &bounds);
    EXPECT_EQ(0, bounds.x0);
    EXPECT_EQ(0, bounds.y0);
    EXPECT_EQ(10, bounds.x1);
    EXPECT_EQ(10, bounds.y1);
    for (int i = 0; i < 14; ++i) {
        int32_t row = i - 2;
        if (row < 0 || row >= 10)
            EXPECT_EQ(0, spans[i].first | spans[i].end) << row;
        else
            EXPECT_TRUE(spans[i].first == 0 && spans[i].end == 10) << row;
    }
    // A range starting inside fills from its own first row.
    GrCullSpan part[2];
    GrCullPyramidToGrid(down.planes, down.points, STEP, GrCullRange{5, 7}, part, nullptr);
    EXPECT_EQ(10, part[0].end);
    EXPECT_EQ(10, part[1].end);
    GrCullBounds alone = {9, 9, 9, 9};
    GrCullPyramidToGrid(down.planes, down.points, STEP, GrCullRange{3, 3}, nullptr, &alone);
    EXPECT_EQ(10, alone.x1);
}

TEST(GrCull, EveryPointOfTheProjectedPyramidLiesInItsRowSpan) {
    std::mt19937                          rng(11);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int n = 0; n < 200; ++n) {
        // An eye above the ground looking down at some angle, a far plane
        // below the ground.
        float  yaw = unit(rng) * 6.2831853f, pitch = 0.3f + unit(rng) * 1.2f, spread = 0.3f + unit(rng) * 0.5f;
        GrVec3 eye = {unit(rng) * 200 - 100, unit(rng) * 200 - 100, 20 + unit(rng) * 80};
        GrVec3 fwd = {std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), -std::sin(pitch)};
        GrVec3 right = {std::sin(yaw), -std::cos(yaw), 0};
        GrVec3 up = {fwd.y * right.z - fwd.z * right.y, fwd.z * right.x - fwd.x * right.z,
                     fwd.x * right.y - fwd.y * right.x};
        const float far = 300;
        GrVec3      corners[4];
        const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k)
            corners[k] = GrVec3{eye.x + far * (fwd.x + spread * (sx[k] * right.x + sy[k] * up.x)),
                                eye.y + far * (fwd.y + spread * (sx[k] * right.y + sy[k] * up.y)),
                                eye.z + far * (fwd.z + spread * (sx[k] * right.z + sy[k] * up.z))};
        Pyramid      p(eye, corners[0], corners[1], corners[2], corners[3]);
        GrCullBounds b;
        GrCullPyramidToGrid(p.planes, p.points, STEP, GrCullRange{0, 0}, nullptr, &b);
        std::vector<GrCullSpan> spans(b.y1 - b.y0);
        GrCullPyramidToGrid(p.planes, p.points, STEP, GrCullRange{b.y0, b.y1}, spans.data(), nullptr);
        for (int s = 0; s < 300; ++s) {
            // A point of the pyramid, projected straight down.
            float w[5], sum = 0;
            for (float& v : w)
                sum += v = unit(rng);
            float x = 0, y = 0;
            for (int k = 0; k < 5; ++k)
                x += w[k] / sum * p.points[k].x, y += w[k] / sum * p.points[k].y;
            int32_t cx = (int32_t)std::floor(x / STEP[0]), cy = (int32_t)std::floor(y / STEP[1]);
            ASSERT_TRUE(cy >= b.y0 && cy < b.y1) << n;
            const GrCullSpan& span = spans[cy - b.y0];
            ASSERT_TRUE(cx >= span.first && cx < span.end)
                << "view " << n << " point " << x << "," << y << " row " << cy << " span " << span.first << ".."
                << span.end;
            ASSERT_TRUE(span.first >= b.x0 && span.end <= b.x1);
        }
    }
}
