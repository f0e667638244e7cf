// The compass's face (CompassModel.h).
#include "sk/ui/game/compass/CompassModel.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/frame/Frame.h"

#include <cmath>

namespace {

constexpr uint32_t LAYER_FLAGS = 0x192;
constexpr uint32_t LAYER_TRANSFORM = 0x800;   // the layer reads its texture-transform slot
constexpr uint32_t RENDER_LAYER = 6;

// The texture-transform slots of the rose and the rim; the glass has none.
constexpr uint32_t ROSE_SLOT = 0;
constexpr uint32_t RIM_SLOT = 1;

HGrMaterial MakeFaceMaterial() {
    const uint32_t art[COMPASS_FACE_LAYERS] = {COMPASS_ART_ROSE, COMPASS_ART_RIM, COMPASS_ART_GLASS};
    HGrTexture     textures[COMPASS_FACE_LAYERS] = {};
    bool           loaded = true;
    for (uint32_t i = 0; i < COMPASS_FACE_LAYERS; ++i) {
        wchar_t path[64];
        EmbedArchiveFileId(art[i], 0, path);
        textures[i] = GrTextureLoad(path, 0);
        loaded = loaded && textures[i];
    }
    const uint32_t ops[COMPASS_FACE_LAYERS] = {GR_TEXOP_BLEND, GR_TEXOP_BLEND, GR_TEXOP_BLEND};
    const uint32_t flags[COMPASS_FACE_LAYERS] = {LAYER_FLAGS | LAYER_TRANSFORM, LAYER_FLAGS | LAYER_TRANSFORM,
                                                 LAYER_FLAGS};
    const int32_t  arrays[COMPASS_FACE_LAYERS] = {0, 0, 0};
    const int32_t  slots[COMPASS_FACE_LAYERS] = {ROSE_SLOT, RIM_SLOT, 0};
    HGrMaterial    material = loaded ? GrMaterialCreate(COMPASS_FACE_LAYERS, textures, ops, flags, arrays, slots,
                                                        FRAME_MODEL_MATERIAL_FLAGS, 0)
                                     : nullptr;
    for (HGrTexture texture : textures)
        HandleCloseSafe(texture);
    return material;
}

struct FaceVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(FaceVertex) == 20, "vertex format 257");

// The unit quad facing the viewer: (0, 0) shows the art's bottom-left
// corner, (1, 1) its top-right (texture v runs down the art).
HGrModel MakeQuad(HGrMaterial material) {
    const FaceVertex        vertices[4] = {{0, 0, 0, 0, 1}, {0, 1, 0, 0, 0}, {1, 0, 0, 1, 1}, {1, 1, 0, 1, 0}};
    static const uint16_t   INDICES[6] = {0, 1, 2, 2, 1, 3};
    HGrGeoset               geoset = GrGeosetCreate(4, GR_VERTEX_POS_TEX, vertices, 6, INDICES, 0);
    HGrModel                model = geoset ? GrModelCreate(1, &geoset, &material) : nullptr;
    HandleCloseSafe(geoset);
    return model;
}

// Copies the texture stack's top, built by fill, into the face's slot.
template <class Fill>
void SetSlot(HGrModel model, uint32_t slot, Fill fill) {
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    fill();
    GrModelSetTextureTransform(model, slot);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
}

}  // namespace

CCompassModel::CCompassModel(const CompassRect& rect) {
    HGrMaterial material = MakeFaceMaterial();
    if (material) {
        m_model = MakeQuad(material);
        HandleClose(material);
    }
    if (!m_model)
        return;
    GrModelSetRenderLayer(m_model, RENDER_LAYER);
    // The rim keeps the art as it is; the rose starts unturned.
    SetSlot(m_model, RIM_SLOT, [] {});
    SetSlot(m_model, ROSE_SLOT, [] {});
    Resize(rect);
}

CCompassModel::~CCompassModel() { HandleCloseSafe(m_model); }

void CCompassModel::Resize(const CompassRect& rect) {
    m_rect = rect;
    // A circle of no size keeps the last placement (a scale of 0 is no
    // transform).
    const float side = rect.Width();
    if (!m_model || !(side > 0) || !std::isfinite(side))
        return;
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformScaleTranslate(GR_TRANSFORM_WORLD, GrVec3{side, side, 1}, GrVec3{rect.x0, rect.y0, 0});
    GrModelSetTransform(m_model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

void CCompassModel::Rotate(CompassVec viewDir) {
    if (!m_model)
        return;
    // The ground turns so that the view points up: a frame point p shows the
    // rose's point turned back by the view's angle. Texture v runs down the
    // art, so in texture space the turn is rows (dy, -dx) and (dx, dy) about
    // the art's middle.
    const float length = std::sqrt(viewDir.x * viewDir.x + viewDir.y * viewDir.y);
    const float dx = length > 0 && std::isfinite(length) ? viewDir.x / length : 0.0f;
    const float dy = length > 0 && std::isfinite(length) ? viewDir.y / length : 1.0f;
    const float row0[4] = {dy, -dx, 0, 0.5f - 0.5f * (dy - dx)};
    const float row1[4] = {dx, dy, 0, 0.5f - 0.5f * (dx + dy)};
    const float row2[4] = {0, 0, 1, 0};
    SetSlot(m_model, ROSE_SLOT, [&] { GrTransformMultiply(GR_TRANSFORM_TEXTURE, row0, row1, row2); });
}
