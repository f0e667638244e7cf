// What the zones layer's files share: definitions, zones, the polygon trees,
// the coverage bits, the placed props, the level cells and windows, the
// visible lists and the ground cover's atlas and clusters.
//
// Cells of level L are squares of 96 x 2^L units; the five slots of a cell
// are squares of 0.4 x the cell size at fixed places. Each level keeps its
// cells in a fixed square grid indexed by the cell's coordinates modulo the
// grid's side, so a window that moves by whole rows or columns leaves every
// kept entry where it is. An entry packs the cell's prop count, the mask of
// taken slots and the index of its first prop record; the records of all
// cells of one count come from one pool of blocks that never move, reused
// through a free list. The visible lists point into the pools and are
// rebuilt whenever a cell comes or goes. Level 0's blocks of 4 x 4 cells
// have one cluster each, in a grid of a quarter of level 0's side addressed
// like its cells.
#pragma once
#include "engine/map/zones/Zones.h"
#include "base/rtl/Math.h"
#include "base/rtl/Rand.h"
#include "engine/gr/Gr.h"
#include "engine/model/Model.h"
#include "engine/services/Partition.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace IZones {

constexpr float    COVERAGE_CELL   = 192.0f;
constexpr float    LEVEL0_CELL     = 96.0f;
constexpr uint32_t MAX_VARIANTS    = 256;
constexpr uint32_t MAX_PATTERN     = 4;
constexpr float    MAX_SCALE       = 0.5f;

// v modulo side (> 0) in 0..side-1, for negative v too: the place of a cell or
// block in a grid that wraps.
inline int32_t ZnWrap(int32_t v, int32_t side) {
    const int32_t m = v % side;
    return m < 0 ? m + side : m;
}

enum : uint32_t {
    VARIANT_NO_ALTITUDE   = 0x001,
    VARIANT_NOT_RECORDED  = 0x002,
    VARIANT_ORIENT_NORMAL = 0x004,
    VARIANT_FACE_SLOPE    = 0x008,
    VARIANT_MAX_SLOPE     = 0x010,
    VARIANT_LEAN          = 0x020,
    VARIANT_ZONE_ALTITUDE = 0x040,
    VARIANT_AT_OR_BELOW   = 0x080,
    VARIANT_DEEP          = 0x100,
    VARIANT_ON_SURFACE_2  = 0x200,
    VARIANT_ONLY_SURFACE  = 0x400,
    VARIANT_SHRINK_ONLY   = 0x800,
};

struct ModelInfo {
    float radius = 0;
    float height = 0;
    float reduceDistance = 3000;
    bool  exempt = false;  // never fades for blocking the view
};

struct GroundCoverTexture {
    std::wstring name;
    uint32_t     id;  // 1-based
    uint32_t     width, height;
};

struct Variant {
    float            threshold;
    uint32_t         flags;
    std::wstring     name;
    bool             resolved = false;
    const ModelInfo* info = nullptr;  // levels 1..4
    bool             loadable = false;  // levels 1..4: the name is an archive file
    uint32_t         texture = 0;     // level 0: the ground-cover id, 0 when the name has none
    float            reduceDistance = 0;
};

struct Layer {
    uint8_t  level;
    uint32_t fadeClass;
    float    fadeStart;
    float    radius, clearance, density, scale;
    uint8_t  pattern;
    uint32_t variantCount;
    uint32_t firstVariant;  // in the definition's variants
};

struct ZoneDef {
    uint32_t             id = 0;
    std::wstring         name;  // empty for definitions of a chunk
    uint32_t             refCount = 0;
    std::vector<Layer>   layers;
    std::vector<Variant> variants;
};

// The stored arrays of one definition record (n layers, v variants).
struct LayerArrays {
    std::vector<uint32_t> fadeClass;
    std::vector<float>    radius, clearance, density, scale;
    std::vector<uint8_t>  pattern;
    std::vector<uint32_t> variantCount;
    std::vector<float>    threshold;
    std::vector<uint32_t> flags;
};

struct Zone {
    ZoneDef*        def;
    uint8_t         seed;
    float           altitude;
    uint32_t        vertexCount;
    uint32_t        firstVertex;
    uint32_t        coverageOffset;
    int32_t         coverage[4];  // x0, y0, x1, y1 in coverage cells
    int32_t         bspRoot;
    PartitionRecord record;
    int32_t         queryStamp;
};

