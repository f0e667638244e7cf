// Occluder chunks: refusals, the points handed out near the eye, and the
// order the sphere tree gives them in.
#include "engine/map/occluders/Occluders.h"
#include "../MapTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace maptest;

namespace {

struct Poly {
    uint32_t              value;
    std::vector<MathVec3> points;
};

// A square of side 2 around (x, y, 0).
Poly Square(float x, float y, uint32_t value) {
    return Poly{value, {{x - 1, y - 1, 0}, {x + 1, y - 1, 0}, {x + 1, y + 1, 0}, {x - 1, y + 1, 0}}};
}

std::vector<uint8_t> Chunk(const std::vector<Poly>& polys, bool end = true) {
    std::vector<uint8_t> out;
    Put32(&out, 0x46554342);
    Put32(&out, 1);
    out.push_back(0);
    out.push_back((uint8_t)polys.size());
    out.push_back((uint8_t)(polys.size() >> 8));
    for (const Poly& p : polys) {
        out.push_back((uint8_t)p.points.size());
        Put32(&out, p.value);
        for (const MathVec3& v : p.points)
            for (float f : {v.x, v.y, v.z})
                PutFloat(&out, f);
    }
    if (end)
        out.push_back(255);
    return out;
}

// The x of each handed-out occluder's centre, in order.
std::vector<float> Query(MapOccluders* o, MathVec3 eye) {
    TArray<MathVec3> points;
    uint32_t         count = 99;
    OccludersGetPlanes(o, eye, &points, &count);
    EXPECT_EQ(count * 4, points.Count());
    std::vector<float> xs;
    for (uint32_t i = 0; i < count; ++i)
        xs.push_back((points[4 * i].x + points[4 * i + 1].x) / 2);
    return xs;
}

}  // namespace

TEST(Occluders, ChunksAreReadOrRefusedWhole) {
    std::vector<uint8_t> good = Chunk({Square(0, 0, 1), Square(10, 0, 2)});
    MapOccluders*        o = OccludersImport((uint32_t)good.size(), good.data());
    ASSERT_NE(nullptr, o);
    EXPECT_EQ((std::vector<float>{0, 10}), Query(o, {0, 0, 0}));
    OccludersDestroy(o);
    OccludersDestroy(nullptr);

    std::vector<uint8_t> badMagic = good, badVersion = good;
    badMagic[0] ^= 1;
    badVersion[4] = 2;
    const std::vector<uint8_t> refused[] = {badMagic, badVersion, Chunk({Square(0, 0, 1)}, false)};
    for (const std::vector<uint8_t>& chunk : refused)
        EXPECT_EQ(nullptr, OccludersImport((uint32_t)chunk.size(), chunk.data()));
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_EQ(nullptr, OccludersImport((uint32_t)cut, good.data())) << cut;
}

TEST(Occluders, OnlyNearQuadsReachTheOcclusionTest) {
    // No points (no centre) and three points (the test reads four) are kept
    // out; the far one is beyond 20000 units.
    Poly                 triangle = {7, {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}};
    std::vector<uint8_t> chunk = Chunk({Poly{3, {}}, triangle, Square(20, 0, 4), Square(30000, 0, 5)});
    MapOccluders*        o = OccludersImport((uint32_t)chunk.size(), chunk.data());
    ASSERT_NE(nullptr, o);
    EXPECT_EQ((std::vector<float>{20}), Query(o, {0, 0, 0}));
    EXPECT_EQ((std::vector<float>{20, 30000}), Query(o, {15000, 0, 0}));
    EXPECT_EQ((std::vector<float>{}), Query(o, {-30000, 0, 0}));
    OccludersDestroy(o);
    MapOccluders* empty = OccludersCreate();
    EXPECT_EQ((std::vector<float>{}), Query(empty, {0, 0, 0}));
    OccludersDestroy(empty);
}

TEST(Occluders, TheThirdGoesBelowTheNearerOfTheFirstTwo) {
    // The root holds A (x 0) and B (x 100); a side's subtree is handed out
    // right after its occluder.
    struct Case {
        float              third;
        std::vector<float> order;
    } cases[] = {
        {10, {0, 10, 100}},   // nearer A
        {90, {0, 100, 90}},   // nearer B
        {50, {0, 100, 50}},   // a tie goes to side 1
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> chunk = Chunk({Square(0, 0, 1), Square(100, 0, 2), Square(c.third, 0, 3)});
        MapOccluders*        o = OccludersImport((uint32_t)chunk.size(), chunk.data());
        ASSERT_NE(nullptr, o);
        EXPECT_EQ(c.order, Query(o, {0, 0, 0})) << c.third;
        OccludersDestroy(o);
    }
    // Many occluders in a row make a deep tree: built and walked all the same.
    std::vector<Poly> row;
    for (uint32_t i = 0; i < 3000; ++i)
        row.push_back(Square((float)i * 3, 0, i));
    std::vector<uint8_t> chunk = Chunk(row);
    MapOccluders*        o = OccludersImport((uint32_t)chunk.size(), chunk.data());
    ASSERT_NE(nullptr, o);
    EXPECT_EQ(3000u, Query(o, {0, 0, 0}).size());
    OccludersDestroy(o);
}

TEST(Occluders, OccludersOnOneCentreMakeABalancedTree) {
    // 4096 squares of growing size around one point: every insertion ties.
    std::vector<Poly> stack;
    for (uint32_t i = 0; i < 4096; ++i) {
        float h = 1.0f + (float)i;
        stack.push_back(Poly{i, {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}}});
    }
    std::vector<uint8_t> chunk = Chunk(stack);
    MapOccluders*        o = OccludersImport((uint32_t)chunk.size(), chunk.data());
    ASSERT_NE(nullptr, o);
    EXPECT_LE(OccludersTreeDepthForTest(o), 13u);
    EXPECT_EQ(4096u, Query(o, {0, 0, 0}).size());
    OccludersDestroy(o);
}
