// The decomposition of one plane (incremental trapezoidation with its
// point-location graph), the flat and unreachable passes, the portals and
// the writers of the plane's sub-chunks.
#include "engine/map/path/PathBuild.h"
#include "base/rtl/Log.h"
#include "engine/map/path/PathData.h"
#include "engine/map/services/MsChunk.h"
#include "engine/map/services/MsProgress.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <vector>

namespace IPath {
namespace IBuild {

namespace {

// Segments go through the BSP, which cuts them into pieces; each piece is located in the graph,
// splits the trapezoids it passes, and turns their sinks into inner nodes over the new pieces.
// Trapezoids and nodes refer to each other by pointer and die by flag, so addresses hold until the
// builder is destroyed. Build must finish before Write, because Write numbers whatever is still
// alive and looks points up in the vertex table filled during insertion and portal clipping. A
// SpanTable outlives the builder and carries portal extents from one plane to the next. Larger y
// is above, and at equal y larger x counts as above.
constexpr double TOLERANCE = 0.01;
constexpr double INF = INFINITY;

// VISITED and MARKED are scratch bits that get cleared after use. REACHABLE, UNREACHABLE and
// NUMBERED stay set, so KeepReachable and Write can each run only once per builder.
enum : uint8_t {
    NODE_REACHABLE   = 0x01,
    NODE_UNREACHABLE = 0x02,
    NODE_VISITED     = 0x04,
    NODE_NUMBERED    = 0x08,
    NODE_QUEUED      = 0x10,
    NODE_MARKED      = 0x20,  // the unreachable marking has decided this node
    NODE_LISTED      = 0x40,  // put on the flat removal list
};

// For a trapezoid the value picks one of its walls; for a portal's lists it tells on which side of
// the portal the trapezoid lies. A trapezoid with the portal on its left wall is therefore in the
// SIDE_RIGHT list.
enum { SIDE_LEFT = 0, SIDE_RIGHT = 1 };

bool Near(double a, double b) { return fabs(a - b) <= TOLERANCE; }

struct BTrapezoid;

// One node of the point-location graph; type decides which of segment, point and trapezoid is
// meaningful. It is a graph and not a tree, since merged trapezoids leave one sink under several X
// nodes.
struct BNode {
    uint8_t     type;
    uint8_t     flags;
    uint32_t    id;
    Segment     segment;   // X node
    Vec2d       point;     // Y node
    BNode*      child[2];  // X: left, right; Y: above, below
    BTrapezoid* trapezoid; // sink
    bool        alive;
};

// A region between two walls and two horizontal edges. The top and bottom members are the points
// whose heights bound it, and their x breaks ties between points of equal height.
struct BTrapezoid {
    uint32_t       serial;
    // Index among the live trapezoids, valid only once Write has assigned it.
    uint32_t       output;
    // Neighbours sharing the edge, left one first. A lone neighbour sits in slot 0, which the
    // chain walks and PickNeighbour rely on.
    BTrapezoid*    above[2];
    BTrapezoid*    below[2];
    uint16_t       portalLeft, portalRight;
    // Walls point into m_subsegments and null means unbounded. MergeCrossed compares the pointers,
    // so two pieces of one segment count as different walls.
    const Segment* left;
    const Segment* right;
    bool           untagged[2];  // the portal step took the side off its portal
    // The x values where the walls meet the top and bottom edges; infinite on a side without a
    // wall.
    double         topLeft, topRight;
    Vec2d          top;
    double         bottomLeft, bottomRight;
    Vec2d          bottom;
    BNode*         sink;
    bool           alive;
};

// A trapezoid the new piece passes through, with the two halves that replace it.
struct Crossed {
    BTrapezoid* orig;
    BTrapezoid* left;
    BTrapezoid* right;
};

// A portal while its trapezoids are being gathered. The lists are emptied into m_refs, after which
// first and count address the run there.
struct PortalDef {
    uint16_t                 targetPlane;
    uint16_t                 link;
    uint8_t                  flags;
    std::vector<BTrapezoid*> list[2];  // last pushed first
    uint32_t                 count[2];
    uint32_t                 first[2];
};

// A point in whole steps of TOLERANCE, so points falling in the same step share one vertex.
struct VertexKey {
    int32_t x, y;
    bool operator==(const VertexKey& o) const { return x == o.x && y == o.y; }
};
struct VertexKeyHash {
    size_t operator()(const VertexKey& k) const { return (size_t)(uint32_t)k.x * 0x9E3779B1u ^ (uint32_t)k.y; }
};

// Negative is left, positive right and zero on the line, for a segment running downwards. With
// start (3,5), vector (0,-2) and p (4,4) the result is 0 - 1 * -2 = 2, so p lies right. For a
// horizontal segment, which runs towards smaller x, left means above and right means below.
double SideOfSegment(const Vec2d& p, const Segment& s) {
    return (p.y - s.start.y) * s.vector.x - (p.x - s.start.x) * s.vector.y;
}

// The ends are returned exactly, so that corners on a shared vertex compare equal. The first test
// also keeps an exactly horizontal segment from dividing by zero when y is its own height.
double SegmentXAtY(const Segment& s, double y) {
    if (y == s.start.y)
        return s.start.x;
    if (y == s.end.y)
        return s.end.x;
    return s.start.x + (y - s.start.y) / s.vector.y * s.vector.x;
}

bool IsHorizontal(const Segment& s) { return fabs(s.end.y - s.start.y) <= TOLERANCE; }

// The start must lie above the trapezoid's bottom point and the end at or below it, with x
// deciding when heights are within the tolerance. The crossing x must then fall on the bottom
// edge, widened by the tolerance at both ends.
bool CrossesBottomEdge(const Segment& s, const BTrapezoid& t) {
    if (IsHorizontal(s))
        return false;
    const Vec2d& c = t.bottom;
    if (!(Near(s.start.y, c.y) ? s.start.x > c.x : s.start.y >= c.y))
        return false;
    if (!(Near(s.end.y, c.y) ? c.x > s.end.x : c.y >= s.end.y))
        return false;
    double x = SegmentXAtY(s, c.y);
    return x >= t.bottomLeft - TOLERANCE && x <= t.bottomRight + TOLERANCE;
}

// The same kind of test against the top edge. Near-horizontal segments are refused because their x
// at a given height is not well determined.
bool CrossesTopEdge(const Segment& s, const BTrapezoid& t) {
    if (IsHorizontal(s))
        return false;
    const Vec2d& c = t.top;
    if (!(Near(s.end.y, c.y) ? c.x > s.end.x : s.start.y >= c.y))
        return false;
    if (!(Near(s.start.y, c.y) ? c.x < s.end.x : c.y >= s.end.y))
        return false;
    double x = SegmentXAtY(s, c.y);
    return x >= t.topLeft - TOLERANCE && x <= t.topRight + TOLERANCE;
}

// The segment's start must be strictly below the top edge, not below the bottom point, and not
// outside either wall. A start lying on a wall is accepted, and a missing wall excludes nothing.
bool HoldsSegmentTop(const BTrapezoid& t, const Segment& s) {
    if (!(s.start.y < t.top.y))
        return false;
    if (!(fabs(s.start.y - t.bottom.y) > TOLERANCE ? s.start.y >= t.bottom.y : s.start.x >= t.bottom.x))
        return false;
    if (t.left && SideOfSegment(s.start, *t.left) < 0)
        return false;
    return !t.right || SideOfSegment(s.start, *t.right) <= 0;
}

// The portal index on one wall, or NO_TAG when there is no wall, the wall carries no portal, or
// the portal step has untagged that side.
uint16_t SideTag(const BTrapezoid& t, int side) {
    const Segment* s = side == SIDE_LEFT ? t.left : t.right;
    if (!s || t.untagged[side] || s->tag >= NO_TAG)
        return (uint16_t)NO_TAG;
    return (uint16_t)s->tag;
}

// Replaces the links equal to from by to, collapses two equal links and
// moves a lone second link first.
void Relink(BTrapezoid** links, const BTrapezoid* from, BTrapezoid* to) {
    // With links {a, b}, replacing a by b gives {b, b} and then {b, null}; replacing a by null
    // gives {null, b} and then {b, null}. Slot 0 is thus empty only when both are.
    for (int i = 0; i < 2; ++i)
        if (links[i] == from)
            links[i] = to;
    if (links[0] == links[1])
        links[1] = nullptr;
    if (!links[0] && links[1]) {
        links[0] = links[1];
        links[1] = nullptr;
    }
}

// Builds one plane and is then thrown away. A failure sets m_failed and is not undone; the steps
// do not unwind by themselves, so callers have to test the flag or the returned bool before going
// on.
class CBuilder {
public:
    CBuilder(uint32_t plane, SpanTable* spans) : m_plane(plane), m_spans(spans) {}

