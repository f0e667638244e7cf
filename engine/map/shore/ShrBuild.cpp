// The strip of one chain inside one cell, and the cell's two models.
//
// A strip runs along the chain's points that start a segment inside the
// cell: per point an outer vertex (the point moved outwards by the strip's
// width, halfway up to the ground, alpha 0) and a line vertex (the point at
// the line's height with the chain's opacity), two triangles per segment.
// The texture maps 112 texels onto 96 world units: v runs 0 at the line to
// 1 at the outer edge, u along the line by its length.
#include "engine/map/shore/ShrPrivate.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/gr/grmodel/GrModel.h"

#include <cmath>
#include <utility>

namespace {

constexpr float    TEXELS_PER_TILE = 112.0f, TILE = 96.0f;
constexpr uint32_t OUTER_COLOUR = 0x00FFFFFF;
constexpr uint32_t MAX_VERTICES = 0x10000;  // 16-bit indices

bool Inside(const float cell[4], const MathVec2& p) {
    return cell[0] <= p.x && p.x < cell[2] && cell[1] <= p.y && p.y < cell[3];
}

struct Strip {
    const MathVec2* points;
    uint32_t        count;
    bool            loop;
    float           width, zLine, zOuter;
    uint32_t        lineColour;
    std::vector<ShoreVertex>* vertices;

    // The outer and the line vertex of point index at u.
    void Pair(uint32_t index, float u) const {
        const MathVec2& p = points[index];
        MathVec2        d = ShoreCalcNormal(count, points, loop, index);
        bool            end = !loop && (index == 0 || index == count - 1);
        vertices->push_back({p.x + width * d.x, p.y + width * d.y, zOuter, OUTER_COLOUR, u, 1});
        vertices->push_back({p.x, p.y, zLine, end ? OUTER_COLOUR : lineColour, u, 0});
    }
};

// Faces every quad up: a second triangle whose normal points down (z >= 0,
// z grows downwards) gets its first and second vertex exchanged.
void Turn(std::vector<ShoreVertex>* vertices, const std::vector<uint16_t>& indices) {
    for (size_t t = 0; t < indices.size(); t += 6) {
        ShoreVertex& first = (*vertices)[indices[t + 3]];
        ShoreVertex& second = (*vertices)[indices[t + 4]];
        const ShoreVertex& third = (*vertices)[indices[t + 5]];
        float ax = third.x - second.x, ay = third.y - second.y;
        float bx = first.x - second.x, by = first.y - second.y;
        if (ax * by - ay * bx >= 0)
            std::swap(first, second);
    }
}

HGrTexture LoadTexture(const std::wstring& name) {
    // Names come with the map: only files of the archive are read.
    if (ExtractArchiveFileId(name.c_str(), nullptr))
        return GrTextureLoad(name.c_str(), 0);
    const uint32_t clear = 0;
    return GrTextureCreateColor(&clear);
}

// The two-stage material, tried on the device once; null when the device
// refused it (then and from then on).
HGrMaterial TwoStage(ShoreMap* m, HGrTexture texture, int32_t slot) {
    if (!m->materialFlags)
        return nullptr;
    const uint32_t   bufferOps[1] = {7}, stageCounts[1] = {2};
    const uint32_t   args[2] = {0xC03, 0x0C}, colourOps[2] = {0x0D, 0x0D}, alphaOps[2] = {0x0D, 0x0D};
    const uint32_t   flags[2] = {0x2900, 0};
    const int32_t    arrays[2] = {0, 0}, transforms[2] = {slot, -1};
    const HGrTexture textures[2] = {texture, nullptr};
    HGrMaterial material = GrMaterialCreatePasses(1, bufferOps, stageCounts, 2, args, textures, colourOps, alphaOps,
                                                  flags, arrays, transforms, 64, 6);
    if (m->materialFlags & SHORE_MATERIAL_UNTRIED) {
        m->materialFlags &= ~SHORE_MATERIAL_UNTRIED;
        if (material && GrDeviceValidateMaterial(nullptr, material))
            m->materialFlags |= SHORE_MATERIAL_ACCEPTED;
        else
            m->materialFlags &= ~SHORE_MATERIAL_ACCEPTED;
    }
    if (!(m->materialFlags & SHORE_MATERIAL_ACCEPTED)) {
        HandleCloseSafe(material);
        return nullptr;
    }
    return material;
}

HGrMaterial StripMaterial(ShoreMap* m, const ShoreChain& chain, int32_t slot) {
    HGrTexture  texture = LoadTexture(chain.texture);
    HGrMaterial material = TwoStage(m, texture, slot);
    if (!material) {
        const uint32_t op = 7, flags = 0x2962;
        const int32_t  array = 0;
        material = GrMaterialCreate(1, &texture, &op, &flags, &array, &slot, 64, 6);
    }
    HandleCloseSafe(texture);
    return material;
}

}  // namespace

MathVec2 ShoreCalcNormal(uint32_t count, const MathVec2* points, bool loop, uint32_t index) {
    ASSERT((loop || index < count) && "loop || index < pointCount");
    int32_t  n = (int32_t)count, i = loop ? (int32_t)(index % count) : (int32_t)index;
    int32_t  b = loop && n < 8 ? 1 : 2;
    MathVec2 sum = {0, 0};
    for (int32_t c = i - b; c < i + b; ++c) {
        int32_t c0 = c, c1 = c + 1;
        if (loop)
            c0 = (c0 % n + n) % n, c1 = (c1 % n + n) % n;
        else if (c0 < 0 || c1 >= n)
            continue;
        sum.x -= points[c1].y - points[c0].y;
        sum.y += points[c1].x - points[c0].x;
    }
    MathVec2 out;
    MathNormalize2d(&out, sum);
    return out;
}

