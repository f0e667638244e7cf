// Textures from files: the cache shared by loads of one name, background
// decoding over frames with its byte budget, fallbacks with their log lines,
// archive files that arrive late, reloads, and interface images of model
// files.
#include "GrLoadFixture.h"
#include "TestChild.h"

#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/services/Riff.h"
#include "engine/gr/GrImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace grfix;

// Services of the models module, stood in: the impostor unpacker answers
// false and records the ids asked; the default texture is a 4 x 4 DXT1.
static std::vector<uint32_t> s_impostorIds;
// Flags of the calls to ModelCreateDefaultTexture, from which the interface image test tells
// whether the default picture was asked for.
static std::vector<uint32_t> s_defaultFlags;
bool IMdlDecompUnpackUiImpostor(uint32_t fileId) {
    s_impostorIds.push_back(fileId);
    // Tells the caller that nothing was unpacked, so it is left without an image; the test of file
    // id 0x3001 expects a null handle for that.
    return false;
}
HGrTexture ModelCreateDefaultTexture(uint32_t flags) {
    s_defaultFlags.push_back(flags);
    static const uint8_t block[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // A list of level pointers closed by a null. The one 8-byte block is a complete 4 x 4 DXT1
    // level.
    const ImgLevel       table[] = {(ImgLevel)block, nullptr};
    const uint32_t       size[2] = {4, 4};
    return GrTextureCreate(table, GR_FORMAT_DXT1, size, 1, flags);
}

namespace {

// Notes how many texture data objects exist before a test and expects the same number afterwards,
// so each test must close all its handles. Data reaches the object behind a handle, which several
// handles may share; comparing these pointers is how the tests see what the cache shares.
class GrTexLoadTest : public GrLoadFixture {
protected:
    void SetUp() override {
        GrLoadFixture::SetUp();
        startTextures = CIGrTexture2dData::s_textureCount;
    }
    void TearDown() override {
        GrLoadFixture::TearDown();
        EXPECT_EQ(startTextures, CIGrTexture2dData::s_textureCount) << "every texture freed";
    }
    bool FramesUntilReady(HGrTexture texture) { return GrLoadFixture::FramesUntilReady(Data(texture)); }
    static CIGrTexture2dData* Data(HGrTexture texture) { return IGrTextureFromHandle(texture)->m_data; }
    static void ExpectFallback(HGrTexture texture, const char* what) {
        CIGrTexture2dData* data = Data(texture);
        EXPECT_TRUE(data->m_ready) << what;
        EXPECT_FALSE(data->m_valid) << what;
        EXPECT_EQ(GR_FORMAT_DXT1, data->m_format) << what;
        EXPECT_EQ(4u, data->m_dims.x) << what;
        EXPECT_EQ(3u, data->m_levels) << what;
        // Guards the read of m_bits below. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        ASSERT_TRUE(data->m_bits) << what;
        // In DXT1 this block has two equal end colours and index 3 throughout, which reads as
        // transparent.
        EXPECT_EQ(std::vector<uint8_t>(8, 0xff), std::vector<uint8_t>(data->m_bits[0], data->m_bits[0] + 8)) << what;
    }

    uint32_t startTextures = 0;
};

}  // namespace

TEST_F(GrTexLoadTest, LoadsOfOneNameShareByTheirFlags) {
    std::wstring path = dir + L"a.atex";
    WriteTestFile(path, Atex({8, 8}, 0));
    HGrTexture a = GrTextureLoad(path.c_str(), 0);
    HGrTexture b = GrTextureLoad(path.c_str(), 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(IGrTextureFromHandle(a), IGrTextureFromHandle(b)) << "one read-only owner";
    HGrTexture c = GrTextureLoad(path.c_str(), GR_TEXTURE_ENABLE_MODIFICATION);
    HGrTexture d = GrTextureLoad(path.c_str(), GR_TEXTURE_ENABLE_MODIFICATION);
    // Handles that allow modification get an owner each, but until something is changed they share
    // the pixels of the read-only ones, as the next two checks show.
    EXPECT_NE(IGrTextureFromHandle(c), IGrTextureFromHandle(d));
    EXPECT_EQ(Data(a), Data(c));
    EXPECT_EQ(Data(c), Data(d)) << "owners of one data object";
    HGrTexture e = GrTextureLoad(path.c_str(), GR_TEXTURE_NO_MIP_LEVELS);
    EXPECT_NE(Data(a), Data(e)) << "another mip wish, another entry";
    // Five loads make two entries: a to d share one, and e has its own because it wants no mip
    // levels.
    EXPECT_EQ(startFiles + 2, IGrTextureFileCount());

    ASSERT_TRUE(FramesUntilReady(a));
    EXPECT_TRUE(Data(a)->m_valid);
    EXPECT_EQ(GR_FORMAT_DXT1, Data(a)->m_format);
    EXPECT_EQ(4u, Data(a)->m_levels);
    ASSERT_TRUE(FramesUntilReady(e));
    EXPECT_EQ(1u, Data(e)->m_levels);
    EXPECT_TRUE(Log().empty());
    for (HGrTexture t : {a, b, c, d, e})
        HandleClose(t);
}

TEST_F(GrTexLoadTest, BadFilesLeaveTheFallbackAndALine) {
    std::vector<uint8_t> atex = Atex({8, 8}, 0);
    struct Case {
        const wchar_t*       name;
        std::vector<uint8_t> file;
        const wchar_t*       message;
    } cases[] = {
        {L"small.pcx", Pcx({3, 3}, nullptr), L"Texture '%s' dimensions too small"},
        {L"odd.pcx", Pcx({6, 8}, nullptr), L"Texture '%s' dimensions not a power of two"},
        {L"junk.atex", std::vector<uint8_t>(100, 0x42), L"Texture '%s' format unrecognized"},
        {L"cut.atex", std::vector<uint8_t>(atex.begin(), atex.begin() + atex.size() / 2),
         L"Texture '%s' format unrecognized"},
    };
    for (const Case& c : cases) {
        std::wstring path = dir + c.name;
        WriteTestFile(path, c.file);
        HGrTexture texture = GrTextureLoad(path.c_str(), 0);
        // Ready means that the load is settled, even if it failed; m_valid tells success from
        // failure.
        ASSERT_TRUE(FramesUntilReady(texture));
        ExpectFallback(texture, "bad file");
        wchar_t expected[512];
        StrPrintf(expected, 512, c.message, path.c_str());
        // Reading the log empties it, so each round sees the lines of its own file only.
        EXPECT_EQ(std::vector<std::wstring>{expected}, Log()) << c.name;
        HandleClose(texture);
    }

    // A missing real file: a working handle, the fallback, no entry kept.
    std::wstring missing = dir + L"missing.atex";
    HGrTexture   texture = GrTextureLoad(missing.c_str(), 0);
    // Checked without running a frame: a missing real file is settled in the load call, and the
    // entry count below is back at its start.
    ExpectFallback(texture, "missing");
    EXPECT_EQ(startFiles, IGrTextureFileCount());
    EXPECT_EQ(std::vector<std::wstring>{L"Texture '" + missing + L"' file not found"}, Log());
    HandleClose(texture);
}

TEST_F(GrTexLoadTest, ArchiveFilesAreRetriedUntilTheyArrive) {
    std::wstring late = PseudoPath(0x1234), junk = PseudoPath(0x1235);
    HGrTexture   texture = GrTextureLoad(late.c_str(), 0);
    // Waiting loads are first visited after 10 frames, so after 25 the missing file has been tried
    // and the texture must still be waiting.
    Frames(25);
    EXPECT_FALSE(Data(texture)->m_ready);
    EXPECT_TRUE(Log().empty()) << "a missing archive file is not reported";

    WriteStream(0x1234, 0, Atex({16, 16}, 1));
    ASSERT_TRUE(FramesUntilReady(texture));
    EXPECT_TRUE(Data(texture)->m_valid);
    EXPECT_EQ(16u, Data(texture)->m_dims.x);
    // 16, 8, 4, 2 and 1: five levels, although the file holds one.
    EXPECT_EQ(5u, Data(texture)->m_levels) << "the chain made from the one level";

    WriteStream(0x1235, 0, std::vector<uint8_t>(64, 1));
    HGrTexture bad = GrTextureLoad(junk.c_str(), 0);
    ASSERT_TRUE(FramesUntilReady(bad));
    // For an archive file the line shows its id in six hex digits in place of the pseudo path.
    EXPECT_EQ(std::vector<std::wstring>{L"Texture '0x001235' format unrecognized"}, Log());
    HandleClose(texture);
    HandleClose(bad);
}

TEST_F(GrTexLoadTest, AFrameDecodesUntilItsBytesPassTheBudget) {
    // Three files of 32788 bytes: the second brings the count past 65536.
    // Their reads wait until every texture is made, so none is decoded at
    // its load.
    std::vector<HGrTexture> textures;
    {
        HeldFileOps held;
        for (uint32_t i = 0; i < 3; ++i) {
            std::vector<uint8_t> file = Atex({256, 256}, 1, i);
            // 256 x 256 texels of DXT1 take 32768 bytes, and the file adds 20. One file stays
            // below 65536; two come to 65576 and pass it.
            ASSERT_EQ(32788u, file.size());
            WriteStream(0x2000 + i, 0, file);
            textures.push_back(GrTextureLoad(PseudoPath(0x2000 + i).c_str(), 0));
        }
        for (HGrTexture t : textures)
            ASSERT_FALSE(Data(t)->m_ready) << "still reading";
    }
    // With all reads complete, only the frame count and the byte budget decide what is decoded in
    // the frames below.
    ASSERT_TRUE(FileOpsDone());
    Frames(9);
    for (HGrTexture t : textures)
        EXPECT_FALSE(Data(t)->m_ready) << "no visit before 10 frames";
    Frames(1);
    EXPECT_TRUE(Data(textures[0])->m_ready);
    // The budget is compared with the bytes already decoded, so the file that passes it is still
    // finished in that frame and only the third waits for the next.
    EXPECT_TRUE(Data(textures[1])->m_ready);
    EXPECT_FALSE(Data(textures[2])->m_ready);
    Frames(1);
    EXPECT_TRUE(Data(textures[2])->m_ready);
    for (HGrTexture t : textures)
        HandleClose(t);
}

TEST_F(GrTexLoadTest, AReloadWhoseFileHasGoneShowsTheFallback) {
    std::wstring path = dir + L"gone.atex";
    WriteTestFile(path, Atex({8, 8}, 0));
    HGrTexture texture = GrTextureLoad(path.c_str(), DDI_TEXTURE_TRANSFER_DEVICE);
    ASSERT_TRUE(FramesUntilReady(texture));
    uint32_t id = Data(texture)->m_id;
    // Drops the pixels, as the device may once it has its own copy. The texture now depends on its
    // file, which is deleted next.
    DdiTextureReleaseBits(id);
    EXPECT_EQ(nullptr, Data(texture)->m_bits);
    DeleteFileW(path.c_str());

    uint32_t format = 0, bits = 0;
    // Asking for the format of a texture without pixels starts the reload: m_ready, true before,
    // is false afterwards.
    DdiTextureGetFormat(id, 0, &format, &bits);
    EXPECT_EQ(uint32_t(GR_FORMAT_DXT1), format) << "the placeholder meanwhile";
    EXPECT_FALSE(Data(texture)->m_ready);
    ASSERT_TRUE(FramesUntilReady(texture));
    // The earlier valid load does not count any more; a failed reload ends in the same state as a
    // failed first load.
    ExpectFallback(texture, "gone");
    EXPECT_EQ(std::vector<std::wstring>{L"Texture '" + path + L"' file not found"}, Log());
    HandleClose(texture);
}

TEST_F(GrTexLoadTest, InterfaceImagesOfModelFiles) {
    // A chunk container whose chunk 4003 holds the header and an image.
    auto container = [](uint32_t version, const std::vector<uint8_t>& image) {
        HRiff            riff = RiffCreate(2);
        TArray<uint8_t>* chunk = RiffChunkBeginWrite(riff, 4003);
        // The version comes first. The cases show that version 1 is read and version 2 gives no
        // image at all, not even the default picture.
        uint32_t         header[4] = {version, 0, 1, 16};
        chunk->Append((const uint8_t*)header, 16);
        chunk->Append(image.data(), (uint32_t)image.size());
        RiffChunkEndWrite(riff, 4003);
        TArray<uint8_t> out;
        RiffSerialize(riff, &out);
        HandleClose(riff);
        return Bytes(out);
    };
    struct Case {
        const wchar_t*       name;
        std::vector<uint8_t> file;
        int                  expect;  // 0 none, 1 the image, 2 the default picture
    } cases[] = {
        {L"good.mdl", container(1, Pcx({8, 8}, nullptr)), 1},
        {L"odd.mdl", container(1, Pcx({6, 8}, nullptr)), 2},
        {L"junk.mdl", container(1, std::vector<uint8_t>(40, 7)), 2},
        {L"version.mdl", container(2, Pcx({8, 8}, nullptr)), 0},
        {L"plain.mdl", Pcx({8, 8}, nullptr), 0},
    };
    for (const Case& c : cases) {
        std::wstring path = dir + c.name;
        WriteTestFile(path, c.file);
        s_defaultFlags.clear();
        // Preset to a non-null value, so that a null afterwards proves the call wrote it.
        HGrTexture main = (HGrTexture)1, second = (HGrTexture)1;
        GrTextureLoadUiImages(path.c_str(), &main, 0, &second, 0);
        EXPECT_EQ(nullptr, second) << "no second image from a real path";
        EXPECT_EQ(c.expect != 0, main != nullptr);
        // The caller passes flags 0, yet the default picture is asked for with 64, exactly once
        // and only for an image that cannot be used.
        EXPECT_EQ(c.expect == 2 ? std::vector<uint32_t>{64} : std::vector<uint32_t>{}, s_defaultFlags);
        if (c.expect == 1) {
            EXPECT_EQ(GR_FORMAT_RGB888, Data(main)->m_format);
        }
        if (main)
            HandleClose(main);
    }

    // Stream 1 of a file id holds the image bare; without stream 1 the models
    // module is asked to unpack it.
    WriteStream(0x3000, 1, Pcx({8, 8}, nullptr));
    s_impostorIds.clear();
    HGrTexture main = nullptr, second = (HGrTexture)1;
    GrTextureLoadUiImages(PseudoPath(0x3000).c_str(), &main, 0, &second, 0);
    EXPECT_EQ(nullptr, second) << "no stream 12";
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(FramesUntilReady(main));
    EXPECT_TRUE(Data(main)->m_valid);
    EXPECT_EQ(GR_FORMAT_RGB888, Data(main)->m_format);
    EXPECT_TRUE(s_impostorIds.empty());
    HandleClose(main);
    // Nothing was written under this id, so the call has to fall through to the models module.
    // main still holds the closed handle, and the null check shows that it was replaced.
    GrTextureLoadUiImages(PseudoPath(0x3001).c_str(), &main, 0, &second, 0);
    EXPECT_EQ(nullptr, main);
    EXPECT_EQ(std::vector<uint32_t>{0x3001}, s_impostorIds);
}

// ---------------------------------------------------------------------------
// Modification queue

namespace {

constexpr uint32_t MOD = GR_TEXTURE_ENABLE_MODIFICATION;

// Fills ARGB bits, converts them to the wanted format and hands the converted copy over with the
// ownership flag. Only the first allocation is freed here; freeing the second as well would
// release it twice. The result can be modified, as the queue tests need.
HGrTexture Solid(uint32_t w, uint32_t h, uint32_t colour, EGrFormat format = GR_FORMAT_ARGB8888) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, {w, h}, 1, nullptr);
    for (uint32_t i = 0; i < w * h; ++i)
        ((uint32_t*)bits[0])[i] = colour;
    ImgBits converted = ImgMemAlloc(format, {w, h}, 1, nullptr);
    ImgBlt(converted, nullptr, format, nullptr, bits, nullptr, GR_FORMAT_ARGB8888, nullptr, {w, h}, 1, 0, nullptr);
    MemFree(bits);
    const uint32_t size[2] = {w, h};
    return GrTextureCreate(converted, format, size, 1, MOD | GR_TEXTURE_TRANSFER_OWNERSHIP);
}

HGrTexture Blank(uint32_t w, uint32_t h) {
    const uint32_t size[2] = {w, h};
    return GrTextureCreateBlank(GR_FORMAT_ARGB8888, size, 0, 0);
}

// Reads level 0 straight from memory, so it does not apply waiting changes as a device fetch
// would. It fits only ARGB8888 textures that have their bits. Texel (40, 40) of a texture 64 wide
// is element 2600.
uint32_t Pixel(CIGrTexture2dData* data, uint32_t x, uint32_t y) {
    return ((const uint32_t*)data->m_bits[0])[y * data->m_dims.x + x];
}

}  // namespace

