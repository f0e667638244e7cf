// Model file loading: well-formed geometry, the sections read and malformed or
// cut files.
#include "ModelFixture.h"

#include "engine/model/ModelLoad.h"
#include "engine/model/mdlfvf/MdlFvf.h"
#include "base/rtl/Handle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace {

constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr float INF_F = std::numeric_limits<float>::infinity();

// The parser checks material references against these two lists, so they must be filled before the
// call. With the default of one entry each, index 0 is valid and index 1 is already past the end.
uint32_t ParseGeo(const std::vector<uint8_t>& bytes, ModelGeometryData* g, size_t texturePaths = 1,
                  size_t materialFiles = 1) {
    g->texturePaths.assign(texturePaths, L"t.tex");
    g->materialFiles.assign(materialFiles, L"m.amat");
    return ModelGeometryParse(bytes.data(), static_cast<uint32_t>(bytes.size()), g);
}

// For tests that need only the result code; the parsed data is dropped.
uint32_t ParseGeo(const FixtureGeometry& f) {
    ModelGeometryData g;
    return ParseGeo(FixtureGeometryChunk(f), &g);
}

// Copies the value out because a record's offset in the chunk need not suit the alignment of T.
// There is no bounds check here, so callers pass offsets from a parse they have already asserted
// to be good.
template <class T>
T Read(const std::vector<uint8_t>& chunk, uint32_t at) {
    T v;
    memcpy(&v, chunk.data() + at, sizeof(v));
    return v;
}

// One sound file and one name are supplied, so an index of 1 into either list is out of range.
uint32_t ParseSkel(const std::vector<uint8_t>& bytes, ModelSkeletonData* s) {
    s->soundFiles.assign(1, L"s.wav");
    s->skeletonNames.assign(1, L"child.mdl");
    return ModelSkeletonParse(bytes.data(), static_cast<uint32_t>(bytes.size()), s);
}

// Every section the geometry parser reads, once.
FixtureGeometry RichGeometry() {
    FixtureGeometry f;
    f.lights = 2;
    f.keyedTracks = {{0.0f, 0.5f, 1.25f}};
    // Two materials, with two shaders and one. The second shader's texture index 5 is past the
    // single path, yet the geometry loads: with the array code -2 the index is not held against
    // the path list.
    f.layered = {{FixtureLayeredShader{}, FixtureLayeredShader{0x0010, -2, 5}}, {FixtureLayeredShader{}}};
    f.binaryAmat = {0};
    f.cloth = true;
    f.lightning = true;
    // Counts of 9, 9 and 3 make the second detail level share the first one's count while the
    // third differs, so both ways of storing a level occur.
    FixtureGeoset lod;
    lod.indexCount[0] = 9;
    lod.indexCount[1] = 9;
    lod.indexCount[2] = 3;
    lod.vertexCount = 5;
    lod.fvf = 0x3;  // position and group word
    // The group sizes must add up to the number of transforms listed: 2 + 1 = 3.
    lod.groups = {2, 1};
    // Transform 3 is the highest used in the geometry, which makes its transform count 4.
    lod.transforms = {0, 3, 1};
    lod.seams = 2;
    f.geosets.push_back(lod);
    f.collisionLayers = {3};
    f.skipped = {2};
    f.streakSystems = 1;
    f.streakEmitters = 2;
    f.visLists = {{0, 1, 3}};
    // The clouds use materials 1 and 2. Numbers run through the layered materials first and then
    // the binary ones, so 1 is the second layered material and 2 is the binary one. The last list
    // in each cloud holds its emitters' sort keys.
    f.clouds = {FixtureCloud{0, 1, 1, {7, 2}}, FixtureCloud{MODEL_NO_TRANSFORM, 2, 1, {2}}};
    return f;
}

// A skeleton with an entry in each section that the skeleton tests look at. The malformed cases
// start from it too, so its values have to fit together: ranges within tables, indices within the
// one-entry lists and times that do not fall.
FixtureSkeleton RichSkeleton() {
    FixtureSkeleton f;
    f.cylinders = {{0, 10.0f}, {2, 20.0f}};
    f.actionPoints = 2;
    // One entry per transform: the first has three translation keys, the second none.
    f.translationKeys = {3, 0};
    f.firstTransformFlags = 2 << 8;  // both action points ride on transform 1
    // A repeated time is accepted; only a falling one is an error.
    f.visTrackTimes = {0, 100, 100};
    f.seqKeyTimes = {0, 50000};
    f.sequences = 2;
    f.seqFirstKey = 0;
    // The end is exclusive, so the range 0 to 2 covers both sequence keys.
    f.seqEndKey = 2;
    f.sounds = 1;
    f.keyedA = 1;
    f.eventNames = {0};
    return f;
}

}  // namespace

