// Stand-ins for the bloat-time builders of the path and sight data, which
// are not in the program yet (they need the props and zones layers): a
// bloated map gets one path plane covering its whole rectangle, no obstacle
// circles and no sight solids. The path data's checksum flag then shows
// that it is not the map's own.
#include "engine/map/MapData.h"
#include "engine/map/path/PathData.h"
#include "engine/map/services/MsChunk.h"
#include "engine/map/sight/Sight.h"
#include "sk/main/provisional/NotYet.h"

#include <cstring>

namespace {

template <class T>
void Sub(uint32_t tag, const T* records, uint32_t count, TArray<uint8_t>* out) {
    MsChunkWrite(MAP_STAGE_BLOATED, tag, count * (uint32_t)sizeof(T), nullptr, out);
    out->Append((const uint8_t*)records, count * (uint32_t)sizeof(T));
}

}  // namespace

bool PathBuildPlanes(const MapBloatState& state, const TArray<MathVec2>&, MsProgress*, TArray<uint8_t>* planes,
                     TArray<uint16_t>* planeProps) {
    NOT_YET("Path plane builder");
    const MapParams&       p = state.params;
    const uint32_t         planeCount = 1;
    IPath::StoredCounts    counts = {0, 0, 1, 0, 0, 1, 0, 0};
    IPath::StoredTrapezoid trapezoid = {{0xFFFFFFFF, 0xFFFFFFFF}, {0xFFFFFFFF, 0xFFFFFFFF}, 0xFFFF, 0xFFFF,
                                        p.y1, p.y0, p.x0, p.x1, p.x0, p.x1};
    const uint8_t          rootType = IPath::SINK_NODE;
    const uint32_t         sink = 0;
    planes->Append((const uint8_t*)&planeCount, 4);
    Sub(0, &counts, 1, planes);
    Sub<uint8_t>(11, nullptr, 0, planes);
    Sub<uint8_t>(1, nullptr, 0, planes);
    Sub(2, &trapezoid, 1, planes);
    Sub(3, &rootType, 1, planes);
    Sub<uint8_t>(4, nullptr, 0, planes);
    Sub<uint8_t>(5, nullptr, 0, planes);
    Sub(6, &sink, 1, planes);
    Sub<uint8_t>(10, nullptr, 0, planes);
    Sub<uint8_t>(9, nullptr, 0, planes);
    planeProps->SetCount(1);
    (*planeProps)[0] = 0;
    return true;
}

void PathGetObstacleCircles(const MapBloatState&, TArray<IPath::Obstacle>* circles) { circles->SetCount(0); }

bool SightBloat(const MapBloatState&, uint32_t bytes, const void* data, TArray<uint8_t>* out) {
    NOT_YET("Sight data builder");
    uint32_t header[2] = {};
    if (bytes < sizeof(header))
        return false;
    memcpy(header, data, sizeof(header));
    if (header[0] != SIGHT_MAGIC || header[1] != SIGHT_VERSION)
        return false;
    out->Append((const uint8_t*)header, sizeof(header));
    for (uint32_t tag : {0u, 1u, 2u, MS_CHUNK_END_TAG})
        Sub<uint8_t>(tag, nullptr, 0, out);
    return true;
}
