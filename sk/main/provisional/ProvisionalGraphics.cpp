// Stand-ins for the graphics calls the frame system makes that the graphics
// core does not have yet: models, materials, geosets and colour textures.
// Nothing is made, so the frame system draws no models; each block goes when
// its module lands.
#include "engine/gr/Gr.h"
#include "engine/gr/GrInt.h"
#include "base/rtl/Handle.h"

// --- Models, materials, geosets, colour textures: none are made -----------

HGrTexture  GrTextureCreateColorEx(const uint32_t*, uint32_t) { return nullptr; }
HGrGeoset GrGeosetCreate(uint32_t, uint32_t, const void*, uint32_t, const uint16_t*, uint32_t) { return nullptr; }
HGrModel  GrModelCreate(uint32_t, const HGrGeoset*, const HGrMaterial*) { return nullptr; }
// No models: nothing to queue for drawing.
void IGrModelQueueRender(uint32_t, IGrIdObject*, float*, uint32_t, uint32_t, GrSortGroup*) {}

void GrModelSetAlpha(HGrModel, uint8_t) {}
void GrModelArrayAcquireCache(uint32_t, const HGrModel*) {}
void GrModelArrayReleaseCache(uint32_t, const HGrModel*) {}
void GrModelArrayCaptureTransforms(uint32_t, const HGrModel*) {}
void GrModelSetVisible(HGrModel, uint32_t) {}
void GrModelSetRenderLayer(HGrModel, uint32_t) {}
void GrModelSetTag(HGrModel, uint32_t) {}
void GrModelSetTransform(HGrModel, uint32_t) {}

// --- Text models: none are built until graphics models exist -------------

HGrModel GrFontBuildModel(HGrFont, const wchar_t*, uint32_t, float, const float*, const float*, const uint32_t*,
                          uint32_t) {
    return nullptr;
}

void GrModelCaptureTransforms(HGrModel) {}
void GrModelSetSubmodelMaterial(HGrModel, uint32_t, HGrMaterial) {}
