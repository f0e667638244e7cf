// The skill capture effect: three textured squares that spin and shrink
// over a skill icon for three seconds while the whole fades in and out; the
// effect frame then destroys itself. Each square is a vertex group of one
// geoset with a transform of its own.
#include "sk/ui/controls/GmCtlSkillImageEffect.h"

#include "base/rtl/Math.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiIcon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t ART_SPARKLE            = 85012;
constexpr uint32_t CAPTURE_FVF            = 0x103;  // position, group, one texture coordinate set
constexpr uint32_t CAPTURE_TEX_OP         = 4;
constexpr uint32_t CAPTURE_LAYER_FLAGS    = 410;
constexpr uint32_t CAPTURE_RENDER_LAYER   = 6;
constexpr uint32_t CAPTURE_CONTENT_LAYER  = 4;
constexpr uint32_t CAPTURE_GROUPS         = 3;
constexpr float    FADE                   = 0.1f;  // of the run, at each end

// The layout must match CAPTURE_FVF: 12 bytes of position, 4 of group and 8 of texture coordinates
// make the asserted 24.
struct CaptureVertex {
    float    x, y, z;
    uint32_t group;
    float    u, v;
};
static_assert(sizeof(CaptureVertex) == 24, "CaptureVertex");

// {u0, v0, u1, v1} of each square.
const float TEXTURE_RECTS[CAPTURE_GROUPS][4] = {
    {-0.0078125f, 0.0234375f, 0.3984375f, 0.4296875f},
    {-0.0078125f, 0.0234375f, 0.3984375f, 0.4296875f},
    {0.390625f, 0.375f, 1.015625f, 1.0f},
};

// Builds one geoset of twelve vertices and eighteen indices for the three squares. Returns null if
// the geoset or the material fails; otherwise the caller owns the model and must close it.
HGrModel BuildModel() {
    CaptureVertex vertices[4 * CAPTURE_GROUPS];
    uint16_t      indices[6 * CAPTURE_GROUPS];
    for (uint32_t g = 0; g < CAPTURE_GROUPS; ++g) {
        const float* t         = TEXTURE_RECTS[g];
        // Corners run from -1 to 1 around the origin, so the scale that Place loads is half the
        // side of the square.
        vertices[4 * g + 0]    = {-1, 1, 0, g, t[0], t[3]};
        vertices[4 * g + 1]    = {1, 1, 0, g, t[2], t[3]};
        vertices[4 * g + 2]    = {1, -1, 0, g, t[2], t[1]};
        vertices[4 * g + 3]    = {-1, -1, 0, g, t[0], t[1]};
        const uint16_t b       = (uint16_t)(4 * g);
        // Two triangles that share the diagonal from b to b + 2. For the second square b is 4,
        // which gives 4, 6, 5 and 4, 7, 6.
        const uint16_t quad[6] = {b, (uint16_t)(b + 2), (uint16_t)(b + 1), b, (uint16_t)(b + 3), (uint16_t)(b + 2)};
        std::copy(quad, quad + 6, indices + 6 * g);
    }
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(ART_SPARKLE, path);
    HGrTexture     texture = GrTextureLoad(path, 0);
    // Each square is a vertex group on its own transform slot.
    static const uint32_t GROUP_TRANSFORMS[CAPTURE_GROUPS] = {1, 1, 1};
    // Group g reads slot g, the slot that Place fills with GrModelSetTransform; the two must stay
    // in step.
    static const uint32_t TRANSFORM_INDEX[CAPTURE_GROUPS]  = {0, 1, 2};
    HGrGeoset             geoset = GrGeosetCreateGrouped(4 * CAPTURE_GROUPS, CAPTURE_FVF, vertices, 6 * CAPTURE_GROUPS,
                                                         indices, CAPTURE_GROUPS, GROUP_TRANSFORMS, CAPTURE_GROUPS,
                                                         TRANSFORM_INDEX, 0);
    const uint32_t op = CAPTURE_TEX_OP, flags = CAPTURE_LAYER_FLAGS;
    HGrMaterial    material =
        texture ? GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0) : nullptr;
    HGrModel model = geoset && material ? GrModelCreate(1, &geoset, &material) : nullptr;
    if (model)
        GrModelSetRenderLayer(model, CAPTURE_RENDER_LAYER);
    // The local handles are closed on success and failure alike, so the model is the one thing
    // handed out.
    HandleCloseSafe(texture);
    HandleCloseSafe(geoset);
    HandleCloseSafe(material);
    return model;
}

