// Graphics models: an ordered list of submodels, each pairing one geometry
// object with a material, a colour and a visible flag, and the world
// transforms that the model's combiner blends into one matrix per vertex
// group. Devices queue models for a frame (a render reference each) and drop
// them when the frame is flushed; while a device holds a model its geometry,
// materials, snapshot and light zone must not change. Caches count the models
// they hold; a counted model must not be destroyed.
//
// The combiner gives each world transform a slot: a group of one transform
// holds its transform's matrix directly, other transforms get slots of their
// own, and a small program (sections of four, three, two and one source,
// each ending with 0xFFFFFFFF) writes every group's average into its slot
// when a transform changed. A transform that shares its slot with a group of
// several transforms is overwritten by that group's average.
//
// Game thread only.
#pragma once
#include "engine/gr/grgeo/GrGeo.h"
#include "base/rtl/Math.h"

#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------
// Graphics models

constexpr uint32_t GR_RENDER_LAYERS = 32;

HGrModel GrModelCreateInstances(uint32_t count, const HGrGeoset* geosets, HGrMaterial material,
                                const float (*xWorld)[4], const float (*yWorld)[4], const float (*zWorld)[4],
                                const float (*xTexture)[3], const float (*yTexture)[3], uint32_t texCoordFill);
HGrModel GrModelClone(HGrModel model);

void GrModelSetSubmodelGeometry(HGrModel model, uint32_t submodel, const void* geometry);
void GrModelSetGeosets(HGrModel model, uint32_t count, const HGrGeoset* geosets);
void GrModelSetMaterial(HGrModel model, HGrMaterial material);
void GrModelSetColor(HGrModel model, const uint32_t* color);
void GrModelSetSubmodelColor(HGrModel model, uint32_t submodel, const uint32_t* color);
void GrModelSetSubmodelVisible(HGrModel model, uint32_t submodel, uint32_t visible);
void GrModelSetSubmodelConstant(HGrModel model, uint32_t submodel, uint32_t constantId, const float value[4]);
inline void GrModelSetSubmodelMatConst(HGrModel model, uint32_t submodel, uint32_t constantId,
                                       const float value[4]) {
    GrModelSetSubmodelConstant(model, submodel, constantId, value);
}
void GrModelArraySetLightZone(uint32_t count, const HGrModel* models, HGrLightZone zone);
void GrModelArraySetDefaultLightZone(uint32_t count, const HGrModel* models);
void GrModelLoadTransform(HGrModel model, uint32_t index);
void GrModelSetTextureTransform(HGrModel model, uint32_t index);
void GrModelSetTextureTransform2(HGrModel model, uint32_t index);
inline void GrModelSetPerturbTransform(HGrModel model, uint32_t index) { GrModelSetTextureTransform2(model, index); }
// GrModelIntersectRay as a thin ray with no flags: whether the model is hit
// nearer than *distance, which is lowered to the hit (the map's props and
// zones take it as their view-blocking test).
bool GrModelRayHit(HGrModel model, const MathVec3& start, const MathVec3& direction, float* distance);
void GrModelsGetBoundingCylinder(uint32_t count, const HGrModel* models, const float centreXY[2], float* outRadius,
                                 float outZRange[2]);

class CIGrModel;
CIGrModel* IGrModelCreate(uint32_t count, IGrIdObject* const* geometry, CIGrMaterial* const* materials,
                          const uint32_t* visible, const uint32_t* colors);
CIGrModel* IGrModelFromHandle(HGrModel model);
void       IGrModelRelease(CIGrModel* model);
uint32_t   IGrModelGetTag(CIGrModel* model);
void       IGrModelSetRenderLayer(CIGrModel* model, uint32_t layer);
void       IGrModelResetTransform(CIGrModel* model, uint32_t index);
const GrMatrix* IGrModelGetTransform(CIGrModel* model, uint32_t index);
IGrIdObject*    IGrModelGetSubmodelGeometry(CIGrModel* model, uint32_t submodel);
const GrSphere* IGrModelGetTransformedBounds(CIGrModel* model, uint32_t* count);
const GrMatrix* IGrModelGetTextureTransforms(CIGrModel* model, uint32_t* count);
const GrMatrix* IGrModelGetTextureTransforms2(CIGrModel* model, uint32_t* count);
// The render item of a submodel as the device reads it (tests and tools).
const GrRenderItem* IGrModelGetSubmodelItem(CIGrModel* model, uint32_t submodel);
uint32_t        IGrModelGetWorldTransformCount(CIGrModel* model);
// The combine program (tests).
const std::vector<uint32_t>& IGrModelGetProgram(CIGrModel* model);
const std::vector<uint32_t>& IGrModelGetWorldToCombined(CIGrModel* model);
uint32_t        IGrModelGetRenderRefCount(CIGrModel* model);
uint32_t        IGrModelGetCachedCount(CIGrModel* model);
uint32_t        IGrModelGetSubmodelVisible(CIGrModel* model, uint32_t submodel);
uint32_t        IGrModelGetSubmodelCount(CIGrModel* model);
// The count of bad world matrices starts again (tests).
void            IGrCombinerResetBadTransformCount();
// Callback 19 is declared with the callback table (GrInt.h).
// The render queue under the names the graphics core uses.
inline void IGrModelQueueForRender(uint32_t row, IGrIdObject* model, float* trianglesPerLayer, uint32_t layerMask,
                                   uint32_t passFlags, GrSortGroup* groups) {
    IGrModelQueueRender(row, model, trianglesPerLayer, layerMask, passFlags, groups);
}

