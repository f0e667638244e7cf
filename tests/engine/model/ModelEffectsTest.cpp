// The effects file: loading and its checks, the layers a key adds, a
// byte-flip fuzz, and the effect ids of a model.
#include "ModelFixture.h"

#include "engine/model/ModelEffects.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelObject.h"
#include "engine/gr/grmodel/GrModelInt.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

constexpr uint32_t FILE_EFFECTS = 700001;

// Rel fields are patched once their targets are known.
struct EffectsWriter {
    FixtureBytes b;
    size_t At() const { return b.bytes.size(); }
    // Overwrites four bytes that are already there, so the field must have been appended first as
    // a placeholder.
    void   Set(size_t at, uint32_t v) { memcpy(&b.bytes[at], &v, 4); }
    // Stores the distance from the field itself, not from the start of the file: the field at 0x14
    // with its target at 0x4C gets 0x38. The signed cast would carry a target that lies before its
    // field as well.
    void   Rel(size_t field, size_t target) { Set(field, (uint32_t)(int32_t)((int64_t)target - (int64_t)field)); }
};

// Keys 0x03 (colour layers 0, 1, 0, ... from two colours, colouring flag)
// and 0x0307 (one layer without texture, projection flag); one material key
// (archive id 500) whose entries bind constant "tint" to (1, 2, 3, 4).
// replacement: the material file id that key 0x03 puts in place of material 500;
// bindingKind: the kind of the entries' binding (3, a constant).
std::vector<uint8_t> EffectsFile(uint32_t layerCount = 2, uint32_t badIndex = 0, uint32_t claimed = 0,
                                 uint32_t replacement = 0, uint32_t bindingKind = 3) {
    EffectsWriter w;
    w.b.Text("AME");  // "AMET" without its terminator, patched below
    w.b.bytes.back() = 'T';
    // Eighteen words follow the four magic bytes, so the header ends at 4 + 72 = 76 = 0x4C, the
    // offset checked below.
    w.b.U32(1).U32(0).U32(1).U32(2).U32(0).U32(0).U32(0).U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(2)
        .U32(0).U32(0).U32(0);
    EXPECT_EQ(0x4Cu, w.At());
    w.Rel(0x14, w.At());
    w.b.U32(0x03).U32(0x0307);
    const size_t layered = w.At();
    w.Rel(0x1C, layered);
    w.b.Zeros(8);
    const uint32_t counts[2] = {layerCount, 1}, flags[2] = {1, 2};
    for (uint32_t i = 0; i < 2; ++i) {
        // An entry is 28 bytes: flags, count and five Rels from e + 8 on. The arrays they lead to
        // run in parallel, so layer k takes word k of each.
        const size_t e = w.At();
        w.Rel(layered + 4 * i, e);
        // claimed changes just the count that key 0x03 states; its arrays still hold layerCount
        // words.
        w.b.U32(flags[i]).U32(i == 0 && claimed ? claimed : counts[i]).Zeros(20);
        for (uint32_t a = 0; a < 5; ++a) {
            w.Rel(e + 8 + 4 * a, w.At());
            for (uint32_t k = 0; k < counts[i]; ++k) {
                // badIndex moves the index of an entry's first layer alone: with 2 it names a
                // third colour where there are two, while the later layers stay in range.
                const uint32_t type = i ? 2 : 0, index = k % 2 + (k == 0 ? badIndex : 0);
                const uint32_t values[5] = {1, type, index, 0, 0};
                w.b.U32(values[a]);
            }
        }
    }
    w.Rel(0x24, w.At());
    w.b.U32(500);
    // One slot per effect key, each leading to that key's entries for the material keys, of which
    // there is one here.
    const size_t tables = w.At();
    w.Rel(0x28, tables);
    w.b.Zeros(8);
    const size_t names = w.At();
    w.Rel(0x30, names);
    w.b.Zeros(4);
    w.Rel(names, w.At());
    w.b.Text("tint");
    // The text takes five bytes with its terminator, so three zeros bring the vectors back to a
    // four-byte boundary.
    while (w.At() % 4)
        w.b.U8(0);
    w.Rel(0x48, w.At());
    w.b.F32(1).F32(2).F32(3).F32(4);
    w.Rel(0x40, w.At());
    w.b.U32(0xFFFF0000u).U32(0xFF00FF00u);
    w.Rel(0x38, w.At());
    for (uint32_t i = 0; i < 2; ++i) {
        const size_t e = w.At();
        w.Rel(tables + 4 * i, e);
        // A material entry is 32 bytes, with the replacement at 0, the number of bindings at 0x10
        // and five Rels. Key 0x0307 gets replacement 0, which stands for none.
        w.b.U32(i == 0 ? replacement : 0).U32(0).Zeros(8).U32(1).Zeros(12);
        // The Rels at 0x08, 0x0C and 0x14 share one zero word. Through 0x14 it is the name index,
        // so the binding goes to name 0, "tint".
        w.Rel(e + 0x08, w.At());
        w.Rel(e + 0x0C, w.At());
        w.Rel(e + 0x14, w.At());
        w.b.U32(0);
        w.Rel(e + 0x18, w.At());
        w.b.U32(bindingKind);
        w.Rel(e + 0x1C, w.At());
        w.b.U32(0);
    }
    return w.b.bytes;
}

