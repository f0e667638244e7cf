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
void GrModelSetColor(HGrModel, const uint32_t*) {}
void GrModelSetTextureTransform(HGrModel, uint32_t) {}

// --- Fonts, textures and the hardware cursor --------------------------------
// Fonts and textures are empty objects, so callers that need a handle get
// one; nothing is drawn with them. The font measures fixed 8 x 14 cells.

namespace {
class CProvisionalObject : public CRefObject {};
constexpr uint32_t PROVISIONAL_CELL[2] = {8, 14};

HandleRec* ProvisionalHandle(const char* typeName) {
    return HandleCreate(new CProvisionalObject, typeName, 0, nullptr, nullptr);
}
}  // namespace

HGrFont GrFontCreate(uint32_t, const uint32_t*) { return (HGrFont)ProvisionalHandle("HGrFont"); }
HGrFont GrFontCreateDefault() { return (HGrFont)ProvisionalHandle("HGrFont"); }
void    GrFontGetSize(HGrFont, uint32_t size[2]) {
    size[0] = PROVISIONAL_CELL[0];
    size[1] = PROVISIONAL_CELL[1];
}
void GrFontSetRange(HGrFont, uint16_t, uint16_t, const wchar_t*) {}
void GrFontMeasureText(HGrFont, const wchar_t*, uint32_t count, float width, float, uint32_t, uint32_t* fitChars,
                       float* fitWidth) {
    uint32_t fit = width > 0 ? (uint32_t)(width / (float)PROVISIONAL_CELL[0]) : 0;
    *fitChars    = fit < count ? fit : count;
    *fitWidth    = (float)(*fitChars * PROVISIONAL_CELL[0]);
}
HGrModel GrFontCreateTextModel(HGrFont, const wchar_t*, uint32_t, float, const float*, const float*, const uint32_t*,
                               uint32_t) {
    return nullptr;
}


void GrModelCaptureTransforms(HGrModel) {}
void GrModelSetSubmodelMaterial(HGrModel, uint32_t, HGrMaterial) {}

// --- Picture blits into textures (image lists): nothing is copied ----------

void GrTextureBlt(HGrTexture, const uint32_t[2], HGrTexture, const GrPicture*, const uint32_t[4], uint32_t, uint32_t) {}
