// The map interface: the one door through which the rest of the client
// reaches the loaded world.
//
// There is at most one map per thread: the MapData kept in slot 5 of the
// calling thread's property context. Every operation here except MapLoad,
// MapDestroy, MapIsCreated, the preferences and MapEndCinematic assumes a map
// exists. Layers that are not in the program yet are passed over: the camera
// update and the queries touch only the layers a map holds. Game thread only.
#pragma once
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"
#include "engine/map/MapIter.h"
#include "engine/map/MapNav.h"
#include "engine/map/MapParams.h"

#include <cstdint>

template <typename T> class TArray;

constexpr uint32_t MAP_ELEMENTS = 2;

// Load progress: the user value and the fraction done (0..1).
typedef void (*MapProgressProc)(uintptr_t user, float fraction);

// Lifecycle. MapLoad builds the new map before it destroys the old one; a
// map that fails to load becomes a 6144 x 6144 default map, so true always
// leaves a usable map.
bool MapLoad(const wchar_t* filename, MapProgressProc progress, uintptr_t user);
void MapDestroy();
bool MapIsCreated();
void     MapSetId(uint32_t id);
uint32_t MapGetId();
// Bloats a downloaded client map (stream 0 data) into stream 1 of its archive
// file. buffer may be null (a scratch one is used). True on success.
bool MapBloatArchiveFile(uint32_t fileId, uint32_t bytes, const void* data, TArray<uint8_t>* buffer,
                         MapProgressProc progress, uintptr_t user);
// Converts an "ATTX" terrain texture file (256 x 256) into a DXT3 chunk
// container in newData. Nonzero on success.
uint32_t MapConvertAttx(uint32_t bytes, const void* data, TArray<uint8_t>* newData);
void MapBeginCinematic();
void MapEndCinematic();

// Per frame: every layer's update for the camera; forward gets the unit view
// direction (the last one when eye and target meet).
void MapSetCamera(float elapsed, const MathVec3& eye, const MathVec3& target, const MathVec3& up,
                  MathVec3* forward);
// The water reflection pass with extra models, then the main pass over the
// frame's models (required) and an optional second list; the clear flag and
// colour outputs may be null.
void MapRenderReflection(float elapsed, uint32_t count, const HGrModel* models);
void MapRender(float elapsed, TArray<HGrModel>* models, const TArray<HGrModel>* second, uint32_t* clear,
               uint32_t* clearColor);
// The terrain's update budget (0..2) for the camera's modes.
void MapUpdateTerrain(uint32_t budget);
void MapSetTerrainUpdatesEnabled(bool enabled);

// Queries.
void     MapGetRect(float rect[4]);
// Element 0 a chunk (3072 x 3072), 1 a cell (96 x 96).
void     MapGetElementDims(uint32_t element, MathVec2* dims);
void     MapGetMissionView(MathVec3* eye, MathVec3* target);
const MapStartPoint* MapGetStartPoint(uint32_t type, uint32_t index);
uint32_t MapGetStartPointCount(uint32_t type);
// {0, 0, dims.x + 1, dims.y + 1} of the terrain's vertices.
void     MapGetVertexBounds(ITerrain::Rect* rect);
void     MapHeightIterInit(ITerrain::CTileMapIter<float>* iter, const ITerrain::Rect& vertexRect);
void     MapTileIterInit(ITerrain::CTileMapIter<uint8_t>* iter, const ITerrain::Rect& vertexRect);
const uint32_t* MapGetTileSurfaces(uint32_t* count);

// Map detail preferences (process-wide, with or without a map): 0 debug view,
// 1 reflections (0..3), 2 terrain texture quality (0..4), 3 high detail (set
// only). MapApplyPrefs makes the terrain values take effect on the map.
uint32_t MapGetPref(uint32_t pref);
void     MapSetPref(uint32_t pref, uint32_t value);
void     MapApplyPrefs();