// Loads the rich geometry once and checks each table against what the fixture put in. The tables
// hold places in g.chunk, so a right count is not enough; the reads of single fields show that an
// entry points at its own record.
TEST(ModelLoad, WellFormedGeometryLoadsWithItsFormatsAndTransforms) {
    ModelGeometryData g;
    ASSERT_EQ(MODEL_LOAD_OK, ParseGeo(FixtureGeometryChunk(RichGeometry()), &g));
    EXPECT_TRUE(g.loaded);
    ASSERT_EQ(2u, g.geosets.size());
    ModelGeosetHeader head;
    // g.geosets holds byte offsets into the chunk. The format in the header has already been
    // converted there, so 0x1 from the file is read back as the graphics format.
    memcpy(&head, g.chunk.data() + g.geosets[0], sizeof(head));
    EXPECT_EQ(MdlFvfToGrFvf(0x1), head.fvf);
    // Transform 3 of the second geoset, and the cloud without a transform.
    EXPECT_EQ(4u, g.transformCount);
    // The negative texture array code reserves the projection slot.
    EXPECT_EQ(uint32_t(MODEL_GEOMETRY_FLAG_NO_TRANSFORM | MODEL_GEOMETRY_FLAG_DYNAMIC |
                       MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM),
              g.geometryFlags);

    // Materials: clouds mark theirs; stored texture flags 0x0801 give 0x11 in
    // a layered shader and 0 in a binary texture (low byte only).
    ASSERT_EQ(2u, g.layeredMtls.size());
    // All shaders lie in one flat table: the first material owns 0 and 1, so the second starts at
    // 2.
    ASSERT_EQ(3u, g.layeredShaders.size());
    EXPECT_EQ(2u, g.layeredMtls[0].shaderCount);
    EXPECT_EQ(2u, g.layeredMtls[1].firstShader);
    EXPECT_EQ(-2, g.layeredShaders[1].arrayCode);
    EXPECT_EQ(6u, g.layeredShaders[1].blitSlot);
    // The bit 0x8 marks a material used by a cloud. It is set on layered material 1 and on the
    // binary material, and absent on layered material 0, which no cloud uses.
    EXPECT_EQ(0x8u, g.layeredMtls[1].flags2);
    EXPECT_EQ(15u, g.layeredMtls[1].sortOrder);
    EXPECT_EQ(0u, g.layeredMtls[0].flags2);
    ASSERT_EQ(1u, g.binaryMtls.size());
    EXPECT_EQ(0x9u, g.binaryMtls[0].flags2);
    ASSERT_EQ(1u, g.binaryTexs.size());
    EXPECT_EQ(0u, g.binaryTexs[0].texFlags);
    ASSERT_EQ(1u, g.collisionLayers.size());
    EXPECT_NE(nullptr, g.collisionLayers[0]);

    // One table entry per record, each at its record.
    EXPECT_EQ(2u, g.lights.size());
    EXPECT_EQ(1u, g.keyedTracks.size());
    EXPECT_EQ(1u, g.lightnings.size());
    EXPECT_EQ(1u, g.lightningSources.size());
    EXPECT_EQ(1u, g.lightningTargets.size());
    EXPECT_EQ(1u, g.streakSystems.size());
    EXPECT_EQ(2u, g.streakEmitters.size());
    EXPECT_EQ(1u, g.visLists.size());
    EXPECT_EQ(2u, g.planes.size());
    ASSERT_EQ(1u, g.cloths.size());
    EXPECT_EQ(3u, Read<uint16_t>(g.chunk, g.cloths[0] + 20));  // its vertex count
    ASSERT_EQ(2u, g.CloudCount());
    EXPECT_EQ(2u, Read<uint32_t>(g.chunk, g.clouds[1] + 8));   // its material
    EXPECT_EQ(3u, Read<uint32_t>(g.chunk, g.visLists[0]));      // its object count

    // Keyed track times become time units (truncated).
    uint32_t timesAt = sizeof(ModelGeometryHeader) + 2 * 28 + 24;
    // The times follow the header, two lights of 28 bytes each and 24 bytes more. They are
    // rewritten in place, a 4-byte integer over each 4-byte float: 1.25 s * 100000 = 125000.
    uint32_t units[3];
    memcpy(units, g.chunk.data() + timesAt, sizeof(units));
    EXPECT_EQ(0u, units[0]);
    EXPECT_EQ(50000u, units[1]);
    EXPECT_EQ(125000u, units[2]);
}

