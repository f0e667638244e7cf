// The segment BSP: every comparison is exact; a straddling segment is
// filed whole in every empty slot it reaches.
#include "engine/map/path/PathBsp.h"
#include "base/rtl/Log.h"

#include <algorithm>
#include <cmath>

namespace IPath {

struct BspNode {
    Vec2d    start, end, vector;
    BspNode* child[2];  // 0: both ends on the negative side here, 1: positive
};

// An interval in the parameter t of the segment being split, 0 at its start and 1 at its end; the
// bounds may lie outside 0 to 1.
struct BspRange {
    double start, end;
};

// Only plane, root and nodes last between splits. The other arrays are scratch space, reset by
// each split that walks the tree and kept here to reuse their memory.
struct BspTree {
    uint32_t           plane;
    BspNode*           root = nullptr;
    TArray<BspNode*>   nodes;      // every node, for the release
    // These point into nodes allocated one by one, so they stay valid while the nodes array grows.
    TArray<BspNode**>  openSlots;  // empty child links the segment is filed in
    TArray<BspRange>   ranges;     // sorted, disjoint, not touching
    TArray<BspNode*>   stack;
    TArray<BspSplit>   entries;

    BspNode* NewNode(const IBuild::Segment& s) {
        BspNode* node = new BspNode{s.start, s.end, s.vector, {nullptr, nullptr}};
        nodes.Add(node);
        return node;
    }
    void Visit(BspNode** link) {
        if (*link)
            stack.Add(*link);
        else
            openSlots.Add(link);
    }
    void AddRange(double a, double b);
};

// Needs a <= b. Ranges that only touch are merged too: adding 0.25 to 0.5 between {0, 0.25} and
// {0.5, 0.75} leaves the single range {0, 0.75}.
void BspTree::AddRange(double a, double b) {
    uint32_t i = 0;
    while (i < ranges.Count() && a > ranges[i].end)
        ++i;
    if (i == ranges.Count()) {
        ranges.Add({a, b});
        return;
    }
    BspRange& r = ranges[i];
    if (b < r.start) {
        // Growing the array may move it, so r is not used after this; the tail shifts up by one
        // and the new range goes in at i.
        ranges.Add({});
        ranges.Move(i + 1, i, ranges.Count() - 1 - i);
        ranges[i] = {a, b};
        return;
    }
    r.start = std::min(a, r.start);
    r.end = std::max(b, r.end);
    while (i + 1 < ranges.Count() && ranges[i + 1].start <= b) {
        ranges[i].end = std::max(ranges[i].end, ranges[i + 1].end);
        ranges.RemoveAt(i + 1);
    }
}

namespace {

// Cross product of the offset and the node's direction: zero on its line, negative to the left,
// positive to the right. For a node from (0, 0) to (1, 0), the point (0, 1) gives -1.
double SideValue(const BspNode& n, const Vec2d& p) {
    return (p.x - n.start.x) * n.vector.y - (p.y - n.start.y) * n.vector.x;
}

bool Same(const Vec2d& a, const Vec2d& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

BspTree* PathBspCreate(uint32_t plane) {
    BspTree* tree = new BspTree();
    tree->plane = plane;
    return tree;
}

void PathBspDestroy(BspTree* tree) {
    if (!tree)
        return;
    for (BspNode* node : tree->nodes)
        delete node;
    delete tree;
}

// Earlier segments win: the parts of s they already cover at either end are cut off. The kept
// split parameters are appended to out in rising t, with newVertex 0 where a vertex already
// exists. Nothing is appended when s is wholly covered, and the tree then stays as it was.
void PathBspSplit(BspTree* tree, const IBuild::Segment& s, IBuild::Segment* clipped, TArray<BspSplit>* out) {
    ASSERT(tree && clipped && out);
    *clipped = s;
    if (!tree->root) {
        tree->root = tree->NewNode(s);
        out->Add({0, 1});
        out->Add({1, 1});
        return;
    }
    tree->ranges.SetCount(0);
    tree->openSlots.SetCount(0);
    tree->entries.SetCount(0);
    // The two ends of s stay at indexes 0 and 1 until the sort, so the walk can clear their
    // newVertex by index.
    tree->entries.Add({0, 1});
    tree->entries.Add({1, 1});
    tree->stack.SetCount(0);
    tree->stack.Add(tree->root);
    while (tree->stack.Count()) {
        BspNode* n = *tree->stack.Top();
        tree->stack.Pop();
        while (n) {
            double denominator = s.vector.x * n->vector.y - s.vector.y * n->vector.x;
            if (denominator == 0) {
                // Parallel so far; this asks whether the node also lies on the line of s.
                if ((n->end.x - s.start.x) * s.vector.y == s.vector.x * (n->end.y - s.start.y)) {
                    if (Same(s.start, n->start) || Same(s.start, n->end))
                        tree->entries[0].newVertex = 0;
                    if (Same(s.end, n->start) || Same(s.end, n->end))
                        tree->entries[1].newVertex = 0;
                    // Dividing by the larger component keeps horizontal and vertical segments from
                    // dividing by zero.
                    bool   byY = fabs(s.vector.x) <= fabs(s.vector.y);
                    double t0 = byY ? (n->start.y - s.start.y) / s.vector.y : (n->start.x - s.start.x) / s.vector.x;
                    double t1 = byY ? (n->end.y - s.start.y) / s.vector.y : (n->end.x - s.start.x) / s.vector.x;
                    // For s from (0, 0) to (4, 0) and a node from (1, 0) to (6, 0), lo is 0.25 and
                    // hi is 1.5. The split at 0.25 stays, the end at 1 falls inside the range, and
                    // s is clipped to end at (1, 0).
                    double lo = std::min(t0, t1), hi = std::max(t0, t1);
                    if (lo > 0 && lo < 1)
                        tree->entries.Add({lo, 0});
                    if (hi > 0) {
                        if (hi < 1)
                            tree->entries.Add({hi, 0});
                        if (lo < 1)
                            tree->AddRange(lo, hi);
                    }
                }
            } else {
                // u is where the two lines meet along s, q where they meet along the node.
                Vec2d  d = {s.start.x - n->start.x, s.start.y - n->start.y};
                double u = (d.y * n->vector.x - n->vector.y * d.x) / denominator;
                double q = (s.vector.x * d.y - s.vector.y * d.x) / denominator;
                bool   atEnd = q == 0 || q == 1;
                if (u == 0 && atEnd)
                    tree->entries[0].newVertex = 0;
                if (u == 1 && atEnd)
                    tree->entries[1].newVertex = 0;
                // The node's line cuts s, so both sides are visited even when q lies beyond the
                // node; a split is recorded only if the node itself is hit. Hitting one of its
                // ends reuses that vertex.
                if (u > 0 && u < 1) {
                    if (atEnd)
                        tree->entries.Add({u, 0});
                    else if (q > 0 && q < 1)
                        tree->entries.Add({u, 1});
                    tree->Visit(&n->child[0]);
                    tree->Visit(&n->child[1]);
                    break;
                }
            }
            double a = SideValue(*n, s.start), b = SideValue(*n, s.end);
            // An end exactly on the line belongs to neither side, so such a segment goes down
            // both, as a collinear one does.
            int    side = a < 0 && b < 0 ? 0 : (a > 0 && b > 0 ? 1 : -1);
            if (side < 0) {
                tree->Visit(&n->child[0]);
                tree->Visit(&n->child[1]);
                break;
            }
            if (!n->child[side]) {
                tree->openSlots.Add(&n->child[side]);
                break;
            }
            n = n->child[side];
        }
    }
    // The ranges are sorted and merged, so the first one not ending before 0 is the only one that
    // could cover all of s.
    for (const BspRange& r : tree->ranges) {
        if (r.end < 0)
            continue;
        if (r.start <= 0 && r.end >= 1)
            return;  // wholly on earlier segments
        break;
    }
    TArray<BspSplit>& e = tree->entries;
    std::stable_sort(e.begin(), e.end(), [](const BspSplit& x, const BspSplit& y) { return x.t < y.t; });
    uint32_t appended = out->Count();
    for (const BspSplit& entry : e) {
        bool inside = false;
        // The comparison is strict, so splits on the border of a covered range are kept.
        for (const BspRange& r : tree->ranges)
            inside = inside || (r.start < entry.t && entry.t < r.end);
        if (inside)
            continue;
        // Several nodes may meet s at one t. They become one split, and an existing vertex wins
        // through the AND. Entries that were in out before the call are never merged.
        if (out->Count() > appended && out->Top()->t == entry.t)
            out->Top()->newVertex &= entry.newVertex;
        else
            out->Add(entry);
    }
    if (out->Count() == appended)
        return;
    // The clipped segment spans the first to the last kept split; a covered stretch in the middle
    // stays within it.
    double tFirst = (*out)[appended].t, tLast = out->Top()->t;
    clipped->start = {s.start.x + tFirst * s.vector.x, s.start.y + tFirst * s.vector.y};
    clipped->end = {s.start.x + tLast * s.vector.x, s.start.y + tLast * s.vector.y};
    clipped->vector = {clipped->end.x - clipped->start.x, clipped->end.y - clipped->start.y};
    // Each slot gets a node of its own, because the copies will grow different children.
    for (BspNode** link : tree->openSlots)
        *link = tree->NewNode(*clipped);
}

}  // namespace IPath
