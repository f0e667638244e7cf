// The direction walk: a point pushed straight ahead over the trapezoids,
// through portals, stopping at the first barrier or sliding along barriers
// until the wall turns away or against the walk.
#include "engine/map/path/PathData.h"
#include "base/rtl/Log.h"
#include "engine/event/Event.h"
#include "engine/map/services/MapCurrent.h"

#include <cmath>

using namespace IPath;

namespace {

// Edges are numbered clockwise with y pointing up: 0 top, 1 right, 2 bottom, 3 left. EDGE_NONE is
// one past the last valid index.
constexpr uint32_t EDGES = 4;
constexpr uint32_t EDGE_NONE = 4;
// Applies separately to the crossings of one straight run, the steps of one slide and the rounds
// of the whole walk. Reaching it makes the walk return no points.
constexpr uint32_t WALK_LIMIT = 500;
constexpr uint32_t EXAMINE_LIMIT = 20;
constexpr uint32_t OPPOSITE[EDGES] = {2, 3, 0, 1};
// The edge examined after one, by side and edge.
constexpr uint32_t NEXT_EDGE[2][EDGES] = {{3, 0, 1, 2}, {1, 2, 3, 0}};

// Process-wide: the bound line is written once per run.
bool s_boundLogged;

float Length(float x, float y) {
    float v = x * x + y * y;
    MathSqrt(&v);
    return v;
}

// A point p and the vector v to the other end, so p + u * v covers the edge for u from 0 to 1.
struct Edge {
    MathVec2 p, v;
};

// A stretch of edge that can't be crossed. start and end follow the clockwise order of the edges,
// which puts the trapezoid's inside on the right of vector. side 0 slides towards end, side 1
// towards start.
struct Barrier {
    uint32_t   side;
    MathVec2   start, end, vector;
    uint32_t   edge;
    uint32_t   plane;
    Trapezoid* trapezoid;
};

// The neighbours across the top (or bottom) edge in order and the stretch
// [l, r] of the edge each one shares; misaligned when a neighbour's edge
// lies 0.01 or more off this one's.
uint32_t Overlaps(const Trapezoid& t, bool top, Trapezoid* list[2], float l[2], float r[2], bool* misaligned) {
    Trapezoid* const* n = top ? t.above : t.below;
    float             y = top ? t.topY : t.bottomY;
    float             lo = top ? t.topLeft : t.bottomLeft, hi = top ? t.topRight : t.bottomRight;
    uint32_t          count = 0;
    for (uint32_t i = 0; i < 2; ++i) {
        if (!n[i])
            continue;
        float nl = top ? n[i]->bottomLeft : n[i]->topLeft, nr = top ? n[i]->bottomRight : n[i]->topRight;
        float ny = top ? n[i]->bottomY : n[i]->topY;
        *misaligned = *misaligned || fabsf(ny - y) >= 0.01f;
        // Entries are packed, so a lone neighbour lands in slot 0 whichever slot of the trapezoid
        // it came from. An edge over 0..100 and a neighbour over 40..150 give the stretch 40..100.
        list[count] = n[i];
        l[count] = lo > nl ? lo : nl;
        r[count] = hi < nr ? hi : nr;
        ++count;
    }
    return count;
}

// From Cross, WALK_DONE means a neighbour was entered; from Straight, that the distance is used
// up. WALK_BLOCKED means m_barrier describes the obstruction. WALK_FAILED makes the walk return 0
// points.
enum WalkResult { WALK_DONE, WALK_BLOCKED, WALK_FAILED };

// Walk alternates between Straight, which crosses trapezoids until a barrier or the end of the
// distance, and Slide, which follows barriers until the straight run can go on. Both work on the
// same position, trapezoid, plane and remaining distance, and Emit adds points to the caller's
// array.
class CWalker {
public:
    CWalker(Path* path, const PathPoint& start, const MathVec2& direction, uint32_t maxCount, PathPoint* out)
        : m_path(path), m_maxCount(maxCount), m_out(out), m_start(start), m_dir(direction) {
        if (MapIsCreated()) {
            MapGetRect(m_rect);
        } else {
            // Without a map the bounds are infinite, so the range check on the end point in
            // Straight lets every finite position through.
            m_rect[0] = m_rect[1] = -INFINITY;
            m_rect[2] = m_rect[3] = INFINITY;
        }
    }

