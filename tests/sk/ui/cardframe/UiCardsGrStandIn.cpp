// What the carousel needs beyond the frame tests'
// recording stand-in: its own transforms, the grouped body and its copies.
#include "../../../engine/frame/FrameTestSupport.h"

#include "engine/gr/Gr.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "engine/gr/grmodel/GrModel.h"
#include "sk/ui/shared/UiLanguage.h"
#include "sk/ui/shared/UiCharModel.h"
#include "sk/ui/shared/UiSound.h"

#include <string>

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
// test sets it) and its sounds, which stay silent and are counted.
uint32_t g_cardTestLanguage = 0;
uint32_t g_cardTestSounds   = 0;
uint32_t UiLanguageGetShown(uint32_t) { return g_cardTestLanguage; }
void     UiSoundPlayFile(uint32_t, uint32_t) { ++g_cardTestSounds; }

// The character selector's render targets: the capability word the test
// sets, and the targets made and drawn into by their order of creation.
uint32_t g_cardTestMetric19 = 0;
Lines    g_cardTestTargets;
namespace {
uint32_t s_targetsMade = 0;
}  // namespace
bool     GrDeviceHasDefault() { return true; }
uint32_t GrDeviceGetMetric(HGrDevice, uint32_t metric) { return metric == 19 ? g_cardTestMetric19 : 0; }
bool     GrDeviceFlush(HGrDevice) { return true; }
HGrTexture GrTextureCreateRenderTarget(const uint32_t dims[2], uint32_t) {
    const uint32_t white = 0xFFFFFFFF;
    HGrTexture     texture = GrTextureCreateColorEx(&white, 0);
    if (GrTestObject* o = GrTestObjectOf(texture)) {
        o->dims[0] = dims[0];
        o->dims[1] = dims[1];
        o->flags   = ++s_targetsMade;  // the target's number
    }
    g_cardTestTargets.push_back("create " + std::to_string(s_targetsMade));
    if (s_targetsMade == 8)
        s_targetsMade = 0;
    return texture;
}
void GrDeviceSetRenderTarget(HGrDevice, HGrTexture texture, uint32_t) {
    if (GrTestObject* o = texture ? GrTestObjectOf(texture) : nullptr)
        g_cardTestTargets.push_back("into " + std::to_string(o->flags));
}
void     GrTransformOrtho(uint32_t, const GrRect*, float) {}
HGrModel GrBuildQuadModel(const float*, float, uint32_t, HGrMaterial) { return GrTestModel("background"); }

// Character figures without a body: the selector only holds and draws them.
class CCharModel {
public:
    int refs = 1;
};
CCharModel* UiCharModelCreate() { return new CCharModel; }
void        UiCharModelAddRef(CCharModel* model) { ++model->refs; }
void        UiCharModelRelease(CCharModel* model) {
    if (!--model->refs)
        delete model;
}
void UiCharModelCollectModels(CCharModel*, TArray<HGrModel>*) {}
void UiCharModelGetLinkPoints(CCharModel*, uint32_t, TArray<GrVec3>*, TArray<GrVec3>*) {}
