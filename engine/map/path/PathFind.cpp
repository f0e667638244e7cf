// Point location and route search on the trapezoid maps: the query-graph
// walk, the 50-unit buffer search, snapping, an A* search over trapezoids
// and portals, and the funnel pass that pulls the route tight.
#include "engine/map/path/PathData.h"
#include "base/rtl/Log.h"
#include "base/rtl/MathRecip.h"
#include "engine/event/Event.h"
#include "engine/map/services/MapCurrent.h"

#include <cmath>
#include <emmintrin.h>

namespace IPath {

namespace {

// Both query-graph walks stop with a log line and return null at this many steps, so a caller sees
// the same result as for a point that has no trapezoid.
constexpr uint32_t LOCATE_LOOP_LIMIT = 50000;
// Moving the apex can send the funnel walk back to an earlier node, so it may take more steps than
// the route has trapezoids. On reaching the limit, the points emitted so far are still returned,
// without the goal.
constexpr uint32_t FUNNEL_STEP_LIMIT = 3000;
// Squared so that it compares directly with squared distances: 50 units give 2500.
constexpr float    BUFFER_DIST_SQ = PATH_BUFFER_DISTANCE * PATH_BUFFER_DISTANCE;

// The search's comparisons of coordinates go either way about equally often,
// so these pick their result with masks instead of branches; each gives the
// bits of the plain form, NaN and signed zeros included.

// v < lo ? lo : (v > hi ? hi : v)
float Clamp(float v, float lo, float hi) {
    // With lo above hi the lower bound is tested first: Clamp(5, 10, 3) gives 10, while Clamp(12,
    // 10, 3) gives 3.
    __m128 value = _mm_set_ss(v), low = _mm_set_ss(lo);
    // The operand order matters: the instruction returns its second operand when either is NaN or
    // both are zeros, so value has to come second to pass through unchanged.
    __m128 upper = _mm_min_ss(_mm_set_ss(hi), value);  // hi < v ? hi : v
    __m128 below = _mm_cmplt_ss(value, low);
    return _mm_cvtss_f32(_mm_or_ps(_mm_and_ps(below, low), _mm_andnot_ps(below, upper)));
}

// cond ? a : b
float Select(bool cond, float a, float b) {
    // Negating the bool gives 0 or all ones, which serves as the mask. Both a and b are computed
    // before the call, so an argument must not rely on cond to avoid a division by zero.
    __m128 mask = _mm_castsi128_ps(_mm_cvtsi32_si128(-(int32_t)cond));
    return _mm_cvtss_f32(_mm_or_ps(_mm_and_ps(mask, _mm_set_ss(a)), _mm_andnot_ps(mask, _mm_set_ss(b))));
}

float TableSqrt(float v) { return MathSqrtInline(v); }

float TableRecip(float v) { return MathRecipInline(v); }

float Distance(float ax, float ay, float bx, float by) {
    return TableSqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
}

// Cross product a.x * b.y - b.x * a.y with the tolerances of the funnel:
// 0 within 0.01, and within 0.01 of the unit vectors' cross for values
// below 1.
__attribute__((always_inline)) inline float Cross(const MathVec2& a, const MathVec2& b) {
    // A zero vector has no direction and would break the reciprocal below. The funnel also uses it
    // for a side that is not set yet, and the 0 returned here lets its >= 0 and <= 0 tests accept
    // the first window.
    if ((a.x == 0 && a.y == 0) || (b.x == 0 && b.y == 0))
        return 0;
    float cross = a.x * b.y - b.x * a.y;
    if (cross > -0.01f && cross < 0.01f)
        return 0;
    if (cross <= -1 || cross >= 1)
        return cross;
    // Small products are judged by angle, since short vectors give small values at wide angles.
    // (100, 0) and (100, 0.005) give 0.5, but only 0.00005 as unit vectors, so the result is 0.
    // (0.5, 0) and (0, 0.5) give 0.25 and a unit cross of 1, so 0.25 is returned.
    float ia = TableRecip(TableSqrt(a.x * a.x + a.y * a.y));
    float ib = TableRecip(TableSqrt(b.x * b.x + b.y * b.y));
    float unit = (a.x * ia) * (b.y * ib) - (b.x * ib) * (a.y * ia);
    return unit > -0.01f && unit < 0.01f ? 0 : cross;
}

// False when (x, y) lies so far outside the bounds of t that no distance
// from it to an outline of t can round to 0: beyond a margin of 1 unit plus a
// ten-thousandth of the largest coordinate (far above the rounding of the
// nearest point on a side). Non-finite values never rule a point out.
bool MayTouch(const Trapezoid& t, float x, float y) {
    float left = t.topLeft < t.bottomLeft ? t.topLeft : t.bottomLeft;
    float right = t.topRight > t.bottomRight ? t.topRight : t.bottomRight;
    float scale = fabsf(left) > fabsf(right) ? fabsf(left) : fabsf(right);
    float ys = fabsf(t.topY) > fabsf(t.bottomY) ? fabsf(t.topY) : fabsf(t.bottomY);
    scale = scale > ys ? scale : ys;
    float ps = fabsf(x) > fabsf(y) ? fabsf(x) : fabsf(y);
    scale = scale > ps ? scale : ps;
    float m = 1 + scale * 1e-4f;
    // The tests are joined with | so that all four run without branches, and the outer negation
    // makes a comparison with NaN count as a possible touch. With a largest coordinate of 20000
    // the margin m is 3 units.
    return !((x < left - m) | (x > right + m) | (y < t.bottomY - m) | (y > t.topY + m));
}

}  // namespace

uint32_t FloatBits(float value) { return MathFloatBits(value); }

uint32_t LogMapId() { return MapIsCreated() ? MapGetId() : 0; }

// The slanted sides count as inside but the top and bottom edges do not, so a point exactly on a
// horizontal edge shared by two trapezoids is in neither.
bool PointInTrapezoid(const Trapezoid& t, float x, float y) {
    // This also rejects a trapezoid of zero height and a NaN y.
    if (!(t.bottomY < y && y < t.topY))
        return false;
    // Each value is the cross product of a side, taken from bottom to top, with the vector from
    // its bottom corner to the point. For upright sides at x = 0 and x = 8, height 10 and a point
    // at x = 3 they are -30 and 50, which is inside.
    float leftCross = (t.topLeft - t.bottomLeft) * (y - t.bottomY) - (t.topY - t.bottomY) * (x - t.bottomLeft);
    float rightCross = (t.topRight - t.bottomRight) * (y - t.bottomY) - (t.topY - t.bottomY) * (x - t.bottomRight);
    return leftCross <= 0 && rightCross >= 0;
}

float DistSqPointTrapezoid(const Trapezoid& t, float x, float y) {
    // An interior point has a positive distance to all four sides, so it needs its own test. A
    // point on the top or bottom edge fails this test and gets its 0 from the segment distances
    // instead.
    if (PointInTrapezoid(t, x, y))
        return 0;
    MathVec2 p = {x, y};
    MathVec2 tl = {t.topLeft, t.topY}, tr = {t.topRight, t.topY};
    MathVec2 br = {t.bottomRight, t.bottomY}, bl = {t.bottomLeft, t.bottomY};
    float    best = MathDistSqPointSegment2d(p, tl, tr);
    float    d = MathDistSqPointSegment2d(p, tr, br);
    best = d < best ? d : best;
    d = MathDistSqPointSegment2d(p, br, bl);
    best = d < best ? d : best;
    d = MathDistSqPointSegment2d(p, bl, tl);
    return d < best ? d : best;
}

// Walks down from the root with an explicit stack and returns the trapezoid of the first sink
// reached, without checking that it contains the point. Null means no map for the plane, no sink
// found or the step limit.
Trapezoid* FindTrapezoid(Path* path, float x, float y, uint32_t plane) {
    PathMap* map = PlaneMap(path, plane);
    if (!map)
        return nullptr;
    // The stack belongs to the path object and is shared with FindBufferTrapezoid, so the two
    // walks must not be nested on one path.
    TArray<QueryNode*>& stack = path->nodeStack;
    stack.Trim(0);
    stack.Add(map->root);
    uint32_t steps = 0;
    while (stack.Count()) {
        QueryNode* node = *stack.Top();
        stack.Pop();
        if (!node)
            continue;
        if (++steps >= LOCATE_LOOP_LIMIT) {
            LogMsg(1, "Path: FindTrapezoid loop count exceeded");
            stack.Trim(0);
            return nullptr;
        }
        if (node->type == SINK_NODE) {
            stack.Trim(0);
            return ((SinkNode*)node)->trapezoid;
        }
        if (node->type == Y_NODE) {
            YNode* n = (YNode*)node;
            // A point level with the node is ordered by x. For a node at (10, 5), the point (12,
            // 5) goes to child[0] and (8, 5) to child[1].
            if (y > n->y || (y == n->y && x > n->x)) {
                stack.Add(n->child[0]);
            } else if (y < n->y || x < n->x) {
                stack.Add(n->child[1]);
            } else {
                // The point coincides with the node, so either child may lead to a sink. child[0]
                // is pushed last and therefore explored first; child[1] is reached only if that
                // side yields no sink.
                stack.Add(n->child[1]);
                stack.Add(n->child[0]);
            }
            continue;
        }
        ASSERT(node->type == X_NODE);
        XNode* n = (XNode*)node;
        // The sign tells the side of the line through (n->x, n->y) along (dx, dy). With the node
        // at (10, 0) and direction (0, 1), the point (7, 4) gives s = 3 and takes child[1]; a
        // point at x = 13 gives -3 and takes child[0].
        float  s = (y - n->y) * n->dx - (x - n->x) * n->dy;
        if (s > 0) {
            stack.Add(n->child[1]);
        } else if (s < 0) {
            stack.Add(n->child[0]);
        } else {
            // On the line both children stay possible, and child[1] is tried first because it is
            // pushed last.
            stack.Add(n->child[0]);
            stack.Add(n->child[1]);
        }
    }
    return nullptr;
}

// Unlike FindTrapezoid, this follows both children wherever the point is within the buffer
// distance of the dividing line, and keeps the nearest trapezoid among the sinks it reaches.
Trapezoid* FindBufferTrapezoid(Path* path, float x, float y, uint32_t plane) {
    PathMap* map = PlaneMap(path, plane);
    if (!map)
        return nullptr;
    // The cache holds the serials visited by this walk. A leftover entry would make the walk skip
    // a node it has not seen, so it must be empty on entry and is cleared on the way out.
    ASSERT(!path->nodeCache.Count());
    TArray<QueryNode*>& stack = path->nodeStack;
    stack.Trim(0);
    stack.Add(map->root);
    Trapezoid* best = nullptr;
    float      bestDist = INFINITY;
    uint32_t   pops = 0;
    while (stack.Count()) {
        // Null and repeated nodes count here too, because the check comes before the filter below.
        if (++pops >= LOCATE_LOOP_LIMIT) {
            LogMsg(1, "Path: FindBufferTrapezoid loop count exceeded");
            best = nullptr;
            break;
        }
        QueryNode* node = *stack.Top();
        stack.Pop();
        // Several branches can lead to the same node; the cache makes sure its subtree is walked
        // once.
        if (!node || path->nodeCache.Contains(node->serial))
            continue;
        path->nodeCache.AddArray(1, &node->serial);
        if (node->type == Y_NODE) {
            YNode* n = (YNode*)node;
            float  d = y - n->y;
            // With a buffer of 50, d = 60 follows child[0] only, d = -60 child[1] only, and d = 30
            // both, since the nearest trapezoid may then lie on either side of the line.
            if (d > PATH_BUFFER_DISTANCE) {
                stack.Add(n->child[0]);
            } else {
                stack.Add(n->child[1]);
                if (d >= -PATH_BUFFER_DISTANCE)
                    stack.Add(n->child[0]);
            }
        } else if (node->type == X_NODE) {
            XNode* n = (XNode*)node;
            float  s = (y - n->y) * n->dx - (x - n->x) * n->dy;
            // Dividing by the length of the direction turns the cross product into a signed
            // distance in map units: for (dx, dy) = (3, 4) and s = 100 it is 20, inside the band,
            // so both children are followed.
            float  d = s * TableRecip(TableSqrt(n->dx * n->dx + n->dy * n->dy));
            if (d > PATH_BUFFER_DISTANCE) {
                stack.Add(n->child[1]);
            } else {
                stack.Add(n->child[0]);
                if (d >= -PATH_BUFFER_DISTANCE)
                    stack.Add(n->child[1]);
            }
        } else {
            ASSERT(node->type == SINK_NODE);
            Trapezoid* t = ((SinkNode*)node)->trapezoid;
            float      q = DistSqPointTrapezoid(*t, x, y);
            // Nothing can be nearer than 0, so the walk ends here; among several touching
            // trapezoids the first one reached wins.
            if (q == 0) {
                best = t;
                break;
            }
            // Both comparisons are strict: a tie keeps the earlier trapezoid, and one at exactly
            // the buffer distance is refused.
            if (q < bestDist && q < BUFFER_DIST_SQ) {
                bestDist = q;
                best = t;
            }
        }
    }
    // All exits from the loop pass through here, which restores the empty cache that the next call
    // asserts.
    stack.Trim(0);
    path->nodeCache.Clear();
    return best;
}

// Sizes the map from node serial to heap position and marks all serials as absent. m_count is left
// alone, so the list has to be empty when this is called.
void PathOpenList::SetSerials(uint32_t count) {
    m_slotOf.SetCount(count);
    for (uint32_t& slot : m_slotOf)
        slot = NO_INDEX;
}

// The open list's steps and the search's per-neighbour steps are inlined
// into the search loop: a call there costs as much as the step (the 64-bit
// calling convention saves and restores the vector registers it uses).
__attribute__((always_inline)) inline void PathOpenList::Place(Slot slot, uint32_t index) {
    // The slot array and the position map must change together; Remove finds a node's slot through
    // the map.
    m_slots.Ptr()[index] = slot;
    m_slotOf.Ptr()[slot.serial] = index;
}

// Treats index as a hole: smaller parents move down into it, and the slot is written once at its
// final place. The parent of index 5 is 2.
__attribute__((always_inline)) inline void PathOpenList::SiftUp(Slot slot, uint32_t index) {
    const Slot* slots = m_slots.Ptr();
    while (index > 0) {
        uint32_t parent = (index - 1) / 2;
        // An equal parent stays above, which saves moves between entries of the same priority.
        if (!(slot.priority > slots[parent].priority))
            break;
        Place(slots[parent], index);
        index = parent;
    }
    Place(slot, index);
}

// The greater child, the left one on a tie, is picked without a branch: which
// child wins is a coin toss that a branch would mispredict half the time.
__attribute__((always_inline)) inline void PathOpenList::SiftDown(Slot slot, uint32_t index) {
    Slot*          slots = m_slots.Ptr();
    uint32_t*      slotOf = m_slotOf.Ptr();
    const uint32_t count = m_count;
    for (;;) {
        uint32_t child = 2 * index + 1;
        if (child >= count)
            break;
        // The guard keeps the read of the right sibling inside the heap when the last parent has a
        // single child.
        if (child + 1 < count)
            child += (uint32_t)(slots[child + 1].priority > slots[child].priority);
        if (slot.priority > slots[child].priority)
            break;
        slots[index] = slots[child];
        slotOf[slots[index].serial] = index;
        index = child;
    }
    slots[index] = slot;
    slotOf[slot.serial] = index;
}

__attribute__((always_inline)) inline void PathOpenList::Add(const PathNode* node) {
    // A node may be listed once only. The slot also copies the priority, so a listed node has to
    // be removed before its priority changes and then added again.
    ASSERT(node->serial < m_slotOf.Count() && m_slotOf[node->serial] == NO_INDEX);
    // m_slots.Count() is the room available and m_count the part in use; the room grows from 0 to
    // 64 and then to 192.
    if (m_count == m_slots.Count())
        m_slots.SetCount(m_count * 2 + 64);
    SiftUp({node->priority, node->serial}, m_count++);
}

// Fills the hole with the last slot and then restores the heap order around it.
__attribute__((always_inline)) inline void PathOpenList::RemoveAt(uint32_t index) {
    Slot* slots = m_slots.Ptr();
    m_slotOf.Ptr()[slots[index].serial] = NO_INDEX;
    Slot last = slots[--m_count];
    // The removed slot was the last one, so there is no hole to fill.
    if (index == m_count)
        return;
    // The last slot can come from another branch and beat the hole's parent. In [-1, -9, -2, -10,
    // -11, -3], removing index 3 puts -3 below -9, so it has to rise instead of sink.
    if (index > 0 && last.priority > slots[(index - 1) / 2].priority)
        SiftUp(last, index);
    else
        SiftDown(last, index);
}

// Takes the entry with the greatest priority. It returns a serial, which the caller turns back
// into a node through the node table.
__attribute__((always_inline)) inline uint32_t PathOpenList::Pop() {
    ASSERT(m_count);
    uint32_t top = m_slots.Ptr()[0].serial;
    RemoveAt(0);
    return top;
}

// Does nothing for a node that is not listed, such as one already popped.
void PathOpenList::Remove(const PathNode* node) {
    ASSERT(node->serial < m_slotOf.Count());
    uint32_t slot = m_slotOf.Ptr()[node->serial];
    if (slot != NO_INDEX) {
        ASSERT(slot < m_count && m_slots.Ptr()[slot].serial == node->serial);
        RemoveAt(slot);
    }
}

// Resets just the serials still listed, so the cost follows the length of the list and not the
// size of the map. The slot storage is kept for the next search.
void PathOpenList::Clear() {
    for (uint32_t i = 0; i < m_count; ++i)
        m_slotOf.Ptr()[m_slots.Ptr()[i].serial] = NO_INDEX;
    m_count = 0;
}

}  // namespace IPath

