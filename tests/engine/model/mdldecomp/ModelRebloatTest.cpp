// Rebloating stored model files: the run-time file and the collision file
// written for the file id, a model built from them, sound effects bound by
// variant, failed chunks reported and left out, and seeded byte flips.
#include "engine/model/mdldecomp/ModelDecomp.h"
#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "tests/engine/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

// The ids also appear as six hex digits in the log texts the tests look for, such as 0x006201, so
// a changed id needs its text changed too.
constexpr uint32_t FILE_STORED = 0x6201, FILE_FLIPPED = 0x6202, FILE_PARTIAL = 0x6203, FILE_OTHER = 0x6204,
                   FILE_JOINED = 0x6205, FILE_NOT_A_NUMBER = 0x6206;

// One quad; its first vertex's x is `firstX`.
std::vector<uint8_t> StoredGeometry(float firstX = 0.0f) {
    FixtureBytes b;
    // The 0x55 written just below is the geometry's class flags, which the collision file must
    // repeat.
    b.U32(MODEL_FILE_VERSION).U32(0).U32(0x8).U32(0).U32(0).U32(0);
    b.U8(1).U8(0).U16(0).U8(1).U8(0).U16(0).U32(0).U32(0x55).F32(0.0f).F32(0.0f);
    // One layered material of one shader.
    b.U8(0).U8(0).U32(0).U8(0).U8(1);
    b.U16(0x0001).U8(0).U32(0).U8(1).U8(0);
    // One geoset: a quad on transform 0.
    b.U32(1);
    // The words follow the order of a stored geoset's header: flags, material, 6 indices, 4
    // vertices, one texture set, one run, one transform and no seams.
    b.U32(0).U32(0).U32(6).U32(4).U32(1).U32(1).U32(1).U32(0);
    for (uint16_t i : {0, 1, 3, 0, 3, 2}) b.U16(i);
    // With the default firstX the corners are (0, 0), (1, 0), (0, 1) and (1, 1); only vertex 0
    // takes the parameter.
    for (uint32_t v = 0; v < 4; ++v) b.F32(v ? float(v & 1) : firstX).F32(float(v >> 1)).F32(0.0f);
    for (uint32_t v = 0; v < 4; ++v) b.U16(0x7FFF).U16(0x3FFF);
    b.U16(1).U16(1).U16(4).U16(4).U16(0).U16(0);
    for (uint32_t v = 0; v < 4; ++v) b.U16(static_cast<uint16_t>(v * 1000)).U16(0);
    // One run of four vertices, its transform count and transform 0 end the chunk, so a byte
    // appended to the result belongs to no section.
    b.U16(4).U8(1).U8(0);
    return b.bytes;
}

// A skeleton of bones transforms with translations and rotations (near the
// identity) at 0 and 1000, and sequences of the ids; with sounds, two
// sound effects of sequence 100: variant 1 binds, variant 2 has no sequence.
std::vector<uint8_t> StoredSkeleton(uint32_t bones = 1, std::vector<uint32_t> ids = {100, 100}, bool sounds = true) {
    FixtureBytes b;
    // Bit 0x200 announces the sound section, so it must be set exactly when the sound effects are
    // written at the end.
    b.U32(MODEL_FILE_VERSION).U32(0).U32(0x10 | (sounds ? 0x200 : 0)).U32(0).U32(0).U32(1);
    // The 0x77 is the skeleton's class flags, which come back as the last word of the collision
    // signature.
    b.U32(static_cast<uint32_t>(ids.size())).U32(0x77);
    b.F32(0.0f).U32(0).F32(0.0f);
    b.U32(0).F32(20.0f).F32(40.0f).F32(0.0f);  // cylinder slot 0
    b.U32(bones).U32(bones);
    for (uint32_t i = 0; i < bones; ++i) {
        // Each transform has two translation keys and two rotation keys, and none of the third
        // kind.
        b.F32(0).F32(0).F32(0).U32(0).U16(2).U16(2).U16(0);
        b.U8(0x40).U8(0xE8).U8(0x0F);  // times 0 and 1000
        // The six floats are the two translations, (0, 1, 2) and (3, 4, 5).
        for (int k = 0; k < 6; ++k) b.F32(float(k));
        b.U8(0x40).U8(0xE8).U8(0x0F);
        for (int k = 0; k < 3; ++k) b.U8(0xBF).U8(0xFF).U8(0x03);
        for (int k = 0; k < 3; ++k) b.U8(0x00);
    }
    // Sequences with the same id are told apart by their order: with {100, 100} the first is
    // variant 0 and the second variant 1.
    for (uint32_t id : ids) b.U32(id).U32(0).U32(100000).U8(0).U8(0).F32(1.0f).U32(0);
    if (sounds) {
        b.U32(2).U32(0);
        // The byte after the sequence id is the variant. Variant 1 finds the second sequence 100,
        // while variant 2 on the next line would need a third.
        b.U32(5).U32(100).U8(1).U8(0).F32(1.0f).U16(0).U16(0).U16(0);
        b.U32(7).U32(100).U8(2).U8(0).F32(1.0f).U16(0).U16(0).U16(0);
    }
    return b.bytes;
}

