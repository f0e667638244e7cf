// The doll frame (GmDoll.h): its camera rules and its frame procedure.
#include "sk/ui/controls/GmDoll.h"

#include "base/rtl/Math.h"
#include "base/rtl/Array.h"
#include "base/rtl/MathSmoothDamp.h"
#include "engine/gr/Gr.h"
#include "engine/gr/grmodel/GrModel.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "sk/char/CharData.h"
#include "sk/const/ConstTabard.h"
#include "sk/ui/shared/UiCharModel.h"
#include "sk/ui/shared/GmItem.h"
#include "sk/ui/controls/UiCtl.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

constexpr float SMOOTH_VIEW    = 0.25f;
constexpr float SMOOTH_BLEND   = 0.5f;
constexpr float HEIGHT_DEFAULT = 40.12f;
constexpr float HEIGHT_TALL    = 34.0f;
constexpr float EYE_RAISE      = 13.405627f;    // 7 degrees above at the distance
constexpr float EYE_LEVEL      = 0.99254614f;   // cos 7 degrees
constexpr float YAW_PER_UNIT   = 0.002f;
constexpr float ZOOM_PER_UNIT  = 0.001f;
constexpr float MIN_FOV        = 0.17453294f;   // 10 degrees
constexpr float FROM_MODEL     = std::numeric_limits<float>::infinity();
constexpr uint32_t KIND_PLAYER    = 6;
constexpr uint32_t KIND_PLAYER_B  = 7;
constexpr uint32_t ITEM_MODEL_MAX = 3803;   // item model ids stop below
constexpr uint32_t ALL_SLOTS      = GMDOLL_SLOTS;
constexpr float    TALL_FIGURE    = 72.0f;
constexpr uint32_t BACKDROP_SIDES = 32;
constexpr float    BACKDROP_RADIUS = 184.36874f;
constexpr float    BACKDROP_HEIGHT = 131.26253f;
constexpr float    BACKDROP_SCALE[2] = {6.141414f, 3.878788f};
constexpr uint32_t BACKDROP_TEXTURES[2] = {0x1DF2D, 0x1DF2E};
constexpr uint32_t BACKDROP_VERTICES = 2 * (BACKDROP_SIDES + 1);
constexpr uint32_t BACKDROP_INDICES  = 12 * BACKDROP_SIDES;   // both windings: seen from inside
constexpr uint32_t BACKDROP_MATERIAL_FLAGS = 384;
struct BackdropVertex {
    float pos[3], uv[2];
};
static_assert(sizeof(BackdropVertex) == 20, "position and one texture pair");

// The backdrop cylinder round the figure, centred on the default framing
// height (our placement), with its two textures scrolling on their own
// transforms.
HGrModel BuildBackdrop() {
    BackdropVertex v[BACKDROP_VERTICES];
    for (uint32_t k = 0; k <= BACKDROP_SIDES; ++k) {
        const float a = 2.0f * MATH_PI * (float)k / (float)BACKDROP_SIDES, u = (float)k / (float)BACKDROP_SIDES;
        const float x = std::cos(a) * BACKDROP_RADIUS, y = std::sin(a) * BACKDROP_RADIUS;
        v[2 * k]     = {{x, y, -HEIGHT_DEFAULT + BACKDROP_HEIGHT / 2}, {u, 1.0f}};
        v[2 * k + 1] = {{x, y, -HEIGHT_DEFAULT - BACKDROP_HEIGHT / 2}, {u, 0.0f}};
    }
    uint16_t index[BACKDROP_INDICES];
    for (uint32_t k = 0, n = 0; k < BACKDROP_SIDES; ++k) {
        const uint16_t a = (uint16_t)(2 * k), b = (uint16_t)(a + 1), c = (uint16_t)(a + 2), d = (uint16_t)(a + 3);
        for (uint16_t i : {a, c, b, b, c, d, a, b, c, b, d, c})
            index[n++] = i;
    }
    HGrGeoset geoset = GrGeosetCreate(BACKDROP_VERTICES, GR_VERTEX_POS_TEX, v, BACKDROP_INDICES, index, 0);
    HGrTexture textures[2];
    for (uint32_t i = 0; i < 2; ++i) {
        wchar_t name[FILE_ID_MAX_PATH + 1];
        EmbedArchiveFileId(BACKDROP_TEXTURES[i], 0, name);
        name[FILE_ID_MAX_PATH] = 0;
        textures[i] = GrTextureLoad(name, 0);
    }
    const uint32_t ops[2]    = {0, 3};
    const int32_t  arrays[2] = {0, 0};
    const int32_t  slots[2]  = {0, 1};
    HGrMaterial material = GrMaterialCreate(2, textures, ops, nullptr, arrays, slots, BACKDROP_MATERIAL_FLAGS, 1);
    HGrModel    model    = GrModelCreate(1, &geoset, &material);
    HandleCloseSafe(material);
    HandleCloseSafe(textures[0]);
    HandleCloseSafe(textures[1]);
    HandleCloseSafe(geoset);
    return model;
}