struct BspNode {
    float   x, y, dx, dy;
    int32_t front, back;  // -1: an inside (front) or outside (back) leaf
};

struct Segment {
    float x, y, dx, dy;
};

struct Prop {
    HModel       model;    // levels 1..4
    uint32_t     texture;  // level 0: the ground-cover id
    uint8_t      mipLevel;
    uint8_t      variant;
    float        position[3];
    float        forward[3];
    float        up[3];
    float        occlusionTimer;
    float        opacity;
    float        scale;
    const Layer* layer;
    const ModelInfo* info;  // levels 1..4: the variant's model information
    float        reduceDistance;
    int32_t      lastFrame;
};

// A populated cell as its level's grid gives it: its props (consecutive
// records, in slot order) and the mask of taken slots; count 0 when empty.
struct Cell {
    uint32_t count = 0;
    uint32_t mask = 0;  // bit s: slot s taken
    Prop*    props = nullptr;
    explicit operator bool() const { return count != 0; }
};

// A grid entry: bits 29..31 the prop count, 24..28 the slot mask, 0..23 the
// index of the first record in the pool of that count; 0 for none.
constexpr uint32_t CELL_COUNT_SHIFT = 29, CELL_MASK_SHIFT = 24, CELL_INDEX_MASK = 0xFFFFFF;
constexpr uint32_t PROP_BLOCK = 8192;  // records per pool block

// The records of the cells of one prop count c: blocks of PROP_BLOCK records
// that never move (a cell's c records lie in one block), the runs released
// taken again first.
struct PropPool {
    std::vector<std::unique_ptr<Prop[]>> blocks;
    uint32_t                             nextRun = 0;  // runs handed out from the blocks so far
    std::vector<uint32_t>                freeRuns;     // first record indices
};

struct ZoneLevel {
    int32_t               bounds[4];  // x0, y0, x1, y1 (exclusive)
    int32_t               window[4];  // the populated rectangle, all 0 when empty
    int32_t               radius;     // half the window's side, in cells
    float                 drawDistance;
    // The cell grid: side x side entries, cell (x, y) at column x mod side
    // and row y mod side, with the coordinates of the cell each entry holds
    // (a lookup of another cell of the same place finds none). The side is
    // the window's, or more where a placements run's rectangles of this
    // level (half a finer level's plus a cell each way) need it.
    int32_t               side = 0;
    std::vector<uint32_t> entries;
    std::vector<int32_t>  owners;  // x, y per entry
};

// One 4 x 4 block of level-0 cells drawn as one instanced model.
enum : uint8_t {
    CLUSTER_FLAG_SECOND_TEXTURE = 0x1,
    CLUSTER_FLAG_MULTITEXTURED  = 0x2,
    // The block would take the shaded material but its terrain chunk had no
    // light texture yet: it is built again once the chunk has one.
    CLUSTER_FLAG_LIGHT_PENDING  = 0x4,
};

struct Cluster {
    float    centre[2];
    float    z;
    float    lightOffset[2];
    HGrModel model = nullptr;
    uint8_t  alpha = 255;
    uint8_t  flags = 0;
    bool     used = false;        // the grid record holds a block's cluster
    int32_t  block[2] = {0, 0};   // that block's corner cell
};

// The ground-cover atlas: entry by ground-cover id (entry 0 unused).
struct AtlasEntry {
    HGrGeoset geoset = nullptr;
    float     texRows[2][3] = {{1, 0, 0}, {0, 1, 0}};  // u and v: scale, 0 / 0, scale, then the offset
    uint32_t  flags = 0;  // bit 0: wants the terrain light texture
};

// A texture's place in the atlas (texels) and the atlas size.
struct AtlasPlace {
    uint32_t x, y;
};

struct Entry {
    Zone*        zone;
    const Layer* layer;
    uint32_t     kind;  // 1 partly, 3 entirely covered
};

}  // namespace IZones

struct MapZones {
    float    rect[4];
    uint32_t mapFlags;
    uint32_t detail;
    bool     hasLevels;  // false for the working object of a conversion

    // Definitions by id (entry 0 always empty), the freed ids (a stack).
    std::vector<std::unique_ptr<IZones::ZoneDef>> defs;
    std::vector<uint32_t>                         freeIds;
    std::unordered_map<std::wstring, IZones::ZoneDef*> namedDefs;  // keyed by the lower-case name
    std::vector<IZones::GroundCoverTexture>       groundCover;
    std::unordered_map<std::wstring, std::unique_ptr<IZones::ModelInfo>> modelInfo;

