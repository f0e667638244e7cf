// The "Terrain" chunk: the import of its bloated form into a terrain, and the
// bloat of its shipped (stripped) form.
//
// Both forms start with u32 0x87821134, u32 version 17 (no framing). Bloated,
// each record {u8 tag, u32 length, body}: 0 parameters (26 bytes: u32 dims.x,
// u32 dims.y, f32 view range, f32 sun elevation, u16 shadow colour RGB565,
// f32 ambient, f32 diffuse); 1 heights (f32, the full 32 x 32 blocks in
// row-major block order); 2 tile ids (bytes, same order); 4 tile types (u8 n,
// n bytes); 5 tile surfaces (u8 n, n bytes); 3 tile flags (2 bits a tile,
// blocks of 32 rows of 8 bytes); 9 intensities (bytes, block order); 7
// shadows (per chunk u32 n, n bytes of run code, a 128-byte block); 3 again,
// optional, shiny parameters (17 bytes: one unread, four floats); 255 end.
// Stripped, each record {u8 tag, body}: 0 packed parameters (9 bytes: u32 w
// with the view range in chunks in bits 0-5, binary 10 in bits 6-7, 96 in
// bits 8-15, dims.y / 32 - 1 in 16-23, dims.x / 32 - 1 in 24-31; u8 angle code
// (a * pi / 508); u16 shadow colour; u8 ambient and diffuse codes (c * 2 /
// 255)); 1 height stream; 2 tile ids; 4 and 5 packed tables; 3 tile flags;
// 7 shadows; 3 optional shiny parameters; 255 end. No intensities: the bloat
// computes them.
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/map/terrain/TrnCodec.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/map/services/MapData.h"

#include <cmath>
#include <cstring>

