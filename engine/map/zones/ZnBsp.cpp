// The zones' polygon trees and coverage bits.
//
// Each zone's edges are inserted into a two-dimensional tree in an order
// shuffled with a fixed seed, so the tree and every answer are the same on
// every run. The side of a point is s = (px - x) dy - (py - y) dx: front when
// s > 0. A missing front child is an inside leaf, a missing back child an
// outside one.
#include "engine/map/zones/ZnPrivate.h"
#include "base/os/Err.h"

#include <algorithm>
#include <cmath>

using namespace IZones;

namespace {

// Turns each zone's outline into a tree of splitting lines and answers inside tests for points,
// disks and segments by walking it. ZoneBspBuild has to run first, since the other tree walks
// start at the bspRoot it sets. ZoneCoverageBuild then runs segment and point tests over a grid
// and packs a two-bit code per cell, which ZoneCoverageKind reads back without touching the tree.
// Nodes and coverage bytes of the zones share two arrays in MapZones, so a zone keeps indices into
// them, not pointers. Insertion and the segment test also share bspStack, so neither may run
// inside the other.
float Side(const BspNode& n, float px, float py) { return (px - n.x) * n.dy - (py - n.y) * n.dx; }

// The push may move the node array, so a reference to a node taken before this call must not be
// used after it.
int32_t NewNode(MapZones* zones, const Segment& s) {
    zones->nodes.push_back({s.x, s.y, s.dx, s.dy, -1, -1});
    return (int32_t)zones->nodes.size() - 1;
}

// The pieces of s before and after the parameter t.
void Split(const Segment& s, float t, Segment* first, Segment* second) {
    *first = {s.x, s.y, s.dx * t, s.dy * t};
    *second = {s.x + s.dx * t, s.y + s.dy * t, s.dx * (1 - t), s.dy * (1 - t)};
}

// Hangs a new node made from the piece under the child link, or queues the
// piece for the child.
void Place(MapZones* zones, int32_t node, bool front, const Segment& piece) {
    int32_t child = front ? zones->nodes[node].front : zones->nodes[node].back;
    if (child >= 0) {
        zones->bspStack.push_back({child, piece});
        return;
    }
    int32_t made = NewNode(zones, piece);
    (front ? zones->nodes[node].front : zones->nodes[node].back) = made;
}

// A piece walks down from the root until it reaches a missing child and becomes a node there. A
// node's line counts as endless: u is not tested, so an edge is cut even where it crosses beyond
// the node's own segment.
void Insert(MapZones* zones, int32_t root, const Segment& segment) {
    zones->bspStack.clear();
    zones->bspStack.push_back({root, segment});
    while (!zones->bspStack.empty()) {
        int32_t node = zones->bspStack.back().first;
        Segment s = zones->bspStack.back().second;
        zones->bspStack.pop_back();
        for (;;) {
            // A copy, because Place can grow the node array.
            const BspNode n = zones->nodes[node];
            float         t = 0, u = 0;
            // Hits within 0.01 % of either end do not cut, which avoids sliver nodes; such a piece
            // goes whole to the side of its midpoint.
            if (MathIntersectLines({s.x, s.y}, {s.dx, s.dy}, {n.x, n.y}, {n.dx, n.dy}, &t, &u) && t > 0.0001f &&
                t < 0.9999f) {
                Segment first, second;
                Split(s, t, &first, &second);
                bool startFront = !(Side(n, s.x, s.y) < 0);
                Place(zones, node, startFront, first);
                Place(zones, node, !startFront, second);
                break;
            }
            // The midpoint decides because an end may lie on the line. A piece along the line
            // gives 0 and goes to the back.
            bool    front = Side(n, s.x + s.dx * 0.5f, s.y + s.dy * 0.5f) > 0;
            int32_t child = front ? n.front : n.back;
            if (child < 0) {
                Place(zones, node, front, s);
                break;
            }
            node = child;
        }
    }
}

}  // namespace

