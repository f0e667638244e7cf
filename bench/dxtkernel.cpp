// DXT decode kernels against the reference library's image decoder, and the
// one-pass DXT1 to RGB 565 decoder against decoding and packing in two
// passes, on a 2048 x 2048 image of blocks made here from a fixed seed.
// Speeds are megapixels per second; ratios are ours / reference (above 1 is
// faster). Targets: decoding >= 1.5 x the reference, one pass faster than two.
#include "engine/gr/img/ImgBlt.h"
#include "BenchGoal.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#ifdef SK_REF_SQUISH
#include <squish.h>
#endif

namespace {

constexpr uint32_t SIDE = 2048;
constexpr uint32_t BLOCK_COLUMNS = SIDE / 4;
constexpr double MPIX = SIDE * SIDE / 1e6;

// Best of three runs, in seconds.
template <class Fn>
double Seconds(Fn fn) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        fn();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = s < best ? s : best;
    }
    return best;
}

// Blocks encoded from a smooth image with grain and hard edges, so that both
// colour modes and both alpha modes occur.
std::vector<uint8_t> MakeBlocks(EGrFormat format) {
    uint32_t alphaEnc, colorMode;
    ImgDxtGetFormatCoding(format, &alphaEnc, &colorMode);
    uint32_t bytes = ImgFmtGetBitCount(format) * 2;
    std::vector<uint8_t> blocks((size_t)BLOCK_COLUMNS * BLOCK_COLUMNS * bytes);
    std::mt19937 rng(20261217);
    for (uint32_t b = 0; b < BLOCK_COLUMNS * BLOCK_COLUMNS; ++b) {
        uint32_t base = rng(), px[16], words[4], count;
        for (uint32_t k = 0; k < 16; ++k)
            px[k] = (b & 7) == 3 && k > 9 ? rng() : base + (rng() & 0x0f0f0f0f) * (k & 3);
        ImgDxtEncodeBlock(words, &count, px, alphaEnc, colorMode);
        memcpy(&blocks[(size_t)b * bytes], words, count * 4);
    }
    return blocks;
}

double RunKernel(EGrFormat dest, EGrFormat source, std::vector<uint8_t>* out, const std::vector<uint8_t>& in) {
    CImgBlitter* blitter = ImgBltFind(dest, source, 0);
    uint32_t destPitch = SIDE * ImgFmtGetBitCount(dest) / 8;
    uint32_t sourcePitch = ImgFmtClassify(source) & IMG_FMT_COMPRESSED ? BLOCK_COLUMNS * ImgFmtGetBitCount(source) * 2
                                                                         : SIDE * ImgFmtGetBitCount(source) / 8;
    out->resize((size_t)destPitch * SIDE);
    return Seconds([&] {
        blitter->Blt(out->data(), nullptr, nullptr, destPitch, in.data(), nullptr, sourcePitch, SIDE, SIDE);
    });
}

}  // namespace

int main() {
    static const struct {
        EGrFormat format;
        int squishFlags;  // 0: no reference decoder for the format
    } formats[] = {
#ifdef SK_REF_SQUISH
        {GR_FORMAT_DXT1, squish::kDxt1}, {GR_FORMAT_DXT3, squish::kDxt3}, {GR_FORMAT_DXT5, squish::kDxt5},
#else
        {GR_FORMAT_DXT1, 0}, {GR_FORMAT_DXT3, 0}, {GR_FORMAT_DXT5, 0},
#endif
        {GR_FORMAT_DXT2, 0}, {GR_FORMAT_DXT4, 0}, {GR_FORMAT_DXTA, 0}, {GR_FORMAT_DXTL, 0}, {GR_FORMAT_DXTN, 0},
    };
    std::vector<uint8_t> argb, rgb565, dxt1 = MakeBlocks(GR_FORMAT_DXT1);
    printf("decode into ARGB 8888, %u x %u\n", SIDE, SIDE);
    for (const auto& f : formats) {
        std::vector<uint8_t> blocks = f.format == GR_FORMAT_DXT1 ? dxt1 : MakeBlocks(f.format);
        double ours = RunKernel(GR_FORMAT_ARGB8888, f.format, &argb, blocks);
        printf("  %-6ls ours %8.2f Mpix/s", ImgFmtGetName(f.format), MPIX / ours);
#ifdef SK_REF_SQUISH
        if (f.squishFlags) {
            double ref =
                Seconds([&] { squish::DecompressImage(argb.data(), SIDE, SIDE, blocks.data(), f.squishFlags); });
            printf("   reference %8.2f Mpix/s   ", MPIX / ref);
            BenchRatio(ref / ours, 1.5);
        }
#endif
        printf("\n");
    }

    printf("DXT1 into RGB 565\n");
    double onePass = RunKernel(GR_FORMAT_RGB565, GR_FORMAT_DXT1, &rgb565, dxt1);
    double decode = RunKernel(GR_FORMAT_ARGB8888, GR_FORMAT_DXT1, &argb, dxt1);
    double pack = RunKernel(GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, &rgb565, argb);
    printf("  one pass            %8.2f Mpix/s\n", MPIX / onePass);
    printf("  decode + pack       %8.2f Mpix/s   one/two ", MPIX / (decode + pack));
    BenchRatio((decode + pack) / onePass, 1.0);
    printf("\n");
#ifdef SK_REF_SQUISH
    double ref = Seconds([&] { squish::DecompressImage(argb.data(), SIDE, SIDE, dxt1.data(), squish::kDxt1); });
    printf("  reference + pack    %8.2f Mpix/s\n", MPIX / (ref + pack));
#else
    BenchFail("squish not built (tools/build-squish.sh, run by make bench)");
#endif
    return BenchGoalSummary();
}