TEST_F(GrTexLoadTest, TheBudgetHoldsBackTheSixtyFirstAdjustment) {
    // Starts a new frame, so that the count of 60 below covers this test's changes only.
    Frames(1);
    HGrTexture texture = Solid(8, 8, 0xff808080);
    for (int i = 0; i < 60; ++i)
        GrTextureAdjustColor(texture, 0, 1, 0, 1, 1);
    // On this 8 x 8 texture an adjustment costs 1, and 60 of them use up the frame's budget with
    // none left waiting.
    EXPECT_EQ(60u, IGrTextureGetModifyCount());
    CIGrTexture2dData* data = Data(texture);
    EXPECT_EQ(nullptr, data->m_modHead);
    // Cleared by hand, so that the check below shows that recording a change sets it again.
    data->m_released = false;
    GrTextureAdjustColor(texture, 0.25f, 1, 0, 1, 1);
    EXPECT_NE(nullptr, data->m_modHead) << "recorded";
    EXPECT_TRUE(data->m_released);
    // Still the original grey: the 60 applied adjustments were neutral, and the one that darkens
    // or brightens has only been recorded.
    EXPECT_EQ(0xff808080u, Pixel(data, 0, 0));
    Frames(1);
    EXPECT_EQ(nullptr, data->m_modHead) << "the next frame's pass";
    EXPECT_NE(0xff808080u, Pixel(data, 0, 0));

    // A device fetch applies a recorded change at once, whatever the budget.
    for (int i = 0; i < 61; ++i)
        GrTextureAdjustColor(texture, 0, 1, 0, 1, 1);
    // Sixty-one changes exceed a frame's 60 whatever the last pass has used, so at least one must
    // be waiting.
    ASSERT_NE(nullptr, data->m_modHead);
    uint32_t dims[2], levels, flags;
    DdiTextureGetBits(data->m_id, dims, &levels, &flags);
    EXPECT_EQ(nullptr, data->m_modHead);
    HandleClose(texture);
}

