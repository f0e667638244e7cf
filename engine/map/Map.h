// The map interface: the one door through which the rest of the client
// reaches the loaded world.
//
// There is at most one map per thread: the MapData kept in slot 5 of the
// calling thread's property context. Every operation here except MapLoad,
// MapDestroy, MapIsCreated, the preferences, MapEndCinematic and
// MapGetCubeMapTexture assumes a map exists. Layers that are not in the program yet are passed over: the camera
// update and the queries touch only the layers a map holds. Game thread only.
#pragma once
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"
#include "engine/map/MapNav.h"
#include "engine/map/services/MapCurrent.h"
#include "engine/map/services/MapIter.h"
#include "engine/map/services/MapParams.h"

#include <cstdint>

template <typename T> class TArray;
namespace ITerrain {
struct Coord;
}
struct EnvLightGroup;

constexpr uint32_t MAP_ELEMENTS = 2;

// Load progress: the user value and the fraction done (0..1).
typedef void (*MapProgressProc)(uintptr_t user, float fraction);

// Lifecycle. MapLoad builds the new map before it destroys the old one; a
// map that fails to load becomes a 6144 x 6144 default map, so true always
// leaves a usable map.
bool MapLoad(const wchar_t* filename, MapProgressProc progress, uintptr_t user);
void MapDestroy();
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
// The camera the map was last given.
void MapGetCamera(MathVec3* eye, MathVec3* target, MathVec3* up);
// The environment: EnvFade of the tags (immediate; seconds is not used), the
// light group (type 0 the blend at the focus, 1 the global one), and the light
// zone lighting what is drawn next (0 default, 1 view light, 2 sun).
void MapEnvFade(uint32_t tag, uint32_t kind, float seconds);
// The night fireworks display over the current map: texture names for the
// four particle rows, the sky texture, the looping sound and the colour mode.
void MapFireworksStart(const wchar_t* texture0, const wchar_t* texture1, const wchar_t* texture2,
                       const wchar_t* texture3, const wchar_t* skyTexture, const wchar_t* sound, uint32_t mode);
void MapFireworksStop();
void MapGetLight(uint32_t type, EnvLightGroup* out);
void MapSelectLightZone(uint32_t zone);
// The water reflection pass with extra models, then the main pass over the
// frame's models (required) and an optional second list (it takes the
// post-processed props); the clear flag and colour outputs may be null: the
// frame clears to the fog's colour (opaque) while water is in view, else
// the clear flag is 0.
void MapRenderReflection(float elapsed, uint32_t count, const HGrModel* models);
void MapRender(float elapsed, TArray<HGrModel>* models, TArray<HGrModel>* second, uint32_t* clear,
               uint32_t* clearColor);
// Renders the map once from another camera (the loading screen's picture)
// into the render target, or through the frame's passes when it is null;
// the map's camera, render flags and layers return to the game view after.
void MapRenderView(const MathVec3& eye, const MathVec3& target, const MathVec3& up, HGrTexture renderTarget);
// Shows the walkable tiles of plane 0 in red over the ground, or the ground
// again.
void MapTogglePathTexture();
// The path texture of a tile map (one byte per tile, row 0 at the top): the
// next powers of two of its sides (the width at least the height); RGB565
// texels of red 0..15 by the walkable share of their area.
void MapBuildPathTexture(const uint32_t srcDims[2], const uint8_t* tiles, uint32_t dstDims[2],
                         TArray<uint16_t>* texels);
// The terrain's update budget (0..2) for the camera's modes.
void MapUpdateTerrain(uint32_t budget);
void MapSetTerrainUpdatesEnabled(bool enabled);

