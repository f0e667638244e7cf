// The build input of a bloat and the plane loop that builds and writes
// every plane of the "Path" chunk.
#include "engine/map/path/PathData.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MapData.h"
#include "engine/map/services/MapNavLayers.h"
#include "engine/map/collision/Collision.h"
#include "engine/map/path/PathBuild.h"
#include "engine/map/services/MsProgress.h"
#include "engine/map/terrain/Terrain.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace IPath {
namespace IBuild {

namespace {

// The run of records of the list that carry the plane, from *at on.
template <class T, class P>
uint32_t Run(const TArray<T>& list, uint32_t* at, uint32_t plane, P planeOf) {
    // The caller's cursor moves past the run, so a plane with no records returns *at unchanged and
    // an empty range. With planes 0, 0, 1 and *at 0, plane 0 gives first 0 and *at 2, and plane 1
    // then gives first 2 and *at 3. This works because the lists are in plane order and the planes
    // are asked for in rising order.
    uint32_t first = *at;
    while (*at < list.Count() && planeOf(list[*at]) == plane)
        ++*at;
    return first;
}

}  // namespace

bool PathBuildPlanes(uint32_t stage, uint32_t expected, const BuildInput& input, MsProgress* progress,
                     TArray<uint8_t>* out) {
    ASSERT(out);
    MsProgress local;
    if (!progress)
        progress = &local;
    // Kept as an offset, not a pointer, because out grows while the planes are appended and its
    // storage may move. The zero written here is patched after the loop.
    uint32_t countAt = out->Count();
    uint32_t built = 0;
    out->Append((const uint8_t*)&built, 4);
    SpanTable*           spans = PathBuildSpansCreate();
    std::vector<Segment> segments;
    uint32_t             segmentAt = 0, portalAt = 0, seedAt = 0;
    bool                 ok = true;
    for (uint32_t plane = 0;; ++plane) {
        // The segment list decides when the loop ends. Portals and seeds are just cut into runs
        // beside it, so one behind the last segment's plane is not reached.
        uint32_t s0 = Run(input.segments, &segmentAt, plane, [](const PlaneSegment& s) { return s.plane; });
        uint32_t p0 = Run(input.portals, &portalAt, plane, [](const PortalPoint& p) { return (uint32_t)p.plane; });
        uint32_t d0 = Run(input.seeds, &seedAt, plane, [](const SeedPoint& d) { return d.plane; });
        segments.clear();
        // The plane number is stripped here because PathBuildPlane takes one contiguous array of
        // plain segments.
        for (uint32_t i = s0; i < segmentAt; ++i)
            segments.push_back(input.segments[i].segment);
        // Plane 0, the ground, is given the whole progress share and the prop planes none.
        progress->Push(plane == 0 ? 1.0f : 0.0f);
        ok = PathBuildPlane(stage, plane, (uint32_t)segments.size(), segments.data(), portalAt - p0,
                            input.portals.Ptr() + p0, seedAt - d0, input.seeds.Ptr() + d0, progress, spans, out);
        progress->Pop();
        // Leaves by break, not return, so that the count is still patched and the span table
        // destroyed. The failed plane is not counted.
        if (!ok) {
            LogMsg(2, "Failed to build path map for map index %d", plane);
            break;
        }
        ++built;
        if (segmentAt == input.segments.Count())
            break;
        // Plane numbers must follow one another without a gap, since the stored planes are
        // identified by their position. After plane 3 the next segment has to carry plane 4.
        if (input.segments[segmentAt].plane != plane + 1) {
            LogMsg(2, "Path build: segments of plane %u out of order", input.segments[segmentAt].plane);
            ok = false;
            break;
        }
    }
    memcpy(out->Ptr() + countAt, &built, 4);
    if (built < expected) {
        LogMsg(2,
               "This map has %u pathable props but only %u pathing maps were built. This can happen when there are "
               "props that have nothing but degenerate pathing segments. Check for props that have been placed in "
               "ways that would invalidate their pathing.  For example a horizontal walkable plane that has been "
               "rotated making it vertical would cause this error.Check DivUruv.log for the locations of the "
               "degenerate pathing data.",
               expected, built);
        ok = false;
    }
    PathBuildSpansDestroy(spans);
    return ok;
}

void PathAddPathingRecords(const TArray<PathBuildVertex>& records, BuildInput* input) {
    // Index of the current plane's first portal. Tags are relative to it, because PathBuildPlane
    // sees just its own plane's portals.
    uint32_t base = input->portals.Count();
    for (uint32_t i = 0; i < records.Count(); ++i) {
        const PathBuildVertex& r = records[i];
        uint32_t               plane = r.plane & 0xFFFF;
        if (i > 0 && plane != (records[i - 1].plane & 0xFFFF))
            base = input->portals.Count();
        // A seed record gives one point and starts no segment.
        if (r.flags & 1) {
            input->seeds.Add({r.x, r.y, plane});
            continue;
        }
        // The next record is taken as the segment's end without comparing planes, so the last
        // record of an outline has to carry the end flag. The last record of the list has no
        // successor at all.
        if ((r.flags & PATH_BUILD_END_OF_OUTLINE) || i + 1 == records.Count())
            continue;
        Vec2d a = {r.x, r.y}, b = {records[i + 1].x, records[i + 1].y};
        // Tested before a portal is added, so a dropped segment leaves no portal entry behind and
        // the tags stay dense.
        if (a.x == b.x && a.y == b.y) {
            LogMsg(0, "Degenerate pathing segment at (%g, %g)", a.x, a.y);
            continue;
        }
        // Segments run from the upper end down, and horizontal ones from the greater x to the
        // smaller. A record pair (0, 0) to (0, 10) is therefore stored from (0, 10) with direction
        // (0, -10).
        bool startsHere = a.y > b.y || (a.y == b.y && a.x >= b.x);
        if (!startsHere)
            std::swap(a, b);
        Segment s = {a, b, {b.x - a.x, b.y - a.y}, NO_TAG};
        if (r.flags & 4) {
            uint8_t oneWay = 0;
            // Swapping the ends also swaps the sides, so the one-way bits are mirrored with it:
            // flag 8 becomes 1 on a segment kept as recorded and 2 on a swapped one. Both flags
            // together give 3 either way.
            if (r.flags & 8)
                oneWay |= startsHere ? 1 : 2;
            if (r.flags & 0x10)
                oneWay |= startsHere ? 2 : 1;
            // Read before the Add below, so it is the index the new portal is about to get. If the
            // plane's portals begin at 5 and 7 exist, the tag is 2.
            s.tag = input->portals.Count() - base;
            input->portals.Add({(uint16_t)plane, r.targetPlane, r.edge, oneWay, 0, {0, 0}});
        }
        input->segments.Add({s, plane});
    }
}

}  // namespace IBuild
}  // namespace IPath

