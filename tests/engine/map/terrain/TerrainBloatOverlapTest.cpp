// Streams that fail still fail with the faster decode: a chunk that fails in
// a later chunk row fails the whole bloat while the light step's workers wait
// for its rows (on one thread and on several), so does a record after the
// heights while the workers are still at work, and a stream that ends inside
// the last sub-block's first coefficient fails the decode.
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/map/terrain/TrnCodec.h"
#include "engine/map/services/MapData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace ITerrain;

namespace {

// A 32 x (32 * rows) stripped terrain of level chunks (code: 512 "0", first
// coefficients of width1 bits) whose height stream ends cutBytes short.
std::vector<uint8_t> TallLevelTerrain(uint32_t rows, uint32_t cutBytes, uint32_t width1 = 1) {
    std::vector<uint8_t> out;
    auto                 put32 = [&](uint32_t v) { out.insert(out.end(), (uint8_t*)&v, (uint8_t*)&v + 4); };
    put32(0x87821134);
    put32(17);
    out.push_back(0);
    put32(5 | 0x80 | 96 << 8 | (rows - 1) << 16);
    out.insert(out.end(), {100, 0x34, 0x12, 70, 89});
    out.push_back(1);
    std::vector<uint8_t> h(rows * 300);
    CBitWriter           w;
    w.Open(h.data(), (uint32_t)h.size());
    for (uint32_t c = 0; c < rows; ++c) {
        w.Put(16, 0), w.Put(4, width1 - 1), w.Put(16, 0), w.Put(4, 0);
        w.Put(8, 0);                                           // counts in 1 bit
        for (uint32_t l = 1; l <= 18; ++l)
            w.Put(1, l == 1);
        w.Put(10, 512);
        for (uint32_t b = 0; b < 64; ++b)
            w.Put(width1, 0), w.Put(15, 0);  // k[0] 0, fifteen "0"
        w.Put(4, 0);                         // 36 + 64 * (width1 + 15) bits: to a byte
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

TEST(TerrainBloatOverlap, ARecordAfterTheHeightsThatFailsFailsTheBloat) {
    // The heights decode whole and the workers go on with the light step
    // while the records after them are read: a missing or short tile-id
    // record fails the bloat and stops them, and so does a short shadow
    // record while they move the intensities and copy the records before it.
    const uint32_t ROWS = 40, TILES = 32 * ROWS * 32;
    for (uint32_t threads : {1u, 3u, 8u}) {
        TerrainIntensityConfigForTest(true, threads);
        for (uint32_t tileIdBytes : {0u, 100u, TILES}) {
            std::vector<uint8_t> stripped = TallLevelTerrain(ROWS, 0);
            if (tileIdBytes) {
                stripped.push_back(2);
                stripped.insert(stripped.end(), tileIdBytes, 0);
            }
            std::vector<uint8_t> whole;
            if (tileIdBytes == TILES) {  // whole records up to a cut shadow record
                stripped.insert(stripped.end(), {4, 0, 5, 0, 3});
                stripped.insert(stripped.end(), TILES / 4, 0);
                stripped.push_back(7);
                whole = stripped;
                stripped.insert(stripped.end(), {4, 0});
                whole.insert(whole.end(), ROWS * (4 + 128), 0);  // one empty record a chunk
                whole.push_back(255);
            }
            MapBloatState state = {};
            state.params = {0, 0, 32 * 96.0f, ROWS * 32 * 96.0f, 0x3000000, {}};
            TArray<uint8_t> out;
            MsProgress      progress;
            EXPECT_FALSE(TerrainDataBloat(&state, (uint32_t)stripped.size(), stripped.data(), &progress, &out))
                << threads << " " << tileIdBytes;
            if (!whole.empty()) {  // the same records whole bloat
                EXPECT_TRUE(TerrainDataBloat(&state, (uint32_t)whole.size(), whole.data(), &progress, &out))
                    << threads;
            }
        }
    }
    TerrainIntensityConfigForTest(true, 0);
}

TEST(TerrainBloatOverlap, AStreamEndingInsideTheLastFirstCoefficientFails) {
    // 16-bit first coefficients: the last sub-block's starts at bit 40 + 36 +
    // 63 * 31 = 2029 and the stream is cut to 254 bytes (2032 bits), so the
    // fifteen after it start past the end.
    std::vector<uint8_t> cut = TallLevelTerrain(1, 4, 16);
    ASSERT_EQ(19u + 254, cut.size());
    const uint8_t* cursor = cut.data() + 19;
    TArray<float>  heights;
    EXPECT_FALSE(HeightStreamDecode({32, 32}, &cursor, cut.data() + cut.size(), &heights));
    std::vector<uint8_t> whole = TallLevelTerrain(1, 0, 16);
    cursor = whole.data() + 19;
    EXPECT_TRUE(HeightStreamDecode({32, 32}, &cursor, whole.data() + whole.size(), &heights));
}

}  // namespace
