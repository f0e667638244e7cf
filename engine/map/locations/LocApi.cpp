// The map's locations: read, converted from the shipped form, released.
#include "engine/map/locations/Locations.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MsChunk.h"

#include <cstring>

namespace {

// Reads a locations chunk into two growable lists, or rewrites a Stripped chunk as a Bloated one.
// Both paths check the same eight-byte header, then walk sub-chunks until the end tag, which alone
// counts as success. The loader copies records as they lie, while the converter expands each
// packed record first.
constexpr float ANGLE_STEP = 0.024543693f;  // 2 pi / 256
constexpr float VALUE_STEP = 0.99998474f;   // 65535 / 65536

bool Header(ByteReader* in) {
    uint32_t header[2];
    return in->Read(&header) && header[0] == LOCATIONS_SIGNATURE && header[1] == 0;
}

}  // namespace

MapLocations* MapLocationsCreate() { return new MapLocations(); }

void MapLocationsDestroy(MapLocations* locations) {
    ASSERT(locations);
    delete locations;
}

MapLocations* MapLocationsLoad(uint32_t bytes, const void* data) {
    ByteReader in(data, bytes);
    if (!data || !Header(&in))
        return nullptr;
    MapLocations* locations = MapLocationsCreate();
    uint32_t      tag = 0, length = 0;
    while (MsChunkReadAny(MAP_STAGE_BLOATED, &in, &tag, &length)) {
        if (tag == MS_CHUNK_END_TAG)
            return locations;
        uint16_t       count;
        const uint8_t* records;
        // Tags index lists[2], so anything above 1 must stop here. A short count or record block
        // also breaks out, and the half-filled object is destroyed below.
        if (tag > 1 || !in.Read(&count) || !in.TakeArray(count, sizeof(MapLocation), &records))
            break;
        TArray<MapLocation>& list = locations->lists[tag];
        // A tag that comes twice adds to its list rather than replacing it.
        list.Append((const MapLocation*)records, count);
        list.SetAlloc(list.Count(), list.Count());
    }
    MapLocationsDestroy(locations);
    return nullptr;
}

bool MapLocationsBloat(uint32_t bytes, const void* data, TArray<uint8_t>* out) {
    ByteReader in(data, bytes);
    if (!data || !Header(&in))
        return false;
    // The header is the same in both forms, so its 8 bytes are copied unchanged.
    out->Append((const uint8_t*)data, 8);
    uint32_t tag = 0;
    while (MsChunkReadAny(MAP_STAGE_STRIP, &in, &tag, nullptr)) {
        if (tag != 0 && tag != 1 && tag != MS_CHUNK_END_TAG)
            return false;
        uint32_t place = 0;
        MsChunkWrite(MAP_STAGE_BLOATED, tag, 0, &place, out);
        if (tag == MS_CHUNK_END_TAG)
            return true;
        uint16_t count;
        if (!in.Read(&count))
            return false;
        out->Append((const uint8_t*)&count, 2);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* p;
            // On failure the bytes already appended stay in out.
            if (!in.Take(11, &p))
                return false;
            float    xy[2];
            uint16_t value;
            memcpy(xy, p, 8);
            memcpy(&value, p + 9, 2);
            // Angle code 64 becomes about 1.5708, a quarter turn; value code 65535 becomes about
            // 65534.
            MapLocation location = {xy[0], xy[1], p[8] * ANGLE_STEP, value * VALUE_STEP};
            out->Append((const uint8_t*)&location, sizeof(location));
        }
        MsChunkEnd(MAP_STAGE_BLOATED, place, out);
    }
    return false;
}
