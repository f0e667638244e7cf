// Post-processing passes: the render targets, the pass cache and the chain
// of full-screen passes, and the glow quad that stands in for the chain on
// devices without it.
//
// Targets: 0 is the back buffer; 1 and 2 a quarter of each side, 3 (and 4,
// never wanted here) full size, all XRGB 8888 render targets following the
// back buffer's size and checked once per device frame. A target that cannot
// be made or set turns the chain off until the next device check.
//
// Each pass draws one model: a quad (or, for the distortion, a 40 x 40 grid)
// of points over 0..1 with the pass's material, made from the built-in images
// of tools/make-postproc-amat.py whose programs place the points on the screen
// and take the taps. A pass slot keeps its model until its image, geometry or
// input textures change.
#include "engine/services/postproc/PostProcInt.h"
#include "engine/services/postproc/PostProcAmatData.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Math.h"
#include "engine/gr/GrDdi.h"

#include <cmath>

namespace {

// Sizes the texture array. Index 0 stays null there, because the loop that makes targets starts at
// 1 and a null texture stands for the back buffer.
constexpr uint32_t TARGETS = 5;
constexpr uint32_t WANTED_TARGETS = 0x2 | 0x4 | 0x8;  // targets 1, 2 and 3
constexpr uint32_t FORMAT_XRGB8888 = 1;
constexpr uint32_t RENDER_PLAIN = 0, RENDER_KEEP_DEPTHS = 1, RENDER_POST_PROCESSING = 2;
constexpr uint32_t METRIC_SCENE_TO_BACK_BUFFER = 5;
constexpr uint32_t FVF_POSITION = 0x1;
constexpr uint32_t GRID = 40;
constexpr float    BLUR_WEIGHT = 1.0f;

// --- Render targets --------------------------------------------------------------------

class CRenderTargets {
public:
    // Quarter sizes are derived on demand by shifting the back buffer's size, which rounds down:
    // 1366 x 768 gives 341 x 192. Before the first Validate the stored size is 0 x 0, so callers
    // that divide by these values need a validated size first.
    void GetDims(uint32_t target, uint32_t out[2]) const {
        const uint32_t shift = target == 1 || target == 2 ? 2 : 0;
        out[0] = m_dims[0] >> shift;
        out[1] = m_dims[1] >> shift;
    }
    bool SameDims(uint32_t a, uint32_t b) const {
        uint32_t da[2], db[2];
        GetDims(a, da);
        GetDims(b, db);
        return da[0] == db[0] && da[1] == db[1];
    }
    bool Validate();
    void Release();

