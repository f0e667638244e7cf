// The light step runs beside the height decode: a chunk that fails to decode
// in a later chunk row still fails the whole bloat, with the workers that
// wait for its rows stopped, on one thread and on several.
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/map/terrain/TrnCodec.h"
#include "engine/map/MapData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace ITerrain;

namespace {

// A 32 x (32 * rows) stripped terrain of level chunks (code: 512 "0") whose
// height stream ends cutBytes short.
std::vector<uint8_t> TallLevelTerrain(uint32_t rows, uint32_t cutBytes) {
    std::vector<uint8_t> out;
    auto                 put32 = [&](uint32_t v) { out.insert(out.end(), (uint8_t*)&v, (uint8_t*)&v + 4); };
    put32(0x87821134);
    put32(17);
    out.push_back(0);
    put32(5 | 0x80 | 96 << 8 | (rows - 1) << 16);
    out.insert(out.end(), {100, 0x34, 0x12, 70, 89});
    out.push_back(1);
    std::vector<uint8_t> h(rows * 256);
    CBitWriter           w;
    w.Open(h.data(), (uint32_t)h.size());
    for (uint32_t c = 0; c < rows; ++c) {
        w.Put(16, 0), w.Put(4, 0), w.Put(16, 0), w.Put(4, 0);  // bases 0, widths 1: a whole byte count
        w.Put(8, 0);                                           // counts in 1 bit
        for (uint32_t l = 1; l <= 18; ++l)
            w.Put(1, l == 1);
        w.Put(10, 512);
        for (uint32_t b = 0; b < 64; ++b)
            w.Put(16, 0);  // k[0] 0, fifteen "0"
        w.Put(4, 0);       // 8 + 18 + 10 + 1024 bits: to a byte
    }
    w.Flush();
    h.resize(w.BytesWritten() - cutBytes);
    out.insert(out.end(), h.begin(), h.end());
    return out;
}

TEST(TerrainBloatOverlap, ALaterChunkThatFailsFailsTheBloat) {
    const uint32_t ROWS = 40;
    for (uint32_t threads : {1u, 3u, 8u}) {
        TerrainIntensityConfigForTest(true, threads);
        // Cut inside the last chunk: the light step of every earlier row may
        // have run.
        std::vector<uint8_t> stripped = TallLevelTerrain(ROWS, 100);
        MapBloatState        state = {};
        state.params = {0, 0, 32 * 96.0f, ROWS * 32 * 96.0f, 0x3000000, {}};
        TArray<uint8_t> out;
        MsProgress      progress;
        EXPECT_FALSE(TerrainDataBloat(&state, (uint32_t)stripped.size(), stripped.data(), &progress, &out))
            << threads;
        // The heights alone decode when the stream is whole.
        std::vector<uint8_t> whole = TallLevelTerrain(ROWS, 0);
        const uint8_t*       cursor = whole.data() + 8 + 10 + 1;
        TArray<float>        heights;
        ASSERT_TRUE(HeightStreamDecode({32, ROWS * 32}, &cursor, whole.data() + whole.size(), &heights)) << threads;
        EXPECT_EQ(whole.data() + whole.size(), cursor);
    }
    TerrainIntensityConfigForTest(true, 0);
}

}  // namespace