    // The zone store.
    std::vector<std::unique_ptr<IZones::Zone>> zones;
    std::vector<MathVec2>                      vertices;
    std::vector<IZones::BspNode>               nodes;
    std::vector<uint8_t>                       coverage;
    CPartition                                 partition;
    bool                                       hasPartition = false;
    int32_t                                    queryStamp = 0;
    std::vector<std::pair<int32_t, IZones::Segment>> bspStack;
    std::vector<int32_t>                       diskStack;
    std::vector<IZones::Zone*>                 reusableZones;
    std::vector<IZones::Entry>                 reusableLayers;

    // The zone map.
    IZones::ZoneLevel levels[ZONE_LEVEL_COUNT];
    IZones::PropPool  pools[SLOTS_PER_CHUNK + 1];  // by prop count, entry 0 unused
    MathVec3          eye;
    MathVec3          target = {0, 0, 0};
    MathVec3          direction = {0, 0, 0};  // unit, eye to target
    float             length = 0;
    bool              propsInvalid = true;
    bool              fadeOn = true;
    uint32_t          placedWindows[ZONE_LEVEL_COUNT] = {};  // window placements per level (tests)
    std::vector<IZones::Prop*>    visibleProps[2];     // main, reflection
    std::vector<IZones::Cluster*> visibleClusters[2];

    // Ground cover (level 0): the clusters of its blocks (level 0's side / 4
    // squared, block (x, y) at x / 4 mod side / 4, y / 4 likewise), the atlas.
    std::vector<IZones::Cluster>                  clusters;
    bool                                          atlasBuilt = false;
    HGrTexture                                    atlas = nullptr;
    uint32_t                                      atlasSize[2] = {0, 0};
    std::vector<IZones::AtlasEntry>               atlasEntries;
    uint32_t                                      materialState = 1;  // bit 0 untested, bit 1 passed
    float                                         swayPhase = 0;

    ITerrain::Terrain* terrain = nullptr;
    Environment*       environment = nullptr;
    CRandom            random;

    // Recording placements (between the start and end of ZonesGetPlacements).
    TArray<ZonePlacement>*       placements = nullptr;
    bool                         radiusOnly = false;
    std::unordered_set<uint64_t> recordedCells;
};

