// A null graphics core for benchmarks that run the frame system without a
// device: objects are bare handles, fonts are fixed-width cells of 10 x 14
// pixels, and nothing is drawn. Include in one file of a benchmark program
// only; the program links with multiple definitions allowed, so these come
// first even where the graphics core defines the same calls.
#pragma once
#include "engine/gr/GrInt.h"
#include "base/rtl/Handle.h"

#include <algorithm>
#include <cmath>

namespace {
class CBenchGrObject : public CRefObject {};
HandleRec* BenchGrHandle() { return HandleCreate(new CBenchGrObject, "HBenchGr", 0, nullptr, nullptr); }
}  // namespace

HGrTexture GrTextureCreateColorEx(const uint32_t*, uint32_t) { return (HGrTexture)BenchGrHandle(); }
void GrTextureBlt(HGrTexture, const uint32_t[2], HGrTexture, const GrPicture*, const uint32_t[4], uint32_t,
                             uint32_t) {}
HGrGeoset GrGeosetCreate(uint32_t, uint32_t, const void*, uint32_t, const uint16_t*, uint32_t) {
    return (HGrGeoset)BenchGrHandle();
}
HGrModel GrModelCreate(uint32_t, const HGrGeoset*, const HGrMaterial*) {
    return (HGrModel)BenchGrHandle();
}
void GrModelArrayAcquireCache(uint32_t, const HGrModel*) {}
void GrModelArrayReleaseCache(uint32_t, const HGrModel*) {}
void GrModelArrayCaptureTransforms(uint32_t, const HGrModel*) {}
void GrModelCaptureTransforms(HGrModel) {}
void GrModelSetAlpha(HGrModel, uint8_t) {}
void GrModelSetVisible(HGrModel, uint32_t) {}
void GrModelSetRenderLayer(HGrModel, uint32_t) {}
void GrModelSetTag(HGrModel, uint32_t) {}
void GrModelSetTransform(HGrModel, uint32_t) {}
void GrModelSetSubmodelMaterial(HGrModel, uint32_t, HGrMaterial) {}
HGrFont GrFontCreate(uint32_t, const uint32_t[2]) { return (HGrFont)BenchGrHandle(); }
HGrFont GrFontCreateDefault() { return (HGrFont)BenchGrHandle(); }
void GrFontGetSize(HGrFont, uint32_t size[2]) {
    size[0] = 10;
    size[1] = 14;
}
void GrFontSetRange(HGrFont, uint16_t, uint16_t, const wchar_t*) {}
void GrFontMeasureText(HGrFont, const wchar_t*, uint32_t count, float width, float, uint32_t,
                                  uint32_t* fitChars, float* fitWidth) {
    uint32_t fit = width > 0 ? (uint32_t)std::min<double>(count, std::floor(width / 10)) : 0;
    *fitChars = fit;
    *fitWidth = fit * 10.0f;
}
HGrModel GrFontCreateTextModel(HGrFont, const wchar_t*, uint32_t, float, const float[3], const float[4],
                                          const uint32_t*, uint32_t) {
    return (HGrModel)BenchGrHandle();
}
void IGrModelReleaseRenderRefs(uint32_t) {}
const GrMatrix* IGrModelGetSubmodelMatrix(IGrIdObject*, uint32_t, uint32_t* count) {
    *count = 0;
    return nullptr;
}
const GrMatrix* IGrModelGetPerturbMatrices(IGrIdObject*, uint32_t* count) {
    *count = 0;
    return nullptr;
}
const GrMatrix* IGrModelGetTextureMatrices(IGrIdObject*, uint32_t* count) {
    *count = 0;
    return nullptr;
}
void IGrModelQueueRender(uint32_t, IGrIdObject*, float*, uint32_t, uint32_t, GrSortGroup*) {}