using namespace IPath;

namespace {

// The nearest point of the outline of t to (x, y).
MathVec2 SnapToTrapezoid(const Trapezoid& t, float x, float y) {
    struct Candidate {
        MathVec2 point;
        float    distSq;
    };
    auto distSq = [&](const MathVec2& p) { return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y); };
    // On a horizontal edge the nearest point is found by clamping x alone.
    MathVec2  top = {Clamp(x, t.topLeft, t.topRight), t.topY};
    MathVec2  bottom = {Clamp(x, t.bottomLeft, t.bottomRight), t.bottomY};
    Candidate best = {top, distSq(top)};
    if (distSq(bottom) < best.distSq)
        best = {bottom, distSq(bottom)};
    float tl = t.topLeft, tr = t.topRight, bl = t.bottomLeft, br = t.bottomRight;
    // The sides are pulled in by 0.01 so that a point snapped to one lands slightly inside. The
    // width test keeps them from crossing: 10 to 10.5 becomes 10.01 to 10.49, while a narrower
    // edge than 0.02 stays as it is.
    if (tr - tl >= 0.02f)
        tl += 0.01f, tr -= 0.01f;
    if (br - bl >= 0.02f)
        bl += 0.01f, br -= 0.01f;
    MathVec2 sides[2][2] = {{{tr, t.topY}, {br, t.bottomY}}, {{tl, t.topY}, {bl, t.bottomY}}};
    for (const auto& side : sides) {
        MathVec2 a = side[0], v = {side[1].x - a.x, side[1].y - a.y};
        float    len = v.x * v.x + v.y * v.y;
        // len is the squared length, which makes u the fraction along the side from its top end. A
        // side of zero length uses its first point instead of dividing by 0.
        float    u = len > 0 ? Clamp(((x - a.x) * v.x + (y - a.y) * v.y) / len, 0, 1) : 0;
        // Clamping y keeps rounding from carrying the point past the top or bottom edge.
        MathVec2 p = {a.x + u * v.x, Clamp(a.y + u * v.y, t.bottomY, t.topY)};
        if (distSq(p) < best.distSq)
            best = {p, distSq(p)};
    }
    return best.point;
}

}  // namespace

