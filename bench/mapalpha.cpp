// The world map's satellite alpha patches: a character walks 500 blocks
// across a 128 x 128-block grid (a 512-texel satellite picture) and each
// newly revealed block rewrites the DXT3 patch around it, as the view does
// on every reveal (16 texels of margin, rounded up to a power of two). Ours
// encodes the patches from the revealed bits; the reference is squish's
// DXT3 encoder fed, block by block, the same alphas as 8-bit values (each
// 4-bit alpha times 17) with black texels. Both run over the same patches
// in the same run, their alpha halves must be equal, and the ratio is ours
// / squish's speed (goal >= 1).
#include "sk/ui/game/map/GmMapViewInt.h"
#include "BenchGoal.h"
#include "BenchTime.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#ifdef SK_REF_SQUISH
#include <squish.h>
#endif

namespace {

constexpr uint32_t GRID = 128, STEPS = 500, SATELLITE = GRID * DXT_BLOCK_SIZE;
constexpr uint32_t WORDS = GRID * GRID / 32;

struct Step {
    std::vector<uint32_t>            bits;      // the grid after the reveal
    std::vector<GmMapSatellitePatch> patches;   // what the reveal rewrites
};

std::vector<Step> Walk() {
    std::mt19937          rng(93);
    std::vector<uint32_t> bits(WORDS, 0);
    std::vector<Step>     steps;
    uint32_t              x = GRID / 2, y = GRID / 2;
    while (steps.size() < STEPS) {
        uint32_t bit = x + y * GRID;
        if (!(bits[bit / 32] >> (bit % 32) & 1)) {
            bits[bit / 32] |= 1u << (bit % 32);
            // The block's rectangle in texels, with the view's margin.
            int32_t  tx = (int32_t)(x * DXT_BLOCK_SIZE), ty = (int32_t)(y * DXT_BLOCK_SIZE);
            uint32_t x0 = (uint32_t)std::max(0, tx - 16), y0 = (uint32_t)std::max(0, ty - 16);
            uint32_t x1 = std::min(SATELLITE, (uint32_t)tx + 4 + 16), y1 = std::min(SATELLITE, (uint32_t)ty + 4 + 16);
            steps.push_back({bits, GmMapGetSatellitePatches(x0, y0, x1, y1, 1, 1, SATELLITE)});
        }
        uint32_t d = rng() % 4;
        x = d == 0 ? (x + 1) % GRID : d == 1 ? (x + GRID - 1) % GRID : x;
        y = d == 2 ? (y + 1) % GRID : d == 3 ? (y + GRID - 1) % GRID : y;
    }
    return steps;
}

size_t BlockCount(const std::vector<Step>& steps) {
    size_t n = 0;
    for (const Step& s : steps)
        for (const GmMapSatellitePatch& p : s.patches)
            n += (size_t)(p.size[0] / DXT_BLOCK_SIZE) * (p.size[1] / DXT_BLOCK_SIZE);
    return n;
}

void EncodeOurs(const std::vector<Step>& steps, uint8_t* out) {
    for (const Step& s : steps) {
        GmMapBlockGrid grid = {GRID, GRID, s.bits.data(), WORDS};
        for (const GmMapSatellitePatch& p : s.patches) {
            uint32_t bx = p.size[0] / DXT_BLOCK_SIZE, by = p.size[1] / DXT_BLOCK_SIZE;
            GmMapEncodeSatellitePatch(grid, p.x / DXT_BLOCK_SIZE, p.y / DXT_BLOCK_SIZE, bx, by, out);
            out += 16 * (size_t)bx * by;
        }
    }
}

}  // namespace

int main() {
    std::vector<Step> steps = Walk();
    size_t            blocks = BlockCount(steps);
    std::vector<uint8_t> ours(16 * blocks);
    EncodeOurs(steps, ours.data());
    printf("satellite alpha of a %u-block reveal: %zu patches' blocks\n", STEPS, blocks);
#ifdef SK_REF_SQUISH
    // The reference's input: every block's texels, black with the alphas
    // ours wrote (each nibble times 17).
    std::vector<uint8_t> rgba(64 * blocks, 0);
    for (size_t b = 0; b < blocks; ++b) {
        for (uint32_t t = 0; t < 16; ++t) {
            uint32_t nibble = ours[16 * b + t / 2] >> (4 * (t % 2)) & 0xf;
            rgba[64 * b + 4 * t + 3] = (uint8_t)(nibble * 17);
        }
    }
    std::vector<uint8_t> reference(16 * blocks);
    auto runSquish = [&] {
        for (size_t b = 0; b < blocks; ++b)
            squish::Compress(&rgba[64 * b], &reference[16 * b], squish::kDxt3 | squish::kColourRangeFit);
    };
    runSquish();
    for (size_t b = 0; b < blocks; ++b) {
        if (memcmp(&ours[16 * b], &reference[16 * b], 8) != 0) {
            BenchFail("the alpha halves differ from squish's");
            return BenchGoalSummary();
        }
    }
    double oursRate = 0, squishRate = 0;
    std::vector<uint8_t> scratch(ours.size());
    RatePair([&] { EncodeOurs(steps, scratch.data()); }, runSquish, &oursRate, &squishRate);
    const double mblocks = blocks / 1e6;
    printf("  %-22s %8.2f Mblocks/s\n", "ours", oursRate * mblocks);
    printf("  %-22s %8.2f Mblocks/s   speed ", "squish DXT3", squishRate * mblocks);
    BenchRatio(oursRate / squishRate, 1.0);
    printf("\n");
#else
    BenchFail("the squish reference is not built (tools/build-squish.sh)");
#endif
    return BenchGoalSummary();
}