// The loaded effects are state that the tests share, so TearDown releases them and no test starts
// with the file of the one before.
class ModelEffectsTest : public ::testing::Test {
protected:
    void SetUp() override { grfix::TestArchive(); }
    void TearDown() override { ModelEffectsRelease(); }
    // Goes through a stream of the test archive, because initialization takes a path. Tests call
    // it repeatedly and rely on each write taking the place of the last.
    static bool Load(const std::vector<uint8_t>& bytes) {
        grfix::WriteStream(FILE_EFFECTS, 0, bytes);
        return ModelEffectsInitialize(grfix::PseudoPath(FILE_EFFECTS).c_str());
    }
};

// Three layers are in use at the start, so key 0x03 fills indexes 3 to 15: 13 of its 20 layers are
// taken and seven dropped, and the call still succeeds.
TEST_F(ModelEffectsTest, KeysAddTheirLayersUpToSixteen) {
    ASSERT_TRUE(Load(EffectsFile(20)));
    EXPECT_EQ(1u, ModelEffectsIsLoaded());
    ModelMtlLayers l;
    l.count = 3;
    uint32_t setFlags = 0;
    // The 5 is the slot for a projection. Colour layers leave it alone and keep transform 0, while
    // the projection layer further down stores it.
    ASSERT_TRUE(ModelEffectsAppendLayers(0x03, 5, &l, &setFlags));
    EXPECT_EQ(16u, l.count) << "20 layers on 3: the 16th is the last";
    EXPECT_EQ(MODEL_MTLS_FLAG_EFFECT_COLOR, setFlags);
    // Layer 3 has colour index 0, layer 4 index 1 and layer 5 index 0 again, hence one texture for
    // layers 3 and 5.
    EXPECT_NE(nullptr, l.textures[3]);
    EXPECT_NE(l.textures[3], l.textures[4]) << "two colour textures";
    EXPECT_EQ(l.textures[3], l.textures[5]);
    EXPECT_EQ(0, l.texTransforms[3]);

    ModelMtlLayers p;
    setFlags = 0;
    ASSERT_TRUE(ModelEffectsAppendLayers(0x0307, 5, &p, &setFlags));
    EXPECT_EQ(1u, p.count);
    EXPECT_EQ(nullptr, p.textures[0]) << "type 2: no texture";
    EXPECT_EQ(5, p.texTransforms[0]) << "the projection slot";
    EXPECT_EQ(MODEL_MTLS_FLAG_PROJECTION, setFlags);
    // Keys match whole: 0x0307 is made of ids 7 and 3, but 7 on its own has no entry.
    EXPECT_FALSE(ModelEffectsAppendLayers(0x07, 5, &p, &setFlags));

    // Which keys the table serving a geometry knows: geometry flag 0x40 asks
    // the second table, empty here.
    ModelGeometryData first, second;
    second.geometryFlags = 0x40;
    EXPECT_TRUE(ModelEffectsHasKey(&first, 0x03));
    EXPECT_TRUE(ModelEffectsHasKey(&first, 0x0307));
    EXPECT_FALSE(ModelEffectsHasKey(&first, 0x07));
    EXPECT_FALSE(ModelEffectsHasKey(&second, 0x03));
}