std::vector<uint8_t> Versioned(const std::vector<uint8_t>& list) {
    FixtureBytes b;
    // The string lists of a stored file carry a version word of 1 ahead of the list itself.
    b.U32(1);
    b.bytes.insert(b.bytes.end(), list.begin(), list.end());
    return b.bytes;
}

std::vector<uint8_t> StoredFile(const std::vector<uint8_t>& geometry) {
    return FixtureModelFile({{3000, geometry},
                             {3001, StoredSkeleton()},
                             {3003, Versioned(FixtureStringList({L"quad.tex"}))},
                             {3004, Versioned(FixtureStringList({L"a.wav"}))}});
}

std::vector<uint8_t> ReadStream(uint32_t fileId, uint32_t stream) {
    uint32_t error = 0;
    HFile file = FileOpenStream(nullptr, fileId, stream, FILE_OPEN_READ, &error);
    // A stream that does not open gives an empty vector, so the caller's check on its contents
    // fails instead of the read.
    if (!file) return {};
    uint32_t bytes = 0;
    const void* data = FileLock(file, &bytes);
    // The bytes are copied out before the unlock, since the locked pointer must not be used after
    // it.
    std::vector<uint8_t> out(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    FileUnlock(file, data);
    HandleClose(file);
    return out;
}

bool Said(const std::vector<std::wstring>& lines, const std::wstring& text) {
    bool said = false;
    // The text may stand anywhere in a line, so callers can leave out the parts that vary, such as
    // a checksum.
    for (const std::wstring& line : lines) said = said || line.find(text) != std::wstring::npos;
    return said;
}

class ModelRebloatTest : public ::testing::Test {
protected:
    void SetUp() override { grfix::TestArchive(); }
    void TearDown() override {
        // The tests close their model handles themselves; what is then unused is destroyed before
        // the cache is cleared, so the next test loads from the streams.
        ModelDestroyUnusedData();
        ModelDataCacheClear();
    }
};

TEST_F(ModelRebloatTest, AStoredFileLoadsThroughItsRebloatedStreams) {
    LogLines log;
    // Only the stored stream is written here; the run-time and collision streams come from the
    // rebloat that ModelCreate sets off.
    WriteStream(FILE_STORED, MODEL_STREAM_STORED, StoredFile(StoredGeometry()));
    const float at[3] = {0.0f, 0.0f, 0.0f};
    HModel h = ModelCreate(PseudoPath(FILE_STORED).c_str(), at, 0, nullptr);
    ASSERT_TRUE(h);
    const std::vector<std::wstring> lines = log.Read();
    EXPECT_TRUE(Said(lines, L"Model: rebloating"));
    EXPECT_TRUE(Said(lines, L"Sound effect missing sequence 100:2"));
    const CModel* m = ModelFromHandle(h);
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_VALID);
    EXPECT_EQ(1u, m->m_geom->geosets.size());
    ASSERT_EQ(2u, m->m_skel->sequences.size());
    // Of the two stored sound effects only variant 1 remains, bound to sequence index 1, the
    // second with id 100.
    ASSERT_EQ(1u, m->m_skel->soundRecords.size());
    EXPECT_EQ(1u, m->m_skel->soundSeqIndex[0]);
    ASSERT_EQ(1u, m->m_skel->transforms.size());
    HandleClose(h);

    // The collision file: the class flags of both parts and the cylinder.
    const std::vector<uint8_t> collision = ReadStream(FILE_STORED, MODEL_STREAM_COLLISION);
    HRiff riff = RiffCreateFromData(0, static_cast<uint32_t>(collision.size()), collision.data());
    ASSERT_TRUE(riff);
    uint32_t bytes = 0;
    const uint32_t* sig = static_cast<const uint32_t*>(RiffChunkLock(riff, MODEL_CHUNK_COLLISION_SIG, &bytes));
    // The signature is three words: 1, then the class flags of the geometry and of the skeleton.
    ASSERT_EQ(12u, bytes);
    EXPECT_EQ(1u, sig[0]);
    EXPECT_EQ(0x55u, sig[1]);
    EXPECT_EQ(0x77u, sig[2]);
    RiffChunkUnlock(riff, MODEL_CHUNK_COLLISION_SIG);
    EXPECT_TRUE(RiffChunkLock(riff, MODEL_CHUNK_CYLINDERS, &bytes));
    // Eight bytes come ahead of the single 16-byte cylinder record.
    EXPECT_EQ(8u + 16u, bytes);
    RiffChunkUnlock(riff, MODEL_CHUNK_CYLINDERS);
    HandleClose(riff);

    // Loaded again: no second rebloat.
    LogLines again;
    // Without dropping the loaded data the second ModelCreate could be served from memory, and the
    // silent log would say nothing about the streams.
    ModelDestroyUnusedData();
    ModelDataCacheClear();
    h = ModelCreate(PseudoPath(FILE_STORED).c_str(), at, 0, nullptr);
    EXPECT_FALSE(Said(again.Read(), L"rebloating"));
    HandleClose(h);
}

