// Material files: images refused, chunks, headers, layer tables and preparation.
#include "GrImageFixtures.h"
#include "GrTestDdi.h"
#include "GrTestFiles.h"

#include "base/rtl/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Writes the lowest byte first whatever the machine's byte order: 0x12345678 becomes 78 56 34 12.
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back((uint8_t)(v >> (8 * i)));
}

// The shortest image that passes the check: 8 bytes, signature and version. Chunks are appended
// after it, so the first tag is at byte 8 and the first payload at byte 16.
std::vector<uint8_t> Image(uint32_t signature = GR_MATFILE_SIGNATURE, uint32_t version = GR_MATFILE_VERSION) {
    std::vector<uint8_t> out;
    PutU32(&out, signature);
    PutU32(&out, version);
    return out;
}

// The stored size counts the payload without the 8 bytes of tag and size. Nothing is padded, so an
// odd payload leaves the next chunk unaligned and a reader can't count on aligned words.
void Chunk(std::vector<uint8_t>* out, uint32_t tag, const std::vector<uint8_t>& payload) {
    PutU32(out, tag);
    PutU32(out, (uint32_t)payload.size());
    out->insert(out->end(), payload.begin(), payload.end());
}

std::vector<uint8_t> HeaderPayload(uint8_t arrays, uint8_t textures, uint8_t transforms, uint8_t sortCode,
                                   uint16_t flags, uint16_t cube) {
    // Four single bytes, two 16-bit values with the low byte first, then four words: 24 bytes, the
    // least that a header chunk may have.
    std::vector<uint8_t> p = {arrays, textures, transforms, sortCode, (uint8_t)flags, (uint8_t)(flags >> 8),
                              (uint8_t)cube, (uint8_t)(cube >> 8)};
    // The texture masks are 0x10, 0x20, 0x40 and 0x80, all different, so a mixed-up level shows.
    for (uint32_t level = 0; level < 4; ++level)
        PutU32(&p, 0x10u << level);
    return p;
}

// A layer table of two layers, arrays right after the offsets; `patch`
// changes a word of the payload (index counted in words from the count).
std::vector<uint8_t> LayersImage(uint32_t count = 2, int patchWord = -1, uint32_t patchValue = 0) {
    // Each offset counts from its own field: word 1 lies at byte 4, and 4 + 20 = 24 is where the
    // ops begin; word 5 lies at byte 20, and 20 + 36 = 56 is where the texture indices begin. The
    // payload is 16 words, 64 bytes.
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
    // The queue is opened for each test, so the lines a test reads come from its own run.
    void SetUp() override { log = LogQueueOpen(0); }
    void TearDown() override { LogQueueClose(log); }
    // Reading takes the lines out of the queue. Tests call it without using the result to drop
    // what came before the step they check.
    std::vector<std::wstring> Log() { return grfix::ReadLog(log); }
    LogQueue* log = nullptr;
};

TEST_F(GrMatFileTest, ImagesAreRefusedForShortDataSignatureAndVersion) {
    std::vector<uint8_t> good = Image();
    // A null reason means that the image is accepted. Each refused image has one thing wrong, so
    // the text shows which check caught it. The 7 bytes are one short of the two words needed.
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
    // A null address is refused even when the size claims enough bytes.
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
    // The result points to the chunk's tag, not to its payload: 8 bytes of image head, 8 of the
    // unknown chunk's tag and size, and its 3 payload bytes put it at byte 19. The size, by
    // contrast, counts the payload alone.
    EXPECT_EQ(8 + 8 + 3, dx9 - image.data());
    EXPECT_EQ(2u, size);
    // An empty chunk counts as found; a caller tells it from an absent one by the pointer, not by
    // the size.
    EXPECT_TRUE(IGrMaterialFileFindChunk(image.data(), image.size(), GR_MATFILE_TAG_LAYERS, &size));
    EXPECT_EQ(0u, size);
    EXPECT_FALSE(IGrMaterialFileFindChunk(image.data(), image.size(), GR_MATFILE_TAG_HEADER, &size));
}