// A valid file is loaded before each bad one to show that a refused load also drops what was
// there: nothing counts as loaded and key 0x03 finds no layers.
TEST_F(ModelEffectsTest, BadFilesAreRefusedWhole) {
    std::vector<uint8_t> good = EffectsFile();
    std::vector<uint8_t> twelve(good.begin(), good.begin() + 12);
    std::vector<uint8_t> magic = good, version = good, size = good;
    magic[3] = 'X';
    version[4] = 2;
    // The default file is 344 bytes, 0x158, so bytes 8 and 9 become 0x58 and 0x01. The valid file
    // holds 0 in that word.
    size[8] = (uint8_t)good.size();
    size[9] = (uint8_t)(good.size() >> 8);
    // The last two keep a valid header. One gives a layer index 2 of two colours; the other claims
    // 0x40000000 layers, whose size at four bytes each is 2^32 and would wrap to 0 in 32 bits.
    const std::vector<uint8_t> cases[] = {twelve, magic, version, size, EffectsFile(2, 2), EffectsFile(2, 0, 0x40000000)};
    for (const auto& bytes : cases) {
        ASSERT_TRUE(Load(good));
        EXPECT_FALSE(Load(bytes)) << bytes.size();
        EXPECT_EQ(0u, ModelEffectsIsLoaded());
        ModelMtlLayers l;
        uint32_t       setFlags = 0;
        EXPECT_FALSE(ModelEffectsAppendLayers(0x03, 0, &l, &setFlags));
    }
    EXPECT_FALSE(ModelEffectsInitialize(grfix::PseudoPath(FILE_EFFECTS + 1).c_str())) << "missing";
}

TEST_F(ModelEffectsTest, FlippedBytesNeverCrash) {
    const std::vector<uint8_t> good = EffectsFile(3);
    uint32_t loaded = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<uint8_t> bad = good;
        // Even offsets get all bits inverted, odd ones the top bit alone. The last byte of a
        // little-endian word is at an odd offset, so its flip turns the sign of a Rel or moves a
        // count by 2^31.
        bad[i] ^= (i & 1) ? 0x80 : 0xFF;
        if (Load(bad)) {
            ++loaded;
            ModelMtlLayers l;
            uint32_t       setFlags = 0;
            // The results are ignored, since the flip may have hit the key or its entry; the calls
            // are there to walk the damaged data.
            ModelEffectsAppendLayers(0x03, 0, &l, &setFlags);
            ModelEffectsAppendLayers(0x0307, 0, &l, &setFlags);
        }
    }
    EXPECT_LT(loaded, good.size()) << "most flips break an offset or a count";
}