const GmDollPreset s_dollPresets[GMDOLL_PRESETS] = {
    {0x8EBF, 8.7f, 0.22f, 0.0f, 0},        {0x8EBF, -13.5f, 0.51f, 0.0f, 1},
    {0x9A20, -9.5f, 0.53f, 0.0f, 0},       {0x9A20, 0.1f, FROM_MODEL, 0.0f, 0},
    {0x9A20, 0.0f, 0.09f, 0.0f, 0},        {0x9A20, 0.1f, 0.18f, -27.7f, 0},
    {0x2483CC, 34.0f, 0.9076f, 0.0f, 0},   {0x5F19EA9B, 3.7f, 0.42f, 0.0f, 0},
    {0x932B878, 3.7f, 0.42f, 0.0f, 0},     {0x8EBF, 0.0f, 0.33f, 0.0f, 0},
    {0x8EBF, -20.0f, 0.5f, 0.0f, 0},       {0x9A20, 0.0f, 0.22f, 0.0f, 0},
    {0x932A411, 12.0f, 0.4f, 0.0f, 0},     {0x932B878, 0.0f, 0.25f, 0.0f, 0},
};

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

void Damp(float* value, float* velocity, float target, float smooth, float dt) {
    MathSmoothDamp1State s = {smooth, *value, target, *velocity};
    MathSmoothDamp1(&s, dt);
    *value    = s.value;
    *velocity = s.velocity;
}

// One record per doll frame.
struct Doll {
    uint32_t         frame = 0;
    uint32_t         styles = 0;
    uint32_t         appearance = 0;
    int32_t          partMask = 0;
    float            alpha = 1.0f;
    float            hold = 0.0f;
    uint32_t         rotation = 1;
    uint32_t         items[GMDOLL_SLOTS] = {}, dyes[GMDOLL_SLOTS] = {};
    CCharModel*      model = nullptr;
    bool             ready = false;
    uint32_t         compositeFlags = 0;
    bool             hasCape = false;
    GuildTabard      cape = {};
    uint32_t         overrideId = 0;
    bool             highlight = false;
    GmDollBackdrop   backdrop = GmDollBackdropStart();
    HGrModel         backdropModel = nullptr;
    GmDollCamera     cam = {};
    TArray<HGrModel> list;
};

// The preset's focus on the model: its attachment point lowered by the
// preset's offset ((0, 0, 0) without the point); the face flag turns the
// figure towards the point the shorter way round.
void PresetFocus(Doll* d, const GmDollPreset& row, float focus[3], float* fov) {
    TArray<GrVec3> positions, directions;
    UiCharModelGetLinkPoints(d->model, row.point, &positions, &directions);
    GrVec3 point = positions.Count() ? positions[0] : GrVec3{0.0f, 0.0f, 0.0f};
    GrVec3 dir   = directions.Count() ? directions[0] : GrVec3{0.0f, 1.0f, 0.0f};
    focus[0]     = point.x;
    focus[1]     = point.y;
    focus[2]     = point.z - row.offset;
    *fov         = std::isinf(row.fov) ? GmDollDerivedFov(point.z) : row.fov;
    if (row.face) {
        float yaw = std::atan2(dir.y, dir.x);
        while (yaw - d->cam.yawTarget > MATH_PI)
            yaw -= 2.0f * MATH_PI;
        while (yaw - d->cam.yawTarget < -MATH_PI)
            yaw += 2.0f * MATH_PI;
        d->cam.yawTarget = yaw;
    }
}