// Every cut of an image and every lying chunk size: nothing is read past the
// end (a no-access page follows the bytes) and no chunk returned runs over.
TEST_F(GrMatFileTest, TruncatedOrLyingImagesStayInsideTheData) {
    std::vector<uint8_t> image = Image();
    Chunk(&image, GR_MATFILE_TAG_DX9, {1, 2, 3, 4, 5});
    // The header chunk comes last, so every cut damages it and it may be read from the whole image
    // alone.
    Chunk(&image, GR_MATFILE_TAG_HEADER, HeaderPayload(2, 1, 1, 0, 0, 0));
    for (size_t cut = 0; cut <= image.size(); ++cut) {
        std::vector<uint8_t> part(image.begin(), image.begin() + cut);
        grfix::Guarded       g(part);
        ASSERT_TRUE(g.data);
        for (uint32_t tag : {GR_MATFILE_TAG_DX9, GR_MATFILE_TAG_HEADER, GR_MATFILE_TAG_LAYERS}) {
            uint32_t       size = 0;
            const uint8_t* c = IGrMaterialFileFindChunk(g.data, cut, tag, &size);
            if (c) {
                // From the tag found, the 8 bytes of tag and size and the whole payload must fit
                // into what is left after the cut.
                EXPECT_LE((size_t)(c - g.data) + 8 + size, cut) << cut;
            }
        }
        IGrMaterialFileHeader header;
        EXPECT_EQ(cut == image.size(), IGrMaterialFileReadHeader(g.data, cut, &header)) << cut;
    }
    // The size of the first chunk is replaced; it lies at bytes 12 to 15. 0xFFFFFFF8 plus the 8
    // bytes before the payload wraps to 0 in 32 bits and would lead back to the same chunk. 6 is
    // one more than the true size and puts the search one byte past the next tag.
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
    // One byte short of the 24, while the chunk size states the 23 truthfully, so it is the length
    // of the payload that has to be checked.
    payload.resize(23);
    Chunk(&shortHeader, GR_MATFILE_TAG_HEADER, payload);
    IGrMaterialFileHeader header;
    EXPECT_FALSE(IGrMaterialFileReadHeader(shortHeader.data(), shortHeader.size(), &header));
}