// A file of n keys and n material keys in which every key's layered entry
// (n layers) and every key's table of material entries (n of them, each
// binding n constants) are the same ones: read key by key it would come to
// n x n material entries of n bindings each.
std::vector<uint8_t> SharedEntriesFile(uint32_t n) {
    EffectsWriter w;
    w.b.Text("AME");
    w.b.bytes.back() = 'T';
    w.b.U32(1).U32(0).U32(1).U32(n).Zeros(0x4C - 0x14);
    w.Set(0x20, n);
    w.Rel(0x14, w.At());
    for (uint32_t i = 0; i < n; ++i)
        w.b.U32(i + 1);
    w.Rel(0x24, w.At());
    for (uint32_t j = 0; j < n; ++j)
        w.b.U32(1000 + j);
    const size_t layeredRels = w.At(), tableRels = layeredRels + 4 * (size_t)n;
    w.Rel(0x1C, layeredRels);
    w.Rel(0x28, tableRels);
    w.b.Zeros(8 * (size_t)n);
    const size_t entry = w.At();
    w.b.U32(0).U32(n).Zeros(20);
    // Type 2 for all layers lets the file do without colours.
    for (uint32_t a = 0; a < 5; ++a) {
        w.Rel(entry + 8 + 4 * a, w.At());
        for (uint32_t k = 0; k < n; ++k)
            w.b.U32(a == 1 ? 2 : 0);  // no texture
    }
    const size_t table = w.At();
    w.b.Zeros(32 * (size_t)n);
    // Three arrays of n words, for name index, kind and vector index, used by all n material
    // entries.
    const size_t bindings = w.At();
    for (uint32_t a = 0; a < 3; ++a)
        for (uint32_t k = 0; k < n; ++k)
            w.b.U32(a == 1 ? 3 : 0);  // name 0, a constant, vector 0
    for (uint32_t j = 0; j < n; ++j) {
        const size_t e = table + 32 * (size_t)j;
        w.Set(e + 0x10, n);
        for (uint32_t a = 0; a < 3; ++a) {
            // a & 1 sends the three rounds to 0x08, 0x0C and 0x08 again, so both Rels lead to the
            // same words. The next line gives 0x14, 0x18 and 0x1C an array each.
            w.Rel(e + 0x08 + 4 * (a & 1), bindings);
            w.Rel(e + 0x14 + 4 * a, bindings + 4 * (size_t)n * a);
        }
    }
    // Here the sharing is made: all slots lead to one layered entry and one table. The file is 80
    // x n + 129 bytes, 160,129 for n = 2000, and does not grow with n x n.
    for (uint32_t i = 0; i < n; ++i) {
        w.Rel(layeredRels + 4 * (size_t)i, entry);
        w.Rel(tableRels + 4 * (size_t)i, table);
    }
    const size_t names = w.At();
    w.Rel(0x30, names);
    w.b.Zeros(4);
    w.Rel(names, w.At());
    w.b.Text("tint");
    w.Rel(0x48, w.At());
    w.b.F32(1).F32(2).F32(3).F32(4);
    // Both lead to the very end of the file, as nothing is stored for them; the word at 0x3C, 2 in
    // EffectsFile, stays 0.
    w.Rel(0x38, w.At());
    w.Rel(0x40, w.At());
    return w.b.bytes;
}

// The load reads a bounded count of words per key and material key and
// holds the file alone; a key's lookup reads the layers it appends.
TEST_F(ModelEffectsTest, EntriesSharedByEveryKeyCostTheLoadNoMoreThanTheirFile) {
    constexpr uint32_t n = 2000;
    const std::vector<uint8_t> file = SharedEntriesFile(n);
    uint64_t readsBefore = 0, reads = 0, held = 0;
    // The read count runs on from call to call, so a cost is the difference of two samples.
    ModelEffectsCostForTest(&readsBefore, &held);
    ASSERT_TRUE(Load(file));
    ModelEffectsCostForTest(&reads, &held);
    // The limit is 400,000 words for 2000 keys and 2000 material keys, against 4,000,000 material
    // entries if the shared table were read again for each key.
    EXPECT_LT(reads - readsBefore, 100u * 2 * n) << "where every key's entries would be n x n";
    EXPECT_LE(held, file.size() + 64);

    ModelMtlLayers l;
    uint32_t       setFlags = 0;
    ModelEffectsCostForTest(&readsBefore, &held);
    ASSERT_TRUE(ModelEffectsAppendLayers(n, 0, &l, &setFlags));
    ModelEffectsCostForTest(&reads, &held);
    EXPECT_EQ(MODEL_MTL_LAYERS, l.count);
    // Sixteen layers of five words are 80 reads. That leaves room to find the key, but not to walk
    // all 2000 layers.
    EXPECT_LT(reads - readsBefore, 200u) << "the 16 layers taken of " << n;
    ModelGeometryData geometry;
    EXPECT_TRUE(ModelEffectsHasKey(&geometry, 1));
    EXPECT_TRUE(ModelEffectsHasKey(&geometry, n));
    EXPECT_FALSE(ModelEffectsHasKey(&geometry, n + 1));
}

