// DXT1 and DXT5 block encoding and decoding against reference encoders, on
// 2048 x 2048 images made here from fixed seeds (photo-like: smooth fields
// with grain; UI-like: flat panels, hard edges, small glyphs). Speed is in
// megapixels per second; quality is the RMSE of the decoded image against the
// source (colour channels for DXT1, all four for DXT5), every output decoded
// by the same decoder. Ratios are ours / stb_dxt's normal mode: speed above 1
// is faster (goal >= 0.5), RMSE below 1 is closer (a figure: the blocks are
// fixed); the other reference modes show their figures. Decoding is timed block by block
// against squish (goal >= 1.5).
#include "engine/gr/img/Img.h"
#include "BenchGoal.h"

#include <algorithm>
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
#endif
#ifdef SK_REF_SQUISH
#include <squish.h>
#endif

namespace {

constexpr uint32_t SIDE = 2048;
constexpr uint32_t BLOCKS = (SIDE / 4) * (SIDE / 4);
constexpr double MPIX = SIDE * SIDE / 1e6;

struct Image {
    const char*           name;
    std::vector<uint32_t> argb;  // ARGB 8888 words
    std::vector<uint8_t>  rgba;  // the same pixels as R, G, B, A bytes
};

uint32_t Clamp(double v) { return v < 0 ? 0 : v > 255 ? 255 : (uint32_t)v; }

void FinishImage(Image* image) {
    image->rgba.resize(image->argb.size() * 4);
    for (size_t i = 0; i < image->argb.size(); ++i) {
        uint32_t p = image->argb[i];
        image->rgba[4 * i + 0] = (uint8_t)(p >> 16);
        image->rgba[4 * i + 1] = (uint8_t)(p >> 8);
        image->rgba[4 * i + 2] = (uint8_t)p;
        image->rgba[4 * i + 3] = (uint8_t)(p >> 24);
    }
}

Image MakePhoto(uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    struct Wave {
        double fx, fy, phase, amp[4];
    } waves[6];
    for (Wave& w : waves) {
        w.fx = u(rng) * 0.02;
        w.fy = u(rng) * 0.02;
        w.phase = u(rng) * 6.28;
        for (double& a : w.amp)
            a = 20 + 40 * u(rng);
    }
    std::normal_distribution<double> grain(0, 5);
    Image image{"photo", std::vector<uint32_t>(SIDE * SIDE), {}};
    for (uint32_t y = 0; y < SIDE; ++y) {
        for (uint32_t x = 0; x < SIDE; ++x) {
            double c[4] = {128, 110, 90, 160};
            for (const Wave& w : waves) {
                double s = std::sin(w.fx * x + w.fy * y + w.phase);
                for (int k = 0; k < 4; ++k)
                    c[k] += w.amp[k] * s * (k == 3 ? 0.8 : 0.5);
            }
            double g = grain(rng);
            image.argb[y * SIDE + x] = Clamp(c[3]) << 24 | Clamp(c[0] + g) << 16 | Clamp(c[1] + g) << 8 |
                                       Clamp(c[2] + g);
        }
    }
    FinishImage(&image);
    return image;
}

Image MakeUi(uint32_t seed) {
    std::mt19937 rng(seed);
    Image image{"ui", std::vector<uint32_t>(SIDE * SIDE, 0xFF202830), {}};
    auto fill = [&](uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, uint32_t color) {
        for (uint32_t y = y0; y < y0 + h && y < SIDE; ++y)
            for (uint32_t x = x0; x < x0 + w && x < SIDE; ++x)
                image.argb[y * SIDE + x] = color;
    };
    for (int panel = 0; panel < 300; ++panel) {
        uint32_t x = rng() % SIDE, y = rng() % SIDE, w = 20 + rng() % 300, h = 10 + rng() % 200;
        uint32_t alpha = (rng() % 3 == 0) ? (rng() % 2 ? 0x80u : 0u) : 0xFFu;
        uint32_t color = alpha << 24 | (rng() & 0xFFFFFF);
        fill(x, y, w, h, 0xFF000000 | (~color & 0xFFFFFF));  // border
        fill(x + 2, y + 2, w - 4, h - 4, color);
        // A vertical gradient band and a line of glyphs inside.
        for (uint32_t gy = 0; gy < 8 && y + 4 + gy < SIDE; ++gy)
            fill(x + 4, y + 4 + gy, w / 2, 1, alpha << 24 | (gy * 30) << 16 | (gy * 20) << 8 | 200);
        for (uint32_t gx = x + 6; gx + 6 < x + w - 4 && gx + 6 < SIDE; gx += 7) {
            uint32_t glyph = rng();
            for (uint32_t b = 0; b < 20; ++b) {
                if (glyph >> b & 1)
                    fill(gx + b % 4, y + 16 + b / 4, 1, 1, 0xFFF0F0E0);
            }
        }
    }
    FinishImage(&image);
    return image;
}

void GatherArgb(const Image& image, uint32_t block, uint32_t out[16]) {
    uint32_t bx = block % (SIDE / 4) * 4, by = block / (SIDE / 4) * 4;
    for (uint32_t y = 0; y < 4; ++y)
        memcpy(out + 4 * y, &image.argb[(by + y) * SIDE + bx], 16);
}

// RGBA bytes of a block; for DXT1 every pixel opaque, as our encoder sees it.
void GatherRgba(const Image& image, uint32_t block, uint8_t out[64], bool dxt5) {
    uint32_t bx = block % (SIDE / 4) * 4, by = block / (SIDE / 4) * 4;
    for (uint32_t y = 0; y < 4; ++y)
        memcpy(out + 16 * y, &image.rgba[((by + y) * SIDE + bx) * 4], 16);
    if (!dxt5) {
        for (uint32_t k = 0; k < 16; ++k)
            out[4 * k + 3] = 255;
    }
}

double Seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// RMSE of blocks (decoded with our decoder) against the image.
double Rmse(const Image& image, const std::vector<uint8_t>& blocks, bool dxt5) {
    uint32_t bytes = dxt5 ? 16 : 8;
    double sum = 0;
    for (uint32_t b = 0; b < BLOCKS; ++b) {
        uint32_t source[16], decoded[16];
        GatherArgb(image, b, source);
        ImgDxtDecodeBlock(decoded, &blocks[(size_t)b * bytes], dxt5 ? IMG_DXT_ALPHA_INTERP : IMG_DXT_ALPHA_1BIT,
                          IMG_DXT_COLOR_PLAIN);
        for (uint32_t k = 0; k < 16; ++k) {
            for (uint32_t s = 0; s < (dxt5 ? 32u : 24u); s += 8) {
                double d = (double)((source[k] >> s) & 0xff) - (double)((decoded[k] >> s) & 0xff);
                sum += d * d;
            }
        }
    }
    return std::sqrt(sum / (BLOCKS * 16.0 * (dxt5 ? 4 : 3)));
}

struct Result {
    double mpixPerS;
    double rmse;
};

typedef std::function<void(const Image&, uint32_t block, uint8_t* out)> BlockEncoder;

// The best of three runs: the machine is shared.
Result RunEncoder(const Image& image, bool dxt5, const BlockEncoder& encode) {
    std::vector<uint8_t> blocks((size_t)BLOCKS * (dxt5 ? 16 : 8));
    double s = 1e30;
    for (int run = 0; run < 3; ++run)
        s = std::min(s, Seconds([&] {
                for (uint32_t b = 0; b < BLOCKS; ++b)
                    encode(image, b, &blocks[(size_t)b * (dxt5 ? 16 : 8)]);
            }));
    return Result{MPIX / s, Rmse(image, blocks, dxt5)};
}

void EncodeOurs(const Image& image, uint32_t block, uint8_t* out, bool dxt5) {
    uint32_t pixels[16], words[4], count;
    GatherArgb(image, block, pixels);
    if (!dxt5) {
        for (uint32_t& p : pixels)
            p |= 0xFF000000;  // DXT1 of the colour: every pixel opaque
    }
    ImgDxtEncodeBlock(words, &count, pixels, dxt5 ? IMG_DXT_ALPHA_INTERP : IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN);
    memcpy(out, words, count * 4);
}

// The blocks themselves are fixed (today's encoder's, byte for byte), so
// their RMSE ratio is a figure, not a goal of the speed work.
void PrintRow(const char* name, const Result& r, const Result& ours, bool goals) {
    printf("  %-22s %8.2f Mpix/s  RMSE %6.3f", name, r.mpixPerS, r.rmse);
    if (goals) {
        printf("   speed ");
        BenchRatio(ours.mpixPerS / r.mpixPerS, 0.5);
        printf("  RMSE ratio %.2f", ours.rmse / r.rmse);
    }
    printf("\n");
}

void BenchEncode(const Image& image, bool dxt5, std::vector<uint8_t>* oursBlocks) {
    printf("%s %s encode\n", image.name, dxt5 ? "DXT5" : "DXT1");
    Result ours = RunEncoder(image, dxt5, [dxt5](const Image& im, uint32_t b, uint8_t* out) {
        EncodeOurs(im, b, out, dxt5);
    });
    printf("  %-22s %8.2f Mpix/s  RMSE %6.3f\n", "ours", ours.mpixPerS, ours.rmse);
#ifdef SK_REF_STB
    for (int mode : {STB_DXT_NORMAL, STB_DXT_HIGHQUAL}) {
        Result r = RunEncoder(image, dxt5, [dxt5, mode](const Image& im, uint32_t b, uint8_t* out) {
            uint8_t rgba[64];
            GatherRgba(im, b, rgba, dxt5);
            stb_compress_dxt_block(out, rgba, dxt5 ? 1 : 0, mode);
        });
        PrintRow(mode == STB_DXT_NORMAL ? "stb_dxt" : "stb_dxt high quality", r, ours, mode == STB_DXT_NORMAL);
    }
#else
    BenchFail("stb_dxt header not found (libstb-dev)");
#endif
#ifdef SK_REF_SQUISH
    for (int fit : {squish::kColourRangeFit, squish::kColourClusterFit}) {
        int flags = (dxt5 ? squish::kDxt5 : squish::kDxt1) | fit;
        Result r = RunEncoder(image, dxt5, [dxt5, flags](const Image& im, uint32_t b, uint8_t* out) {
            uint8_t rgba[64];
            GatherRgba(im, b, rgba, dxt5);
            squish::Compress(rgba, out, flags);
        });
        PrintRow(fit == squish::kColourRangeFit ? "squish range fit" : "squish cluster fit", r, ours, false);
    }
#else
    BenchFail("squish not built (tools/build-squish.sh, run by make bench)");
#endif
    oursBlocks->resize((size_t)BLOCKS * (dxt5 ? 16 : 8));
    for (uint32_t b = 0; b < BLOCKS; ++b)
        EncodeOurs(image, b, &(*oursBlocks)[(size_t)b * (dxt5 ? 16 : 8)], dxt5);
}

void BenchDecode(const Image& image, bool dxt5, const std::vector<uint8_t>& blocks) {
    uint32_t bytes = dxt5 ? 16 : 8;
    uint32_t sink = 0;
    auto decodeOurs = [&] {
        uint32_t pixels[16];
        for (uint32_t b = 0; b < BLOCKS; ++b) {
            ImgDxtDecodeBlock(pixels, &blocks[(size_t)b * bytes], dxt5 ? IMG_DXT_ALPHA_INTERP : IMG_DXT_ALPHA_1BIT,
                              IMG_DXT_COLOR_PLAIN);
            sink += pixels[b & 15];
        }
    };
#ifdef SK_REF_SQUISH
    auto decodeRef = [&] {
        uint8_t rgba[64];
        for (uint32_t b = 0; b < BLOCKS; ++b) {
            squish::Decompress(rgba, &blocks[(size_t)b * bytes], dxt5 ? squish::kDxt5 : squish::kDxt1);
            sink += rgba[b & 63];
        }
    };
#endif
    // The best of three runs of each, in turns.
    double ours = 1e30;
#ifdef SK_REF_SQUISH
    double ref = 1e30;
#endif
    for (int run = 0; run < 3; ++run) {
        ours = std::min(ours, Seconds(decodeOurs));
#ifdef SK_REF_SQUISH
        ref = std::min(ref, Seconds(decodeRef));
#endif
    }
    printf("%s %s decode\n  %-22s %8.2f Mpix/s\n", image.name, dxt5 ? "DXT5" : "DXT1", "ours", MPIX / ours);
#ifdef SK_REF_SQUISH
    printf("  %-22s %8.2f Mpix/s   speed ", "squish Decompress", MPIX / ref);
    BenchRatio(ref / ours, 1.5);
    printf("\n");
#endif
    if (sink == 0x12345678)
        printf(" ");
}

}  // namespace

int main() {
    const Image images[] = {MakePhoto(20261217), MakeUi(4242)};
    for (const Image& image : images) {
        for (bool dxt5 : {false, true}) {
            std::vector<uint8_t> blocks;
            BenchEncode(image, dxt5, &blocks);
            BenchDecode(image, dxt5, blocks);
        }
    }
    return BenchGoalSummary();
}
