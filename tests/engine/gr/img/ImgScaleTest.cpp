// Bicubic scaling against a plain reference of the filter, the halving path
// against the general one, and the alpha rules.
#include <gtest/gtest.h>

#include "engine/gr/img/Img.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

typedef std::vector<uint32_t> Picture;

// The cubic convolution weights of taps b - 1 .. b + 2, in double precision.
void Weights(double t, double s, double w[4]) {
    w[0] = s * (-t * t * t + 2 * t * t - t);
    w[1] = (2 - s) * t * t * t + (s - 3) * t * t + 1;
    w[2] = (s - 2) * t * t * t + (3 - 2 * s) * t * t + s * t;
    w[3] = s * (t * t * t - t * t);
}

uint32_t Channel(double v) { return (uint32_t)std::lround(v < 0 ? 0 : v > 255 ? 255 : v); }

// Every destination pixel from the 4 x 4 source pixels around its centre,
// the picture wrapping at its edges.
Picture Reference(const Picture& source, Coord2u from, Coord2u to, double s) {
    Picture dest(to.x * to.y);
    for (uint32_t y = 0; y < to.y; ++y) {
        for (uint32_t x = 0; x < to.x; ++x) {
            double sy = (y + 0.5) * from.y / to.y - 0.5, sx = (x + 0.5) * from.x / to.x - 0.5;
            double by = std::floor(sy), bx = std::floor(sx), wy[4], wx[4];
            Weights(sy - by, s, wy);
            Weights(sx - bx, s, wx);
            double sum[4] = {}, weighted[3] = {};
            for (int j = 0; j < 4; ++j) {
                for (int i = 0; i < 4; ++i) {
                    // Indices wrap as unsigned 32-bit values.
                    uint32_t row = (uint32_t)((int64_t)by - 1 + j) % from.y;
                    uint32_t col = (uint32_t)((int64_t)bx - 1 + i) % from.x;
                    uint32_t p = source[row * from.x + col];
                    double   w = wy[j] * wx[i], a = p >> 24;
                    sum[3] += w * a;
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += w * ((p >> (8 * c)) & 0xFF);
                        weighted[c] += w * a * ((p >> (8 * c)) & 0xFF);
                    }
                }
            }
            uint32_t alpha = Channel(sum[3]), pixel = alpha << 24;
            double   clamped = sum[3] < 0 ? 0 : sum[3] > 255 ? 255 : sum[3];
            for (int c = 0; c < 3; ++c)
                pixel |= Channel(alpha == 0 || alpha == 255 ? sum[c] : weighted[c] / clamped) << (8 * c);
            dest[y * to.x + x] = pixel;
        }
    }
    return dest;
}

// Single-precision sums may round a channel the other way.
void ExpectNear(const Picture& expected, const Picture& actual, const char* what) {
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        for (int c = 0; c < 32; c += 8)
            ASSERT_LE(std::abs((int)((expected[i] >> c) & 0xFF) - (int)((actual[i] >> c) & 0xFF)), 1)
                << what << " pixel " << i << std::hex << ": " << expected[i] << " vs " << actual[i];
}

Picture Random(Coord2u dims, uint32_t seed, uint32_t alphaMask) {
    std::mt19937 rng(seed);
    Picture      p(dims.x * dims.y);
    for (uint32_t& v : p)
        v = (rng() & 0x00FFFFFF) | ((rng() & alphaMask) << 24);
    return p;
}

Picture Scale(const Picture& source, Coord2u from, Coord2u to, float s) {
    Picture dest(to.x * to.y, 0xDEADBEEF);
    ImgScale(dest.data(), to, source.data(), from, s);
    return dest;
}

}  // namespace

TEST(ImgScale, ResultsFollowTheCubicFilterForEverySizeAndSharpness) {
    struct Case {
        Coord2u from, to;
        float   sharpness;
        uint32_t alphaMask;
    } cases[] = {
        {{8, 8}, {4, 4}, 1.0f, 0xFF},   {{8, 4}, {4, 2}, 0.5f, 0xFF},  {{2, 2}, {1, 1}, 1.0f, 0xFF},
        {{16, 2}, {8, 1}, 0.0f, 0x00},  {{5, 3}, {7, 2}, 1.0f, 0xFF},  {{3, 7}, {12, 9}, 0.7f, 0xFF},
        {{6, 6}, {3, 3}, 1.0f, 0xFF},   {{4, 4}, {1, 3}, 0.0f, 0xFF},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        Picture source = Random(c.from, seed++, c.alphaMask);
        ExpectNear(Reference(source, c.from, c.to, c.sharpness), Scale(source, c.from, c.to, c.sharpness),
                   "scaled");
    }
    // The halving path and the general one agree where both apply.
    Picture source = Random({16, 8}, 99, 0xFF);
    Picture half(8 * 4), general(8 * 4);
    ImgScaleHalf(half.data(), source.data(), {16, 8}, 1.0f);
    ImgScaleGeneral(general.data(), {8, 4}, source.data(), {16, 8}, 1.0f);
    ExpectNear(general, half, "halved");
}

TEST(ImgScale, AlphaRulesEdgesAndOnePixelPictures) {
    // A 1 x 1 picture repeats its pixel at any size.
    Picture one = {0x80402010};
    for (uint32_t v : Scale(one, {1, 1}, {5, 3}, 1.0f))
        EXPECT_EQ(0x80402010u, v);
    // Opaque stays opaque, transparent keeps alpha 0 and its colour filtered
    // without alpha weighting.
    for (uint32_t alpha : {0xFFu, 0x00u}) {
        Picture p = Random({8, 8}, 5, 0);
        for (uint32_t& v : p)
            v |= alpha << 24;
        for (uint32_t v : Scale(p, {8, 8}, {4, 4}, 1.0f))
            EXPECT_EQ(alpha, v >> 24);
        ExpectNear(Reference(p, {8, 8}, {4, 4}, 1.0), Scale(p, {8, 8}, {4, 4}, 1.0f), "one alpha");
    }
    // A hard edge: sharpness 1 overshoots and clamps, sharpness 0 is a smooth
    // step that never leaves the range of its inputs.
    Picture edge(8 * 2);
    for (uint32_t i = 0; i < 16; ++i)
        edge[i] = (i % 8) < 4 ? 0xFF101010 : 0xFFF0F0F0;
    Picture sharp = Scale(edge, {8, 2}, {4, 1}, 1.0f), smooth = Scale(edge, {8, 2}, {4, 1}, 0.0f);
    EXPECT_EQ(0xFF000000u, sharp[1]) << "undershoot clamped at 0";
    EXPECT_EQ(0xFFFFFFFFu, sharp[2]) << "overshoot clamped at 255";
    EXPECT_EQ(0xFF101010u, smooth[1]);
    EXPECT_EQ(0xFFF0F0F0u, smooth[2]);
}