void Request(Doll* d, uint32_t preset, bool keep) {
    const GmDollPreset* row = GmDollGetPreset(preset);
    if (!row)
        return;
    if (!d->ready) {
        d->cam.pendingPreset = preset;
        d->cam.pendingKeep   = keep;
        return;
    }
    float focus[3], fov;
    PresetFocus(d, *row, focus, &fov);
    d->cam.heightOffset = row->offset;
    GmDollCameraRequest(&d->cam, preset, keep, focus, fov);
}

// The figure's cape: the override tabard with the override id as its team colour.
void ApplyOverrides(Doll* d) {
    if (d->model)
        UiCharModelSetCape(d->model, d->hasCape ? &d->cape : nullptr, d->overrideId);
}

// Hands the items to the figure: all slots (ALL_SLOTS) or one, with the
// flags of the composite's hidden slots; a composite the doll was given
// wears its weapons only.
void PutItems(Doll* d, uint32_t slot, bool altStance) {
    if (!d->model)
        return;
    uint32_t items[GMDOLL_SLOTS];
    memcpy(items, d->items, sizeof(items));
    if (UiCharModelShowsGivenComposite(d->model)) {
        for (uint32_t i = 0; i < GMDOLL_SLOTS; ++i)
            items[i] = GmItemEquipMaskHasWeapon(GmItemGetEquipMask(items[i])) ? items[i] : 0;
    }
    const uint32_t flags = GmDollItemFlags(d->compositeFlags, altStance);
    UiCharModelSetItems(d->model, items, d->dyes, slot, flags);
}

void MakeModel(Doll* d) {
    if (d->model)
        return;
    d->model = UiCharModelCreate();
    UiCharModelSetCompositeKind(d->model, d->styles & DOLL_STYLE_KIND7 ? KIND_PLAYER_B : KIND_PLAYER,
                                d->styles & DOLL_STYLE_COMPOSITE2 ? 1 : 0);
    UiCharModelSetAppearance(d->model, d->appearance ? d->appearance : CharDataAppearancePack(3, 1));
    if (d->hasCape)
        ApplyOverrides(d);
    PutItems(d, ALL_SLOTS, false);
}

// Messages 74 and 75: the composite to show (null: the doll's own again).
void ShowComposite(Doll* d, HCompositePlayer composite, bool basic) {
    if (basic)
        d->compositeFlags |= GMDOLL_COMPOSITE_BASIC;
    MakeModel(d);
    UiCharModelShowComposite(d->model, composite);
    d->ready = false;
    ApplyOverrides(d);
    PutItems(d, ALL_SLOTS, false);
}

// Message 81: clears then sets composite flags; what changed is applied.
void SetCompositeFlags(Doll* d, uint32_t clear, uint32_t set) {
    const uint32_t before = d->compositeFlags;
    d->compositeFlags     = (before & ~clear) | set;
    const uint32_t changed = before ^ d->compositeFlags;
    if (changed & GMDOLL_COMPOSITE_BASIC)
        ApplyOverrides(d);
    const uint32_t slots[3][2] = {{GMDOLL_COMPOSITE_HIDE4, 4}, {GMDOLL_COMPOSITE_HIDE7, 7}, {GMDOLL_COMPOSITE_HIDE8, 8}};
    for (const auto& row : slots)
        if (changed & row[0])
            PutItems(d, row[1], false);
}

