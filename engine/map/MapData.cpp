// The chunk table of map files and the roads that build a map from a file
// (load), build a default one (create), tear it down (destroy) and turn a
// shipped file into the file the client loads (bloat).
#include "engine/map/services/MapData.h"
#include "engine/map/MapRows.h"
#include "engine/map/MapOverlay.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/Log.h"
#include "base/services/Riff.h"
#include "engine/model/Model.h"
#include "engine/model/ModelMtl.h"

#include <cstring>

// Builds, destroys and converts maps by walking lists of chunk kinds. A map type picks a list and
// a stage, and the entries index one table of per-kind functions. Loading calls a kind's load
// function when its chunk or dependency list exists and its create function otherwise; destruction
// runs the same list backwards. Conversion reads chunks of one stage and writes them under the ids
// of another, passing a shared state from step to step. The order of a list matters, because later
// kinds use the map parameters read near its start.
static const wchar_t* const s_stageText[MAP_STAGES] = {L"Raw", L"Stripped", L"Bloated"};
static const wchar_t* const s_typeText[2] = {L"Data", L"Dependencies"};

// Header: signature and version 3.
static bool HeaderLoad(uint32_t, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t*,
                       MsProgress*, MapData*) {
    uint32_t header[2];
    // A chunk too short for both words fails the read, and the signature is then not looked at.
    if (!ByteReader(data, bytes).Read(&header) || header[0] != MAP_HEADER_SIGNATURE)
        return false;
    // Only an exact match passes. The version line is logged in addition to the corrupt chunk line
    // the caller writes.
    if (header[1] != MAP_HEADER_VERSION) {
        LogMsg(2, "Map incorrect header version (found %u, expected %u)", header[1], MAP_HEADER_VERSION);
        return false;
    }
    return true;
}

static void ParamsCreate(float width, float height, uint32_t, uint32_t, MsProgress*, MapData* map) {
    MapParamsInit(&map->params, width, height);
}
static bool ParamsLoad(uint32_t, const wchar_t* filename, uint32_t, uint32_t bytes, const void* data, const wchar_t*,
                       MsProgress*, MapData* map) {
    return MapParamsLoad(&map->params, filename, bytes, data);
}
// Copies the bytes and reads them for the later bloat steps; always succeeds.
static bool ParamsBloat(uint32_t, uint32_t, uint32_t bytes, const void* data, const wchar_t*, MapBloatState* state,
                        MsProgress*, TArray<uint8_t>* out) {
    // Data is null when the kind has only a dependency list.
    if (data)
        out->Append((const uint8_t*)data, bytes);
    // The result is dropped on purpose of the always-true contract; the parameters stay in the
    // state for the steps that follow.
    MapParamsLoad(&state->params, L"FILT", bytes, data);
    return true;
}

static void MissionCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData* map) {
    MapMissionInit(&map->mission);
}
static bool MissionLoad(uint32_t stage, const wchar_t*, uint32_t, uint32_t bytes, const void* data, const wchar_t*,
                        MsProgress*, MapData* map) {
    // Only the bloated layout is expected; the mission row has no conversion of its own.
    if (stage != MAP_STAGE_BLOATED)
        ASSERT_NO_CASE(stage);
    return MapMissionLoad(&map->mission, bytes, data);
}

// The visibility data's create: a map without the chunk loads with no
// visibility data (a row without a create calls its chunk missing).
static void LayerCreate(float, float, uint32_t, uint32_t, MsProgress*, MapData*) {}

// A row without functions: such a kind is skipped on create and destroy, copied unchanged on
// bloat, and reported as missing when its chunk is absent. Loading one trips the assertion in
// MapDataLoad.
#define EMPTY_ROW(kind, name) {kind, nullptr, nullptr, nullptr, nullptr, name}

