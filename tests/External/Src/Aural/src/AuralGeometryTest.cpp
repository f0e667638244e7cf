// Geometry occlusion: the polygon test, the stop rule of the walk, the
// object's world bounds and the integer-key tree against a brute-force walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "External/Src/Aural/src/aural_geometry.h"
#include "External/Src/Aural/src/aural_systemi.h"

using namespace Aural;

namespace {

// A 2 x 2 wall in the plane x = `x`, facing +x (its back side is at -x).
void AddWall(Geometry* g, float x, float direct, float reverb, bool doubleSided = false) {
    // Seen from +x the corners run counter-clockwise: the first edge (0, 2, 0) crossed with the
    // next (0, 0, 2) gives (4, 0, 0). Reversing the order would turn the wall round and swap the
    // expected values of the single-sided tests.
    const AURAL_VECTOR v[4] = {{x, -1, -1}, {x, 1, -1}, {x, 1, 1}, {x, -1, 1}};
    // ASSERT needs a void function and leaves only this helper, so after a failure the calling
    // test runs on without the wall.
    ASSERT_EQ(AURAL_RESULT_OK, g->addPolygon(direct, reverb, doubleSided, 4, v, nullptr));
}

struct Occlusion {
    float direct, reverb;
};

// Both results start at -1, which no expected value uses, so an output that lineTestAll leaves
// unwritten shows up in the caller's comparison. EXPECT is used because ASSERT cannot stand in a
// function that returns a value.
Occlusion Line(GeometryMgr& mgr, AURAL_VECTOR from, AURAL_VECTOR to) {
    Occlusion o = {-1, -1};
    EXPECT_EQ(AURAL_RESULT_OK, mgr.lineTestAll(&from, &to, &o.direct, &o.reverb));
    return o;
}

class AuralGeometry : public ::testing::Test {
protected:
    // The tests never release a geometry themselves; this call on the manager is their only
    // cleanup.
    void TearDown() override { mMgr.releaseAll(); }
    // Leaves room for four vertices a polygon, so the default of 8 polygons gets 32 vertices,
    // enough for quads throughout.
    Geometry* Make(int polygons = 8) {
        Geometry* g = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mMgr.createGeometry(polygons, polygons * 4, &g));
        return g;
    }
    GeometryMgr mMgr;
};

// With nothing to hit, both outputs must still be written: 0 is expected here, not the -1 that
// Line starts from.
TEST_F(AuralGeometry, NoGeometryPassesEverything) {
    Occlusion o = Line(mMgr, {-5, 0, 0}, {5, 0, 0});
    EXPECT_EQ(0.0f, o.direct);
    EXPECT_EQ(0.0f, o.reverb);
}

TEST_F(AuralGeometry, SingleSidedWallOccludesFromItsBackOnly) {
    struct Case {
        bool  doubleSided;
        float fromX, toX;
        float expected;
    } cases[] = {
        {false, -5, 5, 0.5f},  // back to front
        {false, 5, -5, 0.0f},  // front to back
        {true, 5, -5, 0.5f},
        {false, -5, -1, 0.0f},  // stops short of the wall
    };
    for (const Case& c : cases) {
        // Each case has its own manager, so walls of earlier cases cannot add to the result.
        GeometryMgr mgr;
        Geometry*   g = nullptr;
        ASSERT_EQ(AURAL_RESULT_OK, mgr.createGeometry(1, 4, &g));
        AddWall(g, 0, 0.5f, 0.25f, c.doubleSided);
        Occlusion o = Line(mgr, {c.fromX, 0, 0}, {c.toX, 0, 0});
        EXPECT_FLOAT_EQ(c.expected, o.direct) << c.doubleSided << " " << c.fromX;
        // The reverb value follows the direct one: 0.25 where the wall counts as hit, 0 where it
        // does not.
        EXPECT_FLOAT_EQ(c.expected ? 0.25f : 0.0f, o.reverb) << c.doubleSided << " " << c.fromX;
        // Beside the wall nothing is hit.
        EXPECT_EQ(0.0f, Line(mgr, {c.fromX, 1.5f, 0}, {c.toX, 1.5f, 0}).direct);
        mgr.releaseAll();
    }
}

