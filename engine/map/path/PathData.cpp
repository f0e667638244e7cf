// The build input of a bloat and the plane loop that builds and writes
// every plane of the "Path" chunk.
#include "base/rtl/Log.h"
#include "engine/map/path/PathBuild.h"
#include "engine/map/services/MsProgress.h"

#include <cstring>
#include <vector>

namespace IPath {
namespace IBuild {

namespace {

// The run of records of the list that carry the plane, from *at on.
template <class T, class P>
uint32_t Run(const TArray<T>& list, uint32_t* at, uint32_t plane, P planeOf) {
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
    uint32_t countAt = out->Count();
    uint32_t built = 0;
    out->Append((const uint8_t*)&built, 4);
    SpanTable*           spans = PathBuildSpansCreate();
    std::vector<Segment> segments;
    uint32_t             segmentAt = 0, portalAt = 0, seedAt = 0;
    bool                 ok = true;
    for (uint32_t plane = 0;; ++plane) {
        uint32_t s0 = Run(input.segments, &segmentAt, plane, [](const PlaneSegment& s) { return s.plane; });
        uint32_t p0 = Run(input.portals, &portalAt, plane, [](const PortalPoint& p) { return (uint32_t)p.plane; });
        uint32_t d0 = Run(input.seeds, &seedAt, plane, [](const SeedPoint& d) { return d.plane; });
        segments.clear();
        for (uint32_t i = s0; i < segmentAt; ++i)
            segments.push_back(input.segments[i].segment);
        progress->Push(plane == 0 ? 1.0f : 0.0f);
        ok = PathBuildPlane(stage, plane, (uint32_t)segments.size(), segments.data(), portalAt - p0,
                            input.portals.Ptr() + p0, seedAt - d0, input.seeds.Ptr() + d0, progress, spans, out);
        progress->Pop();
        if (!ok) {
            LogMsg(2, "Failed to build path map for map index %d", plane);
            break;
        }
        ++built;
        if (segmentAt == input.segments.Count())
            break;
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

}  // namespace IBuild
}  // namespace IPath
