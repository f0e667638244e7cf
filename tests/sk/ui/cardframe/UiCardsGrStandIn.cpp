// What the carousel needs beyond the frame tests'
// recording stand-in: its own transforms, the grouped body and its copies.
#include "../../../engine/frame/FrameTestSupport.h"

#include "engine/gr/Gr.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "engine/gr/grmodel/GrModel.h"
#include "sk/ui/UiLanguage.h"
#include "sk/ui/UiSound.h"

void GrTransformLoadMatrix(uint32_t, const GrMatrix*) {}
void GrTransformScaleXyz(uint32_t, const GrVec3&) {}
void GrTransformLookAt(uint32_t, const GrVec3&, const GrVec3&, const GrVec3&) {}
void GrTransformFrustum(uint32_t, const GrRect*, float) {}

HGrGeoset GrGeosetCreateGrouped(uint32_t, uint32_t, const void*, uint32_t, const uint16_t*, uint32_t, const uint32_t*,
                                uint32_t, const uint32_t*, uint32_t) {
    static const float VERTEX[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    return GrGeosetCreate(1, GR_VERTEX_POS_TEX, VERTEX, 0, nullptr, 0);
}
HGrModel GrModelClone(HGrModel) { return GrTestModel("body"); }
void     GrModelSetMaterial(HGrModel, HGrMaterial) {}

// The interface services the carousel calls: the shown text language (the
// test sets it) and its sounds, which stay silent.
uint32_t g_cardTestLanguage = 0;
uint32_t UiLanguageGetShown(uint32_t) { return g_cardTestLanguage; }
void     UiSoundPlayFile(uint32_t, uint32_t) {}