TEST_F(ModelRebloatTest, AFailedChunkIsReportedAndLeftOut) {
    std::vector<uint8_t> geometry = StoredGeometry();
    geometry.push_back(0);  // a byte past the last section
    LogLines log;
    const std::vector<uint8_t> file = StoredFile(geometry);
    // The result is 0 as soon as one chunk fails, yet the run-time file is still written with the
    // chunks that expanded.
    EXPECT_EQ(0u, ModelRebloat(FILE_STORED, static_cast<uint32_t>(file.size()), file.data(), nullptr));
    const std::vector<std::wstring> lines = log.Read();
    EXPECT_TRUE(Said(lines, L"Model Decomp failed on '0x006201' chunk 3000"));
    EXPECT_TRUE(Said(lines, L"checksum "));
    const std::vector<uint8_t> runtime = ReadStream(FILE_STORED, MODEL_STREAM_RUNTIME);
    HRiff riff = RiffCreateFromData(0, static_cast<uint32_t>(runtime.size()), runtime.data());
    ASSERT_TRUE(riff);
    uint32_t bytes = 0;
    // The skeleton checked next shows that the failure of one chunk does not take the others with
    // it.
    EXPECT_FALSE(RiffChunkLock(riff, MODEL_CHUNK_GEOMETRY, &bytes));
    EXPECT_TRUE(RiffChunkLock(riff, MODEL_CHUNK_SKELETON, &bytes));
    RiffChunkUnlock(riff, MODEL_CHUNK_SKELETON);
    HandleClose(riff);

    // Other container types are left alone.
    const uint8_t plain[16] = {};
    // Sixteen zero bytes are no model container; that counts as success, not as a failed chunk.
    EXPECT_EQ(1u, ModelRebloat(FILE_STORED, sizeof(plain), plain, nullptr));
}

// A stored vertex that is not a number expands as it stands; the loader
// refuses the geometry and the model is the placeholder.
TEST_F(ModelRebloatTest, AStoredVertexThatIsNotANumberIsRefusedAtLoad) {
    LogLines log;
    WriteStream(FILE_NOT_A_NUMBER, MODEL_STREAM_STORED, StoredFile(StoredGeometry(std::nanf(""))));
    const float at[3] = {0.0f, 0.0f, 0.0f};
    HModel h = ModelCreate(PseudoPath(FILE_NOT_A_NUMBER).c_str(), at, 0, nullptr);
    // A refused load still gives a handle, so the failure shows only in the log, the cleared valid
    // flag and the geometry's loaded mark.
    ASSERT_TRUE(h);
    EXPECT_TRUE(Said(log.Read(), L"Model: load failed on '0x006206' (" + std::to_wstring(MODEL_LOAD_GEOSETS) + L")"));
    const CModel* m = ModelFromHandle(h);
    EXPECT_EQ(0u, m->m_flags & MODEL_FLAG_VALID);
    EXPECT_FALSE(m->m_geom->loaded);
    HandleClose(h);
}

