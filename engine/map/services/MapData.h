// The map object and the map file's chunk table.
//
// A map file is a chunk container (type 3 for client maps) with one chunk per
// kind of map data and, per kind, an optional dependency list. Chunk id =
// kind | chunk type << 24 | stage << 28 (chunk type 0 data, 1 dependencies).
// The map type's list of kinds is the order of creating, loading and
// bloating; destroying runs it backwards, so a kind may rely on the kinds
// before it.
//
// "Header" chunk: u32 0x39871124, u32 version 3. Dependency list: u32
// 0x29939830 (0x76981124 also read), u8 version 1, then UTF-16 names of 1..259
// characters, each zero-terminated, to the end of the chunk. In memory a list
// is the names with their terminators and one more terminator after the last.
//
// Everything runs on the calling thread (the game thread). Bad file bytes
// make a road return null or false with a log line; misuse is an assertion.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/map/services/MapParams.h"
#include "engine/map/services/MsChunk.h"
#include "engine/map/services/MsProgress.h"

#include <cstdint>

namespace ITerrain {
struct Terrain;
}
namespace IPath {
struct Path;
}
// Layers whose own code lives in their modules; the map only holds them.
struct MapLocations;
struct PeObject;
struct MapProps;
struct StSight;
struct CollisionShapeSet;
struct MapCubeMap;
struct Environment;
struct MapLight;
struct MapOccluders;
struct MapShore;
struct MapSound;
struct MapVisData;
struct WaterSurface;
struct MapZones;
struct MapOverlayList;

constexpr uint32_t MAP_HEADER_SIGNATURE    = 0x39871124;
constexpr uint32_t MAP_HEADER_VERSION      = 3;
constexpr uint32_t MAP_PATH_SIGNATURE      = 0x29939830;
constexpr uint32_t MAP_PATH_SIGNATURE_OLD  = 0x76981124;
constexpr uint32_t MAP_PATH_MAX_NAME       = 259;
constexpr uint32_t TYPE_SHIFT              = 24;
constexpr uint32_t STAGE_SHIFT             = 28;
constexpr float    MAP_DEFAULT_DIMS        = 6144.0f;

enum : uint32_t {
    MAP_TYPE_CLIENT        = 0,
    MAP_TYPE_EDIT          = 1,
    MAP_TYPE_SERVER        = 2,
    MAP_TYPE_CLIENT_EDITOR = 3,
    MAP_TYPES              = 4,
};

enum : uint32_t {
    MAP_CHUNK_DATA         = 0,
    MAP_CHUNK_DEPENDENCIES = 1,
};

enum MapKind : uint32_t {
    MAP_KIND_HEADER,
    MAP_KIND_EDITOR_OLD,
    MAP_KIND_TERRAIN,
    MAP_KIND_ZONES,
    MAP_KIND_PROPS,
    MAP_KIND_OBSOLETE1,
    MAP_KIND_WATER,
    MAP_KIND_MISSION,
    MAP_KIND_PATH,
    MAP_KIND_ENVIRONMENT,
    MAP_KIND_LOCATIONS,
    MAP_KIND_OBSOLETE2,
    MAP_KIND_PARAMS,
    MAP_KIND_EDITOR,
    MAP_KIND_COLLISION,
    MAP_KIND_LIGHT,
    MAP_KIND_SHORE,
    MAP_KIND_SIGHT,
    MAP_KIND_SOUND,
    MAP_KIND_CUBEMAP,
    MAP_KIND_VISDATA,
    MAP_KIND_OCCLUDERS,
    MAP_KIND_NAVENGINE,
    MAP_KINDS,
};

enum : uint32_t {
    MAP_VIEW_CAMERA_SET = 0x1,
    MAP_VIEW_PRESENTED  = 0x2,
};

enum : uint32_t {
    MAP_RENDER_OVERLAYS = 0x1,
    MAP_RENDER_WATER    = 0x2,
};

