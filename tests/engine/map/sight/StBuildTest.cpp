// The sight build: placements filed into the kd tree, models shared, prop
// and zone records turned into placements, and the built chunk read back
// and queried.
#include "../MapTestSupport.h"
#include "engine/map/services/MsChunk.h"
#include "engine/map/sight/StData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

const float kRect[4] = {-3072, -3072, 3072, 3072};

// Models: "box" a cube of side 20 of kind 8, "big" a cube of side 4000, "flat"
// a solid of two planes (no corner), "many" and "most" prisms of 2002 and
// 128 planes, "none" no collision data, "empty" one solid of no planes,
// "holey" a solid of no planes before a box.
bool ReadSolids(const wchar_t* model, TArray<uint32_t>* flags, TArray<uint32_t>* counts, TArray<float>* planes) {
    std::wstring name = model;
    if (name == L"empty" || name == L"holey") {
        flags->Add(8);
        counts->Add(0);
        if (name == L"empty")
            return true;
        name = L"box";
    }
    if (name == L"many" || name == L"most") {
        uint32_t sides = name == L"many" ? 2000 : 126;
        flags->Add(8);
        counts->Add(sides + 2);
        for (uint32_t i = 0; i < sides; ++i) {
            float angle = (float)i * 6.2831853f / (float)sides;
            for (float v : {cosf(angle), sinf(angle), 0.0f, -10.0f})
                planes->Add(v);
        }
        for (float v : {0.0f, 0.0f, 1.0f, -10.0f, 0.0f, 0.0f, -1.0f, -10.0f})
            planes->Add(v);
        return true;
    }
    float        half = name == L"BOX" || name == L"box" ? 10 : (name == L"big" ? 2000 : 0);
    if (name == L"flat") {
        flags->Add(8);
        counts->Add(2);
        for (float v : {1.0f, 0.0f, 0.0f, -5.0f, -1.0f, 0.0f, 0.0f, -5.0f})
            planes->Add(v);
        return true;
    }
    if (!half)
        return false;
    flags->Add(0x108);
    counts->Add(6);
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            float n[3] = {0, 0, 0};
            n[axis] = sign;
            for (float v : {n[0], n[1], n[2], -half})
                planes->Add(v);
        }
    return true;
}

// Identity rotation times the scale; forward is kept in the placement's
// second column so that the tests can see it.
void Matrix(const float p[3], const float f[3], const float u[3], float s, float rows[3][4]) {
    float m[3][4] = {{s, f[0] * 0, 0, p[0]}, {0, s, 0, p[1]}, {0, 0, s, p[2]}};
    (void)u;
    if (f[0] != 0 || f[1] != 1)
        m[0][1] = 0.5f;  // a forward other than (0, 1, 0) shears x
    memcpy(rows, m, sizeof(m));
}

const SightModelProcs kProcs = {ReadSolids, Matrix};

SightPropRecord Prop(const wchar_t* model, float x, float y, int32_t id = -1, uint32_t flags = 0, float scale = 1) {
    return {model, {x, y, 0}, {0, 1, 0}, {0, 0, -1}, scale, id, flags, 0};
}

struct Built {
    TArray<uint8_t> tree, placements, models;
    // The placement indices listed by the node at the byte offset, and its children.
    std::vector<uint32_t> List(uint32_t at, uint32_t child[2] = nullptr, float* split = nullptr) const {
        StNode node;
        memcpy(&node, tree.Ptr() + at, sizeof(node));
        if (child)
            child[0] = node.child[0], child[1] = node.child[1];
        if (split)
            *split = node.split;
        std::vector<uint32_t> out(node.count);
        memcpy(out.data(), tree.Ptr() + at + sizeof(node), 4 * node.count);
        return out;
    }
    const StPlacement& Placement(uint32_t i) const { return ((const StPlacement*)placements.Ptr())[i]; }
};

Built Build(const SightBuildInput& input) {
    Built b;
    StBuild(kRect, input, kProcs, &b.tree, &b.placements, &b.models);
    return b;
}