// An exact hit keeps the coordinates, while a buffer hit moves the point onto the trapezoid found.
// On failure null is returned and out holds the unmoved point with a null trapezoid.
IPath::Trapezoid* PathLocatePoint(IPath::Path* path, const PathPoint& point, PathPoint* out) {
    *out = point;
    // The caller's point may carry a trapezoid from elsewhere, which must not survive a failed
    // lookup.
    out->trapezoid = nullptr;
    Trapezoid* t = FindTrapezoid(path, point.x, point.y, point.plane);
    if (t) {
        out->trapezoid = t;
        return t;
    }
    t = FindBufferTrapezoid(path, point.x, point.y, point.plane);
    if (!t)
        return nullptr;
    MathVec2 snapped = SnapToTrapezoid(*t, point.x, point.y);
    out->x = snapped.x;
    out->y = snapped.y;
    out->trapezoid = t;
    return t;
}

namespace {

// One A* search and its funnel pass over the path object's working state.
class CSearch {
public:
    CSearch(Path* path, uint32_t maxCount, PathPoint* out)
        : m_path(path), m_nodes(path->nodeTable.Ptr()), m_maxCount(maxCount), m_out(out) {}
    // Returns the shared working state on every way out of Run, including its early returns.
    ~CSearch() { CleanUp(); }

