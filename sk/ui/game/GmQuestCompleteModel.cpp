// The completion display's reward model on the engine: the model of the
// archive playing its sequence once, a white light of its own, and the
// drawing from above with a 75-degree view, fog and haze off.
#include "sk/ui/game/GmQuestComplete.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/gr/Gr.h"
#include "engine/gr/GrDdi.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cmath>

namespace {

constexpr uint32_t MODEL_FLAGS = 18;
// The angle is in radians: 75 degrees are about 1.309.
constexpr float    FIELD_OF_VIEW = 75 * 3.14159265f / 180, FAR_PLANE = 1000;
// The camera sits 250 up the y axis, slightly off centre, and looks at the origin. The up vector
// lies along z because one along y would be almost parallel to the line of sight.
const GrVec3       CAMERA_EYE = {0, 250, -35}, CAMERA_TARGET = {0, 0, 0}, CAMERA_UP = {0, 0, -1};
const GrVec3       LIGHT_DIRECTION = {1, -1, 1};
constexpr uint32_t LIGHT_WHITE = 0xFFFFFFFF;
constexpr float    LIGHT_INTENSITY = 1, LIGHT_SECONDARY = 0.5f;

// Owns both handles until Close. The list is refilled on each draw and kept here only to be
// reused.
struct RewardModel {
    HModel           model = nullptr;
    HGrLight         light = nullptr;
    TArray<HGrModel> list;
};

// Also called by Create for a half-built model, whose handles may still be null.
void Close(void* handle) {
    RewardModel* m = (RewardModel*)handle;
    if (!m)
        return;
    HandleCloseSafe(m->model);
    HandleCloseSafe(m->light);
    delete m;
}

// Returns a model the caller must pass to Close, or null with *seconds at 0 after closing what was
// made so far.
void* Create(const GmQuestCompleteModel& choice, float* seconds) {
    *seconds = 0;
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(choice.fileId, path);
    const float origin[3] = {0, 0, 0};
    RewardModel* m = new RewardModel;
    m->model = ModelCreate(path, origin, MODEL_FLAGS, nullptr);
    if (!m->model) {
        LogMsg(2, "Completion display: model %u could not be loaded", choice.fileId);
        Close(m);
        return nullptr;
    }
    uint32_t count = 0, first = 0;
    ModelGetSequenceRange(m->model, choice.sequenceId, &count, &first);
    // A model without the sequence is given up here, before a light is made for it.
    if (!count) {
        LogMsg(2, "Completion display: model %u has no sequence 0x%08x", choice.fileId, choice.sequenceId);
        Close(m);
        return nullptr;
    }
    ModelPlaySequence(m->model, choice.sequenceId, MODEL_SEQ_ONCE);
    m->light = GrLightCreate(GR_LIGHT_DIRECTIONAL, &LIGHT_WHITE, LIGHT_INTENSITY);
    GrLightSetDirection(m->light, LIGHT_DIRECTION, false);
    GrLightSetSecondaryColor(m->light, &LIGHT_WHITE, LIGHT_SECONDARY);
    // The light stays off except while Draw renders, so it does not light anything else.
    GrLightDisable(m->light);
    ModelSequenceInfo info = {};
    // Asks for the first sequence of the range found above. A length that is NaN, infinite or not
    // positive is reported as 0.
    ModelQuerySequence(m->model, first, &info);
    *seconds = std::isfinite(info.seconds) && info.seconds > 0 ? info.seconds : 0;
    return m;
}

void Draw(void* handle, uint32_t frameId, float elapsed) {
    RewardModel* m = (RewardModel*)handle;
    if (!m || !m->model || !m->light)
        return;
    // Drops the previous frame's entries before ModelPrepareRender fills the list again.
    m->list.Trim(0);
    // Both transforms are saved here and restored at the end, so the rest of the interface keeps
    // its own.
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    FrameSetProjection(frameId, FIELD_OF_VIEW, FAR_PLANE, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, CAMERA_EYE, CAMERA_TARGET, CAMERA_UP);
    // Only depth is cleared: the model covers what is already drawn and leaves the picture around
    // it.
    GrDeviceClear(nullptr, DDI_CLEAR_DEPTH, 0);
    GrLightEnable(m->light);
    ModelPrepareRender(m->model, elapsed, &m->list, 0);
    // Has to run while this view and projection are still loaded.
    GrModelArrayCaptureTransforms(m->list.Count(), m->list.Ptr());
    GrDevicePushFog(nullptr);
    GrDeviceSetFog(nullptr, 0, 0.0f, 0.0f);
    GrDeviceSetHaze(nullptr, 0.0f, 0.0f);
    GrDeviceRenderModels(nullptr, m->list.Count(), m->list.Ptr(), 0);
    GrDevicePopFog(nullptr);
    GrLightDisable(m->light);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}

// The entries follow the member order of GmQuestCompleteModelOps.
const GmQuestCompleteModelOps s_engineOps = {Create, Draw, Close};

}  // namespace

// Call it before the first notice; the table is static and so outlives every display.
void GmQuestCompleteUseEngineModel() { GmQuestCompleteSetModelOps(&s_engineOps); }