// Queries (MapCurrent.h holds whether there is a map, its id and its
// rectangle).
// The water surface's z of this frame (0 without a surface).
float    MapGetWaterHeight();
// Whether the map has a water surface at all.
bool     MapHasWater();
// The technique of the blended environment's water (0 without one).
int32_t  MapGetWaterType();
// The cube texture of the sample nearest to the position (the map keeps it;
// null when the map has none). The global sample: a new handle the caller
// closes when which is 1 and the map has one; null otherwise and without a
// map.
HGrTextureCube MapGetCubeMap(const MathVec3& position);
HGrTextureCube MapGetCubeMapTexture(uint32_t which);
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
// The RGB565 colour of each tile texture of the ground.
const uint16_t* MapGetTileColors(uint32_t* count);
// The first hit of the ground along start + direction x t for t up to
// *distance (at most 40000); *distance becomes the hit's.
bool MapIntersectTerrain(const MathVec3& start, const MathVec3& direction, float* distance);
// The nearest hit within 25000 units, its path plane (0: the ground); false
// with hit (0, 0, 0) and plane 0 when nothing is hit.
bool MapIntersectRay(const MathVec3& start, const MathVec3& direction, MathVec3* hit, uint32_t* plane);
// The nearest prop on the segment from start to end within *distance (along
// the segment's direction): its bounding cylinder, then its drawn models;
// *distance is lowered and *propIndex set on a hit.
bool MapIntersectProps(const MathVec3& start, const MathVec3& end, float* distance, uint32_t* propIndex);
// The polyline a straight line follows over the displayed ground.
bool MapIntersectTerrainLine(const MathVec2& start, const MathVec2& end, TArray<MathVec3>* result);
// The ground's unit normal around the point (up is -z); (0, 0, -1) on a prop plane.
void MapGetGroundNormal(const PathPoint& point, float radius, MathVec3* normal);
// The ground material code under the point for footsteps: on a prop's
// plane 28, 40 or 12 by its model file's flag 0x100, 0x10 or 0x80 (0 for
// none or without a model); on the ground its tile's material bits, 4 when
// it has none; 0 off the ground.
uint32_t MapGetSurface(const PathPoint& point);
// The altitude of the terrain alone under the point within the radius; 0
// where it has no ground (off the map).
float    MapGetTerrainAltitude(float x, float y, float radius);
// TerrainQueryVertexRect on the map's terrain.
bool MapQueryVertexRect(const float worldRect[4], uint32_t alignment, ITerrain::Rect* vertexRect,
                        ITerrain::Coord* centre, ITerrain::Dims* size);
// A new handle on the light texture of the ground chunk holding the vertex
// (null when it has none) and its texture level.
HGrTexture MapGetTerrainLight(uint32_t x, uint32_t y, uint32_t* level);

// Map detail preferences (process-wide, with or without a map): 0 debug view,
// 1 reflections (0..3), 2 terrain texture quality (0..4), 3 high detail (set
// only). MapApplyPrefs makes the terrain values take effect on the map.
uint32_t MapGetPref(uint32_t pref);
void     MapSetPref(uint32_t pref, uint32_t value);
void     MapApplyPrefs();

// Props addressed by their identifier: nothing happens when the map has no
// prop with it. The texture callback's signature is the props layer's.
typedef void (*MapPropTextureProc)(HGrTexture texture, uintptr_t user, uint32_t second);
void           MapPropUpdateBlitTexture(uint32_t propId, uint32_t blitTexId);
void           MapPropPlaySequence(uint32_t propId, uint32_t id, uint32_t mode);
void           MapPropSetColorAdjust(uint32_t propId, const float values[5]);
void           MapPropSetTextureCallback(uint32_t propId, MapPropTextureProc callback, uintptr_t user);
void           MapPropsCycleVisMode();
// Debugging: the terrain's grid on or off; the VisData heights in the
// visibility on or off (the visibility starts afresh); the occluders'
// polygons, which only a development build draws (a line says so).
void           MapToggleTerrainGrid();
void           MapToggleVisDebug();
void           MapShowOcclusionPlanes();
// The model file name of a prop that has its model; null otherwise.
const wchar_t* MapGetPropModelName(uint32_t index);
