// Shape builders: a box, a vertical cylinder and a disc, as geosets of
// position, normal and one texture pair.
#include "engine/gr/grbuild/GrBuild.h"

#include "base/os/Err.h"

#include <cmath>
#include <vector>

namespace {

// Each builder fills a vertex list and a 16-bit index list for one shape, and MakeGeoset turns
// them into a geoset in the one vertex format they share. Normals are flat on the faces and radial
// on the cylinder's side, so points on an edge are repeated, once for each surface that meets
// there with its own normal. The model builders pass their geoset through GrBuildWrap, which
// closes the geoset handle once the model is made.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(Vertex) == 32, "format 0x105");
constexpr uint32_t SHAPE_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);

// A fan of four triangles about vertex 0 for the bottom, one about vertex 5 for the top, then two
// triangles for each side, whose vertices start at 10, 14, 18 and 22. These numbers depend on the
// order of the list in GrBuildBox, so the two have to change together.
const uint16_t BOX_INDICES[48] = {0,  2,  1,  0,  3,  2,  0,  4,  3,  0,  1,  4,  5,  6,  7,  5,
                                  7,  8,  5,  8,  9,  5,  9,  6,  10, 11, 12, 12, 11, 13, 14, 15,
                                  16, 16, 15, 17, 18, 19, 20, 20, 19, 21, 22, 23, 24, 24, 23, 25};

HGrGeoset MakeGeoset(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices) {
    return GrGeosetCreate((uint32_t)vertices.size(), SHAPE_FVF, vertices.data(), (uint32_t)indices.size(),
                          indices.data(), 0);
}

}  // namespace

HGrGeoset GrBuildBox(const GrVec3& minPoint, const GrVec3& maxPoint) {
    ASSERT(maxPoint.x >= minPoint.x);
    ASSERT(maxPoint.y >= minPoint.y);
    ASSERT(maxPoint.z >= minPoint.z);
    const float x0 = minPoint.x, y0 = minPoint.y, z0 = minPoint.z, x1 = maxPoint.x, y1 = maxPoint.y,
                z1 = maxPoint.z;
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // u goes once round the sides in steps of 0.25. The corner at x0, y0 has u 0 on the -y face
    // and 1 on the -x face, so the last side runs on from 0.75 instead of back to 0.
    const std::vector<Vertex> v = {
        {cx, cy, z0, 0, 0, -1, 0, 0},          {x0, y0, z0, 0, 0, -1, 0, 0.25f},
        {x1, y0, z0, 0, 0, -1, 0.25f, 0.25f},  {x1, y1, z0, 0, 0, -1, 0.5f, 0.25f},
        {x0, y1, z0, 0, 0, -1, 0.75f, 0.25f},  {cx, cy, z1, 0, 0, 1, 0, 1},
        {x0, y0, z1, 0, 0, 1, 0, 0.75f},       {x1, y0, z1, 0, 0, 1, 0.25f, 0.75f},
        {x1, y1, z1, 0, 0, 1, 0.5f, 0.75f},    {x0, y1, z1, 0, 0, 1, 0.75f, 0.75f},
        {x0, y0, z0, 0, -1, 0, 0, 0.25f},      {x1, y0, z0, 0, -1, 0, 0.25f, 0.25f},
        {x0, y0, z1, 0, -1, 0, 0, 0.75f},      {x1, y0, z1, 0, -1, 0, 0.25f, 0.75f},
        {x1, y0, z0, 1, 0, 0, 0.25f, 0.25f},   {x1, y1, z0, 1, 0, 0, 0.5f, 0.25f},
        {x1, y0, z1, 1, 0, 0, 0.25f, 0.75f},   {x1, y1, z1, 1, 0, 0, 0.5f, 0.75f},
        {x1, y1, z0, 0, 1, 0, 0.5f, 0.25f},    {x0, y1, z0, 0, 1, 0, 0.75f, 0.25f},
        {x1, y1, z1, 0, 1, 0, 0.5f, 0.75f},    {x0, y1, z1, 0, 1, 0, 0.75f, 0.75f},
        {x0, y1, z0, -1, 0, 0, 0.75f, 0.25f},  {x0, y0, z0, -1, 0, 0, 1, 0.25f},
        {x0, y1, z1, -1, 0, 0, 0.75f, 0.75f},  {x0, y0, z1, -1, 0, 0, 1, 0.75f},
    };
    return MakeGeoset(v, std::vector<uint16_t>(BOX_INDICES, BOX_INDICES + 48));
}

