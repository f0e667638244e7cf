// Cube textures: six faces with their generated levels, as the device reads
// them face by face; cube files through their own cache and loader, with the
// log lines and the transparent fallback of files that are no cube map.
#include "GrLoadFixture.h"

#include "base/os/Mem.h"
#include "base/rtl/Str.h"
#include "engine/gr/GrImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Checks cube textures by reading faces back through DdiTextureCubeBlt and comparing them with
// known colours. The first test builds its cubes from memory; the fixture tests write CubeFile
// images to disk or to the scratch archive, load them and run frames until the load is settled.
// Files that cannot be used must end in one log line and a transparent cube. The number of live
// cubes is noted at the start and compared at the end, so a handle left open makes a test fail.
TEST(GrTexCube, FacesGetTheirLevelsAndReachTheDeviceByFace) {
    GrTestSetUp();
    uint32_t       start = IGrTextureCubeCount();
    const uint32_t dims[2] = {8, 8};
    ImgCube        faces = ImgMemAllocCube(GR_FORMAT_DXT1, Coord2u{8, 8}, 1);
    for (uint32_t f = 0; f < 6; ++f) {
        // Face f: a solid grey in every block, darkest on face 0.
        for (uint32_t b = 0; b < 4; ++b) {
            // Packs red, green and blue as 5:6:5 bits. Face 5 gets 25, 50, 25 and face 0 gets 0,
            // 0, 0, which is black.
            uint16_t c = (uint16_t)(((5 * f) << 11) | ((10 * f) << 5) | (5 * f));
            uint8_t* block = faces[f][0] + 8 * b;
            memcpy(block, &c, 2);
            memcpy(block + 2, &c, 2);
            // With both end colours equal and each index 0, all 16 texels of the block read as c.
            memset(block + 4, 0, 4);
        }
    }
    HGrTextureCube cube = GrTextureCubeCreate(faces, GR_FORMAT_DXT1, dims, 1, 0);
    // Freed before the reads below, so those can only be served from the texture's own copy.
    MemFree(faces);
    EXPECT_EQ(start + 1, IGrTextureCubeCount());
    CIGrTexture2dData* data = IGrTextureFromHandle((HGrTexture)cube)->m_data;
    EXPECT_EQ((uint32_t)DDI_TEXTURE_CUBE, data->GetTextureType());
    uint32_t size[2], levels, flags;
    data->GetBits(size, &levels, &flags);
    EXPECT_EQ(4u, levels) << "8 x 8 down to 1 x 1";
    EXPECT_EQ(8u, size[0]);
    // Face 5 level 3 (1 x 1) and face 0 level 0 as the device converts them.
    uint32_t pixel = 0, first[64], fifth[64];
    // The fifth argument is the row pitch in bytes: 4 for the single texel of level 3, 32 for the
    // eight texels of a level 0 row.
    DdiTextureCubeBlt(data->GetId(), 5, &pixel, GR_FORMAT_ARGB8888, 4, 3);
    DdiTextureCubeBlt(data->GetId(), 0, first, GR_FORMAT_ARGB8888, 32, 0);
    DdiTextureCubeBlt(data->GetId(), 5, fifth, GR_FORMAT_ARGB8888, 32, 0);
    // Equal end colours select the DXT1 mode in which index 3 is transparent, but index 0 stays
    // opaque, so black comes back with alpha 0xff.
    EXPECT_EQ(0xff000000u, first[0]);
    EXPECT_NE(first[0], fifth[0]);
    // Blue has 5 bits in DXT1, and one step of it is about 8 once widened to 8 bits, so the
    // generated level may be about one step off.
    EXPECT_NEAR((int)(fifth[63] & 0xff), (int)(pixel & 0xff), 8) << "generated from face 5";
    EXPECT_EQ(0xffu, pixel >> 24);
    HandleClose(cube);
    EXPECT_EQ(start, IGrTextureCubeCount());

    const uint32_t red = 0xffff0000;
    HGrTextureCube solid = GrTextureCubeCreateColor(&red, 0);
    data = IGrTextureFromHandle((HGrTexture)solid)->m_data;
    uint32_t texels[16];
    DdiTextureCubeBlt(data->GetId(), 3, texels, GR_FORMAT_ARGB8888, 16, 0);
    EXPECT_EQ(0xffff0000u, texels[0]);
    EXPECT_EQ(0xffff0000u, texels[15]);
    HandleClose(solid);
}

