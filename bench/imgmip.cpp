// Mip chains and the rectangle blit against reference pipelines, all timed in
// the same run on the same images (made here from fixed seeds):
//   1. a 2048 x 2048 ARGB 8888 chain: ImgMipGenerate against the box filter of
//      stb_image_resize, level by level (target: ratio >= 1);
//   2. a 2048 x 2048 DXT5 chain: ImgMipGenerate against decoding each level
//      (the squish library when tools/build-squish.sh built it, else our own
//      decoder), resizing with stb_image_resize and encoding with stb_dxt
//      (target: ratio >= 0.5);
//   3. a 64 x 64 ImgBltRect into a 512 x 512 ARGB 8888 chain at an aligned
//      position against copying the rows of level 0 (what a 32-bit SRC
//      composite reduces to) and resizing the touched area of every level
//      with stb_image_resize (target: ratio >= 5).
// Ratios are reference time / our time: above 1 is faster.
#include "BenchGoal.h"
#include "engine/gr/img/Img.h"
#include "base/os/Mem.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#ifdef SK_REF_STB
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
#endif
#ifdef SK_REF_SQUISH
#include <squish.h>
#endif

namespace {

double Seconds(const std::function<void()>& fn, uint32_t reps) {
    fn();  // warm up
    auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < reps; ++i)
        fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps;
}

uint32_t Clamp(double v) { return v < 0 ? 0 : v > 255 ? 255 : (uint32_t)v; }

// Smooth fields with grain; alpha mostly opaque with soft holes.
void MakeImage(uint32_t* argb, uint32_t side, uint32_t seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> grain(0, 6);
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            double s = std::sin(x * 0.013 + y * 0.007), t = std::cos(x * 0.004 - y * 0.011);
            double g = grain(rng);
            double a = 255 * (0.75 + 0.5 * s * t);
            argb[y * side + x] = Clamp(a) << 24 | Clamp(128 + 90 * s + g) << 16 | Clamp(110 + 80 * t + g) << 8 |
                                 Clamp(90 + 60 * s * t + g);
        }
    }
}

Coord2u Half(Coord2u d) { return Coord2u{d.x > 1 ? d.x / 2 : 1, d.y > 1 ? d.y / 2 : 1}; }

void Report(const char* name, double ours, double ref, double target) {
    printf("  %-40s ours %8.3f ms  ref %8.3f ms  ", name, ours * 1e3, ref * 1e3);
    BenchRatio(ref / ours, target);
    printf("\n");
}

#ifdef SK_REF_STB
// ARGB 8888 words are B, G, R, A bytes: alpha is channel 3 either way.
void StbHalve(const uint8_t* in, Coord2u dims, uint32_t inStride, uint8_t* out, uint32_t outStride) {
    Coord2u next = Half(dims);
    stbir_resize_uint8_generic(in, (int)dims.x, (int)dims.y, (int)inStride, out, (int)next.x, (int)next.y,
                               (int)outStride, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                               STBIR_COLORSPACE_LINEAR, nullptr);
}
#endif

void BenchArgbChain() {
    const Coord2u dims = {2048, 2048};
    uint32_t levels = ImgCalcLevelCount(dims);
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, levels, nullptr);
    MakeImage((uint32_t*)bits[0], dims.x, 1);
    double ours = Seconds([&] { ImgMipGenerate(bits, GR_FORMAT_ARGB8888, dims, nullptr, 1, levels); }, 5);
#ifdef SK_REF_STB
    double ref = Seconds(
        [&] {
            Coord2u d = dims;
            for (uint32_t l = 1; l < levels; ++l, d = Half(d))
                StbHalve(bits[l - 1], d, d.x * 4, bits[l], Half(d).x * 4);
        },
        5);
    Report("2048^2 ARGB 8888 chain vs box resize", ours, ref, 1.0);
#else
    printf("  2048^2 ARGB 8888 chain: %.3f ms (no reference)\n", ours * 1e3);
    BenchFail("stb_image_resize and stb_dxt not installed (libstb-dev)");
#endif
    MemFree(bits);
}