using namespace IPath::IBuild;

bool PathBuildInput(const MapBloatState& state, const TArray<MathVec2>& starts, BuildInput* input) {
    ASSERT(input);
    const MapParams&        params = state.params;
    ITerrain::Dims          dims = {};
    TArray<float>           heights;
    TArray<PathBuildVertex> records;
    TArray<MathVec2>        protectedPoints;
    if (state.terrain)
        TerrainCopyHeights(state.terrain, &dims, &heights);
    CollisionAddToPathBuild(state.collision, &records, &protectedPoints);
    const MapNavLayers* layers = MapGetNavLayers();
    if (layers && layers->propsGetCollision && state.props)
        layers->propsGetCollision(state.props, &records, &protectedPoints);
    // The points are read in pairs, so a last one without a partner is dropped.
    if (protectedPoints.Count() % 2)
        protectedPoints.SetCount(protectedPoints.Count() - 1);

    // The map class is the top byte of the flags: 0x02000001 gives class 2 with the open bit set.
    FloodInput flood = {params.flags >> 24, (params.flags & 1) != 0, params.x0, params.y1, dims.x, dims.y,
                        heights.Ptr(), starts.Count(), starts.Ptr(), protectedPoints.Count(), protectedPoints.Ptr()};
    // The ground goes in before the records, which keeps plane 0 at the front of the segment list
    // as PathBuildPlanes needs.
    PathFloodGround(flood, &input->segments);
    if (!input->segments.Count()) {
        LogMsg(2, "Path build: the ground gives no outline");
        return false;
    }
    for (const MathVec2& p : starts) {
        // Written as a negated range test so that a NaN coordinate fails too. It also keeps the
        // rounding below within int32_t.
        if (!(p.x < 131071.0f && p.x > -131071.0f && p.y < 131071.0f && p.y > -131071.0f)) {
            LogMsg(2, "Path build: start point (%g, %g) out of range", p.x, p.y);
            return false;
        }
        int32_t x = (int32_t)lround(p.x), y = (int32_t)lround(p.y);
        // Integer division cuts towards zero, so seeds land on multiples of 4: 10.6 rounds to 11
        // and becomes 8, and -7 becomes -4.
        input->seeds.Add({(double)(x / 4 * 4), (double)(y / 4 * 4), 0});
    }
    PathAddPathingRecords(records, input);
    if (layers && layers->propsGetLayerProps && state.props)
        layers->propsGetLayerProps(state.props, &input->planeProps);
    // Plane 0 needs an entry even when no prop layer supplied the list, since its length is the
    // number of planes expected.
    if (!input->planeProps.Count())
        input->planeProps.Add(0);
    return true;
}
