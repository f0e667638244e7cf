// The water surface's generated textures, its disc and the rules that pick
// its reflection target and the technique its coefficients ask for.
#include "engine/map/mapwater/WaterPrivate.h"
#include "base/rtl/Math.h"
#include "base/os/Mem.h"
#include "engine/gr/img/Img.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t SIDE = 256;

uint32_t FloorPow2(uint32_t v) {
    uint32_t p = 1;
    while (p <= v / 2)
        p *= 2;
    return p;
}

uint32_t Side(uint32_t side, uint32_t level) { return std::max(1u, side >> level); }

// Fills every level of a chain of one byte-per-channel format and makes the
// texture from it.
template <typename Fill>
HGrTexture Generated(EGrFormat format, uint32_t w, uint32_t h, Fill fill) {
    Coord2u  dims = {w, h};
    uint32_t levels = ImgCalcLevelCount(dims);
    ImgBits  bits = ImgMemAlloc(format, dims, levels, nullptr);
    for (uint32_t l = 0; l < levels; ++l)
        fill(Side(w, l), Side(h, l), l, (uint8_t*)bits[l]);
    const uint32_t size[2] = {w, h};
    HGrTexture     texture = GrTextureCreate(bits, format, size, levels, 0);
    MemFree(bits);
    return texture;
}

}  // namespace

uint32_t WaterWantedLevel(const float c[WATER_COEFFS]) {
    if (c[6] > 0)
        return c[7] == 0 ? 3 : 4;
    return c[2] > 0 ? 2 : 1;
}

void WaterReflectionSize(uint32_t w, uint32_t h, uint32_t quality, uint32_t dims[2]) {
    dims[0] = dims[1] = 0;
    if (w <= 1 || h <= 1)
        return;
    uint32_t x = FloorPow2(w), y = FloorPow2(h);
    if (quality) {
        x = std::min(x, 1024u), y = std::min(y, 512u);
    } else {
        x = std::min(x / 2, 512u), y = std::min(y / 2, 256u);
    }
    y = std::min(y, x);
    x = std::min(x, 8 * y);
    dims[0] = x, dims[1] = y;
}

void WaterFresnelLevel(uint32_t w, uint32_t h, uint8_t* out) {
    for (uint32_t u = 0; u < w; ++u) {
        double t = floor(255.0 / pow(1.0 + (double)u / w, 8));
        for (uint32_t y = 0; y < h; ++y)
            out[y * w + u] = (uint8_t)t;
    }
}

void WaterPerturbationLevel(uint32_t w, uint32_t h, uint32_t level, uint8_t* out) {
    double a = 32, b = 24;
    for (uint32_t l = 0; l < level; ++l)
        a *= 0.75, b *= 0.75;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            double X = (double)x / w - 0.5, Y = (double)y / h - 0.5;
            double a1 = 80 * (0.85 * Y - X), a2 = 55 * (X + Y), a3 = 140 * (X + Y), a4 = 150 * (0.85 * X - Y);
            long   u = lround(a * cos(a1) + a * cos(a2) + b * cos(a3) + b * cos(a4));
            long   v = lround(a * sin(a1) + a * sin(a2) + b * sin(a3) + b * sin(a4));
            out[2 * (y * w + x)] = (uint8_t)(int8_t)u;
            out[2 * (y * w + x) + 1] = (uint8_t)(int8_t)v;
        }
}

void WaterSpecularLevel(uint32_t w, uint32_t h, uint8_t* out) {
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            double u = (double)x / w - 0.5, v = (double)y / h - 0.5;
            double t = floor(255 * pow(1 - sqrt(u * u + v * v) / 0.6, 8));
            out[y * w + x] = (uint8_t)std::clamp(t, 0.0, 255.0);
        }
}

HGrTexture WaterCreateFresnel() {
    return Generated(GR_FORMAT_A8, SIDE, 4, [](uint32_t w, uint32_t h, uint32_t, uint8_t* out) {
        WaterFresnelLevel(w, h, out);
    });
}

HGrTexture WaterCreatePerturbation() {
    return Generated(GR_FORMAT_VU88, SIDE, SIDE, WaterPerturbationLevel);
}

HGrTexture WaterCreateSpecular() {
    return Generated(GR_FORMAT_L8, SIDE, SIDE, [](uint32_t w, uint32_t h, uint32_t, uint8_t* out) {
        WaterSpecularLevel(w, h, out);
    });
}

void WaterDiscGeometry(float radius, std::vector<WaterVertex>* vertices, std::vector<uint16_t>* indices) {
    constexpr uint32_t RINGS = 16, POINTS = 24;
    vertices->assign(1, {0, 0, 0, 0, 0, -1, 0, 0});
    for (uint32_t i = 0; i < RINGS; ++i) {
        float r = (float)(i * i) / (15.0f * 15.0f) * radius;
        for (uint32_t k = 0; k < POINTS; ++k) {
            float a = (float)(2 * MATH_PI_DOUBLE * k / 23), x = r * cosf(a), y = r * sinf(a);
            vertices->push_back({x, y, 0, 0, 0, -1, x, y});
        }
    }
    indices->clear();
    for (uint16_t k = 0; k < POINTS; ++k)
        indices->insert(indices->end(), {0, (uint16_t)(1 + k), (uint16_t)(1 + (k + 1) % POINTS)});
    for (uint32_t i = 0; i + 1 < RINGS; ++i)
        for (uint32_t k = 0; k < POINTS - 1; ++k) {
            uint16_t a = (uint16_t)(1 + i * POINTS + k), b = (uint16_t)(a + POINTS);
            indices->insert(indices->end(), {a, b, (uint16_t)(a + 1), (uint16_t)(a + 1), b, (uint16_t)(b + 1)});
        }
}