TEST(ModelLoad, OnlyTheSectionsOfTheFlagsAreRead) {
    FixtureGeometry f;
    // Without the default material and geoset, the flags announce no section and the chunk is the
    // bare header.
    f.layered.clear();
    f.geosets.clear();
    ModelGeometryData g;
    std::vector<uint8_t> bytes = FixtureGeometryChunk(f);
    EXPECT_EQ(sizeof(ModelGeometryHeader), bytes.size());
    EXPECT_EQ(MODEL_LOAD_OK, ParseGeo(bytes, &g));
    EXPECT_EQ(0u, g.transformCount);

    // These class flags bring no section with them, so the empty fixture still loads; they show up
    // only in geometryFlags, which becomes 0x2C. The second parse reuses g and must not keep
    // anything of the first.
    f.classFlags = 0x1000 | 0x8000 | 0x10000;
    bytes = FixtureGeometryChunk(f);
    ASSERT_EQ(MODEL_LOAD_OK, ParseGeo(bytes, &g));
    EXPECT_EQ(0x2Cu, g.geometryFlags);
}

TEST(ModelLoad, LowerDetailListsAreStoredOnlyWhenTheirCountDiffers) {
    // The four cases are no change, a change at the third level, at the second, and at both.
    // Reading one list too many or too few would shift everything after it, so a plain OK is
    // enough to show that the right lists were read.
    const uint32_t cases[][3] = {{6, 6, 6}, {900, 900, 400}, {9, 6, 6}, {9, 6, 3}};
    for (const auto& counts : cases) {
        FixtureGeometry f;
        f.geosets[0].vertexCount = 7;
        for (int k = 0; k < 3; ++k) f.geosets[0].indexCount[k] = counts[k];
        EXPECT_EQ(MODEL_LOAD_OK, ParseGeo(f)) << counts[0] << " " << counts[1] << " " << counts[2];
    }
}

TEST(ModelLoad, SkippedSectionIsSteppedOver) {
    FixtureGeometry f;
    f.skipped = {1, 4};
    EXPECT_EQ(MODEL_LOAD_OK, ParseGeo(f));
    // An entry of 0 has no result code of its own here; the parse ends with the one for bytes left
    // over.
    f.skipped = {0};
    EXPECT_EQ(MODEL_LOAD_TRAILING, ParseGeo(f));
}