    uint32_t Run(const PathPoint& start, const PathPoint& goal, float limit);

private:
    // crossings is the number of portal crossings recorded when the point became a funnel side, so
    // that Advance can drop those that came later.
    struct FunnelPoint {
        float      x, y;
        uint32_t   plane;
        Trapezoid* trapezoid;
        uint32_t   crossings;
    };

    // The table holds a slot for every trapezoid serial of the map.
    PathNode* NodeOf(const Trapezoid* t) const { return m_nodes[t->serial]; }
    PathNode* NewNode(Trapezoid* t);
    void      CleanUp();
    void      Expand(PathNode* node, float limit);
    float     Estimate(const Trapezoid& n) const;
    void      Consider(PathNode* from, PathNode* node, float x, float y, uint32_t plane, Trapezoid* n, float limit);
    void      ExpandPortal(PathNode* node, uint16_t index, bool left, float limit);
    float     EdgeEntryX(const PathPoint& c, float e, float l, float r) const;
    void      ReverseChain(PathNode* last);
    uint32_t  Funnel(PathNode* startNode, PathNode* goalNode, const PathPoint& goal);
    bool      Window(PathNode* node, PathNode* next, MathVec2* first, MathVec2* second);
    void      Advance(const FunnelPoint& apex, PathNode** resume);
    void      EmitTo(const FunnelPoint& p);
    void      Emit(float x, float y, uint32_t plane, Trapezoid* t);

