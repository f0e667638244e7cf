// Stand-ins for what the bloat needs of layers that are not in the program
// yet: the zones' obstacle circles (a bloated map gets none) and the sight
// builder (no sight solids).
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