namespace ITerrain {

constexpr uint32_t TERRAIN_MAGIC   = 0x87821134;
constexpr uint32_t TERRAIN_VERSION = 17;
constexpr uint32_t PARAMS_BYTES    = 26;
constexpr float    MAX_ELEVATION   = 1.5707964f;

struct ImportState {
    uint32_t         stage;  // first field: the framing of the records
    const MapParams* params;
    uint32_t         flags;
    Terrain*         terrain;
    uint32_t         maxTileId;
};

typedef bool (*ImportStep)(ImportState* state, ByteReader* in);

// The body of the next record, which carries the tag and holds at least
// `need` bytes; the reader steps behind the record.
static bool ReadRecord(ByteReader* in, uint32_t tag, uint64_t need, ByteReader* body) {
    return MsChunkReadBody(MAP_STAGE_RAW, in, tag, body) && body->size >= need;
}

static uint64_t Samples(const Terrain* terrain) { return (uint64_t)terrain->dims.x * terrain->dims.y; }

// Fills the full blocks of a sample map from stored block order and copies
// the edges.
template <class T>
static void FillBlocks(CTileMap<T>* map, const uint8_t* body) {
    uint32_t blocks = map->FullBlocks();
    for (uint32_t n = 0; n < blocks; ++n)
        memcpy(map->FullBlock(n), body + (size_t)n * 1024 * sizeof(T), 1024 * sizeof(T));
    map->CopyEdges();
}

static bool StepHeader(ImportState*, ByteReader* in) {
    uint32_t header[2];
    return in->Read(&header) && header[0] == TERRAIN_MAGIC && header[1] == TERRAIN_VERSION;
}

// The fewest bytes the records after the parameters take for a terrain of
// the dims: each record's header, the sample maps and tile flags whole, the
// two tables and the end at their smallest, a shadow record per chunk.
static uint64_t MinBytesAfterParams(Dims dims) {
    const uint64_t header = 5, samples = (uint64_t)dims.x * dims.y;
    const uint64_t chunks = (uint64_t)(dims.x / CHUNK_SIZE) * (dims.y / CHUNK_SIZE);
    return 8 * header + samples * 4 + samples + 2 + samples / 4 + samples + chunks * (4 + SHADOW_BLOCK);
}

// Everything is checked before the terrain is built: each side whole chunks
// and at most TERRAIN_MAX_DIMS, the map's rectangle exactly as wide and tall,
// a finite view range the scheduler can take, and the bytes for the records
// that the dims ask for present.
static bool CheckParams(const ImportState* state, Dims dims, float range, float angle, uint64_t left) {
    const MapParams& rect = *state->params;
    if (!dims.x || !dims.y || dims.x % CHUNK_SIZE || dims.y % CHUNK_SIZE || dims.x > TERRAIN_MAX_DIMS ||
        dims.y > TERRAIN_MAX_DIMS) {
        LogMsg(2, "Terrain: bad dims %u x %u", dims.x, dims.y);
        return false;
    }
    if (dims.x * XY_DIST != rect.x1 - rect.x0 || dims.y * XY_DIST != rect.y1 - rect.y0) {
        LogMsg(2, "Terrain: dims %u x %u do not match the map's %g x %g", dims.x, dims.y, rect.x1 - rect.x0,
               rect.y1 - rect.y0);
        return false;
    }
    if (!(range >= 0 && range <= TERRAIN_MAX_VIEW_RANGE) || !(angle >= 0 && angle <= MAX_ELEVATION)) {
        LogMsg(2, "Terrain: bad view range %g or sun elevation %g", range, angle);
        return false;
    }
    if (left < MinBytesAfterParams(dims)) {
        LogMsg(2, "Terrain: dims %u x %u need more than the chunk's %u bytes", dims.x, dims.y, (uint32_t)left);
        return false;
    }
    return true;
}

static bool StepParams(ImportState* state, ByteReader* in) {
    ByteReader body;
    if (!ReadRecord(in, 0, PARAMS_BYTES, &body))
        return false;
    Dims     dims;
    dims.x = body.Get<uint32_t>();
    dims.y = body.Get<uint32_t>();
    float    range = body.Get<float>(), angle = body.Get<float>();
    uint16_t shadow = body.Get<uint16_t>();
    float    ambient = body.Get<float>(), diffuse = body.Get<float>();
    if (!CheckParams(state, dims, range, angle, in->Left()))
        return false;
    if (state->terrain)
        return true;
    Terrain* terrain = new Terrain();
    terrain->type = TERRAIN_TYPE_CLIENT;
    terrain->dims = dims;
    terrain->chunkDims = {dims.x / CHUNK_SIZE, dims.y / CHUNK_SIZE};
    terrain->createFlags = state->flags;
    terrain->mapRect = {state->params->x0, state->params->y0, state->params->x1, state->params->y1};
    TerrainBuildParts(terrain);
    state->terrain = terrain;
    UpdateSetViewRange(terrain, range);
    terrain->tex.SetAmbient(terrain, ambient > 0.01f ? ambient : 0.01f);
    terrain->tex.SetSunElevation(terrain, angle);
    terrain->tex.SetShadowColor565(terrain, shadow);
    terrain->tex.SetDiffuse(terrain, diffuse > 0.01f ? diffuse : 0.01f);
    return true;
}

static bool StepHeights(ImportState* state, ByteReader* in) {
    ByteReader body;
    if (!ReadRecord(in, 1, Samples(state->terrain) * 4, &body))
        return false;
    FillBlocks(&state->terrain->mapMgr.heightMap, body.data);
    state->terrain->mapMgr.UpdateHeightRangeAll();
    return true;
}

static bool StepTileIds(ImportState* state, ByteReader* in) {
    uint64_t   samples = Samples(state->terrain);
    ByteReader body;
    if (!ReadRecord(in, 2, samples, &body))
        return false;
    const uint8_t* ids = body.data;
    state->maxTileId = 0;
    for (uint64_t i = 0; i < samples; ++i)
        state->maxTileId = ids[i] > state->maxTileId ? ids[i] : state->maxTileId;
    FillBlocks(&state->terrain->mapMgr.tileMap, ids);
    return true;
}

// A table {u8 n, n bytes}; false when short.
static bool ReadTable(ByteReader* in, uint32_t tag, const uint8_t** values, uint32_t* count) {
    ByteReader body;
    if (!ReadRecord(in, tag, 1, &body) || body.size < 1u + body.data[0])
        return false;
    *count = body.data[0];
    *values = body.data + 1;
    return true;
}

static bool StepTileTypes(ImportState* state, ByteReader* in) {
    const uint8_t* values;
    uint32_t       count;
    if (!ReadTable(in, 4, &values, &count))
        return false;
    // Every tile id must name a type.
    if (state->maxTileId >= count)
        return false;
    state->terrain->mapMgr.SetTileTypes(count, values);
    return true;
}

static bool StepTileSurfaces(ImportState* state, ByteReader* in) {
    const uint8_t* values;
    uint32_t       count;
    if (!ReadTable(in, 5, &values, &count))
        return false;
    if (count != state->terrain->mapMgr.GetTileCount())
        return false;
    state->terrain->mapMgr.SetTileSurfaces(count, values);
    return true;
}

static bool StepTileFlags(ImportState* state, ByteReader* in) {
    Terrain*   terrain = state->terrain;
    ByteReader record;
    if (!ReadRecord(in, 3, Samples(terrain) / 4, &record))
        return false;
    const uint8_t* body = record.data;
    uint32_t       stride = terrain->dims.x / 4;
    uint32_t       blocksX = terrain->dims.x / 32, blocksY = terrain->dims.y / 32;
    uint8_t*       map = terrain->mapMgr.tileFlagMap.Ptr();
    for (uint32_t by = 0; by < blocksY; ++by)
        for (uint32_t bx = 0; bx < blocksX; ++bx, body += 256)
            for (uint32_t row = 0; row < 32; ++row)
                memcpy(map + (size_t)(by * 32 + row) * stride + bx * 8, body + row * 8, 8);
    return true;
}

static bool StepIntensities(ImportState* state, ByteReader* in) {
    ByteReader body;
    if (!ReadRecord(in, 9, Samples(state->terrain), &body))
        return false;
    FillBlocks(&state->terrain->mapMgr.intensityMap, body.data);
    return true;
}

static bool StepShadows(ImportState* state, ByteReader* in) {
    ByteReader body;
    if (!ReadRecord(in, 7, 0, &body))
        return false;
    ShadowData&      shadow = state->terrain->mapMgr.shadowData;
    uint32_t         chunks = shadow.records.Count();
    TArray<uint32_t> offsets;
    shadow.m_shadowData.SetCount(0);
    for (uint32_t i = 0; i < chunks; ++i) {
        uint32_t       n;
        const uint8_t* p;
        if (!body.Read(&n) || !body.Take((uint64_t)n + SHADOW_BLOCK, &p))
            return false;
        offsets.Add(shadow.m_shadowData.Append(p, n));
        shadow.records[i].byteCount = n;
        memcpy(shadow.records[i].block, p + n, SHADOW_BLOCK);
    }
    for (uint32_t i = 0; i < chunks; ++i)
        shadow.records[i].data = shadow.m_shadowData.Ptr() + offsets[i];
    return true;
}

static bool StepShiny(ImportState* state, ByteReader* in) {
    uint64_t   start = in->pos;
    ByteReader body;
    if (!MsChunkReadBody(MAP_STAGE_RAW, in, 3, &body)) {
        in->Seek(start);
        return true;
    }
    // {u8, f32 at 1, 5, 9 and 13}: the parameters in the order 13, 9, 1, 5.
    if (body.size < 17 || !body.Skip(1))
        return false;
    float at1 = body.Get<float>(), at5 = body.Get<float>(), at9 = body.Get<float>(), at13 = body.Get<float>();
    float params[4] = {at13, at9, at1, at5};
    state->terrain->tex.SetShiny(nullptr, params);
    return true;
}

static bool StepEnd(ImportState* state, ByteReader* in) { return MsChunkReadEnd(state, in); }

struct StepInfo {
    ImportStep step;
    float      cost;
};

static const StepInfo s_importSteps[] = {
    {StepHeader, 0.04f},      {StepParams, 0.10f},      {StepHeights, 0.10f}, {StepTileIds, 0.10f},
    {StepTileTypes, 0.10f},   {StepTileSurfaces, 0.10f}, {StepTileFlags, 0.10f}, {StepIntensities, 0.12f},
    {StepShadows, 0.12f},     {StepShiny, 0.04f},       {StepEnd, 0.12f},
};

// The dependency list: the shiny texture file first (flag 0x08), then the
// tile texture files.
static bool ReadPaths(Terrain* terrain, const wchar_t* paths) {
    if ((terrain->createFlags & 0x08) && *paths) {
        terrain->tex.SetShiny(paths, terrain->tex.Shiny());
        paths += StrLen(paths) + 1;
    }
    return terrain->tex.SetTileTextures(paths);
}

}  // namespace ITerrain