    // Set when Check fails straight after the targets were made or resized. While it is set
    // Validate returns false at once; preparing or releasing the targets clears it.
    uint32_t   m_failed = 0;
    uint32_t   m_dims[2] = {};
    HGrTexture m_textures[TARGETS] = {};
    // Frame count of the last check or size change. It lets several Validate calls within one
    // frame cost a single Check.
    uint32_t   m_frame = 0;
    // Bit n asks for target n. Validate reads it when the size has changed, so a bit added later
    // has no effect until the next change of size.
    uint32_t   m_wanted = 0;

private:
    bool Check();
};

CRenderTargets s_renderTargets;
// The target last set through UseTarget, null for the back buffer. Check sets targets without
// updating this, so it has to run while this is null; Check then leaves the back buffer set and
// the two still agree.
HGrTexture     s_activeRenderTarget;

// Sets each existing target 3, 4, 1, 2 without depth buffer and sends it,
// stopping at the first failure; then the back buffer again.
bool CRenderTargets::Check() {
    static const uint32_t ORDER[4] = {3, 4, 1, 2};
    // Sends whatever is queued for the current target first, so that the result of each flush in
    // the loop belongs to the target being tried.
    GrDeviceFlush(nullptr);
    bool ok = true;
    for (uint32_t target : ORDER) {
        if (!m_textures[target])
            continue;
        GrDeviceSetRenderTarget(nullptr, m_textures[target], 0);
        if (!GrDeviceFlush(nullptr)) {
            ok = false;
            break;
        }
    }
    GrDeviceSetRenderTarget(nullptr, nullptr, 1);
    return ok;
}

// Has three outcomes by state: same size and same frame returns at once, same size in a new frame
// repeats Check, and a new size makes or resizes the wanted targets before checking them.
bool CRenderTargets::Validate() {
    if (m_failed)
        return false;
    const uint32_t frame = GrDeviceGetFrameCount(nullptr);
    const uint32_t width = GrDeviceGetMetric(nullptr, GR_METRIC_WIDTH);
    const uint32_t height = GrDeviceGetMetric(nullptr, GR_METRIC_HEIGHT);
    if (width == m_dims[0] && height == m_dims[1]) {
        if (frame == m_frame)
            return true;
        // A failure here leaves m_frame and m_failed as they were, so the next call runs Check
        // again instead of turning the chain off.
        if (!Check())
            return false;
        m_frame = frame;
        return true;
    }
    m_dims[0] = width;
    m_dims[1] = height;
    m_frame = frame;
    // A side below 4 pixels leaves the quarter targets empty: as a zero size.
    if (width < 4 || height < 4)
        return false;
    for (uint32_t target = 1; target < TARGETS; ++target) {
        if (!(m_wanted & (1u << target)))
            continue;
        uint32_t dims[2];
        GetDims(target, dims);
        // An existing texture is resized under the same handle. The pass slots compare input
        // handles, so their models stay valid across a change of size and need no rebuild.
        if (m_textures[target])
            GrTextureResizeRenderTarget(m_textures[target], dims, FORMAT_XRGB8888);
        else
            m_textures[target] = GrTextureCreateRenderTargetEx(dims, FORMAT_XRGB8888, 0);
    }
    if (Check()) {
        GrDevicePresent(nullptr);
        // Read again after the present: if the present moves the count on, the value stored above
        // would be out of date and the next call would repeat the check.
        m_frame = GrDeviceGetFrameCount(nullptr);
        return true;
    }
    m_failed = 1;
    Release();
    return false;
}

void CRenderTargets::Release() {
    for (HGrTexture& texture : m_textures) {
        HandleCloseSafe(texture);
        texture = nullptr;
    }
}

// --- Pass cache --------------------------------------------------------------------------

static_assert(sizeof(POSTPROC_AMAT_IMAGES) / sizeof(POSTPROC_AMAT_IMAGES[0]) == POSTPROC_KINDS, "an image a kind");

// The two blur directions have a slot each because their inputs differ. Sharing one would rebuild
// the model at every blur pass, four times a frame.
enum : uint32_t { SLOT_DOWNSAMPLE, SLOT_BLUR_A, SLOT_BLUR_B, SLOT_COMBINE, SLOT_COPY, SLOT_MOTION_BLUR, SLOTS };

// Image, grid flag and inputs are the key the model was built from. The input handles are plain
// copies kept for comparison and are not closed with the slot; the model is owned and is closed.
struct PassSlot {
    const uint8_t* image = nullptr;
    bool           grid = false;
    HGrTexture     inputs[2] = {};
    HGrModel       model = nullptr;
};

struct {
    HGrGeoset quad = nullptr;
    HGrGeoset grid = nullptr;
    PassSlot  slots[SLOTS];
} s_cache;

HGrGeoset QuadGeoset() {
    if (!s_cache.quad) {
        // The two triangles share the edge 1-2 and wind the same way. The grid's cells follow the
        // same pattern.
        static const float    VERTICES[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        static const uint16_t INDICES[6] = {0, 1, 2, 2, 1, 3};
        s_cache.quad = GrGeosetCreate(4, FVF_POSITION, VERTICES, 6, INDICES, 0);
    }
    return s_cache.quad;
}

HGrGeoset GridGeoset() {
    if (!s_cache.grid) {
        TArray<float>    vertices;
        TArray<uint16_t> indices;
        for (uint32_t row = 0; row < GRID; ++row) {
            for (uint32_t column = 0; column < GRID; ++column) {
                // Dividing by GRID - 1 puts the last column and row exactly at 1, so the grid
                // covers the same 0..1 square as the quad.
                vertices.Add((float)column / (float)(GRID - 1));
                vertices.Add((float)row / (float)(GRID - 1));
                vertices.Add(0.0f);
            }
        }
        for (uint32_t row = 0; row + 1 < GRID; ++row) {
            for (uint32_t column = 0; column + 1 < GRID; ++column) {
                // Top left point of the cell; its right neighbour is k + 1 and the one in the next
                // row k + GRID. The first cell gives 0, 1, 40 and 40, 1, 41. The largest index is
                // 1599, well within 16 bits, and 39 x 39 cells give 9126 indices.
                const uint16_t k = (uint16_t)(row * GRID + column);
                const uint16_t cell[6] = {k, (uint16_t)(k + 1), (uint16_t)(k + GRID),
                                          (uint16_t)(k + GRID), (uint16_t)(k + 1), (uint16_t)(k + GRID + 1)};
                for (uint16_t index : cell)
                    indices.Add(index);
            }
        }
        s_cache.grid = GrGeosetCreate(GRID * GRID, FVF_POSITION, vertices.Ptr(), indices.Count(), indices.Ptr(), 0);
    }
    return s_cache.grid;
}

// Identity world, view and projection for the model's slot 0 and its capture.
void CaptureIdentity(HGrModel model) {
    for (uint32_t transform : {GR_TRANSFORM_WORLD, GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION}) {
        GrTransformPush(transform);
        GrTransformLoadIdentity(transform);
    }
    GrModelSetTransform(model, 0);
    GrModelCaptureTransforms(model);
    // Undoes the pushes above, so building a model in the middle of a frame leaves the caller's
    // transforms as they were.
    for (uint32_t transform : {GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW, GR_TRANSFORM_WORLD})
        GrTransformPop(transform, 1);
}

// Returns the slot's cached model when the whole key matches, otherwise closes it and builds
// another. The combine slot serves several kinds, so a change of kind between frames rebuilds its
// model once.
HGrModel SlotModel(uint32_t index, EPostProcKind kind, HGrTexture input0, HGrTexture input1) {
    PassSlot&       slot = s_cache.slots[index];
    const PostProcAmatImage& image = POSTPROC_AMAT_IMAGES[kind];
    const bool      grid = kind == POSTPROC_KIND_DISTORTION;
    if (slot.model && slot.image == image.data && slot.grid == grid && slot.inputs[0] == input0 &&
        slot.inputs[1] == input1)
        return slot.model;
    HandleCloseSafe(slot.model);
    // Emptied before building: if the material cannot be made, the slot holds no closed handle and
    // the next call tries again.
    slot = PassSlot{};
    const uint32_t texCount = image.textures;
    ASSERT(texCount);
    // Every sampler reads its own texture: one input for every tap, or the
    // scene and the blurred picture.
    HGrTexture textures[4];
    for (uint32_t i = 0; i < texCount && i < 4; ++i)
        textures[i] = texCount == 2 && i == 1 ? input1 : input0;
    HGrMaterial material = GrMaterialCreateFromData(image.bytes, image.data, texCount, textures, 0, nullptr, 0);
    if (!material)
        return nullptr;
    HGrGeoset geoset = grid ? GridGeoset() : QuadGeoset();
    slot.model = GrModelCreate(1, &geoset, &material);
    HandleClose(material);
    slot.image = image.data;
    slot.grid = grid;
    slot.inputs[0] = input0;
    slot.inputs[1] = input1;
    CaptureIdentity(slot.model);
    return slot.model;
}

// Resetting each slot matters as much as closing its model, since a stale key would match and hand
// out a closed handle. Geosets are cleared too and are made again on first use.
void ReleaseCache() {
    for (PassSlot& slot : s_cache.slots) {
        HandleCloseSafe(slot.model);
        slot = PassSlot{};
    }
    HandleCloseSafe(s_cache.quad);
    HandleCloseSafe(s_cache.grid);
    s_cache.quad = s_cache.grid = nullptr;
}

// --- Shader constants -------------------------------------------------------------------

enum : uint32_t {
    CONST_BLOOM_AMOUNT,
    CONST_BLUR_PARAMS,
    CONST_DISTORT_AFT,
    CONST_MOTION_BLUR,
    CONST_LEVELS,
    CONST_SATURATION,
    CONST_SCREEN_DIMS_INV,
    CONST_TINT_COLOR,
    CONST_TINT_COLOR_COMP,
    CONST_TRANSFER_AMOUNT,
    CONSTS,
};
// Must stay in the order of the enum above, which indexes both this table and the ids looked up
// from it.
const char* const CONST_NAMES[CONSTS] = {
    "BloomAmount",       "BlurParams",      "DistortAFT",        "MotionBlur",           "Levels",
    "PostProcSaturation", "ScreenDimsInv",  "PostProcTintColor", "PostProcTintColorComp", "TransferAmount",
};
// Filled by IPostProcRegisterConstants, which has to run before the first SetConstant; until then
// every id is 0.
uint32_t s_constants[CONSTS];

void SetConstant(uint32_t which, float x, float y, float z, float w) {
    const float value[4] = {x, y, z, w};
    GrDeviceSetMatConst(nullptr, s_constants[which], value);
}

// "ScreenDimsInv" of a target.
void SetScreenDims(uint32_t target) {
    uint32_t dims[2];
    s_renderTargets.GetDims(target, dims);
    SetConstant(CONST_SCREEN_DIMS_INV, 1.0f / (float)dims[0], 1.0f / (float)dims[1], 0.0f, 0.0f);
}

// --- The chain ---------------------------------------------------------------------------

// Sets the target (null texture: the back buffer) when it is not the active one.
void UseTarget(uint32_t target, uint32_t useDepthBuffer) {
    HGrTexture texture = target ? s_renderTargets.m_textures[target] : nullptr;
    if (texture == s_activeRenderTarget)
        return;
    GrDeviceFlush(nullptr);
    GrDeviceSetRenderTarget(nullptr, texture, target == 0 ? 1 : useDepthBuffer);
    s_activeRenderTarget = texture;
}

void BeginTarget(uint32_t target, uint32_t clearFlags, uint32_t clearColor) {
    UseTarget(target, (clearFlags & DDI_CLEAR_DEPTH) ? 1 : 0);
    GrDeviceClear(nullptr, clearFlags, clearColor);
}

void DrawModels(uint32_t target, const TArray<HGrModel>* models) {
    UseTarget(target, 1);
    GrDeviceRenderModels(nullptr, models->Count(), models->Ptr(), RENDER_PLAIN);
}

// Draws one pass from its inputs into output. Without a model the pass is skipped and the active
// target does not change. The flush comes before the caller alters constants or samples the output
// in the next pass.
void RunPass(EPostProcKind kind, uint32_t slot, HGrTexture input0, HGrTexture input1, uint32_t output) {
    HGrModel model = SlotModel(slot, kind, input0, input1);
    if (!model)
        return;
    UseTarget(output, 0);
    GrDeviceRenderModels(nullptr, 1, &model, RENDER_KEEP_DEPTHS);
    GrDeviceFlush(nullptr);
}

// The copy needs equal sizes. Target 3 needs no check because GetDims gives it the back buffer's
// size.
void CopyFromBackBuffer(uint32_t dest) {
    if (dest == 1 || dest == 2)
        ASSERT(s_renderTargets.SameDims(0, dest));
    GrDeviceFlush(nullptr);
    GrDeviceCopyBackBuffer(nullptr, s_renderTargets.m_textures[dest]);
}

// One program does the final combine, so the order here is a priority: distortion wins over tint,
// and tint over plain bloom. A tint pass with tint[0] at 0 uses the saturation program.
EPostProcKind CombineKind(uint32_t passes, const PostProcValues& v) {
    if (v.distortionActive)
        return POSTPROC_KIND_DISTORTION;
    if (passes & POSTPROC_PASS_TINT)
        return v.tint[0] > 0.0f ? POSTPROC_KIND_TINT : POSTPROC_KIND_SATURATION;
    return v.bloomAddSmooth ? POSTPROC_KIND_BLOOM_ADD_SMOOTH : POSTPROC_KIND_BLOOM;
}

void Combine(uint32_t passes, const PostProcValues& v) {
    const HGrTexture* t = s_renderTargets.m_textures;
    // Maps 0..1 to 0.008..0.988, so neither end of the range reaches exactly 0 or 1.
    const float       b = v.bloom * 0.98f + 0.008f, s = v.tint[1] * 0.98f + 0.008f;
    SetConstant(CONST_BLOOM_AMOUNT, b, b, b, b);
    SetConstant(CONST_SATURATION, s, s, s, s);
    SetConstant(CONST_TINT_COLOR, v.tintColor[0], v.tintColor[1], v.tintColor[2], v.tint[0]);
    SetConstant(CONST_TINT_COLOR_COMP, 1.0f - v.tintColor[0], 1.0f - v.tintColor[1], 1.0f - v.tintColor[2],
                v.tint[0]);
    SetConstant(CONST_DISTORT_AFT, v.distortion[0], v.distortion[1] * MATH_PI, v.distortion[2], 0.0f);
    SetScreenDims(3);
    RunPass(CombineKind(passes, v), SLOT_COMBINE, t[3], t[1], 0);
}

// Shrinks target 3 into 1, then blurs 1 into 2 and 2 back into 1, twice. No pass reads the target
// it draws to, and the result ends in target 1, where Combine expects it. A tint without bloom
// takes the same path.
void BloomAndTint(uint32_t passes, const PostProcValues& v) {
    const HGrTexture* t = s_renderTargets.m_textures;
    SetScreenDims(3);
    RunPass(POSTPROC_KIND_DOWNSAMPLE, SLOT_DOWNSAMPLE, t[3], nullptr, 1);
    for (uint32_t i = 0; i < 2; ++i) {
        for (uint32_t input : {1u, 2u}) {
            uint32_t dims[2];
            s_renderTargets.GetDims(input, dims);
            // One texel of the input being read: for a 1920 x 1080 back buffer, 1/480 and 1/270.
            SetConstant(CONST_BLUR_PARAMS, 1.0f / (float)dims[0], 1.0f / (float)dims[1], 0.0f, BLUR_WEIGHT);
            if (input == 1)
                RunPass(POSTPROC_KIND_BLUR_A, SLOT_BLUR_A, t[1], nullptr, 2);
            else
                RunPass(POSTPROC_KIND_BLUR_B, SLOT_BLUR_B, t[2], nullptr, 1);
        }
    }
    Combine(passes, v);
}

// --- Glow quad ---------------------------------------------------------------------------

HGrModel s_glow;

// Built on first use and kept until IPostProcGlowRelease; releasing the targets does not touch it.
// The projection spans the same 0..1 square as the quad, so the quad fills the screen.
HGrModel Glow() {
    if (s_glow)
        return s_glow;
    const uint32_t white = 0xFFFFFFFF, texOp = 14, layerFlags = 26;
    HGrTexture     texture = GrTextureCreateColor(&white);
    HGrMaterial    material = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, 0x3E0, 15);
    const float    rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    s_glow = GrBuildQuadModel(rect, 0.0f, 1, material);
    for (uint32_t transform : {GR_TRANSFORM_WORLD, GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW}) {
        GrTransformPush(transform);
        GrTransformLoadIdentity(transform);
    }
    const GrRect screen = {0.0f, 0.0f, 1.0f, 1.0f};
    GrTransformOrtho(GR_TRANSFORM_PROJECTION, &screen, 1.0f);
    GrModelArrayCaptureTransforms(1, &s_glow);
    GrModelSetTransform(s_glow, 0);
    for (uint32_t transform : {GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION, GR_TRANSFORM_WORLD})
        GrTransformPop(transform, 1);
    HandleClose(material);
    HandleClose(texture);
    return s_glow;
}

}  // namespace