TEST_F(GrTexLoadTest, BlitsWaitForLoadingSourcesInTheOrderIssued) {
    // A (loading) -> B, then B -> C: C must get A's pixels through B.
    const uint32_t     at[2] = {0, 0}, whole[4] = {0, 0, 8, 8};
    std::vector<uint8_t> image = Pcx({8, 8}, nullptr);
    // The archive has no such file yet, so this source stays without pixels until the stream is
    // written below.
    HGrTexture         a = GrTextureLoad(PseudoPath(0x4000).c_str(), GR_TEXTURE_BLIT_SOURCE);
    HGrTexture         b = Solid(8, 8, 0xff0000ff), c = Solid(8, 8, 0xff00ff00);
    GrTextureBlt(b, at, a, whole, 0, 0);
    GrTextureBlt(c, at, b, whole, 0, 0);
    EXPECT_NE(nullptr, Data(b)->m_modHead);
    // B has pixels of its own, but copying them now would give C the old blue. A source with
    // waiting changes therefore holds back its readers too.
    EXPECT_NE(nullptr, Data(c)->m_modHead) << "B has a change before it";
    Frames(15);
    EXPECT_EQ(0xff00ff00u, Pixel(Data(c), 0, 0));

    WriteStream(0x4000, 0, image);
    ASSERT_TRUE(FramesUntilReady(a));
    // Once A has its pixels, one more frame lets the queue pass run both blits, B first.
    Frames(1);
    EXPECT_EQ(nullptr, Data(c)->m_modHead);
    ImgBits  decoded = nullptr;
    EGrFormat format;
    Coord2u  dims;
    ASSERT_EQ(1u, GrImageDecode((uint32_t)image.size(), image.data(), &decoded, nullptr, &format, &dims, nullptr));
    const uint8_t* p = decoded[0];
    // The decoder stores blue, green, red, so p[2] moves to the red position: bytes 10, 20, 30 in
    // hex give 0xff302010.
    uint32_t       expected = 0xff000000u | p[2] << 16 | p[1] << 8 | p[0];
    // Bits from the image decoder go back through GrImageFree, not through MemFree as those of
    // ImgMemAlloc do.
    GrImageFree(decoded);
    EXPECT_EQ(expected, Pixel(Data(b), 0, 0));
    EXPECT_EQ(expected, Pixel(Data(c), 0, 0)) << "C was written after B";
    for (HGrTexture t : {a, b, c})
        HandleClose(t);
}

