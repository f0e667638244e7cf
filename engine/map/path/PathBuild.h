// The path builder of one plane: the trapezoidal decomposition of the plane
// by its outline segments (f64, tolerance 0.01), with its point-location
// graph of X, Y and sink nodes, the removal of zero-height trapezoids, the
// restriction to what the seed points reach, the portals that join the
// plane to others, and the writing of the plane's ten sub-chunks.
//
// Segments are inserted in the order given; each first goes through the
// segment BSP, so that the decomposition only sees segments that touch.
// Trapezoids and nodes are never moved once made (every link is a pointer).
// A plane whose data cannot be built (a two-sided portal towards another
// plane, an unbounded region reached, no seed point on the plane, too many
// pieces) fails with a log line; nothing here ends the program on data.
// The map-loading thread only; the span table belongs to one bloat.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/map/collision/Collision.h"
#include "engine/map/path/PathBsp.h"

#include <cstdint>

class MsProgress;

namespace IPath {
namespace IBuild {

constexpr uint32_t NO_TAG = 0xFFFF;

// A portal record of the builder's input (16 bytes).
#pragma pack(push, 1)
struct PortalPoint {
    uint16_t plane;
    uint16_t targetPlane;
    uint16_t link;
    uint8_t  flags;  // 1, 2: closed in one direction
    uint8_t  unused;
    float    reserved[2];
};
#pragma pack(pop)
static_assert(sizeof(PortalPoint) == 16, "portal point");

struct SeedPoint {
    double   x, y;
    uint32_t plane;
};

// The input of every plane, each list in plane order. A segment's tag is
// the index of its portal among its plane's portal points, NO_TAG for a wall.
struct PlaneSegment {
    Segment  segment;
    uint32_t plane;
};
struct BuildInput {
    TArray<PlaneSegment> segments;
    TArray<PortalPoint>  portals;
    TArray<SeedPoint>    seeds;
    TArray<uint16_t>     planeProps;  // prop index per plane: its length is the plane count expected
};

// The spans of the portal edges already built, shared by the planes of one
// bloat: key link id | plane << 16.
struct SpanTable;
SpanTable* PathBuildSpansCreate();
void       PathBuildSpansDestroy(SpanTable* spans);  // null allowed

// Builds plane `plane` and appends its ten sub-chunks (stage: Bloated).
// False (logged) when the plane fails; nothing is written when it fails
// before the writing, and the sub-chunks written so far stay otherwise.
bool PathBuildPlane(uint32_t stage, uint32_t plane, uint32_t segmentCount, const Segment* segments,
                    uint32_t portalCount, const PortalPoint* portals, uint32_t seedCount, const SeedPoint* seeds,
                    MsProgress* progress, SpanTable* spans, TArray<uint8_t>* out);

// The ground's flood: the terrain's height samples (across x down, row 0 at
// the map's top edge y1, column 0 at x0, 96 units apart), the map class
// (the slope limits: 30/35/15 degrees up to class 1, 40/45/10 above), bit 0
// of the map's flags (ground at height 0 or more is open whatever its
// slope), the start points and the protected segments (point pairs).
struct FloodInput {
    uint32_t        mapClass;
    bool            openBelow;
    float           x0, y1;
    uint32_t        across, down;
    const float*    heights;
    uint32_t        startCount;
    const MathVec2* starts;
    uint32_t        protectedCount;
    const MathVec2* protectedPoints;
};
// Appends the ground's outline segments of plane 0, shuffled.
void PathFloodGround(const FloodInput& in, TArray<PlaneSegment>* segments);

// Turns pathing records (the collision layer's and the props', in plane
// order) into segments, portal points and seed points: flag 1 a seed, flag
// 2 no segment to the next record, flag 4 a portal (8 and 0x10 closed one
// way). A zero-length segment is dropped with a line.
void PathAddPathingRecords(const TArray<PathBuildVertex>& records, BuildInput* input);

// Builds and writes every plane in order: u32 plane count, then the planes.
// False (logged) on the first plane that fails or when fewer planes than
// expected were built.
bool PathBuildPlanes(uint32_t stage, uint32_t expected, const BuildInput& input, MsProgress* progress,
                     TArray<uint8_t>* out);

}  // namespace IBuild
}  // namespace IPath
