// Map parameters and mission start points.
#include "engine/map/services/MapParams.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/Str.h"
#include "engine/model/Model.h"
#include "engine/model/ModelMtl.h"

#include <cmath>
#include <cstring>

// Sets up and loads the two records: the map's rectangle, flags and GUID, and the mission's view
// and start points. MapParamsInit splits an odd chunk count unevenly: 3 chunks give x0 = -3072 and
// x1 = 6144. Both loaders read through a ByteReader, but MapParamsLoad fails as a whole, while
// MapMissionLoad keeps what it read before a broken start list. The mission getters then serve the
// stored lists as they are.
void MapParamsInit(MapParams* params, float width, float height) {
    MathVec2 dims = {width, height};
    struct {
        uint32_t x, y;
    } chunkDims = {MathFloatToUnsigned(dims.x / CHUNK_DIMS), MathFloatToUnsigned(dims.y / CHUNK_DIMS)};
    ASSERT(chunkDims.x * CHUNK_DIMS == dims.x);
    ASSERT(chunkDims.y * CHUNK_DIMS == dims.y);
    uint32_t cx = chunkDims.x, cy = chunkDims.y;
    params->x0 = -(float)(cx / 2) * CHUNK_DIMS;
    params->y0 = -(float)(cy / 2) * CHUNK_DIMS;
    params->x1 = (float)(cx - cx / 2) * CHUNK_DIMS;
    params->y1 = (float)(cy - cy / 2) * CHUNK_DIMS;
    params->flags = 0x3000000 | MAP_FLAG_TEX_VARIANT;
    ModelSetOverbright(1);
    memset(params->guid, 0, sizeof(params->guid));
}

// Reads into a local record and copies it only after the signature, version and rectangle pass, so
// a rejected chunk leaves *params as it was.
bool MapParamsLoad(MapParams* params, const wchar_t* filename, uint32_t bytes, const void* data) {
    ByteReader in(data, bytes);
    uint32_t   signature;
    uint8_t    version;
    MapParams  read;
    if (!in.Read(&signature) || !in.Read(&version) || !in.Read(&read))
        return false;
    if (signature != MAP_PARAMS_SIGNATURE || version != 2)
        return false;
    // The rectangle is whole chunks, no wider than the layers take, near
    // enough to the origin that every layer's cell numbers fit their integers.
    for (float edge : {read.x0, read.y0, read.x1, read.y1})
        if (!(edge >= -MAP_MAX_COORD && edge <= MAP_MAX_COORD))
            return false;
    // The negated comparisons here and above also reject NaN, which fails every ordered test. A
    // side of 0 passes, so an empty rectangle loads.
    float w = read.x1 - read.x0, h = read.y1 - read.y0;
    for (float side : {w, h}) {
        if (!(side >= 0 && side <= MAP_MAX_SIDE) || fmodf(side, CHUNK_DIMS) != 0)
            return false;
    }
    *params = read;
    // Level 0 is stored as level 1, so later readers never see 0. Levels 1 and 2 keep their flags,
    // and from 3 up the variant bit is forced on.
    uint32_t level = params->flags >> 24;
    if (level == 0) {
        params->flags |= 0x1000000;
        ModelSetOverbright(0);
    } else if (level >= 3) {
        params->flags |= MAP_FLAG_TEX_VARIANT;
    }
    ASSERT(filename[0]);
    // The name without its first character is hashed too, which is why it must not be empty. All
    // four GUID words take the same d, and XOR with it again would restore the stored words.
    uint32_t d = (StrHashI(filename + 1) * 2) ^ StrHashI(filename);
    for (uint32_t& word : params->guid)
        word ^= d;
    return true;
}

// Leaves one zero point in each list. MapMissionLoad appends without clearing, so after this call
// the loaded points begin at index 1.
void MapMissionInit(MapMission* mission) {
    for (TArray<MapStartPoint>& list : mission->starts) {
        list.SetCount(0);
        list.Add({0, 0, 0, 0});
    }
    mission->eye = {0, 0, -7000};
    mission->target = {0, 1, 0};
}

// Reads one list of 13-byte records; a list that runs past the end adds
// nothing, and fails the reader so that nothing after it is read.
static void ReadStartList(TArray<MapStartPoint>* list, ByteReader* in) {
    uint16_t       count;
    const uint8_t* p;
    if (!in->Read(&count) || !in->TakeArray(count, 13, &p))
        return;
    for (uint32_t i = 0; i < count; ++i, p += 13) {
        int32_t  x, y;
        uint32_t value;
        memcpy(&x, p, 4);
        // The 13-byte records put fields at unaligned addresses, hence the copies. The angle byte
        // is signed and scaled so that 127 gives pi, -127 gives -pi and 0 gives 0.
        memcpy(&y, p + 4, 4);
        memcpy(&value, p + 9, 4);
        list->Add({(float)x, (float)y, (float)(int8_t)p[8] * 3.1415927f / 127, value});
    }
}

bool MapMissionLoad(MapMission* mission, uint32_t bytes, const void* data) {
    ByteReader in(data, bytes);
    uint32_t   signature;
    uint8_t    version;
    // 29 bytes are the signature, the version and the six view floats, so the two vector reads
    // below cannot run short. Only the start lists can, and that does not change the result.
    if (!data || bytes < 29 || !in.Read(&signature) || !in.Read(&version))
        return false;
    if (signature != MAP_MISSION_SIGNATURE || version != 10)
        return false;
    in.Read(&mission->eye);
    in.Read(&mission->target);
    ReadStartList(&mission->starts[0], &in);
    ReadStartList(&mission->starts[1], &in);
    uint16_t       count;
    const uint8_t* p;
    // These 8 bytes go into x and y bit for bit, without the integer conversion of lists 0 and 1;
    // angle and value stay 0.
    if (in.Read(&count) && count && in.TakeArray(count, 8, &p)) {
        for (uint32_t i = 0; i < count; ++i, p += 8) {
            MapStartPoint point = {0, 0, 0, 0};
            memcpy(&point.x, p, 4);
            memcpy(&point.y, p + 4, 4);
            mission->starts[2].Add(point);
        }
    }
    return true;
}

// Null for an index past the end. The pointer leads into the mission's own list, so use it only
// while that list is unchanged.
const MapStartPoint* MapMissionGetStart(const MapMission* mission, uint32_t type, uint32_t index) {
    ASSERT(type < MAP_MISSION_START_TYPES);
    const TArray<MapStartPoint>& list = mission->starts[type];
    return index < list.Count() ? &list[index] : nullptr;
}

uint32_t MapMissionGetStartCount(const MapMission* mission, uint32_t type) {
    ASSERT(type < MAP_MISSION_START_TYPES);
    return mission->starts[type].Count();
}

void MapMissionGetView(const MapMission* mission, MathVec3* eye, MathVec3* target) {
    *eye = mission->eye;
    *target = mission->target;
}