// Each wall multiplies what still passes by 1 - occlusion, and the result is 1 minus that product.
// Two walls of 0.9 leave 0.1 and then 0.01, where the walk ends; a third would have left 0.001. In
// the last case reverb still passes in full, so all three walls count and 0.02 cubed, 0.000008, is
// left of direct.
TEST_F(AuralGeometry, WalkStopsOnceBothTransmissionsAreBelowTheLimit) {
    struct Case {
        float direct, reverb;
        float expectDirect, expectReverb;
    } cases[] = {
        {0.98f, 0.98f, 1 - 0.02f, 1 - 0.02f},                       // stops after the first wall
        {0.9f, 0.9f, 1 - 0.01f, 1 - 0.01f},                         // after the second
        {0.98f, 0.0f, 1 - 0.02f * 0.02f * 0.02f, 0.0f},             // never early
    };
    for (const Case& c : cases) {
        GeometryMgr mgr;
        Geometry*   g = nullptr;
        ASSERT_EQ(AURAL_RESULT_OK, mgr.createGeometry(3, 12, &g));
        // The walls stand at x = -2, 0 and 2 with their backs to the start of the line. They are
        // alike, so the result does not depend on which one the walk reaches first.
        for (int i = 0; i < 3; ++i)
            AddWall(g, -2.0f + 2.0f * i, c.direct, c.reverb);
        Occlusion o = Line(mgr, {-5, 0, 0}, {5, 0, 0});
        EXPECT_NEAR(c.expectDirect, o.direct, 1e-5) << c.direct << " " << c.reverb;
        EXPECT_NEAR(c.expectReverb, o.reverb, 1e-5) << c.direct << " " << c.reverb;
        mgr.releaseAll();
    }
}