    bool Build(uint32_t segmentCount, const Segment* segments, uint32_t portalCount, const PortalPoint* portals,
               uint32_t seedCount, const SeedPoint* seeds, MsProgress* progress);
    bool Write(uint32_t stage, TArray<uint8_t>* out);

private:
    BTrapezoid* NewTrapezoid();
    BNode*      NewNode(uint8_t type);
    BNode*      NewSink(BTrapezoid* t);
    void        FreeTrapezoid(BTrapezoid* t);
    BNode*      ReplaceSink(BTrapezoid* t, uint8_t type, BNode* first, BNode* second);
    void        Fail(const char* format, double x = 0, double y = 0);

    void        InsertSegments(uint32_t count, const Segment* segments, MsProgress* progress);
    void        InsertSegment(const Segment& segment);
    void        InsertSubsegment(const Segment* s, const Segment& clipped);
    BTrapezoid* Locate(const Vec2d& p) const;
    BTrapezoid* SplitAtPoint(const Vec2d& p, BTrapezoid* t, BTrapezoid** upper = nullptr);
    void        SetBounds(BTrapezoid* t, const Segment* left, const Segment* right, const Vec2d& top,
                          const Vec2d& bottom);
    BTrapezoid* ClimbToTop(BTrapezoid* t, const Segment& s) const;
    BTrapezoid* DescendToBottom(BTrapezoid* t, const Segment& s) const;
    bool        CollectCrossed(BTrapezoid* bottom, const Segment& s, const Segment& clipped);
    bool        SplitCrossed(const Segment* s);
    bool        LinkCrossed(const Crossed& c, const Crossed& other, bool aboveSide, const Segment& s);
    bool        FixLinks(const Crossed& c, bool aboveSide);
    void        MergeCrossed(const Segment& clipped);
    void        MergeInto(BTrapezoid* lower, BTrapezoid* upper);

    bool        IsFlatSink(const BNode* node) const;
    BNode*      FirstNotFlat(BTrapezoid* t, int direction) const;
    bool        RemoveFlatTrapezoids();
    bool        KeepReachable();
    bool        MarkUnreachable(BNode* node);
    void        Prune();

    void        AssignPortals(uint32_t portalCount, const PortalPoint* portals);
    BTrapezoid* ClipToPartnerSpan(uint16_t tag, int side, BTrapezoid* t);
    void        CollectPortalSide(PortalDef* d, int side);

    bool        AddVertex(const Vec2d& p);
    bool        FindVertex(double x, double y, uint32_t* index) const;