namespace IZones {

// Inside means front, so the outline must run with its interior on the right of each edge (y up):
// for the edge (0, 0) to (0, 10) the point (5, 5) gives s = 50, front.
void ZoneBspBuild(MapZones* zones, Zone* zone) {
    ASSERT(zone->vertexCount > 2 && "zone->vertexCount > 2");
    const uint32_t  n = zone->vertexCount;
    const MathVec2* v = &zones->vertices[zone->firstVertex];
    std::vector<Segment> edges(n);
    for (uint32_t i = 0; i < n; ++i) {
        const MathVec2& a = v[i];
        // The last vertex joins back to the first, closing the outline.
        const MathVec2& b = v[i + 1 < n ? i + 1 : 0];
        edges[i] = {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    CRandom random(0);
    // The swap partner is one of 0 to n - 2, so the last edge keeps its place and is inserted
    // last.
    for (uint32_t i = 0; i + 1 < n; ++i)
        std::swap(edges[random.Next() % (n - 1)], edges[i]);
    zone->bspRoot = NewNode(zones, edges[0]);
    for (uint32_t i = 1; i < n; ++i)
        Insert(zones, zone->bspRoot, edges[i]);
    zones->bspStack.clear();
    zones->bspStack.shrink_to_fit();
}

bool ZoneBspPointInside(const MapZones* zones, const Zone* zone, const MathVec2& point) {
    int32_t node = zone->bspRoot;
    for (;;) {
        const BspNode& n = zones->nodes[node];
        if (Side(n, point.x, point.y) > 0) {
            if (n.front < 0)
                return true;
            node = n.front;
        } else {
            if (n.back < 0)
                return false;
            node = n.back;
        }
    }
}

// True when no part of the disk reaches an outside leaf. Subtrees still to be checked wait on
// diskStack, and the first failure ends the search.
bool ZoneBspDiskInside(MapZones* zones, const Zone* zone, const MathVec2& c, float r) {
    std::vector<int32_t>& stack = zones->diskStack;
    stack.clear();
    stack.push_back(zone->bspRoot);
    while (!stack.empty()) {
        int32_t node = stack.back();
        stack.pop_back();
        for (;;) {
            const BspNode& n = zones->nodes[node];
            float          ux = c.x - n.x, uy = c.y - n.y;
            float          recip = n.dx * n.dx + n.dy * n.dy;
            MathRecip(&recip);
            // u is the foot of the perpendicular from the centre, as a fraction of the node's
            // segment; (ox, oy) is the offset from there. For a node at (0, 0) with direction (0,
            // 10) and centre (3, 5), u = 0.5 and the offset is (3, 0): radius 4 overlaps the line
            // (16 > 9), radius 3 merely touches it and does not.
            float u = (uy * n.dy + ux * n.dx) * recip;
            float ox = ux - n.dx * u, oy = uy - n.dy * u;
            if (r * r > ox * ox + oy * oy) {
                // An overlapped line with either child missing refuses the disk, even when the
                // missing one is the front.
                if (n.front < 0 || n.back < 0)
                    return false;
                stack.push_back(n.front);
                stack.push_back(n.back);
                break;
            }
            if (!(ux * n.dy - uy * n.dx > 0)) {
                if (n.back < 0)
                    return false;
                node = n.back;
            } else {
                // This branch ended inside; the pending ones still have to agree.
                if (n.front < 0)
                    break;
                node = n.front;
            }
        }
    }
    return true;
}

// Pieces that end in a front leaf set someInside, those that end in a back leaf clear allInside,
// so a segment crossing the outline gives true and false.
void ZoneBspSegment(MapZones* zones, const Zone* zone, const Segment& segment, bool* someInside,
                    bool* allInside) {
    *someInside = false;
    *allInside = true;
    auto& stack = zones->bspStack;
    stack.clear();
    stack.push_back({zone->bspRoot, segment});
    while (!stack.empty()) {
        int32_t node = stack.back().first;
        Segment s = stack.back().second;
        stack.pop_back();
        for (;;) {
            const BspNode& n = zones->nodes[node];
            float          m = Side(n, s.x, s.y), b = Side(n, s.x + s.dx, s.y + s.dy);
            // Strictly opposite signs also keep m - b from being zero. With m = 30 and b = -10 the
            // cut is at t = 0.75.
            if ((m > 0 && b < 0) || (m < 0 && b > 0)) {
                Segment first, second;
                Split(s, m / (m - b), &first, &second);
                const Segment& frontPiece = m > 0 ? first : second;
                const Segment& backPiece = m > 0 ? second : first;
                if (n.front < 0)
                    *someInside = true;
                else
                    stack.push_back({n.front, frontPiece});
                if (n.back < 0)
                    *allInside = false;
                else
                    stack.push_back({n.back, backPiece});
                break;
            }
            if (!(m > 0)) {
                if (n.back < 0) {
                    *allInside = false;
                    break;
                }
                node = n.back;
            } else {
                if (n.front < 0) {
                    *someInside = true;
                    break;
                }
                node = n.front;
            }
        }
    }
}

void ZoneCoverageBuild(MapZones* zones, Zone* zone, const float box[4]) {
    // Clipped to the map on both sides, so an outline wholly off the map
    // gives an empty rectangle at its edge and every cell number fits.
    const float* m = zones->rect;
    float        x0 = std::clamp(box[0], m[0], m[2]), y0 = std::clamp(box[1], m[1], m[3]);
    float        x1 = std::clamp(box[2], m[0], m[2]), y1 = std::clamp(box[3], m[1], m[3]);
    int32_t cx0 = (int32_t)std::floor(x0 / COVERAGE_CELL), cy0 = (int32_t)std::floor(y0 / COVERAGE_CELL);
    int32_t cx1 = std::max(cx0, (int32_t)std::ceil(x1 / COVERAGE_CELL));
    int32_t cy1 = std::max(cy0, (int32_t)std::ceil(y1 / COVERAGE_CELL));
    // The width is rounded up to a multiple of four cells so that each row fills whole bytes: 2 to
    // 7 becomes 2 to 10.
    cx1 = cx0 + ((cx1 - cx0 + 3) & ~3);
    int32_t* r = zone->coverage;
    r[0] = cx0, r[1] = cy0, r[2] = cx1, r[3] = cy1;
    zone->coverageOffset = (uint32_t)zones->coverage.size();
    // Bytes added by resize are zero, which the |= below relies on. The pointer is taken after it,
    // as the array may move.
    zones->coverage.resize(zones->coverage.size() + (size_t)(cx1 - cx0) * (cy1 - cy0) / 4);
    uint8_t* out = zones->coverage.data() + zone->coverageOffset;
    // The first cell of a byte takes its top two bits: codes 1, 3, 3, 0 give 0x7C.
    uint32_t shift = 6;
    for (int32_t y = cy0; y < cy1; ++y) {
        for (int32_t x = cx0; x < cx1; ++x) {
            const float   fx = x * COVERAGE_CELL, fy = y * COVERAGE_CELL, s = COVERAGE_CELL;
            const Segment edges[4] = {{fx, fy, s, 0}, {fx, fy + s, s, 0}, {fx, fy + s, 0, -s}, {fx + s, fy + s, 0, -s}};
            bool          crossed = false, inside = true;
            for (const Segment& e : edges) {
                bool some = false, all = true;
                ZoneBspSegment(zones, zone, e, &some, &all);
                crossed = crossed || (some && !all);
                inside = inside && all;
            }
            // 3 is a cell whose four edges lie wholly inside, 1 a partly covered one, 0 none. With
            // no edge crossed and not all inside, the corner decides between 1 and 0.
            uint32_t code = crossed ? 1 : inside ? 3 : ZoneBspPointInside(zones, zone, {fx, fy}) ? 1 : 0;
            *out |= (uint8_t)(code << shift);
            if (shift) {
                shift -= 2;
            } else {
                shift = 6;
                ++out;
            }
        }
    }
}

// Gives the same codes for a map cell of any level. Level 0 cells are half a coverage cell wide,
// level 1 matches it, and each further level doubles: level 3, x = 2 spans coverage cells 8 to 11.
uint32_t ZoneCoverageKind(const MapZones* zones, const Zone* zone, uint32_t level, int32_t x, int32_t y) {
    int32_t x0, y0, x1, y1;
    if (level) {
        int32_t span = 1 << (level - 1);
        x0 = x * span, y0 = y * span, x1 = x0 + span, y1 = y0 + span;
    } else {
        x0 = x >> 1, y0 = y >> 1, x1 = x0 + 1, y1 = y0 + 1;
    }
    const int32_t* r = zone->coverage;
    int32_t        ix0 = std::max(x0, r[0]), iy0 = std::max(y0, r[1]);
    int32_t        ix1 = std::min(x1, r[2]), iy1 = std::min(y1, r[3]);
    // An empty rectangle also leaves here, before the assert, which its offset could fail by
    // equalling the array's size.
    if (ix0 >= ix1 || iy0 >= iy1)
        return 0;
    ASSERT(zone->coverageOffset < zones->coverage.size() && "index < m_count");
    const uint8_t* bits = zones->coverage.data() + zone->coverageOffset;
    bool           full = false;
    for (int32_t cy = iy0; cy < iy1; ++cy) {
        for (int32_t cx = ix0; cx < ix1; ++cx) {
            uint64_t index = (uint64_t)(cy - r[1]) * (uint64_t)(r[2] - r[0]) + (uint64_t)(cx - r[0]);
            // Mirrors the packing order: index 5 is in byte 1, shifted by 4.
            uint32_t code = bits[index / 4] >> (6 - 2 * (index % 4)) & 3;
            if (code == 1)
                return 1;
            full = full || code == 3;
        }
    }
    if (!full)
        return 0;
    // Whatever sticks out of the zone's rectangle is uncovered, so a cell reaching past it is at
    // best partial.
    bool cut = ix0 != x0 || iy0 != y0 || ix1 != x1 || iy1 != y1;
    return cut ? 1 : 3;
}

}  // namespace IZones