void BenchDxt5Chain() {
    const Coord2u dims = {2048, 2048};
    uint32_t levels = ImgCalcLevelCount(dims);
    ImgBits argb = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    ImgBits bits = ImgMemAlloc(GR_FORMAT_DXT5, dims, levels, nullptr);
    MakeImage((uint32_t*)argb[0], dims.x, 2);
    ImgBlt(bits, nullptr, GR_FORMAT_DXT5, nullptr, argb, nullptr, GR_FORMAT_ARGB8888, nullptr, dims, 1, 0, nullptr);
    double ours = Seconds([&] { ImgMipGenerate(bits, GR_FORMAT_DXT5, dims, nullptr, 1, levels); }, 2);
#ifdef SK_REF_STB
    std::vector<uint8_t> big(2048 * 2048 * 4), small(1024 * 1024 * 4);
    double ref = Seconds(
        [&] {
            Coord2u d = dims;
            for (uint32_t l = 1; l < levels; ++l, d = Half(d)) {
                // Decode level l - 1 to R, G, B, A bytes (whole blocks).
                uint32_t bw = (d.x + 3) / 4 * 4, bh = (d.y + 3) / 4 * 4;
#ifdef SK_REF_SQUISH
                squish::DecompressImage(big.data(), (int)bw, (int)bh, bits[l - 1], squish::kDxt5);
#else
                ImgLevel out[1] = {big.data()};
                ImgBlt(out, nullptr, GR_FORMAT_ARGB8888, nullptr, bits + (l - 1), nullptr, GR_FORMAT_DXT5, nullptr,
                       Coord2u{bw, bh}, 1, 0, nullptr);
#endif
                Coord2u next = Half(d);
                StbHalve(big.data(), d, bw * 4, small.data(), ((next.x + 3) / 4 * 4) * 4);
                uint32_t nbw = (next.x + 3) / 4, nbh = (next.y + 3) / 4;
                for (uint32_t by = 0; by < nbh; ++by) {
                    for (uint32_t bx = 0; bx < nbw; ++bx) {
                        uint8_t block[64];
                        for (uint32_t r = 0; r < 4; ++r)
                            memcpy(block + 16 * r, &small[((by * 4 + r) * nbw * 4 + bx * 4) * 4], 16);
                        stb_compress_dxt_block(bits[l] + (by * nbw + bx) * 16, block, 1, STB_DXT_NORMAL);
                    }
                }
            }
        },
        2);
#ifdef SK_REF_SQUISH
    Report("2048^2 DXT5 chain vs squish+resize+stb_dxt", ours, ref, 0.5);
#else
    Report("2048^2 DXT5 chain vs decode+resize+stb_dxt", ours, ref, 0.5);
    BenchFail("squish not built (tools/build-squish.sh, run by make bench)");
#endif
#else
    printf("  2048^2 DXT5 chain: %.3f ms (no reference)\n", ours * 1e3);
    BenchFail("stb_image_resize and stb_dxt not installed (libstb-dev)");
#endif
    MemFree(bits);
    MemFree(argb);
}

void BenchRectBlit() {
    const Coord2u dims = {512, 512}, sourceDims = {64, 64};
    const Coord2u pos = {128, 192};
    uint32_t levels = ImgCalcLevelCount(dims), sourceLevels = ImgCalcLevelCount(sourceDims);
    ImgBits dest = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, levels, nullptr);
    ImgBits source = ImgMemAlloc(GR_FORMAT_ARGB8888, sourceDims, levels, nullptr);
    MakeImage((uint32_t*)dest[0], dims.x, 3);
    MakeImage((uint32_t*)source[0], sourceDims.x, 4);
    ImgMipGenerate(dest, GR_FORMAT_ARGB8888, dims, nullptr, 1, levels);
    ImgMipGenerate(source, GR_FORMAT_ARGB8888, sourceDims, nullptr, 1, sourceLevels);
    // The source's levels past its own chain are never read: the direct
    // conversion ends where the rectangle shrinks below one pixel.
    double ours = Seconds(
        [&] {
            ImgBltRect(dest, nullptr, GR_FORMAT_ARGB8888, pos, dims, nullptr, source, nullptr, GR_FORMAT_ARGB8888,
                       ImgRect{0, 0, 64, 64}, sourceDims, nullptr, levels, 0, nullptr);
        },
        2000);
#ifdef SK_REF_STB
    double ref = Seconds(
        [&] {
            for (uint32_t y = 0; y < 64; ++y)
                memcpy(dest[0] + ((pos.y + y) * dims.x + pos.x) * 4, source[0] + y * 64 * 4, 64 * 4);
            Coord2u d = dims, area = {64, 64}, at = pos;
            for (uint32_t l = 1; l < levels && area.x > 1; ++l) {
                Coord2u next = Half(d);
                StbHalve(dest[l - 1] + (at.y * d.x + at.x) * 4, area, d.x * 4,
                         dest[l] + (at.y / 2 * next.x + at.x / 2) * 4, next.x * 4);
                d = next, area = Half(area), at = Coord2u{at.x / 2, at.y / 2};
            }
        },
        2000);
    Report("64^2 rectangle into 512^2 chain vs copy+resize", ours, ref, 5.0);
#else
    printf("  64^2 rectangle into 512^2 chain: %.3f ms (no reference)\n", ours * 1e3);
    BenchFail("stb_image_resize and stb_dxt not installed (libstb-dev)");
#endif
    MemFree(dest);
    MemFree(source);
}

}  // namespace

int main() {
    printf("image mip maps\n");
    BenchArgbChain();
    BenchDxt5Chain();
    BenchRectBlit();
    return BenchGoalSummary();
}
