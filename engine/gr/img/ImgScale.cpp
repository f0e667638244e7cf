// Bicubic scaling of ARGB 8888 pictures: cubic convolution with parameter
// -s (s the sharpness) over the 4 x 4 source pixels around each sample. The
// picture tiles: rows and columns outside it wrap to the opposite edge. Colour
// is filtered weighted by alpha, except where the result is fully opaque or
// fully transparent.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/rtl/Math.h"

namespace {

// Weights of the taps b - 1, b, b + 1 and b + 2 for a sample t past b.
float B0(float t, float s) { return s * (-t * t * t + 2 * t * t - t); }
float B1(float t, float s) { return (2 - s) * t * t * t + (s - 3) * t * t + 1; }
float B2(float t, float s) { return (s - 2) * t * t * t + (3 - 2 * s) * t * t + s * t; }
float B3(float t, float s) { return s * (t * t * t - t * t); }

void Weights(float t, float s, float w[4]) {
    w[0] = B0(t, s);
    w[1] = B1(t, s);
    w[2] = B2(t, s);
    w[3] = B3(t, s);
}

float Clamp255(float v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// One destination pixel from 16 source pixels and their weights.
uint32_t Filter(const uint32_t* const rows[4], const uint32_t cols[4], const float wy[4], const float wx[4]) {
    float a = 0, r = 0, g = 0, b = 0, ar = 0, ag = 0, ab = 0;
    for (uint32_t j = 0; j < 4; ++j) {
        for (uint32_t i = 0; i < 4; ++i) {
            float    w = wy[j] * wx[i];
            uint32_t p = rows[j][cols[i]];
            float    pa = (float)(p >> 24), pr = (float)((p >> 16) & 0xFF), pg = (float)((p >> 8) & 0xFF),
                  pb = (float)(p & 0xFF);
            a += w * pa;
            r += w * pr, g += w * pg, b += w * pb;
            float wa = w * pa;
            ar += wa * pr, ag += wa * pg, ab += wa * pb;
        }
    }
    float    alphaClamped = Clamp255(a);
    uint32_t alpha = MathFloatToUnsigned(alphaClamped);
    if (alpha != 0 && alpha != 255) {
        r = ar / alphaClamped;
        g = ag / alphaClamped;
        b = ab / alphaClamped;
    }
    return alpha << 24 | MathFloatToUnsigned(Clamp255(r)) << 16 | MathFloatToUnsigned(Clamp255(g)) << 8 |
           MathFloatToUnsigned(Clamp255(b));
}

}  // namespace

void ImgScaleGeneral(uint32_t* dest, const Coord2u& destDims, const uint32_t* source, const Coord2u& sourceDims,
                     float sharpness) {
    ASSERT(destDims.x && destDims.y && sourceDims.x && sourceDims.y);
    for (uint32_t y = 0; y < destDims.y; ++y) {
        float   sy = ((float)y + 0.5f) * (float)sourceDims.y / (float)destDims.y - 0.5f;
        int32_t by = MathFloatToIntFloor(sy);
        float   wy[4];
        Weights(sy - (float)by, sharpness, wy);
        const uint32_t* rows[4];
        for (uint32_t j = 0; j < 4; ++j)
            rows[j] = source + (size_t)(((uint32_t)by - 1 + j) % sourceDims.y) * sourceDims.x;
        for (uint32_t x = 0; x < destDims.x; ++x) {
            float   sx = ((float)x + 0.5f) * (float)sourceDims.x / (float)destDims.x - 0.5f;
            int32_t bx = MathFloatToIntFloor(sx);
            float   wx[4];
            Weights(sx - (float)bx, sharpness, wx);
            uint32_t cols[4];
            for (uint32_t i = 0; i < 4; ++i)
                cols[i] = ((uint32_t)bx - 1 + i) % sourceDims.x;
            dest[(size_t)y * destDims.x + x] = Filter(rows, cols, wy, wx);
        }
    }
}

void ImgScaleHalf(uint32_t* dest, const uint32_t* source, const Coord2u& sourceDims, float sharpness) {
    ASSERT(MathIsPow2(sourceDims.x) && MathIsPow2(sourceDims.y) && sourceDims.x > 1 && sourceDims.y > 1);
    // At t = 0.5 the inner taps weigh (s + 4) / 8 and the outer ones -s / 8.
    const float    b12 = B2(0.5f, sharpness), b03 = B3(0.5f, sharpness);
    const float    w[4] = {b03, b12, b12, b03};
    const uint32_t maskX = sourceDims.x - 1, maskY = sourceDims.y - 1;
    const uint32_t destX = sourceDims.x / 2, destY = sourceDims.y / 2;
    for (uint32_t y = 0; y < destY; ++y) {
        const uint32_t* rows[4];
        for (uint32_t j = 0; j < 4; ++j)
            rows[j] = source + (size_t)((2 * y - 1 + j) & maskY) * sourceDims.x;
        for (uint32_t x = 0; x < destX; ++x) {
            uint32_t cols[4];
            for (uint32_t i = 0; i < 4; ++i)
                cols[i] = (2 * x - 1 + i) & maskX;
            dest[(size_t)y * destX + x] = Filter(rows, cols, w, w);
        }
    }
}

void ImgScale(uint32_t* dest, const Coord2u& destDims, const uint32_t* source, const Coord2u& sourceDims,
              float sharpness) {
    if (MathIsPow2(destDims.x) && MathIsPow2(destDims.y) && destDims.x * 2 == sourceDims.x &&
        destDims.y * 2 == sourceDims.y)
        ImgScaleHalf(dest, source, sourceDims, sharpness);
    else
        ImgScaleGeneral(dest, destDims, source, sourceDims, sharpness);
}
