// The terrain of a map: a height field over the map's rectangle in chunks of
// 32 x 32 tiles (96 world units each), built around the viewer a little
// every frame. Row 0 of the samples lies on the top edge (y1) of the map and
// rows grow as world y falls; column 0 lies on x0.
//
// The map owns one terrain through its "Terrain" chunk row. Everything runs
// on the game thread. Stored terrain data is outside input: a bad chunk makes
// the import or bloat fail with a log line, never an assertion.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"
#include "engine/map/services/MapIter.h"

#include <cstdint>

class MsProgress;
struct MapParams;
struct MapBloatState;

namespace ITerrain {
struct Terrain;
struct Coord;
}

constexpr float    XY_DIST         = 96.0f;
constexpr uint32_t CHUNK_SIZE      = 32;
constexpr uint32_t CHUNK_SIZE_LOG2 = 5;
constexpr uint32_t TERRAIN_MAX_DIMS = 4096;
// The farthest view range a chunk may give (world units): the shipped form
// counts it in 6 bits of 3072-unit chunks.
constexpr float    TERRAIN_MAX_VIEW_RANGE = 63 * 3072.0f;
constexpr uint32_t TERRAIN_TYPE_CLIENT = 0;

constexpr uint32_t MAP_PREF_TEX_QUALITY_TERM = 5;
constexpr uint32_t MAP_PREF_REFLECTIONS_TERM = 4;
constexpr uint32_t MAP_TERRAIN_BUDGETS       = 3;

struct TerrainRect {
    float x0, y0, x1, y1;
};

// Lifecycle.
void               TerrainAdjustRect(const TerrainRect& mapRect, ITerrain::Dims* adjDims, TerrainRect* adjRect);
ITerrain::Terrain* TerrainCreate(const TerrainRect& mapRect, uint32_t createFlags);
void               TerrainDestroy(ITerrain::Terrain* terrain);
// Builds a terrain from a bloated "Terrain" chunk; null (logged) when the
// chunk is bad. deps is the dependency list (an empty list is one zero).
ITerrain::Terrain* TerrainImport(const MapParams& params, uint32_t bloatDataLength, const void* bloatData,
                                 const wchar_t* deps, MsProgress* progress);
ITerrain::Terrain* TerrainDataImport(const MapParams& params, uint32_t flags, uint32_t dataLength, const void* data,
                                     const wchar_t* paths, MsProgress* progress);
// Converts a stripped "Terrain" chunk into the bloated form, appended to
// buffer; false for a bad chunk (nothing of the chunk is then usable).
bool TerrainDataBloat(MapBloatState* context, uint32_t stripDataLength, const void* stripData, MsProgress* progress,
                      TArray<uint8_t>* buffer);

// Light intensities (0..255) per vertex of a whole terrain from its stored
// heights (block order, finite), appended in block order. lightDir.y must be
// 0. Runs in vector registers, on up to twelve threads for a large terrain;
// the bytes are the same for every instruction set and thread count.
void TerrainComputeIntensity(ITerrain::Dims dims, const MathVec3& lightDir, const float* heights,
                             TArray<uint8_t>* output);
// Tests: wide false keeps to SSE2 even where AVX2 is present; threads not 0
// splits any terrain over that many threads (at most one per block row).
void TerrainIntensityConfigForTest(bool wide, uint32_t threads);
// Recomputes the intensity map over a vertex rectangle with the terrain's sun.
void TerrainUpdateIntensity(ITerrain::Terrain* terrain, const ITerrain::Rect& rect);

// Preferences (process-wide): 1 reflections (0..3), 2 texture quality (0..4).
uint32_t TerrainGetPref(uint32_t pref);
void     TerrainSetPref(uint32_t pref, uint32_t value);
void     TerrainApplyPrefs(ITerrain::Terrain* terrain);

