// The overlap pass of the texts over agents: one tick of placing, sorting
// and stacking 50, 200 and 500 name plates clustered over a crowd, against
// a Boost.Geometry R-tree (libboost-dev) stacking the same rectangles in the
// same order, each lifted onto its nearest overlapping predecessor until
// none overlaps. Both must stack alike; the goal is >= 1x at 50 and 200.
#include "BenchGoal.h"
#include "BenchTime.h"

#include "sk/ui/game/agenttext/AtCore.h"

#if SK_REF_BOOST_GEOMETRY
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A crowd in a 300 x 120 unit patch of the view; plates 50..130 wide, 18 high.
struct Avoider {
    AtAvoidNode node;
    AtRect      base;
};

std::vector<Avoider> MakeCrowd(uint32_t count) {
    std::vector<Avoider> crowd(count);
    uint32_t             seed = 12345 + count;
    auto                 next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (float)(seed >> 8) / 16777216.0f;
    };
    for (Avoider& a : crowd) {
        float x = 250 + 300 * next(), y = 300 + 120 * next(), w = 50 + 80 * next();
        a.node = {};
        a.base = {x - w / 2, y - 9, x + w / 2, y + 9};
    }
    return crowd;
}

bool Place(AtAvoidNode* node, void*) {
    const Avoider* a = (const Avoider*)node;
    node->rect = a->base;
    node->position = MathVec2{a->base.left, a->base.bottom};
    return true;
}

float OursTick(std::vector<AtAvoidNode*>& nodes, AtAvoidLists* lists) {
    AtAvoidList* list = AtAvoidPass(lists, nodes.data(), (uint32_t)nodes.size(), Place, nullptr);
    return list->tail ? list->tail->rect.top : 0.0f;
}

#if SK_REF_BOOST_GEOMETRY
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
typedef bg::model::point<float, 2, bg::cs::cartesian> Point;
typedef bg::model::box<Point>                         Box;
typedef std::pair<Box, uint32_t>                      Value;

// The same stacking: sorted by vertical centre (stable), each rectangle lifted
// onto the overlapping one placed last until none overlaps, then inserted.
float ReferenceTick(const std::vector<Avoider>& crowd, std::vector<AtRect>* out) {
    std::vector<uint32_t> order(crowd.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return crowd[a].base.bottom + crowd[a].base.top < crowd[b].base.bottom + crowd[b].base.top;
    });
    bgi::rtree<Value, bgi::quadratic<16>> tree;
    std::vector<AtRect>&                  placed = *out;
    placed.assign(order.size(), AtRect{});
    std::vector<Value> hits;
    float              top = 0.0f;
    for (uint32_t rank = 0; rank < order.size(); ++rank) {
        AtRect r = crowd[order[rank]].base;
        for (;;) {
            hits.clear();
            tree.query(bgi::intersects(Box(Point(r.left, r.bottom), Point(r.right, r.top))), std::back_inserter(hits));
            int32_t nearest = -1;
            for (const Value& v : hits)
                if ((int32_t)v.second > nearest && AtRectsOverlap(r, placed[v.second]))
                    nearest = (int32_t)v.second;
            if (nearest < 0)
                break;
            float by = placed[nearest].top - r.bottom;
            r.bottom += by;
            r.top += by;
        }
        placed[rank] = r;
        tree.insert(Value(Box(Point(r.left, r.bottom), Point(r.right, r.top)), rank));
        top = r.top;
    }
    return top;
}
#endif

}  // namespace

int main() {
    printf("agenttext: the overlap pass per tick over clustered name plates\n");
#if SK_REF_BOOST_GEOMETRY
    for (uint32_t count : {50u, 200u, 500u}) {
        std::vector<Avoider>      crowd = MakeCrowd(count);
        std::vector<AtAvoidNode*> nodes;
        for (Avoider& a : crowd)
            nodes.push_back(&a.node);
        AtAvoidLists lists = {};
        OursTick(nodes, &lists);
        std::vector<AtRect> reference;
        ReferenceTick(crowd, &reference);
        uint32_t rank = 0;
        bool     same = true;
        for (AtAvoidNode* n = lists.lists[lists.current].head; n; n = n->next, ++rank)
            same = same && rank < reference.size() && n->rect.bottom == reference[rank].bottom &&
                   n->rect.left == reference[rank].left;
        if (!same || rank != count) {
            BenchFail("the pass and the R-tree stack the plates differently");
            continue;
        }
        volatile float sink = 0.0f;
        double         ours = 0, ref = 0;
        RatePair([&] { sink = sink + OursTick(nodes, &lists); },
                 [&] { sink = sink + ReferenceTick(crowd, &reference); }, &ours, &ref);
        printf("  %3u avoiders: ticks per second ours %.0f, R-tree %.0f, ", count, ours, ref);
        if (count <= 200)
            BenchRatio(ours / ref, 1.0);
        else
            printf("ratio %.2f (no goal)", ours / ref);
        printf("\n");
    }
#else
    BenchFail("Boost.Geometry (libboost-dev) is not installed");
#endif
    return BenchGoalSummary();
}
