// The compass's quad batches (CompassDraw.h).
#include "sk/ui/game/compass/CompassDraw.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/frame/Frame.h"

#include <algorithm>
#include <cmath>

namespace {

// Gathers coloured, textured quads in m_vertices and draws them as one model over a dynamic vertex
// set. The constructor makes the set, the material and the model; Add and AddTurned work out four
// corners in the same order and pass them to AddCorners. Commit then copies the batch into the set
// and rebuilds its indices, so added quads reach the set only there. Commit leaves m_vertices as
// it is.
constexpr uint32_t FVF = 265;
// 16384 quads of 4 vertices are 65536 vertices, so the last index is 65535, the highest a uint16_t
// holds.
constexpr uint32_t MAX_QUADS = 16384;   // 16-bit indices

constexpr uint32_t TINTED_TEXTURE_FLAGS = 112;   // a texture of its own, which the tint may change

HGrMaterial MakeMaterial(uint32_t artFile, uint32_t texOp, uint32_t layerFlags, uint32_t sortOrder, const float* tint) {
    // Without an art file the material is plain white, and the other parameters, the tint
    // included, have no effect.
    if (!artFile) {
        const uint32_t white = 0xffffffff;
        return GrMaterialCreateColor(&white, FRAME_MODEL_MATERIAL_FLAGS, 0);
    }
    wchar_t path[64];
    EmbedArchiveFileId(artFile, 0, path);
    HGrTexture texture = GrTextureLoad(path, tint ? TINTED_TEXTURE_FLAGS : 0);
    if (!texture)
        return nullptr;
    if (tint)
        GrTextureAdjustColor(texture, tint[0], tint[1], tint[2], tint[3], tint[4]);
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, sortOrder);
    HandleClose(texture);
    return material;
}

}  // namespace

CCompassQuads::CCompassQuads(uint32_t artFile, uint32_t texOp, uint32_t layerFlags, uint32_t sortOrder,
                             const float* tint) {
    m_set = GrDynasetCreate(FVF, 0);
    HGrMaterial material = MakeMaterial(artFile, texOp, layerFlags, sortOrder, tint);
    // If either part failed there is no model, but the material is still released below and m_set
    // stays until the destructor.
    if (m_set && material) {
        HGrGeoset geoset = (HGrGeoset)m_set;
        m_model = GrModelCreate(1, &geoset, &material);
    }
    HandleCloseSafe(material);
    if (!m_model)
        return;
    // The identity holds only between push and pop, so the world transform in force before is back
    // afterwards.
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(m_model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    GrModelSetRenderLayer(m_model, 6);
}

CCompassQuads::~CCompassQuads() {
    HandleCloseSafe(m_model);
    HandleCloseSafe(m_set);
}

void CCompassQuads::Add(const CompassRect& r, const float uv[4], uint32_t color) {
    const CompassVec p[4] = {{r.x0, r.y1}, {r.x1, r.y1}, {r.x0, r.y0}, {r.x1, r.y0}};
    const CompassVec t[4] = {{uv[0], uv[1]}, {uv[2], uv[1]}, {uv[0], uv[3]}, {uv[2], uv[3]}};
    AddCorners(p, t, color);
}

void CCompassQuads::AddCorners(const CompassVec p[4], const CompassVec t[4], uint32_t color) {
    // A full batch drops the whole quad, which keeps the vertex count a multiple of 4 as Commit
    // expects.
    if (m_vertices.size() / 4 >= MAX_QUADS)
        return;
    for (uint32_t k = 0; k < 4; ++k)
        m_vertices.push_back(CompassVertex{p[k].x, p[k].y, 0.0f, color, t[k].x, t[k].y});
}

void CCompassQuads::AddTurned(CompassVec centre, float size, float angle, const float uv[4], uint32_t color) {
    // Both factors already hold half the size: at angle 0 and size 10, c is 5 and s is 0, so the
    // first corner lies at (-5, 5) from the centre.
    const float      c = std::cos(angle) * size / 2, s = std::sin(angle) * size / 2;
    // Corners (-1, 1), (1, 1), (-1, -1), (1, -1) turned counter-clockwise.
    const CompassVec p[4] = {{centre.x - c - s, centre.y - s + c},
                             {centre.x + c - s, centre.y + s + c},
                             {centre.x - c + s, centre.y - s - c},
                             {centre.x + c + s, centre.y + s - c}};
    const CompassVec t[4] = {{uv[0], uv[1]}, {uv[2], uv[1]}, {uv[0], uv[3]}, {uv[2], uv[3]}};
    AddCorners(p, t, color);
}

void CCompassQuads::Commit() {
    if (!m_set)
        return;
    const uint32_t count = (uint32_t)m_vertices.size();
    // An empty batch is locked and unlocked as well: it draws nothing.
    CompassVertex* v = (CompassVertex*)GrDynasetLockVertices(m_set, count);
    // A null pointer is accepted for zero vertices, so the unlock still runs and the old indices
    // are replaced by none.
    if (!v && count)
        return;
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (uint32_t k = 0; k < count; ++k) {
        v[k] = m_vertices[k];
        // The first vertex sets the bounds. Starting from the zeros would stretch the box of a
        // quad at 10 to 20 back to 0.
        low[0] = k ? std::min(low[0], v[k].x) : v[k].x;
        low[1] = k ? std::min(low[1], v[k].y) : v[k].y;
        high[0] = k ? std::max(high[0], v[k].x) : v[k].x;
        high[1] = k ? std::max(high[1], v[k].y) : v[k].y;
    }
    GrDynasetUnlockVertices(m_set, low, high);
    std::vector<uint16_t> indices;
    indices.reserve(count / 4 * 6);
    // Two triangles share the edge between corners 1 and 2; quad 1 gives 4, 5, 6 and 6, 5, 7.
    for (uint32_t q = 0; q < count / 4; ++q)
        for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u})
            indices.push_back((uint16_t)(4 * q + i));
    GrDynasetSetIndices(m_set, (uint32_t)indices.size(), indices.data());
}