// Data.
ITerrain::Dims  TerrainGetDims(const ITerrain::Terrain* terrain);
TerrainRect     TerrainGetMapRect(const ITerrain::Terrain* terrain);
uint32_t        TerrainGetSurface(ITerrain::Terrain* terrain, uint32_t x, uint32_t y);
const uint32_t* TerrainGetTileSurfaces(ITerrain::Terrain* terrain, uint32_t* count);
void            TerrainToggleGrid(ITerrain::Terrain* terrain);
void TerrainHeightIterInit(ITerrain::CTileMapIter<float>* iter, ITerrain::Terrain* terrain, const ITerrain::Rect& rect);
void TerrainTileIterInit(ITerrain::CTileMapIter<uint8_t>* iter, ITerrain::Terrain* terrain, const ITerrain::Rect& rect);
void TerrainCopyHeights(ITerrain::Terrain* terrain, ITerrain::Dims* dims, TArray<float>* heights);

// Altitude on the full height grid: the smallest z (the highest ground)
// inside the vertical cylinder of the circle (radius raised to at least 1)
// and the normalised sum of the touching triangles' normals (z down). True
// when a triangle touched; else altitude 0 and normal (0, 0, 0). A circle off
// the map or with a non-finite value gives false and altitude 0. With create
// flag 0x01 a positive altitude becomes 0 with normal (0, 0, -1) and true.
// altitude and normal may each be null.
bool TerrainQueryAltitude(const ITerrain::Terrain* terrain, const MathCircle& circle, float* altitude,
                          float normal[3]);
// The same question on the triangles that are displayed: a chunk with
// decimated geometry answers from its mesh (after its pending geometry work
// is done), any other from the full grid. Altitude only.
bool TerrainQueryMeshAltitude(ITerrain::Terrain* terrain, const MathCircle& circle, float* altitude);
// The cells and chunks (half-open rectangles) the circle's bounding square
// covers on the map; false when it misses the map.
bool TerrainCircleRects(const ITerrain::Terrain* terrain, const MathCircle& circle, ITerrain::Rect* cells,
                        ITerrain::Rect* chunks);

// Textures (a terrain made while a device exists).
// Mode 0 shows the ground, 1 the overlay texture over it; every chunk of the
// update window is textured again.
void TerrainSetDisplayMode(ITerrain::Terrain* terrain, uint32_t mode);
// Keeps its own handle on the overlay (null: none).
void TerrainSetOverlayTexture(ITerrain::Terrain* terrain, HGrTexture texture);
// The RGB565 colour of each tile texture, in tile order.
const uint16_t* TerrainGetTileColors(ITerrain::Terrain* terrain, uint32_t* count);
// A new handle on the light texture of the chunk holding vertex (x, y) and
// its texture level; null (level 0) when the chunk has none.
HGrTexture TerrainGetChunkLightTexture(ITerrain::Terrain* terrain, uint32_t x, uint32_t y, uint32_t* level);
// The frame's light constants "lightAmbient" and "lightDiffusePlusAmbient"
// from colours (B, G, R bytes) with their scales and the light direction.
void TerrainSetLightConstants(uint32_t diffuseColor, float diffuseScale, uint32_t ambientColor, float ambientScale,
                              const MathVec3& direction);

// Ground queries (game thread; the geometry and line queries share
// process-wide scratch arrays: one query at a time).
//
// Triangles (three positions each) under a circle or inside a quad (four
// corners clockwise, y up) on the displayed ground of the update window.
// The caller keeps the geometry and its hash: an unchanged triangle set
// leaves both (changed false); a new one replaces the geometry (positions
// only, sequential indices); none closes it (null, changed true).
void TerrainQueryGeometryCircle(ITerrain::Terrain* terrain, const MathCircle& circle, HGrGeoset* geometry,
                                uint32_t* hash, bool* changed);
void TerrainQueryGeometryQuad(ITerrain::Terrain* terrain, const MathVec2 quad[4], HGrGeoset* geometry,
                              uint32_t* hash, bool* changed);
