// Creation and destruction of a terrain, its map manager and preferences.
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/map/terrain/TrnCodec.h"
#include "base/services/Space.h"

#include <cmath>
#include <cstring>

namespace ITerrain {

// Builds, resets and tears down a terrain and answers simple queries on it. TerrainCreate rounds
// the requested rectangle to whole chunks, lets TerrainBuildParts size the map, chunk, task and
// texture managers from those dims, then fills the maps with flat default ground. TerrainDestroy
// takes it down again, flushing pending tasks first. The preferences are shared by the whole
// process and reach a terrain's textures when it is built or when TerrainApplyPrefs runs. The four
// stack buffers are process-wide too and follow acquire, get, release.
struct Prefs {
    uint32_t texQuality;
    uint32_t reflections;
};
// Process-wide, kept across maps.
static Prefs s_prefs = {2, 1};

// A null slot is free; ChunkStackAcquire and ChunkStackRelease keep it so.
static void* s_stack[4];
static constexpr uint32_t CHUNK_STACK_BYTES = 16376;

// The chunk counts come from plain divisions, so mapDims must be whole chunks, as
// TerrainAdjustRect makes them.
void MapMgr::Create(Dims mapDims) {
    dims = mapDims;
    heightMap.Create(dims);
    // One range for each 1024 tiles: a 64 x 64 map gets 4.
    chunkHeightRange.SetCount((dims.x * dims.y) / 1024);
    chunkHeightRange.Zero(0, chunkHeightRange.Count());
    tileMap.Create(dims);
    tileSurface.SetCount(0);
    tileTypes.SetCount(0);
    intensityMap.Create(dims);
    Dims chunks = {dims.x / CHUNK_SIZE, dims.y / CHUNK_SIZE};
    shadowData.chunks = chunks;
    // Sized before the records are filled, because each record keeps a pointer into this storage.
    // Resizing it later would leave those pointers dangling; ResetShadows therefore only zeroes
    // it.
    shadowData.blocks.SetCount(chunks.x * chunks.y * SHADOW_BLOCK);
    shadowData.blocks.Zero(0, shadowData.blocks.Count());
    shadowData.records.SetCount(chunks.x * chunks.y);
    for (uint32_t i = 0; i < shadowData.records.Count(); ++i)
        shadowData.records[i] = {0, nullptr, shadowData.blocks.Ptr() + i * SHADOW_BLOCK};
    shadowData.m_shadowData.SetCount(0);
    tileFlagDims = dims;
    // One entry covers four tiles, so 64 x 64 tiles take 1024 entries.
    tileFlagMap.SetCount(dims.x * dims.y / 4);
    tileFlagMap.Zero(0, tileFlagMap.Count());
    showGrid = 0;
}

void MapMgr::SetTileTypes(uint32_t count, const uint8_t* types) { tileTypes.Assign(types, count); }

// Keeps the low seven bits of each surface: 0x85 is stored as 5.
void MapMgr::SetTileSurfaces(uint32_t count, const uint8_t* surfaces) {
    tileSurface.SetCount(count);
    for (uint32_t i = 0; i < count; ++i)
        tileSurface[i] = surfaces[i] & 0x7f;
}

// Encodes one empty bitmap and lets all chunks share its code. By the run code a 272-bit row of
// zeros is the bytes 255 and 18 (254 + 18 bits), so four bytes a row leave room.
void MapMgr::ResetShadows() {
    uint8_t  bitmap[SHADOW_BITMAP] = {};
    uint8_t  code[SHADOW_ROWS * 4];
    uint32_t bytes = 0;
    bool     result = ShadowEncode(bitmap, SHADOW_ROW_BITS, SHADOW_ROW_BYTES, SHADOW_ROWS, code, sizeof(code), &bytes);
    ASSERT(result);
    shadowData.m_shadowData.Assign(code, bytes);
    // The pointer is taken after Assign, which may move the storage. Whoever changes m_shadowData
    // later must set the records again.
    for (ShadowRecord& record : shadowData.records) {
        record.byteCount = bytes;
        record.data = shadowData.m_shadowData.Ptr();
    }
    shadowData.blocks.Zero(0, shadowData.blocks.Count());
}

// The output needs SHADOW_ROWS rows of SHADOW_ROW_BYTES. After Create alone a record has no code
// yet, so ResetShadows or a load has to come first.
bool MapMgr::DecodeShadow(Coord coord, uint8_t* output) {
    const ShadowRecord& record = shadowData.records[coord.y * shadowData.chunks.x + coord.x];
    return ShadowDecode(record.data, record.byteCount, output, SHADOW_ROW_BITS, SHADOW_ROW_BYTES, SHADOW_ROWS);
}

// chunkRect counts chunks, with x1 and y1 exclusive. The window read for a chunk is CHUNK_VERTS on
// a side, not CHUNK_SIZE, so it is the vertices that set the range.
void MapMgr::UpdateHeightRange(const Rect& chunkRect) {
    uint32_t chunksX = dims.x / CHUNK_SIZE;
    for (uint32_t cy = chunkRect.y0; cy < chunkRect.y1; ++cy) {
        for (uint32_t cx = chunkRect.x0; cx < chunkRect.x1; ++cx) {
            // Starting from the inverted infinite range, the first finite height replaces both
            // ends.
            HeightRange range = {INFINITY, -INFINITY};
            CTileMapIter<float> iter;
            iter.Init(&heightMap, {cx * CHUNK_SIZE, cy * CHUNK_SIZE, cx * CHUNK_SIZE + CHUNK_VERTS,
                                   cy * CHUNK_SIZE + CHUNK_VERTS});
            for (uint32_t n = 0; n < CHUNK_VERTS * CHUNK_VERTS; ++n, iter.Next()) {
                float h = iter.Get();
                range.min = h < range.min ? h : range.min;
                range.max = h > range.max ? h : range.max;
            }
            chunkHeightRange[cy * chunksX + cx] = range;
        }
    }
}

void MapMgr::UpdateHeightRangeAll() { UpdateHeightRange({0, 0, dims.x / CHUNK_SIZE, dims.y / CHUNK_SIZE}); }

// The caller must have set dims, chunkDims and createFlags. The quality and the lit state are set
// after tex.Create, on a texture part that exists.
void TerrainBuildParts(Terrain* terrain) {
    terrain->mapMgr.Create(terrain->dims);
    terrain->chunkMgr.Create(terrain->chunkDims);
    terrain->taskMgr.Create();
    terrain->tex.Create();
    UpdateCreate(terrain);
    terrain->tex.SetQuality(s_prefs.texQuality);
    if (terrain->createFlags & 0x20)
        terrain->tex.SetLit(terrain, true);
}

}  // namespace ITerrain