// Indexed directly by kind, so the rows must stand in the order of the kind values. The columns
// are kind, create, destroy, load, bloat and name. A null create makes the chunk mandatory, which
// is how a file without a header is refused; a null bloat means a plain copy.
static MapChunkInfo s_chunkInfo[] = {
    {MAP_KIND_HEADER, nullptr, nullptr, HeaderLoad, nullptr, L"Header"},
    EMPTY_ROW(MAP_KIND_EDITOR_OLD, L"Editor (old)"),
    {MAP_KIND_TERRAIN, TerrainRowCreate, TerrainRowDestroy, TerrainRowLoad, TerrainRowBloat, L"Terrain"},
    {MAP_KIND_ZONES, ZonesRowCreate, ZonesRowDestroy, ZonesRowLoad, ZonesRowBloat, L"Zones"},
    {MAP_KIND_PROPS, PropsRowCreate, PropsRowDestroy, PropsRowLoad, PropsRowBloat, L"Props"},
    EMPTY_ROW(MAP_KIND_OBSOLETE1, L"Obsolete (1)"),
    {MAP_KIND_WATER, WaterRowCreate, WaterRowDestroy, WaterRowLoad, nullptr, L"Water"},
    {MAP_KIND_MISSION, MissionCreate, nullptr, MissionLoad, nullptr, L"Mission"},
    {MAP_KIND_PATH, PathRowCreate, PathRowDestroy, PathRowLoad, PathRowBloat, L"Path"},
    {MAP_KIND_ENVIRONMENT, EnvironmentRowCreate, EnvironmentRowDestroy, EnvironmentRowLoad, nullptr, L"Environment"},
    {MAP_KIND_LOCATIONS, LocationsRowCreate, LocationsRowDestroy, LocationsRowLoad, LocationsRowBloat, L"Locations"},
    EMPTY_ROW(MAP_KIND_OBSOLETE2, L"Obsolete (2)"),
    {MAP_KIND_PARAMS, ParamsCreate, nullptr, ParamsLoad, ParamsBloat, L"Map Parameters"},
    EMPTY_ROW(MAP_KIND_EDITOR, L"Editor"),
    {MAP_KIND_COLLISION, CollisionRowCreate, CollisionRowDestroy, CollisionRowLoad, CollisionRowBloat, L"Collision"},
    {MAP_KIND_LIGHT, LightRowCreate, LightRowDestroy, LightRowLoad, nullptr, L"Light"},
    {MAP_KIND_SHORE, ShoreRowCreate, ShoreRowDestroy, ShoreRowLoad, nullptr, L"Shore"},
    {MAP_KIND_SIGHT, SightRowCreate, SightRowDestroy, SightRowLoad, SightRowBloat, L"Sight"},
    {MAP_KIND_SOUND, SoundRowCreate, SoundRowDestroy, SoundRowLoad, nullptr, L"Sound"},
    {MAP_KIND_CUBEMAP, CubeMapRowCreate, CubeMapRowDestroy, CubeMapRowLoad, nullptr, L"CubeMap"},
    {MAP_KIND_VISDATA, LayerCreate, VisDataRowDestroy, VisDataRowLoad, nullptr, L"VisData"},
    {MAP_KIND_OCCLUDERS, OccludersRowCreate, OccludersRowDestroy, OccludersRowLoad, nullptr, L"Occluders"},
    {MAP_KIND_NAVENGINE, NavEngineRowCreate, NavEngineRowDestroy, NavEngineRowLoad, nullptr, L"NavEngine"},
};
// Checks the number of rows, not their order.
static_assert(sizeof(s_chunkInfo) / sizeof(s_chunkInfo[0]) == MAP_KINDS, "s_chunkInfo");

struct MapTypeEntry {
    MapKind kind;
    // Read only by MapDataBloat, which then neither reads nor writes the kind's dependency list.
    bool    noDeps;
};

struct MapTypeInfo {
    // Has to equal the length of kinds; the loops trust it.
    uint32_t            count;
    const MapTypeEntry* kinds;
    // The stage whose chunk ids MapDataLoad looks up. MapDataBloat takes its stage as an argument
    // instead.
    uint32_t            stage;
    // The container type MapDataBloat gives its output; IsMapRiff must accept it for the result to
    // load.
    uint8_t             riffType;
};