TEST_F(AuralGeometry, CollinearPolygonIsDegenerateAndNeverHit) {
    Geometry*          g    = Make();
    // Three points on one line span no area and give no normal. The tested segment runs through
    // the middle point and the polygon is double-sided with full occlusion, so a hit would show as
    // 1.
    const AURAL_VECTOR v[3] = {{0, -1, 0}, {0, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(AURAL_RESULT_OK, g->addPolygon(1.0f, 1.0f, true, 3, v, nullptr));
    EXPECT_EQ(0.0f, Line(mMgr, {-5, 0, 0}, {5, 0, 0}).direct);
    // The flags are read after the line test on purpose: adding the polygon succeeds, and the line
    // test is what flushes pending geometry.
    EXPECT_TRUE(g->mPolygons[0].flags & GEOMPOLY_DEGENERATE);
    EXPECT_FALSE(g->mPolygons[0].node.flags & GEOMNODE_INSERTED);
}

TEST_F(AuralGeometry, PositionRotationAndActiveFlagMoveTheWall) {
    Geometry* g = Make();
    AddWall(g, 0, 0.5f, 0.5f);
    const AURAL_VECTOR at = {10, 0, 0};
    ASSERT_EQ(AURAL_RESULT_OK, g->setPosition(&at));
    // The wall now stands at x = 10, so a line ending at 5 stops short of it.
    EXPECT_EQ(0.0f, Line(mMgr, {-5, 0, 0}, {5, 0, 0}).direct);
    EXPECT_FLOAT_EQ(0.5f, Line(mMgr, {5, 0, 0}, {15, 0, 0}).direct);
    // Turned 90 degrees about y: local +x faces world -z.
    const AURAL_VECTOR x = {0, 0, -1}, y = {0, 1, 0}, z = {1, 0, 0};
    ASSERT_EQ(AURAL_RESULT_OK, g->setRotation(&x, &y, &z));
    // The rotation keeps the position. The wall now lies in the plane z = 0 through (10, 0, 0),
    // and this line runs inside that plane, so it does not cross it.
    EXPECT_EQ(0.0f, Line(mMgr, {5, 0, 0}, {15, 0, 0}).direct);
    // Going towards -z enters at the back and leaves at the front, so this direction occludes and
    // the reverse one below does not.
    EXPECT_FLOAT_EQ(0.5f, Line(mMgr, {10, 0, 5}, {10, 0, -5}).direct);
    EXPECT_EQ(0.0f, Line(mMgr, {10, 0, -5}, {10, 0, 5}).direct);
    ASSERT_EQ(AURAL_RESULT_OK, g->setActive(false));
    // The same line gave 0.5 before, so only the active flag can account for the 0.
    EXPECT_EQ(0.0f, Line(mMgr, {10, 0, 5}, {10, 0, -5}).direct);
}

TEST_F(AuralGeometry, RotatedObjectsWorldXExtentIsItsLocalZExtent) {
    Geometry*          g    = Make();
    const AURAL_VECTOR v[4] = {{0, 0, -3}, {1, 0, -3}, {1, 0, 3}, {0, 0, 3}};  // 1 wide in x, 6 deep in z
    ASSERT_EQ(AURAL_RESULT_OK, g->addPolygon(0.5f, 0.5f, false, 4, v, nullptr));
    const AURAL_VECTOR x = {0, 0, -1}, y = {0, 1, 0}, z = {1, 0, 0};
    ASSERT_EQ(AURAL_RESULT_OK, g->setRotation(&x, &y, &z));
    // A line of zero length is enough, as its result is not used; the bounds are read only after
    // it.
    Line(mMgr, {0, 0, 0}, {0, 0, 0});  // flushes
    float world[6];
    g->getWorldBounds(world);
    // Bounds are stored as min and max pairs in the order x, y, z, so [4] and [5] are the z
    // extent. The local z axis maps to world +x, which makes the world x extent the local depth.
    EXPECT_FLOAT_EQ(g->mLocalBounds[5] - g->mLocalBounds[4], world[1] - world[0]);
    EXPECT_FLOAT_EQ(g->mLocalBounds[1] - g->mLocalBounds[0], world[5] - world[4]);
    // Polygon bounds are widened by 1% of the largest extent on every side.
    EXPECT_FLOAT_EQ(6.12f, g->mLocalBounds[5] - g->mLocalBounds[4]);
}

// The tree on its own.

struct Box {
    // The node is the box's own entry in the tree and the spare is handed over for the tree's use.
    // Both are linked by address, so a Box must stay in place while the tree knows it.
    GeometryTreeNode node;
    GeometryTreeNode spare;
};

// Writes only the box's own bounds and owner. The tree learns of the change at the insert or
// update that follows.
void SetBox(Box* b, float x, float y, float z, float half) {
    float bounds[6] = {x - half, x + half, y - half, y + half, z - half, z + half};
    memcpy(b->node.bounds, bounds, sizeof(bounds));
    b->node.owner = b;
}

// Returns true each time so that the walk runs to its end, and gets from the element back to its
// Box through the owner pointer.
bool Collect(GeometryTreeNode* element, void* context) {
    std::vector<Box*>* seen = (std::vector<Box*>*)context;
    seen->push_back((Box*)element->owner);
    return true;
}

// Clips the segment, as t from 0 to 1, against the three pairs of planes and hits if some t
// remains. From x = -5 to 5 a box of -1 to 1 leaves 0.4 to 0.6. Touching counts as a hit.
bool SegmentHitsBox(const float* b, AURAL_VECTOR a, AURAL_VECTOR c) {
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        float p = (&a.x)[i], d = (&c.x)[i] - p;
        // A segment parallel to this pair of planes would divide by zero. It either lies between
        // them and sets no limit, or misses the box.
        if (d == 0) {
            if (p < b[2 * i] || p > b[2 * i + 1])
                return false;
            continue;
        }
        float u = (b[2 * i] - p) / d, v = (b[2 * i + 1] - p) / d;
        if (u > v)
            std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
    }
    return t0 <= t1;
}

TEST(AuralGeometryTree, WalkReachesEveryBoxTheSegmentCrossesThroughInsertsMovesAndRemoves) {
    std::mt19937      rng(7);
    std::uniform_real_distribution<float> pos(-500, 500), size(0.1f, 80);
    // Sized once and never grown, because the tree and the set of live boxes hold pointers into
    // it.
    std::vector<Box>  boxes(300);
    GeometryTree      tree;
    for (Box& b : boxes) {
        SetBox(&b, pos(rng), pos(rng), pos(rng), size(rng));
        // The spare goes in before the box's own node, so the insert can already draw on it.
        tree.giveSpare(&b.spare);
        tree.insert(&b.node);
    }
    std::set<Box*> live;
    for (Box& b : boxes)
        live.insert(&b);
    // The check is one-sided: each live box that the segment crosses must be reached, but reaching
    // a live box that it misses is allowed. Removed boxes and repeated visits fail.
    auto check = [&](const char* stage) {
        for (int s = 0; s < 60; ++s) {
            AURAL_VECTOR a = {pos(rng), pos(rng), pos(rng)}, c = {pos(rng), pos(rng), pos(rng)};
            std::vector<Box*> seen;
            EXPECT_TRUE(tree.testSegment(Collect, &seen, &a, &c));
            std::set<Box*> unique(seen.begin(), seen.end());
            ASSERT_EQ(unique.size(), seen.size()) << stage << ": an element reached twice";
            for (Box* b : live) {
                if (SegmentHitsBox(b->node.bounds, a, c)) {
                    ASSERT_TRUE(unique.count(b)) << stage << ": box missed";
                }
            }
            for (Box* b : unique) {
                ASSERT_TRUE(live.count(b)) << stage << ": removed box reached";
            }
        }
        float all[6];
        tree.getBounds(all);
        for (Box* b : live) {
            for (int i = 0; i < 6; i += 2) {
                // The bounds must enclose each live box but need not be tight.
                ASSERT_TRUE(all[i] <= b->node.bounds[i] && all[i + 1] >= b->node.bounds[i + 1]) << stage;
            }
        }
    };
    check("inserted");
    for (size_t i = 0; i < boxes.size(); i += 3) {
        // The bounds change while the node is still in the tree, and update then has to bring the
        // tree into line.
        SetBox(&boxes[i], pos(rng), pos(rng), pos(rng), size(rng));
        tree.update(&boxes[i].node);
    }
    check("moved");
    for (size_t i = 1; i < boxes.size(); i += 2) {
        tree.remove(&boxes[i].node);
        live.erase(&boxes[i]);
    }
    check("half removed");
    for (size_t i = 1; i < boxes.size(); i += 2) {
        // No spares are given this time, so those handed over at the start have to serve again.
        tree.insert(&boxes[i].node);
        live.insert(&boxes[i]);
    }
    check("re-inserted");
    for (Box& b : boxes)
        tree.remove(&b.node);
    float empty[6];
    tree.getBounds(empty);
    EXPECT_EQ(nullptr, tree.root());
    EXPECT_EQ(0.0f, empty[1]);
}

TEST(AuralGeometryTree, MoveInsideTheCellKeepsKeysAcrossItReinserts) {
    GeometryTree tree;
    Box          a = {}, b = {};
    SetBox(&a, 0, 0, 0, 1);
    SetBox(&b, 300, 0, 0, 1);
    tree.giveSpare(&a.spare);
    tree.giveSpare(&b.spare);
    tree.insert(&a.node);
    tree.insert(&b.node);
    // Two elements need an internal node to join them, and that node is the root.
    GeometryTreeNode* split = tree.root();
    ASSERT_FALSE(split->flags & GEOMNODE_ELEMENT);
    uint32_t key = a.node.key[0];
    SetBox(&a, 0.0001f, 0, 0, 1);  // the same cell
    tree.update(&a.node);
    EXPECT_EQ(key, a.node.key[0]);
    // The key stays the same, yet the parent's bounds must follow the move: 0.0001 - 1 = -0.9999.
    // The old pointer can be used because the node is still the parent.
    EXPECT_FLOAT_EQ(-0.9999f, split->bounds[0]);
    SetBox(&a, -200, 0, 0, 1);
    tree.update(&a.node);
    EXPECT_NE(key, a.node.key[0]);
    // The root is fetched again, as a reinsertion may have changed which node it is. Its minimum
    // is now -200 - 1.
    EXPECT_FLOAT_EQ(-201.0f, tree.root()->bounds[0]);
    // Removing one of the two collapses the internal node.
    tree.remove(&b.node);
    EXPECT_EQ(&a.node, tree.root());
    EXPECT_EQ(nullptr, a.node.parent);
}

}  // namespace
