// The frontier lines without graphics: a cell's intercepts joined (a chain
// continued, two chain ends met, a saddle), one control point tracing one
// ring with a finite field at the point itself, and two factions' line with
// its ribbon on the others' side, opaque where they are near.
#include "sk/ui/game/map/GmMapFrontier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The tests go from one cell to a whole line: hand-linked nodes given to GmMapInterceptConnect,
// then a frontier with one control point, then one with two. Chains tie the stages together: nodes
// joined by next and prev and entered through a hook, which TraceChains returns and BuildRibbon
// takes. Falloff, cell size, ramp and points are set before tracing. Walk lists a chain's ids,
// ends at an open tail or after one round of a ring, and stops at 100 so that a miswired chain
// cannot loop forever.
std::vector<uint32_t> Walk(const GmMapIntercept* head) {
    std::vector<uint32_t> ids;
    for (const GmMapIntercept* n = head; n && ids.size() < 100; n = n->next) {
        ids.push_back(n->id);
        if (n->next == head)
            break;
    }
    return ids;
}

struct Cell {
    GmMapIntercept n[6];
    Cell() {
        // Ids are one above the indexes, so a walk of {1, 2, 3} means nodes 0, 1 and 2.
        for (uint32_t i = 0; i < 6; ++i)
            n[i].id = i + 1;
    }
    void Link(uint32_t a, uint32_t b) {
        n[a].next = &n[b];
        n[b].prev = &n[a];
    }
};

TEST(GmMapFrontier, ACellJoinsItsInterceptsAndASaddlePairsBottomWithLeft) {
    GmMapIntercept *right = nullptr, *top = nullptr;
    // Shared by the three blocks and not cleared between them, so the count of 1 at the end also
    // needs the first two to add nothing.
    std::vector<GmMapIntercept*> hooks;
    {
        Cell c;   // 0 -> 1 (bottom, a tail) continues into the right intercept 2
        c.Link(0, 1);
        // The intercepts are passed as bottom, left, right, top; null means the line does not
        // cross that edge.
        GmMapInterceptConnect(&c.n[1], nullptr, &c.n[2], nullptr, &right, &top, &hooks);
        EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), Walk(&c.n[0]));
        EXPECT_EQ(&c.n[2], right);
        EXPECT_EQ(nullptr, top);
        EXPECT_TRUE(hooks.empty()) << "no new chain";
    }
    {
        Cell c;   // 0 -> 1 and 2 -> 3: bottom 1 and left 3 are both tails
        c.Link(0, 1);
        c.Link(2, 3);
        // Two tails cannot be joined as they stand, so one chain is reversed: 2 -> 3 is followed
        // by 1 -> 0, and the former head 0 becomes the tail.
        GmMapInterceptConnect(&c.n[1], &c.n[3], nullptr, nullptr, &right, &top, &hooks);
        EXPECT_EQ((std::vector<uint32_t>{3, 4, 2, 1}), Walk(&c.n[2])) << "the bottom's chain turned around";
        EXPECT_EQ(nullptr, c.n[0].next);
    }
    {
        Cell c;   // a saddle: bottom 0 (head of 0 -> 4), left 1 (tail of 5 -> 1), right 2, top 3
        c.Link(0, 4);
        c.Link(5, 1);
        // Tail 1 meets head 0, so nothing is reversed: 5 -> 1 -> 0 -> 4.
        GmMapInterceptConnect(&c.n[0], &c.n[1], &c.n[2], &c.n[3], &right, &top, &hooks);
        EXPECT_EQ((std::vector<uint32_t>{6, 2, 1, 5}), Walk(&c.n[5])) << "bottom paired with left";
        EXPECT_EQ((std::vector<uint32_t>{4, 3}), Walk(&c.n[3])) << "top, then right: a new chain";
        EXPECT_EQ(&c.n[2], right);
        EXPECT_EQ(&c.n[3], top);
        ASSERT_EQ(1u, hooks.size());
        EXPECT_EQ(&c.n[3], hooks[0]);
    }
}

