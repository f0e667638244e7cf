// Point tests, obstacle contacts and the walkable-tile map of the ground.
#include "PathTestSupport.h"

#include <cmath>

using namespace pathtest;

namespace {

// The square's right side is at x 1000. A point at 1010 is 10 units off the ground, so it is not
// free but is still valid; at 1060 it is 60 off, past the fifty allowed.
TEST(PathApi, FreeNeedsNoSnapValidAllowsFifty) {
    PathPtr path = Load("path-square.chunk");
    ASSERT_TRUE(path);
    const float rect[4] = {0, 0, 3000, 1500};
    EXPECT_TRUE(PathIsPointFree(path.get(), rect, Pt(500, 500)));
    EXPECT_FALSE(PathIsPointFree(path.get(), rect, Pt(1010, 500)));
    EXPECT_TRUE(PathIsPointValid(path.get(), Pt(1010, 500)));
    EXPECT_FALSE(PathIsPointValid(path.get(), Pt(1060, 500)));
}

TEST(PathApi, ObstacleContacts) {
    PathPtr path = Load("path-obstacles.chunk");
    ASSERT_TRUE(path);
    const float rect[4] = {0, 0, 3000, 1500};
    struct {
        const char* what;
        PathPoint   start;
        MathVec2    v;
        float       radius;
        // Distance travelled until the circles touch. The first row gives 1000 - 500 - (20 + 10) =
        // 470, where 10 is the obstacle's own radius.
        float       t;
        float       cx;
    } rows[] = {
        {"first contact ahead", Pt(500, 1400), {1, 0}, 20, 470, 1000},
        {"overlapping and approaching: at once", Pt(1020, 1400), {-1, 0}, 20, 0, 1000},
        {"moving away is ignored", Pt(1020, 1400), {1, 0}, 20, INFINITY, INFINITY},
        {"passing at a right angle is ignored", Pt(1000, 1380), {1, 0}, 20, INFINITY, INFINITY},
        {"no movement", Pt(500, 1400), {0, 0}, 20, INFINITY, INFINITY},
        {"missing them", Pt(500, 100), {1, 0}, 20, INFINITY, INFINITY},
    };
    for (const auto& row : rows) {
        MathVec2 centre;
        // Starts at -1 so that the rows without a contact prove the query itself writes 0.
        float    radius = -1;
        float    t = PathQueryObstacle(path.get(), rect, row.start, row.v, row.radius, rect, &centre, &radius);
        EXPECT_FLOAT_EQ(row.t, t) << row.what;
        EXPECT_FLOAT_EQ(row.cx, centre.x) << row.what;
        EXPECT_EQ(row.t < INFINITY ? 10.0f : 0.0f, radius) << row.what;
    }
    // On the circle is outside it; inside is inside.
    EXPECT_FALSE(IPath::PointInObstacle(path.get(), rect, 1010, 1400));
    EXPECT_TRUE(IPath::PointInObstacle(path.get(), rect, 1005, 1400));
    EXPECT_FALSE(IPath::PointInObstacle(path.get(), rect, 3000, 1400));  // on the map's edge
}

// Counts the zero bytes, since zero means walkable here. Without a walkable tile, first stays at
// 0xFFFFFFFF.
uint32_t Walkable(const TArray<uint8_t>& tiles, uint32_t* first) {
    uint32_t count = 0;
    *first = 0xFFFFFFFF;
    for (uint32_t i = 0; i < tiles.Count(); ++i) {
        if (!tiles[i]) {
            *first = *first == 0xFFFFFFFF ? i : *first;
            ++count;
        }
    }
    return count;
}

TEST(PathApi, TileMapMarksTheGroundsTrapezoids) {
    const float rect[4] = {0, 0, 1920, 1920};
    uint32_t    dims[2] = {};
    uint32_t    first = 0;
    TArray<uint8_t> tiles;
    PathPtr square = Load("path-square.chunk");
    ASSERT_TRUE(square);
    PathGetTileMap(square.get(), rect, dims, &tiles);
    // 1920 units over 20 tiles makes each tile 96 units wide. The side at x 1000 therefore falls
    // inside column 10 (1000 / 96 = 10.4), and that partly covered column still counts as
    // walkable.
    EXPECT_EQ(20u, dims[0]);
    EXPECT_EQ(20u, dims[1]);
    ASSERT_EQ(400u, tiles.Count());
    // Rows 9 to 19 (from the top), columns 0 to 10.
    EXPECT_EQ(11u * 11u, Walkable(tiles, &first));
    EXPECT_EQ(9u * 20u, first);
    // Bands of one unit each mark the one row they lie in.
    PathPtr ladder = Load("path-ladder.chunk");
    ASSERT_TRUE(ladder);
    // The array still holds the square's tiles, so the call has to replace them; leftovers would
    // raise the count below.
    PathGetTileMap(ladder.get(), rect, dims, &tiles);
    EXPECT_EQ(7u * 2u, Walkable(tiles, &first));
    EXPECT_EQ(13u * 20u, first);
}

}  // namespace
