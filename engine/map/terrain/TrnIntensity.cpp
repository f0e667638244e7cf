// Light intensity per terrain vertex from the heights around it and the sun.
#include "engine/map/terrain/TrnTerrain.h"

#include <cmath>
#include <cstring>

namespace ITerrain {

static MathVec3 Sub(const MathVec3& a, const MathVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// v scaled twice by the table reciprocal square root of its squared length.
static MathVec3 FastUnit(const MathVec3& v) {
    float s = v.x * v.x + v.y * v.y + v.z * v.z;
    MathRecipSqrt(&s);
    MathVec3 once = {v.x * s, v.y * s, v.z * s};
    s = once.x * once.x + once.y * once.y + once.z * once.z;
    MathRecipSqrt(&s);
    return {once.x * s, once.y * s, once.z * s};
}

static MathVec3 TriangleNormal(const MathVec3& p, const MathVec3& q, const MathVec3& r) {
    MathVec3 a = Sub(r, q), b = Sub(p, q);
    return FastUnit({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

// h: the vertex and its neighbours up, left, right, down.
static uint8_t VertexIntensity(float h, float up, float left, float right, float down, const MathVec3& light) {
    MathVec3 a = {0, -96, up}, b = {-96, 0, left}, c = {0, 0, h}, d = {96, 0, right}, e = {0, 96, down};
    MathVec3 n1 = TriangleNormal(a, c, b), n2 = TriangleNormal(a, d, c), n3 = TriangleNormal(b, c, e),
             n4 = TriangleNormal(c, d, e);
    MathVec3 n = FastUnit({n1.x + n2.x + n3.x + n4.x, n1.y + n2.y + n3.y + n4.y, n1.z + n2.z + n3.z + n4.z});
    float    dot = n.x * light.x + n.z * light.z;
    dot = dot < 0 ? 0 : dot > 1 ? 1 : dot;
    float f = (1 - dot) * (1 - dot);
    return (uint8_t)MathFloatToUnsigned(255 * (1 - f * f));
}

}  // namespace ITerrain

using namespace ITerrain;

void TerrainComputeIntensity(Dims dims, const MathVec3& lightDir, const float* heights, TArray<uint8_t>* output) {
    ASSERT(lightDir.y == 0);
    uint32_t blocksX = dims.x / 32;
    uint8_t* out = output->New(dims.x * dims.y);
    // Three rows of heights in row order, the one above, this one and the one below.
    TArray<float> rows;
    rows.SetCount(3 * dims.x);
    auto load = [&](uint32_t y, float* row) {
        for (uint32_t x = 0; x < dims.x; x += 32)
            memcpy(row + x, heights + ((size_t)(y / 32) * blocksX + x / 32) * 1024 + (y % 32) * 32, 32 * 4);
    };
    float* above = rows.Ptr();
    float* row = above + dims.x;
    float* below = row + dims.x;
    load(0, row);
    memcpy(above, row, dims.x * 4);
    for (uint32_t y = 0; y < dims.y; ++y) {
        if (y + 1 < dims.y)
            load(y + 1, below);
        else
            memcpy(below, row, dims.x * 4);
        uint8_t* outRow = out + (size_t)(y / 32) * blocksX * 1024 + (y % 32) * 32;
        for (uint32_t x = 0; x < dims.x; ++x) {
            float h = row[x];
            float left = x ? row[x - 1] : h;
            float right = x + 1 < dims.x ? row[x + 1] : h;
            outRow[(x / 32) * 1024 + x % 32] = VertexIntensity(h, above[x], left, right, below[x], lightDir);
        }
        float* spare = above;
        above = row, row = below, below = spare;
    }
}

void TerrainUpdateIntensity(Terrain* terrain, const Rect& rect) {
    Dims              dims = terrain->dims;
    CTileMap<float>&  heights = terrain->mapMgr.heightMap;
    float             angle = terrain->tex.SunElevation();
    MathVec3          light = {cosf(angle), 0, sinf(angle)};
    uint32_t          x1 = rect.x1 < dims.x + 1 ? rect.x1 : dims.x + 1;
    uint32_t          y1 = rect.y1 < dims.y + 1 ? rect.y1 : dims.y + 1;
    for (uint32_t y = rect.y0; y < y1; ++y) {
        for (uint32_t x = rect.x0; x < x1; ++x) {
            float h = heights.At(x, y);
            float up = y ? heights.At(x, y - 1) : h;
            float left = x ? heights.At(x - 1, y) : h;
            float right = x < dims.x ? heights.At(x + 1, y) : h;
            float down = y < dims.y ? heights.At(x, y + 1) : h;
            terrain->mapMgr.intensityMap.At(x, y) = VertexIntensity(h, up, left, right, down, light);
        }
    }
}