TEST(GmMapFrontier, OnePointTracesOneRingAndItsFieldStaysFinite) {
    CGmMapFrontier frontier;
    frontier.SetFalloff(20, 500, 1000, 0.1f);
    frontier.SetCellSize(25);
    frontier.SetAlphaRamp(0.17f, 0.18f);
    frontier.SetControlPoint(7, 0, {0, 0});   // on a raster corner: distance 0 is sampled
    GmMapFrontierSample at = frontier.EvaluateField(0, {0, 0});
    EXPECT_TRUE(std::isfinite(at.value) && std::isfinite(at.gradient.x) && std::isfinite(at.gradient.y));
    GmMapFrontierSample far = frontier.EvaluateField(0, {5000, 0});
    // A sum of 0 less the 0.1 given to SetFalloff.
    EXPECT_FLOAT_EQ(-0.1f, far.value) << "out of reach: an own sum of 0";
    EXPECT_EQ(0.0f, far.gradient.x);

    std::vector<GmMapIntercept*> hooks = frontier.TraceChains(0);
    ASSERT_EQ(1u, hooks.size());
    std::vector<uint32_t> ring = Walk(hooks[0]);
    const GmMapIntercept* last = hooks[0];
    // Walk returns the same ids for an open chain and a ring, so closure is read from the last
    // node's own link.
    while (last->next && last->next != hooks[0])
        last = last->next;
    EXPECT_EQ(hooks[0], last->next) << "a closed ring";
    EXPECT_GT(ring.size(), 20u);
    for (const GmMapIntercept* n = hooks[0]->next; n != hooks[0]; n = n->next) {
        float r = std::hypot(n->position.x, n->position.y);
        // The tolerance is one raster cell.
        EXPECT_NEAR(160.0f, r, 25.0f) << "where 1 / (r / 20 + 1) is 0.1 above the threshold";
        EXPECT_GT(n->id, hooks[0]->id) << "the ring's lowest node is its hook";
    }
    EXPECT_TRUE(frontier.BuildRibbon(0, hooks).indices.empty()) << "no other faction near: nothing drawn";
    EXPECT_TRUE(CGmMapFrontier().TraceChains(0).empty()) << "no control points, no chains";
}

TEST(GmMapFrontier, TheRibbonLiesOnTheOthersSideAndIsOpaqueWhereTheyAreNear) {
    CGmMapFrontier frontier;
    frontier.SetFalloff(20, 500, 1000, 0);
    frontier.SetCellSize(25);
    frontier.SetAlphaRamp(0.17f, 0.18f);
    frontier.SetControlPoint(1, 0, {-60, 0});
    frontier.SetControlPoint(2, 1, {60, 0});
    std::vector<GmMapIntercept*> hooks = frontier.TraceChains(0);
    ASSERT_FALSE(hooks.empty());
    // Ends at an open tail or on return to the hook, so both kinds of chain are covered.
    for (const GmMapIntercept* hook : hooks)
        for (const GmMapIntercept* n = hook; n; n = n->next == hook ? nullptr : n->next)
            EXPECT_NEAR(0.0f, n->position.x, 1.0f) << "the line halfway between the points";

    GmMapFrontierRibbon ribbon = frontier.BuildRibbon(0, hooks);
    ASSERT_FALSE(ribbon.indices.empty());
    ASSERT_EQ(0u, ribbon.vertices.size() % 2);
    bool opaque = false;
    // Vertices come in pairs, the outer edge first and then the point on the line.
    for (size_t i = 0; i < ribbon.vertices.size(); i += 2) {
        const GmMapFrontierVertex &outer = ribbon.vertices[i], &line = ribbon.vertices[i + 1];
        for (float f : {outer.x, outer.y, outer.u, line.x, line.y, line.u})
            EXPECT_TRUE(std::isfinite(f));
        EXPECT_EQ(1.0f, outer.v);
        EXPECT_EQ(0.0f, line.v);
        // Faction 0 sits at x = -60 and the other at 60, so the other side is towards larger x.
        EXPECT_NEAR(line.x + GM_MAP_FRONTIER_WIDTH, outer.x, 2.0f) << "32 units towards the other faction";
        // The top byte is alpha. One opaque pair within 20 units of the axis through both points
        // is enough.
        opaque |= (outer.color >> 24) == 255 && std::fabs(line.y) < 20;
    }
    EXPECT_TRUE(opaque) << "the others' strength near their point is past the ramp";
    for (uint16_t index : ribbon.indices)
        EXPECT_LT(index, ribbon.vertices.size());
}

}  // namespace
