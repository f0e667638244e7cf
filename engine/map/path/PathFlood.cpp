// The ground's outline: a flood of the terrain's triangle grid from the
// start points through gentle enough slopes, the outlines of what it
// reached, simplified into closed polygons and cut into plane 0's segments.
//
// Grid: cells of 96 units with one ring of blocked border cells around the
// terrain's samples, each cell split by its diagonal (upper-right to
// lower-left) into a first (upper-left) and a second triangle; triangles
// are numbered row by row, two per cell. Outline points are cell corners
// (column, row; rows grow downwards) until they become world points.
#include "base/rtl/Log.h"
#include "base/rtl/Math.h"
#include "base/rtl/Rand.h"
#include "engine/map/path/PathBuild.h"
#include "engine/services/GridWalker.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace IPath {
namespace IBuild {

namespace {

// Thresholds that are compared with slopes are in radians. Fill never enters TRI_BLOCKED and
// enters TRI_STEEP only from a triangle of similar slope. TRI_PROTECTED and TRI_NEAR_PROTECTED
// only steer the simplification, but setting the former also clears the two slope flags.
constexpr float    CELL = 96;
constexpr uint32_t TRI_BLOCKED = 0x1, TRI_STEEP = 0x2, TRI_REACHED = 0x4, TRI_PROTECTED = 0x10,
                   TRI_NEAR_PROTECTED = 0x20, POINT_TERMINATOR = 0x40;

// The slope is the angle between the triangle's plane and the ground plane, 0 when flat. It is
// kept for passable triangles too, because Fill compares the slopes of neighbours.
struct Triangle {
    float    slope;
    uint32_t flags;
};

// The flags are those of the reached triangle beside the edge that ends here (for the first point,
// the edge that starts here), so Simplify can tell cheaply whether protected cells are near.
struct OutlinePoint {
    double   x, y;
    uint32_t flags;
};

// Continuations of an outline edge by its direction code (see the header
// comment): offsets of the triangles around the edge's end, the next code,
// the step of the end point.
struct EdgeTables {
    // Entry 0 is the edge's own triangle; 1 to 5 follow in turn around the end corner, where six
    // triangles meet. Entry 5 is the triangle across the edge itself.
    int32_t o[6][6];
    int32_t n[6][5];
    int32_t dx[6][5];
    int32_t dy[6][5];
};

// The parameter is the number of triangles in a grid row, so the tables fit one grid width only.
// Codes are directions on the grid: 0 right, 1 left, 2 up, 3 down, 4 up-right, 5 down-left. Codes
// 0, 2 and 5 border a first triangle, 1, 3 and 4 a second one.
EdgeTables MakeTables(int32_t a) {
    return {{{0, 1, 2, 3 - a, 2 - a, 1 - a},
             {0, -1, -2, a - 3, a - 2, a - 1},
             {0, 1 - a, -a, -a - 1, -2, -1},
             {0, a - 1, a, a + 1, 2, 1},
             {0, 1, 2 - a, 1 - a, -a, -1},
             {0, -1, a - 2, a - 1, a, 1}},
            {{5, 3, 0, 4, 2}, {4, 2, 1, 5, 3}, {0, 4, 2, 1, 5}, {1, 5, 3, 0, 4}, {3, 0, 4, 2, 1}, {2, 1, 5, 3, 0}},
            {{-1, 0, 1, 1, 0}, {1, 0, -1, -1, 0}, {1, 1, 0, -1, -1}, {-1, -1, 0, 1, 1}, {0, 1, 1, 0, -1},
             {0, -1, -1, 0, 1}},
            {{1, 1, 0, -1, -1}, {-1, -1, 0, 1, 1}, {0, -1, -1, 0, 1}, {0, 1, 1, 0, -1}, {1, 0, -1, -1, 0},
             {-1, 0, 1, 1, 0}}};
}

// A directed edge between two corners with the reached triangle on its right hand. The direction
// matters: the same two corners in reverse order are a different edge.
struct TraceEdge {
    int32_t  x1, y1, x2, y2;
    uint32_t code;
    int32_t  triangle;
};

// Packs each corner into 32 bits, column above row: (1, 2) to (3, 2) gives 65538 in the high half
// and 196610 in the low half. Columns must stay below 32768 and rows below 65536, or the product
// overflows or the row spills into the column.
uint64_t EdgeKey(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return (uint64_t)(uint32_t)(x1 * 65536 + y1) << 32 | (uint32_t)(x2 * 65536 + y2);
}

class CFlood {
public:
    explicit CFlood(const FloodInput& in);
    void Run(TArray<PlaneSegment>* segments);

private:
    // Gives the cell's first triangle, which is always even; adding 1 gives the second. Fill
    // relies on this parity to find the neighbour in the next row.
    int32_t  Index(int32_t cx, int32_t cy) const { return (cy * m_across + cx) * 2; }
    void     Classify();
    void     Protect(int32_t cx, int32_t cy);
    void     ProtectSegment(const MathVec2& a, const MathVec2& b);
    bool     CellOf(double x, double y, int32_t* cx, int32_t* cy) const;
    void     Fill(int32_t start);
    void     Trace(TArray<PlaneSegment>* segments);
    bool     Walk(const TraceEdge& first, std::vector<OutlinePoint>* points);
    bool     CrossesProtected(const OutlinePoint& a, const OutlinePoint& b);
    void     Simplify(const std::vector<OutlinePoint>& in, std::vector<OutlinePoint>* out);
    void     AddSegments(const std::vector<OutlinePoint>& outline, TArray<PlaneSegment>* segments) const;