    uint32_t Walk(float distance, uint32_t stop);

private:
    void       LogBound(uint32_t bound);
    void       TakeEdges();
    void       Emit();
    bool       FindExit(uint32_t* exit);
    WalkResult Straight();
    WalkResult Cross(uint32_t edge);
    WalkResult CrossHorizontal(uint32_t edge);
    WalkResult CrossSide(uint32_t edge);
    void       SetBarrier(const MathVec2& start, const MathVec2& end, uint32_t edge);
    bool       Slide(bool* resume);
    bool       NextBarrier(const Barrier& from, Barrier* next);
    int        ExamineHorizontal(Trapezoid** t, uint32_t* edge, uint32_t side, Barrier* next);
    int        ExamineSide(Trapezoid** t, uint32_t* edge, uint32_t* plane, uint32_t side, Barrier* next);

    Path*      m_path;
    uint32_t   m_maxCount;
    PathPoint* m_out;
    uint32_t   m_count = 0;
    PathPoint  m_start;
    MathVec2   m_dir;
    float      m_rect[4];
    Barrier    m_barrier = {};
    // Distance still to go. The end of the walk is tested as exactly 0, so the code that uses up
    // the rest assigns 0 instead of relying on a subtraction.
    float      m_remaining = 0;
    // Edges of m_trap as last stored by TakeEdges. FindExit reads both, so they have to be
    // refreshed after m_trap changes and before the next straight run.
    Edge       m_edges[EDGES] = {};
    // The edge last left by. Its opposite is the edge the point came in through, which FindExit
    // then ignores.
    uint32_t   m_exit = EDGE_NONE;
    uint32_t   m_plane = 0;
    MathVec2   m_pos = {};
    Trapezoid* m_trap = nullptr;
};

void CWalker::LogBound(uint32_t bound) {
    // Playback returns before the flag is set, so it doesn't use up the one line allowed per run.
    if (s_boundLogged || EventIsPlayback())
        return;
    s_boundLogged = true;
    LogMsg(1, "PathDir: map=%d (0x%x,0x%x,%d) (0x%08x,0x%08x)  value < %d", (int)LogMapId(), FloatBits(m_start.x),
           FloatBits(m_start.y), (int)m_start.plane, FloatBits(m_dir.x), FloatBits(m_dir.y), (int)bound);
}

void CWalker::TakeEdges() {
    const Trapezoid& t = *m_trap;
    // Each edge starts where the one before it ends, giving a clockwise loop. SetBarrier's callers
    // keep the same order.
    m_edges[0] = {{t.topLeft, t.topY}, {t.topRight - t.topLeft, 0}};
    m_edges[1] = {{t.topRight, t.topY}, {t.bottomRight - t.topRight, t.bottomY - t.topY}};
    m_edges[2] = {{t.bottomRight, t.bottomY}, {t.bottomLeft - t.bottomRight, 0}};
    m_edges[3] = {{t.bottomLeft, t.bottomY}, {t.topLeft - t.bottomLeft, t.topY - t.bottomY}};
}

void CWalker::Emit() {
    // Points beyond the caller's capacity are dropped silently and the walk itself goes on.
    if (m_count >= m_maxCount)
        return;
    // A repeated position adds no point. If the plane has changed since, the last point is
    // replaced, so the newer plane and trapezoid win.
    if (m_count && m_out[m_count - 1].x == m_pos.x && m_out[m_count - 1].y == m_pos.y) {
        if (m_out[m_count - 1].plane != m_plane)
            m_out[m_count - 1] = {m_pos.x, m_pos.y, m_plane, m_trap};
        return;
    }
    m_out[m_count++] = {m_pos.x, m_pos.y, m_plane, m_trap};
}

// Finds the edge the ray leaves the trapezoid by and moves towards it.
bool CWalker::FindExit(uint32_t* exit) {
    // Only the horizontal edge ahead of the walk is a candidate, together with both sides. Walk
    // keeps m_dir.y away from 0, so up or down is always decided.
    uint32_t candidates[3] = {m_dir.y > 0 ? 0u : 2u, 3, 1};
    uint32_t best[3];
    uint32_t bestCount = 0;
    float    bestT = -INFINITY;
    float    ts[EDGES] = {}, us[EDGES] = {};
    bool     hit[EDGES] = {};
    for (uint32_t e : candidates) {
        if (m_exit != EDGE_NONE && e == OPPOSITE[m_exit])
            continue;
        if (!MathIntersectLines(m_pos, m_dir, m_edges[e].p, m_edges[e].v, &ts[e], &us[e]))
            continue;
        hit[e] = true;
        // The small tolerance at both ends lets a ray through a corner hit both edges that meet
        // there.
        if (us[e] < -0.001f || us[e] > 1.001f)
            continue;
        // The largest t wins, because a line through a convex shape enters at the smaller t and
        // leaves at the larger. With -3 on the left side and 12 on the right, the right side is
        // the exit. Values within 0.01 of the best are kept as ties.
        if (ts[e] > bestT + 0.01f) {
            bestT = ts[e];
            best[0] = e;
            bestCount = 1;
        } else if (ts[e] >= bestT - 0.01f) {
            best[bestCount++] = e;
        }
    }
    // Rounding can put the point slightly outside, so that no edge is hit. The edge missed by the
    // least then serves: u = 1.03 misses by 0.03 and beats u = -0.2.
    if (!bestCount) {
        float outside = INFINITY;
        for (uint32_t e : candidates) {
            if (!hit[e])
                continue;
            float o = us[e] < -0.001f ? -us[e] : (us[e] > 1.001f ? us[e] - 1 : 0);
            if (o < outside) {
                outside = o;
                best[0] = e;
                bestCount = 1;
            }
        }
        if (!bestCount)
            return false;
        bestT = ts[best[0]];
    }
    uint32_t edge = best[0];
    // Ties are settled at the corner nearest the current position. Each tied edge is turned to
    // point away from that corner, and the one running most nearly along the walk is taken.
    if (bestCount > 1) {
        const Trapezoid& t = *m_trap;
        bool     top = fabsf(m_pos.y - t.topY) <= fabsf(m_pos.y - t.bottomY);
        float    left = top ? t.topLeft : t.bottomLeft, right = top ? t.topRight : t.bottomRight;
        MathVec2 corner = {fabsf(m_pos.x - left) <= fabsf(m_pos.x - right) ? left : right, top ? t.topY : t.bottomY};
        float    bestDot = -INFINITY;
        for (uint32_t i = 0; i < bestCount; ++i) {
            uint32_t e = best[i];
            // A trapezoid without height has no usable sides. If every tied edge is skipped, the
            // first candidate stands.
            if ((e == 1 || e == 3) && t.topY == t.bottomY)
                continue;
            MathVec2 u;
            MathNormalize2d(&u, m_edges[e].v);
            // The stored vector leads towards the corner unless the edge starts there, so it is
            // reversed.
            if (fabsf(m_edges[e].p.x - corner.x) > 0.01f || fabsf(m_edges[e].p.y - corner.y) > 0.01f)
                u = {-u.x, -u.y};
            float dot = u.x * m_dir.x + u.y * m_dir.y;
            if (dot > bestDot) {
                bestDot = dot;
                edge = e;
            }
        }
    }
    float    t = bestT;
    MathVec2 p = {m_pos.x + t * m_dir.x, m_pos.y + t * m_dir.y};
    bool     clamped = false;
    const Trapezoid& tr = *m_trap;
    if (edge == 0 || edge == 2) {
        float lo = edge == 0 ? tr.topLeft : tr.bottomLeft, hi = edge == 0 ? tr.topRight : tr.bottomRight;
        // Pulls the point onto the edge and takes its exact y, so that rounding errors don't build
        // up over many crossings.
        float x = p.x < lo ? lo : (p.x > hi ? hi : p.x);
        clamped = x != p.x || p.y != m_edges[edge].p.y;
        p = {x, m_edges[edge].p.y};
    } else {
        float topX = edge == 1 ? tr.topRight : tr.topLeft, bottomX = edge == 1 ? tr.bottomRight : tr.bottomLeft;
        if (p.y > tr.topY) {
            p = {topX, tr.topY};
            clamped = true;
        } else if (p.y < tr.bottomY) {
            p = {bottomX, tr.bottomY};
            clamped = true;
        }
    }
    // A clamped point is no longer at parameter t, so its real distance is measured. Otherwise t
    // itself is used as the distance, which holds for a direction of unit length; a negative t
    // costs nothing.
    float moved = clamped ? Length(p.x - m_pos.x, p.y - m_pos.y) : (t < 0 ? 0 : t);
    // If the edge is out of reach, the point stops inside the trapezoid: with 30 left and the edge
    // 50 away it moves 30. The exit is still reported, but Straight ends before crossing it.
    if (moved > m_remaining) {
        m_pos = {m_pos.x + m_remaining * m_dir.x, m_pos.y + m_remaining * m_dir.y};
        m_remaining = 0;
    } else {
        m_pos = p;
        m_remaining -= moved;
    }
    *exit = edge;
    return true;
}

void CWalker::SetBarrier(const MathVec2& start, const MathVec2& end, uint32_t edge) {
    m_barrier.start = start;
    m_barrier.end = end;
    m_barrier.vector = {end.x - start.x, end.y - start.y};
    m_barrier.edge = edge;
    m_barrier.plane = m_plane;
    m_barrier.trapezoid = m_trap;
    MathVec2 u;
    MathNormalize2d(&u, m_barrier.vector);
    // Slides the way the walk already leans. Direction (0.6, 0.8) against a top edge gives 0.6, so
    // side 0 and a slide towards the right corner. A head-on hit gives 0 and takes side 1.
    m_barrier.side = u.x * m_dir.x + u.y * m_dir.y > 0 ? 0 : 1;
}

// Crossing the top (0) or bottom (2) edge into a neighbour.
WalkResult CWalker::CrossHorizontal(uint32_t edge) {
    const Trapezoid& t = *m_trap;
    bool             top = edge == 0;
    float            y = top ? t.topY : t.bottomY;
    float            lo = top ? t.topLeft : t.bottomLeft, hi = top ? t.topRight : t.bottomRight;
    Trapezoid*       list[2];
    float            l[2], r[2];
    bool             misaligned = false;
    uint32_t         count = Overlaps(t, top, list, l, r, &misaligned);
    // Misalignment is only logged. The crossing goes on with the stretches as computed.
    if (misaligned && !EventIsPlayback())
        LogMsg(1, "PathDir: map=%d (0x%x,0x%x,%d) (0x%08x,0x%08x)", (int)LogMapId(), FloatBits(m_start.x),
               FloatBits(m_start.y), (int)m_start.plane, FloatBits(m_dir.x), FloatBits(m_dir.y));
    // Stretches left to right; a bottom edge runs right to left.
    auto block = [&](float a, float b) {
        if (top)
            SetBarrier({a, y}, {b, y}, edge);
        else
            SetBarrier({b, y}, {a, y}, edge);
        return WALK_BLOCKED;
    };
    float      x = m_pos.x;
    Trapezoid* into = nullptr;
    // Without neighbours the whole edge is the barrier.
    if (!count)
        return block(lo, hi);
    if (count == 1) {
        // Only the closed part beside the shared stretch becomes the barrier, so that a slide ends
        // where the opening begins.
        if (x < l[0])
            return block(lo, l[0]);
        if (x > r[0])
            return block(r[0], hi);
        into = list[0];
    } else {
        if (x < l[0])
            return block(lo, l[0]);
        if (x > r[1])
            return block(r[1], hi);
        // Where both neighbours meet exactly at x, the horizontal direction decides: at 50, with
        // stretches 0..50 and 50..100, a walk to the right enters the second one. An x strictly
        // between two separate stretches is blocked by the gap.
        if (x == r[0] && x == l[1])
            into = m_dir.x > 0 ? list[1] : list[0];
        else if (x <= r[0])
            into = list[0];
        else if (x >= l[1])
            into = list[1];
        else
            return block(r[0], l[1]);
    }
    // No point is emitted here, since the plane stays the same and the line goes on straight.
    m_trap = into;
    TakeEdges();
    return WALK_DONE;
}

// Crossing the right (1) or left (3) side through its portal.
WalkResult CWalker::CrossSide(uint32_t edge) {
    const Trapezoid& t = *m_trap;
    bool             left = edge == 3;
    uint16_t         index = left ? t.portalLeft : t.portalRight;
    const PathMap*   map = PlaneMap(m_path, m_plane);
    // A missing map, a side without a portal and an index out of range all give null, and the side
    // then acts as a wall.
    const Portal*    portal = map && index != PATH_NO_PORTAL && index < map->portalCount ? &map->portals[index] : nullptr;
    // A closed target plane blocks just like a missing portal.
    if (portal && !(m_path->planeFlags[portal->targetPlane] & PLANE_CLOSED) && portal->pair) {
        for (uint32_t i = 0; i < portal->pair->trapezoidCount; ++i) {
            Trapezoid* n = portal->pair->trapezoids[i];
            MathVec2   a = left ? MathVec2{n->bottomRight, n->bottomY} : MathVec2{n->bottomLeft, n->bottomY};
            MathVec2   b = left ? MathVec2{n->topRight, n->topY} : MathVec2{n->topLeft, n->topY};
            MathVec2   v = {b.x - a.x, b.y - a.y};
            float      len = v.x * v.x + v.y * v.y;
            // Projects the position onto the facing side of the trapezoid beyond the portal, with
            // 0 at its bottom and 1 at its top. On a vertical side from y = 0 to 100, y = 30 gives
            // 0.3 and fits, while y = 102 gives 1.02 and doesn't. A side without length gives 0
            // and is accepted.
            float      u = len > 0 ? ((m_pos.x - a.x) * v.x + (m_pos.y - a.y) * v.y) / len : 0;
            if (u < -0.01f || u > 1.01f)
                continue;
            m_plane = portal->pair->plane;
            m_trap = n;
            // Emitted after plane and trapezoid have changed, so that the point carries the new
            // plane.
            Emit();
            TakeEdges();
            return WALK_DONE;
        }
    }
    if (left)
        SetBarrier({t.bottomLeft, t.bottomY}, {t.topLeft, t.topY}, edge);
    else
        SetBarrier({t.topRight, t.topY}, {t.bottomRight, t.bottomY}, edge);
    return WALK_BLOCKED;
}

WalkResult CWalker::Cross(uint32_t edge) {
    ASSERT(m_trap);
    switch (edge) {
        case 0:
        case 2: return CrossHorizontal(edge);
        case 1:
        case 3: return CrossSide(edge);
        default: ASSERT_NO_CASE(edge);
    }
    return WALK_FAILED;
}

WalkResult CWalker::Straight() {
    for (uint32_t crossings = 0;; ++crossings) {
        uint32_t exit;
        if (!FindExit(&exit))
            return WALK_FAILED;
        // Stored before the crossing, so that FindExit in the next trapezoid can rule out the way
        // back.
        m_exit = exit;
        if (m_remaining == 0) {
            float grow = 1024;
            // An end point more than 1024 units outside the map is left out, yet the walk still
            // counts as done and keeps its earlier points.
            if (m_pos.x >= m_rect[0] - grow && m_pos.x < m_rect[2] + grow && m_pos.y >= m_rect[1] - grow &&
                m_pos.y < m_rect[3] + grow)
                Emit();
            return WALK_DONE;
        }
        WalkResult crossed = Cross(exit);
        if (crossed == WALK_BLOCKED) {
            // Records where the line meets the wall, the point at which a slide changes its
            // direction.
            Emit();
            return WALK_BLOCKED;
        }
        if (crossings + 1 > WALK_LIMIT) {
            LogBound(WALK_LIMIT);
            return WALK_FAILED;
        }
    }
}

// The edge that the next-barrier search looks at first from the far end of
// a barrier on edge e of t.
uint32_t FirstEdge(const Trapezoid& t, uint32_t e, uint32_t side) {
    // An edge shrunk to a point with no neighbour behind it is skipped in favour of the opposite
    // side. In a triangle with its tip on top, sliding up the left side leads directly to the
    // right side.
    bool topOpen = t.above[0] || t.topRight != t.topLeft;
    bool bottomOpen = t.below[0] || t.bottomRight != t.bottomLeft;
    switch (e) {
        case 0: return side ? 3 : 1;
        case 2: return side ? 1 : 3;
        case 1: return side ? (topOpen ? 0 : 3) : (bottomOpen ? 2 : 3);
        case 3: return side ? (bottomOpen ? 2 : 1) : (topOpen ? 0 : 1);
        default: ASSERT_NO_CASE(e);
    }
    return EDGE_NONE;
}

// One examination of a top or bottom edge: 1 found the barrier, 0 moved on.
int CWalker::ExamineHorizontal(Trapezoid** tp, uint32_t* edge, uint32_t side, Barrier* next) {
    const Trapezoid& t = **tp;
    bool             top = *edge == 0;
    float            y = top ? t.topY : t.bottomY;
    float            lo = top ? t.topLeft : t.bottomLeft, hi = top ? t.topRight : t.bottomRight;
    // Tie rules are written for the top edge; the bottom edge swaps the sides.
    uint32_t         s = top ? side : 1 - side;
    auto barrier = [&](float a, float b) {
        MathVec2 p = {a, y}, q = {b, y};
        next->start = top ? p : q;
        next->end = top ? q : p;
        next->vector = {next->end.x - next->start.x, 0};
        next->edge = *edge;
        next->trapezoid = *tp;
        return 1;
    };
    Trapezoid* list[2];
    float      l[2], r[2];
    bool       misaligned = false;
    uint32_t   count = Overlaps(t, top, list, l, r, &misaligned);
    float x = m_pos.x;
    if (!count)
        return barrier(lo, hi);
    float b = l[0], d = r[count - 1];
    // Exactly at the start of the opening, the closed part on the left matters only to a slide
    // heading left, and only if it has any length.
    if (x < b || (x == b && s == 1 && b != lo))
        return barrier(lo, b);
    // The mirror case: at the right end of the opening, a slide heading right meets the closed
    // part there.
    if (x > d || (x == d && s == 0 && d != hi))
        return barrier(d, hi);
    Trapezoid* into = list[0];
    if (count == 2) {
        float e = r[0], f = l[1];
        // At the end of the first opening, a slide heading left enters the first neighbour. One
        // heading right enters the second if that opening starts at the same x, and otherwise
        // meets the gap between them.
        if (x < e || (x == e && s == 1))
            into = list[0];
        else if (x > f || (x == f && s == 0))
            into = list[1];
        else
            return barrier(e, f);
    }
    *edge = NEXT_EDGE[side][*edge];
    *tp = into;
    // Nothing has moved but the search: it turns about m_pos from trapezoid to trapezoid until an
    // edge there is closed. From a top edge with side 0 it goes on to the left side of the
    // neighbour above.
    return 0;
}

// One examination of a side edge: 1 found the barrier, 0 moved on.
int CWalker::ExamineSide(Trapezoid** tp, uint32_t* edge, uint32_t* plane, uint32_t side, Barrier* next) {
    const Trapezoid& t = **tp;
    bool             left = *edge == 3;
    MathVec2         top = {left ? t.topLeft : t.topRight, t.topY};
    MathVec2         bottom = {left ? t.bottomLeft : t.bottomRight, t.bottomY};
    auto near = [&](const MathVec2& p) { return fabsf(m_pos.x - p.x) <= 0.01f && fabsf(m_pos.y - p.y) <= 0.01f; };
    // A side matters only if one of its ends is at m_pos. Otherwise the search turns to the next
    // edge of the same trapezoid.
    if (!near(top) && !near(bottom)) {
        *edge = NEXT_EDGE[side][*edge];
        return 0;
    }
    uint16_t       index = left ? t.portalLeft : t.portalRight;
    const PathMap* map = PlaneMap(m_path, *plane);
    const Portal*  portal = map && index != PATH_NO_PORTAL && index < map->portalCount ? &map->portals[index] : nullptr;
    if (portal && portal->pair && !(m_path->planeFlags[portal->targetPlane] & PLANE_CLOSED)) {
        // A trapezoid whose bottom is exactly at m_pos.y is taken immediately for these two
        // combinations. For the others it is kept back and used only if none in the list starts
        // lower.
        bool       atOnce = (side == 1 && left) || (side == 0 && !left);
        Trapezoid* fallback = nullptr;
        Trapezoid* into = nullptr;
        for (uint32_t i = 0; i < portal->pair->trapezoidCount && !into; ++i) {
            Trapezoid* n = portal->pair->trapezoids[i];
            if (n->bottomY < m_pos.y)
                into = n;
            else if (n->bottomY == m_pos.y && atOnce)
                into = n;
            else if (n->bottomY == m_pos.y)
                fallback = n;
        }
        into = into ? into : fallback;
        if (into) {
            *plane = portal->pair->plane;
            *tp = into;
            // The edge number is kept, so the same side is examined next in the new trapezoid. If
            // m_pos isn't at one of its ends, the test at the top moves on from there.
            return 0;
        }
    }
    // No trapezoid could be entered, so the whole side is the barrier, in clockwise order.
    next->start = left ? bottom : top;
    next->end = left ? top : bottom;
    next->vector = {next->end.x - next->start.x, next->end.y - next->start.y};
    next->edge = *edge;
    next->trapezoid = *tp;
    return 1;
}

bool CWalker::NextBarrier(const Barrier& from, Barrier* next) {
    Trapezoid* t = from.trapezoid;
    uint32_t   edge = FirstEdge(*t, from.edge, from.side);
    uint32_t   plane = from.plane;
    // Allows 21 examinations, after which the search gives up and the walk fails.
    for (uint32_t i = 0; i <= EXAMINE_LIMIT; ++i) {
        ASSERT(edge < EDGES);
        int found = edge == 0 || edge == 2 ? ExamineHorizontal(&t, &edge, from.side, next)
                                           : ExamineSide(&t, &edge, &plane, from.side, next);
        if (found) {
            // The examinations fill in the geometry, edge and trapezoid; side and plane are added
            // here. Keeping the side makes the slide go the same way round from wall to wall.
            next->side = from.side;
            next->plane = plane;
            return true;
        }
    }
    LogBound(EXAMINE_LIMIT);
    return false;
}

// Slides along the barrier and those after it. False when the walk fails;
// resume tells whether the straight walk goes on.
bool CWalker::Slide(bool* resume) {
    *resume = false;
    uint32_t zeroLength = 0;
    for (uint32_t steps = 0;; ++steps) {
        if (steps >= WALK_LIMIT) {
            LogBound(WALK_LIMIT);
            return false;
        }
        const Barrier& b = m_barrier;
        MathVec2       target = b.side == 0 ? b.end : b.start;
        // On a horizontal edge only x differs, so the distance needs no square root and y stays
        // untouched.
        bool           flat = b.edge == 0 || b.edge == 2;
        float          dist = flat ? fabsf(target.x - m_pos.x) : Length(target.x - m_pos.x, target.y - m_pos.y);
        // Reaching the corner leaves the rest for the next barrier: with 50 left and a corner 30
        // away, 20 remain.
        if (dist <= m_remaining) {
            m_pos = target;
            m_remaining -= dist;
        } else if (flat) {
            m_pos.x += target.x > m_pos.x ? m_remaining : -m_remaining;
            m_remaining = 0;
        } else {
            float k = m_remaining / dist;
            m_pos = {m_pos.x + (target.x - m_pos.x) * k, m_pos.y + (target.y - m_pos.y) * k};
            m_remaining = 0;
        }
        if (m_remaining == 0) {
            Emit();
            return true;
        }
        Barrier next;
        if (!NextBarrier(m_barrier, &next))
            return false;
        // Barriers shorter than 0.01 are too short to give a reliable direction, so the turn test
        // is skipped. One with no length at all is just stepped over.
        if (next.vector.x * next.vector.x + next.vector.y * next.vector.y < 0.0001f) {
            if (next.vector.x == 0 && next.vector.y == 0) {
                if (++zeroLength > WALK_LIMIT) {
                    LogBound(WALK_LIMIT);
                    return false;
                }
                m_barrier = next;
                continue;
            }
        } else {
            MathVec2 u;
            MathNormalize2d(&u, next.vector);
            float along = m_dir.x * u.x + m_dir.y * u.y;
            // A negative cross product means the direction points off the wall into the trapezoid,
            // so the straight walk can resume. A negative signed dot product means sliding on
            // would lead backwards. For direction (0.6, 0.8) with side 0, a right side with u =
            // (0, -1) gives 0.6 and -0.8: not away but against, so the walk ends in that corner. A
            // change of plane also ends the slide.
            if (m_dir.y * u.x - m_dir.x * u.y < 0 || (b.side ? -along : along) < 0 || next.plane != b.plane) {
                bool away = m_dir.y * u.x - m_dir.x * u.y < 0;
                bool against = !away && (b.side ? -along : along) < 0;
                m_plane = next.plane;
                m_trap = next.trapezoid;
                TakeEdges();
                Emit();
                if (against) {
                    m_remaining = 0;
                    return true;
                }
                *resume = true;
                return true;
            }
        }
        zeroLength = 0;
        // Only a bend adds a point. Barriers in one line are followed as if they were a single
        // wall.
        if (b.vector.x * next.vector.y - next.vector.x * b.vector.y != 0) {
            m_plane = next.plane;
            m_trap = next.trapezoid;
            TakeEdges();
            Emit();
        }
        // b refers to m_barrier, so this assignment has to follow all comparisons of b with next.
        m_barrier = next;
    }
}

uint32_t CWalker::Walk(float distance, uint32_t stop) {
    PathPoint located;
    // A start that can't be located gives 0 points.
    m_trap = PathLocatePoint(m_path, m_start, &located);
    if (!m_trap)
        return 0;
    m_pos = {located.x, located.y};
    m_plane = m_start.plane;
    m_remaining = distance;
    // Directions almost parallel to an axis are tilted slightly, so that neither component is 0
    // when the exit edge is sought: (1, 0) becomes (0.999999, 0.001).
    if (fabsf(m_dir.y) < 0.001f)
        m_dir = {m_dir.x > 0 ? 0.999999f : -0.999999f, 0.001f};
    else if (fabsf(m_dir.x) < 0.001f)
        m_dir = {0.001f, m_dir.y > 0 ? 0.999999f : -0.999999f};
    TakeEdges();
    m_exit = EDGE_NONE;
    WalkResult result = Straight();
    // Entries may already be in the caller's array, but a count of 0 tells that they don't form a
    // path.
    if (result == WALK_FAILED)
        return 0;
    // With stop set, the walk ends at the first barrier and keeps the points up to it.
    if (stop)
        return m_count;
    Trapezoid* roundStart = nullptr;
    // A round that would start in the same trapezoid as the one before has made no headway, so the
    // loop ends there with the points found so far.
    for (uint32_t rounds = 0; m_remaining > 0 && m_trap != roundStart; ++rounds) {
        if (rounds >= WALK_LIMIT) {
            LogBound(WALK_LIMIT);
            return 0;
        }
        roundStart = m_trap;
        bool resume;
        if (result == WALK_BLOCKED && !Slide(&resume))
            return 0;
        // Whenever Slide succeeds without asking to resume, it has left 0 here, so this one test
        // covers both kinds of ending.
        if (m_remaining == 0)
            break;
        // After a slide the point may leave by any edge, so the record of the last crossing is
        // cleared.
        m_exit = EDGE_NONE;
        result = Straight();
        if (result == WALK_FAILED)
            return 0;
    }
    return m_count;
}

}  // namespace

// pathArray needs room for maxCount points. The count is both stored and returned; 0 stands for a
// failed walk, and a path longer than maxCount is cut short without notice.
uint32_t PathDir(IPath::Path* path, const PathPoint& start, const MathVec2& direction, float distance, uint32_t stop,
                 uint32_t maxCount, uint32_t* pathCount, PathPoint* pathArray) {
    ASSERT(pathCount);
    ASSERT(pathArray);
    CWalker walker(path, start, direction, maxCount, pathArray);
    *pathCount = walker.Walk(distance, stop);
    return *pathCount;
}

// Test seam: the bound line may be written again.
void IPath::PathDirResetLogForTest() { s_boundLogged = false; }
