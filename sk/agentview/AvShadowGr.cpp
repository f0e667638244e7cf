// The shadows' graphics: the pool's render targets, the shared target the
// silhouettes are drawn into and its copy quad, and the map overlays that lay
// the shadows on the ground. Without a device, render targets or a map there
// is nothing: no overlay is made and no silhouette drawn. Game thread.
#include "sk/agentview/AvShadow.h"
#include "base/rtl/File.h"
#include "base/rtl/Prop.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"
#include "engine/map/MapOverlay.h"
#include "sk/pref/Pref.h"

#include <cmath>

namespace {

constexpr uint32_t SHARED_SIDE = 256;
// The shadows' layer flags 10, and the overlays' darkening: the overlays add
// a layer of the second blend (a glow), where a shadow takes the light away.
constexpr uint32_t OVERLAY_LAYER_FLAGS = 10 | MAP_OVERLAY_LAYER_DARKEN;
constexpr uint32_t COPY_MATERIAL_FLAGS = 256;
constexpr uint32_t BLOB_TEXTURE_FILE = 9087;

// The shared target and its copy quad while shadows may be silhouettes, and
// the models the last preparation gave (drawn by the next silhouette).
struct ShadowGraphics {
    HGrTexture       shared = nullptr;
    HGrModel         quad = nullptr;
    TArray<HGrModel> scratch;
} s_gr;

bool RenderTargets() {
    return GrDeviceHasDefault() && (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & GR_CAPS_RENDER_TARGETS);
}

HGrTexture CreateTarget(uint32_t width, uint32_t height) {
    const uint32_t dims[2] = { width, height };
    HGrTexture     target = GrTextureCreateRenderTarget(dims, 0);
    return target;
}

// Only a program with a display loads textures.
HGrTexture LoadBlob() {
    if (!PropIsInteractive())
        return nullptr;
    wchar_t name[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(BLOB_TEXTURE_FILE, 0, name);
    return GrTextureLoad(name, 32);
}

void CloseTexture(HGrTexture texture) {
    HandleCloseSafe(texture);
}

// The screen as the unit square (as the post-processing quads see it).
void WithIdentity(void (*step)()) {
    for (uint32_t t : { GR_TRANSFORM_WORLD, GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION }) {
        GrTransformPush(t);
        GrTransformLoadIdentity(t);
    }
    const GrRect screen = { 0.0f, 0.0f, 1.0f, 1.0f };
    GrTransformOrtho(GR_TRANSFORM_PROJECTION, &screen, 1.0f);
    step();
    for (uint32_t t : { GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW, GR_TRANSFORM_WORLD })
        GrTransformPop(t, 1);
}

// The copy quad covers the whole target it is drawn into (the unit square
// of the screen), the shared target's picture upright on it.
void Shared(bool on) {
    if (!on) {
        HandleCloseSafe(s_gr.quad);
        HandleCloseSafe(s_gr.shared);
        s_gr.quad = nullptr;
        s_gr.shared = nullptr;
        return;
    }
    if (s_gr.shared || !RenderTargets())
        return;
    s_gr.shared = CreateTarget(SHARED_SIDE, SHARED_SIDE);
    if (!s_gr.shared)
        return;
    const uint32_t ops[] = { 0 }, layerFlags[] = { 0 };
    HGrMaterial    material =
        GrMaterialCreate(1, &s_gr.shared, ops, layerFlags, nullptr, nullptr, COPY_MATERIAL_FLAGS, 0);
    const float rect[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    s_gr.quad = material ? GrBuildQuadModel(rect, 1.0f / 1024.0f, 1, material) : nullptr;
    HandleCloseSafe(material);
    if (s_gr.quad)
        WithIdentity([] {
            GrModelSetTransform(s_gr.quad, 0);
            GrModelArrayCaptureTransforms(1, &s_gr.quad);
        });
}

void Prepare(HModel model, float seconds, float* radius, float* lowest) {
    s_gr.scratch.Trim(0);
    AvModel().prepareRender(model, seconds, &s_gr.scratch, 6);
    float top = 0.0f, bottom = 0.0f;
    AvModel().getCylinder(model, 0, radius, &top, &bottom);
    *lowest = fminf(top, bottom);
}

void RenderSilhouette(const AvShadowPass& pass, HGrTexture target) {
    if (!s_gr.shared || !s_gr.quad || !target || !GrDeviceHasDefault()) {
        s_gr.scratch.Trim(0);
        return;
    }
    // The pass's white fog makes the model flat white. The device's fog
    // grows linearly over the depth from its start to its end, and the model
    // lies midway in the box: the fog is complete from the pass's near depth.
    GrDevicePushFog(nullptr);
    GrDeviceSetFog(nullptr, pass.fogColor, 0.0f, pass.fogNear);
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    const GrRect box = { pass.ortho[0], pass.ortho[1], pass.ortho[2], pass.ortho[3] };
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformOrtho(GR_TRANSFORM_PROJECTION, &box, pass.depth);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, GrVec3{ pass.eye.x, pass.eye.y, pass.eye.z },
                      GrVec3{ pass.target.x, pass.target.y, pass.target.z }, GrVec3{ pass.up.x, pass.up.y, pass.up.z });
    // Each target's pass is a sub-frame of its own, closed by the back
    // buffer; a viewport is in the pixels of the target it is set on.
    const float whole[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    GrDeviceSetRenderTarget(nullptr, s_gr.shared, 1);
    GrDeviceSetViewport(nullptr, whole);
    const uint32_t clear = 0;
    GrDeviceClear(nullptr, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, clear);
    GrDeviceSetViewport(nullptr, pass.viewport);
    if (s_gr.scratch.Count()) {
        GrModelArrayCaptureTransforms(s_gr.scratch.Count(), s_gr.scratch.Ptr());
        GrDeviceRenderModels(nullptr, s_gr.scratch.Count(), s_gr.scratch.Ptr(), 0);
    }
    GrDeviceFlush(nullptr);
    // The copy itself is not fogged.
    GrDevicePopFog(nullptr);
    GrDeviceSetRenderTarget(nullptr, nullptr, 1);
    GrDeviceSetRenderTarget(nullptr, target, 1);
    GrDeviceSetViewport(nullptr, whole);
    // The copy covers the target whatever depth the target's last pass left.
    GrDeviceClear(nullptr, DDI_CLEAR_DEPTH, clear);
    GrDeviceRenderModels(nullptr, 1, &s_gr.quad, 0);
    GrDeviceFlush(nullptr);
    GrDeviceSetRenderTarget(nullptr, nullptr, 1);
    GrDeviceSetViewport(nullptr, whole);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    s_gr.scratch.Trim(0);
}

HMapOverlay OverlayCreate(float size, HGrTexture texture) {
    if (!texture || !MapIsCreated() || !(size > 0.0f))
        return nullptr;
    return MapOverlayCreate(size, 1, &texture, &OVERLAY_LAYER_FLAGS);
}

HMapOverlay OverlayCreateRect(const float rect[4], HGrTexture texture) {
    if (!texture || !MapIsCreated())
        return nullptr;
    return MapOverlayCreateRect(rect, 1, &texture, &OVERLAY_LAYER_FLAGS);
}

void OverlaySetColor(HMapOverlay overlay, uint32_t color) {
    const uint8_t bytes[4] = { (uint8_t)(color >> 16), (uint8_t)(color >> 8), (uint8_t)color, (uint8_t)(color >> 24) };
    if (overlay)
        MapOverlaySetColor(overlay, bytes);
}

bool FarShadows() {
    return PrefGetEnum(PREF_ENUM_SHADOW_QUALITY) == 4;
}

const AvShadowProcs s_device = {
    RenderTargets,
    CreateTarget,
    LoadBlob,
    CloseTexture,
    Shared,
    Prepare,
    RenderSilhouette,
    OverlayCreate,
    OverlayCreateRect,
    [](HMapOverlay overlay, float size) {
        if (overlay && size > 0.0f)
            MapOverlaySetSize(overlay, size);
    },
    [](HMapOverlay overlay, const float rect[4]) {
        if (overlay)
            MapOverlaySetRect(overlay, rect);
    },
    // Unturned: the silhouette is drawn with the sun in the west and north
    // up, as the overlay's rectangle and its texture lie on the map (a
    // facing of (1, 0): sine 0, cosine 1).
    [](HMapOverlay overlay, const MathVec3& point) {
        AvOverlayPlace(overlay, AgentPoint{ point.x, point.y, (uint32_t)point.z, 0 }, MathVec2{ 1.0f, 0.0f });
    },
    OverlaySetColor,
    [](HMapOverlay overlay, HGrTexture texture) {
        if (overlay && texture)
            MapOverlaySetLayerTexture(overlay, 0, texture);
    },
    [](HMapOverlay overlay) { AvOverlayClose(overlay); },
    FarShadows,
};

}  // namespace

const AvShadowProcs& AvShadowDeviceProcs() {
    return s_device;
}