// The wanted bits are set before Validate because that call may be the one that makes the targets.
void IPostProcTargetsPrepare() {
    QuadGeoset();
    s_renderTargets.m_wanted |= WANTED_TARGETS;
    s_renderTargets.m_failed = 0;
    s_renderTargets.Validate();
}

void IPostProcTargetsRelease() {
    ReleaseCache();
    s_renderTargets.Release();
    // Also clears the wanted bits and the stored size, so the targets have to be prepared again
    // before Validate will make any.
    s_renderTargets = CRenderTargets{};
    s_activeRenderTarget = nullptr;
}

bool IPostProcTargetsValidate() {
    ASSERT(!s_activeRenderTarget);
    return s_renderTargets.Validate();
}

HGrTexture IPostProcTargetTexture(uint32_t index) {
    return index < TARGETS ? s_renderTargets.m_textures[index] : nullptr;
}

void IPostProcRegisterConstants() {
    for (uint32_t i = 0; i < CONSTS; ++i)
        s_constants[i] = GrMatConstGetId(CONST_NAMES[i]);
}

// Draws the scene, runs the passes that were asked for and ends with the back buffer set, which
// IPostProcTargetsValidate asserts on its next call. The targets should have been validated
// beforehand.
void IPostProcRenderChain(const TArray<HGrModel>* scene, const TArray<HGrModel>* overlay, uint32_t passes,
                          uint32_t clearFlags, uint32_t clearColor, const PostProcValues& values) {
    const HGrTexture* t = s_renderTargets.m_textures;
    if (!GrDeviceGetMetric(nullptr, METRIC_SCENE_TO_BACK_BUFFER) && !(passes & POSTPROC_PASS_MOTION_BLUR)) {
        BeginTarget(3, clearFlags, clearColor);
        DrawModels(3, scene);
    } else {
        BeginTarget(0, clearFlags, clearColor);
        DrawModels(0, scene);
        if (passes & POSTPROC_PASS_MOTION_BLUR) {
            SetScreenDims(3);
            // With m = motionBlur[1], x is (m - 1) / 2 and y is 2 - m: m = 1 gives 0 and 1, m =
            // 1.1 gives 0.05 and 0.9. As x + y / 2 is 0.5 for any m, an offset x with a scale y
            // keeps the centre in place.
            SetConstant(CONST_MOTION_BLUR, (values.motionBlur[1] - 1.0f) * 0.5f, 2.0f - values.motionBlur[1], 0.0f,
                        values.motionBlur[0]);
            // Target 3 still holds the picture from an earlier frame here, since this frame's
            // scene went to the back buffer. The copy afterwards stores the blended picture for
            // the next frame and for the passes below.
            RunPass(POSTPROC_KIND_MOTION_BLUR, SLOT_MOTION_BLUR, t[3], nullptr, 0);
            CopyFromBackBuffer(3);
        }
    }
    if (!(passes & (POSTPROC_PASS_BLOOM | POSTPROC_PASS_TINT))) {
        if (passes & POSTPROC_PASS_OVERLAY) {
            SetScreenDims(3);
            RunPass(POSTPROC_KIND_COPY, SLOT_COPY, t[3], nullptr, 0);
        }
    } else {
        BloomAndTint(passes, values);
    }
    // Needed when the last pass run did not draw to the back buffer, for example when the combine
    // model could not be made and target 1 is still set.
    if (s_activeRenderTarget) {
        GrDeviceFlush(nullptr);
        GrDeviceSetRenderTarget(nullptr, nullptr, 1);
        s_activeRenderTarget = nullptr;
    }
    // Drawn after every pass and straight to the back buffer, so bloom, tint and distortion leave
    // these models alone.
    if (overlay && overlay->Count()) {
        GrDeviceRenderModels(nullptr, overlay->Count(), overlay->Ptr(), RENDER_POST_PROCESSING);
        GrDeviceFlush(nullptr);
    }
}

