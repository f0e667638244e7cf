// Frame models: the quads the frame system draws with.
#include "engine/frame/FrPrivate.h"

#include "base/rtl/Handle.h"

// Render layer and tag of every frame model.
constexpr uint32_t FRAME_RENDER_LAYER = 6;
constexpr uint32_t FRAME_MODEL_TAG    = 0x66726D65;

HGrModel FrameModelCreateQuad(const FrameRect& r, HGrMaterial material) {
    const float region[4] = {0, 0, 1, 1};
    return FrameModelCreateQuadRegion(r, material, region);
}

HGrModel FrameModelCreateQuadRegion(const FrameRect& r, HGrMaterial material, const float region[4]) {
    // Position (x, y, z) and one texture pair per corner; v runs down the texture.
    const float vertices[4][5] = {
        {r.left, r.bottom, 0, region[0], region[3]},
        {r.right, r.bottom, 0, region[2], region[3]},
        {r.right, r.top, 0, region[2], region[1]},
        {r.left, r.top, 0, region[0], region[1]},
    };
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    HGrGeoset geoset = GrGeosetCreate(4, GR_VERTEX_POS_TEX, vertices, 6, indices, 0);
    if (!geoset)
        return nullptr;
    HGrModel model = GrModelCreate(1, &geoset, &material);
    HandleClose(geoset);
    if (!model)
        return nullptr;
    GrModelSetRenderLayer(model, FRAME_RENDER_LAYER);
    GrModelSetTag(model, FRAME_MODEL_TAG);
    GrTransformLoadIdentity(2);
    GrModelSetTransform(model, 0);
    return model;
}

void FrameModelEmptyArtCache() {}
