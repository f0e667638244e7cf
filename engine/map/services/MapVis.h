// Map visibility: on a 400 x 400 grid of 192-unit cells around the camera
// (25 x 25 map chunks, the camera's chunk in the middle), which ground cells
// the eye can see over the terrain and the tall props of the "VisData"
// chunk, and which it can see in the water's reflection. The result is two
// stacks of five bit maps (type 0 the view, type 1 the reflection; level l
// has 400 >> l cells a side, each row padded to whole words, bit x of a row
// is bit x & 31 of word x >> 5, 1 = visible). Rows run from the window's top
// (largest y) down. Heights have z down: a smaller z is higher.
//
// "VisData" chunk: "VISD", u32 version 0, f32 lift, u32 n, then n bytes: a
// table of cols x rows u32 offsets into the block (one per 3072-unit chunk of
// the map, 0xFFFFFFFF for none), and at each offset f32 base, f32 scale and a
// run-length code of the chunk's 256 cell heights (byte b: base + b scale, 0
// none; a byte equal to the one before is followed by a count of further
// repeats, after which the next byte starts afresh). Offsets and codes are
// checked at load: a bad block rejects the chunk.
//
// Debugging: the VisData heights can be switched off (MapVisToggleData);
// with the map's debug view at 1 the main pass shows a picture of the bit
// maps held in front of the camera (MapVisDebug*).
//
// All state is process-wide (one map at a time), game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"
#include "engine/map/services/MapParams.h"

#include <cstdint>

struct MapData;
struct MapVisData;

constexpr uint32_t MAP_VIS_CX = 400;
constexpr uint32_t MAP_VIS_CY = 400;
constexpr uint32_t MAP_VIS_LEVELS = 5;
constexpr uint32_t MAP_VIS_TYPES = 2;
constexpr float    MAP_VIS_DEFAULT_LIFT = 240.0f;

// The per-frame update for the map's camera: rebuilt tells whether anything
// was recomputed, reflectionVisible whether any reflected cell is visible.
void            MapVisUpdate(const MapData* map, const MathVec3& eye, float waterPlane, bool* rebuilt,
                             bool* reflectionVisible);
// The first word of a bit map and, when asked, its end.
const uint32_t* MapVisGetLevel(uint32_t visType, uint32_t level, const uint32_t** end);
// Forgets the cache and the thresholds; the lift back to 240.
void            MapVisReset();
void            MapVisSetAllVisible();
void            MapVisSetLift(float value);
float           MapVisGetLift();
// Flips the use of the VisData heights (on at start) and starts the
// visibility afresh; the map's lift stays.
void            MapVisToggleData();
bool            MapVisGetDataEnabled();
// The window's origin in terrain tiles (column, row from the map's top; may
// be negative) and the camera's cell in it, as of the last update.
void            MapVisGetWindow(int32_t originTile[2], int32_t cameraCell[2]);
// The view's rows of grid cells (cell size, first row, row count with one
// {first, end} span each, rows counted from the top): the frustum by default.
typedef void (*MapVisSpanProc)(const float origin[2], float cellSize, uint32_t rows, int32_t (*spans)[2]);
void            MapVisSetSpanProcForTest(MapVisSpanProc proc);

// The visibility debug picture: MAP_VIS_DEBUG_SIDE texels a side per
// visibility type (ARGB, rows from the window's top), each texel the cell
// under it in the tile colour of its ground (black off the map), a quarter
// as bright where hidden, the camera's cell as a white cross and its view
// direction as a yellow line. MapVisDebugRefresh draws both pictures for
// the map's last update; the textures and models are made while a device
// exists. MapVisDebugAddModel appends picture 0 (the view) to a list whose
// transforms the caller binds, or picture 1 (the reflection, only while the
// water surface shows) bound here; both sit in the lower left of the
// current camera's screen. MapVisDebugRelease closes them (MapDestroy).
constexpr uint32_t MAP_VIS_DEBUG_SIDE = 256;
void            MapVisDebugRefresh(const MapData* map, const MathVec3& forward);
void            MapVisDebugAddModel(const MapData* map, uint32_t picture, TArray<HGrModel>* models);
void            MapVisDebugRelease();
// Tests: the last picture of a type (MAP_VIS_DEBUG_SIDE squared texels),
// null before the first refresh; its model (null without a device).
const uint32_t* MapVisDebugPictureForTest(uint32_t visType);
HGrModel        MapVisDebugModelForTest(uint32_t visType);

// Null (with a log line) for a chunk of another version, short data or a bad
// block; the lift is handed to MapVisSetLift on success.
MapVisData*     MapVisDataLoad(const MapParams& params, uint32_t bytes, const void* data);
// Lowers the tops (the first float of each of the 256 pairs) to the chunk's
// stored heights; chunks outside the table or without data are ignored.
void            MapVisDataQuery(const MapVisData* visData, uint32_t chunkX, uint32_t chunkY, float (*cells)[2]);
void            MapVisDataDestroy(MapVisData* visData);