using namespace ITerrain;

// Turns a rectangle in world units into whole chunks of tiles. The corner (x0, y1) stays fixed;
// the rectangle grows towards larger x and smaller y.
void TerrainAdjustRect(const TerrainRect& mapRect, Dims* adjDims, TerrainRect* adjRect) {
    ASSERT(mapRect.x1 - mapRect.x0 >= 0);
    ASSERT(mapRect.y1 - mapRect.y0 >= 0);
    uint32_t n[2] = {MathFloatToUnsigned((mapRect.x1 - mapRect.x0) / XY_DIST),
                     MathFloatToUnsigned((mapRect.y1 - mapRect.y0) / XY_DIST)};
    // An empty side becomes 64 tiles; others round up. With chunks of 32, 33 tiles leave a
    // remainder of 1 and gain 31, giving 64, while 64 stays as it is.
    for (uint32_t& v : n) {
        if (!v)
            v = 64;
        else if (v % CHUNK_SIZE)
            v += CHUNK_SIZE - v % CHUNK_SIZE;
    }
    adjDims->x = n[0];
    adjDims->y = n[1];
    ASSERT(adjDims->x <= 4096);
    ASSERT(adjDims->y <= 4096);
    adjRect->x0 = mapRect.x0;
    adjRect->y1 = mapRect.y1;
    adjRect->x1 = mapRect.x0 + XY_DIST * n[0];
    adjRect->y0 = mapRect.y1 - XY_DIST * n[1];
}

// The caller owns the result and gives it back through TerrainDestroy.
Terrain* TerrainCreate(const TerrainRect& mapRect, uint32_t createFlags) {
    Terrain* terrain = new Terrain();
    TerrainAdjustRect(mapRect, &terrain->dims, &terrain->mapRect);
    terrain->type = TERRAIN_TYPE_CLIENT;
    terrain->chunkDims = {terrain->dims.x / CHUNK_SIZE, terrain->dims.y / CHUNK_SIZE};
    terrain->createFlags = createFlags;
    TerrainBuildParts(terrain);
    MapMgr& mgr = terrain->mapMgr;
    mgr.heightMap.FillFull(-100.0f);
    // Has to follow the fill, since the ranges are computed from the heights.
    mgr.UpdateHeightRangeAll();
    mgr.tileMap.FillFull(0);
    uint8_t zero = 0;
    // The tile map was filled with id 0, so one type and one surface entry are enough to keep each
    // tile id valid for TerrainGetSurface.
    mgr.SetTileTypes(1, &zero);
    mgr.SetTileSurfaces(1, &zero);
    // Light on level ground, where the sine of the sun's elevation is the diffuse factor. Ambient
    // 0.4 and diffuse 0.8 at 30 degrees give 0.8, stored as 204; the cap at 1 keeps the byte from
    // passing 255.
    float i = terrain->tex.Ambient() + terrain->tex.Diffuse() * sinf(terrain->tex.SunElevation());
    i = i < 1 ? i : 1;
    mgr.ResetShadows();
    mgr.intensityMap.FillFull((uint8_t)MathFloatToUnsigned(255 * i));
    terrain->tex.SetTileTextures(nullptr);
    terrain->tex.SetShadowColorRgb(terrain, 0);
    return terrain;
}