    uint32_t                 m_plane;
    // Borrowed from the caller and shared with the builders of other planes.
    SpanTable*               m_spans;
    bool                     m_failed = false;
    std::vector<SeedPoint>   m_seeds;
    uint32_t                 m_nextNodeId = 1;
    uint32_t                 m_serial = 0;
    // A deque keeps element addresses fixed while it grows at the end, which the pointers between
    // nodes and trapezoids depend on.
    std::deque<BNode>        m_nodes;
    std::deque<BTrapezoid>   m_trapezoids;  // creation order, the dead ones marked
    BNode*                   m_root = nullptr;
    BspTree*                 m_bsp = nullptr;
    TArray<BspSplit>         m_splits;
    // The run crossed by the current piece, ordered from bottom to top.
    std::vector<Crossed>     m_crossed;
    std::vector<Segment>     m_subsegments;  // sized once: trapezoids point into it
    std::vector<PortalDef>   m_defs;
    // The trapezoid runs of the portals laid end to end; each portal holds its first index and
    // count.
    std::vector<BTrapezoid*> m_refs;
    std::unordered_map<VertexKey, uint32_t, VertexKeyHash> m_vertexIndex;
    std::vector<VertexKey>   m_vertices;
};

}  // namespace

// Remembers where a portal to another plane ended up, so that the partner plane can trim its own
// side to the same stretch.
struct SpanTable {
    struct Span {
        Vec2d top, bottom;
    };
    // The key is the plane that filed the span in the high 16 bits and the link in the low ones.
    // Plane 2 with link 5 files under 0x20005, and its partner finds it through its own target
    // plane 2 and the same link.
    std::unordered_map<uint32_t, Span> spans;
};

SpanTable* PathBuildSpansCreate() { return new SpanTable(); }
void       PathBuildSpansDestroy(SpanTable* spans) { delete spans; }

namespace {

BTrapezoid* CBuilder::NewTrapezoid() {
    m_trapezoids.emplace_back();
    BTrapezoid* t = &m_trapezoids.back();
    *t = {};
    t->serial = ++m_serial;
    t->portalLeft = t->portalRight = (uint16_t)NO_TAG;
    t->alive = true;
    return t;
}

BNode* CBuilder::NewNode(uint8_t type) {
    m_nodes.emplace_back();
    BNode* n = &m_nodes.back();
    *n = {};
    n->type = type;
    // A provisional number; Write replaces it with the output index for the nodes it reaches.
    n->id = m_nextNodeId++;
    n->alive = true;
    return n;
}

BNode* CBuilder::NewSink(BTrapezoid* t) {
    BNode* n = NewNode(SINK_NODE);
    n->trapezoid = t;
    t->sink = n;
    return n;
}

// The trapezoid goes; its sink becomes an inner node over the two children.
BNode* CBuilder::ReplaceSink(BTrapezoid* t, uint8_t type, BNode* first, BNode* second) {
    // The node is changed in place, so parents that pointed at the sink, however many, now lead
    // into the split without being touched.
    BNode* node = t->sink;
    node->type = type;
    node->trapezoid = nullptr;
    node->child[0] = first;
    node->child[1] = second;
    // Clearing the sink separates the dead trapezoid from a node that lives on as an inner node.
    t->sink = nullptr;
    t->alive = false;
    return node;
}

// Only flags change and storage stays. The sink dies too, but only while it still belongs to this
// trapezoid.
void CBuilder::FreeTrapezoid(BTrapezoid* t) {
    t->alive = false;
    if (t->sink && t->sink->trapezoid == t && t->sink->type == SINK_NODE)
        t->sink->alive = false;
}

// Logs and raises the flag but does not stop anything. The two values fill the format's
// coordinates and default to zero.
void CBuilder::Fail(const char* format, double x, double y) {
    LogMsg(2, format, x, y);
    m_failed = true;
}

// Derives the four corner x values from the walls. For a wall from (4,10) to (2,0) and a top at y
// 5, topLeft is 4 + (-5 / -10) * -2 = 3.
void CBuilder::SetBounds(BTrapezoid* t, const Segment* left, const Segment* right, const Vec2d& top,
                         const Vec2d& bottom) {
    t->left = left;
    t->right = right;
    t->top = top;
    t->bottom = bottom;
    if (!left) {
        t->topLeft = t->bottomLeft = -INF;
    } else if (IsHorizontal(*left)) {
        // A horizontal wall has no single x at its height, so the x of the top and bottom points
        // stands in for the corners.
        t->topLeft = top.x;
        t->bottomLeft = bottom.x;
    } else {
        t->topLeft = SegmentXAtY(*left, top.y);
        t->bottomLeft = SegmentXAtY(*left, bottom.y);
    }
    if (!right) {
        t->topRight = t->bottomRight = INF;
    } else if (IsHorizontal(*right)) {
        t->topRight = top.x;
        t->bottomRight = bottom.x;
    } else {
        t->topRight = SegmentXAtY(*right, top.y);
        t->bottomRight = SegmentXAtY(*right, bottom.y);
    }
}

// Walks from the root to a sink. Null comes back when the walk meets a child that flat removal or
// pruning has emptied.
BTrapezoid* CBuilder::Locate(const Vec2d& p) const {
    const BNode* node = m_root;
    while (node) {
        if (node->type == SINK_NODE)
            return node->trapezoid;
        if (node->type == Y_NODE) {
            // At equal height larger x is above, and the node's own point counts as above. For a
            // node at (2,5), the query (3,5) goes to child 0 and (1,5) to child 1.
            bool above = node->point.y < p.y || (node->point.y == p.y && node->point.x <= p.x);
            node = node->child[above ? 0 : 1];
        } else {
            // A point exactly on the segment goes left.
            node = node->child[SideOfSegment(p, node->segment) <= 0 ? 0 : 1];
        }
    }
    return nullptr;
}

// Cuts t by a horizontal line through p and returns the lower part, handing out the upper one on
// request. t is dead afterwards, so callers must go on with one of the parts. p is not entered in
// the vertex table here.
BTrapezoid* CBuilder::SplitAtPoint(const Vec2d& p, BTrapezoid* t, BTrapezoid** upper) {
    BTrapezoid* u = NewTrapezoid();
    BTrapezoid* d = NewTrapezoid();
    SetBounds(u, t->left, t->right, t->top, p);
    SetBounds(d, t->left, t->right, p, t->bottom);
    for (BTrapezoid* piece : {u, d}) {
        piece->untagged[0] = t->untagged[0];
        piece->untagged[1] = t->untagged[1];
    }
    u->above[0] = t->above[0];
    u->above[1] = t->above[1];
    u->below[0] = d;
    d->above[0] = u;
    d->below[0] = t->below[0];
    d->below[1] = t->below[1];
    // Each neighbour's link is rewritten in the slot it already occupied, which keeps the
    // left-to-right order of its links.
    for (BTrapezoid* n : t->above)
        if (n)
            for (BTrapezoid*& link : n->below)
                if (link == t)
                    link = u;
    for (BTrapezoid* n : t->below)
        if (n)
            for (BTrapezoid*& link : n->above)
                if (link == t)
                    link = d;
    NewSink(u);
    NewSink(d);
    ReplaceSink(t, Y_NODE, u->sink, d->sink)->point = p;
    if (upper)
        *upper = u;
    return d;
}

// Rounds towards zero to steps of 0.01, so 12.349 becomes 1234, and does nothing for a point
// already known. The result is false only when a coordinate does not fit the 32-bit key.
bool CBuilder::AddVertex(const Vec2d& p) {
    double qx = trunc(p.x / TOLERANCE), qy = trunc(p.y / TOLERANCE);
    // The comparisons are negated so that NaN is refused along with values that are too large.
    if (!(fabs(qx) < 2147483647.0) || !(fabs(qy) < 2147483647.0))
        return false;
    VertexKey key = {(int32_t)qx, (int32_t)qy};
    if (m_vertexIndex.emplace(key, (uint32_t)m_vertices.size()).second)
        m_vertices.push_back(key);
    return true;
}

// Must round exactly as AddVertex does, or registered points would not be found when the nodes are
// written.
bool CBuilder::FindVertex(double x, double y, uint32_t* index) const {
    double qx = trunc(x / TOLERANCE), qy = trunc(y / TOLERANCE);
    if (!(fabs(qx) < 2147483647.0) || !(fabs(qy) < 2147483647.0))
        return false;
    auto it = m_vertexIndex.find({(int32_t)qx, (int32_t)qy});
    if (it == m_vertexIndex.end())
        return false;
    *index = it->second;
    return true;
}

void CBuilder::InsertSegments(uint32_t count, const Segment* segments, MsProgress* progress) {
    // The map starts as one unbounded trapezoid. m_root stays valid for the whole build because
    // splitting retypes the sink in place.
    m_root = NewSink(NewTrapezoid());
    BTrapezoid* t = m_root->trapezoid;
    SetBounds(t, nullptr, nullptr, {INF, INF}, {-INF, -INF});
    m_bsp = PathBspCreate(m_plane);
    // Fixes the room for pieces up front, at two per segment or more. Walls point into this
    // vector, so it must not reallocate later.
    m_subsegments.reserve((size_t)count * 2);
    (void)progress;
    for (uint32_t k = 0; k < count && !m_failed; ++k)
        InsertSegment(segments[k]);
    PathBspDestroy(m_bsp);
    m_bsp = nullptr;
}

void CBuilder::InsertSegment(const Segment& segment) {
    Segment clipped;
    m_splits.SetCount(0);
    PathBspSplit(m_bsp, segment, &clipped, &m_splits);
    // No cuts means that earlier collinear segments cover this one whole.
    if (!m_splits.Count())
        return;
    std::vector<Vec2d> points;
    for (const BspSplit& split : m_splits) {
        Vec2d p = {segment.start.x + split.t * segment.vector.x, segment.start.y + split.t * segment.vector.y};
        // Only cuts flagged as new need registering; the others fall on ends of earlier segments.
        // Y nodes and X nodes are later written as vertex indices, so an unregistered point would
        // fail the plane.
        if (split.newVertex && !AddVertex(p)) {
            Fail("Failure: Pathing segment out of range at (%f, %f)", p.x, p.y);
            return;
        }
        points.push_back(p);
    }
    for (size_t i = 0; i + 1 < points.size() && !m_failed; ++i) {
        // Distinct parameters can still round to the same point, and a piece without length would
        // have no direction to insert.
        if (points[i].x == points[i + 1].x && points[i].y == points[i + 1].y)
            continue;
        // Growing past the capacity would move the pieces and leave the walls of existing
        // trapezoids dangling, so the build fails instead.
        if (m_subsegments.size() == m_subsegments.capacity()) {
            Fail("Failure: Too many pathing subsegments near (%f, %f)", points[i].x, points[i].y);
            return;
        }
        Segment s = {points[i], points[i + 1],
                     {points[i + 1].x - points[i].x, points[i + 1].y - points[i].y}, segment.tag};
        m_subsegments.push_back(s);
        // The stored piece becomes a wall, while the clipped segment is what the graph's X nodes
        // will test against.
        InsertSubsegment(&m_subsegments.back(), clipped);
    }
}

typedef bool (*EdgeTest)(const Segment& s, const BTrapezoid& t);

// The neighbour among two links that the segment goes on into: the first
// edge test on both, then the second on both, then the one holding the
// segment's top; a single link by the top, bottom and holding tests.
BTrapezoid* PickNeighbour(BTrapezoid* const links[2], const Segment& s, EdgeTest first, EdgeTest second) {
    if (links[0] && links[1]) {
        for (EdgeTest test : {first, second})
            for (int i = 0; i < 2; ++i)
                if (test(s, *links[i]))
                    return links[i];
        for (int i = 0; i < 2; ++i)
            if (HoldsSegmentTop(*links[i], s))
                return links[i];
        return nullptr;
    }
    // A single link is looked for in slot 0 only. Null, when no test accepts the neighbour, ends
    // the caller's walk.
    BTrapezoid* n = links[0];
    return n && (CrossesTopEdge(s, *n) || CrossesBottomEdge(s, *n) || HoldsSegmentTop(*n, s)) ? n : nullptr;
}

// Moves up along the segment while the next trapezoid's bottom point is still below the segment's
// start, and returns the last one reached, where the start belongs.
BTrapezoid* CBuilder::ClimbToTop(BTrapezoid* t, const Segment& s) const {
    for (;;) {
        BTrapezoid* v = PickNeighbour(t->above, s, CrossesBottomEdge, CrossesTopEdge);
        if (!v || !(fabs(v->bottom.y - s.start.y) > TOLERANCE ? s.start.y >= v->bottom.y : s.start.x > v->bottom.x))
            return t;
        t = v;
    }
}

// The mirror of ClimbToTop: moves down while the next trapezoid's top point is still above the
// segment's end.
BTrapezoid* CBuilder::DescendToBottom(BTrapezoid* t, const Segment& s) const {
    for (;;) {
        BTrapezoid* v = PickNeighbour(t->below, s, CrossesTopEdge, CrossesBottomEdge);
        if (!v || !(fabs(v->top.y - s.end.y) > TOLERANCE ? s.end.y <= v->top.y : s.end.x < v->top.x))
            return t;
        t = v;
    }
}

void CBuilder::InsertSubsegment(const Segment* s, const Segment& clipped) {
    // Looks a tenth of the way in instead of at the end itself, where several trapezoids can meet.
    // For a piece from (0,10) to (0,0) the lookups are at (0,9) and (0,1), and the walks cover the
    // rest.
    Vec2d       inside = {s->start.x + 0.1 * s->vector.x, s->start.y + 0.1 * s->vector.y};
    BTrapezoid* top = ClimbToTop(Locate(inside), *s);
    // Compared exactly: if the trapezoid already begins at this very point, no cut is needed
    // there.
    if (top->top.x != s->start.x || top->top.y != s->start.y)
        SplitAtPoint(s->start, top);
    inside = {s->end.x - 0.1 * s->vector.x, s->end.y - 0.1 * s->vector.y};
    // Has to be looked up after the cut at the start, which may have replaced the trapezoid that
    // held both ends.
    BTrapezoid* bottom = DescendToBottom(Locate(inside), *s);
    // The part above the end is the one the piece runs through, so bottom moves on to the upper
    // part.
    if (bottom->bottom.x != s->end.x || bottom->bottom.y != s->end.y)
        SplitAtPoint(s->end, bottom, &bottom);
    if (!CollectCrossed(bottom, *s, clipped) || !SplitCrossed(s))
        return;
    MergeCrossed(clipped);
}

// Climbs from the trapezoid at the piece's end to the one whose top is at its start, and makes an
// empty left and right half for each. Bounds, sinks and links come later, in SplitCrossed.
bool CBuilder::CollectCrossed(BTrapezoid* t, const Segment& s, const Segment& clipped) {
    m_crossed.clear();
    for (;;) {
        m_crossed.push_back({t, NewTrapezoid(), NewTrapezoid()});
        if (fabs(s.start.y - t->top.y) <= TOLERANCE && t->top.x >= s.start.x)
            return true;
        if (!t->above[0] || m_crossed.size() > m_trapezoids.size()) {
            Fail("Failure: Broken trapezoid links near (%f, %f)", s.start.x, s.start.y);
            return false;
        }
        // With two neighbours above, the clipped segment's crossing of the first one's bottom edge
        // decides; otherwise the second is taken.
        BTrapezoid* next = CrossesBottomEdge(clipped, *t->above[0]) || !t->above[1] ? t->above[0] : t->above[1];
        t = next;
    }
}

// Gives every half its bounds and sink before any linking, because FixLinks judges the halves by
// their corner x values.
bool CBuilder::SplitCrossed(const Segment* s) {
    size_t n = m_crossed.size();
    for (size_t i = 0; i < n; ++i) {
        Crossed& c = m_crossed[i];
        SetBounds(c.left, c.orig->left, s, c.orig->top, c.orig->bottom);
        SetBounds(c.right, s, c.orig->right, c.orig->top, c.orig->bottom);
        // The outer walls are inherited together with their untagged flags; the new wall starts
        // with its flag clear on both halves.
        c.left->untagged[0] = c.orig->untagged[0];
        c.right->untagged[1] = c.orig->untagged[1];
        NewSink(c.left);
        NewSink(c.right);
    }
    // Index i + 1 is the trapezoid above and i - 1 the one below. The run's two ends have no
    // crossed trapezoid beyond them and take the original's outside links through FixLinks.
    for (size_t i = 0; i < n; ++i) {
        const Crossed& c = m_crossed[i];
        if (!(i + 1 < n ? LinkCrossed(c, m_crossed[i + 1], true, *s) : FixLinks(c, true)))
            return false;
        if (!(i > 0 ? LinkCrossed(c, m_crossed[i - 1], false, *s) : FixLinks(c, false)))
            return false;
    }
    return true;
}

// Links the pieces of a crossed trapezoid to those of the next crossed one
// above it (or the previous one below it), which is the original's first
// or second link on that side; the original's other link there goes to the
// piece on its side of the segment.
bool CBuilder::LinkCrossed(const Crossed& c, const Crossed& other, bool aboveSide, const Segment& s) {
    BTrapezoid* const* links = aboveSide ? c.orig->above : c.orig->below;
    BTrapezoid**       l = aboveSide ? c.left->above : c.left->below;
    BTrapezoid**       r = aboveSide ? c.right->above : c.right->below;
    // Writes slot 0 of a neighbour, relying on the fact that when a trapezoid has two neighbours
    // on one side, each of them has only it in return.
    auto               back = [aboveSide](BTrapezoid* n) -> BTrapezoid*& { return (aboveSide ? n->below : n->above)[0]; };
    // The segment continues into the first, left neighbour, so a second one lies wholly right of
    // it and belongs to the right half.
    if (other.orig == links[0]) {
        l[0] = other.left;
        r[0] = other.right;
        r[1] = links[1];
        if (links[1])
            back(links[1]) = c.right;
        return true;
    }
    // The segment continues into the second neighbour, so the first lies wholly left of it and
    // stays with the left half.
    if (other.orig == links[1] && links[0]) {
        l[0] = links[0];
        l[1] = other.left;
        back(links[0]) = c.left;
        r[0] = other.right;
        return true;
    }
    Fail("Failure: Broken trapezoid links near (%f, %f)", s.start.x, s.start.y);
    return false;
}

// The end pair of the crossed run takes the original's links on that side by
// the pinch rules; the neighbours there are told.
bool CBuilder::FixLinks(const Crossed& c, bool aboveSide) {
    BTrapezoid* orig = c.orig;
    BTrapezoid* l = c.left;
    BTrapezoid* r = c.right;
    // A half is pinched when its edge on this side has no width beyond the tolerance, as when the
    // segment starts at the original's corner. It then touches nothing there and receives no
    // links.
    bool lPinched = aboveSide ? fabs(l->topLeft - l->topRight) <= TOLERANCE
                              : fabs(l->bottomLeft - l->bottomRight) <= TOLERANCE;
    bool rPinched = aboveSide ? fabs(r->topLeft - r->topRight) <= TOLERANCE
                              : fabs(r->bottomLeft - r->bottomRight) <= TOLERANCE;
    BTrapezoid** origLinks = aboveSide ? orig->above : orig->below;
    BTrapezoid** lLinks = aboveSide ? l->above : l->below;
    BTrapezoid** rLinks = aboveSide ? r->above : r->below;
    uint32_t     count = origLinks[1] ? 2 : (origLinks[0] ? 1 : 0);
    // With two neighbours the left half takes the first and the right half the second; with one,
    // both halves share it. If one half is pinched, the other takes everything.
    if (!lPinched && !rPinched) {
        lLinks[0] = origLinks[0];
        rLinks[0] = count == 2 ? origLinks[1] : origLinks[0];
    } else if (!lPinched) {
        lLinks[0] = origLinks[0];
        lLinks[1] = origLinks[1];
    } else if (!rPinched) {
        rLinks[0] = origLinks[0];
        rLinks[1] = origLinks[1];
    }
    if (count == 2) {
        for (BTrapezoid* n : {lLinks[0], lLinks[1]})
            if (n)
                (aboveSide ? n->below : n->above)[0] = l;
        for (BTrapezoid* n : {rLinks[0], rLinks[1]})
            if (n)
                (aboveSide ? n->below : n->above)[0] = r;
        return true;
    }
    if (count == 0)
        return true;
    // A single neighbour may itself have two links back, one to the original and one to another
    // trapezoid, so only the original's slot may change.
    BTrapezoid** back = aboveSide ? origLinks[0]->below : origLinks[0]->above;
    if (back[1]) {
        if (back[0] == orig) {
            if (!lPinched) {
                back[0] = l;
            } else {
                // The left half does not reach the neighbour, so the remaining link moves to slot
                // 0.
                back[0] = back[1];
                back[1] = nullptr;
            }
            return true;
        }
        if (back[1] == orig) {
            back[1] = rPinched ? nullptr : r;
            return true;
        }
    } else if (back[0] == orig) {
        // The original was the neighbour's only link, so it now sees both halves in left-to-right
        // order, or just the one that is not pinched.
        if (!lPinched) {
            back[0] = l;
            back[1] = rPinched ? nullptr : r;
        } else {
            back[0] = rPinched ? nullptr : r;
        }
        return true;
    }
    Fail("Failure: Broken trapezoid links near (%f, %f)", orig->top.x, orig->top.y);
    return false;
}

// Joins vertically adjacent halves that lie between the same two walls. If a piece crosses three
// trapezoids with one common left wall, the three left halves become one trapezoid, and all three
// X nodes lead to its sink.
void CBuilder::MergeCrossed(const Segment& clipped) {
    BTrapezoid* curL = m_crossed[0].left;
    BTrapezoid* curR = m_crossed[0].right;
    for (size_t i = 0; i < m_crossed.size(); ++i) {
        // Runs before the next halves are considered, so the node gets the sinks that represent
        // this height after earlier merges.
        ReplaceSink(m_crossed[i].orig, X_NODE, curL->sink, curR->sink)->segment = clipped;
        if (i + 1 == m_crossed.size())
            break;
        BTrapezoid* nextL = m_crossed[i + 1].left;
        BTrapezoid* nextR = m_crossed[i + 1].right;
        if (nextL->left == curL->left && nextL->right == curL->right)
            MergeInto(curL, nextL);
        else
            curL = nextL;
        if (nextR->left == curR->left && nextR->right == curR->right)
            MergeInto(curR, nextR);
        else
            curR = nextR;
    }
}

// The lower trapezoid survives and takes over the upper one's top and upward links; its walls and
// bottom are already right.
void CBuilder::MergeInto(BTrapezoid* lower, BTrapezoid* upper) {
    lower->above[0] = upper->above[0];
    lower->above[1] = upper->above[1];
    lower->topLeft = upper->topLeft;
    lower->topRight = upper->topRight;
    lower->top = upper->top;
    for (BTrapezoid* n : upper->above)
        if (n)
            Relink(n->below, upper, lower);
    FreeTrapezoid(upper);
}

// A zero-height piece with a horizontal wall as its left or right side
// touches the piece above it and the piece below it on different stretches
// of its height (one of them only beside the wall's end). Where those two
// pieces' edges both run along the wall, cutting the flat piece out would
// link them straight through the wall, so such a piece stays.
bool JoinsAcrossFlatSide(const BTrapezoid& t) {
    const BTrapezoid* a = t.above[0];
    const BTrapezoid* b = t.below[0];
    if (!a || !b)
        return false;
    // The stretch shared by the piece above and the piece below. With 0..10 above, 4..12 below and
    // a wall from x 8 to x 2, the shared stretch is 4..10 and 4..8 of it runs along the wall, so
    // the flat piece stays.
    double lo = std::max(a->bottomLeft, b->topLeft), hi = std::min(a->bottomRight, b->topRight);
    for (const Segment* s : {t.left, t.right})
        if (s && IsHorizontal(*s) && std::min(hi, s->start.x) - std::max(lo, s->end.x) > TOLERANCE)
            return true;
    return false;
}

bool CBuilder::IsFlatSink(const BNode* node) const {
    if (!node || node->type != SINK_NODE)
        return false;
    const BTrapezoid* t = node->trapezoid;
    // The height must be exactly zero. Cutting a piece out joins one neighbour above to one below,
    // so two links on a side rule it out, and a portal wall has to survive for the portal step.
    return t->bottom.y == t->top.y && !t->above[1] && !t->below[1] && SideTag(*t, SIDE_LEFT) == NO_TAG &&
           SideTag(*t, SIDE_RIGHT) == NO_TAG && !JoinsAcrossFlatSide(*t);
}

// The sink of the first trapezoid that is not flat along the chain of first
// links below (direction 1) or above (0); null when the chain ends.
BNode* CBuilder::FirstNotFlat(BTrapezoid* t, int direction) const {
    // The counter bounds the walk should the links ever form a loop.
    for (uint32_t guard = 0; t && guard <= m_trapezoids.size(); ++guard) {
        t = direction ? t->below[0] : t->above[0];
        if (t && !IsFlatSink(t->sink))
            return t->sink;
    }
    return nullptr;
}

// First walks the graph and reroutes it around the flat pieces, then unlinks them. The order
// matters: FirstNotFlat follows links through flat pieces, which must still be intact during the
// walk.
bool CBuilder::RemoveFlatTrapezoids() {
    std::vector<BNode*>      stack = {m_root};
    std::vector<BNode*>      visited;
    std::vector<BTrapezoid*> removal;
    auto list = [&](BNode* sink) {
        // A shared sink can be met through several parents but must be removed only once.
        if (!(sink->flags & NODE_LISTED)) {
            sink->flags |= NODE_LISTED;
            removal.push_back(sink->trapezoid);
        }
    };
    while (!stack.empty()) {
        BNode* node = stack.back();
        stack.pop_back();
        if (node->flags & NODE_VISITED)
            continue;
        node->flags |= NODE_VISITED;
        visited.push_back(node);
        if (node->type == SINK_NODE) {
            if (IsFlatSink(node))
                list(node);
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            BNode* child = node->child[i];
            if (IsFlatSink(child)) {
                list(child);
                // Under a Y node the flat child gives way to the nearest real trapezoid across the
                // line: below for child 0, above for child 1. Under an X node the branch becomes
                // empty.
                node->child[i] = node->type == Y_NODE ? FirstNotFlat(child->trapezoid, i == 0 ? 1 : 0) : nullptr;
            }
            if (node->child[i])
                stack.push_back(node->child[i]);
        }
    }
    for (BNode* node : visited)
        node->flags &= (uint8_t) ~(NODE_VISITED | NODE_LISTED);
    for (BTrapezoid* t : removal) {
        if (t == m_root->trapezoid)
            continue;
        // Joins the neighbours past the removed piece: with A above, F flat and B below, A's link
        // to F becomes B and B's becomes A.
        if (t->above[0])
            Relink(t->above[0]->below, t, t->below[0]);
        if (t->below[0])
            Relink(t->below[0]->above, t, t->above[0]);
        FreeTrapezoid(t);
    }
    return !removal.empty();
}

// Bottom-up over the graph, deciding each node once however many parents it has. An empty child
// counts as unreachable, and an inner node is unreachable only if both children are.
bool CBuilder::MarkUnreachable(BNode* node) {
    if (!node)
        return true;
    if (!(node->flags & NODE_MARKED)) {
        node->flags |= NODE_MARKED;
        // The plain & evaluates both children even when the first is reachable. With && the second
        // would stay unmarked, and Prune would keep it.
        bool unreachable = node->type == SINK_NODE ? !(node->flags & NODE_REACHABLE)
                                                   : MarkUnreachable(node->child[0]) & MarkUnreachable(node->child[1]);
        if (unreachable)
            node->flags |= NODE_UNREACHABLE;
    }
    return (node->flags & NODE_UNREACHABLE) != 0;
}

// Floods from each seed through the neighbour links; walls stop it because links run only up and
// down. A seed that lands in no trapezoid is skipped.
bool CBuilder::KeepReachable() {
    std::vector<BTrapezoid*> queue;
    for (const SeedPoint& seed : m_seeds) {
        BTrapezoid* t = Locate({seed.x, seed.y});
        if (t && !(t->sink->flags & NODE_REACHABLE)) {
            t->sink->flags |= NODE_REACHABLE;
            queue.push_back(t);
        }
        while (!queue.empty()) {
            BTrapezoid* cur = queue.back();
            queue.pop_back();
            for (BTrapezoid* n : {cur->above[0], cur->above[1], cur->below[0], cur->below[1]})
                if (n && !(n->sink->flags & NODE_REACHABLE)) {
                    n->sink->flags |= NODE_REACHABLE;
                    queue.push_back(n);
                }
        }
    }
    // An unreachable root means that no trapezoid was reached, which is also the outcome when
    // there are no seeds.
    if (MarkUnreachable(m_root)) {
        Fail("Failure: No seed point reaches plane %d", m_plane);
        return false;
    }
    Prune();
    return true;
}

// Cuts every link to an unreachable node; what only such links held goes,
// trapezoids with their sinks.
void CBuilder::Prune() {
    std::vector<BNode*> stack = {m_root};
    m_root->flags |= NODE_VISITED;
    while (!stack.empty()) {
        BNode* node = stack.back();
        stack.pop_back();
        if (node->type == SINK_NODE)
            continue;
        for (BNode*& child : node->child) {
            if (child && (child->flags & NODE_UNREACHABLE))
                child = nullptr;
            if (child && !(child->flags & NODE_VISITED)) {
                child->flags |= NODE_VISITED;
                stack.push_back(child);
            }
        }
    }
    // Sweeps the whole storage, since detached nodes can no longer be found from the root.
    // Neighbour links need no cutting here, because the flood marked the neighbours of every
    // trapezoid it reached.
    for (BNode& node : m_nodes) {
        if (!node.alive)
            continue;
        if (!(node.flags & NODE_VISITED)) {
            node.alive = false;
            if (node.type == SINK_NODE)
                node.trapezoid->alive = false;
        }
        node.flags &= (uint8_t) ~(NODE_VISITED | NODE_MARKED);
    }
}

// Cuts t to the heights of the partner's span and returns the part that keeps the portal. For t
// from y 0 to 10 and a span from 3 to 8, the parts 8..10 and 0..3 lose the tag and 3..8 is
// returned.
BTrapezoid* CBuilder::ClipToPartnerSpan(uint16_t tag, int side, BTrapezoid* t) {
    const PortalDef& d = m_defs[tag];
    auto it = m_spans->spans.find((uint32_t)d.targetPlane << 16 | d.link);
    // The partner has filed no span, for instance because its plane has not been built yet with
    // this table, so t stays whole.
    if (it == m_spans->spans.end())
        return t;
    const SpanTable::Span& span = it->second;
    double top = std::min(t->top.y, span.top.y);
    double bottom = std::max(span.bottom.y, t->bottom.y);
    // The heights do not meet at all, so this side gives up the portal entirely.
    if (top < bottom) {
        t->untagged[side] = true;
        return t;
    }
    BTrapezoid* cur = t;
    if (top != t->top.y) {
        BTrapezoid* upper = nullptr;
        cur = SplitAtPoint(span.top, t, &upper);
        // The cut made a Y node at this point, and Write can only store it as a registered vertex.
        AddVertex(span.top);
        upper->untagged[side] = true;
    }
    if (cur->bottom.y != bottom) {
        BTrapezoid* upper = nullptr;
        BTrapezoid* lower = SplitAtPoint(span.bottom, cur, &upper);
        AddVertex(span.bottom);
        lower->untagged[side] = true;
        cur = upper;
    }
    return cur;
}

// Moves one side's trapezoids into m_refs as an unbroken run from top to bottom. The list must not
// be empty, because the first and last entries are read.
void CBuilder::CollectPortalSide(PortalDef* d, int side) {
    uint32_t b = (uint32_t)m_refs.size();
    m_refs.insert(m_refs.end(), d->list[side].begin(), d->list[side].end());
    d->list[side].clear();
    if (m_refs.size() - b > 1) {
        std::stable_sort(m_refs.begin() + b, m_refs.end(), [](const BTrapezoid* x, const BTrapezoid* y) {
            return x->top.y != y->top.y ? x->top.y > y->top.y : x->top.x > y->top.x;
        });
        // Keeps entries only while each starts where the previous one ended. With heights 10..7,
        // 7..4 and 3..1 the third is dropped, as it starts 1 below the second.
        size_t kept = b + 1;
        while (kept < m_refs.size() && Near(m_refs[kept]->top.y, m_refs[kept - 1]->bottom.y))
            ++kept;
        m_refs.resize(kept);
    }
    d->count[side] = (uint32_t)m_refs.size() - b;
    d->first[side] = b;
    const BTrapezoid* first = m_refs[b];
    const BTrapezoid* last = m_refs.back();
    // Write stores the run's start and length in 16 bits, hence the limit on b.
    if (d->count[side] >= PORTAL_MAX_TRAPEZOIDS || b > 0xFFFF)
        Fail("Failure: Portal with too many trapezoids at (%f, %f)", first->topLeft, first->top.y);
    if (d->targetPlane == m_plane)
        return;
    SpanTable::Span span;
    // The span follows the portal wall: trapezoids to the right of it touch it with their left
    // edges, the others with their right edges.
    if (side == SIDE_RIGHT)
        span = {{first->topLeft, first->top.y}, {last->bottomLeft, last->bottom.y}};
    else
        span = {{first->topRight, first->top.y}, {last->bottomRight, last->bottom.y}};
    // The first span filed under a key stays; emplace does not overwrite it.
    m_spans->spans.emplace(d->link | m_plane << 16, span);
}

void CBuilder::AssignPortals(uint32_t portalCount, const PortalPoint* portals) {
    for (uint32_t i = 0; i < portalCount; ++i) {
        PortalDef d = {};
        d.targetPlane = portals[i].targetPlane;
        d.link = portals[i].link;
        d.flags = portals[i].flags;
        m_defs.push_back(d);
    }
    auto known = [&](uint16_t tag) {
        if (tag == NO_TAG || tag < m_defs.size())
            return true;
        Fail("Failure: Pathing portal index out of range at (%f, %f)");
        return false;
    };
    // Plane 0 keeps its portals uncut; the other planes fit theirs to spans already filed.
    if (m_plane != 0)
        for (size_t i = 0; i < m_trapezoids.size() && !m_failed; ++i) {
            BTrapezoid* t = &m_trapezoids[i];
            if (!t->alive)
                continue;
            uint16_t tag = SideTag(*t, SIDE_LEFT);
            // The left clip may have killed t, so the right side goes on with the part it
            // returned.
            if (tag != NO_TAG && known(tag))
                t = ClipToPartnerSpan(tag, SIDE_LEFT, t);
            tag = SideTag(*t, SIDE_RIGHT);
            if (tag != NO_TAG && known(tag) && !m_failed)
                ClipToPartnerSpan(tag, SIDE_RIGHT, t);
        }
    for (BTrapezoid& t : m_trapezoids) {
        if (!t.alive || m_failed)
            continue;
        t.portalLeft = SideTag(t, SIDE_LEFT);
        t.portalRight = SideTag(t, SIDE_RIGHT);
        if (!known(t.portalLeft) || !known(t.portalRight))
            break;
        if (t.portalLeft != NO_TAG)
            m_defs[t.portalLeft].list[SIDE_RIGHT].insert(m_defs[t.portalLeft].list[SIDE_RIGHT].begin(), &t);
        if (t.portalRight != NO_TAG)
            m_defs[t.portalRight].list[SIDE_LEFT].insert(m_defs[t.portalRight].list[SIDE_LEFT].begin(), &t);
    }
    // The size is read anew each round since splitting a portal adds one. Stepping i back repeats
    // the same entry; at 0 it wraps around and the loop's increment brings it back to 0.
    for (size_t i = 0; i < m_defs.size(); ++i) {
        PortalDef* d = &m_defs[i];
        // After a failure the remaining portals are emptied, so the loop still ends.
        if (m_failed) {
            d->list[0].clear();
            d->list[1].clear();
            d->count[0] = d->count[1] = 0;
            continue;
        }
        bool left = !d->list[SIDE_LEFT].empty(), right = !d->list[SIDE_RIGHT].empty();
        // Trapezoids lie on both sides. Within one plane the portal becomes two: the original
        // keeps the left list and a copy at the end takes the right one. Towards another plane it
        // is an error.
        if (left && right) {
            if (d->targetPlane != m_plane) {
                const BTrapezoid* t = d->list[SIDE_RIGHT][0];
                Fail("Failure: Dual-sided portal singleton at (%f, %f)", t->topLeft, t->top.y);
                --i;
                continue;
            }
            size_t n = m_defs.size();
            // Portal numbers share their range with NO_TAG, so a new one must stay below it.
            if (n >= NO_TAG) {
                Fail("Failure: Too many portals at (%f, %f)", d->list[SIDE_RIGHT][0]->topLeft,
                     d->list[SIDE_RIGHT][0]->top.y);
                --i;
                continue;
            }
            PortalDef copy = *d;
            copy.list[SIDE_LEFT].clear();
            d->list[SIDE_RIGHT].clear();
            // The low two flag bits choose which half is marked one-way: 1 marks the right-hand
            // copy, 2 the left-hand original. The marked half's other flags are replaced.
            uint8_t oneWay = d->flags & 3;
            if (oneWay == 1)
                copy.flags = PORTAL_ONE_WAY;
            else if (oneWay == 2)
                d->flags = PORTAL_ONE_WAY;
            // These trapezoids now belong to the copy, so their left portal number must follow it.
            for (BTrapezoid* t : copy.list[SIDE_RIGHT])
                t->portalLeft = (uint16_t)n;
            // Appending may move the vector, after which d is no longer valid; the repeated round
            // fetches it again.
            m_defs.push_back(std::move(copy));
            --i;
            continue;
        }
        if (left)
            CollectPortalSide(d, SIDE_LEFT);
        else if (right)
            CollectPortalSide(d, SIDE_RIGHT);
    }
}

// The steps depend on each other: flat pieces go before the flood, and portals are assigned only
// to what survived it. Stops at the first step that fails.
bool CBuilder::Build(uint32_t segmentCount, const Segment* segments, uint32_t portalCount, const PortalPoint* portals,
                     uint32_t seedCount, const SeedPoint* seeds, MsProgress* progress) {
    MsProgress local;
    if (!progress)
        progress = &local;
    progress->Push(0.8f);
    InsertSegments(segmentCount, segments, progress);
    progress->Pop();
    if (m_failed)
        return false;
    progress->Push(0.1f);
    m_seeds.assign(seeds, seeds + seedCount);
    // Repeated until a pass removes nothing, because relinking can collapse a neighbour's two
    // links into one and so make it removable in the next pass.
    while (RemoveFlatTrapezoids()) {
    }
    bool reached = KeepReachable();
    progress->Pop();
    if (!reached)
        return false;
    progress->Push(0.1f);
    AssignPortals(portalCount, portals);
    progress->Pop();
    return !m_failed;
}

// Copies the raw bytes of the value, so the stored layout is the memory layout of the type passed
// in.
template <class T>
void Put(TArray<uint8_t>* body, const T& value) {
    body->Append((const uint8_t*)&value, sizeof(T));
}

void WriteSub(uint32_t stage, uint32_t tag, const TArray<uint8_t>& body, TArray<uint8_t>* out) {
    MsChunkWrite(stage, tag, body.Count(), nullptr, out);
    out->Append(body.Ptr(), body.Count());
}

float Narrow(double value) { return (float)value; }

// Writes sub-chunks in a fixed order. A failure here does not stop the writing, so out holds data
// even when the result is false.
bool CBuilder::Write(uint32_t stage, TArray<uint8_t>* out) {
    StoredCounts    counts = {};
    TArray<uint8_t> body;
    uint32_t        headerAt = out->Count();
    // The counts come first in the output but are known only at the end, so zeros hold their
    // place.
    body.SetCount(sizeof(counts));
    memset(body.Ptr(), 0, sizeof(counts));
    WriteSub(stage, 0, body, out);
    // Kept as an offset and not a pointer, because out may move its storage as it grows.
    uint32_t headerBody = out->Count() - (uint32_t)sizeof(counts);
    (void)headerAt;

    body.SetCount(0);
    for (const SeedPoint& seed : m_seeds) {
        Put(&body, Narrow(seed.x));
        Put(&body, Narrow(seed.y));
    }
    counts.seeds = (uint32_t)m_seeds.size();
    WriteSub(stage, 11, body, out);

    body.SetCount(0);
    for (const VertexKey& v : m_vertices) {
        // Turns steps back into coordinates: key 1234 is written as 12.34, the position after
        // rounding.
        Put(&body, Narrow(v.x * TOLERANCE));
        Put(&body, Narrow(v.y * TOLERANCE));
    }
    counts.vertices = (uint32_t)m_vertices.size();
    WriteSub(stage, 1, body, out);

    std::vector<BTrapezoid*> live;
    // Numbering comes before anything is written from the trapezoids, since links, sinks and
    // portal runs all refer to these indices.
    for (BTrapezoid& t : m_trapezoids)
        if (t.alive) {
            t.output = (uint32_t)live.size();
            live.push_back(&t);
        }
    auto index = [](const BTrapezoid* t) { return t ? t->output : NO_INDEX; };
    bool infinite = false;
    body.SetCount(0);
    for (const BTrapezoid* t : live) {
        StoredTrapezoid s = {{index(t->above[0]), index(t->above[1])},
                             {index(t->below[0]), index(t->below[1])},
                             t->portalLeft,
                             t->portalRight,
                             Narrow(t->top.y),
                             Narrow(t->bottom.y),
                             Narrow(t->topLeft),
                             Narrow(t->topRight),
                             Narrow(t->bottomLeft),
                             Narrow(t->bottomRight)};
        // Where an edge is pinched, its two ends can come out slightly in the wrong order; raising
        // the right end and the top keeps widths and heights from being negative.
        s.topRight = std::max(s.topRight, s.topLeft);
        s.bottomRight = std::max(s.bottomRight, s.bottomLeft);
        s.topY = std::max(s.topY, s.bottomY);
        // A bound that is still infinite means the flood got out to a region the outline does not
        // close off.
        infinite = infinite || s.topLeft == -INFINITY || s.topRight == INFINITY || s.bottomLeft == -INFINITY ||
                   s.bottomRight == INFINITY || s.topY == INFINITY || s.bottomY == -INFINITY;
        Put(&body, s);
    }
    counts.trapezoids = (uint32_t)live.size();
    WriteSub(stage, 2, body, out);
    if (infinite)
        Fail("Failure: Infinite trapezoid bounds");

    std::vector<BNode*> lists[3];
    std::vector<BNode*> stack = {m_root};
    // Numbers each reachable node once, in a separate range per type, before any node is written,
    // as children may sit in a list written later. The type values index both arrays, so they must
    // match the X, Y, sink order.
    while (!stack.empty()) {
        BNode* node = stack.back();
        stack.pop_back();
        if (node->flags & NODE_NUMBERED)
            continue;
        node->flags |= NODE_NUMBERED;
        static const uint32_t FIRST[3] = {FIRST_X_NODE_INDEX, FIRST_Y_NODE_INDEX, FIRST_SINK_NODE_INDEX};
        node->id = FIRST[node->type] + (uint32_t)lists[node->type].size();
        lists[node->type].push_back(node);
        if (node->type == SINK_NODE)
            continue;
        for (BNode* child : node->child)
            if (child)
                stack.push_back(child);
    }
    body.SetCount(0);
    // The root is numbered first and so opens its type's range; its type alone is enough to find
    // it.
    body.Add(m_root->type);
    WriteSub(stage, 3, body, out);

    auto child = [](const BNode* n) { return n ? n->id : NO_INDEX; };
    body.SetCount(0);
    for (const BNode* n : lists[X_NODE]) {
        StoredXNode x = {{0, 0}, {child(n->child[0]), child(n->child[1])}};
        if (!FindVertex(n->segment.start.x, n->segment.start.y, &x.vertex[0]) ||
            !FindVertex(n->segment.end.x, n->segment.end.y, &x.vertex[1]))
            Fail("Failure: Unregistered vertex at (%f, %f)", n->segment.start.x, n->segment.start.y);
        Put(&body, x);
    }
    counts.xNodes = (uint32_t)lists[X_NODE].size();
    WriteSub(stage, 4, body, out);

    body.SetCount(0);
    for (const BNode* n : lists[Y_NODE]) {
        StoredYNode y = {0, {child(n->child[0]), child(n->child[1])}};
        if (!FindVertex(n->point.x, n->point.y, &y.vertex))
            Fail("Failure: Unregistered vertex at (%f, %f)", n->point.x, n->point.y);
        Put(&body, y);
    }
    counts.yNodes = (uint32_t)lists[Y_NODE].size();
    WriteSub(stage, 5, body, out);

    body.SetCount(0);
    for (const BNode* n : lists[SINK_NODE])
        Put(&body, n->trapezoid->output);
    counts.sinkNodes = (uint32_t)lists[SINK_NODE].size();
    WriteSub(stage, 6, body, out);

    body.SetCount(0);
    for (const BTrapezoid* t : m_refs)
        Put(&body, t->output);
    counts.trapezoidRefs = (uint32_t)m_refs.size();
    WriteSub(stage, 10, body, out);

    body.SetCount(0);
    for (const PortalDef& d : m_defs) {
        // Split portals have trapezoids on one side at most. A portal without any falls to
        // SIDE_RIGHT and is written with a count of zero.
        int          side = d.count[SIDE_LEFT] ? SIDE_LEFT : SIDE_RIGHT;
        StoredPortal p = {(uint16_t)d.count[side], (uint16_t)d.first[side], d.targetPlane, d.link, d.flags};
        Put(&body, p);
    }
    counts.portals = (uint32_t)m_defs.size();
    WriteSub(stage, 9, body, out);

    memcpy(out->Ptr() + headerBody, &counts, sizeof(counts));
    return !m_failed;
}

}  // namespace

// Builds one plane with a builder that lives for this call only. Passing the same spans for each
// plane lets later ones match earlier portals. If building fails, out is untouched; if writing
// fails, it already holds part of the data.
bool PathBuildPlane(uint32_t stage, uint32_t plane, uint32_t segmentCount, const Segment* segments,
                    uint32_t portalCount, const PortalPoint* portals, uint32_t seedCount, const SeedPoint* seeds,
                    MsProgress* progress, SpanTable* spans, TArray<uint8_t>* out) {
    ASSERT(spans && out);
    ASSERT(segments || !segmentCount);
    ASSERT(portals || !portalCount);
    ASSERT(seeds || !seedCount);
    CBuilder builder(plane, spans);
    if (!builder.Build(segmentCount, segments, portalCount, portals, seedCount, seeds, progress))
        return false;
    return builder.Write(stage, out);
}

}  // namespace IBuild
}  // namespace IPath
