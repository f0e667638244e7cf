// Points against closed polygons by winding number, with the edge rule of
// the truncated cross product, and the polygons' enclosing circles.
#include "engine/services/Polygon.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

const MathVec2 SQUARE[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};          // anticlockwise
const MathVec2 CLOCKWISE[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
const MathVec2 SMALL[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};                // edges of length 2
const MathVec2 STAR[] = {{0, 10}, {6, -8}, {-9.5f, 3}, {9.5f, 3}, {-6, -8}};  // the centre winds twice

TEST(Polygon, ContainsPointByWindingNumberWithTheEdgeRule) {
    struct Case {
        const char* what;
        const MathVec2* polygon;
        uint32_t count;
        MathVec2 point;
        uint32_t inside;
    } const cases[] = {
        {"inside", SQUARE, 4, {5, 5}, 1},
        {"outside", SQUARE, 4, {15, 5}, 0},
        {"inside, clockwise", CLOCKWISE, 4, {5, 5}, 1},
        {"the centre of a star, wound twice", STAR, 5, {0, 0}, 1},
        {"a star's point", STAR, 5, {0, 8}, 1},
        {"between a star's points", STAR, 5, {6, 6}, 0},
        // The right edge rises: a point on it, and one 0.4 inside it (cross
        // product 0.8), count as on its line; 0.6 inside (1.2) is inside.
        {"on a rising edge", SMALL, 4, {2, 1}, 0},
        {"0.4 inside a rising edge", SMALL, 4, {1.6f, 1}, 0},
        {"0.6 inside a rising edge", SMALL, 4, {1.4f, 1}, 1},
        // The left edge falls: on it is inside, and so is 0.4 outside it.
        {"on a falling edge", SMALL, 4, {0, 1}, 1},
        {"0.4 outside a falling edge", SMALL, 4, {-0.4f, 1}, 1},
        {"0.6 outside a falling edge", SMALL, 4, {-0.6f, 1}, 0},
        {"a polygon of one point", SQUARE, 1, {0, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.inside, PolygonContainsPoint(c.point, c.polygon, c.count)) << c.what;
}

TEST(Polygon, CircleIsTheMeanWithTheFarthestPointsSquaredDistance) {
    MathVec2 centre;
    float radiusSq = -1;
    PolygonCalcCircle(SMALL, 4, &centre, &radiusSq);
    EXPECT_EQ(1.0f, centre.x);
    EXPECT_EQ(1.0f, centre.y);
    EXPECT_EQ(2.0f, radiusSq);
    const MathVec2 corner[] = {{0, 0}, {3, 0}, {0, 3}};
    PolygonCalcCircle(corner, 3, &centre, &radiusSq);
    EXPECT_FLOAT_EQ(1.0f, centre.x);
    EXPECT_FLOAT_EQ(5.0f, radiusSq);
    PolygonCalcCircle(STAR + 1, 1, &centre, &radiusSq);
    EXPECT_EQ(6.0f, centre.x);
    EXPECT_EQ(0.0f, radiusSq);
}

}  // namespace