TEST(ModelLoad, MalformedGeometryGivesItsSectionsResult) {
    // Each case changes a geometry that otherwise loads, and breaks one rule while keeping its
    // neighbours intact: the group of 5 also gets five transforms, so its size is wrong but its
    // sum is right. The result names the section where parsing stopped. Limits follow the default
    // geoset, whose four vertices make 3 the last valid index and 4 an error.
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no wrapper type.
        void (*change)(FixtureGeometry*);
        uint32_t result;
    } const cases[] = {
        {"version 37", [](FixtureGeometry* f) { f->version = 37; }, MODEL_LOAD_VERSION},
        {"five lights", [](FixtureGeometry* f) { f->lights = 5; }, MODEL_LOAD_KEYED_TRACKS},
        {"falling key times", [](FixtureGeometry* f) { f->keyedTracks = {{1.0f, 0.5f}}; }, MODEL_LOAD_KEYED_TRACKS},
        {"key time out of range", [](FixtureGeometry* f) { f->keyedTracks = {{1e9f}}; }, MODEL_LOAD_KEYED_TRACKS},
        {"pixel shader 8", [](FixtureGeometry* f) { f->layeredShaderId = MDLEXP_PIXELSHADER_AMAT; },
         MODEL_LOAD_MATERIALS},
        {"16 shaders", [](FixtureGeometry* f) { f->layered = {std::vector<FixtureLayeredShader>(16)}; },
         MODEL_LOAD_MATERIALS},
        {"array code -4", [](FixtureGeometry* f) { f->layered = {{FixtureLayeredShader{1, -4, 0}}}; },
         MODEL_LOAD_MATERIALS},
        {"texture past the list", [](FixtureGeometry* f) { f->layered = {{FixtureLayeredShader{1, 0, 1}}}; },
         MODEL_LOAD_MATERIALS},
        {"AMAT past the list", [](FixtureGeometry* f) { f->binaryAmat = {1}; }, MODEL_LOAD_MATERIALS},
        {"no cloths", [](FixtureGeometry* f) { f->cloth = true, f->clothCount = 0; }, MODEL_LOAD_CLOTHS},
        {"cloth past its section", [](FixtureGeometry* f) { f->cloth = true, f->clothCount = 2; }, MODEL_LOAD_CLOTHS},
        {"cloth material", [](FixtureGeometry* f) { f->cloth = true, f->clothMaterial = 1; }, MODEL_LOAD_CLOTHS},
        {"cloth index past its vertices", [](FixtureGeometry* f) { f->cloth = true, f->clothIndices = {0, 1, 3}; },
         MODEL_LOAD_CLOTHS},
        {"geoset material", [](FixtureGeometry* f) { f->geosets[0].material = 1; }, MODEL_LOAD_GEOSETS},
        {"zero indices", [](FixtureGeometry* f) { f->geosets[0].indexCount[0] = 0; }, MODEL_LOAD_GEOSETS},
        {"zero vertices", [](FixtureGeometry* f) { f->geosets[0].vertexCount = 0; }, MODEL_LOAD_GEOSETS},
        {"zero groups", [](FixtureGeometry* f) { f->geosets[0].groups.clear(); }, MODEL_LOAD_GEOSETS},
        {"index past vertices", [](FixtureGeometry* f) { f->geosets[0].indices = {0, 1, 4}; }, MODEL_LOAD_GEOSETS},
        {"group of 5", [](FixtureGeometry* f) { f->geosets[0].groups = {5}, f->geosets[0].transforms.assign(5, 0); },
         MODEL_LOAD_GEOSETS},
        {"vertex group past the groups",
         [](FixtureGeometry* f) { f->geosets[0].fvf = 0x3, f->geosets[0].groupWord = 1; }, MODEL_LOAD_GEOSETS},
        {"group sum", [](FixtureGeometry* f) { f->geosets[0].groups = {2}; }, MODEL_LOAD_GEOSETS},
        {"no format", [](FixtureGeometry* f) { f->geosets[0].fvf = 0; }, MODEL_LOAD_GEOSETS},
        {"no position", [](FixtureGeometry* f) { f->geosets[0].fvf = 0x4; }, MODEL_LOAD_GEOSETS},
        {"groups without group words",
         [](FixtureGeometry* f) { f->geosets[0].groups = {1, 1}, f->geosets[0].transforms = {0, 1}; },
         MODEL_LOAD_GEOSETS},
        {"seam past vertices", [](FixtureGeometry* f) { f->geosets[0].seams = 5; }, MODEL_LOAD_GEOSETS},
        {"collision index", [](FixtureGeometry* f) { f->collisionLayers = {2}; }, MODEL_LOAD_GEOSETS},
        {"first vertex not a number",
         [](FixtureGeometry* f) { f->geosets[0].vertexData = {NAN_F, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}; },
         MODEL_LOAD_GEOSETS},
        {"last vertex infinite",
         [](FixtureGeometry* f) { f->geosets[0].vertexData = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, -INF_F}; },
         MODEL_LOAD_GEOSETS},
        {"collision position not a number",
         [](FixtureGeometry* f) { f->collisionMeshes = {{{0, 1, 2}, {0, 0, 0, 1, NAN_F, 0, 0, 1, 0}}}; },
         MODEL_LOAD_GEOSETS},
        {"cloth vertex infinite", [](FixtureGeometry* f) { f->cloth = true, f->clothPositions = {0, 0, INF_F}; },
         MODEL_LOAD_CLOTHS},
        {"no streak emitters", [](FixtureGeometry* f) { f->streakSystems = 1; }, MODEL_LOAD_STREAKS},
        {"visibility object type", [](FixtureGeometry* f) { f->visLists = {{6}}; }, MODEL_LOAD_VIS_LISTS},
        {"no emitters", [](FixtureGeometry* f) { f->clouds = {FixtureCloud{}}; }, MODEL_LOAD_EMITTERS},
        {"no clouds", [](FixtureGeometry* f) { f->extraEmitters = 1; }, MODEL_LOAD_EMITTERS},
        {"cloud material", [](FixtureGeometry* f) { f->clouds = {FixtureCloud{0, 1, 0, {0}}}; },
         MODEL_LOAD_EMITTERS},
    };
    for (const Case& c : cases) {
        // A new fixture and new output per case, so one change cannot carry over into the next.
        FixtureGeometry f;
        c.change(&f);
        ModelGeometryData g;
        EXPECT_EQ(c.result, ParseGeo(FixtureGeometryChunk(f), &g)) << c.what;
        // A failed parse must leave nothing half converted behind: not loaded, and the chunk
        // emptied.
        EXPECT_FALSE(g.loaded) << c.what;
        EXPECT_TRUE(g.chunk.empty()) << c.what;
    }
}

