// The bars over the characters' heads on the graphics layer: one material
// of two layers of the bar texture (the fill rows through the first
// coordinate set, the highlight rows through the second, modulated), a
// dynamic vertex set per bar, and the selection pointer, a textured quad
// cloned for each bar. Made with the first bar drawn on a device, closed
// with the character views.
#include "sk/agentview/AvCharRender.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvModules.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Prop.h"
#include "engine/gr/grdyn/GrDyn.h"
#include "engine/gr/grmodel/GrModel.h"

namespace {

constexpr uint32_t VERTEX_FORMAT_BAR = 769;
constexpr uint32_t BAR_TEXTURE_FILE = 9093;
constexpr uint32_t POINTER_TEXTURE_FILE = 9095;
constexpr uint32_t MATERIAL_FLAGS = 64, SORT_ORDER = 4;
constexpr uint32_t OP_LOAD = 0, OP_MODULATE = 13;
constexpr uint32_t LAYER_FLAGS = 384;
// The first layer is modulated by the model's colour.
constexpr uint32_t LAYER_TINTED = LAYER_FLAGS | 0x2 | 0x8;

struct BarGr {
    HGrDynaset dynaset = nullptr;
    HGrModel   bar = nullptr;
    HGrModel   pointer = nullptr;
};

// Module state: the shared material and pointer, and whether making them
// failed (no device or no art: no bars, once logged).
struct Shared {
    HGrMaterial material = nullptr;
    HGrModel    pointer = nullptr;
    bool        failed = false;
} s_shared;

HGrTexture Load(uint32_t fileId) {
    wchar_t name[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(fileId, 0, name);
    return GrTextureLoad(name, 16);
}

bool MakeShared() {
    if (s_shared.material)
        return true;
    if (s_shared.failed || !PropIsInteractive() || !GrDeviceHasDefault())
        return false;
    HGrTexture bar = Load(BAR_TEXTURE_FILE), pointer = Load(POINTER_TEXTURE_FILE);
    if (bar && pointer) {
        HGrTexture     layers[2] = { bar, bar };
        const uint32_t ops[2] = { OP_LOAD, OP_MODULATE }, flags[2] = { LAYER_TINTED, LAYER_FLAGS };
        const int32_t  sets[2] = { 0, 1 };
        s_shared.material = GrMaterialCreate(2, layers, ops, flags, sets, nullptr, MATERIAL_FLAGS, SORT_ORDER);
        const uint32_t one[1] = { OP_LOAD }, oneFlags[1] = { LAYER_TINTED };
        HGrMaterial    pointerMaterial = GrMaterialCreate(1, &pointer, one, oneFlags, nullptr, nullptr,
                                                          MATERIAL_FLAGS, SORT_ORDER);
        // A downward pointer 8 units wide and 8 high above its place.
        const AvCharBarVertex quad[4] = {
            { 0, -4, -8, 0, 0, 0, 0 }, { 0, -4, 0, 0, 1, 0, 1 }, { 0, 4, -8, 1, 0, 1, 0 }, { 0, 4, 0, 1, 1, 1, 1 },
        };
        const uint16_t indices[6] = { 0, 1, 2, 2, 1, 3 };
        HGrGeoset geoset = GrGeosetCreate(4, VERTEX_FORMAT_BAR, quad, 6, indices, 0);
        if (geoset && pointerMaterial)
            s_shared.pointer = GrModelCreate(1, &geoset, &pointerMaterial);
        HandleCloseSafe(geoset);
        HandleCloseSafe(pointerMaterial);
    }
    HandleCloseSafe(bar);
    HandleCloseSafe(pointer);
    if (!s_shared.material || !s_shared.pointer) {
        AvLog(2, "Character bars: no bar art (files %u, %u); no bars are drawn", BAR_TEXTURE_FILE,
              POINTER_TEXTURE_FILE);
        HandleCloseSafe(s_shared.material);
        HandleCloseSafe(s_shared.pointer);
        s_shared = Shared();
        s_shared.failed = true;
        return false;
    }
    return true;
}

void* Create(uint32_t color) {
    if (!MakeShared())
        return nullptr;
    BarGr* g = new BarGr;
    g->dynaset = GrDynasetCreate(VERTEX_FORMAT_BAR, 0);
    uint16_t indices[24];
    for (uint16_t q = 0; q < 4; ++q) {
        const uint16_t quad[6] = { 0, 1, 2, 2, 1, 3 };
        for (uint16_t k = 0; k < 6; ++k)
            indices[q * 6 + k] = (uint16_t)(q * 4 + quad[k]);
    }
    GrDynasetSetIndices(g->dynaset, 24, indices);
    g->bar = GrModelCreate(1, (const HGrGeoset*)&g->dynaset, &s_shared.material);
    g->pointer = GrModelClone(s_shared.pointer);
    GrModelSetColor(g->bar, &color);
    GrModelSetColor(g->pointer, &color);
    return g;
}

void Upload(void* bar, const AvCharBarVertex* vertices, uint32_t count) {
    BarGr* g = (BarGr*)bar;
    void*  target = GrDynasetLockVertices(g->dynaset, count);
    if (!target)
        return;
    memcpy(target, vertices, count * sizeof(AvCharBarVertex));
    const float low[3] = { 0.0f, -AV_CHAR_BAR_HALF_LENGTH, -AV_CHAR_BAR_HALF_WIDTH };
    const float high[3] = { 0.0f, AV_CHAR_BAR_HALF_LENGTH, AV_CHAR_BAR_HALF_WIDTH };
    GrDynasetUnlockVertices(g->dynaset, low, high);
}

void SetColor(void* bar, uint32_t color) {
    BarGr* g = (BarGr*)bar;
    GrModelSetColor(g->bar, &color);
    GrModelSetColor(g->pointer, &color);
}

// Faces the camera's horizontal direction: the bar's first axis points back
// at the camera, its second to the camera's right, its third down.
void Place(HGrModel model, const MathVec3& at, const MathVec2& look, float scale, TArray<HGrModel>* models) {
    const float row0[4] = { -look.x * scale, look.y * scale, 0.0f, at.x };
    const float row1[4] = { -look.y * scale, -look.x * scale, 0.0f, at.y };
    const float row2[4] = { 0.0f, 0.0f, scale, at.z };
    GrMatrix    m;
    GrMatrixSetRows(&m, row0, row1, row2);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &m);
    GrModelSetTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    // The camera of this frame. The list borrows the model, as it does the
    // characters' own: the agent views' render holds its references.
    GrModelArrayCaptureTransforms(1, &model);
    models->Add(model);
}

void Draw(void* bar, const MathVec3& position, const MathVec2& facing, float scale, bool pointer,
          const MathVec3& pointerPosition, TArray<HGrModel>* models) {
    BarGr* g = (BarGr*)bar;
    Place(g->bar, position, facing, scale, models);
    if (pointer)
        Place(g->pointer, pointerPosition, facing, AV_CHAR_POINTER_SCALE, models);
}

void Close(void* bar) {
    BarGr* g = (BarGr*)bar;
    HandleCloseSafe(g->bar);
    HandleCloseSafe(g->pointer);
    HandleCloseSafe(g->dynaset);
    delete g;
}

const AvCharBarGraphics s_gr = { Create, Upload, SetColor, Draw, Close };

}  // namespace

const AvCharBarGraphics* AvCharBarGraphicsLayer() {
    return &s_gr;
}

void AvCharBarGraphicsShutdown() {
    HandleCloseSafe(s_shared.material);
    HandleCloseSafe(s_shared.pointer);
    s_shared = Shared();
}