// Header first, so that a wrong version stops the load before anything is built. Parameters
// second, because their rectangle sizes the layers that are created for absent chunks.
#define CLIENT_KINDS_HEAD {MAP_KIND_HEADER, false}, {MAP_KIND_PARAMS, false}
// Load and create order; destruction goes through it in reverse, so moving an entry changes both.
#define CLIENT_KINDS_TAIL                                                                                        \
    {MAP_KIND_PROPS, false}, {MAP_KIND_ZONES, false}, {MAP_KIND_COLLISION, false}, {MAP_KIND_CUBEMAP, false},     \
        {MAP_KIND_TERRAIN, false}, {MAP_KIND_MISSION, false}, {MAP_KIND_WATER, false}, {MAP_KIND_PATH, false},    \
        {MAP_KIND_ENVIRONMENT, false}, {MAP_KIND_LOCATIONS, false}, {MAP_KIND_LIGHT, false},                     \
        {MAP_KIND_SHORE, false}, {MAP_KIND_SIGHT, false}, {MAP_KIND_SOUND, false}, {MAP_KIND_VISDATA, false},    \
        {MAP_KIND_OCCLUDERS, false}, {MAP_KIND_NAVENGINE, false}

static const MapTypeEntry s_clientKinds[] = {CLIENT_KINDS_HEAD, CLIENT_KINDS_TAIL};
static const MapTypeEntry s_editKinds[] = {CLIENT_KINDS_HEAD, {MAP_KIND_EDITOR_OLD, false}, CLIENT_KINDS_TAIL,
                                           {MAP_KIND_EDITOR, false}};
// The server's props and terrain are converted without their dependency lists.
static const MapTypeEntry s_serverKinds[] = {
    {MAP_KIND_HEADER, false}, {MAP_KIND_PARAMS, false}, {MAP_KIND_PROPS, true},
    {MAP_KIND_TERRAIN, true}, {MAP_KIND_MISSION, false}, {MAP_KIND_PATH, false},
    {MAP_KIND_LOCATIONS, false}, {MAP_KIND_SIGHT, false}, {MAP_KIND_NAVENGINE, false},
};
// The table below spells its counts out as numbers; an added kind needs the count changed there
// and here.
static_assert(sizeof(s_clientKinds) / sizeof(s_clientKinds[0]) == 19, "client kinds");
static_assert(sizeof(s_editKinds) / sizeof(s_editKinds[0]) == 21, "edit kinds");

// Indexed by map type. The second and fourth rows share the edit list and differ in the stage they
// read, raw against bloated.
static const MapTypeInfo s_typeInfo[MAP_TYPES] = {
    {19, s_clientKinds, MAP_STAGE_BLOATED, 3},
    {21, s_editKinds, MAP_STAGE_RAW, 1},
    {9, s_serverKinds, MAP_STAGE_BLOATED, 1},
    {21, s_editKinds, MAP_STAGE_BLOATED, 1},
};

static const MapChunkInfo& ChunkInfo(const MapTypeEntry& entry) {
    ASSERT(entry.kind < MAP_KINDS);
    return s_chunkInfo[entry.kind];
}

// Hands out the live row, so a change through the pointer affects later loads, creates and
// destroys.
MapChunkInfo* MapChunkInfoForTest(uint32_t kind) {
    ASSERT(kind < MAP_KINDS);
    return &s_chunkInfo[kind];
}

// Packs three fields into one id, with the kind in the lowest bits: kind 5 with type 0 and stage 0
// is simply 5. Since the stage is part of the id, a file of another stage appears to lack its
// chunks.
uint32_t MapChunkId(uint32_t kind, uint32_t chunkType, uint32_t stage) {
    uint32_t baseId = kind;
    // A larger kind would spill into the chunk type's bits and collide with another id.
    ASSERT(baseId < (1 << TYPE_SHIFT));
    ASSERT(stage < 16);
    return baseId | chunkType << TYPE_SHIFT | stage << STAGE_SHIFT;
}

void MapLogChunk(uint32_t severity, const wchar_t* filename, const wchar_t* word, const wchar_t* kindName,
                 uint32_t stage, uint32_t chunkType) {
    wchar_t text[300];
    MapFileText(filename, text, 300);
    // Guards the two table lookups in the next statement.
    ASSERT(stage < MAP_STAGES && chunkType < 2);
    LogMsg(severity, L"Map '%s' %s chunk '%s %s %s'", text, word, kindName, s_stageText[stage],
           s_typeText[chunkType]);
}

static void LogNotRiff(const wchar_t* filename) {
    wchar_t text[300];
    MapFileText(filename, text, 300);
    LogMsg(2, L"Map '%s' is not a valid riff type", text);
}