TEST_F(GrTexLoadTest, CopiesIntoBlankTexturesAndWhatTheyCost) {
    HGrTexture big = Solid(128, 128, 0xff112233);
    HGrTexture blank = Blank(64, 64);
    const uint32_t origin[2] = {0, 0}, inside[2] = {32, 32};
    GrTextureCopy(blank, origin, big, 0);
    CIGrTexture2dData* data = Data(blank);
    ASSERT_NE(nullptr, data->m_bits);
    // The source is larger than the target, so the copy is cut off at the target's 64 x 64 texels.
    EXPECT_EQ(0xff112233u, Pixel(data, 63, 63));
    EXPECT_EQ(0u, IGrTextureGetModifyCount()) << "an unblended blit costs nothing";

    // Only a quarter covered: the rest of the new copy is zero.
    HGrTexture part = Blank(64, 64);
    // Placed at (32, 32), the source reaches only the lower right 32 x 32 texels.
    GrTextureCopy(part, inside, big, 0);
    EXPECT_EQ(0u, Pixel(Data(part), 0, 0));
    EXPECT_EQ(0xff112233u, Pixel(Data(part), 40, 40));

    HGrTexture wide = Solid(128, 32, 0x80ffffff), small = Solid(64, 64, 0x80ffffff);
    GrTextureCopy(blank, origin, wide, GR_BLT_BLEND);
    EXPECT_EQ(10u, IGrTextureGetModifyCount());
    GrTextureCopy(blank, origin, small, GR_BLT_BLEND);
    // Both blended sources hold 4096 texels, yet the wide one costs 10 and this one, the same size
    // as its target, costs 1. The cost does not follow the texel count of the source.
    EXPECT_EQ(11u, IGrTextureGetModifyCount());
    Frames(1);
    for (HGrTexture t : {big, blank, part, wide, small})
        HandleClose(t);
}

