// Cube-map chunks: samples from DDS cube maps, the white cube of a bad one,
// refused chunks, and the nearest, fallback and global queries.
#include "engine/map/cubemap/CubeMap.h"
#include "../MapTestSupport.h"

#include "base/rtl/Handle.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/img/Img.h"

#include <gtest/gtest.h>

#include <vector>

using namespace maptest;

namespace {

// Cube textures live in an interactive context.
class CubeMap : public InteractiveTest {};

// A DDS cube map of 4 x 4 ARGB 8888 faces of one colour.
std::vector<uint8_t> DdsCube(uint32_t color, uint32_t side = 4) {
    // The index is the byte offset divided by 4: the magic word, then the 124-byte DDS header, 128
    // bytes in all. Words left at zero include the mip count, so each face has just its top level.
    uint32_t h[32] = {};
    h[0] = 0x20534444;
    h[1] = 124;
    h[2] = 0x1007;
    h[3] = h[4] = side;
    h[19] = 32;
    h[20] = 0x41;
    h[22] = 32;
    h[23] = 0xFF0000, h[24] = 0xFF00, h[25] = 0xFF, h[26] = 0xFF000000;
    h[27] = 0x1000;
    // The cube-map bit together with the bits of all six faces.
    h[28] = 0x200 | 0xFC00;
    std::vector<uint8_t> file((uint8_t*)h, (uint8_t*)(h + 32));
    // The faces follow one another without padding: for side 4 that is 96 texels, 384 bytes, and a
    // file of 512 bytes.
    for (uint32_t i = 0; i < 6 * side * side; ++i)
        Put32(&file, color);
    return file;
}

struct SampleData {
    MathVec3             position;
    uint32_t             flags;
    std::vector<uint8_t> image;
};

// The header takes 11 bytes. Each sample adds 20 bytes of fixed fields, led by its image size, and
// then the image itself. Passing false for end leaves off the closing 255.
std::vector<uint8_t> Chunk(const std::vector<SampleData>& samples, bool end = true) {
    std::vector<uint8_t> out;
    Put32(&out, 0x45425543);
    Put32(&out, 2);
    out.push_back(0);
    out.push_back((uint8_t)samples.size());
    out.push_back(0);
    for (const SampleData& s : samples) {
        Put32(&out, (uint32_t)s.image.size());
        for (float f : {s.position.x, s.position.y, s.position.z})
            PutFloat(&out, f);
        Put32(&out, s.flags);
        out.insert(out.end(), s.image.begin(), s.image.end());
    }
    if (end)
        out.push_back(255);
    return out;
}

// Texel 0 of face 2 as the device would read it.
uint32_t FaceColor(HGrTextureCube cube) {
    // Room for one 4 x 4 face and no more, so a cube with larger faces must not be read through
    // this helper.
    uint32_t texels[16];
    DdiTextureCubeBlt(IGrTextureFromHandle((HGrTexture)cube)->m_data->GetId(), 2, texels, GR_FORMAT_ARGB8888, 16, 0);
    return texels[0];
}

}  // namespace

TEST_F(CubeMap, SamplesComeFromTheirImagesOrShowWhite) {
    LogCapture           log;
    std::vector<uint8_t> chunk = Chunk({
        {{0, 0, 0}, 1, DdsCube(0xFF102030)},
        {{100, 0, 0}, 0, {1, 2, 3}},                   // not an image
        {{200, 0, 0}, 0, DdsCube(0xFF405060, 6)},      // no power of two
        {{100, 0, 0}, 0, DdsCube(0xFF708090)},         // as near as sample 1
    });
    // A bad image costs only its own sample: the import succeeds, logs one line for each of the
    // two bad images and gives those samples the white cube.
    MapCubeMap* map = CubeMapImport((uint32_t)chunk.size(), chunk.data());
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(2u, log.Lines().size());
    for (const std::wstring& line : log.Lines())
        EXPECT_EQ(L"Failed to load cubeMap sample cube texture data.", line);
    EXPECT_EQ(0xFF102030u, FaceColor(CubeMapGetNearest(map, {-5, 1, 0})));
    // Samples 1 and 3 share a position, 1 unit away. White means sample 1 won; sample 3 would show
    // 0xFF708090.
    EXPECT_EQ(0xFFFFFFFFu, FaceColor(CubeMapGetNearest(map, {101, 0, 0}))) << "the first of two equals";
    EXPECT_EQ(0xFFFFFFFFu, FaceColor(CubeMapGetNearest(map, {190, 0, 0})));

    // Sample 0 is the only one with flags 1, so its colour is expected.
    HGrTextureCube global = CubeMapGetGlobal(map, 1);
    ASSERT_NE(nullptr, global);
    EXPECT_EQ(0xFF102030u, FaceColor(global));
    // The global query hands out a handle that the caller closes, while those from the nearest
    // query above are not closed here.
    HandleClose(global);
    EXPECT_EQ(nullptr, CubeMapGetGlobal(map, 0));
    EXPECT_EQ(nullptr, CubeMapGetGlobal(nullptr, 1));
    CubeMapDestroy(map);

    // The same image with flags 0: the map loads, but there is no global cube to find.
    std::vector<uint8_t> noFlag = Chunk({{{0, 0, 0}, 0, DdsCube(0xFF102030)}});
    map = CubeMapImport((uint32_t)noFlag.size(), noFlag.data());
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(nullptr, CubeMapGetGlobal(map, 1));
    CubeMapDestroy(map);
}

TEST_F(CubeMap, EmptyMapsShowOneGreyCubeAndBadChunksAreRefused) {
    std::vector<uint8_t> none = Chunk({});
    MapCubeMap*          map = CubeMapImport((uint32_t)none.size(), none.data());
    ASSERT_NE(nullptr, map);
    HGrTextureCube grey = CubeMapGetNearest(map, {0, 0, 0});
    EXPECT_EQ(0xFF808080u, FaceColor(grey));
    // The same handle comes back for another position, so the grey cube is not made anew for each
    // query.
    EXPECT_EQ(grey, CubeMapGetNearest(map, {5, 5, 5}));
    EXPECT_EQ(nullptr, CubeMapGetGlobal(map, 1));
    CubeMapDestroy(map);

    std::vector<uint8_t> good = Chunk({{{0, 0, 0}, 1, DdsCube(0xFF102030)}});
    std::vector<uint8_t> badVersion = good;
    // Byte 4 is the low byte of the version word, which turns version 2 into 1.
    badVersion[4] = 1;
    EXPECT_EQ(nullptr, CubeMapImport((uint32_t)badVersion.size(), badVersion.data()));
    std::vector<uint8_t> noEnd = Chunk({{{0, 0, 0}, 1, DdsCube(0xFF102030)}}, false);
    EXPECT_EQ(nullptr, CubeMapImport((uint32_t)noEnd.size(), noEnd.data()));
    // The cuts fall in different parts of the 544-byte chunk: nothing at all, inside the version,
    // right after the header with its one sample missing, inside the sample's flags (bytes 27 to
    // 30), and inside its image, which starts at byte 31.
    for (size_t cut : {0u, 7u, 11u, 30u, 200u})
        EXPECT_EQ(nullptr, CubeMapImport((uint32_t)cut, good.data())) << cut;
}
