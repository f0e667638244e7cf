// The store's 3D backdrop behind its pages: five models seen through a
// fixed camera, one at a time faded in, over a clear colour that drifts to
// the theme's colour, with a vignette quad on the catalogue pages.
#include "sk/ui/store/StoreFrame.h"

#include "base/rtl/Handle.h"
#include "engine/gr/Gr.h"
#include "engine/model/ModelObject.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cmath>

namespace {

const uint32_t BACKDROP_FILES[STORE_BACKDROP_MODELS] = {193159, 193156, 296983, 272066, 200569};
constexpr uint32_t VIGNETTE_FILE = 200556;

uint8_t Component(float value) {
    int32_t v = (int32_t)value;  // truncated, kept in one byte
    return (uint8_t)(v & 0xFF);
}

}  // namespace

// The clear colour of the backdrop: the first component in the lowest byte,
// then the second and third, 255 on top.
uint32_t StoreBackdropClearColor(const float color[3]) {
    return Component(color[0]) | (uint32_t)Component(color[1]) << 8 | (uint32_t)Component(color[2]) << 16 |
           0xFF000000u;
}

// The alpha of a backdrop model of that weight: at most 0.4 of 255.
uint8_t StoreBackdropAlpha(float weight) {
    float w = std::fmax(0.0f, std::fmin(1.0f, weight));
    return (uint8_t)(int32_t)(w * 0.4f * 255);
}

void CStoreFrame::CreateBackdrop() {
    for (uint32_t i = 0; i < STORE_BACKDROP_MODELS; ++i) {
        wchar_t path[32];
        UiArtPath(BACKDROP_FILES[i], path);
        const float position[3] = {0, 0, 0};
        m_models[i]             = ModelCreate(path, position, 130, nullptr);
    }
}

void CStoreFrame::CloseBackdrop() {
    HandleCloseSafe(m_overlay);
    m_overlay = nullptr;
    for (HModel& model : m_models) {
        HandleCloseSafe(model);
        model = nullptr;
    }
}

void CStoreFrame::OnTime(void* record) {
    const FrameTimeMsg* time = (const FrameTimeMsg*)record;
    float               dt   = time ? time->elapsed : 0;
    MathSmoothDamp3(&m_color, dt);
    for (MathSmoothDamp1State& alpha : m_alpha)
        MathSmoothDamp1(&alpha, dt);
}

// The vignette over the catalogue pages (and none over the promotion and
// the start page), rebuilt with the frame's content.
void CStoreFrame::OnPaint(void* record) {
    const FramePaintMsg* paint = (const FramePaintMsg*)record;
    if (!paint || !(paint->layers & 1))
        return;
    HandleCloseSafe(m_overlay);
    m_overlay            = nullptr;
    const uint32_t state = m_state.GetState();
    if (state == STORE_STATE_PROMO || state == STORE_STATE_START_PAGE)
        return;
    const float h0   = (state == STORE_STATE_STORE_START || state == STORE_STATE_STORE_LAST) ? 105.0f : 0.0f;
    const float H    = paint->frame.top - paint->frame.bottom;
    const float yTop = H > 0 ? 1 - h0 / H : 1;
    // The quad spans the frame's viewport (clip space -1..1) up to yTop;
    // texture (0, 1) at the bottom left, (1, 0) at the top right.
    const float rect[4] = {-1, -1, 1, 2 * yTop - 1};
    HGrGeoset   geoset  = GrBuildQuadGeoset(rect, 0.5f, 1);
    wchar_t     path[32];
    UiArtPath(VIGNETTE_FILE, path);
    HGrTexture     texture = GrTextureLoad(path, 48);
    const uint32_t texOp   = 7;
    HGrMaterial    material = texture ? GrMaterialCreate(1, &texture, &texOp, nullptr, nullptr, nullptr,
                                                         FRAME_MODEL_MATERIAL_FLAGS, 0)
                                      : nullptr;
    if (geoset && material)
        m_overlay = GrModelCreate(1, &geoset, &material);
    HandleCloseSafe(material);
    HandleCloseSafe(texture);
    HandleCloseSafe(geoset);
}

void CStoreFrame::OnRenderCustom(void* record) {
    Answer(0);
    const FrameRenderCustomMsg* render = (const FrameRenderCustomMsg*)record;
    if (!render)
        return;
    const uint32_t color = StoreBackdropClearColor(m_color.value);
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    FrameSetProjection(m_frameId, 1.3089970f, 1000, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, GrVec3{-60, 0, 0}, GrVec3{0, 0, 0}, GrVec3{0, 0, -1});
    GrDeviceSetRenderTarget(nullptr, nullptr, 1);
    const float viewport[4] = {render->viewport.left, render->viewport.bottom, render->viewport.right,
                               render->viewport.top};
    GrDeviceSetViewport(nullptr, viewport);
    GrDeviceClear(nullptr, 3, color);
    TArray<HGrModel> list;
    for (uint32_t i = 0; i < STORE_BACKDROP_MODELS; ++i) {
        if (!m_models[i])
            continue;
        list.Trim(0);
        ModelPrepareRender(m_models[i], render->elapsed, &list, 0);
        if (!list.Count())
            continue;
        const uint8_t alpha = StoreBackdropAlpha(m_alpha[i].value);
        for (HGrModel model : list)
            GrModelSetAlpha(model, alpha);
        GrModelArrayCaptureTransforms(list.Count(), list.Ptr());
        GrDeviceRenderModels(nullptr, list.Count(), list.Ptr(), 0);
        GrDeviceFlush(nullptr);
    }
    if (m_overlay) {
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrModelArrayCaptureTransforms(1, &m_overlay);
        GrDeviceRenderModels(nullptr, 1, &m_overlay, 0);
        GrDeviceFlush(nullptr);
    }
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}