TEST_F(GrMatFileTest, HeaderGivesSortOrderFlagsMasksAndChecksRanges) {
    std::vector<uint8_t> image = Image();
    // All nine flag bits are set at once, so the expected value is the union of what each one
    // converts to. Sort code 4 becomes order 7, as in the table below.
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

    // Indexed by the code in the file. The last two entries and code 255 show that a code past the
    // table becomes 2 instead of being refused.
    const uint32_t orders[] = {1, 2, 3, 4, 7, 5, 6, 10, 11, 15, 16, 9, 2, 2};
    for (uint32_t code = 0; code < 14; ++code)
        EXPECT_EQ(orders[code], IGrMaterialFileSortOrder(code)) << code;
    EXPECT_EQ(2u, IGrMaterialFileSortOrder(255));

    // Drops earlier lines, because each case below expects to find exactly one.
    Log();
    struct Case {
        uint8_t      arrays, transforms;
        const wchar_t* line;
    } cases[] = {
        {9, 0, L"Material texArrayRange 9 invalid."},
        {8, 9, L"Material texTransformRange 9 invalid."},
    };
    // A value of 8 is still allowed: the second case has 8 arrays and is refused for its
    // transforms alone.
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
    // Codes 0 to 5 stay as they are, 6 to 14 move up by one, and 15 takes the place left at 6. So
    // 12 becomes 13. From 16 on the result is 0.
    const uint32_t ops[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 6, 0};
    for (uint32_t code = 0; code < 17; ++code)
        EXPECT_EQ(ops[code], IGrMaterialFileTexOp(code)) << code;
    EXPECT_EQ(0u, IGrMaterialFileTexOp(0xFFFFFFFFu));

    // Many bits just move up by one place, such as 0x40 to 0x80 and 0x800 to 0x1000. The argument
    // bits depend on each other: a colour or alpha named by two sources loses both, and an op
    // argument is kept only together with an argument.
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
    // The expected values show which columns are converted: op 6 becomes 7 and op 16 becomes 0,
    // array -5 becomes -2 while -3 stays, flags are mapped, and transforms and texture indices
    // pass unchanged.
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
        // Value replaces the payload word numbered by word. Word 5 lies at byte 20, so 40 starts
        // its two-word array at byte 60 and ends it at 68, past the 64 bytes. Word 1 lies at byte
        // 4, so -24 points to 20 bytes before the payload.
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
    // The five refusals together leave a single line, so a damaged table does not flood the log.
    EXPECT_EQ(1u, Log().size()) << "one line for a bad table";
    // Stops before the full size: the layer chunk is the last thing in the image, so every true
    // cut must be refused.
    for (size_t cut = 0; cut < image.size(); ++cut) {
        std::vector<uint8_t> part(image.begin(), image.begin() + cut);
        grfix::Guarded       g(part);
        ASSERT_TRUE(g.data);
        EXPECT_FALSE(IGrMaterialFileReadLayers(g.data, cut, &l)) << cut;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Binary materials: images from memory and files, checked on first use.

namespace {

using grfix::FileOpsDone;
using grfix::HeldFileOps;
using grfix::PseudoPath;
using grfix::WriteStream;
using grfix::WriteTestFile;

// One layer with the codes as a file stores them, before any conversion. A transform of -1 means
// none; otherwise it indexes the map given with the material, not a transform slot.
struct FileLayer {
    uint32_t op, flags;
    int32_t  texArray, transform, texIndex;
};

// What a material image holds; the defaults make a valid two-layer image:
// a load and a modulate whose layer has a modulating op argument with vertex
// colour and alpha (file flags 0x32), texture indices swapped, the second
// layer's transform index 0.
struct MatSpec {
    uint8_t                arrays = 2, textures = 2, transforms = 1, sortCode = 4;
    uint16_t               flags = 0x80, cube = 0;
    // In the order of FileLayer's fields. The texture indices are swapped against the layer order
    // so that a compiler ignoring them would show.
    std::vector<FileLayer> layers = {{0, 0, 0, -1, 1}, {12, 0x32, 1, 0, 0}};
    bool                   header = true, layerTable = true, dx9 = true;
    uint32_t               layerCount = 0xFFFFFFFF;  // as stored; all means layers.size()
};

// Writes the chunks in the order header, layer table, DX9. The cut test works out its byte
// positions from that order and from the default spec, so a change here has to be made there too.
std::vector<uint8_t> Amat(const MatSpec& m) {
    std::vector<uint8_t> image = Image();
    if (m.header)
        Chunk(&image, GR_MATFILE_TAG_HEADER, HeaderPayload(m.arrays, m.textures, m.transforms, m.sortCode, m.flags, m.cube));
    if (m.layerTable) {
        const uint32_t n = (uint32_t)m.layers.size();
        std::vector<uint8_t> p;
        // A count other than the default is stored as it is while the arrays keep their real
        // length, which gives tables that lie about their size.
        PutU32(&p, m.layerCount == 0xFFFFFFFF ? n : m.layerCount);
        // Field a lies at byte 4 + 4a and its array at 24 + 4na; the value stored is the
        // difference. For two layers this gives 20, 24, 28, 32 and 36, the same as in LayersImage.
        for (uint32_t a = 0; a < 5; ++a)  // each array right after the offsets, relative to its own field
            PutU32(&p, 20 - 4 * a + 4 * n * a);
        // The five loops follow the order of the offsets: ops, coordinate arrays, transforms,
        // flags, texture indices. Changing one without the other would fill the columns with each
        // other's values.
        for (const FileLayer& l : m.layers) PutU32(&p, l.op);
        for (const FileLayer& l : m.layers) PutU32(&p, (uint32_t)l.texArray);
        for (const FileLayer& l : m.layers) PutU32(&p, (uint32_t)l.transform);
        for (const FileLayer& l : m.layers) PutU32(&p, l.flags);
        for (const FileLayer& l : m.layers) PutU32(&p, (uint32_t)l.texIndex);
        Chunk(&image, GR_MATFILE_TAG_LAYERS, p);
    }
    if (m.dx9)
        Chunk(&image, GR_MATFILE_TAG_DX9, {0xD9, 0x51, 0x00, 0x01});
    return image;
}

class GrMatBinaryTest : public GrMatFileTest {
protected:
    // The count of file records is taken before the test makes a material, and TearDown compares
    // against it.
    void SetUp() override {
        grfix::TestArchive();
        GrTestSetUp();
        device = GrDeviceCreate(0, 0, nullptr);
        GrMatFileTest::SetUp();
        startFiles = IGrMaterialFileCount(nullptr);
        dir = grfix::Wide(TestTempDir(testing::UnitTest::GetInstance()->current_test_info()->name())) + L"\\";
        // Four textures of one 4 x 4 block each, 8 bytes in DXT1, with a different first byte. A
        // test may pass a texture count of up to 4.
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t dims[2] = {4, 4};
            const uint8_t  block[8] = {(uint8_t)i};
            const ImgLevel table[] = {(ImgLevel)block, nullptr};
            textures[i] = GrTextureCreate((ImgBits)table, GR_FORMAT_DXT1, dims, 1, 0);
        }
    }
    void TearDown() override {
        // Textures and device are released first, then the base class closes the log. A test has
        // to close its own materials, or the record check at the end fails.
        for (HGrTexture t : textures)
            HandleClose(t);
        HandleClose(device);
        GrMatFileTest::TearDown();
        EXPECT_EQ(startFiles, IGrMaterialFileCount(nullptr)) << "no file record left";
    }
    static CIGrMaterial* Mat(HGrMaterial h) { return IGrMaterialFromHandle(h); }
    // Asking for the shader id also counts as a first use, so by the time it returns the image has
    // been prepared and the flags and sort order are those of the header.
    static uint32_t ShaderId(HGrMaterial h, uint32_t* ddiFlags = nullptr, uint32_t* sortOrder = nullptr) {
        uint32_t id, f, set, flags, sort;
        IGrMaterialGetDdi(Mat(h), &id, &f, &set, &flags, &sort);
        if (ddiFlags)
            *ddiFlags = f;
        if (sortOrder)
            *sortOrder = sort;
        return id;
    }
    static CIGrShader* Shader(HGrMaterial h) {
        // Looked up by id and not owned: the pointer is good while the material is open.
        return static_cast<CIGrShader*>(IGrIdLookup(DDI_ID_SHADER, ShaderId(h)));
    }
    // The records of pass 0 through callback slot 23 (offer 8), and its answer.
    static uint32_t Pass0(HGrMaterial h, std::vector<DdiStage>* out) {
        // The count goes in as the number of records offered and comes back as the number used.
        // The vector is given the same 8 entries before the call and is trimmed to the answer
        // afterwards.
        uint32_t counts[1] = {8}, ddiFlags = 0, last = 0;
        out->assign(8, DdiStage{});
        uint32_t answer = g_grDdiCallbacks.materialGetPass(ShaderId(h), 0, counts, out->data(), &ddiFlags, &last);
        out->resize(counts[0]);
        return answer;
    }
    // The default map of one slot, 5, fits the default spec, which has one transform. The texture
    // array is passed from its start, and textureCount tells how much of it belongs to the
    // material.
    HGrMaterial FromData(const std::vector<uint8_t>& image, uint32_t textureCount = 2,
                         std::vector<uint32_t> map = {5}, uint32_t flags = 0) {
        return GrMaterialCreateFromData((uint32_t)image.size(), image.data(), textureCount, textures,
                                        (uint32_t)map.size(), map.data(), flags);
    }
    HGrMaterial Load(const std::wstring& name, std::vector<uint32_t> map = {5}, uint32_t flags = 0) {
        // Load passes two textures, as many as the default spec states.
        return GrMaterialLoad(name.c_str(), 2, textures, (uint32_t)map.size(), map.data(), flags);
    }
    // Gives the number of files still waiting to be read, not the number of records that the call
    // returns.
    static uint32_t Pending() {
        uint32_t pending = 0;
        IGrMaterialFileCount(&pending);
        return pending;
    }
    // Looks for a part of a line, so the test does not depend on what the log puts around the
    // text.
    bool Contains(const std::vector<std::wstring>& lines, const std::wstring& text) {
        for (const std::wstring& l : lines) {
            if (l.find(text) != std::wstring::npos)
                return true;
        }
        return false;
    }

    GrTestDdi    ddi;  // the device below draws into the recording stand-in
    HGrDevice    device = nullptr;
    HGrTexture   textures[4] = {};
    uint32_t     startFiles = 0;
    std::wstring dir;
};

void ExpectRecord(const DdiStage& want, const DdiStage& got, const char* what) {
    // Compares the records word by word, so every field counts and a failure prints them all. This
    // needs a DdiStage made of 32-bit fields.
    EXPECT_EQ(std::vector<uint32_t>((const uint32_t*)&want, (const uint32_t*)(&want + 1)),
              std::vector<uint32_t>((const uint32_t*)&got, (const uint32_t*)(&got + 1)))
        << what;
}

}  // namespace

TEST_F(GrMatBinaryTest, MemoryImagesAreSharedPreparedOnFirstUseAndCompiledFromTheirLayerTable) {
    std::vector<uint8_t> image = Amat(MatSpec());
    // Equal bytes at another address: sharing has to go by content, not by pointer.
    std::vector<uint8_t> copy = image;
    HGrMaterial a = FromData(image);
    HGrMaterial b = FromData(copy);
    // The same image with other flags must be a material of its own, though both use the one copy
    // of the image.
    HGrMaterial other = FromData(image, 2, {5}, 0x80);
    ASSERT_TRUE(a && b && other);
    EXPECT_EQ(Mat(a), Mat(b)) << "byte-equal images: one material";
    EXPECT_NE(Mat(a), Mat(other));
    EXPECT_TRUE(Log().empty()) << "nothing checked before the first use";

    uint32_t ddiFlags = 0, sortOrder = 0;
    ShaderId(a, &ddiFlags, &sortOrder);
    EXPECT_EQ(7u, sortOrder) << "sort code 4";
    EXPECT_EQ((uint32_t)DDI_MATERIAL_TRANSLUCENT, ddiFlags) << "header bits, no converted ones";
    ShaderId(other, &ddiFlags, nullptr);
    EXPECT_EQ(DDI_MATERIAL_TRANSLUCENT | 0x10u, ddiFlags) << "culling off converts to 0x10";
    uint32_t arrays = 0, transforms = 0;
    IGrMaterialGetTexArrayRange(Mat(a), &arrays);
    IGrMaterialGetTexTransformRange(Mat(a), &transforms);
    EXPECT_EQ(2u, arrays);
    EXPECT_EQ(6u, transforms) << "one past the largest slot of the map";
    EXPECT_TRUE(IGrMaterialIsValid(Mat(a)));
    EXPECT_TRUE(GrMaterialIsReady(a));
    // The header wrote 0x10 << level, so level 0 gives 0x10 and level 3 gives 0x80.
    EXPECT_EQ(0x10u, Shader(a)->GetTextureMask(0));
    EXPECT_EQ(0x80u, Shader(a)->GetTextureMask(3));

    uint32_t        mapCount = 0;
    const uint32_t* map = nullptr;
    const uint8_t*  dx9 = (const uint8_t*)IGrShaderGetBinary(Shader(a), GR_MATFILE_TAG_DX9, &mapCount, &map);
    ASSERT_TRUE(dx9);
    // The chunk is returned from its tag, so its first payload byte is at offset 8.
    EXPECT_EQ(0xD9, dx9[8]);
    ASSERT_EQ(1u, mapCount);
    EXPECT_EQ(5u, map[0]);
    EXPECT_EQ(dx9, IGrShaderGetBinary(Shader(other), GR_MATFILE_TAG_DX9, &mapCount, &map)) << "one source";
    EXPECT_FALSE(IGrShaderGetBinary(Shader(a), 0x58585858, &mapCount, &map));

    // The layer that modulates by vertex colour moves to the front; texture
    // indices, coordinate arrays and transforms come from the table and map.
    std::vector<DdiStage> recs;
    // Two layers and a terminator make three records. The first comes from file layer 1: op 12 has
    // become 13, texture 0, array 1, and transform index 0 is looked up in the map as slot 5. The
    // second is file layer 0 with texture 1 and no transform; having lost the front place, its
    // load has become a modulate.
    EXPECT_EQ(1u, Pass0(a, &recs));
    ASSERT_EQ(3u, recs.size());
    ExpectRecord({0x401, 13, 16, 0x62, 0, 1, 5, DDI_INVALID_ID, DDI_INVALID_ID}, recs[0], "op argument first");
    ExpectRecord({0x1, 13, 16, 0, 1, 0, -1, DDI_INVALID_ID, DDI_INVALID_ID}, recs[1], "reversed load");
    ExpectRecord({0, 0, GR_TEXOPS, 0, -1, 0x7fffffff, -1, DDI_INVALID_ID, DDI_INVALID_ID}, recs[2], "terminator");
    EXPECT_TRUE(Log().empty());
    for (HGrMaterial h : {a, b, other})
        HandleClose(h);
}

// Each case: an image, the textures and map given, whether the material
// stays valid, the pass it gets and the line logged (when the text is new).
TEST_F(GrMatBinaryTest, PreparationChecksTheImageAgainstTheMaterial) {
    // Being valid and being compiled are separate: a wrong array range spoils the material though
    // its layers compile, and a missing layer table leaves it valid with the default pass.
    struct Case {
        const char*           name;
        MatSpec               spec;
        uint32_t              textureCount;
        std::vector<uint32_t> map;
        bool                  valid, compiled;
        const wchar_t*        line;
    };
    // Applies one change to the valid default, so each case fails or passes for that change alone.
    auto with = [](std::function<void(MatSpec&)> change) {
        MatSpec m;
        change(m);
        return m;
    };
    // Extra textures and a longer map are accepted, while too few of either make the material
    // invalid. A cube mask that differs is logged and does no more.
    const Case cases[] = {
        {"signature and version only", with([](MatSpec& m) { m.header = m.layerTable = m.dx9 = false; }), 2, {5},
         false, false, nullptr},
        {"texArrayRange 9", with([](MatSpec& m) { m.arrays = 9; }), 2, {5}, false, true, nullptr},
        {"three textures expected, four given", with([](MatSpec& m) { m.textures = 3; }), 4, {5}, true, true,
         L"Material expected 3 textures but got 4."},
        {"three textures expected, two given", with([](MatSpec& m) { m.textures = 3; }), 2, {5}, false, true,
         L"Material expected 3 textures but got 2."},
        {"cube mask differs", with([](MatSpec& m) { m.cube = 1; }), 2, {5}, true, true,
         L"Embedded material texture types 0x1 don't match collage 0x0!"},
        {"map shorter than the header says", with([](MatSpec& m) { m.transforms = 2; }), 2, {5}, false, true,
         nullptr},
        {"map longer than the header says", MatSpec(), 2, {5, 6}, true, true, nullptr},
        {"sort code 12", with([](MatSpec& m) { m.sortCode = 12; }), 2, {5}, true, true, nullptr},
        {"no layer table", with([](MatSpec& m) { m.layerTable = false; }), 2, {5}, true, false, nullptr},
        {"no layers", with([](MatSpec& m) { m.layerCount = 0; }), 2, {5}, false, false, nullptr},
        {"33 layers", with([](MatSpec& m) { m.layerCount = 33; }), 2, {5}, false, false, nullptr},
        {"texture index past the textures", with([](MatSpec& m) { m.layers[0].texIndex = 2; }), 2, {5}, false,
         true, L"Material layer texture 2 invalid for 2 textures."},
        {"negative texture index", with([](MatSpec& m) { m.layers[0].texIndex = -1; }), 2, {5}, false, true,
         L"Material layer texture -1 invalid for 2 textures."},
        {"transform index past the map", with([](MatSpec& m) { m.layers[1].transform = 1; }), 2, {5}, false,
         false, L"Material layer table indices or flags invalid."},
        {"transform index -2", with([](MatSpec& m) { m.layers[1].transform = -2; }), 2, {5}, false, false,
         nullptr},
        {"identity layer without op argument", with([](MatSpec& m) { m.layers[1].flags = 0x100000; }), 2, {5},
         false, false, nullptr},
    };
    Log();
    for (const Case& c : cases) {
        HGrMaterial h = FromData(Amat(c.spec), c.textureCount, c.map);
        // Creation succeeds for every case, since the image is not judged before the first use in
        // the next line.
        ASSERT_TRUE(h) << c.name;
        EXPECT_EQ(c.valid, IGrMaterialIsValid(Mat(h))) << c.name;
        EXPECT_EQ(c.valid, GrMaterialIsReady(h)) << c.name;
        uint32_t sortOrder = 0;
        ShaderId(h, nullptr, &sortOrder);
        if (c.valid) {
            // Sort code 12 is past the table and falls back to 2; the other cases keep code 4,
            // which gives 7.
            EXPECT_EQ(c.spec.sortCode == 12 ? 2u : 7u, sortOrder) << c.name;
        }
        std::vector<DdiStage> recs;
        EXPECT_EQ(c.compiled ? 1u : 0u, Pass0(h, &recs)) << c.name;
        if (!c.compiled) {
            // Without a compiled table the answer is 0, but the records are still usable: the
            // default pass and its terminator.
            ASSERT_EQ(2u, recs.size()) << c.name;
            ExpectRecord(GR_DEFAULT_PASS[0], recs[0], c.name);
        }
        std::vector<std::wstring> lines = Log();
        if (c.line) {
            EXPECT_TRUE(Contains(lines, c.line)) << c.name << ": " << (lines.empty() ? "" : std::string(lines[0].begin(), lines[0].end()));
        }
        HandleClose(h);
    }
}

// Every cut of a valid image and lying sizes: the image is copied and read
// only inside its bytes (a no-access page follows the caller's copy), the
// material is valid only with its header whole and no chunk cut off.
TEST_F(GrMatBinaryTest, CutAndLyingImagesNeverReadPastTheirData) {
    std::vector<uint8_t> image = Amat(MatSpec());
    // 8 bytes of image head, 8 of chunk head and 24 of header payload put the layer chunk at byte
    // 40. Its payload has 24 bytes of count and offsets and 40 of arrays, so it ends at 112. The
    // DX9 chunk adds 8 + 4 and ends at 124, the end of the image.
    const size_t         layersAt = 8 + 8 + 24, layersEnd = layersAt + 8 + 24 + 5 * 4 * 2, dx9End = layersEnd + 12;
    ASSERT_EQ(GR_MATFILE_TAG_LAYERS, *(const uint32_t*)&image[layersAt]);
    Log();
    for (size_t cut = 1; cut <= image.size(); ++cut) {
        std::vector<uint8_t> part(image.begin(), image.begin() + cut);
        grfix::Guarded       g(part);
        ASSERT_TRUE(g.data);
        // A chunk counts as cut off when its tag and size are there but its payload is not whole.
        // With fewer than those 8 bytes left, as for a cut at 45, the rest is ignored and the
        // image passes as one without that chunk.
        const bool tableCut = cut >= layersAt + 8 && cut < layersEnd;
        const bool chunkCut = (cut >= 16 && cut < layersAt) || tableCut || (cut >= layersEnd + 8 && cut < dx9End);
        EXPECT_EQ(chunkCut, IGrMaterialFileTruncated(g.data, cut)) << cut;
        // The map is a temporary that lasts until the end of this statement, so it is there for
        // the whole call but not afterwards.
        HGrMaterial h = GrMaterialCreateFromData((uint32_t)cut, g.data, 2, textures, 1, std::vector<uint32_t>{5}.data(), 0);
        ASSERT_TRUE(h);
        const bool headerWhole = cut >= layersAt;
        EXPECT_EQ(headerWhole && !chunkCut, IGrMaterialIsValid(Mat(h))) << cut;
        std::vector<DdiStage> recs;
        // The pass needs the layer table alone, so a cut between bytes 112 and 119 still compiles;
        // from 120 to 123 the DX9 chunk is cut off and the whole image is turned down.
        EXPECT_EQ(cut >= layersEnd && !chunkCut ? 1u : 0u, Pass0(h, &recs)) << cut;
        uint32_t        mapCount;
        const uint32_t* map;
        EXPECT_EQ(cut == image.size(), IGrShaderGetBinary(Shader(h), GR_MATFILE_TAG_DX9, &mapCount, &map) != nullptr);
        HandleClose(h);
    }
    EXPECT_TRUE(Contains(Log(), L"Material image cut short.")) << "a damaged image is logged";
    // The byte position and the word written there. The layer count 0x40000000 times 4 is 0 in 32
    // bits, so a size check that wraps would let it through. The last entry is -32 in a field at
    // payload byte 20 and points in front of the payload.
    struct Lie {
        size_t   at;
        uint32_t value;
    } lies[] = {
        {8 + 4, 0xFFFFFFFF},         // header chunk size
        {8 + 4, 0xFFFFFFF0},
        {layersAt + 4, 0xFFFFFFF8},  // layer table size
        {layersAt + 4, 25},
        {layersAt + 8, 0x40000000},  // layer count
        {layersAt + 12, 0x7FFFFFF0}, // an array offset
        {layersAt + 28, 0xFFFFFFE0},
    };
    for (const Lie& l : lies) {
        std::vector<uint8_t> bad = image;
        memcpy(&bad[l.at], &l.value, 4);
        HGrMaterial h = FromData(bad);
        EXPECT_FALSE(IGrMaterialIsValid(Mat(h))) << l.at << " " << l.value;
        std::vector<DdiStage> recs;
        EXPECT_EQ(0u, Pass0(h, &recs));
        HandleClose(h);
    }
}

TEST_F(GrMatBinaryTest, FilesAreReadInTheBackgroundOnceAndSharedByName) {
    std::vector<uint8_t> image = Amat(MatSpec());
    const std::wstring   path = dir + L"a.amat";
    WriteTestFile(path, image);
    HGrMaterial a = Load(path);
    HGrMaterial b = Load(path);
    // Other flags give another material, but the file name is the same, so it hangs on the same
    // record and the file is not read again.
    HGrMaterial c = Load(path, {5}, 0x1);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Mat(a), Mat(b));
    EXPECT_EQ(startFiles + 1, IGrMaterialFileCount(nullptr)) << "one record for the name";
    // The read has to be over before the frame, because it is the frame that takes in its result.
    ASSERT_TRUE(FileOpsDone());
    GrDeviceEndFrame(device);
    EXPECT_EQ(0u, Pending()) << "read by the next frame";
    DeleteFileW(path.c_str());  // read once: the copy is kept
    EXPECT_TRUE(IGrMaterialIsValid(Mat(a)));
    EXPECT_TRUE(IGrMaterialIsValid(Mat(c)));
    uint32_t        mapCount;
    const uint32_t* map;
    EXPECT_EQ(IGrShaderGetBinary(Shader(a), GR_MATFILE_TAG_DX9, &mapCount, &map),
              IGrShaderGetBinary(Shader(c), GR_MATFILE_TAG_DX9, &mapCount, &map))
        << "one source";
    std::vector<DdiStage> recs;
    EXPECT_EQ(1u, Pass0(a, &recs));
    EXPECT_TRUE(Log().empty());
    // All three must be closed before the count returns to its start, since any of them keeps the
    // source and with it the record.
    for (HGrMaterial h : {a, b, c})
        HandleClose(h);
    EXPECT_EQ(startFiles, IGrMaterialFileCount(nullptr)) << "the record goes with its source";

    // A first use before any frame waits for the file.
    WriteTestFile(path, image);
    HeldFileOps held;  // still being read at the first use
    HGrMaterial now = Load(path);
    // One file is pending before the query and none after it, with no frame in between, so the
    // query itself has to bring the read to its end.
    EXPECT_EQ(1u, Pending());
    EXPECT_TRUE(IGrMaterialIsValid(Mat(now)));
    EXPECT_EQ(0u, Pending());
    HandleClose(now);
}