// The backdrop's texture transforms and colour for this frame (alpha with
// the doll's).
void PrepareBackdrop(Doll* d) {
    float offsets[2];
    GmDollBackdropScroll(d->backdrop, offsets);
    for (uint32_t i = 0; i < 2; ++i) {
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{offsets[i], 0.0f, 0.0f});
        GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, GrVec3{BACKDROP_SCALE[i], 1.0f, 1.0f});
        GrModelSetTextureTransform(d->backdropModel, i);
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    }
    const GmDollBackdrop& b = d->backdrop;
    auto byte = [](float v) { return (uint32_t)(Clamp01(v) * 255.0f + 0.5f); };
    const uint32_t color = byte(b.color[3] * d->alpha) << 24 | byte(b.color[0]) << 16 | byte(b.color[1]) << 8 |
                           byte(b.color[2]);
    GrModelSetColor(d->backdropModel, &color);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(d->backdropModel, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

void Draw(Doll* d, float elapsed) {
    if (d->styles & DOLL_STYLE_BACKGROUND)
        GmDollBackdropStep(&d->backdrop, elapsed);
    if (!d->model && !d->backdropModel)
        return;
    GmDollCameraStep(&d->cam, elapsed);
    float height = 0.0f, refs[2] = {0.0f, 0.0f};
    if (d->model)
        UiCharModelGetSize(d->model, &height, refs);
    if (!d->ready && height > 0.0f) {
        d->ready = true;
        if (d->styles & DOLL_STYLE_TALL)
            UiCharModelScaleToHeight(d->model, TALL_FIGURE);
        if (d->cam.pendingPreset != GMDOLL_PRESET_NONE) {
            uint32_t preset      = d->cam.pendingPreset;
            d->cam.pendingPreset = GMDOLL_PRESET_NONE;
            Request(d, preset, d->cam.pendingKeep != 0);
        }
    }
    if (d->cam.preset == GMDOLL_PRESET_NONE)
        GmDollCameraZoom(&d->cam, 0.0f);
    const float step = d->hold > 0.0f ? 0.0f : elapsed;
    d->hold          = d->hold > elapsed ? d->hold - elapsed : 0.0f;
    d->list.Trim(0);
    if (d->backdropModel) {
        PrepareBackdrop(d);
        d->list.Add(d->backdropModel);
    }
    if (d->model)
        UiCharModelUpdate(d->model, step, &d->list);
    float eye[3];
    GmDollCameraEye(d->cam, eye);
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, GrVec3{eye[0], eye[1], eye[2]},
                      GrVec3{d->cam.target[0], d->cam.target[1], d->cam.target[2]}, GrVec3{0.0f, 0.0f, -1.0f});
    FrameSetProjection(d->frame, d->cam.fov, GMDOLL_FAR, 0);
    GrDeviceClear(nullptr, d->styles & DOLL_STYLE_BLACK ? DDI_CLEAR_DEPTH | DDI_CLEAR_COLOR : DDI_CLEAR_DEPTH,
                  0xFF000000u);
    if (d->list.Count()) {
        GrModelArrayCaptureTransforms(d->list.Count(), d->list.Ptr());
        UiCharModelLightsApply(d->list.Count(), d->list.Ptr());
        GrDevicePushFog(nullptr);
        const uint32_t black = 0;
        GrDeviceSetFog(nullptr, black, 0.0f, 0.0f);
        GrDeviceSetHaze(nullptr, 0.0f, 0.0f);
        GrDeviceRenderModels(nullptr, d->list.Count(), d->list.Ptr(), 0);
        GrDevicePopFog(nullptr);
    }
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}

uint32_t MouseFlags(uint32_t rotation, uint32_t preset) {
    const bool hasPreset = preset != GMDOLL_PRESET_NONE;
    return hasPreset ? (rotation ? 55u : 51u) : (rotation ? 21u : 17u);
}

}  // namespace

const GmDollPreset* GmDollGetPreset(uint32_t preset) {
    return preset < GMDOLL_PRESETS ? &s_dollPresets[preset] : nullptr;
}

float GmDollDerivedFov(float pointZ) {
    const float r   = 0.7f * std::fabs(pointZ);
    const float fov = 2.0f * std::atan2(r, GMDOLL_DISTANCE);
    return fov > MIN_FOV ? fov : MIN_FOV;
}

GmDollCamera GmDollCameraStart(bool tall) {
    GmDollCamera c  = {};
    c.yaw           = c.yawTarget = MATH_PI / 2.0f;
    c.fov           = c.fovTarget = GMDOLL_DEFAULT_FOV;
    c.target[2]     = c.targetGoal[2] = -34.0f;
    c.presetFov     = GMDOLL_DEFAULT_FOV;
    c.preset        = GMDOLL_PRESET_NONE;
    c.pendingPreset = GMDOLL_PRESET_NONE;
    c.tall          = tall;
    return c;
}