HGrGeoset GrBuildCylinder(const GrVec3& centre, float radius, const float zRange[2], uint32_t rings) {
    ASSERT(rings >= 3);
    const float bottom = zRange[0], top = zRange[1];
    const float h = std::fabs(top - bottom);
    // With radius 1 and height 2, atan2 gives pi / 4 and t is 0.25, so the rims lie at v 0.75 and
    // 0.25 and the caps take the rest up to 1 and down to 0.
    const float t = atan2f(h / 2, radius) / 3.1415927f;
    const float step = 6.2831855f / (float)rings;
    std::vector<Vertex> v;
    v.reserve(4 * rings + 6);
    auto ring = [&](uint32_t i, float* c, float* s) {
        // The closing point uses angle 0 itself, because rounding in rings * step could leave a
        // crack at the seam. It is still a separate vertex, as its u is 1 and not 0.
        const float angle = i == rings ? 0.0f : (float)i * step;
        *c = cosf(angle);
        *s = sinf(angle);
    };
    float c, s;
    v.push_back({centre.x, centre.y, top, 0, 0, 1, 0.5f, 1});
    for (uint32_t i = 0; i <= rings; ++i) {
        ring(i, &c, &s);
        v.push_back({centre.x + radius * c, centre.y + radius * s, top, 0, 0, 1, (float)i / rings, 0.5f + t});
    }
    v.push_back({centre.x, centre.y, bottom, 0, 0, -1, 0.5f, 0});
    for (uint32_t i = 0; i <= rings; ++i) {
        ring(i, &c, &s);
        v.push_back({centre.x + radius * c, centre.y + radius * s, bottom, 0, 0, -1, (float)i / rings, 0.5f - t});
    }
    for (uint32_t i = 0; i <= rings; ++i) {
        ring(i, &c, &s);
        const float x = centre.x + radius * c, y = centre.y + radius * s, u = (float)i / rings;
        v.push_back({x, y, top, c, s, 0, u, 0.5f + t});
        v.push_back({x, y, bottom, c, s, 0, u, 0.5f - t});
    }
    std::vector<uint16_t> idx;
    idx.reserve(12 * rings);
    for (uint32_t k = 0; k < rings; ++k) {
        const uint16_t tri[3] = {0, (uint16_t)(k + 1), (uint16_t)(k + 2)};
        idx.insert(idx.end(), tri, tri + 3);
    }
    for (uint32_t k = 0; k < rings; ++k) {
        // The last two indices are swapped against the top fan, so this cap faces down.
        const uint16_t tri[3] = {(uint16_t)(rings + 2), (uint16_t)(rings + 4 + k), (uint16_t)(rings + 3 + k)};
        idx.insert(idx.end(), tri, tri + 3);
    }
    for (uint32_t k = 0; k < rings; ++k) {
        // The side follows both caps, with a top and a bottom vertex for each angle; b is a top
        // one. For 3 rings the first quad is 10, 11, 12 and 12, 11, 13.
        const uint16_t b = (uint16_t)(2 * rings + 4 + 2 * k);
        const uint16_t tri[6] = {b, (uint16_t)(b + 1), (uint16_t)(b + 2), (uint16_t)(b + 2), (uint16_t)(b + 1),
                                 (uint16_t)(b + 3)};
        idx.insert(idx.end(), tri, tri + 6);
    }
    return MakeGeoset(v, idx);
}

// Takes over the geoset handle, so the caller must not use it afterwards. The material handle
// stays the caller's.
static HGrModel GrBuildWrap(HGrGeoset geoset, HGrMaterial material) {
    HGrModel model = GrModelCreate(1, &geoset, &material);
    HandleClose(geoset);
    return model;
}

HGrModel GrBuildDiscModel(const GrVec3& centre, float radius, uint32_t rings, uint32_t uvMode,
                          HGrMaterial material) {
    ASSERT(rings >= 3);
    ASSERT(IGrMaterialFromHandle(material) && "materialPtr");
    const float         step = 6.2831855f / (float)rings;
    std::vector<Vertex> v;
    v.push_back({centre.x, centre.y, centre.z, 0, 0, -1, uvMode == 1 ? 0.5f : 0, uvMode == 1 ? 0.5f : 0});
    for (uint32_t i = 0; i < rings; ++i) {
        const float c = cosf((float)i * step), s = sinf((float)i * step);
        // Mode 1 also turns v over: angle 0 gives (1, 0.5) and a quarter turn (0.5, 0). Other
        // modes keep the raw cosine and sine, from -1 to 1.
        const float u = uvMode == 1 ? 0.5f + 0.5f * c : c, w = uvMode == 1 ? 0.5f - 0.5f * s : s;
        v.push_back({centre.x + radius * c, centre.y + radius * s, centre.z, 0, 0, -1, u, w});
    }
    std::vector<uint16_t> idx;
    for (uint32_t k = 0; k < rings; ++k) {
        // No rim point is repeated, so the modulo leads the last triangle back to vertex 1: with 4
        // rings, k = 3 gives 0, 1, 4.
        const uint16_t tri[3] = {0, (uint16_t)((k + 1) % rings + 1), (uint16_t)(k + 1)};
        idx.insert(idx.end(), tri, tri + 3);
    }
    return GrBuildWrap(MakeGeoset(v, idx), material);
}

HGrModel GrBuildCylinderModel(const GrVec3& centre, float radius, const float zRange[2], uint32_t rings,
                              HGrMaterial material) {
    return GrBuildWrap(GrBuildCylinder(centre, radius, zRange, rings), material);
}