// The loaded map (one per thread, kept in its property context's slot 5).
struct MapData {
    uint32_t              type;
    MapParams             params;
    MapLocations*         locations;
    MapMission            mission;
    IPath::Path*          path;
    PeObject*             navEngine;
    MapProps*             props;
    StSight*              sight;
    ITerrain::Terrain*    terrain;
    CollisionShapeSet*    collision;
    uint32_t              id;
    uint32_t              viewCounter;
    MathVec3              eye, target, up;
    uint32_t              cinematic;
    uint32_t              viewFlags;
    MapCubeMap*           cubeMap;
    uint32_t              pathTexture;
    Environment*          environment;
    MapLight*             light;
    uint32_t              renderFlags;
    MapOccluders*         occluders;
    MapShore*             shore;
    MapSound*             sound;
    MapVisData*           visData;
    WaterSurface*         water;
    MapZones*             zones;
    MapOverlayList*       overlays;
};

// What one bloat run hands from earlier kinds to later ones; the terrain's
// fields are what its later steps read back from its earlier ones.
struct MapBloatState {
    MapParams          params;
    MapProps*          props;
    MapZones*          zones;
    ITerrain::Terrain* terrain;
    CollisionShapeSet* collision;
    uint32_t           terrainDims[2];
    float              sunElevation;
    uint32_t           heightOffset;  // byte offset of the decoded heights in the output
};

typedef void (*MapCreateProc)(float width, float height, uint32_t type, uint32_t stage, MsProgress* progress,
                              MapData* map);
typedef void (*MapDestroyProc)(uint32_t stage, MapData* map);
typedef bool (*MapLoadProc)(uint32_t stage, const wchar_t* filename, uint32_t type, uint32_t bytes, const void* data,
                            const wchar_t* deps, MsProgress* progress, MapData* map);
typedef bool (*MapBloatProc)(uint32_t stage, uint32_t type, uint32_t bytes, const void* data, const wchar_t* deps,
                             MapBloatState* state, MsProgress* progress, TArray<uint8_t>* out);

struct MapChunkInfo {
    MapKind        id;
    MapCreateProc  create;
    MapDestroyProc destroy;
    MapLoadProc    load;
    MapBloatProc   bloat;
    const wchar_t* name;
};

// File name translator of a bloat: the name to write for name (capacity
// characters in buffer).
typedef const wchar_t* (*MapPathTranslateProc)(const wchar_t* name, uint32_t capacity, wchar_t* buffer,
                                                uintptr_t user);

uint32_t MapChunkId(uint32_t kind, uint32_t chunkType, uint32_t stage);

// Roads. Each returns a map the caller destroys with MapDataDestroy.
MapData* MapDataCreate(uint32_t type, float width, float height, MsProgress* progress);
MapData* MapDataLoad(uint32_t type, const wchar_t* filename, uint32_t bytes, const void* data, MsProgress* progress);
void     MapDataDestroy(MapData* map);
// True when every kind was converted; the output then holds the new container
// appended. A failure appends nothing.
bool     MapDataBloat(const wchar_t* filename, uint32_t bytes, const void* data, uint32_t mapType, uint32_t mapStage,
                      MsProgress* progress, TArray<uint8_t>* buffer, MapPathTranslateProc translate, uintptr_t user);

// A map from a path, an archive pseudo path or "(null)" (a default map);
// stream 1 of an archive file is bloated again from stream 0 once when it
// fails. keep, when given, receives the loaded bytes (and is loaded when it
// already holds some).
MapData* MapLoadFile(const wchar_t* filename, uint32_t type, TArray<uint8_t>* keep, MsProgress* progress);
// Bloats data (stream 0 of fileId) and writes the result to stream 1.
bool     MapBloatFile(uint32_t fileId, uint32_t type, uint32_t bytes, const void* data, TArray<uint8_t>* buffer,
                      MsProgress* progress);

// Dependency lists.
bool MapPath(uint32_t bytes, const void* data, TArray<wchar_t>* filenames);
void MapPathWrite(const wchar_t* filenames, TArray<uint8_t>* buffer);

// The file text of messages: "%#08x" of an archive file id, else the name.
void MapFileText(const wchar_t* filename, wchar_t* text, uint32_t chars);
void MapLogChunk(uint32_t severity, const wchar_t* filename, const wchar_t* word, const wchar_t* kindName,
                 uint32_t stage, uint32_t chunkType);

// Test seam: the chunk table's row of a kind, writable so that a test can
// record the roads' calls; the caller restores what it changed.
MapChunkInfo* MapChunkInfoForTest(uint32_t kind);
