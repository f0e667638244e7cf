// The props layer: a map's placed models.
//
// One collection per loaded map, filled from the "Props" chunk. A prop is
// addressed by its prop index (its place in the chunk's list) or, from the
// game, by its 16-bit identifier. Models are created lazily by the first
// drawing pass that lists the prop and released with the collection.
//
// Chunk: u32 0x39583392, u8 version (17 and 18 read, 17 written), then the
// sub-chunks 0 props, 1 collision points, 2 layer-to-prop table, 3 portal
// points (1 to 3 only in the bloated form), 4 identifiers, 6 texture names
// (optional) and the end tag 255. Prop records:
//   stripped (20 bytes): u16 name index, f32 x, y, z, u8 angles a, b, c
//     (steps of 2 pi / 256), u8 scale code, u8 flags, u8 outline count n,
//     then n x {s16 dx, s16 dy} relative to x, y;
//   bloated (48 bytes): u16 name index, f32 position[3], up[3], forward[3],
//     scale, radius, u8 flags, u8 n, then n x {f32 x, f32 y} absolute.
// Model names are indices into the map's packed name list. Bytes of the
// chunk are outside input: a fault rejects the chunk with one log line.
//
// Misuse (a null collection, an index past the props) is an assertion.
// Game thread only, except the bloat, which runs on the thread bloating the
// map.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"
#include "engine/map/services/MsProgress.h"
#include "engine/model/Model.h"

#include <cstdint>
#include <vector>

struct MapProps;
struct SightPropRecord;
struct PathBuildVertex;

constexpr uint32_t PROPS_MAGIC          = 0x39583392;
constexpr uint32_t PROPS_VERSION        = 17;
constexpr uint32_t PROPS_VERSION_NEWER  = 18;
constexpr uint32_t PROPS_NO_INDEX       = 0xFFFFFFFF;

enum : uint32_t {
    PROP_FLAG_NO_COLLISION   = 0x01,
    PROP_FLAG_ALWAYS_VISIBLE = 0x02,
    PROP_FLAG_NO_ID_FLAG     = 0x04,
    PROP_FLAG_MODEL_40       = 0x08,
    PROP_FLAG_HAS_ID         = 0x10,
    PROP_FLAG_CUBE_MAP       = 0x20,
    PROP_FLAG_POST_PROCESS   = 0x40,
    PROP_FLAG_DEBUG_PLAIN    = 0x80,
};

// One collision point of the bloated chunk (sub-chunk 1), world space.
struct PropCollisionPoint {
    float    x, y, z;
    uint32_t layer;        // 0 ground level, else a map-wide layer number
    uint32_t flags;        // 0x02 last point of a run, 0x04 starts a portal edge
    uint16_t portalLayer;  // 0 none
    uint16_t portalLink;   // the layer the portal edge leads to, 0 none
};
static_assert(sizeof(PropCollisionPoint) == 24, "PropCollisionPoint");

enum : uint32_t {
    PROP_POINT_RUN_END = 0x02,
    PROP_POINT_PORTAL  = 0x04,
};

// A model's collision point as its collision file stores it (model space).
struct PropModelPoint {
    uint8_t layer;
    uint8_t flags;
    uint8_t portalLayer;
    uint8_t portalLink;
    float   x, y, z;
};
static_assert(sizeof(PropModelPoint) == 16, "PropModelPoint");

// Lifecycle. rect is the map's world rectangle {x0, y0, x1, y1}.
MapProps* PropsCreate(const float rect[4]);
void      PropsDestroy(MapProps* props);
// Range multiplier for collections created afterwards; 0 counts as 1.
void      PropsSetDetail(uint32_t detail);
// The cube texture of the map's sample nearest to a point (the map keeps
// it; null: none), which props with PROP_FLAG_CUBE_MAP take as their model's
// texture 4. The map sets it before it makes a collection; null: no samples.
typedef HGrTextureCube (*PropsCubeMapProc)(const MathVec3& point);
void      PropsSetCubeMapProc(PropsCubeMapProc proc);

// Null when the chunk is rejected. names is the map's packed name list
// (zero-terminated strings ended by an empty one; null: no names). keep
// holds the collision sub-chunks in the collection (after a bloat).
MapProps* PropsImport(const float rect[4], uint32_t bytes, const void* data, const wchar_t* names, bool keep);
// Turns the stripped chunk into the bloated one appended to out; false (and
// out as it was) when the chunk or a model it names is refused.
bool      PropsBloat(uint32_t bytes, const void* data, const wchar_t* names, MsProgress* progress,
                     TArray<uint8_t>* out);

