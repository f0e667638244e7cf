// Stand-ins for the graphics calls the frame system makes that the graphics
// core does not have yet: models, materials, geosets, colour textures and
// images. Nothing is made, so the frame system draws no models; each block
// goes when its module lands.
#include "engine/gr/Gr.h"

// --- Models, materials, geosets, colour textures: none are made -----------

HGrTexture  GrTextureCreateColorEx(const uint32_t*, uint32_t) { return nullptr; }
HGrMaterial GrMaterialCreate(uint32_t, const HGrTexture*, const uint32_t*, const uint32_t*, const void*, const void*,
                             uint32_t, uint32_t) {
    return nullptr;
}
HGrGeoset GrGeosetCreate(uint32_t, uint32_t, const void*, uint32_t, const uint16_t*, uint32_t) { return nullptr; }
HGrModel  GrModelCreate(uint32_t, const HGrGeoset*, const HGrMaterial*) { return nullptr; }

void GrModelSetAlpha(HGrModel, uint8_t) {}
void GrModelArrayAcquireCache(uint32_t, const HGrModel*) {}
void GrModelArrayReleaseCache(uint32_t, const HGrModel*) {}
void GrModelArrayCaptureTransforms(uint32_t, const HGrModel*) {}
void GrModelSetVisible(HGrModel, uint32_t) {}
void GrModelSetRenderLayer(HGrModel, uint32_t) {}
void GrModelSetTag(HGrModel, uint32_t) {}
void GrModelSetTransform(HGrModel, uint32_t) {}
void GrDeviceRenderModels(HGrDevice, uint32_t, const HGrModel*, uint32_t) {}

// --- Frame captures: no image library front end yet ------------------------

void     GrDeviceReadPixels(HGrDevice, uint32_t, const uint32_t*, GrImage*) {}
GrImage* GrImageAlloc(uint32_t, const uint32_t*, uint32_t, const void*) { return nullptr; }
void     GrImageBlt(GrImage*, const void*, uint32_t, const GrImage*, const void*, uint32_t, const uint32_t*, uint32_t,
                    uint32_t) {}
void     GrImageFree(GrImage*) {}
bool     GrImageSave(const wchar_t*, const GrImage*, const void*, uint32_t, const uint32_t*, uint32_t) { return false; }