TEST_F(GrTexLoadTest, LevelRemovalAndAlphaSampling) {
    HGrTexture dxt = Solid(8, 4, 0xff808080, GR_FORMAT_DXT1);
    // The next level would be 4 x 2, lower than a DXT1 block. The request is turned down with a
    // log line.
    GrTextureRemoveLevel(dxt, 0);
    EXPECT_EQ(std::vector<std::wstring>{L"ProcessRemoveLevel(): Attempted to remove last level"}, Log());
    EXPECT_EQ(0u, GrTextureSampleAlpha(dxt, 0.5f, 0.5f, 0)) << "not DXT5";

    HGrTexture argb = Solid(16, 16, 0xff808080);
    uint32_t   levels = Data(argb)->m_levels;
    GrTextureRemoveLevel(argb, 1);
    EXPECT_EQ(8u, Data(argb)->m_dims.x);
    EXPECT_EQ(levels - 1, Data(argb)->m_levels);

    HGrTexture alpha = Solid(8, 8, 0x40808080, GR_FORMAT_DXT5);
    // An 8 x 8 chain ends at level 3, so level 7 must be answered from an existing level. The
    // tolerance of 2 leaves room for the DXT5 compression of alpha.
    EXPECT_NEAR(0x40, (int)GrTextureSampleAlpha(alpha, 0.5f, 0.5f, 7), 2) << "the level is capped";

    // A texture left with the fallback answers 0.
    std::wstring missing = dir + L"missing.atex";
    HGrTexture   fallback = GrTextureLoad(missing.c_str(), 0);
    // Called only to empty the log of the line about the missing file.
    Log();
    EXPECT_EQ(0u, GrTextureSampleAlpha(fallback, 0.5f, 0.5f, 0));
    for (HGrTexture t : {dxt, argb, alpha, fallback})
        HandleClose(t);
}

