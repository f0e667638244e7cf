// The map's static lights: the "Light" chunk's records and intensity codes.
#include "engine/map/MapLight.h"
#include "base/rtl/Handle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The head is 7 bytes: four of signature, the version at 4 and a 16-bit count at 5, which is
// unaligned and therefore copied bytewise. The count is independent of the records so that a chunk
// can promise more than it holds.
std::vector<uint8_t> LightChunk(uint16_t count, const std::vector<MapLightRecord>& records) {
    std::vector<uint8_t> c = {'L', 'I', 'T', 'E', 2, 0, 0};
    memcpy(&c[5], &count, 2);
    const size_t head = c.size(), bytes = records.size() * sizeof(MapLightRecord);
    c.resize(head + bytes);
    // Without records the chunk ends at head, and c[head] would index past its end.
    if (bytes)
        memcpy(&c[head], records.data(), bytes);
    return c;
}

TEST(MapLight, RecordsBecomeOmniLightsWithTheirIntensity) {
    struct Case {
        uint8_t code;
        float   intensity;
    };
    // The intensity is (code - 128) * 30 / 128: 0 gives -30 and 255 gives 127 * 30 / 128 =
    // 29.765625. These values are exact in a float, so they can be compared for equality.
    const Case cases[] = {{128, 0.0f}, {0, -30.0f}, {255, 29.765625f}};
    std::vector<MapLightRecord> records;
    for (const Case& c : cases)
        records.push_back({-100, 200, -300, 50, 900, {0x10, 0x20, 0x30}, c.code});
    auto      chunk = LightChunk(3, records);
    MapLight* set = MapLightSetCreate();
    ASSERT_TRUE(MapLightSetLoad(set, (uint32_t)chunk.size(), chunk.data()));
    ASSERT_EQ(3u, set->lights.Count());
    ASSERT_EQ(3u, set->handles.Count());
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cases[i].intensity, set->lights[i].intensity);
        EXPECT_TRUE(set->handles[i]);
    }
    // The first colour byte lands in the lowest bits: 0x10, 0x20, 0x30 become 0x302010.
    EXPECT_EQ(0x302010u, set->lights[0].color);
    EXPECT_EQ(-300.0f, set->lights[0].position[2]);
    EXPECT_EQ(900.0f, set->lights[0].farDist);
    MapLightSetDestroy(set);
    MapLightSetDestroy(nullptr);
}

TEST(MapLight, ShortOrForeignChunksAddNothing) {
    MapLightRecord       one = {0, 0, 0, 1, 2, {1, 2, 3}, 4};
    auto                 good = LightChunk(1, {one});
    auto                 none = LightChunk(0, {});
    auto                 promised = LightChunk(2, {one});
    auto                 version = good;
    version[4] = 1;
    auto                 signature = good;
    signature[0] = 'l';
    const std::vector<uint8_t>* bad[] = {&promised, &version, &signature};
    for (const std::vector<uint8_t>* chunk : bad) {
        MapLight* set = MapLightSetCreate();
        EXPECT_FALSE(MapLightSetLoad(set, (uint32_t)chunk->size(), chunk->data()));
        EXPECT_EQ(0u, set->lights.Count());
        MapLightSetDestroy(set);
    }
    MapLight* set = MapLightSetCreate();
    // Four bytes hold the signature but not the whole 7-byte head. A complete head with a count of
    // 0, tried next, is valid.
    EXPECT_FALSE(MapLightSetLoad(set, 4, good.data()));
    EXPECT_TRUE(MapLightSetLoad(set, (uint32_t)none.size(), none.data()));
    EXPECT_EQ(0u, set->handles.Count());
    MapLightSetDestroy(set);
}

}  // namespace