TEST_F(ModelRebloatTest, PartialSkeletonsJoinWithTheSequencesTheyAdd) {
    // A partial file adding sequence 200 (its 100 is the base file's), and one
    // of another transform count.
    for (const auto& partial : {std::make_pair(FILE_PARTIAL, 1u), std::make_pair(FILE_OTHER, 2u)}) {
        // The first file matches the base's single transform; the second has two and cannot be
        // joined. Neither carries sounds, so the joined model keeps just the base's sound effect.
        const std::vector<uint8_t> file =
            FixtureModelFile({{3001, StoredSkeleton(partial.second, {100, 200}, false)}});
        // Rebloating them here writes their run-time streams, which must exist before the joined
        // file refers to them.
        ASSERT_EQ(1u, ModelRebloat(partial.first, static_cast<uint32_t>(file.size()), file.data(), nullptr));
    }
    FixtureBytes list;
    // The list is a version word, a count of three, and the paths as 16-bit characters, each ended
    // by a zero.
    list.U32(1).U32(3);
    // The joined file names itself last, to show that a reference to itself is refused and does
    // not recurse.
    for (uint32_t id : {FILE_PARTIAL, FILE_OTHER, FILE_JOINED}) {
        for (wchar_t ch : PseudoPath(id)) list.U16(static_cast<uint16_t>(ch));
        list.U16(0);
    }
    WriteStream(FILE_JOINED, MODEL_STREAM_STORED,
                FixtureModelFile({{3000, StoredGeometry()},
                                  {3001, StoredSkeleton()},
                                  {3003, Versioned(FixtureStringList({L"quad.tex"}))},
                                  {3004, Versioned(FixtureStringList({L"a.wav"}))},
                                  {3005, list.bytes}}));
    LogLines log;
    const float at[3] = {0.0f, 0.0f, 0.0f};
    HModel h = ModelCreate(PseudoPath(FILE_JOINED).c_str(), at, 0, nullptr);
    ASSERT_TRUE(h);
    const std::vector<std::wstring> lines = log.Read();
    EXPECT_TRUE(Said(lines, L"MdlBloat: Animation counts differ"));
    EXPECT_TRUE(Said(lines, L"failed to combine skeleton 0x006204"));
    EXPECT_TRUE(Said(lines, L"failed to combine skeleton 0x006205"));  // itself
    const CModel* m = ModelFromHandle(h);
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_VALID);
    const ModelSkeletonData* s = m->m_skel;
    // Two sequences come from the base and one from the partial file, whose own 100 is dropped
    // because the base already has that id.
    ASSERT_EQ(3u, s->sequences.size());
    EXPECT_EQ(100u, s->sequences[0].id);
    EXPECT_EQ(0u, s->sequences[0].skelIndex);
    EXPECT_EQ(100u, s->sequences[1].id);
    EXPECT_EQ(200u, s->sequences[2].id);
    // Index 0 stands for the model's own skeleton, so 1 is the first joined one, held in
    // lineage[0]. The two refused files leave no entry.
    EXPECT_EQ(1u, s->sequences[2].skelIndex);
    ASSERT_EQ(1u, s->lineage.size());
    ASSERT_TRUE(s->lineage[0]);
    EXPECT_EQ(1u, s->soundRecords.size());
    HandleClose(h);
}

TEST_F(ModelRebloatTest, ByteFlippedStoredFilesNeverCrash) {
    const std::vector<uint8_t> file = StoredFile(StoredGeometry());
    // The fixed seed makes each run flip the same bytes, so a failing round can be repeated.
    std::mt19937 random(61);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> flipped = file;
        // The mask is 1 to 255 and never 0, so each flip changes its byte, though a later flip may
        // hit the same place again.
        for (int k = 0; k < 4; ++k) flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        // The result is ignored because a damaged file may be refused or may still expand; the
        // test asks only that the process survives both this and the load.
        ModelRebloat(FILE_FLIPPED, static_cast<uint32_t>(flipped.size()), flipped.data(), nullptr);
        const float at[3] = {0.0f, 0.0f, 0.0f};
        HModel h = ModelCreate(PseudoPath(FILE_FLIPPED).c_str(), at, 0, nullptr);
        if (h) HandleClose(h);
        // All rounds share one file id, so data kept from one round would hide the streams written
        // by the next.
        ModelDestroyUnusedData();
        ModelDataCacheClear();
    }
}

}  // namespace