TEST_F(GrTexLoadTest, ClosingTexturesDropsTheirWaitingChanges) {
    const uint32_t at[2] = {0, 0}, whole[4] = {0, 0, 8, 8};
    HGrTexture     source = GrTextureLoad(PseudoPath(0x4100).c_str(), GR_TEXTURE_BLIT_SOURCE);
    HGrTexture     target = Solid(8, 8, 0xff0000ff);
    GrTextureBlt(target, at, source, whole, 0, 0);
    // Neutral or not, this change cannot overtake the blit before it, which waits for a source
    // that does not arrive. The target therefore closes with both still recorded.
    GrTextureAdjustColor(target, 0, 1, 0, 0.3f, 0.8f);
    ASSERT_NE(nullptr, Data(target)->m_modHead);
    HandleClose(target);
    HandleClose(source);
    // Runs the queue pass with both textures gone; an entry left behind would make it touch freed
    // data.
    Frames(1);
}

TEST_F(GrTexLoadTest, AModifiedTextureLeavesTheCache) {
    std::wstring path = dir + L"m.atex";
    WriteTestFile(path, Atex({8, 8}, 0));
    // One round changes the texture while its file is still being read, the other after its pixels
    // have arrived. Both must end with the same sizes.
    for (bool loadFirst : {false, true}) {
        std::optional<HeldFileOps> held;
        if (!loadFirst)
            held.emplace();  // the file is still being read at the change
        HGrTexture modified = GrTextureLoad(path.c_str(), MOD);
        if (loadFirst) {
            ASSERT_TRUE(FramesUntilReady(modified));
        }
        EXPECT_EQ(loadFirst, Data(modified)->m_ready);
        GrTextureRemoveLevel(modified, 0);
        // With pixels present the level is removed at once and nothing stays queued; without them
        // the removal is recorded.
        EXPECT_EQ(!loadFirst, Data(modified)->m_modHead != nullptr) << "a change waits for the pixels";
        HGrTexture again = GrTextureLoad(path.c_str(), MOD);
        // Lets the reads start only after both loads were made, so the second load really meets an
        // unfinished first one. In the other round the optional is empty and this does nothing.
        held.reset();
        EXPECT_NE(Data(modified), Data(again)) << "later loads read the file anew";
        ASSERT_TRUE(FramesUntilReady(modified));
        // The recorded removal needs one more queue pass after the pixels have arrived.
        Frames(1);
        EXPECT_EQ(4u, Data(modified)->m_dims.x);
        ASSERT_TRUE(FramesUntilReady(again));
        // The second load keeps the full 8 x 8 of the file, so the removal has not reached it
        // through the cache.
        EXPECT_EQ(8u, Data(again)->m_dims.x);
        HandleClose(modified);
        HandleClose(again);
    }
}