// --- Cube textures from files ------------------------------------------------

namespace {

using namespace grfix;

// A DDS cube map of one level: six ARGB 8888 faces of side x side, face f
// filled with CubeColor(f); a non-zero FourCC names a compressed format in
// place of the masks (its data stays that of ARGB 8888).
uint32_t CubeColor(uint32_t face) { return 0xff000000u | (0x20u * (face + 1)) << 8; }

// The result is 128 bytes of tag and header followed by 6 * side * side * 4 bytes of texels, so
// CubeFile(8) has 1664 bytes. Header words not set here stay zero. The faces follow one another in
// order, and face 1, for example, is filled with 0xff004000.
std::vector<uint8_t> CubeFile(uint32_t side, const char* fourCC = nullptr) {
    uint32_t h[32] = {};
    memcpy(h, "DDS ", 4);
    h[1] = 124;
    h[2] = 0x1007;
    h[3] = side;
    h[4] = side;
    h[19] = 32;
    if (fourCC) {
        h[20] = 0x4;
        memcpy(&h[21], fourCC, 4);
    } else {
        h[20] = 0x41;
        h[22] = 32;
        h[23] = 0xff0000, h[24] = 0xff00, h[25] = 0xff, h[26] = 0xff000000;
    }
    h[27] = 0x1000;
    // Marks the file as a cube map and declares all six faces present, as the DDS header defines
    // these bits.
    h[28] = 0x200 | 0xFC00;
    std::vector<uint8_t> file((uint8_t*)h, (uint8_t*)h + sizeof(h));
    for (uint32_t face = 0; face < 6; ++face) {
        for (uint32_t i = 0; i < side * side; ++i) {
            uint32_t color = CubeColor(face);
            file.insert(file.end(), (uint8_t*)&color, (uint8_t*)&color + 4);
        }
    }
    return file;
}

class GrTexCubeLoadTest : public GrLoadFixture {
protected:
    void SetUp() override {
        GrLoadFixture::SetUp();
        startCubes = IGrTextureCubeCount();
    }
    void TearDown() override {
        // The base fixture is torn down first, so the count is taken after whatever it releases.
        GrLoadFixture::TearDown();
        EXPECT_EQ(startCubes, IGrTextureCubeCount()) << "every cube freed";
    }
    // A cube handle resolves through the same lookup as a 2D texture, so the cast is enough to
    // reach the data object.
    static CIGrTexture2dData* Data(HGrTextureCube cube) { return IGrTextureFromHandle((HGrTexture)cube)->m_data; }
    bool FramesUntilReady(HGrTextureCube cube) { return GrLoadFixture::FramesUntilReady(Data(cube)); }
    // Level `level` of a face as the device reads it, in ARGB 8888.
    static std::vector<uint32_t> Face(HGrTextureCube cube, uint32_t face, uint32_t level) {
        uint32_t size[2], levels, flags;
        Data(cube)->GetBits(size, &levels, &flags);
        // Halves the side per level but stops at 1: side 8 gives 1 at level 3. GetBits can itself
        // finish a load whose file is still being read, so calling Face may change the state a
        // test is looking at.
        uint32_t side = std::max(size[0] >> level, 1u);
        std::vector<uint32_t> texels(side * side);
        DdiTextureCubeBlt(Data(cube)->GetId(), face, texels.data(), GR_FORMAT_ARGB8888, side * 4, level);
        return texels;
    }
    static void ExpectTransparent(HGrTextureCube cube, const std::string& what) {
        CIGrTexture2dData* data = Data(cube);
        EXPECT_TRUE(data->m_ready) << what;
        EXPECT_FALSE(data->m_valid) << what;
        EXPECT_EQ(GR_FORMAT_DXT1, data->GetFormat()) << what;
        EXPECT_EQ(3u, data->m_levels) << what;
        // Comparing whole vectors checks the size as well: level 0 must have exactly 16 texels,
        // all equal to the first.
        for (uint32_t face : {0u, 5u})
            EXPECT_EQ(std::vector<uint32_t>(16, Face(cube, face, 0)[0]), Face(cube, face, 0)) << what;
        EXPECT_EQ(0u, Face(cube, 5, 0)[0] >> 24) << what << ": transparent";
        EXPECT_EQ(0u, Face(cube, 5, 2)[0] >> 24) << what << ": its generated levels too";
    }
    uint32_t startCubes = 0;
};

}  // namespace

