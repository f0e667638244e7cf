// The terrain object and its parts, shared by the terrain's own files.
//
// Terrain {type, dims, chunkDims, createFlags, mapRect, mapMgr, chunkMgr,
// taskMgr, tex, update}. The map manager holds the sample maps and tile
// tables, the chunk manager the grid of chunks around the viewer, the task
// manager the queued build work, the texture state (a seam until the ground
// is drawn) and the per-frame scheduler.
#pragma once
#include "base/rtl/Array.h"
#include "engine/gr/Gr.h"
#include "engine/map/services/MapIter.h"
#include "engine/map/terrain/Terrain.h"
#include "engine/map/terrain/TrnTex.h"

#include <cstdint>

namespace ITerrain {

constexpr uint32_t CHUNK_VERTS       = CHUNK_SIZE + 1;  // 33 a side
constexpr float    CHUNK_DIMS_UNITS  = 3072.0f;
constexpr uint32_t SHADOW_ROW_BITS   = 272;
constexpr uint32_t SHADOW_ROW_BYTES  = 34;
constexpr uint32_t SHADOW_ROWS       = 272;
constexpr uint32_t SHADOW_BITMAP     = SHADOW_ROW_BYTES * SHADOW_ROWS;  // 9248
constexpr uint32_t SHADOW_BLOCK      = 128;
constexpr uint32_t SPLIT_NODES       = 341;    // boxes of sizes 32 .. 2
constexpr uint32_t BOX_NODES         = 1365;   // boxes of sizes 32 .. 1
constexpr uint32_t BOX_MAP_BYTES     = 172;
constexpr uint32_t TRI_MAP_BYTES     = 512;
constexpr uint32_t HD_VERTICES       = 4096;
constexpr uint32_t HD_INDICES        = 6144;
constexpr uint32_t DIRECTIONS        = 4;      // left, right, up, down

enum : uint32_t {
    CHUNK_FLAG_HD_PENDING             = 0x000001,
    CHUNK_FLAG_AWAITING_TRIANGULATION = 0x000002,
    CHUNK_FLAG_AWAITING_MODELING      = 0x000004,
    CHUNK_FLAG_AWAITING_INSTALL       = 0x000008,
    CHUNK_FLAG_BUILT                  = 0x000010,
    CHUNK_FLAG_VERTICES_PENDING       = 0x000020,
    CHUNK_FLAG_LIGHTING               = 0x000040,
    CHUNK_FLAG_TEXTURING              = 0x000080,
    CHUNK_FLAG_DESTROYED              = 0x000100,
    CHUNK_FLAG_NEW_GEOMETRY           = 0x000200,
    CHUNK_FLAG_MODEL_HD               = 0x000400,
    CHUNK_FLAG_NEW_CHUNK              = 0x000800,
    CHUNK_FLAG_VERTICES_REBUILT       = 0x001000,
    CHUNK_FLAG_HIGH_DETAIL            = 0x002000,
    CHUNK_FLAG_LEVEL0                 = 0x004000,
    CHUNK_FLAG_VERTEXSET_HD           = 0x008000,
    CHUNK_FLAG_TEXTURE_HD             = 0x010000,
    CHUNK_FLAG_BUILD_QUEUED           = 0x020000,
    CHUNK_FLAG_LIGHT_QUEUED           = 0x040000,
    CHUNK_FLAG_PREDECIMATE_QUEUED     = 0x080000,
    CHUNK_FLAG_TEXTURE_QUEUED         = 0x100000,
    CHUNK_FLAGS_INITIAL               = CHUNK_FLAG_NEW_GEOMETRY | CHUNK_FLAG_NEW_CHUNK,
};

struct Coord {
    uint32_t x, y;
    bool operator==(const Coord& o) const { return x == o.x && y == o.y; }
};

// The pool of chain nodes shared by a terrain's chunks: 34-byte nodes of a
// u16 next index and 16 u16 entries; node 0 is never handed out.
struct ChainNode {
    uint16_t next;
    uint16_t entries[16];
};
static_assert(sizeof(ChainNode) == 34, "ChainNode");

struct ChainPool {
    TArray<ChainNode> nodes;
    uint16_t          freeHead;

