// Light intensity per terrain vertex from the heights around it and the sun.
//
// The whole-terrain pass runs a row at a time in vector registers (AVX2 when
// the processor has it, else SSE2; both give the bytes of the one-vertex rule
// for finite heights, which the decoded heights always are) and splits the
// block rows over a few threads when the terrain is large; every vertex is
// computed on its own, so the split changes no byte and one thread does the
// same work alone.
#include "engine/map/terrain/TrnTerrain.h"
#include "base/rtl/MathRecip.h"

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <emmintrin.h>
#include <immintrin.h>

#define TRN_NS IntensitySse2
#define TRN_W 4
#include "engine/map/terrain/TrnIntensityRow.inl"
#undef TRN_NS
#undef TRN_W

#pragma GCC push_options
#pragma GCC target("avx2")
#define TRN_NS IntensityAvx2
#define TRN_W 8
#define TRN_AVX2
#include "engine/map/terrain/TrnIntensityRow.inl"
#undef TRN_NS
#undef TRN_W
#undef TRN_AVX2
#pragma GCC pop_options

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

namespace {

typedef void (*IntensityRowFn)(const float* above, const float* row, const float* below, uint32_t count, float lx,
                               float lz, uint8_t* out);

IntensityRowFn IntensityRowPick() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? IntensityAvx2::IntensityRow : IntensitySse2::IntensityRow;
}

// Process-wide: the row function for this processor and the tests' settings.
struct {
    IntensityRowFn rowFn = IntensityRowPick();
    bool           wide = true;
    uint32_t       threads = 0;
} s_intensity;

struct IntensityJob {
    Dims           dims;
    float          lx, lz;
    const float*   heights;
    uint8_t*       out;
    IntensityRowFn rowFn;
};

// Block rows [first, last) of the terrain.
void IntensityBlockRows(const IntensityJob& job, uint32_t first, uint32_t last) {
    const uint32_t blocksX = job.dims.x / 32, width = job.dims.x;
    // Three rows of heights in row order, each with its end neighbours.
    std::vector<float> rows(3 * (width + 2));
    float*             above = rows.data() + 1;
    float*             row = above + width + 2;
    float*             below = row + width + 2;
    auto               load = [&](uint32_t y, float* to) {
        for (uint32_t x = 0; x < width; x += 32)
            memcpy(to + x, job.heights + ((size_t)(y / 32) * blocksX + x / 32) * 1024 + (y % 32) * 32, 32 * 4);
        to[-1] = to[0];
        to[width] = to[width - 1];
    };
    uint32_t y = first * 32;
    load(y, row);
    load(y ? y - 1 : y, above);
    for (; y < last * 32; ++y) {
        load(y + 1 < job.dims.y ? y + 1 : y, below);
        uint8_t* outRow = job.out + (size_t)(y / 32) * blocksX * 1024 + (y % 32) * 32;
        job.rowFn(above, row, below, width, job.lx, job.lz, outRow);
        float* spare = above;
        above = row, row = below, below = spare;
    }
}

}  // namespace

void TerrainComputeIntensity(Dims dims, const MathVec3& lightDir, const float* heights, TArray<uint8_t>* output) {
    ASSERT(lightDir.y == 0);
    IntensityRowFn rowFn = s_intensity.wide ? s_intensity.rowFn : IntensitySse2::IntensityRow;
    IntensityJob   job = {dims, lightDir.x, lightDir.z, heights, output->New(dims.x * dims.y), rowFn};
    uint32_t       blockRows = dims.y / 32;
    // Threads only where the work is worth their start (a block row of a
    // wide terrain is about 1 ms); a thread that cannot start leaves its rows
    // to this one.
    uint32_t threads = std::thread::hardware_concurrency();
    threads = threads > 8 ? 8 : threads ? threads : 1;
    uint32_t worth = (uint32_t)(((uint64_t)dims.x * dims.y + (1u << 21) - 1) >> 21);  // 2M vertices a thread
    threads = worth < threads ? worth : threads;
    threads = s_intensity.threads ? s_intensity.threads : threads;
    threads = blockRows < threads ? blockRows : threads;
    std::vector<std::thread> workers;
    for (uint32_t t = 1; t < threads; ++t) {
        uint32_t first = blockRows * t / threads, last = blockRows * (t + 1) / threads;
        try {
            workers.emplace_back([&job, first, last] { IntensityBlockRows(job, first, last); });
        } catch (...) {
            IntensityBlockRows(job, first, last);
        }
    }
    IntensityBlockRows(job, 0, blockRows / threads);
    for (std::thread& w : workers)
        w.join();
}

void TerrainIntensityConfigForTest(bool wide, uint32_t threads) {
    s_intensity.wide = wide;
    s_intensity.threads = threads;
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