// Pending tasks are flushed while all parts still exist. The map manager is a member and goes with
// the delete.
void TerrainDestroy(Terrain* terrain) {
    ASSERT(terrain);
    if (terrain->taskMgr.count)
        UpdateFlush(terrain);
    UpdateDestroy(terrain);
    terrain->tex.Destroy();
    TerrainQueryGeometryFree();
    terrain->taskMgr.Destroy();
    terrain->chunkMgr.Destroy();
    delete terrain;
}

uint32_t TerrainGetPref(uint32_t pref) {
    switch (pref) {
        case 1: return s_prefs.reflections;
        case 2: return s_prefs.texQuality;
        default: ErrAssert("No valid case for switch variable '\"Invalid pref\"'", __FILE__, __LINE__);
    }
}

// Only stores the value; a new texture quality reaches an existing terrain through
// TerrainApplyPrefs. Unknown ids are ignored here, whereas TerrainGetPref asserts on them.
void TerrainSetPref(uint32_t pref, uint32_t value) {
    switch (pref) {
        case 1:
            s_prefs.reflections = value;
            ASSERT(s_prefs.reflections < MAP_PREF_REFLECTIONS_TERM);
            break;
        case 2:
            s_prefs.texQuality = value;
            ASSERT(s_prefs.texQuality < MAP_PREF_TEX_QUALITY_TERM);
            break;
        default: break;
    }
}

void TerrainApplyPrefs(Terrain* terrain) {
    // An unchanged quality costs nothing, so this may be called after any preference change.
    if (s_prefs.texQuality == terrain->tex.GetQuality())
        return;
    terrain->tex.SetQuality(s_prefs.texQuality);
    UpdateRebuildRect(terrain, terrain->update.rect, 0);
    // Set before UpdateRun so that the run sees it.
    terrain->update.flags |= UPDATE_REEVALUATE;
    UpdateRun(terrain, 5000);
}

Dims        TerrainGetDims(const Terrain* terrain) { return terrain->dims; }
TerrainRect TerrainGetMapRect(const Terrain* terrain) { return terrain->mapRect; }

uint32_t TerrainGetSurface(Terrain* terrain, uint32_t x, uint32_t y) {
    uint32_t tileId = terrain->mapMgr.tileMap.At(x, y);
    ASSERT(tileId < terrain->mapMgr.GetTileCount());
    return terrain->mapMgr.tileSurface[tileId];
}

const uint32_t* TerrainGetTileSurfaces(Terrain* terrain, uint32_t* count) {
    *count = terrain->mapMgr.tileSurface.Count();
    return terrain->mapMgr.tileSurface.Ptr();
}

void TerrainToggleGrid(Terrain* terrain) { terrain->mapMgr.showGrid ^= 1; }

// The upper bounds are exclusive and may lie one past the dims: a map 64 wide accepts x1 = 65,
// which makes 64 the last index. Empty rectangles pass.
static void CheckIterRect(Terrain* terrain, const Rect& rect) {
    ASSERT(rect.x1 <= terrain->dims.x + 1);
    ASSERT(rect.y1 <= terrain->dims.y + 1);
    ASSERT(rect.x0 <= rect.x1);
    ASSERT(rect.y0 <= rect.y1);
}

void TerrainHeightIterInit(CTileMapIter<float>* iter, Terrain* terrain, const Rect& rect) {
    ASSERT(terrain);
    CheckIterRect(terrain, rect);
    iter->Init(&terrain->mapMgr.heightMap, rect);
}

void TerrainTileIterInit(CTileMapIter<uint8_t>* iter, Terrain* terrain, const Rect& rect) {
    CheckIterRect(terrain, rect);
    iter->Init(&terrain->mapMgr.tileMap, rect);
}

// Copies row by row and leaves out the extra row and column that the iterators can reach.
void TerrainCopyHeights(Terrain* terrain, Dims* dims, TArray<float>* heights) {
    *dims = terrain->dims;
    heights->SetCount(dims->x * dims->y);
    for (uint32_t y = 0; y < dims->y; ++y)
        for (uint32_t x = 0; x < dims->x; ++x)
            (*heights)[y * dims->x + x] = terrain->mapMgr.heightMap.At(x, y);
}

// A slot must be released before it is acquired again; the assert catches a second user of the
// same index.
void ChunkStackAcquire(uint32_t index) {
    ASSERT(index < sizeof(s_stack) / sizeof(s_stack[0]) && "index < arrsize(s_stack)");
    ASSERT(!s_stack[index]);
    s_stack[index] = SpaceAlloc(CHUNK_STACK_BYTES, false);
}

void* ChunkStackGet(uint32_t index) {
    ASSERT(index < 4);
    ASSERT(s_stack[index]);
    return s_stack[index];
}

void ChunkStackRelease(uint32_t index) {
    ASSERT(index < 4);
    SpaceFree(s_stack[index]);
    // Clearing the slot lets the next acquire pass its assert.
    s_stack[index] = nullptr;
}
