// Map bloat: an 8192 x 2048 stripped terrain bloated into its loaded form
// (heights decoded, tables unpacked, intensities computed), in MB/s of
// heights, beside the reference DEFLATE library inflating the same heights
// deflated at level 9, in the same run.
//
// Both write into an output kept from one run to the next: the reference
// inflates into a buffer allocated once, so the bloat's array keeps its block
// between runs too (emptied, not freed) instead of paying the system's first
// touch of about 100 MB of fresh pages on every run, which the reference never
// pays.
//
// The bloat's light step runs on up to eleven worker threads beside its
// height decode (the same bytes as on one); the reference inflates on one.
// The two are measured in turns (five rounds each, the best of each).
#include "BenchGoal.h"
#include "BenchTime.h"
#include "engine/map/services/MapData.h"
#include "engine/map/terrain/Terrain.h"
#include "engine/map/terrain/TrnCodec.h"

#include <cstdio>
#include <cstring>
#include <vector>

#ifdef SK_REF_LIBDEFLATE
#include <libdeflate.h>
#endif

using namespace ITerrain;

namespace {

constexpr uint32_t DIMS_X = 8192, DIMS_Y = 2048;

// The stripped chunk: one code for every chunk (512: "0", 511 "100", 513
// "101", 1023 "110", 510 "1110", 514 "1111"), coefficients of smooth ground.
std::vector<uint8_t> StrippedTerrain() {
    uint32_t chunks = (DIMS_X / 32) * (DIMS_Y / 32);
    uint32_t word = 8 | 0x80 | 96 << 8 | (DIMS_Y / 32 - 1) << 16 | (DIMS_X / 32 - 1) << 24;
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) { out.insert(out.end(), (uint8_t*)&v, (uint8_t*)&v + 4); };
    put32(0x87821134);
    put32(17);
    out.push_back(0);
    put32(word);
    out.insert(out.end(), {113, 0x34, 0x12, 70, 89});
    out.push_back(1);
    std::vector<uint8_t> heights(chunks * 3000);
    CBitWriter           h;
    h.Open(heights.data(), (uint32_t)heights.size());
    uint32_t seed = 7;
    for (uint32_t c = 0; c < chunks; ++c) {
        h.Put(16, (uint32_t)-1000 & 0xffff), h.Put(4, 9), h.Put(16, (uint32_t)-64 & 0xffff), h.Put(4, 6);
        h.PadToByte();
        h.Put(8, 2);
        const uint32_t counts[19] = {0, 1, 0, 3, 2};
        for (uint32_t l = 1; l <= 18; ++l)
            h.Put(3, counts[l]);
        for (uint32_t sym : {512u, 511u, 513u, 1023u, 510u, 514u})
            h.Put(10, sym);
        for (uint32_t b = 0; b < 64; ++b) {
            h.Put(10, 800 + (c + b) % 64);
            for (uint32_t i = 1; i < 16; ++i) {
                seed = (uint32_t)((uint64_t)seed * 48271 % 2147483647);
                switch (seed % 16) {
                    case 8: h.Put(3, 5); break;              // +1
                    case 9: h.Put(3, 4); break;              // -1
                    case 10: h.Put(4, 15); break;            // +2
                    case 11: h.Put(4, 14); break;            // -2
                    case 12: h.Put(3, 6), h.Put(7, 100); break;  // escape
                    default: h.Put(1, 0); break;
                }
            }
        }
        h.PadToByte();
    }
    h.Flush();
    out.insert(out.end(), heights.begin(), heights.begin() + h.BytesWritten());
    out.push_back(2);
    for (uint32_t i = 0; i < DIMS_X * DIMS_Y; ++i)
        out.push_back((uint8_t)(i % 7 == 0));
    out.insert(out.end(), {4, 0x02, 0x28});  // 2 types, 1 bit each: 0, 1
    out.insert(out.end(), {5, 0x02, 0x28});
    out.push_back(3);
    out.insert(out.end(), DIMS_X * DIMS_Y / 4, 0);
    out.push_back(7);
    std::vector<uint8_t> record;
    uint32_t             n = 544;
    record.insert(record.end(), (uint8_t*)&n, (uint8_t*)&n + 4);
    for (uint32_t r = 0; r < 272; ++r)
        record.insert(record.end(), {255, 18});
    record.insert(record.end(), 128, 0);
    for (uint32_t c = 0; c < chunks; ++c)
        out.insert(out.end(), record.begin(), record.end());
    out.push_back(255);
    return out;
}

}  // namespace

int main() {
    std::vector<uint8_t> stripped = StrippedTerrain();
    MapBloatState        state = {};
    state.params = {0, 0, DIMS_X * 96.0f, DIMS_Y * 96.0f, 0x3000000, {}};
    TArray<uint8_t> out;
    bool            ok = true;
    auto            bloat = [&] {
        MsProgress progress;
        out.Trim(0);
        ok = ok && TerrainDataBloat(&state, (uint32_t)stripped.size(), stripped.data(), &progress, &out);
    };
    bloat();  // the heights the reference deflates
    if (!ok) {
        BenchFail("map bloat");
        return BenchGoalSummary();
    }
#ifdef SK_REF_LIBDEFLATE
    const double          heightBytes = 4.0 * DIMS_X * DIMS_Y;
    size_t                n = (size_t)heightBytes;
    std::vector<uint8_t>  heights(out.Ptr() + state.heightOffset, out.Ptr() + state.heightOffset + n);
    libdeflate_compressor* c = libdeflate_alloc_compressor(9);
    std::vector<uint8_t>   packed(libdeflate_deflate_compress_bound(c, n));
    size_t packedBytes = libdeflate_deflate_compress(c, heights.data(), n, packed.data(), packed.size());
    libdeflate_free_compressor(c);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::vector<uint8_t>     back(n);
    bool                     same = true;
    auto                     inflate = [&] {
        size_t got = 0;
        same = same && libdeflate_deflate_decompress(d, packed.data(), packedBytes, back.data(), n, &got) ==
                           LIBDEFLATE_SUCCESS && got == n;
    };
    // In turns, so that a busy spell on the shared machine slows both alike.
    double bloatRate = 0, refRate = 0;
    RatePair(bloat, inflate, &bloatRate, &refRate, 5, 0.3);
    libdeflate_free_decompressor(d);
    if (!ok) {
        BenchFail("map bloat");
        return BenchGoalSummary();
    }
    if (!same || memcmp(back.data(), heights.data(), n) || memcmp(out.Ptr() + state.heightOffset, heights.data(), n)) {
        BenchFail("reference round trip");
        return BenchGoalSummary();
    }
    double ours = bloatRate * heightBytes / 1e6, ref = refRate * heightBytes / 1e6;
    printf("%-22s %u x %u tiles, %u stripped bytes: %.0f MB/s of heights\n", "terrain bloat", DIMS_X, DIMS_Y,
           (unsigned)stripped.size(), ours);
    printf("%-22s deflated heights %u bytes: %.0f MB/s   speed ours / reference ", "reference inflate",
           (unsigned)packedBytes, ref);
    BenchRatio(ours / ref, 1.0);
    printf("\n");
#else
    BenchFail("the libdeflate reference is not built (tools/build-libdeflate-ref.sh)");
#endif
    return BenchGoalSummary();
}