namespace IZones {

// Objects.
MapZones* NewZones(const float rect[4], uint32_t mapFlags, bool withLevels);
void      FreeZones(MapZones* zones);
// Layer level and fade start of a radius and fade class (with the object's
// detail value).
uint8_t   LayerLevel(float radius);
uint32_t  RangeBase(uint32_t detail, uint32_t level);
float     LayerFadeStart(uint32_t detail, uint8_t level, uint32_t fadeClass);
// Creates a definition (id 0: a free id); the caller has checked that the
// id is free and the arrays are sound.
ZoneDef*  ZoneDefCreate(MapZones* zones, uint32_t id, const wchar_t* name, const LayerArrays& arrays,
                        const std::vector<std::wstring>& names);
void      ZoneDefRelease(ZoneDef* def);
void      ZoneDefPurge(MapZones* zones);
// Creates a zone (coverageOffset -1: computed) and appends it.
Zone*     ZoneCreate(MapZones* zones, uint32_t defId, uint32_t vertexCount, const MathVec2* vertices, uint8_t seed,
                     float altitude, int32_t coverageOffset, const int32_t coverageRect[4]);
void      ZoneInsert(MapZones* zones, Zone* zone);

// The polygon tree and the coverage bits.
void     ZoneBspBuild(MapZones* zones, Zone* zone);
bool     ZoneBspPointInside(const MapZones* zones, const Zone* zone, const MathVec2& point);
bool     ZoneBspDiskInside(MapZones* zones, const Zone* zone, const MathVec2& centre, float radius);
void     ZoneBspSegment(MapZones* zones, const Zone* zone, const Segment& segment, bool* someInside,
                        bool* allInside);
void     ZoneCoverageBuild(MapZones* zones, Zone* zone, const float box[4]);
uint32_t ZoneCoverageKind(const MapZones* zones, const Zone* zone, uint32_t level, int32_t x, int32_t y);

// The level cells.
float       LevelCellSize(uint32_t level);
void        ZoneMapInit(MapZones* zones);
void        ZoneMapStoreCell(MapZones* zones, uint32_t level, int32_t x, int32_t y, uint32_t count, uint32_t mask,
                             const Prop* props);
Cell        ZoneMapGetCell(const MapZones* zones, uint32_t level, int32_t x, int32_t y);
// The populated cells of a level, in grid order: proc(x, y, cell).
template <typename Proc>
void ZoneMapForEachCell(const MapZones* zones, uint32_t level, Proc proc);
uint32_t    ZoneMapCellCount(const MapZones* zones, uint32_t level);
void        ZoneMapPopulateRect(MapZones* zones, uint32_t level, const int32_t rect[4]);
void        ZoneMapReleaseRect(MapZones* zones, uint32_t level, const int32_t rect[4]);
void        ZoneMapReleaseAll(MapZones* zones);
// Opacity of a new prop of level 1..4 at its distance from the eye.
float       ZoneMapOpacity(const MapZones* zones, const Prop& prop);

uint64_t    ZoneCellKey(int32_t x, int32_t y);

// Windows, visible lists and drawing.
void ZoneMapPlaceWindow(MapZones* zones, uint32_t level, int32_t cx, int32_t cy);
void ZoneMapRebuildLists(MapZones* zones);
// The opacity a prop of level 1..4 takes in one main pass (dt seconds);
// blocked tells whether it stands between the eye and the target.
void ZoneMapUpdateOpacity(const MapZones* zones, Prop* prop, float dt, bool blocked);

// Ground cover: packing (sizes of count textures; places out; the atlas size
// returned in size), the atlas, the clusters.
void ZoneAtlasPack(uint32_t count, const uint32_t (*sizes)[2], AtlasPlace* places, uint32_t size[2]);
void ZoneAtlasBuild(MapZones* zones);
void ZoneAtlasRelease(MapZones* zones);
void ZoneClusterBuild(MapZones* zones, int32_t bx, int32_t by);
void ZoneClusterRelease(MapZones* zones, int32_t bx, int32_t by);
// The cluster of the block with corner cell (bx, by), null when it has none;
// the blocks that have one (proc(cluster)) and their number.
Cluster*  ZoneClusterAt(const MapZones* zones, int32_t bx, int32_t by);
template <typename Proc>
void      ZoneClusterForEach(const MapZones* zones, Proc proc);
uint32_t  ZoneClusterCount(const MapZones* zones);
void ZoneClusterFade(const MapZones* zones, Cluster* cluster);
void ZoneClusterLightTransform(const MapZones* zones, Cluster* cluster);
void ZoneSwayAdvance(MapZones* zones, float dt, float speed);
float ZoneClusterDrawDistance(uint32_t detail);
// Builds again the clusters waiting for their chunk's light texture that
// now have one; true when any was built.
bool ZoneClusterRetryLight(MapZones* zones);

// The map's procedures the zones call (set by the map).
const ZonesMapHooks& ZonesGetMapHooks();

// Population.
void  ZonePopulateCell(MapZones* zones, uint32_t level, int32_t x, int32_t y);
float ZoneNoise(int32_t u, int32_t v, float f);

// Test seam: the model information of a name before its first use.
void ZonesSetModelInfoForTest(MapZones* zones, const wchar_t* name, float radius, float height);

inline Prop* PoolRecord(const PropPool& pool, uint32_t index) {
    return pool.blocks[index / PROP_BLOCK].get() + index % PROP_BLOCK;
}

inline Cell CellOfEntry(const MapZones* zones, uint32_t entry) {
    Cell cell;
    if (!entry)
        return cell;
    cell.count = entry >> CELL_COUNT_SHIFT;
    cell.mask = (entry >> CELL_MASK_SHIFT) & 0x1F;
    cell.props = PoolRecord(zones->pools[cell.count], entry & CELL_INDEX_MASK);
    return cell;
}

template <typename Proc>
void ZoneClusterForEach(const MapZones* zones, Proc proc) {
    for (const Cluster& c : zones->clusters)
        if (c.used)
            proc(const_cast<Cluster&>(c));
}

template <typename Proc>
void ZoneMapForEachCell(const MapZones* zones, uint32_t level, Proc proc) {
    const ZoneLevel& lv = zones->levels[level];
    for (size_t i = 0; i < lv.entries.size(); ++i)
        if (lv.entries[i])
            proc(lv.owners[2 * i], lv.owners[2 * i + 1], CellOfEntry(zones, lv.entries[i]));
}

}  // namespace IZones