TEST(StBuild, TreeFiling) {
    // Four small placements stay in the root.
    SightBuildInput in;
    for (float x : {-1000.0f, -500.0f, 500.0f, 1000.0f})
        in.props.push_back(Prop(L"box", x, 100));
    Built    b = Build(in);
    uint32_t child[2];
    EXPECT_EQ(4u, b.List(0, child).size());
    EXPECT_EQ(0u, child[0]);
    // A fifth splits the root at x 0 and pushes all five down.
    in.props.push_back(Prop(L"box", 1500, 100));
    b = Build(in);
    float split = 1;
    EXPECT_EQ(0u, b.List(0, child, &split).size());
    EXPECT_EQ(0.0f, split);
    ASSERT_NE(0u, child[0]);
    EXPECT_EQ(2u, b.List(child[0]).size());
    EXPECT_EQ(3u, b.List(child[1]).size());
    // The upper child comes first in the bytes, right behind the root.
    EXPECT_LT(child[1], child[0]);
    EXPECT_EQ(5u, b.placements.Count() / sizeof(StPlacement));
    // All five share one model, written once.
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(0u, b.Placement(i).model);
    uint32_t solids = 0;
    memcpy(&solids, b.models.Ptr(), 4);
    EXPECT_EQ(1u, solids);
    EXPECT_EQ(4u + 4 + 8 + 6 * 16, b.models.Count());
    uint32_t flags = 0;
    memcpy(&flags, b.models.Ptr() + 8, 4);
    EXPECT_EQ(8u, flags);  // only the kind bits are kept

    // A placement larger than a quarter of the root stays at the root even
    // with children; one across the split is listed by both halves and
    // written once.
    in.props.push_back(Prop(L"big", 0, 0));
    in.props.push_back(Prop(L"box", 5, -2000));
    b = Build(in);
    std::vector<uint32_t> root = b.List(0, child);
    ASSERT_EQ(1u, root.size());
    std::vector<uint32_t> lo = b.List(child[0]), hi = b.List(child[1]);
    ASSERT_FALSE(lo.empty());
    EXPECT_NE(b.Placement(lo[0]).model, b.Placement(root[0]).model);  // the big one
    uint32_t              both = 0;
    for (uint32_t i : lo)
        both += std::count(hi.begin(), hi.end(), i);
    EXPECT_EQ(1u, both);
    EXPECT_EQ(7u, b.placements.Count() / sizeof(StPlacement));
}

// Placements of no area in one spot (scale 0) would split their node without
// end: a node narrower than a tile keeps them. Bounds that are not finite
// leave a placement out.
TEST(StBuild, PlacementsOfNoAreaEndInALeaf) {
    SightBuildInput in;
    for (int i = 0; i < 8; ++i)
        in.props.push_back(Prop(L"box", 100, 100, i, 0, 0));
    in.props.push_back(Prop(L"box", NAN, 100, 8));
    in.props.push_back(Prop(L"box", INFINITY, 100, 9));
    Built b = Build(in);
    ASSERT_EQ(8u, b.placements.Count() / sizeof(StPlacement));
    // Down to the leaf that holds them all: 6144 halved on each axis until
    // a side below 96 is met, 7 splits each.
    uint32_t at = 0, depth = 0;
    for (;;) {
        uint32_t              child[2];
        float                 split = 0;
        std::vector<uint32_t> list = b.List(at, child, &split);
        if (!child[0]) {
            EXPECT_EQ(8u, list.size());
            break;
        }
        at = split <= 100 ? child[1] : child[0];
        ++depth;
    }
    EXPECT_EQ(14u, depth);
}

// Corners are found over every triple of a solid's planes: a solid of more
// than 128 (from a model's collision data) is left out with a line, one of
// 128 is kept.
TEST(StBuild, SolidsOfTooManyPlanesAreLeftOut) {
    SightBuildInput in;
    in.props.push_back(Prop(L"many", 100, 100, 1));
    in.props.push_back(Prop(L"most", 200, 100, 2));
    maptest::LogCapture log;
    Built               b = Build(in);
    ASSERT_EQ(1u, b.placements.Count() / sizeof(StPlacement));
    EXPECT_EQ(2, b.Placement(0).key);
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"Sight: solid 0 of 'many' has 2002 planes, over 128: left out"))
        << log.Joined();
}