// The collision outlines of the bloated prop records (count records from
// records, bytes long): ground-level runs first, then the layered ones; the
// layer-to-prop table; portal segments (pairs of points). Each record's
// radius field is written. False (outputs empty) on a fault.
bool PropsBuildCollision(uint32_t count, uint32_t bytes, uint8_t* records, const wchar_t* names,
                         MsProgress* progress, TArray<PropCollisionPoint>* points, TArray<uint16_t>* layerProps,
                         TArray<MathVec2>* portals);
// Thins a run of model points: a point less than 2.0 units off the line
// through its neighbours, alike in flags and layers, is dropped.
void PropsSimplifyRun(const PropModelPoint* points, uint32_t count, TArray<PropModelPoint>* out);

// Queries and verbs on one prop (index below PropsGetCount).
void           PropsEnableFade(MapProps* props, bool enable);
uint32_t       PropsGetCount(const MapProps* props);
// PROPS_NO_INDEX when no prop has the identifier.
uint32_t       PropsFindIndex(const MapProps* props, uint32_t id);
// Null when the prop has no model yet.
const wchar_t* PropsGetModelName(const MapProps* props, uint32_t index);
// A new handle the caller closes; null when the prop has no model.
HModel         PropsGetModel(const MapProps* props, uint32_t index);
void           PropsUpdateBlitTexture(MapProps* props, uint32_t index, uint32_t blitTexId);
void           PropsPlaySequence(MapProps* props, uint32_t index, uint32_t id, uint32_t mode);
void           PropsSetColorAdjust(MapProps* props, uint32_t index, const float values[5]);
typedef void (*PropsTextureProc)(HGrTexture texture, uintptr_t user, uint32_t second);
void           PropsSetTextureCallback(MapProps* props, uint32_t index, PropsTextureProc callback, uintptr_t user);
void           PropsCycleVisMode(MapProps* props);
uint32_t       PropsGetVisMode(const MapProps* props);

// The view of a frame: gathers the props seen in the main view and in the
// reflection (the map's visibility bit maps) within min(range, view range).
void PropsSetView(MapProps* props, const MathVec3& eye, const MathVec3& target, float range);
// The props listed by the last PropsSetView (main: reflection false).
void PropsGetVisible(const MapProps* props, bool reflection, TArray<uint32_t>* indices);

// One drawing pass. Appends the graphics models to draw to models (and those
// of post-processed props to second, when given); returns the props drawn.
uint32_t PropsRender(MapProps* props, bool reflection, float seconds, uint32_t frame, TArray<HGrModel>* models,
                     TArray<HGrModel>* second);
// The opacity and fade timer of a prop (1.0 and 1.5 at creation).
void     PropsGetFade(const MapProps* props, uint32_t index, float* opacity, float* timer);

// Ray and altitude queries. dir is a unit vector.
bool PropsQueryAltitude(MapProps* props, uint32_t index, uint32_t layer, const MathVec3& point, float radius,
                        float* altitude);
bool PropsIntersectCylinder(MapProps* props, uint32_t index, const MathVec3& start, const MathVec3& dir,
                            float* dist);
bool PropsIntersectModel(MapProps* props, uint32_t index, const MathVec3& start, const MathVec3& dir, float* dist);
bool PropsIntersectRay(MapProps* props, const MathVec3& start, const MathVec3& dir, float* dist,
                       uint32_t* propIndex, uint32_t* propLayer);

// What the path and sight builders take from a collection made by a bloat.
const uint16_t* PropsGetLayerProps(const MapProps* props, uint32_t* count);
void            PropsGetCollision(const MapProps* props, TArray<PropCollisionPoint>* points,
                                  TArray<MathVec2>* portals);
void            PropsExportPlacements(const MapProps* props, std::vector<SightPropRecord>* records);

// Sets the map's table of props procedures (start-up).
void PropsInstallNavLayers();

// The test of a drawn graphics model against a ray from start along the unit
// direction within *dist (lowered on a hit). Null: graphics models are never
// hit. The graphics models' own test (GrModelRayHit) until set.
typedef bool (*PropsGrModelRayProc)(HGrModel model, const MathVec3& start, const MathVec3& dir, float* dist);
void PropsSetGrModelRayTest(PropsGrModelRayProc test);

// Test seams: the radius a prop is placed with; the cylinder of a prop's
// model as if its model had been read.
float PropsGetRadiusForTest(const MapProps* props, uint32_t index);
void  PropsSetModelCylinderForTest(MapProps* props, uint32_t index, float radius, float top, float bottom);