    void     Init();
    uint16_t Alloc();
    void     Free(uint16_t index);
};

// A list of u16 entries: four inline, the rest in pool nodes of 16.
class Chain {
public:
    void     Init(ChainPool* pool);
    void     Clear();  // gives every node back
    void     Add(uint16_t entry);
    uint16_t Count() const { return m_count; }
    uint16_t Get(uint32_t index) const;
    // Takes over rhs's entries (same pool) after freeing its own; rhs ends empty.
    void     MoveFrom(Chain* rhs);

    ChainPool* m_allocator = nullptr;

private:
    uint16_t m_inline[4] = {};
    uint16_t m_first = 0;
    uint16_t m_last = 0;
    uint16_t m_count = 0;
};

// A set of boxes of a chunk's box quadtree with its triangle split map.
struct ChunkBox {
    uint32_t leafCount;
    Chain    leaves;
    uint8_t* maps;  // box map (172 bytes) then triangle split map (512 bytes)
    uint32_t checksum;

    uint8_t* BoxMap() { return maps; }
    uint8_t* TriMap() { return maps + BOX_MAP_BYTES; }
};

struct Chunk {
    Coord     coord;
    float     originX0, originY1;
    Chunk*    neighbours[DIRECTIONS];
    float     distance;
    float     cornerHeights[4];  // top-left, top-right, bottom-left, bottom-right
    uint8_t*  m_errorField;
    uint32_t  indexCount;
    uint32_t  vertexCount;
    uint16_t* indices;
    uint8_t*  m_peakField;  // 341 u16 peaks then the 341 error bytes
    float     maxHeight, minHeight;
    ChunkBox  boxes[2];
    ChunkBox* inUse;
    uint32_t  flags;
    int32_t   texLevel, appliedTexLevel;
    uint32_t  triangleCount;
    TArray<uint16_t> splits[DIRECTIONS];  // box numbers, in the neighbour's numbering, along each edge
    uint8_t   edgeBits;
    uint8_t   m_splitsToBeSent;
    HGrGeoset   vertexSet;
    HGrGeoset   pendingVertexSet;
    HGrMaterial material;
    HGrMaterial pendingMaterial;
    HGrModel    model;
    HGrTexture  texture;
    HGrModel    debugModel;
    bool        materialWaiting;
    // The stored darkness (255 - light) of the light image's level that
    // TerrainIsPointDark samples, darknessSide texels square.
    TArray<uint8_t> darkness;
    uint32_t        darknessSide;

    bool FlagTest(uint32_t flag) const { return (flags & flag) != 0; }
    bool ChunkIsBuilt() const { return FlagTest(CHUNK_FLAG_BUILT); }
    uint16_t* Peaks() { return (uint16_t*)m_peakField; }
};

struct ShadowRecord {
    uint32_t       byteCount;
    const uint8_t* data;
    uint8_t*       block;
};

struct ShadowData {
    TArray<ShadowRecord> records;
    Dims                 chunks;
    TArray<uint8_t>      blocks;  // 128 bytes a chunk
    TArray<uint8_t>      m_shadowData;
};

struct HeightRange {
    float min, max;
};

struct MapMgr {
    Dims                dims;
    CTileMap<float>     heightMap;
    TArray<HeightRange> chunkHeightRange;
    CTileMap<uint8_t>   tileMap;
    TArray<uint32_t>    tileSurface;
    TArray<uint8_t>     tileTypes;
    CTileMap<uint8_t>   intensityMap;
    ShadowData          shadowData;
    Dims                tileFlagDims;
    TArray<uint8_t>     tileFlagMap;
    uint32_t            showGrid;

    uint32_t GetTileCount() const { return tileTypes.Count(); }
    void     Create(Dims dims);
    void     SetTileTypes(uint32_t count, const uint8_t* types);
    void     SetTileSurfaces(uint32_t count, const uint8_t* surfaces);
    void     ResetShadows();
    bool     DecodeShadow(Coord coord, uint8_t* output);
    void     UpdateHeightRange(const Rect& chunkRect);
    void     UpdateHeightRangeAll();
};

struct ChunkMgr {
    ChainPool      m_chunkBuffer;
    TArray<Chunk*> grid;
    Dims           m_gridDims;
    TArray<Chunk*> destroyed;  // released chunks, reused first in, first out

    void   Create(Dims gridDims);
    void   Destroy();
    Chunk* Get(Coord coord);
    Chunk* Acquire(Coord coord);
    void   Release(Coord coord);
};

}  // namespace ITerrain