TEST(StBuild, RecordsAndModels) {
    SightBuildInput in;
    in.props.push_back(Prop(L"box", 100, 100, 42));
    in.props.push_back(Prop(L"BOX", 200, 100));          // same model, other case
    in.props.push_back(Prop(L"box", 300, 100, 7, 0x80));  // left out
    in.props.push_back(Prop(L"none", 400, 100));          // no collision data
    in.props.push_back(Prop(L"flat", 500, 100));          // a solid without a corner
    in.props.push_back(Prop(L"box", 600, 100, 9, 0, -1)); // mirrored: stored as it is
    SightZoneRecord zone = {L"box", {700, 100, 0}, {1, 0, 0}, {0, 0, -1}, 30, 1};
    in.zones.push_back(zone);
    Built b = Build(in);
    ASSERT_EQ(4u, b.placements.Count() / sizeof(StPlacement));
    EXPECT_EQ(42, b.Placement(0).key);
    EXPECT_EQ(-1, b.Placement(1).key);
    EXPECT_EQ(0u, b.Placement(1).model);
    // The inverse of a translation by (100, 100, 0).
    EXPECT_FLOAT_EQ(-100, b.Placement(0).m[0][3]);
    EXPECT_FLOAT_EQ(1, b.Placement(0).m[0][0]);
    // The mirrored one keeps its forward transform.
    EXPECT_EQ(9, b.Placement(2).key);
    EXPECT_FLOAT_EQ(-1, b.Placement(2).m[0][0]);
    EXPECT_FLOAT_EQ(600, b.Placement(2).m[0][3]);
    // The zone prop was filed with forward (0, 1, 0): no shear.
    EXPECT_FLOAT_EQ(0, b.Placement(3).m[0][1]);
}

TEST(StBuild, SolidsWithoutPlanesAreLeftOut) {
    SightBuildInput in;
    in.props.push_back(Prop(L"empty", 100, 100, 1));  // nothing left: not placed
    in.props.push_back(Prop(L"holey", 200, 100, 2));  // keeps its box only
    Built b = Build(in);
    ASSERT_EQ(1u, b.placements.Count() / sizeof(StPlacement));
    EXPECT_EQ(2, b.Placement(0).key);
    uint32_t solids = 0, planes = 0;
    memcpy(&solids, b.models.Ptr(), 4);
    memcpy(&planes, b.models.Ptr() + 12, 4);
    EXPECT_EQ(1u, solids);
    EXPECT_EQ(6u, planes);
    EXPECT_EQ(4u + 4 + 8 + 6 * 16, b.models.Count());
}

TEST(StBuild, BloatedChunkReadsBackAndBlocks) {
    SightBuildInput in;
    for (float x : {-1000.0f, -500.0f, 0.0f, 500.0f, 1000.0f, 1500.0f})
        in.props.push_back(Prop(L"box", x, 0, x == 500 ? 5 : -1));
    std::vector<uint8_t> stripped(8);
    const uint32_t       header[2] = {SIGHT_MAGIC, SIGHT_VERSION};
    memcpy(stripped.data(), header, 8);
    stripped.push_back(255);
    TArray<uint8_t> out;
    ASSERT_TRUE(SightBloat(kRect, in, kProcs, (uint32_t)stripped.size(), stripped.data(), &out));
    const uint32_t check[4] = {1, 2, 3, 4};
    StSight*       sight = SightImport(check, kRect, out.Count(), out.Ptr());
    ASSERT_NE(nullptr, sight);
    float fraction = 0;
    EXPECT_TRUE(SightTestLine(sight, {500, -100, 0}, {500, 100, 0}, 8, &fraction, 0));
    EXPECT_NEAR(0.45f, fraction, 0.001f);
    EXPECT_FALSE(SightTestLine(sight, {250, -100, 0}, {250, 100, 0}, 8, &fraction, 0));
    SightDestroy(sight);
    // Bad stripped chunks: short, other magic or version, no end.
    for (size_t cut : {0, 7, 8}) {
        out.SetCount(0);
        EXPECT_FALSE(SightBloat(kRect, in, kProcs, (uint32_t)cut, stripped.data(), &out)) << cut;
    }
    stripped[4] = 3;
    EXPECT_FALSE(SightBloat(kRect, in, kProcs, (uint32_t)stripped.size(), stripped.data(), &out));
}

}  // namespace