// No bloom gives 128. Bloom 1 gives 191 (63.75 + 128, rounded down), or 159 with bloomAddSmooth.
// The cap keeps the level within one byte.
uint32_t IPostProcGlowLevel(float bloom, uint32_t bloomAddSmooth) {
    const float    s = bloomAddSmooth ? 0.125f : 0.25f;
    const uint32_t level = MathFloatToUnsignedFloor(bloom * s * 255.0f + 128.0f);
    return level < 255 ? level : 255;
}

void IPostProcRenderDirect(TArray<HGrModel>* scene, uint32_t clearFlags, uint32_t clearColor, bool glow,
                           const PostProcValues& values) {
    if (glow) {
        HGrModel       quad = Glow();
        const uint32_t level = IPostProcGlowLevel(values.bloom, values.bloomAddSmooth);
        // Repeats the level in all four bytes: 191 (0xBF) becomes 0xBFBFBFBF.
        const uint32_t grey = level * 0x01010101u;
        GrModelSetColor(quad, &grey);
        // The quad stays in the caller's array after the call. A list drawn again without being
        // emptied would hold it twice, and the handle is closed by IPostProcGlowRelease.
        scene->Add(quad);
    }
    GrDeviceClear(nullptr, clearFlags, clearColor);
    GrDeviceRenderModels(nullptr, scene->Count(), scene->Ptr(), RENDER_PLAIN);
    GrDeviceFlush(nullptr);
}

void IPostProcGlowRelease() {
    HandleCloseSafe(s_glow);
    s_glow = nullptr;
}
