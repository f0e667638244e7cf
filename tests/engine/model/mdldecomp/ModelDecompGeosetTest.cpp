// A stored geoset expanded into its run-time record: vertices interleaved
// from the packed streams, groups and seams widened, lower levels reduced.
#include "engine/model/mdldecomp/ModelDecomp.h"
#include "engine/model/mdldecomp/ModelCodec.h"
#include "engine/model/mdlfvf/MdlFvf.h"
#include "engine/model/ModelFile.h"
#include "tests/engine/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The grid has five vertices a side, so vertex v stands at (v % 5, v / 5), and its 32 triangles
// take 96 indices.
constexpr uint32_t SIDE = 4, V = (SIDE + 1) * (SIDE + 1);

// The defaults depend on one another: the runs add up to the 25 vertices, the counts add up to the
// three transforms, and the seams come in records of three words. Change them together, or the
// record no longer describes itself.
struct StoredGeoset {
    uint32_t flags = 0x20, material = 3, sets = 1;
    std::vector<uint16_t> indices;
    std::vector<uint16_t> runs = {20, 5};
    std::vector<uint8_t> counts = {1, 2};
    std::vector<uint8_t> transforms = {0, 1, 2};
    std::vector<uint32_t> seams = {0, 7, 9};

    StoredGeoset() {
        for (uint32_t y = 0; y < SIDE; ++y)
            for (uint32_t x = 0; x < SIDE; ++x) {
                // The first quad has a, b, c, d = 0, 1, 5, 6 and gives the triangles 0 1 6 and 0 6
                // 5; the last one ends at vertex 24.
                const uint16_t a = static_cast<uint16_t>(y * (SIDE + 1) + x), b = a + 1,
                               c = static_cast<uint16_t>(a + SIDE + 1), d = c + 1;
                for (uint16_t i : {a, b, d, a, d, c}) indices.push_back(i);
            }
    }
    std::vector<uint8_t> Bytes() const {
        FixtureBytes b;
        // The counts come from the vectors, so a case that edits a vector still gets a matching
        // header. The vertex count lies at byte 12, where the "no vertices" case clears it.
        b.U32(flags).U32(material).U32(static_cast<uint32_t>(indices.size())).U32(V).U32(sets);
        b.U32(static_cast<uint32_t>(runs.size())).U32(static_cast<uint32_t>(transforms.size()));
        b.U32(static_cast<uint32_t>(seams.size() / 3));
        for (uint16_t i : indices) b.U16(i);
        for (uint32_t v = 0; v < V; ++v) b.F32(float(v % (SIDE + 1))).F32(float(v / (SIDE + 1))).F32(0.0f);
        for (uint32_t v = 0; v < V; ++v) b.U16(0x7FFF).U16(0x3FFF);  // about +z
        // One U run and one V run over every coordinate: U integer part 1.
        b.U16(1).U16(1).U16(static_cast<uint16_t>(V * sets)).U16(static_cast<uint16_t>(V * sets)).U16(1).U16(0);
        // With one set the U fractions run from 0 to 24000 and differ for each vertex, so a
        // coordinate copied from the wrong vertex shows.
        for (uint32_t k = 0; k < V * sets; ++k) b.U16(static_cast<uint16_t>(k * 1000)).U16(65535);
        for (uint16_t r : runs) b.U16(r);
        for (uint8_t n : counts) b.U8(n);
        for (uint8_t t : transforms) b.U8(t);
        for (uint32_t s : seams) b.U32(s);
        return b.bytes;
    }
};

template <class T>
T At(const std::vector<uint8_t>& bytes, size_t at) {
    // Copied rather than cast, since the 2-byte index lists can leave what follows them off a
    // 4-byte boundary. The caller keeps the offset within the bytes.
    T v;
    memcpy(&v, bytes.data() + at, sizeof(T));
    return v;
}