TEST_F(GrMatBinaryTest, MissingAndRefusedFilesLeaveTheMaterialInvalid) {
    const std::wstring missing = dir + L"missing.amat";
    // A missing file still gives a handle: the fault is logged while loading, and the material
    // turns out invalid when it is asked.
    HGrMaterial        m = Load(missing);
    ASSERT_TRUE(m);
    std::vector<std::wstring> lines = Log();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::wstring::npos, lines[0].find(L"Material '" + missing + L"' file not found"));
    EXPECT_EQ(startFiles, IGrMaterialFileCount(nullptr)) << "the record is dropped";
    EXPECT_FALSE(IGrMaterialIsValid(Mat(m)));
    HandleClose(m);

    // An archive file that is not there: no line, the source stays empty.
    HGrMaterial late = Load(PseudoPath(0x5000));
    // Nothing is pending, so the lookup is already over. The stream written next comes too late
    // and does not bring the material to life.
    EXPECT_EQ(0u, Pending());
    WriteStream(0x5000, 0, Amat(MatSpec()));
    EXPECT_FALSE(IGrMaterialIsValid(Mat(late)));
    lines = Log();
    EXPECT_FALSE(Contains(lines, L"not found"));
    HandleClose(late);

    std::vector<uint8_t> good = Amat(MatSpec());
    std::vector<uint8_t> badVersion = good, badSignature = good;
    // Byte 4 is the low byte of the version, which follows the signature.
    badVersion[4] = 3;
    memcpy(&badSignature[0], "TAMA", 4);
    struct Case {
        uint32_t             id;
        std::vector<uint8_t> bytes;
        const wchar_t*       line;
    } cases[] = {
        {0x5001, std::vector<uint8_t>(good.begin(), good.begin() + 7),
         L"Failed to load material from '0x005001': No or insufficient data"},
        {0x5002, badSignature, L"Failed to load material from '0x005002': Incorrect signature"},
        {0x5003, badVersion, L"Failed to load material from '0x005003': Incorrect version"},
    };
    for (const Case& c : cases) {
        WriteStream(c.id, 0, c.bytes);
        HGrMaterial h = Load(PseudoPath(c.id));
        // This query is the first use and waits for the read, so the log can be taken right after
        // it.
        EXPECT_FALSE(IGrMaterialIsValid(Mat(h))) << c.id;
        lines = Log();
        EXPECT_TRUE(Contains(lines, c.line)) << c.id;
        std::vector<DdiStage> recs;
        EXPECT_EQ(0u, Pass0(h, &recs));
        HandleClose(h);
    }
}