TEST_F(GrTexCubeLoadTest, CubeFilesShareTheirOwnCacheAndReachTheDeviceFaceByFace) {
    std::wstring path = dir + L"sky.cube";
    WriteTestFile(path, CubeFile(8));
    HGrTextureCube a = GrTextureCubeLoad(path.c_str(), 0);
    HGrTextureCube b = GrTextureCubeLoad(path.c_str(), 0);
    HGrTextureCube flat = GrTextureCubeLoad(path.c_str(), GR_TEXTURE_NO_MIP_LEVELS);
    HGrTexture     plain = GrTextureLoad(path.c_str(), 0);
    EXPECT_EQ(IGrTextureFromHandle((HGrTexture)a), IGrTextureFromHandle((HGrTexture)b)) << "one read-only owner";
    EXPECT_NE(Data(a), Data(flat)) << "another mip wish, another entry";
    EXPECT_NE(Data(a), IGrTextureFromHandle(plain)->m_data) << "the 2D cache is another";
    EXPECT_EQ((uint32_t)DDI_TEXTURE_CUBE, Data(a)->GetTextureType());
    // Four loads make three entries: one shared by a and b, one for flat and one for the 2D load.
    EXPECT_EQ(startFiles + 3, IGrTextureFileCount());

    ASSERT_TRUE(FramesUntilReady(a));
    ASSERT_TRUE(FramesUntilReady(flat));
    EXPECT_TRUE(Data(a)->m_valid);
    EXPECT_EQ(4u, Data(a)->m_levels) << "8 x 8 down to 1 x 1, generated per face";
    EXPECT_EQ(1u, Data(flat)->m_levels);
    for (uint32_t face = 0; face < 6; ++face) {
        EXPECT_EQ(std::vector<uint32_t>(64, CubeColor(face)), Face(a, face, 0)) << face;
        // A solid face averages to itself, and the file is not compressed, so even the 1 x 1 level
        // must match exactly.
        EXPECT_EQ(CubeColor(face), Face(a, face, 3)[0]) << face;
    }
    // The fixture's own overload takes a cube handle and hides the base one, hence the qualified
    // call for a 2D texture.
    ASSERT_TRUE(GrLoadFixture::FramesUntilReady(IGrTextureFromHandle(plain)->m_data));
    EXPECT_EQ(std::vector<std::wstring>{}, Log()) << "the 2D load reads the first face";
    EXPECT_TRUE(IGrTextureFromHandle(plain)->m_data->m_valid);
    for (HGrTextureCube c : {a, b, flat})
        HandleClose(c);
    HandleClose(plain);
}

