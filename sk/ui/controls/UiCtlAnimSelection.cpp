// The animated selection frame.
//
// The model has two submodels on one texture, each a ring of ten vertices:
// the outer corners (top left, top right, bottom right, bottom left, top left
// again) with u 0, 0.25, 0.5, 0.75, 1, then the same corners moved inward by
// the border width. The first ring takes the texture's lower half (v 0.5
// outside, 1 inside), the second its upper half (v 0 and 0.5), drawn with an
// additive second material. The texture transform scrolls u by the offset.
#include "sk/ui/controls/UiCtlAnimSelection.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cmath>

namespace {

constexpr uint32_t ART_BORDER        = 164397;
constexpr uint32_t TEXTURE_FLAGS     = 0x20;
constexpr uint32_t TEX_OP            = 4;
constexpr uint32_t LAYER_FLAGS       = 794;
constexpr uint32_t LAYER_FLAG_SECOND = 0x800;
constexpr uint32_t MATERIAL_FLAGS    = 480;
constexpr uint32_t SORT_ORDER        = 15;
constexpr uint32_t TIMER_MOVE        = 0;
constexpr float    TIMER_SECONDS     = 0.01666f;
constexpr float    BORDER_THIN       = 4.0f / 77.0f;
constexpr float    BORDER_WIDE       = 10.0f / 77.0f;
constexpr float    SPEED_THIN        = 0.2f;
constexpr float    SPEED_WIDE        = 0.5f;
constexpr uint32_t RING_VERTICES     = 10;
constexpr uint32_t RING_INDICES      = 24;

struct RingVertex {
    float pos[3];
    float uv[2];
};
static_assert(sizeof(RingVertex) == 20, "position and one texture pair");

// Side k of the ring joins outer k, k + 1 and inner k, k + 1.
const uint16_t RING_INDEX[RING_INDICES] = {0, 1, 6, 0, 6, 5, 1, 2, 7, 1, 7, 6, 2, 3, 8, 2, 8, 7, 3, 4, 9, 3, 9, 8};

HGrGeoset BuildRing(float w, float vOuter, float vInner) {
    const float outer[5][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}};
    const float inward[5][2] = {{w, -w}, {-w, -w}, {-w, w}, {w, w}, {w, -w}};
    RingVertex  v[RING_VERTICES];
    for (uint32_t i = 0; i < 5; ++i) {
        float u  = 0.25f * (float)i;
        v[i]     = {{outer[i][0], outer[i][1], 0}, {u, vOuter}};
        v[i + 5] = {{outer[i][0] + inward[i][0], outer[i][1] + inward[i][1], 0}, {u, vInner}};
    }
    return GrGeosetCreate(RING_VERTICES, GR_VERTEX_POS_TEX, v, RING_INDICES, RING_INDEX, 0);
}

HGrModel BuildModel(float w) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(ART_BORDER, path);
    HGrTexture     texture     = GrTextureLoad(path, TEXTURE_FLAGS);
    const uint32_t op          = TEX_OP;
    const uint32_t flags[2]    = {LAYER_FLAGS, LAYER_FLAGS + LAYER_FLAG_SECOND};
    HGrMaterial    materials[2];
    for (uint32_t i = 0; i < 2; ++i)
        materials[i] = GrMaterialCreate(1, &texture, &op, &flags[i], nullptr, nullptr, MATERIAL_FLAGS, SORT_ORDER);
    HGrGeoset geosets[2] = {BuildRing(w, 0.5f, 1.0f), BuildRing(w, 0.0f, 0.5f)};
    HGrModel  model      = GrModelCreate(2, geosets, materials);
    for (uint32_t i = 0; i < 2; ++i) {
        HandleCloseSafe(geosets[i]);
        HandleCloseSafe(materials[i]);
    }
    HandleCloseSafe(texture);
    return model;
}

class CUiAnimSelection : public CUiCtl {
public:
    void OnCreate(void*) override {
        m_speed = UiAnimSelectionSpeed(Msg().styles);
        m_model = BuildModel(UiAnimSelectionBorder(Msg().styles));
        FrameSetTimer(m_frameId, TIMER_MOVE, TIMER_SECONDS);
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer && timer->code == TIMER_MOVE)
            Move(timer->elapsed);
    }
    void OnPaint(void* record) override { Paint((const FramePaintMsg*)record); }
    void OnDestroy() override { HandleCloseSafe(m_model); }

private:
    void Move(float elapsed) {
        FrameSetTimer(m_frameId, TIMER_MOVE, TIMER_SECONDS);
        m_offset = std::fmod(m_offset + m_speed * elapsed, 1.0f);
        if (m_model) {
            GrTransformPush(GR_TRANSFORM_TEXTURE);
            GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
            GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{-m_offset, 0, 0});
            GrModelSetTextureTransform(m_model, 0);
            GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
        }
        FrameClearContent(m_frameId);
    }

    void Paint(const FramePaintMsg* paint) {
        const FrameRect& r = paint->frame;
        // An empty frame shows nothing (and the transform takes positive scales only).
        if (!m_model || !(paint->layers & (1u << UIANIMSELECTION_LAYER)) || !(r.right > r.left) ||
            !(r.top > r.bottom))
            return;
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformScaleTranslate(GR_TRANSFORM_WORLD, GrVec3{r.right - r.left, r.top - r.bottom, 1},
                                  GrVec3{r.left, r.bottom, 0});
        GrModelSetTransform(m_model, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        FrameAddModels(m_frameId, 1, &m_model, UIANIMSELECTION_LAYER);
    }

    float    m_offset = 0;
    float    m_speed  = 0;
    HGrModel m_model  = nullptr;
};

}  // namespace

float UiAnimSelectionBorder(uint32_t styles) {
    return (styles & UIANIMSELECTION_STYLE_THIN) ? BORDER_THIN : BORDER_WIDE;
}

float UiAnimSelectionSpeed(uint32_t styles) {
    return (styles & UIANIMSELECTION_STYLE_THIN) ? SPEED_THIN : SPEED_WIDE;
}

uint32_t UiAnimSelectionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiAnimSelection>(hdr, param, result);
}