// Layer tables of random ops and flags, compiled pass after pass for offers of
// 2 to 8 records: whatever a file holds, the compiler asserts nothing, every
// pass fits its offer and the passes end.
TEST_F(GrMatBinaryTest, RandomLayerTablesCompileWithoutFault) {
    const uint32_t fileBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800,
                                 0x1000, 0x2000, 0x4000, 0x10000, 0x20000, 0x100000, 0x200000};
    // A fixed seed gives the same tables on each run, so the round number in a failure message is
    // enough to find the table again.
    uint32_t       seed = 12345;
    // The state is stepped first, then returned without its low 8 bits, which repeat after short
    // cycles in a generator of this kind and would make the small remainders below follow a
    // pattern.
    auto           next = [&seed]() { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    uint32_t       compiled = 0;
    for (uint32_t round = 0; round < 300; ++round) {
        MatSpec m;
        m.layers.clear();
        // The first 200 rounds have 1 to 6 layers, the last 100 up to 32, the largest count that
        // is accepted.
        const uint32_t count = 1 + next() % (round < 200 ? 6 : 32);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t flags = 0;
            for (uint32_t bit : fileBits) {
                if (next() % 5 == 0)
                    flags |= bit;
            }
            // Ops run from 0 to 17, so past the table too. Arrays run from -3 to 1, transforms are
            // -1 or 0 and textures 0 or 1, which fits the two textures and one map slot given; a
            // table so tends to fail over its flags, not its indices.
            m.layers.push_back({next() % 18, flags, (int32_t)(next() % 5) - 3, (int32_t)(next() % 2) - 1,
                                (int32_t)(next() % 2)});
        }
        HGrMaterial h = FromData(Amat(m));
        ASSERT_TRUE(h);
        const uint32_t offer = 2 + round % 7;
        // One count for each pass. Those of earlier passes stay in place, and the callback gets
        // the whole array each time.
        uint32_t       counts[80] = {};
        DdiStage       records[9];
        uint32_t       pass = 0, last = 0;
        for (; pass < 80 && !last; ++pass) {
            counts[pass] = offer;
            uint32_t ddiFlags = 0;
            const uint32_t answer =
                g_grDdiCallbacks.materialGetPass(ShaderId(h), pass, counts, records, &ddiFlags, &last);
            ASSERT_LE(counts[pass], offer) << round;
            // An answer of 0 means that the table was refused or not compiled, so there is no
            // further pass to ask for.
            if (!answer)
                break;
            // Counts tables, not passes: it grows when pass 0 has been answered.
            compiled += pass == 0;
        }
        // Reaching 80 would mean that the compiler kept asking for another pass without finishing
        // the layers.
        EXPECT_LT(pass, 80u) << round;
        HandleClose(h);
    }
    // Keeps the test from passing emptily: if nearly every random table were refused, the checks
    // above would have seen no compiled pass.
    EXPECT_GT(compiled, 50u) << "most tables are valid";
}