    // Held by reference, so the input must outlive the flood.
    const FloodInput&     m_in;
    // Both counts include the border ring.
    int32_t               m_across, m_down;
    // World position of the grid's upper-left corner, border included. World y grows upwards while
    // rows grow downwards, hence the subtraction from m_oy wherever a row is computed.
    double                m_ox, m_oy;
    float                 m_steep, m_blocked, m_join;
    std::vector<Triangle> m_tri;
    EdgeTables            m_tables;
    // Edges not walked yet. Walk and Trace take them out as they go, so no edge is used by two
    // outlines.
    std::unordered_map<uint64_t, TraceEdge> m_edges;
    // Keys in the order of discovery, so that the order of the outlines doesn't depend on how the
    // hash map iterates.
    std::vector<uint64_t> m_edgeOrder;
};

// N samples span N - 1 cells, yet the grid gets N + 2: two for the border and one that Classify
// fills by repeating the last real cell. Shifting the origin by one cell puts the first sample at
// the corner of cell (1, 1).
CFlood::CFlood(const FloodInput& in) : m_in(in) {
    m_across = (int32_t)in.across + 2;
    m_down = (int32_t)in.down + 2;
    m_ox = in.x0 - CELL;
    m_oy = in.y1 + CELL;
    bool gentle = in.mapClass <= 1;
    m_steep = (float)((gentle ? 30 : 40) * MATH_PI_DOUBLE / 180);
    m_blocked = (float)((gentle ? 35 : 45) * MATH_PI_DOUBLE / 180);
    m_join = (float)((gentle ? 15 : 10) * MATH_PI_DOUBLE / 180);
    m_tri.assign((size_t)m_across * m_down * 2, Triangle{0, 0});
    m_tables = MakeTables(m_across * 2);
}

// Takes the angle between the triangle's normal and the vertical. The absolute value makes the
// corner order irrelevant, and the cap at 1 keeps rounding from pushing acos out of its domain. A
// rise of 96 over one cell of 96 gives 45 degrees; a triangle without area counts as flat.
float Slope(const double a[3], const double b[3], const double c[3]) {
    double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    double len = sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return len > 0 ? (float)acos(std::min(1.0, fabs(n[2]) / len)) : 0.0f;
}

// Assigns the flags outright, so it has to run before anything is protected.
void CFlood::Classify() {
    const uint32_t w = m_in.across, h = m_in.down;
    for (uint32_t j = 0; j + 1 < h; ++j) {
        for (uint32_t i = 0; i + 1 < w; ++i) {
            const float* row = m_in.heights + (size_t)j * w + i;
            double ul[3] = {0, 0, row[0]}, ur[3] = {CELL, 0, row[1]};
            double ll[3] = {0, -CELL, row[w]}, lr[3] = {CELL, -CELL, row[w + 1]};
            const double* corners[2][3] = {{ul, ur, ll}, {ur, lr, ll}};
            for (int k = 0; k < 2; ++k) {
                Triangle& t = m_tri[Index(1 + i, 1 + j) + k];
                const double** c = corners[k];
                t.slope = Slope(c[0], c[1], c[2]);
                // Only the first corner decides here: upper-left for the first triangle,
                // upper-right for the second. At height 0 or more the triangle is passable however
                // steep it is.
                if (m_in.openBelow && c[0][2] >= 0)
                    t.flags = 0;
                else if ((c[0][2] > 40 && c[1][2] > 40 && c[2][2] > 40) || t.slope > m_blocked)
                    t.flags = TRI_BLOCKED;
                else if (t.slope > m_steep)
                    t.flags = TRI_STEEP;
                else
                    t.flags = 0;
            }
        }
        // Cell column w has no samples on its right side, so it repeats the column before it.
        if (w >= 2)
            for (int k = 0; k < 2; ++k)
                m_tri[Index(w, 1 + j) + k] = m_tri[Index(w - 1, 1 + j) + k];
    }
    // The same for the last row. It comes after the loop so that the copied row already has its
    // repeated last column.
    if (h >= 2)
        std::copy(m_tri.begin() + Index(0, h - 1), m_tri.begin() + Index(0, h), m_tri.begin() + Index(0, h));
}

// Marks the 5 by 5 cells around as near, clipped to the grid. The cell itself has its flags
// replaced rather than extended, which drops TRI_BLOCKED and TRI_STEEP and makes it passable
// whatever its slope. The cell must lie inside the grid, since it isn't clipped.
void CFlood::Protect(int32_t cx, int32_t cy) {
    for (int32_t y = std::max(0, cy - 2); y <= std::min(m_down - 1, cy + 2); ++y)
        for (int32_t x = std::max(0, cx - 2); x <= std::min(m_across - 1, cx + 2); ++x)
            for (int k = 0; k < 2; ++k)
                m_tri[Index(x, y) + k].flags |= TRI_NEAR_PROTECTED;
    for (int k = 0; k < 2; ++k)
        m_tri[Index(cx, cy) + k].flags = TRI_PROTECTED | TRI_NEAR_PROTECTED;
}

// Protects the cells that the walker visits between the two points; if the walker can't start,
// nothing is marked.
void CFlood::ProtectSegment(const MathVec2& a, const MathVec2& b) {
    const float rect[4] = {(float)m_ox, (float)(m_oy - m_down * CELL), (float)(m_ox + m_across * CELL), (float)m_oy};
    CGridWalker walker;
    walker.Init(rect, (uint32_t)m_across, (uint32_t)m_down);
    if (!walker.Start(a, b))
        return;
    do
        Protect((int32_t)walker.Column(), (int32_t)walker.Row());
    while (walker.Step());
}

// The left and top sides belong to the grid, the right and bottom ones don't. The negated test
// also rejects NaN, and the outputs stay untouched on failure. A point 100 right of and 50 below
// the origin is in cell (1, 0).
bool CFlood::CellOf(double x, double y, int32_t* cx, int32_t* cy) const {
    double gx = (x - m_ox) / CELL, gy = (m_oy - y) / CELL;
    if (!(gx >= 0 && gy >= 0 && gx < m_across && gy < m_down))
        return false;
    *cx = (int32_t)gx;
    *cy = (int32_t)gy;
    return true;
}

// Breadth-first over triangles that share an edge. The blocked border is what keeps t - 1 and t +
// 1 from wrapping into another row, as the fill never stands on a border triangle.
void CFlood::Fill(int32_t start) {
    if (m_tri[start].flags & TRI_BLOCKED)
        return;
    std::vector<int32_t> queue = {start};
    const int32_t        a = m_across * 2, total = (int32_t)m_tri.size();
    for (size_t head = 0; head < queue.size(); ++head) {
        int32_t   t = queue[head];
        Triangle& tri = m_tri[t];
        // A triangle is marked when taken from the queue, not when added, so it can be queued by
        // several neighbours.
        if (tri.flags & TRI_REACHED)
            continue;
        tri.flags |= TRI_REACHED;
        // A second triangle borders the first one of the cell below, a first triangle the second
        // one of the cell above. With 20 triangles a row, 46 leads to 27 and 27 back to 46.
        int32_t across = t & 1 ? t + a - 1 : t - a + 1;
        for (int32_t n : {t - 1, t + 1, across}) {
            if (n < 0 || n >= total)
                continue;
            const Triangle& other = m_tri[n];
            if (other.flags & (TRI_BLOCKED | TRI_REACHED))
                continue;
            // With a join limit of 15 degrees, a steep triangle of 32 is entered from one of 20
            // but not from one of 10. One refused here may still be entered from another side.
            if ((other.flags & TRI_STEEP) && fabs(other.slope - tri.slope) >= m_join)
                continue;
            queue.push_back(n);
        }
    }
}

// Follows one outline from corner to corner until it meets its first edge again. On success the
// points are closed: the last repeats the first. The caller must already have taken the first edge
// out of m_edges.
bool CFlood::Walk(const TraceEdge& first, std::vector<OutlinePoint>* points) {
    auto world = [&](int32_t gx, int32_t gy, int32_t t) {
        return OutlinePoint{gx * (double)CELL + m_ox, m_oy - gy * (double)CELL, m_tri[t].flags};
    };
    points->push_back(world(first.x1, first.y1, first.triangle));
    TraceEdge cur = first;
    const int32_t total = (int32_t)m_tri.size();
    // A triangle has three edges, so no outline can be longer than this bound.
    for (size_t guard = 0; guard <= m_tri.size() * 3; ++guard) {
        points->push_back(world(cur.x2, cur.y2, cur.triangle));
        const uint32_t c = cur.code;
        int32_t        i = 0;
        // Turns around the end corner from the edge's own triangle to the first unreached one; the
        // next edge lies between that one and the reached triangle before it. For code 0 with
        // triangle t, if t + 1 is unreached, i is 0 and the next edge is the diagonal of t, code
        // 5, one column back and one row down. Areas that touch only in this corner are thus kept
        // apart.
        for (; i < 5; ++i) {
            int32_t test = cur.triangle + m_tables.o[c][i + 1];
            if (test >= 0 && test < total && !(m_tri[test].flags & TRI_REACHED))
                break;
        }
        if (i == 5) {
            LogMsg(2, "Path flood: outline without continuation at (%d, %d)", cur.x2, cur.y2);
            return false;
        }
        TraceEdge next = {cur.x2, cur.y2, cur.x2 + m_tables.dx[c][i], cur.y2 + m_tables.dy[c][i],
                          (uint32_t)m_tables.n[c][i], cur.triangle + m_tables.o[c][i]};
        // This has to come before the lookup, because the first edge is no longer in the map.
        if (next.x1 == first.x1 && next.y1 == first.y1 && next.x2 == first.x2 && next.y2 == first.y2)
            return true;
        auto it = m_edges.find(EdgeKey(next.x1, next.y1, next.x2, next.y2));
        if (it == m_edges.end()) {
            LogMsg(2, "Path flood: outline edge missing at (%d, %d)", next.x1, next.y1);
            return false;
        }
        cur = it->second;
        m_edges.erase(it);
    }
    return false;
}

// One protected triangle in a visited cell is enough. A line on which the walker can't start
// counts as not crossing.
bool CFlood::CrossesProtected(const OutlinePoint& a, const OutlinePoint& b) {
    const float rect[4] = {(float)m_ox, (float)(m_oy - m_down * CELL), (float)(m_ox + m_across * CELL), (float)m_oy};
    CGridWalker walker;
    walker.Init(rect, (uint32_t)m_across, (uint32_t)m_down);
    if (!walker.Start({(float)a.x, (float)a.y}, {(float)b.x, (float)b.y}))
        return false;
    do {
        int32_t t = Index((int32_t)walker.Column(), (int32_t)walker.Row());
        if ((m_tri[t].flags | m_tri[t + 1].flags) & TRI_PROTECTED)
            return true;
    } while (walker.Step());
    return false;
}

// Positive when j lies left of the line from a to k, zero when the three are in line. For a (0,
// 0), k (10, 0) and j (5, 2) it is 20.
double Cross(const OutlinePoint& a, const OutlinePoint& j, const OutlinePoint& k) {
    return (j.y - a.y) * (k.x - a.x) - (j.x - a.x) * (k.y - a.y);
}

// Clamping to the ends measures to the segment, not to its endless line. If both ends coincide, as
// they can on a closed outline, the distance is that to a.
double DistSqToSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b) {
    double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
    double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0;
    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

// Greedy: from each kept point it looks for the farthest point that a straight line may reach,
// then goes on from there. The input must not be empty and should be closed, as Walk leaves it.
void CFlood::Simplify(const std::vector<OutlinePoint>& in, std::vector<OutlinePoint>* out) {
    out->clear();
    out->push_back(in[0]);
    const size_t n = in.size();
    for (size_t a = 0; a + 1 < n;) {
        size_t best = a + 1;
        // One failing candidate doesn't end the search, because a later corner of a staircase may
        // pass again; seven failures in a row do. Without any success the next point is taken, so
        // the loop always advances.
        for (size_t k = a + 2, failures = 0; k < n && failures < 7; ++k) {
            bool   pass = true;
            double sum = 0;
            for (size_t j = a + 1; j < k && pass; ++j) {
                double d2 = DistSqToSegment(in[j], in[a], in[k]);
                sum += sqrt(d2);
                // Skipped points must lie on the line or left of it, away from the reached ground,
                // each within 136 units (18496 squared) and within 300 in sum. The grid walk is
                // the costly test, so it runs last and only near protected cells.
                pass = Cross(in[a], in[j], in[k]) >= 0 && d2 <= 18496 && sum <= 300 &&
                       !((in[j].flags & TRI_NEAR_PROTECTED) && CrossesProtected(in[a], in[k]));
            }
            if (pass) {
                best = k;
                failures = 0;
            } else {
                ++failures;
            }
        }
        const OutlinePoint& p = in[best];
        size_t              m = out->size();
        // A point in line with the last two replaces the last one: (0, 0), (96, 0), (192, 0) keeps
        // only the ends.
        if (m >= 2 && Cross((*out)[m - 2], (*out)[m - 1], p) == 0)
            out->back() = p;
        else if (out->back().x != p.x || out->back().y != p.y)
            out->push_back(p);
        a = best;
    }
    // Blunts sharp corners. The first and last point are left alone, so the outline stays closed.
    if (out->size() > 3) {
        for (size_t v = 1; v + 1 < out->size(); ++v) {
            OutlinePoint&       cur = (*out)[v];
            const OutlinePoint& p = (*out)[v - 1];
            // The last point repeats the first, so the last corner visited takes the first point
            // as its next neighbour.
            const OutlinePoint& q = v + 2 == out->size() ? (*out)[0] : (*out)[v + 1];
            double ux = p.x - cur.x, uy = p.y - cur.y, wx = q.x - cur.x, wy = q.y - cur.y;
            double d = ux * wx + uy * wy, uu = ux * ux + uy * uy, ww = wx * wx + wy * wy;
            if (!(d > 0 && uu > 0 && ww > 0))
                continue;
            double c = d * d / (uu * ww);
            // The value is the squared cosine of the corner's angle: above 0.75 is under 30
            // degrees, above about 0.5 under 45. The wider limit applies only if one side is at
            // most 136 units long.
            if (!(c > 0.75 || (c > 0.49999997 && (uu <= 18496 || ww <= 18496))))
                continue;
            // Moves the corner along its longer side to the foot of the perpendicular from the
            // shorter side's far end. With the corner at (0, 0) and neighbours (100, 50) and (200,
            // 0), it moves to (100, 0) and becomes a right angle.
            if (uu <= ww) {
                cur.x = round(cur.x + wx * d / ww);
                cur.y = round(cur.y + wy * d / ww);
            } else {
                cur.x = round(cur.x + ux * d / uu);
                cur.y = round(cur.y + uy * d / uu);
            }
        }
    }
    // Moving and rounding can make neighbouring points equal.
    out->erase(std::unique(out->begin(), out->end(),
                           [](const OutlinePoint& x, const OutlinePoint& y) { return x.x == y.x && x.y == y.y; }),
               out->end());
    // With the start repeated at the end, even a triangle needs four points; anything less
    // encloses nothing.
    if (out->size() <= 3)
        out->clear();
}

// Needs the repeated end point, as it doesn't join the last point to the first itself.
void CFlood::AddSegments(const std::vector<OutlinePoint>& outline, TArray<PlaneSegment>* segments) const {
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        Vec2d a = {outline[i].x, outline[i].y}, b = {outline[i + 1].x, outline[i + 1].y};
        if (a.x == b.x && a.y == b.y)
            continue;
        // Orders the ends so that the first is the upper one, or the right one on a level segment:
        // (0, 0) to (96, 0) is stored from (96, 0) to (0, 0).
        if (b.y > a.y || (b.y == a.y && b.x > a.x))
            std::swap(a, b);
        segments->Add({{a, b, {b.x - a.x, b.y - a.y}, NO_TAG}, 0});
    }
}

// Collects the edges between reached and unreached triangles, then turns them into outlines one by
// one.
void CFlood::Trace(TArray<PlaneSegment>* segments) {
    m_edges.clear();
    m_edgeOrder.clear();
    const int32_t a = m_across * 2;
    // Border cells are never reached, and leaving them out keeps the neighbour indices below
    // within the grid.
    for (int32_t cy = 1; cy + 1 < m_down; ++cy)
        for (int32_t cx = 1; cx + 1 < m_across; ++cx) {
            int32_t t = Index(cx, cy);
            const TraceEdge candidates[6] = {
                {cx, cy, cx + 1, cy, 0, t},          {cx + 1, cy, cx, cy + 1, 5, t},
                {cx, cy + 1, cx, cy, 2, t},          {cx + 1, cy, cx + 1, cy + 1, 3, t + 1},
                {cx + 1, cy + 1, cx, cy + 1, 1, t + 1}, {cx, cy + 1, cx + 1, cy, 4, t + 1}};
            // The triangle on the other side of each candidate, in the same order.
            const int32_t across[6] = {t - a + 1, t + 1, t - 1, t + 2, t + a, t};
            for (int e = 0; e < 6; ++e) {
                const TraceEdge& edge = candidates[e];
                if (!(m_tri[edge.triangle].flags & TRI_REACHED) || (m_tri[across[e]].flags & TRI_REACHED))
                    continue;
                uint64_t key = EdgeKey(edge.x1, edge.y1, edge.x2, edge.y2);
                m_edges.emplace(key, edge);
                m_edgeOrder.push_back(key);
            }
        }
    std::vector<OutlinePoint> points, simple;
    for (uint64_t key : m_edgeOrder) {
        auto it = m_edges.find(key);
        // An earlier walk already used this edge.
        if (it == m_edges.end())
            continue;
        TraceEdge first = it->second;
        m_edges.erase(it);
        points.clear();
        // An outline that doesn't close adds no segments, and the edges it used stay removed.
        if (!Walk(first, &points))
            continue;
        Simplify(points, &simple);
        AddSegments(simple, segments);
    }
}

// The order matters: classifying overwrites flags, protecting clears blocked cells, and the border
// must be blocked after both so that no protected cell opens it.
void CFlood::Run(TArray<PlaneSegment>* segments) {
    Classify();
    // Points come in pairs; an odd last one is ignored.
    for (uint32_t i = 0; i + 1 < m_in.protectedCount; i += 2)
        ProtectSegment(m_in.protectedPoints[i], m_in.protectedPoints[i + 1]);
    for (uint32_t i = 0; i < m_in.startCount; ++i) {
        // A start outside the grid protects the nearest edge cell. The margin of 1 is needed on
        // the right and bottom only, where CellOf excludes the limit itself.
        double  x = std::clamp((double)m_in.starts[i].x, m_ox, m_ox + m_across * CELL - 1);
        double  y = std::clamp((double)m_in.starts[i].y, m_oy - m_down * CELL + 1, m_oy);
        int32_t cx = 0, cy = 0;
        if (CellOf(x, y, &cx, &cy))
            Protect(cx, cy);
    }
    for (int32_t cx = 0; cx < m_across; ++cx)
        for (int32_t cy : {0, m_down - 1})
            for (int k = 0; k < 2; ++k)
                m_tri[Index(cx, cy) + k] = {1.5707964f, TRI_BLOCKED};
    for (int32_t cy = 0; cy < m_down; ++cy)
        for (int32_t cx : {0, m_across - 1})
            for (int k = 0; k < 2; ++k)
                m_tri[Index(cx, cy) + k] = {1.5707964f, TRI_BLOCKED};
    for (uint32_t i = 0; i < m_in.startCount; ++i) {
        int32_t cx = 0, cy = 0;
        // Here the position isn't clamped, so a start outside the grid protects a cell but floods
        // nothing.
        if (!CellOf(m_in.starts[i].x, m_in.starts[i].y, &cx, &cy))
            continue;
        // The diagonal is where both fractions add up to 1. For 0.75 and 0.5 the sum is 1.25, so
        // the start is in the second triangle; on the diagonal it counts as the first.
        double fx = (m_in.starts[i].x - m_ox) / CELL - cx, fy = (m_oy - m_in.starts[i].y) / CELL - cy;
        Fill(Index(cx, cy) + (fx + fy > 1 ? 1 : 0));
        Trace(segments);
    }
}

}  // namespace

// Appends to the array and leaves the segments already in it alone. Fewer than two samples in
// either direction make no triangle and add nothing.
void PathFloodGround(const FloodInput& in, TArray<PlaneSegment>* segments) {
    ASSERT(segments);
    ASSERT(in.heights || !in.across || !in.down);
    if (in.across < 2 || in.down < 2)
        return;
    uint32_t first = segments->Count();
    CFlood   flood(in);
    flood.Run(segments);
    uint32_t count = segments->Count() - first;
    CRandom  random(0);
    // Shuffles only the new segments, with a generator constructed the same way on each call. If
    // none were added the loop doesn't run, so there is no division by zero.
    for (uint32_t i = count; i-- > 0;)
        std::swap((*segments)[first + i], (*segments)[first + random.Next() % count]);
}

}  // namespace IBuild
}  // namespace IPath