// The development archive's effects file (built beside the tests) loads.
TEST_F(ModelEffectsTest, TheDevelopmentArchivesFileLoads) {
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path = own;
    // The cut keeps the last backslash, so the archive is looked for beside the running program
    // and not in the working directory.
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"Sk.dat";
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no development archive";
    uint32_t error = 0;
    HArchive archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ, &error, nullptr);
    ASSERT_NE(nullptr, archive);
    HFile file = FileOpenStream(archive, MODEL_EFFECTS_FILE, 0, FILE_OPEN_READ, &error);
    ASSERT_NE(nullptr, file);
    uint32_t    bytes = 0;
    const auto* data = static_cast<const uint8_t*>(FileLock(file, &bytes));
    // Copied while the lock is held, because the pointer is given back by FileUnlock.
    const std::vector<uint8_t> copy(data, data + bytes);
    FileUnlock(file, data);
    HandleClose(file);
    HandleClose(archive);
    ASSERT_TRUE(Load(copy));
    ModelMtlLayers l;
    uint32_t       setFlags = 0;
    EXPECT_TRUE(ModelEffectsAppendLayers(0x03, 0, &l, &setFlags));
    EXPECT_EQ(1u, l.count);
}

TEST(ModelEffectIds, InsertKeepsThemDescendingAndRemoveCloses) {
    // Four slots, highest id first, 0 for an empty one. With all four taken the lowest id gives
    // way: 7 into 9, 8, 6, 5 drops the 5, while 4 into 9, 8, 7, 6 changes nothing.
    struct {
        uint8_t  before[4];
        bool     insert;
        uint32_t id;
        uint8_t  after[4];
        bool     changed;
    } cases[] = {
        {{3, 0, 0, 0}, true, 7, {7, 3, 0, 0}, true},
        {{7, 3, 0, 0}, true, 3, {7, 3, 0, 0}, false},
        {{9, 8, 6, 5}, true, 7, {9, 8, 7, 6}, true},
        {{9, 8, 7, 6}, true, 4, {9, 8, 7, 6}, false},
        {{0, 0, 0, 0}, true, 0, {0, 0, 0, 0}, false},
        {{9, 8, 7, 6}, false, 8, {9, 7, 6, 0}, true},
        {{9, 7, 6, 0}, false, 8, {9, 7, 6, 0}, false},
        {{9, 7, 6, 0}, false, 0, {9, 7, 6, 0}, false},
    };
    for (const auto& c : cases) {
        uint8_t ids[4];
        // Both calls edit the array in place and return whether it changed, so each case works on
        // a copy.
        memcpy(ids, c.before, 4);
        EXPECT_EQ(c.changed, c.insert ? ModelEffectIdsInsert(ids, c.id) : ModelEffectIdsRemove(ids, c.id));
        EXPECT_EQ(0, memcmp(ids, c.after, 4)) << (int)c.before[0] << " " << c.id;
    }
    const uint8_t ids[4] = {7, 3, 0, 0};
    // The first id is the low byte: 7 + 3 x 256 = 0x0307. As the ids stay descending, a set of
    // effects gives one key whatever the order they were added in.
    EXPECT_EQ(0x0307u, ModelEffectIdsKey(ids));
}

constexpr uint32_t FILE_REPLACEMENT = 501;

