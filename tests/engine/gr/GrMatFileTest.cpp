#include "GrImageFixtures.h"
#include "GrTestDdi.h"

#include "base/rtl/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back((uint8_t)(v >> (8 * i)));
}

std::vector<uint8_t> Image(uint32_t signature = GR_MATFILE_SIGNATURE, uint32_t version = GR_MATFILE_VERSION) {
    std::vector<uint8_t> out;
    PutU32(&out, signature);
    PutU32(&out, version);
    return out;
}

void Chunk(std::vector<uint8_t>* out, uint32_t tag, const std::vector<uint8_t>& payload) {
    PutU32(out, tag);
    PutU32(out, (uint32_t)payload.size());
    out->insert(out->end(), payload.begin(), payload.end());
}

std::vector<uint8_t> HeaderPayload(uint8_t arrays, uint8_t textures, uint8_t transforms, uint8_t sortCode,
                                   uint16_t flags, uint16_t cube) {
    std::vector<uint8_t> p = {arrays, textures, transforms, sortCode, (uint8_t)flags, (uint8_t)(flags >> 8),
                              (uint8_t)cube, (uint8_t)(cube >> 8)};
    for (uint32_t level = 0; level < 4; ++level)
        PutU32(&p, 0x10u << level);
    return p;
}

// A layer table of two layers, arrays right after the offsets; `patch`
// changes a word of the payload (index counted in words from the count).
std::vector<uint8_t> LayersImage(uint32_t count = 2, int patchWord = -1, uint32_t patchValue = 0) {
    std::vector<uint32_t> words = {count, 20, 24, 28, 32, 36,
                                   6, 16,                    // ops
                                   (uint32_t)-5, (uint32_t)-3,  // coordinate arrays
                                   (uint32_t)-1, 1,           // transforms
                                   0x1 | 0x4, 0x400,          // flags
                                   1, 0};                     // texture indices
    if (patchWord >= 0)
        words[patchWord] = patchValue;
    std::vector<uint8_t> payload;
    for (uint32_t w : words)
        PutU32(&payload, w);
    std::vector<uint8_t> image = Image();
    Chunk(&image, GR_MATFILE_TAG_LAYERS, payload);
    return image;
}

class GrMatFileTest : public testing::Test {
protected:
    void SetUp() override { log = LogQueueOpen(0); }
    void TearDown() override { LogQueueClose(log); }
    std::vector<std::wstring> Log() { return grfix::ReadLog(log); }
    LogQueue* log = nullptr;
};

TEST_F(GrMatFileTest, ImagesAreRefusedForShortDataSignatureAndVersion) {
    std::vector<uint8_t> good = Image();
    struct Case {
        std::vector<uint8_t> bytes;
        const char*          reason;
    } cases[] = {
        {{}, "No or insufficient data"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 7), "No or insufficient data"},
        {good, nullptr},
        {Image(GR_MATFILE_SIGNATURE, 3), "Incorrect version"},
        {Image(0x414D4154 /* "TAMA" */), "Incorrect signature"},
    };
    for (const Case& c : cases) {
        const char* reason = IGrMaterialFileCheck(c.bytes.data(), c.bytes.size());
        EXPECT_STREQ(c.reason, reason) << c.bytes.size();
    }
    EXPECT_STREQ("No or insufficient data", IGrMaterialFileCheck(nullptr, 8));
    // Signature and version alone: acceptable, but no chunks and no header.
    IGrMaterialFileHeader header;
    EXPECT_FALSE(IGrMaterialFileFindChunk(good.data(), good.size(), GR_MATFILE_TAG_HEADER, nullptr));
    EXPECT_FALSE(IGrMaterialFileReadHeader(good.data(), good.size(), &header));
}

TEST_F(GrMatFileTest, ChunksAreFoundFirstByTagPastUnknownOnes) {
    std::vector<uint8_t> image = Image();
    Chunk(&image, 0x4B4E4B55, {1, 2, 3});
    Chunk(&image, GR_MATFILE_TAG_DX9, {9, 9});
    Chunk(&image, GR_MATFILE_TAG_DX9, {7});
    Chunk(&image, GR_MATFILE_TAG_LAYERS, {});
    uint32_t       size = 0;
    const uint8_t* dx9 = IGrMaterialFileFindChunk(image.data(), image.size(), GR_MATFILE_TAG_DX9, &size);
    ASSERT_TRUE(dx9);
    EXPECT_EQ(8 + 8 + 3, dx9 - image.data());
    EXPECT_EQ(2u, size);
    EXPECT_TRUE(IGrMaterialFileFindChunk(image.data(), image.size(), GR_MATFILE_TAG_LAYERS, &size));
    EXPECT_EQ(0u, size);
    EXPECT_FALSE(IGrMaterialFileFindChunk(image.data(), image.size(), GR_MATFILE_TAG_HEADER, &size));
}