void GmDollCameraZoom(GmDollCamera* c, float amount) {
    c->zoom                 = Clamp01(c->zoom + 2.0f * amount);
    const float h           = c->tall ? HEIGHT_TALL : HEIGHT_DEFAULT;
    const float from[3]     = {0.0f, 0.0f, -h};
    for (int i = 0; i < 3; ++i)
        c->targetGoal[i] = from[i] + (c->focus[i] - from[i]) * c->zoom;
    c->fovTarget = GMDOLL_DEFAULT_FOV + (c->presetFov - GMDOLL_DEFAULT_FOV) * c->zoom;
}

void GmDollCameraRequest(GmDollCamera* c, uint32_t preset, bool keep, const float focus[3], float fov) {
    if (preset == c->preset)
        c->blendTarget = 1.0f;
    else if (preset != 6 || c->preset == GMDOLL_PRESET_NONE || c->blendTarget > 0.9f)
        c->blendTarget = 0.0f;
    c->preset    = preset;
    c->presetFov = fov;
    memcpy(c->focus, focus, sizeof(c->focus));
    c->zoom = 1.0f;
    GmDollCameraZoom(c, 0.0f);
    if (keep) {
        c->blend = c->blendTarget;
        c->fov   = c->fovTarget;
        c->yaw   = c->yawTarget;
        memcpy(c->target, c->targetGoal, sizeof(c->target));
        c->blendVelocity = c->fovVelocity = c->yawVelocity = 0.0f;
        memset(c->targetVelocity, 0, sizeof(c->targetVelocity));
    }
}

void GmDollCameraStep(GmDollCamera* c, float seconds) {
    Damp(&c->fov, &c->fovVelocity, c->fovTarget, SMOOTH_VIEW, seconds);
    Damp(&c->yaw, &c->yawVelocity, c->yawTarget, SMOOTH_VIEW, seconds);
    Damp(&c->blend, &c->blendVelocity, c->blendTarget, SMOOTH_BLEND, seconds);
    MathSmoothDamp3State t = {SMOOTH_VIEW, {}, {}, {}};
    memcpy(t.value, c->target, sizeof(t.value));
    memcpy(t.target, c->targetGoal, sizeof(t.target));
    memcpy(t.velocity, c->targetVelocity, sizeof(t.velocity));
    MathSmoothDamp3(&t, seconds);
    memcpy(c->target, t.value, sizeof(t.value));
    memcpy(c->targetVelocity, t.velocity, sizeof(t.velocity));
}

void GmDollCameraEye(const GmDollCamera& c, float eye[3]) {
    const float dx = std::cos(c.yaw) * GMDOLL_DISTANCE, dy = std::sin(c.yaw) * GMDOLL_DISTANCE;
    const float e1[3] = {c.target[0] - dx * EYE_LEVEL, c.target[1] - dy * EYE_LEVEL, c.target[2] - EYE_RAISE};
    const float e2[3] = {c.target[0] - dx, c.target[1] - dy, c.target[2] + c.heightOffset};
    for (int i = 0; i < 3; ++i)
        eye[i] = e1[i] + (e2[i] - e1[i]) * c.blend;
}

uint32_t GmDollItemFlags(uint32_t compositeFlags, bool altStance) {
    const uint32_t none = 0;
    return (compositeFlags & GMDOLL_COMPOSITE_HIDE4 ? (uint32_t)UI_CHARMODEL_HIDE_SLOT4 : none) |
           (altStance ? (uint32_t)UI_CHARMODEL_ALT_STANCE : none) |
           (compositeFlags & GMDOLL_COMPOSITE_HIDE7 ? (uint32_t)UI_CHARMODEL_HIDE_SLOT7 : none) |
           (compositeFlags & GMDOLL_COMPOSITE_HIDE8 ? (uint32_t)UI_CHARMODEL_HIDE_SLOT8 : none);
}

GmDollBackdrop GmDollBackdropStart() {
    GmDollBackdrop b = {};
    for (int i = 0; i < 4; ++i)
        b.color[i] = b.target[i] = 1.0f;
    return b;
}

void GmDollBackdropSetColor(GmDollBackdrop* b, const uint8_t rgba[4], bool now) {
    for (int i = 0; i < 4; ++i) {
        b->target[i] = rgba[i] / 255.0f;
        if (now) {
            b->color[i]    = b->target[i];
            b->velocity[i] = 0.0f;
        }
    }
}