TEST(ModelLoad, CutOrLongerGeometryFails) {
    std::vector<uint8_t> bytes = FixtureGeometryChunk(RichGeometry());
    ModelGeometryData g;
    // Tries each shorter length from 0 up. At 0 the vector is empty and its data pointer may be
    // null, so the parser has to look at the size first.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
        uint32_t result = ParseGeo(part, &g);
        EXPECT_NE(MODEL_LOAD_OK, result) << cut;
        // Fewer than 4 bytes cannot hold the version word; from there to the end of the header,
        // the header is what is short.
        if (cut < 4) {
            EXPECT_EQ(MODEL_LOAD_VERSION, result);
        } else if (cut < sizeof(ModelGeometryHeader)) {
            EXPECT_EQ(MODEL_LOAD_HEADER, result);
        }
    }
    // The sections must use up the chunk exactly, so a single extra byte is an error.
    bytes.push_back(0);
    EXPECT_EQ(MODEL_LOAD_TRAILING, ParseGeo(bytes, &g));
}

TEST(ModelLoad, EmittersAreSortedStablyByTheirKeyWithinTheirClouds) {
    FixtureGeometry f;
    // Keys repeat both inside a cloud (7 and 7) and across clouds (2 and 2), so the order of equal
    // keys shows whether the sort is stable.
    f.clouds = {FixtureCloud{0, 0, 0, {7, 2, 7}}, FixtureCloud{0, 0, 0, {2, 0}}};
    ModelGeometryData g;
    ASSERT_EQ(MODEL_LOAD_OK, ParseGeo(FixtureGeometryChunk(f), &g));
    // File order 0..4 with keys 7, 2, 7, 2, 0.
    const uint32_t expectSerial[] = {4, 1, 3, 0, 2};
    // The sort runs over the emitters of all clouds together. Key 0 is emitter 4 of cloud 1, key 2
    // is emitters 1 and 3 of clouds 0 and 1, and key 7 is emitters 0 and 2 of cloud 0.
    const uint32_t expectCloud[] = {1, 0, 1, 0, 0};
    // The rank counts emitters of the same cloud in sorted order: cloud 1 has ranks 0 and 1 at
    // places 0 and 2, and cloud 0 has ranks 0, 1 and 2 at places 1, 3 and 4.
    const uint32_t expectRank[] = {0, 0, 1, 1, 2};
    for (uint32_t i = 0; i < 5; ++i) {
        ModelEmitterRecord r;
        memcpy(&r, g.chunk.data() + g.emitterOffset + i * sizeof(r), sizeof(r));
        // The transform field serves as the emitter's serial number in file order, so it tells
        // which record ended up at this place. The cloud and rank tables are indexed by the sorted
        // place.
        EXPECT_EQ(expectSerial[i], r.transform) << i;
        EXPECT_EQ(expectCloud[i], g.emitterCloud[i]) << i;
        EXPECT_EQ(expectRank[i], g.emitterRank[i]) << i;
    }
}

