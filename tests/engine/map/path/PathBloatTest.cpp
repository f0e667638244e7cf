// The bloat of a stripped Path chunk: start points kept, planes and obstacle
// grid built, and the checksum flag set when the stored checksum differs
// from the CRC of what was built.
#include "PathTestSupport.h"
#include "base/rtl/Crc.h"
#include "engine/map/services/MapData.h"
#include "engine/map/terrain/Terrain.h"

#include <cstring>

using namespace pathtest;

namespace {

std::vector<uint8_t> Stripped(uint32_t checksum) {
    std::vector<uint8_t> out;
    maptest::Put32(&out, PATH_MAGIC);
    out.push_back(PATH_VERSION);
    maptest::Put32(&out, 5);
    out.push_back(7);
    out.push_back(2);
    out.push_back(0);
    for (float v : {0.0f, 0.0f, 100.0f, -200.0f})
        maptest::PutFloat(&out, v);
    out.push_back(14);
    maptest::Put32(&out, checksum);
    out.push_back(0);
    out.push_back(255);
    return out;
}

// The bloated chunk of the stripped one; the XOR of the CRCs of its tag 8
// and tag 13 bodies in crc.
bool Bloat(const std::vector<uint8_t>& stripped, TArray<uint8_t>* out, uint32_t* crc) {
    MapBloatState state = {};
    state.params.x0 = -3072, state.params.y0 = -3072, state.params.x1 = 3072, state.params.y1 = 3072;
    state.terrain = TerrainCreate({-3072, -3072, 3072, 3072}, 0);
    bool ok = PathBloat(&state, nullptr, (uint32_t)stripped.size(), stripped.data(), out);
    TerrainDestroy(state.terrain);
    if (!ok)
        return false;
    *crc = 0;
    for (uint32_t at = 12; at + 5 <= out->Count();) {
        uint8_t  tag = (*out)[at];
        uint32_t bytes;
        memcpy(&bytes, out->Ptr() + at + 1, 4);
        if (tag == 8 || tag == 13)
            *crc ^= CrcCompute(0, out->Ptr() + at + 5, bytes);
        at += 5 + bytes;
    }
    return true;
}

TEST(PathBloat, ChecksumFlagAndStartPoints) {
    TArray<uint8_t> out;
    uint32_t        crc = 0;
    ASSERT_TRUE(Bloat(Stripped(0x12345678), &out, &crc));
    // The sequence and the start points survive the bloat.
    uint32_t header[3];
    memcpy(header, out.Ptr(), 12);
    EXPECT_EQ(PATH_MAGIC, header[0]);
    EXPECT_EQ(PATH_VERSION, header[1]);
    EXPECT_EQ(5u, header[2]);
    EXPECT_EQ(7u, out[12]);
    IPath::Path* path = PathImport(Guid(), out.Count(), out.Ptr(), nullptr);
    ASSERT_TRUE(path);
    EXPECT_FALSE(PathIsDataCurrent(path));
    PathDestroy(path);

    TArray<uint8_t> again;
    uint32_t        same = 0;
    ASSERT_TRUE(Bloat(Stripped(crc), &again, &same));
    EXPECT_EQ(crc, same);
    path = PathImport(Guid(), again.Count(), again.Ptr(), nullptr);
    ASSERT_TRUE(path);
    EXPECT_TRUE(PathIsDataCurrent(path));
    PathDestroy(path);
}

TEST(PathBloat, BadStrippedChunksFail) {
    std::vector<uint8_t> good = Stripped(0);
    TArray<uint8_t>      out;
    uint32_t             crc;
    for (size_t cut = 0; cut < good.size(); ++cut) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + cut);
        out.SetCount(0);
        EXPECT_FALSE(Bloat(bytes, &out, &crc)) << cut;
    }
    std::vector<uint8_t> version = good;
    version[4] = 11;
    EXPECT_FALSE(Bloat(version, &out, &crc));
}

}  // namespace
