// What the world map view's own files and tests share: the revealed-block
// neighbourhood, the satellite picture's alpha patches, the chunk geometry
// and the chunk cache with its file access.
//
// The revealed-block grid is {width, height} blocks with one bit per block,
// bit x + y * width of the words (bit b is bit b % 32 of word b / 32). A
// block outside the grid, or whose word lies past the words given, counts
// as not revealed.
#pragma once
#include "sk/ui/game/map/GmMapView.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

constexpr uint32_t DXT_BLOCK_SIZE = 4;
constexpr uint32_t GM_MAP_CHUNK_BLOCKS = GM_MAP_CHUNK_SIZE / GM_MAP_BLOCK_SIZE;   // 16 a side
constexpr float    GM_MAP_CHUNK_FADE = 0.25f;    // seconds a new chunk fades in
constexpr double   GM_MAP_CHUNK_KEEP = 10.0;     // seconds a chunk out of view is kept

struct GmMapBlockGrid {
    uint32_t        width, height;
    const uint32_t* words;
    uint32_t        wordCount;
};
// The character's grid (width 0 when it has none).
GmMapBlockGrid GmMapGetBlockGrid();

// Nine bits: bit 3 r + c for the block (x - 1 + c, y - 1 + r).
uint32_t GmMapGetBlockNeighbourhood(const GmMapBlockGrid& grid, uint32_t x, uint32_t y);
uint32_t GmMapGetBlockNeighbourhood(uint32_t x, uint32_t y);
// The corner values {a, b, c, d} (0, 0.25 .. 1) of a block's neighbourhood:
// a toward (x-1, y-1), b toward (x+1, y-1), c toward (x-1, y+1), d toward
// (x+1, y+1).
void GmMapGetBlockCorners(uint32_t neighbourhood, float corners[4]);
// The 8-byte DXT3 alpha half of one block: 4-bit alphas floor(15 x value)
// of the corners blended across the block, row by row, lowest nibble first;
// all zero without a revealed neighbour.
void GmMapEncodeAlphaBlock(uint32_t neighbourhood, uint8_t alpha[8]);
// A DXT3 patch of blocksX x blocksY blocks whose first block shows the
// revealed block (blockX, blockY): 16 bytes a block in rows, the alpha
// halves written and the colour halves zero.
void GmMapEncodeSatellitePatch(const GmMapBlockGrid& grid, uint32_t blockX, uint32_t blockY, uint32_t blocksX,
                               uint32_t blocksY, uint8_t* out);

// A satellite patch: the overlap of a texel rectangle with one tile, kept
// inside the tile. Texels of the whole satellite area; offset inside the tile.
struct GmMapSatellitePatch {
    uint32_t tileX, tileY;       // the tile
    uint32_t x, y;               // first texel (whole area; multiples of 4)
    uint32_t offsetX, offsetY;   // the same inside the tile
    uint32_t size[2];            // powers of two, 4 .. tile size
};
// The patches that cover the rectangle [x0, x1) x [y0, y1) of the satellite
// area (tilesX x tilesY tiles of tileSize texels): x0 and y0 rounded down to
// multiples of 4, each tile's overlap rounded up to a power of two and moved
// back to end inside its tile.
std::vector<GmMapSatellitePatch> GmMapGetSatellitePatches(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                                                          uint32_t tilesX, uint32_t tilesY, uint32_t tileSize);

// Chunk geometry: 16 x 16 quads of four vertices (format 769: position, the
// chunk texture's uv and the corner value as a second pair), indices first,
// fourth, third, first, second, fourth of each quad.
struct GmMapChunkVertex {
    float x, y, z;
    float u, v;
    float ramp[2];
};
static_assert(sizeof(GmMapChunkVertex) == 28, "vertex format 769");
constexpr uint32_t GM_MAP_CHUNK_VERTICES = GM_MAP_CHUNK_BLOCKS * GM_MAP_CHUNK_BLOCKS * 4;
constexpr uint32_t GM_MAP_CHUNK_INDICES  = GM_MAP_CHUNK_BLOCKS * GM_MAP_CHUNK_BLOCKS * 6;
void GmMapViewFillChunkGeometry(const GmMapBlockGrid& grid, uint32_t cx, uint32_t cy, GmMapChunkVertex* vertices,
                                uint16_t* indices);

// The chunk files and the device's verdict on the chunk material; the
// product's reads the archive and asks the default device. A file is an
// opaque handle (null: none).
struct GmMapViewIo {
    void*       (*open)(uint32_t world, uint32_t x, uint32_t y);
    bool        (*isReady)(void* file);
    const void* (*lock)(void* file, uint32_t* bytes);
    void        (*unlock)(void* file, const void* data);
    void        (*close)(void* file);
    uint32_t    (*validateMaterial)(HGrMaterial material);
};
// Null restores the product's.
void GmMapViewSetIoForTest(const GmMapViewIo* io);

// Chunk material state.
enum : uint32_t {
    GM_MAP_MATERIAL_REFUSED   = 0,
    GM_MAP_MATERIAL_UNCHECKED = 1,
    GM_MAP_MATERIAL_VALID     = 2,
};

struct GmMapChunk {
    uint32_t    x, y;
    float       fade = GM_MAP_CHUNK_FADE;
    void*       file = nullptr;
    double      lastUse = 0;
    HGrModel    model = nullptr;
    HGrMaterial material = nullptr;
    bool        pending = false, fading = false;
};

class CGmMapChunkCache {
public:
    explicit CGmMapChunkCache(uint32_t world);
    ~CGmMapChunkCache();

    GmMapChunk* Find(uint32_t x, uint32_t y);
    // A new entry with its file opened (none when it is missing); an entry
    // with a file is pending.
    GmMapChunk* Add(uint32_t x, uint32_t y, double clock);
    // Turns the entry's read file into a model. False while it cannot yet
    // (the material is refused, or the read has not finished unless wait);
    // true once the entry is finished, with or without a model.
    bool LoadChunk(GmMapChunk* chunk, bool wait);
    // The entry is no longer pending (it was loaded at once).
    void Unpend(GmMapChunk* chunk);
    // Loads the first pending entry that can be, fades the fading ones.
    void Update(float dt);
    // Releases the entries not used since keep seconds before clock.
    void Purge(double clock);
    // The entry's model gets geometry built from the revealed blocks again.
    void RebuildGeometry(GmMapChunk* chunk);

    uint32_t MaterialFlags() const { return m_materialFlags; }
    uint32_t Count() const { return (uint32_t)m_entries.size(); }
    uint32_t PendingCount() const { return (uint32_t)m_pending.size(); }

private:
    static uint64_t Key(uint32_t x, uint32_t y) { return (uint64_t)y << 32 | x; }
    void            Release(GmMapChunk* chunk);
    void            Unlist(std::vector<GmMapChunk*>* list, GmMapChunk* chunk);

    uint32_t m_world;
    uint32_t m_materialFlags = GM_MAP_MATERIAL_UNCHECKED;
    HGrTexture m_ramp = nullptr;
    std::unordered_map<uint64_t, std::unique_ptr<GmMapChunk>> m_entries;
    std::vector<GmMapChunk*> m_pending, m_fading;
};