// Accepts the two container types that s_typeInfo names.
static bool IsMapRiff(uint32_t bytes, const void* data) {
    uint8_t type = RiffGetType(bytes, data);
    return type == 1 || type == 3;
}

// A zero-filled map of a type with every render flag set.
static MapData* NewMap(uint32_t type) {
    MapData* map = new MapData();
    // DestroyKinds finds its list through this, so it must not change during the map's life.
    map->type = type;
    map->renderFlags = ~0u;
    return map;
}

// Runs the create functions in list order. The parameters come before the layers, so a layer can
// rely on the map's rectangle. The caller owns the result and releases it with MapDataDestroy.
MapData* MapDataCreate(uint32_t type, float width, float height, MsProgress* progress) {
    ASSERT(type < MAP_TYPES);
    MapData* map = NewMap(type);
    const MapTypeInfo& info = s_typeInfo[type];
    for (uint32_t i = 0; i < info.count; ++i) {
        const MapChunkInfo& row = ChunkInfo(info.kinds[i]);
        // Kinds get equal shares whatever their cost, with 19 kinds about 0.053 each.
        progress->Push(1.0f / info.count);
        if (row.create)
            row.create(width, height, type, info.stage, progress, map);
        progress->Pop();
    }
    return map;
}

// Destroys the kinds of the type's list before index `count`, last first.
static void DestroyKinds(MapData* map, uint32_t count) {
    const MapTypeInfo& info = s_typeInfo[map->type];
    // A count of 3 destroys entries 2, 1 and 0, so a layer goes before those it was built upon.
    while (count--) {
        const MapChunkInfo& row = ChunkInfo(info.kinds[count]);
        if (row.destroy)
            row.destroy(info.stage, map);
    }
}

// Reads a kind's dependency chunk into deps (emptied first) and closes the
// list; false when the chunk is bad.
static bool ReadDeps(HRiff riff, uint32_t id, TArray<wchar_t>* deps) {
    // The caller reuses one list for successive kinds; without this a kind would inherit the names
    // of the one before.
    deps->SetCount(0);
    uint32_t    bytes = 0;
    const void* data = RiffChunkLock(riff, id, &bytes);
    // An absent chunk is no failure: the list stays empty and the result is true.
    if (data) {
        bool ok = MapPath(bytes, data, deps);
        // Unlocked before the result is tested, so the failure path leaves no lock behind.
        RiffChunkUnlock(riff, id);
        if (!ok)
            return false;
    }
    // The extra zero ends the list with an empty name, which is what the walk in TranslateDeps
    // stops at. An empty list gets none, so a count of 0 still means no dependencies.
    if (deps->Count())
        deps->Add(0);
    return true;
}