// The indices 0 .. count - 1, padded to an even count with the last one.
const uint16_t* TerrainSequentialIndices(uint32_t count);
void            TerrainQueryGeometryFree();
// The ground's unit normal around a point (up is -z): the cell triangle under
// it for a radius below 96, else the vertex normals inside the circle
// weighted by 1 - d^2 / r^2.
void TerrainQueryNormal(const ITerrain::Terrain* terrain, const MathCircle& circle, MathVec3* normal);
void TerrainTriangleNormal(const ITerrain::Terrain* terrain, const MathVec2& point, MathVec3* normal);
// The first front-facing hit of the ground along start + direction x t,
// t up to *length (at most 40000), with the plane z = 0 under create flag
// 0x01: *length becomes the distance. False (length unchanged) on a miss or
// a non-finite input.
bool TerrainIntersectRay(const ITerrain::Terrain* terrain, const MathVec3& start, const MathVec3& direction,
                         float* length);
// The same along the segment: the fraction of the way (0 on a miss).
bool TerrainIntersectSegment(const ITerrain::Terrain* terrain, const MathVec3& start, const MathVec3& end,
                             float* fraction);
// The polyline over the displayed ground from start to end (clipped to the
// map): points where the line crosses triangle edges; the two end points at
// z = 0 when the line misses the map (false) or meets no built chunk.
bool TerrainLineWalk(ITerrain::Terrain* terrain, const MathVec2& start, const MathVec2& end,
                     TArray<MathVec3>* lineVertices);
// The nearest vertex of a point within half a cell of the grid.
bool TerrainPointToVertex(const ITerrain::Terrain* terrain, const MathVec2& point, ITerrain::Coord* coord);
// The vertices a world rectangle {x0, y0, x1, y1} covers once its centre is
// snapped to a vertex: clipped to the map and, for an alignment above 1
// (a power of two), widened to its multiples; size is the unclipped count
// and centre the snapped centre's vertex. False when nothing is left.
bool TerrainQueryVertexRect(const ITerrain::Terrain* terrain, const float worldRect[4], uint32_t alignment,
                            ITerrain::Rect* vertexRect, ITerrain::Coord* centre, ITerrain::Dims* size);
// True when the ground at the point gets no light at all (its chunk's light
// texture, as stored, at 64 texels a chunk or the chunk's own size when
// smaller); false off the map or without a light texture.
bool TerrainIsPointDark(ITerrain::Terrain* terrain, const MathVec2& point);
// Element 0 a chunk, 1 a cell.
MathVec2       TerrainGetElementDims(uint32_t element);
ITerrain::Rect TerrainGetVertexBounds(const ITerrain::Terrain* terrain);

// Scratch stacks of the terrain queries (four slots of 16376 bytes).
void  ChunkStackAcquire(uint32_t index);
void* ChunkStackGet(uint32_t index);
void  ChunkStackRelease(uint32_t index);

// Scheduler (per frame, game thread).
// Records the viewer and, when run is set, runs queued work with the budget.
void TerrainUpdateView(ITerrain::Terrain* terrain, const MathVec3& viewer, const MathVec3& target, bool run);
void TerrainSetBudget(ITerrain::Terrain* terrain, uint32_t budget);
void TerrainSetUpdatesEnabled(ITerrain::Terrain* terrain, bool enabled);
// The view multiplier of every terrain (0 means 1).
void TerrainSetViewScale(uint32_t scale);
// Level-of-detail scale of every terrain: larger is coarser at a distance;
// terrain (may be null) re-evaluates its levels.
void TerrainSetLodScale(ITerrain::Terrain* terrain, float scale);
// Appends the models of every built chunk of the update window (the map's
// visibility is not in the program yet: every chunk counts as visible).
void TerrainCollectModels(ITerrain::Terrain* terrain, TArray<HGrModel>* models);