// Each render message advances the clock, takes the pose for that time from GmCtlSkillCaptureAt
// and writes it into the model. Without a model the frame still runs its time and then goes away.
class Capture : public CUiCtl {
public:
    HGrModel m_model   = nullptr;
    float    m_elapsed = 0;

    void OnCreate(void*) override {
        m_model = BuildModel();
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        // OnRender depends on this registration; without it the clock would stand still and the
        // frame would never destroy itself.
        FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER);
    }
    void OnDestroy() override {
        HandleCloseSafe(m_model);
        m_model = nullptr;
    }
    void OnPaint(void*) override {
        if (m_model)
            FrameAddModels(m_frameId, 1, &m_model, CAPTURE_CONTENT_LAYER);
    }
    void OnRender(void* record) override {
        if (!record)
            return;
        // The record is the time since the last step, in seconds, and is summed up here.
        m_elapsed += *(const float*)record;
        Place(GmCtlSkillCaptureAt(m_elapsed));
        // Comes last, so that nothing touches the object once its frame is destroyed.
        if (m_elapsed > GM_CTL_SKILL_CAPTURE_SECONDS)
            FrameDestroy(m_frameId);
    }

private:
    void Place(const GmCtlSkillCaptureFrame& frame) {
        if (!m_model)
            return;
        // The opacity byte goes into all four channels, so colour and alpha fade together: 128
        // becomes 0x80808080.
        const uint32_t b = frame.opacity, color = b << 24 | b << 16 | b << 8 | b;
        GrModelSetColor(m_model, &color);
        FrameSize size = {0, 0};
        FrameGetPlacement(m_frameId, nullptr, &size, nullptr, nullptr);
        const float r = (size.width + size.height) / 2;
        for (uint32_t g = 0; g < CAPTURE_GROUPS; ++g) {
            // In a frame of 64 x 64, r is 64 and a scale of 1 gives k = 51.2. The square then
            // measures 102.4 across and reaches beyond the frame.
            const float k = 0.8f * r * frame.scale[g];
            // The world transform serves as scratch space: each square starts from identity, its
            // result is stored in the model, and the pop restores what was there before.
            GrTransformPush(GR_TRANSFORM_WORLD);
            GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
            GrTransformScaleTranslate(GR_TRANSFORM_WORLD, GrVec3{k, k, k}, GrVec3{size.width / 2, size.height / 2, 0});
            GrTransformRotate(GR_TRANSFORM_WORLD, frame.angle[g], GrVec3{0, 0, -1});
            GrModelSetTransform(m_model, g);
            GrTransformPop(GR_TRANSFORM_WORLD, 1);
        }
    }
};

}  // namespace

// Depends on the time alone. At 1.5 seconds s is 0.5: full opacity, scales 0.875, 0.875 and 1.125,
// and angles of 90, -54 and 45 degrees.
GmCtlSkillCaptureFrame GmCtlSkillCaptureAt(float t) {
    const float s = std::min(t / GM_CTL_SKILL_CAPTURE_SECONDS, 1.0f);
    float       a = 1;
    // At 0.15 seconds s is 0.05, so a is 0.5 and the opacity floor(127.5) = 127.
    if (s <= FADE)
        a = s / FADE;
    else if (s > 1 - FADE)
        a = 1 - (s - (1 - FADE)) / FADE;
    // Keeps the product below within 0 to 255, so that the cast to a byte cannot overflow.
    a = std::min(1.0f, std::max(0.0f, a));
    GmCtlSkillCaptureFrame frame;
    frame.opacity  = (uint8_t)std::floor(255 * a);
    frame.scale[0] = frame.scale[1] = 1 - s / 4;
    // Runs from 1.5 down to 0.75, while the other two squares go from 1 to 0.75.
    frame.scale[2]                  = ((1 - s) * 0.5f + 0.5f) * 1.5f;
    frame.angle[0]                  = s * MATH_PI;
    frame.angle[1]                  = -s * MATH_PI * 3 / 5;
    frame.angle[2]                  = s * MATH_PI / 2;
    return frame;
}

uint32_t GmCtlSkillCaptureProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Capture>(hdr, param, result);
}