TEST(ModelLoad, StoredCodesConvert) {
    // The stored bits cannot be converted one by one: 0x5 gives 0x9, but adding 0x8 to make 0xD
    // gives 0.
    const uint32_t texFlags[][2] = {
        {0x0801, 0x11}, {0x0001, 0}, {0x0003, 0}, {0x0005, 0x9}, {0x000D, 0}, {0x0010, 0x200000},
        {0x0801 & 0xFF, 0},  // a binary texture keeps only the low byte
    };
    for (const auto& c : texFlags) EXPECT_EQ(c[1], ModelConvertTexFlags(c[0])) << std::hex << c[0];

    // Code 12 still converts, while 13 and 255 lie past the known codes and give 0, the same as
    // code 0.
    const uint32_t ops[][2] = {{0, 0}, {1, 3}, {6, 13}, {12, 6}, {13, 0}, {255, 0}};
    for (const auto& c : ops) EXPECT_EQ(c[1], ModelConvertTexOp(c[0])) << c[0];

    // {stored code, path index, slot}
    const uint32_t blits[][3] = {{0, 0, 6}, {1, 0, 0}, {6, 0, 5}, {7, 0, 6}, {0x1F, 0, 6},
                                 {5, 0, 6}, {5, 0x80, 4}, {0x22, 0, 0x21}};
    // Codes 1 and 6 become the slot one lower, and the bit 0x20 is kept, so 0x22 gives 0x21. Codes
    // without a slot give 6. Code 5 depends on the path index: 6 as a rule, but 4 when the index
    // is 0x80.
    for (const auto& c : blits) EXPECT_EQ(c[2], ModelConvertBlitSlot(c[0], c[1])) << c[0] << " " << c[1];

    // The bit 0x80 is ignored, so 0x88 sorts like 8, and a code past the last one, such as 11,
    // falls back to 0.
    const uint32_t sorts[][2] = {{0, 0}, {6, 5}, {8, 11}, {10, 15}, {11, 0}, {0x88, 11}};
    for (const auto& c : sorts) EXPECT_EQ(c[1], ModelConvertSortOrder(c[0])) << c[0];

    // {bits, flags, second word}
    const uint32_t mtls[][3] = {{1, 0x80, 0}, {2, 0x20000, 2}, {6, 0xE0000, 2}, {8, 0x40, 0}, {0xF, 0xE00C0, 2}, {0x30, 0, 0xC}};
    for (const auto& c : mtls) {
        // Both words start without a value, so the converter has to write each of them, even when
        // the result is 0. Bits add up: 0xF gives 0xE0000 for 6, plus 0x80 for 1 and 0x40 for 8.
        uint32_t flags, flags2;
        ModelConvertMtlFlags(c[0], &flags, &flags2);
        EXPECT_EQ(c[1], flags) << c[0];
        EXPECT_EQ(c[2], flags2) << c[0];
    }
    // Array codes from -3 up pass through as they are; -4 is the first one refused, as the next
    // test shows.
    EXPECT_EQ(-3, ModelConvertArrayCode(-3));
    EXPECT_EQ(4, ModelConvertArrayCode(4));
}

TEST(ModelLoad, EffectLayersConvertInPlaceUnlessAnArrayCodeIsOutsideTheFormat) {
    // Operations, flags and array codes of two layers, one byte off alignment.
    FixtureBytes b;
    // The leading byte pushes all the words after it off their alignment, so the converter cannot
    // read them through plain integer pointers.
    b.U8(0).U32(1).U32(13).U32(0x0801).U32(0x0003);
    b.Put(int32_t(-1)).Put(int32_t(0));
    // Taken after the last append, since growing the vector could move its storage and leave base
    // dangling. From base, the operations are at 0, the flags at 8 and the array codes at 16, two
    // words each.
    uint8_t* base = b.bytes.data() + 1;
    ASSERT_TRUE(ModelConvertEffectLayers(2, base, base + 8, base + 16));
    uint32_t v[4];
    memcpy(v, base, sizeof(v));
    EXPECT_EQ(3u, v[0]);
    EXPECT_EQ(0u, v[1]);
    EXPECT_EQ(0x11u, v[2]);
    EXPECT_EQ(0u, v[3]);

    const int32_t bad = -4;
    // Offset 20 is the second layer's array code. The first layer is valid, so a converter that
    // checked and wrote layer by layer would have changed it before meeting the bad one.
    memcpy(base + 20, &bad, 4);
    // Copied after the first conversion and the bad code, so the comparison covers only what the
    // refused call does.
    const std::vector<uint8_t> withBad = b.bytes;
    EXPECT_FALSE(ModelConvertEffectLayers(2, base, base + 8, base + 16));
    EXPECT_EQ(withBad, b.bytes);
}