using namespace ITerrain;

Terrain* TerrainDataImport(const MapParams& params, uint32_t flags, uint32_t dataLength, const void* data,
                           const wchar_t* paths, MsProgress* progress) {
    ASSERT(!dataLength || data);
    ASSERT(paths);
    ImportState state = {MAP_STAGE_RAW, &params, flags, nullptr, 0};
    ByteReader  in(data, dataLength);
    for (const StepInfo& info : s_importSteps) {
        progress->Push(info.cost);
        bool ok = info.step(&state, &in);
        progress->Pop();
        if (!ok) {
            if (state.terrain)
                TerrainDestroy(state.terrain);
            return nullptr;
        }
    }
    if (!ReadPaths(state.terrain, paths)) {
        TerrainDestroy(state.terrain);
        return nullptr;
    }
    return state.terrain;
}

Terrain* TerrainImport(const MapParams& params, uint32_t bloatDataLength, const void* bloatData, const wchar_t* deps,
                       MsProgress* progress) {
    ASSERT(bloatDataLength);
    ASSERT(bloatData);
    ASSERT(deps);
    ASSERT(progress);
    Terrain* terrain = TerrainDataImport(params, params.flags, bloatDataLength, bloatData, deps, progress);
    if (!terrain)
        LogMsg(2, "Terrain: Failed to import data.");
    return terrain;
}