// Returns a new map owned by the caller, or null after logging the reason. A failure in one kind
// undoes the kinds before it, so no half-built map gets out.
MapData* MapDataLoad(uint32_t type, const wchar_t* filename, uint32_t dataBytes, const void* data,
                     MsProgress* progress) {
    ASSERT(type < MAP_TYPES);
    ASSERT(filename);
    ASSERT(dataBytes);
    ASSERT(data);
    if (!IsMapRiff(dataBytes, data)) {
        LogNotRiff(filename);
        return nullptr;
    }
    HRiff riff = RiffCreateFromData(RIFF_CREATE_IN_PLACE, dataBytes, data);
    ASSERT(riff);
    MapData*           map = NewMap(type);
    const MapTypeInfo& info = s_typeInfo[type];
    TArray<wchar_t>    deps;
    // Doubles as the failure flag: null means that the loop ran to its end.
    const wchar_t*     word = nullptr;
    uint32_t           failedType = MAP_CHUNK_DATA;
    // Outlives the loop because the failure path needs the index of the kind that failed.
    uint32_t           i = 0;
    for (; i < info.count; ++i) {
        const MapChunkInfo& row = ChunkInfo(info.kinds[i]);
        ASSERT(row.load && "info.load");
        // Balanced by the Pop at the end of the pass, or after a break by the one in the failure
        // path.
        progress->Push(1.0f / info.count);
        uint32_t kind = info.kinds[i].kind;
        if (!ReadDeps(riff, MapChunkId(kind, MAP_CHUNK_DEPENDENCIES, info.stage), &deps)) {
            word = L"corrupt";
            failedType = MAP_CHUNK_DEPENDENCIES;
            break;
        }
        uint32_t    id = MapChunkId(kind, MAP_CHUNK_DATA, info.stage);
        uint32_t    bytes = 0;
        const void* chunk = RiffChunkLock(riff, id, &bytes);
        // A dependency list alone is enough to call load, so a load function must cope with a null
        // chunk.
        if (!chunk && !deps.Count()) {
            if (!row.create) {
                word = L"missing";
                break;
            }
            // Sized from the parameters already loaded: x from 0 to 3072 gives width 3072.
            row.create(map->params.x1 - map->params.x0, map->params.y1 - map->params.y0, type, info.stage,
                       progress, map);
        } else {
            bool ok = row.load(info.stage, filename, type, bytes, chunk, deps.Count() ? deps.Ptr() : nullptr,
                               progress, map);
            // Comes before the result is tested, so a corrupt chunk is unlocked as well.
            if (chunk)
                RiffChunkUnlock(riff, id);
            if (!ok) {
                word = L"corrupt";
                break;
            }
        }
        progress->Pop();
    }
    if (word) {
        const MapChunkInfo& row = ChunkInfo(info.kinds[i]);
        MapLogChunk(2, filename, word, row.name, info.stage, failedType);
        progress->Pop();
        // Covers the kinds before i only. The destroy function of the failed kind is not called,
        // so its load has to clean up after itself before returning false.
        DestroyKinds(map, i);
        delete map;
        map = nullptr;
    }
    HandleClose(riff);
    // Overbright goes on when the top byte of the flags is 3 or more: 0x03000000 turns it on,
    // 0x02FFFFFF does not.
    if (map)
        ModelSetOverbright((map->params.flags >> 24) >= 3);
    return map;
}

// Takes ownership of the map and frees it. The caller clears or replaces the property slot itself,
// because the pointer there is not touched.
void MapDataDestroy(MapData* map) {
    ASSERT(map);
    ModelSetOverbright(0);
    // The overlays go while the layers still exist.
    MapOverlaysDestroy(map);
    DestroyKinds(map, s_typeInfo[map->type].count);
    delete map;
}

// Replaces every name of the list by the translator's.
static void TranslateDeps(TArray<wchar_t>* deps, MapPathTranslateProc translate, uintptr_t user) {
    TArray<wchar_t> other;
    // The step includes the terminator: "ab", "cd" and the closing zero are visited at offsets 0
    // and 3, and the walk stops at 6.
    for (const wchar_t* name = deps->Ptr(); *name; name += StrLen(name) + 1) {
        wchar_t        buffer[260];
        const wchar_t* dst = translate(name, 260, buffer, user);
        ASSERT(dst);
        // Copied at once, because the translator may return the local buffer, which ends with this
        // pass.
        other.Append(dst, StrLen(dst) + 1);
    }
    other.Add(0);
    *deps = other;
}

// Releases what a bloat run built for its later steps.
static void DestroyBloatState(MapBloatState* state) {
    TerrainRowDestroyBloatState(state);
    CollisionRowDestroyBloatState(state);
    PropsRowDestroyBloatState(state);
    ZonesRowDestroyBloatState(state);
}