// Every cut of an image and every lying chunk size: nothing is read past the
// end (a no-access page follows the bytes) and no chunk returned runs over.
TEST_F(GrMatFileTest, TruncatedOrLyingImagesStayInsideTheData) {
    std::vector<uint8_t> image = Image();
    Chunk(&image, GR_MATFILE_TAG_DX9, {1, 2, 3, 4, 5});
    Chunk(&image, GR_MATFILE_TAG_HEADER, HeaderPayload(2, 1, 1, 0, 0, 0));
    for (size_t cut = 0; cut <= image.size(); ++cut) {
        std::vector<uint8_t> part(image.begin(), image.begin() + cut);
        grfix::Guarded       g(part);
        ASSERT_TRUE(g.data);
        for (uint32_t tag : {GR_MATFILE_TAG_DX9, GR_MATFILE_TAG_HEADER, GR_MATFILE_TAG_LAYERS}) {
            uint32_t       size = 0;
            const uint8_t* c = IGrMaterialFileFindChunk(g.data, cut, tag, &size);
            if (c) {
                EXPECT_LE((size_t)(c - g.data) + 8 + size, cut) << cut;
            }
        }
        IGrMaterialFileHeader header;
        EXPECT_EQ(cut == image.size(), IGrMaterialFileReadHeader(g.data, cut, &header)) << cut;
    }
    for (uint32_t lie : {0xFFFFFFFFu, 0xFFFFFFF8u, 0x80000000u, 6u}) {
        std::vector<uint8_t> lying = image;
        lying[12] = (uint8_t)lie, lying[13] = (uint8_t)(lie >> 8), lying[14] = (uint8_t)(lie >> 16),
        lying[15] = (uint8_t)(lie >> 24);
        grfix::Guarded g(lying);
        ASSERT_TRUE(g.data);
        EXPECT_FALSE(IGrMaterialFileFindChunk(g.data, lying.size(), GR_MATFILE_TAG_HEADER, nullptr)) << lie;
    }
    // A header chunk too short for its fields is no header.
    std::vector<uint8_t> shortHeader = Image();
    std::vector<uint8_t> payload = HeaderPayload(2, 1, 1, 0, 0, 0);
    payload.resize(23);
    Chunk(&shortHeader, GR_MATFILE_TAG_HEADER, payload);
    IGrMaterialFileHeader header;
    EXPECT_FALSE(IGrMaterialFileReadHeader(shortHeader.data(), shortHeader.size(), &header));
}

TEST_F(GrMatFileTest, HeaderGivesSortOrderFlagsMasksAndChecksRanges) {
    std::vector<uint8_t> image = Image();
    Chunk(&image, GR_MATFILE_TAG_HEADER, HeaderPayload(3, 4, 2, 4, 0x1ff, 0x5));
    IGrMaterialFileHeader h;
    ASSERT_TRUE(IGrMaterialFileReadHeader(image.data(), image.size(), &h));
    EXPECT_EQ(3u, h.texArrayRange);
    EXPECT_EQ(4u, h.textureCount);
    EXPECT_EQ(2u, h.texTransformRange);
    EXPECT_EQ(7u, h.sortOrder);
    EXPECT_EQ(0x4000u | 0x80000 | 0x300000 | 0x40000000 | 0x20000 | 0x100000 | 0x4000000 | 0x400000, h.ddiFlags);
    EXPECT_EQ(5u, h.cubeMask);
    for (uint32_t level = 0; level < 4; ++level)
        EXPECT_EQ(0x10u << level, h.texMask[level]);

    const uint32_t orders[] = {1, 2, 3, 4, 7, 5, 6, 10, 11, 15, 16, 9, 2, 2};
    for (uint32_t code = 0; code < 14; ++code)
        EXPECT_EQ(orders[code], IGrMaterialFileSortOrder(code)) << code;
    EXPECT_EQ(2u, IGrMaterialFileSortOrder(255));

    Log();
    struct Case {
        uint8_t      arrays, transforms;
        const wchar_t* line;
    } cases[] = {
        {9, 0, L"Material texArrayRange 9 invalid."},
        {8, 9, L"Material texTransformRange 9 invalid."},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = Image();
        Chunk(&bad, GR_MATFILE_TAG_HEADER, HeaderPayload(c.arrays, 1, c.transforms, 0, 0, 0));
        EXPECT_FALSE(IGrMaterialFileReadHeader(bad.data(), bad.size(), &h));
        std::vector<std::wstring> lines = Log();
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::wstring::npos, lines[0].find(c.line)) << lines[0];
    }
}