void GmDollBackdropStep(GmDollBackdrop* b, float seconds) {
    for (int i = 0; i < 4; ++i)
        Damp(&b->color[i], &b->velocity[i], b->target[i], SMOOTH_VIEW, seconds);
    b->scroll = std::fmod(b->scroll + seconds / 10.0f, GMDOLL_BACKDROP_WRAP);
}

void GmDollBackdropScroll(const GmDollBackdrop& b, float offsets[2]) {
    offsets[0] = b.scroll * 0.4f;
    offsets[1] = -b.scroll * 0.6f;
}

namespace {

// The doll frame's controller; its state is the record the rules above work on.
class CDoll : public CUiCtl {
public:
    // The doll draws its scene itself (custom rendering), whatever styles it was made with.
    static void GetBase(FrameGetBaseMsg* base) {
        if (base->styles)
            *base->styles |= FRAME_STYLE_CLIP_CHILDREN;
    }

    void OnCreate(void*) override {
        Doll* d  = &m_doll;
        d->frame = m_frameId;
        for (uint32_t bit : {DOLL_STYLE_BACKGROUND, DOLL_STYLE_COMPOSITE2, DOLL_STYLE_TALL, DOLL_STYLE_BLACK,
                             DOLL_STYLE_KIND7, DOLL_STYLE_FIXED})
            d->styles |= FrameTestStyles(m_frameId, bit) ? bit : 0;
        d->cam = GmDollCameraStart((d->styles & DOLL_STYLE_TALL) != 0);
        if (d->styles & DOLL_STYLE_BACKGROUND)
            d->backdropModel = BuildBackdrop();
        UiCharModelLightsAcquire();
        FrameSetMouseFlags(m_frameId, 21, ~21u);
        FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER_CUSTOM);
    }
    void OnDestroy() override {
        if (m_doll.model)
            UiCharModelRelease(m_doll.model);
        HandleCloseSafe(m_doll.backdropModel);
        UiCharModelLightsRelease();
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        if (m && m->button <= 2 && m_doll.rotation)
            FrameBeginMouseCapture(m->button);
        FrameNotifyParent(m_frameId, GMDOLL_NOTIFY_MOUSE_DOWN, (uintptr_t)record, 0);
    }
    void OnMouseFocus(void* record) override { FrameNotifyParent(m_frameId, GMDOLL_NOTIFY_MOUSE_FOCUS, (uintptr_t)record, 0); }
    void OnRenderCustom(void* record) override {
        if (const FrameRenderCustomMsg* r = (const FrameRenderCustomMsg*)record)
            Draw(&m_doll, r->elapsed);
    }