// Converts a map file kind by kind from the previous stage to mapStage and serializes the result
// into buffer. Kinds absent from the source stay absent, and MapDataLoad later creates them. On
// failure the reason is logged and buffer is not written.
bool MapDataBloat(const wchar_t* filename, uint32_t dataBytes, const void* data, uint32_t mapType, uint32_t mapStage,
                  MsProgress* progress, TArray<uint8_t>* buffer, MapPathTranslateProc translate, uintptr_t user) {
    ASSERT(filename);
    ASSERT(dataBytes);
    ASSERT(data);
    ASSERT(mapType < MAP_TYPES);
    ASSERT(mapStage < MAP_STAGES);
    ASSERT(mapType != MAP_TYPE_EDIT || mapStage == MAP_STAGE_RAW);
    ASSERT(buffer);
    if (!IsMapRiff(dataBytes, data)) {
        LogNotRiff(filename);
        return false;
    }
    // Reads one stage below the target, 2 from 1 and 1 from 0. Stage 0 reads itself, which also
    // avoids wrapping below zero.
    uint32_t srcStage = mapStage ? mapStage - 1 : MAP_STAGE_RAW;
    HRiff    srcRiff = RiffCreateFromData(RIFF_CREATE_IN_PLACE, dataBytes, data);
    ASSERT(srcRiff);
    const MapTypeInfo& info = s_typeInfo[mapType];
    HRiff              dstRiff = RiffCreate(info.riffType);
    ASSERT(dstRiff);
    TArray<wchar_t> deps;
    // Zeroed so that the final cleanup can tell what was built; rows share results through it,
    // beginning with the map parameters.
    MapBloatState   state = {};
    const wchar_t*  word = nullptr;
    uint32_t        failedType = MAP_CHUNK_DATA;
    uint32_t        i = 0;
    for (; i < info.count; ++i) {
        const MapChunkInfo& row = ChunkInfo(info.kinds[i]);
        uint32_t            kind = info.kinds[i].kind;
        progress->Push(1.0f / info.count);
        deps.SetCount(0);
        // With noDeps the list stays empty, so a kind that has only dependencies counts as absent
        // here.
        if (!info.kinds[i].noDeps && !ReadDeps(srcRiff, MapChunkId(kind, MAP_CHUNK_DEPENDENCIES, srcStage), &deps)) {
            word = L"corrupt";
            failedType = MAP_CHUNK_DEPENDENCIES;
            break;
        }
        uint32_t    srcId = MapChunkId(kind, MAP_CHUNK_DATA, srcStage);
        uint32_t    bytes = 0;
        const void* chunk = RiffChunkLock(srcRiff, srcId, &bytes);
        if (!chunk && !deps.Count()) {
            if (!row.create) {
                word = L"missing";
                break;
            }
            // This pass ends early and has to pop its own progress step.
            progress->Pop();
            continue;
        }
        uint32_t         dstId = MapChunkId(kind, MAP_CHUNK_DATA, mapStage);
        TArray<uint8_t>* dstBuffer = RiffChunkBeginWrite(dstRiff, dstId);
        ASSERT(dstBuffer);
        // Room is set aside up front so that smaller chunks need not grow the buffer piece by
        // piece.
        dstBuffer->Reserve(0x20000);
        bool ok = true;
        if (row.bloat) {
            ok = row.bloat(mapStage, mapType, bytes, chunk, deps.Count() ? deps.Ptr() : nullptr, &state, progress,
                           dstBuffer);
        }
        // An empty output means unchanged: the source bytes are copied. It serves rows without a
        // bloat function, and it means that a bloat function can't deliberately turn a chunk with
        // data into an empty one.
        if (ok && !dstBuffer->Count() && chunk)
            dstBuffer->Append((const uint8_t*)chunk, bytes);
        // Must follow the copy above, which still reads the locked bytes.
        if (chunk)
            RiffChunkUnlock(srcRiff, srcId);
        // The write is closed even when the row failed, before the loop is left.
        RiffChunkEndWrite(dstRiff, dstId);
        if (!ok) {
            word = L"corrupt";
            break;
        }
        // Done after the row's bloat, which therefore sees the source names; only the written list
        // carries the translated ones.
        if (deps.Count()) {
            if (translate)
                TranslateDeps(&deps, translate, user);
            uint32_t depsId = MapChunkId(kind, MAP_CHUNK_DEPENDENCIES, mapStage);
            TArray<uint8_t>* depsBuffer = RiffChunkBeginWrite(dstRiff, depsId);
            MapPathWrite(deps.Ptr(), depsBuffer);
            RiffChunkEndWrite(dstRiff, depsId);
        }
        progress->Pop();
    }
    if (word) {
        // Names the source stage, since the chunk at fault is one that was read.
        MapLogChunk(2, filename, word, ChunkInfo(info.kinds[i]).name, srcStage, failedType);
        progress->Pop();
    }
    DestroyBloatState(&state);
    // Skipped after a failure, so a partial container never reaches the caller.
    if (!word)
        RiffSerialize(dstRiff, buffer);
    HandleClose(srcRiff);
    HandleClose(dstRiff);
    return !word;
}