TEST_F(GrMatFileTest, FileOpsAndLayerFlagsConvert) {
    const uint32_t ops[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 6, 0};
    for (uint32_t code = 0; code < 17; ++code)
        EXPECT_EQ(ops[code], IGrMaterialFileTexOp(code)) << code;
    EXPECT_EQ(0u, IGrMaterialFileTexOp(0xFFFFFFFFu));

    struct Case {
        uint32_t file, layer;
    } cases[] = {
        {0x1 | 0x4, 0x1 | 0x8},                   // one op argument with a constant colour
        {0x200000 | 0x10, 0x4 | 0x20},            // doubled modulate with a constant alpha
        {0x3 | 0x4, 0},                           // two op arguments: neither, and no arguments left
        {0x1 | 0x4 | 0x8 | 0x10, 0x1 | 0x10},     // colour from two sources: both cleared, alpha stays
        {0x1 | 0x4 | 0x10 | 0x8 | 0x20, 0},        // both colour and alpha doubled: nothing left
        {0x4 | 0x8, 0},                           // arguments without an op argument
        {0x1, 0},                                 // an op argument without arguments
        {0x40 | 0x80 | 0x100 | 0x200, 0x80 | 0x100 | 0x200 | 0x400},
        {0x400, GR_TEXFLAG_TRANSFORM},
        {0x800 | 0x1000 | 0x2000 | 0x4000, 0x1000 | 0x2000 | 0x4000 | 0x8000},
        {0x10000 | 0x20000, 0x20000 | 0x40000},
        {0x100000, GR_TEXFLAG_TEXTURE_IDENTITY},
        {0x8000 | 0x40000 | 0x80000 | 0xFFC00000u, 0},  // unmapped bits are dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.layer, IGrMaterialFileLayerFlags(c.file)) << std::hex << c.file;
}

TEST_F(GrMatFileTest, LayerTableConvertsAndStaysInsideItsChunk) {
    std::vector<uint8_t>  image = LayersImage();
    IGrMaterialFileLayers l;
    ASSERT_TRUE(IGrMaterialFileReadLayers(image.data(), image.size(), &l));
    EXPECT_EQ((std::vector<uint32_t>{7, 0}), l.texOps);
    EXPECT_EQ((std::vector<int32_t>{-2, -3}), l.texArrays);
    EXPECT_EQ((std::vector<int32_t>{-1, 1}), l.texTransforms);
    EXPECT_EQ((std::vector<uint32_t>{0x1 | 0x8, GR_TEXFLAG_TRANSFORM}), l.layerFlags);
    EXPECT_EQ((std::vector<int32_t>{1, 0}), l.texIndex);

    Log();
    struct Case {
        const char* name;
        uint32_t    count;
        int         word;
        uint32_t    value;
    } bad[] = {
        {"no layers", 0, -1, 0},
        {"33 layers", 33, -1, 0},
        {"array one word past the chunk", 2, 5, 40},
        {"array before the chunk", 2, 1, (uint32_t)-24},
        {"offset that wraps", 2, 3, 0x7FFFFFFF},
    };
    for (const Case& c : bad) {
        std::vector<uint8_t> b = LayersImage(c.count, c.word, c.value);
        grfix::Guarded       g(b);
        ASSERT_TRUE(g.data);
        EXPECT_FALSE(IGrMaterialFileReadLayers(g.data, b.size(), &l)) << c.name;
    }
    EXPECT_EQ(1u, Log().size()) << "one line for a bad table";
    for (size_t cut = 0; cut < image.size(); ++cut) {
        std::vector<uint8_t> part(image.begin(), image.begin() + cut);
        grfix::Guarded       g(part);
        ASSERT_TRUE(g.data);
        EXPECT_FALSE(IGrMaterialFileReadLayers(g.data, cut, &l)) << cut;
    }
}

}  // namespace