// A model of one binary material (material file 500), valid.
HModel BinaryMaterialModel() {
    constexpr uint32_t FILE_MODEL = 700010, FILE_OWN = 500;
    grfix::WriteStream(FILE_OWN, 0, FixtureOneLayerImage());
    grfix::WriteStream(FILE_REPLACEMENT, 0, FixtureOneLayerImage());
    FixtureGeometry geometry;
    geometry.binaryAmat = {0};
    FixtureGeoset quad;
    // Material 0 is the layered one that FixtureGeometry has by default, which makes the binary
    // material number 1.
    quad.material = 1;
    geometry.geosets = {quad};
    grfix::WriteStream(FILE_MODEL, MODEL_STREAM_RUNTIME,
                       FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                                         {MODEL_CHUNK_MATERIAL_FILES, FixtureStringList({grfix::PseudoPath(FILE_OWN)})},
                                         {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(geometry)},
                                         {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(FixtureSkeleton{})}}));
    const float at[3] = {0, 0, 0};
    HModel model = ModelCreate(grfix::PseudoPath(FILE_MODEL).c_str(), at, 0, nullptr);
    EXPECT_NE(0u, ModelFromHandle(model)->m_flags & MODEL_FLAG_VALID);
    return model;
}

void CloseModel(HModel model) {
    // The handle goes first, since the calls after it clear data that no model uses any more.
    HandleClose(model);
    ModelDestroyUnusedData();
    ModelDataCacheClear();
}

// Key 0x03 replaces the material with file 501 and binds "tint"; key 0x0307
// names no replacement; key 0x05 is unknown.
TEST_F(ModelEffectsTest, EffectKeysReplaceBinaryMaterialsAndBindTheirConstants) {
    ASSERT_TRUE(Load(EffectsFile(2, 0, 0, FILE_REPLACEMENT)));
    HModel  model = BinaryMaterialModel();
    CModel* m = ModelFromHandle(model);
    const uint32_t tint = GrMatConstGetId("tint");
    // Fetched anew at each call, so the test never holds on to constants from before an effect
    // change.
    auto constants = [&]() { return IGrModelFromHandle(m->m_grModel)->Submodel(0).constants; };

    ModelAddEffect(model, 3);
    ASSERT_EQ(0x03u, ModelGetEffectKey(model));
    EXPECT_NE(nullptr, m->m_iOpaqueMtls->effectEntries[0]) << "replaced by file 501";
    ASSERT_EQ(1u, constants().size());
    EXPECT_EQ(tint, constants()[0].id);
    EXPECT_EQ(3.0f, constants()[0].value[2]);

    // The cases run in turn on one model that keeps effect 3. Adding 7 gives key 0x0307; removing
    // 7 and adding 5 then gives 0x0305.
    const struct {
        uint32_t add, remove;
        const wchar_t* said;
    } cases[] = {{7, 0, L"binary material 0x1f4 lacks effect entry for 0x307"},
                 {5, 7, L"no effect found for 0x305"}};
    for (const auto& c : cases) {
        // Opened before the effects change, so that it catches the lines this case causes.
        LogLines log;
        if (c.remove) ModelRemoveEffect(model, c.remove);
        ModelAddEffect(model, c.add);
        EXPECT_EQ(nullptr, m->m_iOpaqueMtls->effectEntries[0]) << c.add;
        bool said = false;
        for (const std::wstring& line : log.Read()) said = said || line.find(c.said) != std::wstring::npos;
        EXPECT_TRUE(said) << c.add;
    }
    CloseModel(model);
}

// An entry binding a kind of value there is none of is read when a set asks
// for it: the file loads, and that material is the error material.
TEST_F(ModelEffectsTest, AMaterialEntryOutOfRangeGivesTheErrorMaterial) {
    ASSERT_TRUE(Load(EffectsFile(2, 0, 0, FILE_REPLACEMENT, 9)));
    HModel   model = BinaryMaterialModel();
    LogLines log;
    ModelAddEffect(model, 3);
    EXPECT_EQ(nullptr, ModelFromHandle(model)->m_iOpaqueMtls->effectEntries[0]);
    bool said = false;
    for (const std::wstring& line : log.Read())
        said = said || line.find(L"the entry of key 0x3 for binary material") != std::wstring::npos;
    EXPECT_TRUE(said);
    CloseModel(model);
}

}  // namespace