TEST_F(GrTexCubeLoadTest, BadCubeFilesLogALineAndShowTransparentFaces) {
    std::vector<uint8_t> cut = CubeFile(8);
    // One byte short is enough: 1663 bytes where the header calls for 1664.
    cut.resize(cut.size() - 1);
    struct Case {
        const wchar_t*       name;
        std::vector<uint8_t> file;
        const wchar_t*       message;
    } cases[] = {
        {L"flat.atex", Atex({8, 8}, 0), L"Cube texture '%s' format unrecognized"},
        {L"cut.cube", cut, L"Cube texture '%s' format unrecognized"},
        {L"unknown.cube", CubeFile(8, "ABCD"), L"Cube texture '%s' format unrecognized"},
        {L"huge.cube", CubeFile(1), L"Cube texture '%s' format unrecognized"},
        {L"small.cube", CubeFile(2), L"Cube texture '%s' dimensions too small"},
        {L"odd.cube", CubeFile(12), L"Cube texture '%s' dimensions not a power of two"},
    };
    // A header declaring 16384-texel sides: six faces past the block limit.
    const uint32_t hugeSide = 16384;
    // Bytes 12 and 16 are header words 3 and 4, the two sides. The file itself keeps only its six
    // texels, while the declared faces would take 6 GiB, more than 32 bits can count. Index 3 must
    // go on meaning huge.cube if cases are added.
    memcpy(cases[3].file.data() + 12, &hugeSide, 4);
    memcpy(cases[3].file.data() + 16, &hugeSide, 4);
    for (const Case& c : cases) {
        std::wstring path = dir + c.name;
        WriteTestFile(path, c.file);
        HGrTextureCube cube = GrTextureCubeLoad(path.c_str(), 0);
        ASSERT_TRUE(FramesUntilReady(cube));
        std::string name(path.begin(), path.end());
        ExpectTransparent(cube, name);
        wchar_t expected[512];
        StrPrintf(expected, 512, c.message, path.c_str());
        // Holds in each round because reading the log also empties it; a second line for one file
        // would fail here.
        EXPECT_EQ(std::vector<std::wstring>{expected}, Log()) << name;
        HandleClose(cube);
    }

    // A missing real file: a working handle, the fallback, no entry kept.
    std::wstring   missing = dir + L"missing.cube";
    HGrTextureCube cube = GrTextureCubeLoad(missing.c_str(), 0);
    // No frame has run since the load, so a missing real file must be settled within the call
    // itself.
    ExpectTransparent(cube, "missing");
    EXPECT_EQ(startFiles, IGrTextureFileCount());
    EXPECT_EQ(std::vector<std::wstring>{L"Cube texture '" + missing + L"' file not found"}, Log());
    HandleClose(cube);

}

TEST_F(GrTexCubeLoadTest, ArchiveCubesWaitTransparentUntilTheirFileArrives) {
    HGrTextureCube late = GrTextureCubeLoad(PseudoPath(0x3100).c_str(), 0);
    Frames(25);
    EXPECT_FALSE(Data(late)->m_ready);
    EXPECT_TRUE(Log().empty()) << "a missing archive file is not reported";
    EXPECT_EQ(std::vector<uint32_t>{Face(late, 5, 2)[0]}, Face(late, 5, 2)) << "face 5, level 2 while loading: 1 x 1";
    EXPECT_EQ(0u, Face(late, 5, 2)[0] >> 24);
    WriteStream(0x3100, 0, CubeFile(16));
    ASSERT_TRUE(FramesUntilReady(late));
    // 16, 8, 4, 2 and 1 make five levels, which is why level 4 below is the single texel.
    EXPECT_EQ(5u, Data(late)->m_levels);
    EXPECT_EQ(CubeColor(2), Face(late, 2, 4)[0]);

    // A file still being read is read at once when the device asks for the faces.
    WriteStream(0x3101, 0, CubeFile(4));
    HGrTextureCube now;
    {
        HeldFileOps held;
        now = GrTextureCubeLoad(PseudoPath(0x3101).c_str(), 0);
        ASSERT_FALSE(Data(now)->m_ready) << "still reading";
        uint32_t size[2], levels, flags;
        // Asking for the bits has to read the file on the spot, although the hold keeps queued
        // operations from starting. No frame runs in between, so nothing else could make the cube
        // ready.
        Data(now)->GetBits(size, &levels, &flags);
        EXPECT_TRUE(Data(now)->m_ready);
        EXPECT_EQ(4u, size[0]);
    }
    EXPECT_EQ(CubeColor(1), Face(now, 1, 0)[15]);
    EXPECT_TRUE(Log().empty());
    HandleClose(late);
    HandleClose(now);
}