TEST(ModelLoad, SkeletonLoadsCylindersSequencesAndFlags) {
    ModelSkeletonData s;
    ASSERT_EQ(MODEL_LOAD_OK, ParseSkel(FixtureSkeletonChunk(RichSkeleton()), &s));
    // The file gives cylinders for slots 0 and 2 only.
    EXPECT_FLOAT_EQ(10.0f, s.cylinders[0].radius);
    EXPECT_FLOAT_EQ(10.0f, s.cylinders[1].radius);  // missing slot 1 takes the first record
    EXPECT_FLOAT_EQ(20.0f, s.cylinders[2].radius);
    ASSERT_EQ(2u, s.sequences.size());
    // The key count is the end minus the first key: 2 - 0 = 2.
    EXPECT_EQ(2u, s.sequences[1].keyCount);
    ASSERT_EQ(2u, s.seqKeys.size());
    // Key times are kept in seconds here, unlike the geometry's tracks: 50000 units / 100000 =
    // 0.5.
    EXPECT_FLOAT_EQ(0.5f, s.seqKeys[1].seconds);
    EXPECT_EQ(2u, s.seqKeys[1].value);
    EXPECT_EQ(uint32_t(MODEL_SKELETON_FLAG_ANIMATED), s.skeletonFlags);

    // Record tables: transforms keep their heads and find their key blocks.
    EXPECT_EQ(2u, s.actionPoints.size());
    ASSERT_EQ(2u, s.transforms.size());
    EXPECT_EQ(2u << 8, s.transforms[0].head.flags);
    // The keys field is the offset of the transform's key block, which starts with a 16-bit count.
    // Reading 3 and then 0 shows that the second block was found behind the three keys of the
    // first.
    EXPECT_EQ(3u, Read<uint16_t>(s.chunk, s.transforms[0].keys));  // translation keys
    EXPECT_EQ(0u, Read<uint16_t>(s.chunk, s.transforms[1].keys));
    ASSERT_EQ(1u, s.visTracks.size());
    EXPECT_EQ(3u, Read<uint32_t>(s.chunk, s.visTracks[0] + 4));     // its time count
    EXPECT_EQ(1u, s.keyedLists[0].size());
    EXPECT_EQ(1u, s.soundRecords.size());
    EXPECT_EQ(0u, Read<uint32_t>(s.chunk, s.events + 4));           // its name index

    // A still skeleton: no cylinders, computed impostor distance.
    FixtureSkeleton still;
    still.flags = 0x1 | 0x2;
    // Parses into the s already filled above, so the radii of 10 and 20 have to give way to the
    // defaults checked below.
    ASSERT_EQ(MODEL_LOAD_OK, ParseSkel(FixtureSkeletonChunk(still), &s));
    for (const auto& c : s.cylinders) {
        EXPECT_FLOAT_EQ(36.0f, c.radius);
        EXPECT_FLOAT_EQ(72.0f, c.top);
        EXPECT_FLOAT_EQ(0.0f, c.bottom);
    }
    // Comparing the whole word also shows that the animated flag from the first parse is gone.
    EXPECT_EQ(uint32_t(MODEL_SKELETON_FLAG_COMPOSITED | MODEL_SKELETON_FLAG_IMPOSTOR), s.skeletonFlags);
    EXPECT_FLOAT_EQ(3000.0f, s.impostorDistance);
}