TEST(ModelDecompGeoset, AStoredGeosetExpandsIntoItsRuntimeRecord) {
    const StoredGeoset stored;
    const std::vector<uint8_t> in = stored.Bytes();
    ModelCodecCursor c{in.data(), in.size()};
    std::vector<uint8_t> out;
    ASSERT_TRUE(ModelDecompressGeoset(&c, false, 1.0f, 0.0f, &out));
    // The cursor must stop exactly at the end of the record, because the next geoset of a file
    // would be read from there.
    EXPECT_EQ(in.size(), c.pos);

    const ModelGeosetHeader h = At<ModelGeosetHeader>(out, 0);
    EXPECT_EQ(3u, h.material);
    EXPECT_EQ(1u, h.flags);
    EXPECT_EQ(96u, h.indexCount[0]);
    EXPECT_LT(h.indexCount[1], 86u);  // below 0.9 of the full list
    // The second reduction is 0, so that level shares the first level's list and only two lists
    // are stored.
    EXPECT_EQ(h.indexCount[1], h.indexCount[2]);
    MdlFvf fvf = 0;
    uint32_t stride = 0;
    // The group component comes from the group count of 2, although the groups argument is false.
    MdlFvfVertexSize(true, false, false, false, 1, 2, &fvf, &stride);
    EXPECT_EQ(fvf, h.fvf);
    ASSERT_EQ(36u, stride);  // position, group, normal, one set
    EXPECT_EQ(V, h.vertexCount);
    EXPECT_EQ(2u, h.groupCount);
    EXPECT_EQ(3u, h.groupTransformTotal);
    EXPECT_EQ(1u, h.seamCount);

    size_t at = sizeof(h);
    for (uint32_t i = 0; i < 96; ++i) EXPECT_EQ(stored.indices[i], At<uint16_t>(out, at + 2 * i));
    // The vertices follow the two index lists directly, with no padding.
    at += 2 * (96 + h.indexCount[1]);
    // Vertex 21: the second group, position (1, 4), normal +z, U 1 + 21000/65535.
    const size_t v21 = at + 21 * stride;
    EXPECT_EQ(1.0f, At<float>(out, v21));
    EXPECT_EQ(4.0f, At<float>(out, v21 + 4));
    EXPECT_EQ(1u, At<uint32_t>(out, v21 + 12));
    // The first run covers vertices 0 to 19, so vertex 19 is the last of group 0.
    EXPECT_EQ(0u, At<uint32_t>(out, at + 19 * stride + 12));
    EXPECT_NEAR(1.0f, At<float>(out, v21 + 24), 1e-4f);
    // The sum is done in double and rounded to float once; rounding at each step could change the
    // last bit and fail the exact comparison.
    EXPECT_EQ(static_cast<float>(21000 * double(1.5259022e-05f) + 1), At<float>(out, v21 + 28));
    EXPECT_EQ(static_cast<float>(65535 * double(1.5259022e-05f)), At<float>(out, v21 + 32));
    at += V * stride;
    // Two group counts take bytes 0 to 7, three transforms bytes 8 to 19, and the seam record
    // bytes 20 to 31.
    EXPECT_EQ(1u, At<uint32_t>(out, at));
    EXPECT_EQ(2u, At<uint32_t>(out, at + 4));
    EXPECT_EQ(2u, At<uint32_t>(out, at + 16));  // the transforms widened
    EXPECT_EQ(9u, At<uint32_t>(out, at + 20 + 8));  // the seam record
    EXPECT_EQ(at + 20 + 12, out.size());

    // The seam vertex is never reduced away.
    bool kept = false;
    // The reduced list starts 192 bytes past the header, after 96 indices of two bytes; vertex 0
    // is the one the seam record names first.
    for (uint32_t i = 0; i < h.indexCount[1]; ++i) kept = kept || At<uint16_t>(out, sizeof(h) + 192 + 2 * i) == 0;
    EXPECT_TRUE(kept);
}

TEST(ModelDecompGeoset, LevelsAndRefusals) {
    struct Case {
        const char* name;
        // This edit is made before the record is written out and the next one on the finished
        // bytes; null skips either.
        std::function<void(StoredGeoset*)> record;
        std::function<void(std::vector<uint8_t>*)> bytes;
        float reduce1, reduce2;
        bool ok;
        uint32_t levels;  // index lists stored
    } cases[] = {
        {"no reduction", nullptr, nullptr, 0.0f, 0.0f, true, 1},
        {"the first level off by its flag", [](StoredGeoset* s) { s->flags |= 0x2; }, nullptr, 1.0f, 1.0f, true, 2},
        {"only the second level", nullptr, nullptr, 0.0f, 1.0f, true, 2},
        {"nine texture sets", [](StoredGeoset* s) { s->sets = 9; }, nullptr, 0.0f, 0.0f, false, 0},
        {"an index past the vertices", [](StoredGeoset* s) { s->indices[5] = V; }, nullptr, 0.0f, 0.0f, false, 0},
        {"cut short", nullptr, [](std::vector<uint8_t>* b) { b->pop_back(); }, 0.0f, 0.0f, false, 0},
        {"no vertices", nullptr, [](std::vector<uint8_t>* b) { memset(b->data() + 12, 0, 4); }, 0.0f, 0.0f, false,
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StoredGeoset stored;
        if (k.record) k.record(&stored);
        std::vector<uint8_t> bytes = stored.Bytes();
        if (k.bytes) k.bytes(&bytes);
        ModelCodecCursor c{bytes.data(), bytes.size()};
        std::vector<uint8_t> out;
        ASSERT_EQ(k.ok, ModelDecompressGeoset(&c, true, k.reduce1, k.reduce2, &out));
        if (!k.ok) continue;
        const ModelGeosetHeader h = At<ModelGeosetHeader>(out, 0);
        // A level without a list of its own repeats the count of the level before it, so each
        // change of count marks one more stored list.
        const uint32_t lists = 1 + (h.indexCount[1] != h.indexCount[0]) + (h.indexCount[2] != h.indexCount[1]);
        EXPECT_EQ(k.levels, lists);
    }
}

}  // namespace