bool ShoreBuildStripData(const float cell[4], uint32_t count, const MathVec2* points, float depth, bool loop,
                         uint32_t textureWidth, uint32_t textureHeight, float opacity,
                         std::vector<ShoreVertex>* vertices, std::vector<uint16_t>* indices) {
    ASSERT(points && "points");
    ASSERT(count >= 2 && "pointCount >= 2");
    vertices->clear();
    indices->clear();
    float  zLine = depth - 1;
    Strip  strip = {points, count, loop, textureHeight * TILE / TEXELS_PER_TILE, zLine, zLine / 2,
                    MathFloatToUnsignedFloor(opacity * 255) << 24 | 0xFFFFFF, vertices};
    uint32_t segments = loop ? count : count - 1;
    float    u = 0;
    bool     pending = false;  // the last segment left its end pair to this one
    for (uint32_t s = 0; s < segments; ++s) {
        const MathVec2& p = points[s];
        uint32_t        q = (s + 1) % count;
        if (!Inside(cell, p))
            continue;
        if (vertices->size() + 6 > MAX_VERTICES) {
            if (pending)
                strip.Pair(s, u);
            LogMsg(2, "Shore strip cut at %u vertices", (uint32_t)vertices->size());
            break;
        }
        uint16_t m = (uint16_t)vertices->size();
        strip.Pair(s, u);
        indices->insert(indices->end(), {m, (uint16_t)(m + 3), (uint16_t)(m + 1), m, (uint16_t)(m + 2),
                                         (uint16_t)(m + 3)});
        float dx = points[q].x - p.x, dy = points[q].y - p.y;
        u += sqrtf(dx * dx + dy * dy) / TILE * TEXELS_PER_TILE / (float)textureWidth;
        pending = s + 1 < segments && Inside(cell, points[q]);
        if (!pending)
            strip.Pair(q, u);
    }
    if (vertices->empty())
        return false;
    Turn(vertices, *indices);
    return true;
}

HGrGeoset ShoreBuildStrip(const float cell[4], uint32_t count, const MathVec2* points, float depth, bool loop,
                          uint32_t textureWidth, uint32_t textureHeight, float opacity) {
    std::vector<ShoreVertex> vertices;
    std::vector<uint16_t>    indices;
    if (!ShoreBuildStripData(cell, count, points, depth, loop, textureWidth, textureHeight, opacity, &vertices,
                             &indices))
        return nullptr;
    return GrGeosetCreate((uint32_t)vertices.size(), SHORE_FVF, vertices.data(), (uint32_t)indices.size(),
                          indices.data(), 0);
}

void ShoreCellRelease(ShoreCell* cell) {
    HandleCloseSafe(cell->a);
    HandleCloseSafe(cell->b);
    cell->a = cell->b = nullptr;
    cell->periods.clear();
}

void ShoreCellBuild(MapShore* shore, uint32_t i, uint32_t j) {
    ShoreMap& m = shore->map;
    ASSERT(i < SHORE_GRID && "offset.x < m_gridDims.x");
    ASSERT(j < SHORE_GRID && "offset.y < m_gridDims.y");
    ShoreCell* cell = &m.grid[j * SHORE_GRID + i];
    ShoreCellRelease(cell);
    float x0 = m.rect[0] + SHORE_CELL_SIZE * (float)(m.origin[0] + (int32_t)i);
    float y0 = m.rect[1] + SHORE_CELL_SIZE * (float)(m.origin[1] + (int32_t)j);
    const float rect[4] = {x0, y0, x0 + SHORE_CELL_SIZE, y0 + SHORE_CELL_SIZE};
    std::vector<HGrGeoset>   geosets;
    std::vector<HGrMaterial> materials;
    for (ShoreChain* chain : shore->chains) {
        const float* b = chain->bounds;
        // A chain of one point has no segment to draw.
        if (!(b[0] < rect[2] && b[2] > rect[0] && b[1] < rect[3] && b[3] > rect[1]) || chain->points.size() < 2)
            continue;
        uint32_t w, h;
        ShoreChainTextureSize(chain, &w, &h);
        HGrGeoset geoset = ShoreBuildStrip(rect, (uint32_t)chain->points.size(), chain->points.data(), chain->depth,
                                           chain->loop != 0, w, h, chain->opacity);
        if (!geoset)
            continue;
        HGrMaterial material = StripMaterial(&m, *chain, (int32_t)geosets.size());
        if (!material) {
            HandleCloseSafe(geoset);
            continue;
        }
        geosets.push_back(geoset);
        materials.push_back(material);
        cell->periods.push_back(chain->frequency != 0 ? 1 / chain->frequency : 0);
    }
    if (geosets.empty())
        return;
    cell->a = GrModelCreate((uint32_t)geosets.size(), geosets.data(), materials.data());
    cell->b = GrModelClone(cell->a);
    for (size_t k = 0; k < geosets.size(); ++k) {
        HandleCloseSafe(geosets[k]);
        HandleCloseSafe(materials[k]);
    }
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(cell->a, 0);
    GrModelSetTransform(cell->b, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}