    Path*      m_path;
    PathNode** m_nodes;  // the path object's node table
    uint32_t   m_maxCount;
    PathPoint* m_out;
    uint32_t   m_count = 0;
    PathPoint  m_start = {};
    PathPoint  m_goal = {};
    // Funnel state.
    FunnelPoint m_apex = {}, m_left = {}, m_right = {};
    // The sides as vectors from the apex; zero means that no window has been accepted since the
    // apex last moved.
    MathVec2    m_leftVec = {}, m_rightVec = {};
    uint32_t    m_plane = 0;
    // No finite point equals these start values, so the first point emitted is not taken for a
    // repeat.
    float       m_lastX = INFINITY, m_lastY = INFINITY;
    uint32_t    m_lastPlane = 0xFFFFFFFF;
};

// Blocks come from the spare list first: the free list of the pool would
// read and write every block's link as it is handed out and taken back.
__attribute__((always_inline)) inline PathNode* CSearch::NewNode(Trapezoid* t) {
    TArray<PathNode*>& spare = m_path->nodeSpare;
    void*              block;
    if (spare.Count()) {
        block = *spare.Top();
        spare.Pop();
    } else {
        block = m_path->nodePool.Alloc(sizeof(PathNode), __FILE__);
    }
    // A spare block still holds the values of an earlier search, so the node is constructed afresh
    // in place.
    PathNode* node = new (block) PathNode();
    node->serial = t->serial;
    node->entry.trapezoid = t;
    m_nodes[t->serial] = node;
    // These two lists are what CleanUp works from; a node missing from them would stay in the
    // table for the next search.
    m_path->nodeList.Add(node);
    m_path->nodeSerials.Add(t->serial);
    return node;
}

// Undoes a search by touching only what it used. Node pointers must not be used afterwards. A
// second call finds empty lists and changes nothing, which matters because Run calls it before
// PathDir and the destructor calls it again.
void CSearch::CleanUp() {
    m_path->openList.Clear();
    for (uint32_t serial : m_path->nodeSerials)
        m_nodes[serial] = nullptr;
    m_path->nodeSerials.Trim(0);
    // The blocks go to the spare list, and the node list is then emptied so that a repeated call
    // cannot hand out the same block twice.
    m_path->nodeSpare.Append(m_path->nodeList.Ptr(), m_path->nodeList.Count());
    m_path->nodeList.Trim(0);
    m_path->crossings.Trim(0);
}

// The x of the entry point on a horizontal edge [l, r] at height e, from c
// towards the goal.
__attribute__((always_inline)) inline float CSearch::EdgeEntryX(const PathPoint& c, float e, float l, float r) const {
    // t = c.y != goal.y ? (e - c.y) / (goal.y - c.y) : -1, without dividing by 0.
    bool  level = !(c.y != m_goal.y);
    // Both arguments of Select are evaluated, so a level line divides by 1 and then has its result
    // replaced by -1.
    float t = Select(level, -1, (e - c.y) / Select(level, 1, m_goal.y - c.y));
    float w = 0.9f;
    // The point where the line to the goal meets the edge's height, held within the edge. From (0,
    // 0) to the goal (100, 200) with e = 50, t is 0.25 and x is 25; an edge from 30 to 80 makes it
    // 30.
    float toward = Clamp(c.x + t * (m_goal.x - c.x), l, r);
    // Used when the edge lies away from the goal or the line is level: mostly the current x, drawn
    // a tenth towards the goal's. For x = 10, goal x = 60 and an edge from 0 to 100 it gives 15.
    float blend = w * Clamp(c.x, l, r) + (1 - w) * Clamp(m_goal.x, l, r);
    return Select(t >= 0, toward, blend);
}

// The estimate of the rest of the route from trapezoid n: the distance from
// the goal to the nearer of n's top and bottom edges, a hundredth less when
// the goal lies within n's height.
__attribute__((always_inline)) inline float CSearch::Estimate(const Trapezoid& n) const {
    float top = Distance(m_goal.x, m_goal.y, Clamp(m_goal.x, n.topLeft, n.topRight), n.topY);
    float bottom = Distance(m_goal.x, m_goal.y, Clamp(m_goal.x, n.bottomLeft, n.bottomRight), n.bottomY);
    float h = top < bottom ? top : bottom;
    // Can fall slightly below zero: a goal exactly on the nearer edge gives -0.01.
    return Select((m_goal.y >= n.bottomY) & (m_goal.y <= n.topY), h - 0.01f, h);
}

// node: the search's node of entry's trapezoid, null before it is reached.
// The entry point (x, y, plane) into n; inlined into the walk over the
// neighbours so that the point stays in registers.
__attribute__((always_inline)) inline void CSearch::Consider(PathNode* from, PathNode* node, float x, float y,
                                                             uint32_t plane, Trapezoid* n, float limit) {
    const PathPoint& c = from->entry;
    float            g = from->g + Distance(c.x, c.y, x, y);
    // Refuses a distance equal to the limit, and NaN as well. What is measured is the way to the
    // entry point; the last leg from there to the goal is not included.
    if (!(g < limit))
        return;
    if (node) {
        // Priorities are negated costs. A node with cost 40 holds -40, which is greater than the
        // -45 of a new way costing 45, so the old way stays; on a tie the new way replaces it.
        if (node->priority > -(g + node->h))
            return;
        // Must come before the priority changes, because the heap is ordered by the copy held in
        // its slot.
        m_path->openList.Remove(node);
    } else {
        node = NewNode(n);
        // The estimate depends on the trapezoid and the goal but not on the entry point, so it is
        // computed once and kept when a shorter way in is found.
        node->h = Estimate(*n);
        // A new node is often the next one popped: its neighbours start to
        // load now (a prefetch of a missing one, null, does nothing).
        for (const Trapezoid* next : n->above)
            __builtin_prefetch(next);
        for (const Trapezoid* next : n->below)
            __builtin_prefetch(next);
    }
    float f = g + node->h;
    node->closed = 0;
    node->g = g;
    // The open list pops the greatest priority, so the lowest cost is stored negated.
    node->priority = -f;
    node->entry = {x, y, plane, n};
    node->parent = from;
    m_path->openList.Add(node);
}

void CSearch::ExpandPortal(PathNode* node, uint16_t index, bool left, float limit) {
    if (index == PATH_NO_PORTAL)
        return;
    const Trapezoid& m = *node->entry.trapezoid;
    const Portal&    portal = PlaneMap(m_path, node->entry.plane)->portals[index];
    // A portal is skipped when it is flagged one-way on this side, when the plane behind it is
    // closed, or when it has no counterpart whose trapezoids could be entered.
    if ((portal.flags & PORTAL_ONE_WAY) || (m_path->planeFlags[portal.targetPlane] & PLANE_CLOSED) || !portal.pair)
        return;
    const PathPoint& c = node->entry;
    for (uint32_t i = 0; i < portal.pair->trapezoidCount; ++i) {
        Trapezoid* n = portal.pair->trapezoids[i];
        PathNode*  nn = NodeOf(n);
        if (nn && nn->closed)
            continue;
        // The passage is the range of heights shared by the two trapezoids, and each end takes its
        // x from the trapezoid that limits it. With m from 0 to 100 and n from 40 to 160 it runs
        // from 40 to 100: the upper end is a corner of m, the lower one a corner of n.
        float    upperY = m.topY < n->topY ? m.topY : n->topY;
        float    lowerY = m.bottomY > n->bottomY ? m.bottomY : n->bottomY;
        float    upperX = left ? (m.topY < n->topY ? m.topLeft : n->topRight)
                               : (m.topY < n->topY ? m.topRight : n->topLeft);
        float    lowerX = left ? (m.bottomY > n->bottomY ? m.bottomLeft : n->bottomRight)
                               : (m.bottomY > n->bottomY ? m.bottomRight : n->bottomLeft);
        // Equal heights pass, which leaves a passage of a single point; the length tests below
        // cover that case.
        if (lowerY > upperY)
            continue;
        MathVec2 a = {upperX, upperY}, v = {lowerX - upperX, lowerY - upperY};
        MathVec2 cp = {c.x, c.y}, d = {m_goal.x - c.x, m_goal.y - c.y};
        float    t, u;
        // u runs along the passage from 0 at the upper end to 1 at the lower. A value above 1 is
        // held at the lower end, while a negative one or a failed intersection takes the fallback
        // below.
        if (MathIntersectLines(cp, d, a, v, &t, &u) && u >= 0) {
            u = u > 1 ? 1 : u;
        } else {
            float len = v.x * v.x + v.y * v.y;
            float uc = len > 0 ? Clamp(((c.x - a.x) * v.x + (c.y - a.y) * v.y) / len, 0, 1) : 0;
            float ug = len > 0 ? Clamp(((m_goal.x - a.x) * v.x + (m_goal.y - a.y) * v.y) / len, 0, 1) : 0;
            float w = 0.9f;
            // Nine tenths of the fraction nearest the current point and one tenth of that nearest
            // the goal: 0.2 and 0.8 give 0.26.
            u = w * uc + (1 - w) * ug;
        }
        // The entry takes the portal's target plane, so further steps look up portals in that
        // plane's map.
        Consider(node, nn, a.x + u * v.x, a.y + u * v.y, portal.targetPlane, n, limit);
    }
}

__attribute__((always_inline)) inline void CSearch::Expand(PathNode* node, float limit) {
    Trapezoid& m = *node->entry.trapezoid;
    for (Trapezoid* n : m.above) {
        PathNode* nn = n ? NodeOf(n) : nullptr;
        // Closed nodes are not reopened. This also skips the way back into node itself, whose
        // entry Consider reads while it writes the neighbour's.
        if (!n || (nn && nn->closed))
            continue;
        // The shared part of m's top edge and n's bottom edge: 0 to 50 against 20 to 90 leaves 20
        // to 50.
        float l = m.topLeft > n->bottomLeft ? m.topLeft : n->bottomLeft;
        float r = m.topRight < n->bottomRight ? m.topRight : n->bottomRight;
        Consider(node, nn, EdgeEntryX(node->entry, m.topY, l, r), m.topY, node->entry.plane, n, limit);
    }
    for (Trapezoid* n : m.below) {
        PathNode* nn = n ? NodeOf(n) : nullptr;
        if (!n || (nn && nn->closed))
            continue;
        float l = m.bottomLeft > n->topLeft ? m.bottomLeft : n->topLeft;
        float r = m.bottomRight < n->topRight ? m.bottomRight : n->topRight;
        Consider(node, nn, EdgeEntryX(node->entry, m.bottomY, l, r), m.bottomY, node->entry.plane, n, limit);
    }
    if (m.portalLeft != PATH_NO_PORTAL)
        ExpandPortal(node, m.portalLeft, true, limit);
    if (m.portalRight != PATH_NO_PORTAL)
        ExpandPortal(node, m.portalRight, false, limit);
}

// Turns the parent chain ending at last around: parent then names the next node.
void CSearch::ReverseChain(PathNode* last) {
    // The last node ends up with a null parent, which Funnel takes as the end of the route. Nodes
    // off the chain keep their old links.
    PathNode* prev = nullptr;
    for (PathNode* node = last; node;) {
        PathNode* parent = node->parent;
        node->parent = prev;
        prev = node;
        node = parent;
    }
}

uint32_t CSearch::Run(const PathPoint& start, const PathPoint& goal, float limit) {
    // The start may lie up to the buffer distance outside its trapezoid, but it is not snapped and
    // the route begins at its given coordinates.
    Trapezoid* s = FindBufferTrapezoid(m_path, start.x, start.y, start.plane);
    if (!s)
        return 0;
    // g may be null while m_goal still holds the requested coordinates. No popped node can then
    // match, so the search runs until the open list is empty.
    Trapezoid* g = PathLocatePoint(m_path, goal, &m_goal);
    // A trapezoid is convex, so a straight line serves and the goal is the single point of the
    // route.
    if (g == s) {
        m_out[0] = m_goal;
        return 1;
    }
    m_start = start;
    m_start.trapezoid = s;
    PathNode* startNode = NewNode(s);
    startNode->entry = m_start;
    startNode->g = 0;
    startNode->priority = 0;
    startNode->parent = nullptr;
    m_path->openList.Add(startNode);
    // The closed node nearest the goal matters only when it touches the goal
    // (a distance of 0, the first such stays): the search ends through it
    // when the goal lies inside.
    PathNode* bestNode = nullptr;
    while (m_path->openList.Count()) {
        PathNode* node = m_nodes[m_path->openList.Pop()];
        // Set before Expand, which relies on it to leave this node alone.
        node->closed = 1;
        if (node->entry.trapezoid == g) {
            ReverseChain(node);
            return Funnel(startNode, node, m_goal);
        }
        // The cheap bounds test spares most nodes far from the goal the four segment distances.
        if (!bestNode && MayTouch(*node->entry.trapezoid, m_goal.x, m_goal.y) &&
            DistSqPointTrapezoid(*node->entry.trapezoid, m_goal.x, m_goal.y) == 0)
            bestNode = node;
        Expand(node, limit);
    }
    // Stricter than the distance of 0 above: a goal on the top or bottom edge of the trapezoid
    // touches it but does not count as inside.
    if (bestNode && PointInTrapezoid(*bestNode->entry.trapezoid, m_goal.x, m_goal.y)) {
        ReverseChain(bestNode);
        // The goal takes the plane on which the trapezoid was entered, which may differ from the
        // plane requested.
        PathPoint target = {m_goal.x, m_goal.y, bestNode->entry.plane, bestNode->entry.trapezoid};
        return Funnel(startNode, bestNode, target);
    }
    // Empties the shared working state before PathDir is given the same path object.
    CleanUp();
    MathVec2 direction = {goal.x - start.x, goal.y - start.y};
    MathNormalize2dInPlace(&direction);
    uint32_t count = 0;
    // With no route found, the result is whatever PathDir yields from the start towards the goal
    // as requested, not as snapped.
    PathDir(m_path, start, direction, limit, 1, m_maxCount, &count, m_out);
    return count;
}

void CSearch::Emit(float x, float y, uint32_t plane, Trapezoid* t) {
    if (x == m_lastX && y == m_lastY && plane == m_lastPlane)
        return;
    m_lastX = x, m_lastY = y, m_lastPlane = plane;
    // Points beyond the caller's room are dropped without a sign, after being noted as the last
    // point.
    if (m_count >= m_maxCount)
        return;
    // The same position on another plane replaces the earlier entry: (10, 5) on plane 1 and then
    // on plane 2 leaves one point, on plane 2.
    if (m_count && m_out[m_count - 1].x == x && m_out[m_count - 1].y == y)
        m_out[m_count - 1] = {x, y, plane, t};
    else
        m_out[m_count++] = {x, y, plane, t};
}

// The points from the apex to p: each portal side crossed on the way, then p.
void CSearch::EmitTo(const FunnelPoint& p) {
    // The crossings were added in the order walked, so their points come out in the order of the
    // route.
    for (const Crossing& c : m_path->crossings) {
        MathVec2 a = {m_apex.x, m_apex.y}, d = {p.x - m_apex.x, p.y - m_apex.y};
        float    t, u = 0;
        // A side of zero length, or one parallel to the line, is crossed at its upper end.
        if ((c.dx != 0 || c.dy != 0) && !MathIntersectLines(a, d, {c.x, c.y}, {c.dx, c.dy}, &t, &u))
            u = 0;
        // Overshoots of up to 0.01 are kept as they are and larger ones go to the nearer end:
        // 1.005 stays, 1.3 becomes 1.
        if (u < -0.01f)
            u = 0;
        else if (u > 1.01f)
            u = 1;
        Emit(c.x + u * c.dx, c.y + u * c.dy, c.plane, c.trapezoid);
    }
    // The crossings are used up here, so the next stretch does not emit them again.
    m_path->crossings.Trim(0);
    Emit(p.x, p.y, p.plane, p.trapezoid);
}

// Moves the apex to p; resume gets the node the walk continues from.
void CSearch::Advance(const FunnelPoint& p, PathNode** resume) {
    // Crossings recorded after p was set lie beyond the new apex and must not be emitted on the
    // way to it.
    if (p.crossings < m_path->crossings.Count())
        m_path->crossings.Trim(p.crossings);
    EmitTo(p);
    // p may refer to m_left or m_right, which are overwritten below. Its plane and trapezoid can
    // still be read afterwards, because both sides become copies of it.
    m_apex = p;
    m_apex.crossings = 0;
    m_left = m_right = m_apex;
    m_plane = p.plane;
    // Zero sides make the next window acceptable whatever its direction.
    m_leftVec = m_rightVec = {0, 0};
    // A side point carries the trapezoid entered through its window, so the walk goes on from
    // there and tests the later windows against the new apex.
    if (resume)
        *resume = NodeOf(p.trapezoid);
}

// The window from node into next: the edge or portal side they share, left
// point first as seen walking from node to next; false when next is not a
// neighbour.
bool CSearch::Window(PathNode* node, PathNode* next, MathVec2* first, MathVec2* second) {
    const Trapezoid& m = *node->entry.trapezoid;
    Trapezoid*       n = next->entry.trapezoid;
    if (m.above[0] == n || m.above[1] == n) {
        *first = {m.topLeft > n->bottomLeft ? m.topLeft : n->bottomLeft, m.topY};
        *second = {m.topRight < n->bottomRight ? m.topRight : n->bottomRight, m.topY};
        return true;
    }
    // Walking down, left is the larger x, so the ends swap places compared with the top edge.
    if (m.below[0] == n || m.below[1] == n) {
        *first = {m.bottomRight < n->topRight ? m.bottomRight : n->topRight, m.bottomY};
        *second = {m.bottomLeft > n->topLeft ? m.bottomLeft : n->topLeft, m.bottomY};
        return true;
    }
    // The neighbours above and below share the plane, so it changes for a portal step only. Run
    // the tests above first, or the plane would be set for them too.
    m_plane = next->entry.plane;
    const PathMap* map = PlaneMap(m_path, node->entry.plane);
    for (int side = 0; side < 2; ++side) {
        uint16_t index = side ? m.portalLeft : m.portalRight;
        if (!map || index == PATH_NO_PORTAL || index >= map->portalCount)
            continue;
        const Portal& portal = map->portals[index];
        if (!portal.pair)
            continue;
        // The trapezoid may have a portal on either side; the one whose counterpart lists n is the
        // one the route went through.
        bool listed = false;
        for (uint32_t i = 0; i < portal.pair->trapezoidCount && !listed; ++i)
            listed = portal.pair->trapezoids[i] == n;
        if (!listed)
            continue;
        bool     left = side == 1;
        // The same shared range of heights that ExpandPortal used, so the window matches the
        // passage the search took.
        MathVec2 upper = {m.topY < n->topY ? (left ? m.topLeft : m.topRight) : (left ? n->topRight : n->topLeft),
                          m.topY < n->topY ? m.topY : n->topY};
        MathVec2 lower = {n->bottomY < m.bottomY ? (left ? m.bottomLeft : m.bottomRight)
                                                 : (left ? n->bottomRight : n->bottomLeft),
                          n->bottomY < m.bottomY ? m.bottomY : n->bottomY};
        // Stored as the upper end and the vector to the lower, so EmitTo can find where the final
        // straight line cuts it. Walking through a left side, the lower end is on the left hand,
        // which is why the two ends swap below.
        m_path->crossings.Add({upper.x, upper.y, lower.x - upper.x, lower.y - upper.y, m_plane, n});
        *first = left ? lower : upper;
        *second = left ? upper : lower;
        return true;
    }
    return false;
}

uint32_t CSearch::Funnel(PathNode* startNode, PathNode* goalNode, const PathPoint& goal) {
    // Needs the chain already turned round, so that parent leads from the start to the goal. The
    // start is the first apex and is not emitted as a point of its own.
    m_apex = {m_start.x, m_start.y, m_start.plane, m_start.trapezoid, 0};
    m_left = m_right = m_apex;
    m_leftVec = m_rightVec = {0, 0};
    m_plane = m_start.plane;
    m_path->crossings.Trim(0);
    PathNode* node = startNode;
    for (uint32_t steps = 0;; ++steps) {
        if (steps >= FUNNEL_STEP_LIMIT) {
            if (!EventIsPlayback())
                LogMsg(1, "PathFind: map=%d (0x%x,0x%x,%d) (0x%08x,0x%08x,%d)", (int)LogMapId(),
                       FloatBits(m_start.x), FloatBits(m_start.y), (int)m_start.plane, FloatBits(goal.x),
                       FloatBits(goal.y), (int)goal.plane);
            break;
        }
        PathNode* next = node->parent;
        if (!next || node == goalNode) {
            MathVec2 v = {goal.x - m_apex.x, goal.y - m_apex.y};
            // The goal lies to the left of the left side, so the route has to turn at that corner
            // first. The walk resumes there, and the goal is tested again when it is reached once
            // more.
            if (Cross(v, m_leftVec) < 0) {
                Advance(m_left, &node);
            } else if (Cross(v, m_rightVec) > 0) {
                Advance(m_right, &node);
            } else {
                // The goal is visible from the apex: the remaining portal crossings and the goal
                // itself complete the route.
                EmitTo({goal.x, goal.y, goal.plane, goal.trapezoid, 0});
                break;
            }
            continue;
        }
        MathVec2 first, second;
        if (!Window(node, next, &first, &second)) {
            if (!EventIsPlayback())
                LogMsg(1, "Next pathing trapezoid not found");
            break;
        }
        // Read after Window, so that a corner of a portal side counts the crossing of that portal.
        uint32_t    crossings = m_path->crossings.Count();
        FunnelPoint left = m_left, right = m_right;
        bool        leftChanged = false, rightChanged = false;
        // Accepts the new left point when it does not widen the funnel. With the left side at (-5,
        // 10), a point at (-2, 20) from the apex gives 80 and is taken.
        if (Cross({first.x - m_apex.x, first.y - m_apex.y}, m_leftVec) >= 0) {
            left = {first.x, first.y, m_plane, next->entry.trapezoid, crossings};
            leftChanged = true;
        }
        if (Cross({second.x - m_apex.x, second.y - m_apex.y}, m_rightVec) <= 0) {
            right = {second.x, second.y, m_plane, next->entry.trapezoid, crossings};
            rightChanged = true;
        }
        MathVec2 lv = {left.x - m_apex.x, left.y - m_apex.y};
        MathVec2 rv = {right.x - m_apex.x, right.y - m_apex.y};
        bool     started = m_leftVec.x != 0 || m_leftVec.y != 0;
        // A positive value means the sides have passed each other: (1, 10) on the left and (-1,
        // 10) on the right give 20, so no straight line passes through and the apex must move.
        if (started && Cross(lv, rv) > 0) {
            // The side that did not change is the corner the route bends around, so it becomes the
            // new apex.
            if (!leftChanged) {
                Advance(m_left, &node);
            } else if (!rightChanged) {
                Advance(m_right, &node);
            } else {
                // Both sides moved at once, so the old side whose new point is nearer to the apex
                // is chosen. With no resume node the walk stays put and tests the same window
                // again from the new apex.
                bool useLeft = rv.x * rv.x + rv.y * rv.y > lv.x * lv.x + lv.y * lv.y;
                Advance(useLeft ? m_left : m_right, nullptr);
            }
            continue;
        }
        // Stored only after the crossing test, because Advance needs the old sides when it fails.
        m_left = left, m_right = right;
        m_leftVec = lv, m_rightVec = rv;
        node = next;
    }
    return m_count;
}

}  // namespace

// Returns the number of points and also stores it in pathCount; 0 means no route. pathArray needs
// room for maxCount points.
uint32_t PathFind(IPath::Path* path, const PathPoint& start, const PathPoint& goal, float limit, uint32_t maxCount,
                  uint32_t* pathCount, PathPoint* pathArray) {
    ASSERT(pathCount);
    ASSERT(pathArray);
    ASSERT(maxCount);
    CSearch search(path, maxCount, pathArray);
    *pathCount = search.Run(start, goal, limit);
    return *pathCount;
}
