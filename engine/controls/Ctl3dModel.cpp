// The 3D model view: an engine model drawn with its own camera, light and
// projection as the frame's custom 3D drawing.
#include "engine/controls/CtlModel.h"
#include "engine/controls/CtlInstance.h"
#include "engine/controls/CtlLayout.h"
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"

#include <cstring>

namespace {

// Keeps a model, a camera (eye and target) and a light for one view, and draws the model inside
// the frame's custom render message. Setter messages only store or rebuild this state; nothing is
// drawn until FRAME_MSG_RENDER_CUSTOM reaches Draw. The light lives in an exclusive zone of its
// own and stays disabled except while Draw renders. Draw therefore needs both a model and a light,
// set in either order, and puts back the view and projection transforms it replaces.
const GrVec3 UP = {0.0f, 0.0f, -1.0f};

// Packs the bytes with c[0] lowest: {0x10, 0x20, 0x30} gives 0x302010. The top byte stays 0.
uint32_t Colour(const uint8_t c[3]) {
    return c[0] | c[1] << 8 | c[2] << 16;
}

class CCtl3dModel {
public:
    // The light goes before the zone it was created in.
    ~CCtl3dModel() {
        HandleCloseSafe(m_light);
        HandleCloseSafe(m_zone);
        HandleCloseSafe(m_model);
    }
    void Setup(const void*) {
        m_layout.SetFrame(m_frameId);
        FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER_CUSTOM);
    }
    // True means the message was a setter and *answer is 1; on false *answer is left untouched.
    bool OnMsg(const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer);

    uint32_t   m_frameId = 0;
    Ui::CLayout m_layout;
    GrVec3     m_eye = {0.0f, 0.0f, 0.0f};
    GrVec3     m_target = {0.0f, 0.0f, 0.0f};
    HGrLight   m_light = nullptr;
    HGrLightZone m_zone = nullptr;
    HModel     m_model = nullptr;
    // Refilled by each Draw; kept as a member so its storage can be reused between frames.
    TArray<HGrModel> m_list;  // grows 64 at a time

private:
    void SetLight(const Ctl3dModelLight& l);
    void SetModel(const wchar_t* fileName);
    void Draw(float seconds);
};

// Replaces the light and its zone as a pair. With both intensities 0 the two handles stay null,
// and Draw then shows nothing at all, not an unlit model.
void CCtl3dModel::SetLight(const Ctl3dModelLight& l) {
    HandleCloseSafe(m_light);
    HandleCloseSafe(m_zone);
    if (l.mainIntensity == 0.0f && l.secondaryIntensity == 0.0f) return;
    m_zone = GrLightZoneCreate(GR_LIGHTZONE_EXCLUSIVE);
    const uint32_t main = Colour(l.mainColor), secondary = Colour(l.secondaryColor);
    m_light = GrLightCreateInZone(m_zone, GR_LIGHT_DIRECTIONAL, &main, l.mainIntensity);
    GrLightSetDirection(m_light, GrVec3{l.direction[0], l.direction[1], l.direction[2]}, false);
    GrLightSetSecondaryColor(m_light, &secondary, l.secondaryIntensity);
    // Left off here so that it is on only between the enable and disable calls in Draw.
    GrLightDisable(m_light);
}

void CCtl3dModel::SetModel(const wchar_t* fileName) {
    HandleCloseSafe(m_model);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    m_model = ModelCreate(fileName, origin, CTL3DMODEL_MODEL_FLAGS, nullptr);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    m_list.Trim(0);
    ModelPrepareRender(m_model, 0.0f, &m_list, 0);
    // The list can come back empty, so its first entry is touched only after the count is checked.
    if (m_list.Count()) GrModelSetTransform(m_list[0], 0);
    m_list.Trim(0);
}

void CCtl3dModel::Draw(float seconds) {
    // A view without its model or light has nothing to draw.
    if (!m_model || !m_light) return;
    m_list.Trim(0);
    ModelPrepareRender(m_model, seconds, &m_list, 0);
    // Both pushes are matched by the pops at the end, in reverse order; a return added between
    // them would leave the frame's transforms replaced.
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, m_eye, m_target, UP);
    FrameSetProjection(m_frameId, CTL3DMODEL_FOV, CTL3DMODEL_FAR, 0);
    GrModelArrayCaptureTransforms(m_list.Count(), m_list.Ptr());
    GrModelArraySetLightZone(m_list.Count(), m_list.Ptr(), m_zone);
    // Only depth is cleared: what is already painted behind the view stays, but its depth cannot
    // hide the model.
    GrDeviceClear(nullptr, DDI_CLEAR_DEPTH, 0);
    GrLightEnable(m_light);
    GrDevicePushFog(nullptr);
    const uint32_t black = 0;
    GrDeviceSetFog(nullptr, black, 0.0f, 0.0f);
    GrDeviceSetHaze(nullptr, 0.0f, 0.0f);
    GrDeviceRenderModels(nullptr, m_list.Count(), m_list.Ptr(), 0);
    GrLightDisable(m_light);
    GrDevicePopFog(nullptr);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}

bool CCtl3dModel::OnMsg(const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
    switch (hdr->msgId) {
    case CTL3DMODEL_MSG_SET_EYE:
        memcpy(&m_eye, param, sizeof(m_eye));
        break;
    case CTL3DMODEL_MSG_SET_LIGHT:
        SetLight(*(const Ctl3dModelLight*)param);
        break;
    case CTL3DMODEL_MSG_SET_MODEL:
        SetModel((const wchar_t*)param);
        break;
    case CTL3DMODEL_MSG_PLAY_SEQUENCE: {
        const uint32_t* play = (const uint32_t*)param;
        // The message carries {mode, sequence}, while the model call takes the sequence first.
        // Without a model the request is dropped, not remembered.
        if (m_model) ModelPlaySequence(m_model, play[1], play[0]);
        break;
    }
    case CTL3DMODEL_MSG_SET_TARGET:
        memcpy(&m_target, param, sizeof(m_target));
        break;
    case CTL3DMODEL_MSG_UNUSED:
        break;
    case FRAME_MSG_RENDER_CUSTOM:
        Draw(((const FrameRenderCustomMsg*)param)->elapsed);
        return false;
    case FRAME_MSG_SIZE: {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        m_layout.Arrange(FrameRect{0.0f, 0.0f, size->contentWidth, size->contentHeight});
        return false;
    }
    case FRAME_MSG_MEASURE: {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)param;
        const FrameSize wanted = m_layout.Measure(FramePoint{measure->width, measure->height});
        // A layout that asks for nothing (0 by 0) leaves the wanted size as the sender set it.
        if (wanted.width != 0.0f || wanted.height != 0.0f) *measure->wanted = wanted;
        return false;
    }
    default:
        return false;
    }
    *answer = 1;
    return true;
}

}  // namespace

uint32_t Ctl3dModelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return CtlInstanceProc<CCtl3dModel>(hdr, param, result);
}