    // The mouse's motion and wheel turn and zoom the camera and pass on; the
    // doll's own messages answer 1.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        Doll* d = &static_cast<CDoll*>(ctl)->m_doll;
        switch (hdr->msgId) {
        case FRAME_MSG_MOUSE_MOTION: {
            const FrameMouseMsg* m = (const FrameMouseMsg*)param;
            if (!m || (m->modifiers & 4))
                return false;
            d->cam.yawTarget -= m->x * YAW_PER_UNIT;
            if (d->cam.preset != GMDOLL_PRESET_NONE)
                GmDollCameraZoom(&d->cam, m->y * ZOOM_PER_UNIT);
            return false;
        }
        case FRAME_MSG_MOUSE_WHEEL: {
            const FrameMouseMsg* m = (const FrameMouseMsg*)param;
            if (m && d->cam.preset != GMDOLL_PRESET_NONE)
                GmDollCameraZoom(&d->cam, (float)(int32_t)m->button * ZOOM_PER_UNIT);
            return false;
        }
        default: break;
        }
        *answer = 1;
        switch (hdr->msgId) {
        case GMDOLL_MSG_HOLD:
            d->hold = param ? *(const float*)param : 0.0f;
            return true;
        case GMDOLL_MSG_APPEARANCE:
            if (d->model && UiCharModelShowsGivenComposite(d->model))
                return true;
            d->appearance = (uint32_t)(uintptr_t)param;
            if (!d->model)
                MakeModel(d);
            else
                UiCharModelSetAppearance(d->model, d->appearance);
            return true;
        case GMDOLL_MSG_PART_MASK:
            d->partMask = (int32_t)(intptr_t)param;
            return true;
        case GMDOLL_MSG_SET_ITEM: {
            const uint32_t* p = (const uint32_t*)param;
            if (!p || (d->styles & DOLL_STYLE_FIXED) || p[1] >= GMDOLL_SLOTS)
                return true;
            d->items[p[1]] = p[0];
            d->dyes[p[1]]  = p[2];
            PutItems(d, p[1], false);
            return true;
        }
        case GMDOLL_MSG_BACKDROP: {
            const uint8_t* p = (const uint8_t*)param;
            if (!(d->styles & DOLL_STYLE_BACKGROUND)) {
                LogMsg(2, "Doll: a backdrop colour for a doll without a backdrop");
                return true;
            }
            if (p) {
                uint32_t now = 0;
                memcpy(&now, p + 4, sizeof(now));
                GmDollBackdropSetColor(&d->backdrop, p, now != 0);
            }
            return true;
        }
        case GMDOLL_MSG_COMPOSITE:
        case GMDOLL_MSG_COMPOSITE_BASIC:
            ShowComposite(d, (HCompositePlayer)param, hdr->msgId == GMDOLL_MSG_COMPOSITE_BASIC);
            return true;
        case GMDOLL_MSG_CAPE:
            d->hasCape = param != nullptr;
            if (param)
                d->cape = *(const GuildTabard*)param;
            ApplyOverrides(d);
            return true;
        case GMDOLL_MSG_OVERRIDE_ID:
            d->overrideId = (uint32_t)(uintptr_t)param;
            ApplyOverrides(d);
            return true;
        case GMDOLL_MSG_COMPOSITE_FLAGS:
            if (const uint32_t* p = (const uint32_t*)param)
                SetCompositeFlags(d, p[0], p[1]);
            return true;
        case GMDOLL_MSG_ITEM_MODEL: {
            const uint32_t* p = (const uint32_t*)param;
            if (!p)
                return true;
            if (p[0] >= ITEM_MODEL_MAX) {
                LogMsg(2, "Doll: item model %u refused (ids stop below %u)", p[0], ITEM_MODEL_MAX);
                return true;
            }
            MakeModel(d);
            if (UiCharModelGetComposite(d->model))
                UiCharModelAddItemModel(d->model, p[0], p[2], p[1]);
            return true;
        }
        case GMDOLL_MSG_VIEW: {
            const uint32_t* p = (const uint32_t*)param;
            if (!p)
                return true;
            d->rotation = p[0];
            if (p[2] != d->cam.preset)
                Request(d, p[2], false);
            const uint32_t flags = MouseFlags(p[0], p[2]);
            FrameSetMouseFlags(d->frame, flags, ~flags);
            return true;
        }
        case GMDOLL_MSG_ALPHA:
            d->alpha = param ? *(const float*)param : 1.0f;
            if (d->model)
                UiCharModelSetFade(d->model, d->alpha);
            return true;
        case GMDOLL_MSG_PRESET:
            if (const uint32_t* p = (const uint32_t*)param)
                Request(d, p[0], p[1] != 0);
            return true;
        case GMDOLL_MSG_HIGHLIGHT: d->highlight = param != nullptr; return true;
        case GMDOLL_MSG_GET_STATE:
            if (GmDollState* out = (GmDollState*)result) {
                out->appearance  = d->appearance;
                out->partMask    = d->partMask;
                out->alpha       = d->alpha;
                out->holdSeconds = d->hold;
                out->rotation    = d->rotation;
                memcpy(out->items, d->items, sizeof(out->items));
                memcpy(out->dyes, d->dyes, sizeof(out->dyes));
                out->hasModel = d->model != nullptr;
                out->camera   = d->cam;
                out->compositeFlags = d->compositeFlags;
                out->hasCape        = d->hasCape;
                out->overrideId     = d->overrideId;
                out->highlight      = d->highlight;
                out->givenComposite = d->model && UiCharModelShowsGivenComposite(d->model);
                out->backdrop       = d->backdrop;
            }
            return true;
        default: *answer = 0; return false;
        }
    }

private:
    Doll m_doll;
};

}  // namespace

uint32_t GmDollProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CDoll>(hdr, param, result);
}