TEST(ModelLoad, MalformedSkeletonGivesItsSectionsResult) {
    struct Case {
        const char* what;
        void (*change)(FixtureSkeleton*);
        uint32_t result;
    } const cases[] = {
        {"version 37", [](FixtureSkeleton* f) { f->version = 37; }, MODEL_LOAD_VERSION},
        {"cylinder slot 3", [](FixtureSkeleton* f) { f->cylinders = {{3, 1.0f}}; }, MODEL_LOAD_CYLINDERS},
        {"no transforms", [](FixtureSkeleton* f) { f->translationKeys.clear(), f->actionPoints = 0; }, MODEL_LOAD_TRANSFORMS},
        {"action points past the list", [](FixtureSkeleton* f) { f->firstTransformFlags = 3 << 8; },
         MODEL_LOAD_TRANSFORMS},
        {"parent after child", [](FixtureSkeleton* f) { f->flags = 0x1, f->firstTransformFlags = 1; },
         MODEL_LOAD_TRANSFORMS},
        {"no sequences", [](FixtureSkeleton* f) { f->sequences = 0; }, MODEL_LOAD_SEQUENCES},
        {"key range past table", [](FixtureSkeleton* f) { f->seqEndKey = 3; }, MODEL_LOAD_SEQUENCES},
        {"key range reversed", [](FixtureSkeleton* f) { f->seqFirstKey = 2, f->seqEndKey = 1; }, MODEL_LOAD_SEQUENCES},
        {"falling visibility times", [](FixtureSkeleton* f) { f->visTrackTimes = {5, 4}; }, MODEL_LOAD_VIS_TRACKS},
        {"event name past list", [](FixtureSkeleton* f) { f->eventNames = {1}; }, MODEL_LOAD_EVENTS},
    };
    for (const Case& c : cases) {
        // Starts from the rich skeleton so that the section to be broken is present. The case
        // without transforms also drops the action points, or they would be left with nothing to
        // ride on.
        FixtureSkeleton f = RichSkeleton();
        c.change(&f);
        ModelSkeletonData s;
        EXPECT_EQ(c.result, ParseSkel(FixtureSkeletonChunk(f), &s)) << c.what;
        EXPECT_FALSE(s.loaded) << c.what;
        // The cylinders go back to the default radius of 36 even when a later section fails, after
        // the file's radius of 10 could already have been read.
        EXPECT_FLOAT_EQ(36.0f, s.cylinders[0].radius) << c.what;
    }
    std::vector<uint8_t> bytes = FixtureSkeletonChunk(RichSkeleton());
    ModelSkeletonData s;
    // Unlike the geometry test, this asks only for some failure at each length, not for a certain
    // code.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_NE(MODEL_LOAD_OK, ParseSkel(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), &s)) << cut;
}

TEST(ModelLoad, ByteFlipsNeverCrash) {
    const std::vector<uint8_t> geo = FixtureGeometryChunk(RichGeometry());
    const std::vector<uint8_t> skel = FixtureSkeletonChunk(RichSkeleton());
    // A fixed seed makes the generator give the same numbers in each run, so a failing round can
    // be repeated.
    std::mt19937 random(41);
    uint32_t loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> g = geo, s = skel;
        // One to four flips per round: round 0 makes one, round 3 makes four.
        for (int flips = 1 + round % 4; flips > 0; --flips) {
            // Offsets start at 4 to leave the version word alone, since a changed version would
            // end the parse at once. The mask is 1 to 255, never 0, so each flip does change its
            // byte.
            g[4 + random() % (g.size() - 4)] ^= static_cast<uint8_t>(1 + random() % 255);
            s[4 + random() % (s.size() - 4)] ^= static_cast<uint8_t>(1 + random() % 255);
        }
        ModelGeometryData gd;
        ModelSkeletonData sd;
        // Either result is fine for a damaged chunk, so no single one is checked; the sum only
        // counts how many parses still succeeded.
        loaded += ParseGeo(g, &gd) == MODEL_LOAD_OK;
        loaded += ParseSkel(s, &sd) == MODEL_LOAD_OK;
    }
    EXPECT_GT(loaded, 0u);  // some flips land on bytes the parsers do not read
}

TEST(ModelLoad, StringListsMatchTheirCount) {
    std::vector<uint8_t> good = FixtureStringList({L"a.tex", L"b\\c.tex"});
    std::vector<uint8_t> shortList = good;
    // Byte 0 is the low byte of the count, so this list claims three strings but holds two.
    shortList[0] = 3;
    std::vector<uint8_t> file = FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, good},
                                                  {MODEL_CHUNK_MATERIAL_FILES, shortList}});
    HRiff riff = RiffCreateFromData(0, static_cast<uint32_t>(file.size()), file.data());
    ASSERT_NE(nullptr, riff);
    std::vector<std::wstring> list;
    EXPECT_TRUE(ModelReadStringList(riff, MODEL_CHUNK_TEXTURE_PATHS, &list));
    EXPECT_EQ((std::vector<std::wstring>{L"a.tex", L"b\\c.tex"}), list);
    // The list still has two strings from the call before; a failed read must empty it, not leave
    // the old ones.
    EXPECT_FALSE(ModelReadStringList(riff, MODEL_CHUNK_MATERIAL_FILES, &list));
    EXPECT_TRUE(list.empty());
    // The file has no such chunk. That counts as an empty list, not as a failure.
    EXPECT_TRUE(ModelReadStringList(riff, MODEL_CHUNK_SOUND_FILES, &list));
    EXPECT_TRUE(list.empty());
    HandleClose(riff);
}
