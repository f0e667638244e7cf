// Stored cloth records expanded: the head widened, vertices reordered for a
// lower level, distance constraints with bend edges, soft locks, and the
// check that every edge of a lower level reaches a locked vertex.
#include "engine/model/mdldecomp/ModelDecomp.h"
#include "engine/model/mdldecomp/ModelCodec.h"
#include "tests/engine/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A stored cloth record in editable form. The defaults give one locked vertex and no soft locks,
// so a test fills in only positions and indices before it varies the rest.
struct StoredCloth {
    uint8_t  flags = 0, bend = 0;
    // The first locks vertices are the locked ones. The count is not taken from positions, so it
    // must not exceed their number.
    uint16_t locks = 1;
    std::vector<std::array<float, 3>> positions;
    std::vector<uint16_t> indices;
    // Pairs of vertex and weight, where the byte 255 stands for a weight of 1.
    std::vector<std::pair<uint16_t, uint8_t>> soft;

    // Writes the fields without padding, first the counts and then the arrays they describe. The
    // counts come from the vectors, so a test that changes a vector keeps the record consistent in
    // length.
    std::vector<uint8_t> Bytes() const {
        FixtureBytes b;
        b.U32(1).U32(1).U32(0).U8(flags).F32(2.0f).U8(4).U8(bend).U8(0);
        b.U16(static_cast<uint16_t>(positions.size())).U32(static_cast<uint32_t>(indices.size())).U16(locks);
        b.U8(0).U16(static_cast<uint16_t>(soft.size()));
        b.U32(1).U32(5);  // one set of transform 5
        for (uint32_t v = 0; v < locks; ++v) b.U32(0);
        for (const auto& p : positions) b.F32(p[0]).F32(p[1]).F32(p[2]);
        for (uint16_t i : indices) b.U16(i);
        for (const auto& s : soft) b.U16(s.first).U8(s.second);
        return b.bytes;
    }
};

// The run-time head's counts.
struct Head {
    uint8_t  flags;
    uint16_t V;
    uint32_t I, L, K;
    uint16_t soft, E0, E1, V1;
    uint32_t I1;
};

// The head is packed, with four-byte counts at offsets such as 22, so each field is copied out. It
// ends at byte 46; sets, locks, vertices, indices, soft locks and edges follow without gaps, and
// the tests compute their offsets from that.
Head ReadHead(const std::vector<uint8_t>& out) {
    Head h;
    h.flags = out[12];
    memcpy(&h.V, &out[20], 2);
    memcpy(&h.I, &out[22], 4);
    memcpy(&h.L, &out[26], 4);
    memcpy(&h.K, &out[30], 4);
    memcpy(&h.soft, &out[34], 2);
    memcpy(&h.E0, &out[36], 2);
    memcpy(&h.E1, &out[38], 2);
    memcpy(&h.V1, &out[40], 2);
    memcpy(&h.I1, &out[42], 4);
    return h;
}

// A successful expansion must also consume exactly the bytes written, which catches a decoder that
// reads a field too few or too many. Where the cursor stops after a refusal is not checked.
bool Expand(const StoredCloth& s, std::vector<uint8_t>* out) {
    const std::vector<uint8_t> bytes = s.Bytes();
    ModelCodecCursor c{bytes.data(), bytes.size()};
    const bool ok = ModelClothDecompress(&c, 1, out);
    if (ok) {
        EXPECT_EQ(bytes.size(), c.pos);
    }
    return ok;
}

// A grid of n x n quads hanging from its top row (locked, vertices first).
StoredCloth Grid(int n) {
    StoredCloth s;
    // Row 0 is pushed first, so its n + 1 vertices are the locked ones.
    s.locks = static_cast<uint16_t>(n + 1);
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) s.positions.push_back({float(x), 0.0f, -float(y)});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // For n = 6 the first quad has a = 0, b = 1, c = 7 and d = 8, giving the triangles (0,
            // 7, 8) and (0, 8, 1). The whole grid has 49 vertices and 216 indices.
            const uint16_t a = static_cast<uint16_t>(y * (n + 1) + x), b = a + 1,
                           c = static_cast<uint16_t>(a + n + 1), d = c + 1;
            for (uint16_t i : {a, c, d, a, d, b}) s.indices.push_back(i);
        }
    return s;
}

TEST(ModelClothDecomp, ASmallQuadGetsItsEdgesAndOneBendEdge) {
    StoredCloth s;
    s.bend = 1;
    s.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    s.indices = {0, 1, 2, 2, 1, 3};
    std::vector<uint8_t> out;
    ASSERT_TRUE(Expand(s, &out));
    const Head h = ReadHead(out);
    EXPECT_EQ(6u, h.E0);  // five sides and the far corners 0 and 3
    EXPECT_EQ(1u, h.L);
    EXPECT_EQ(0u, h.soft);
    // Edges follow the vertices, indices, and (no colliders or soft locks).
    const size_t edgesAt = 46 + 4 + 4 + 4 + 4 * 12 + 12;
    // The head is followed by 8 bytes for the set, 4 for the lock, 48 for four vertices and 12 for
    // six indices. All vertex pairs of the edges come first and all rest lengths after them, so
    // entry k of each lies 4 * E0 bytes apart.
    bool bendEdge = false;
    for (uint32_t k = 0; k < h.E0; ++k) {
        uint16_t pair[2];
        float rest;
        memcpy(pair, &out[edgesAt + 4 * k], 4);
        memcpy(&rest, &out[edgesAt + 4 * h.E0 + 4 * k], 4);
        if (pair[0] == 0 && pair[1] == 3) {
            bendEdge = true;
            EXPECT_FLOAT_EQ(std::sqrt(2.0f), rest);
        }
    }
    EXPECT_TRUE(bendEdge);
}

TEST(ModelClothDecomp, AHangingGridGetsAValidLowerLevel) {
    StoredCloth s = Grid(6);
    // The weights are 1 and 51 / 255 = 0.2, both on vertices below the locked row 0 to 6.
    s.soft = {{20, 255}, {30, 51}};
    std::vector<uint8_t> out;
    ASSERT_TRUE(Expand(s, &out));
    const Head h = ReadHead(out);
    EXPECT_EQ(0u, h.flags & 0x2);
    EXPECT_EQ(7u, h.L);
    EXPECT_LT(h.I1, h.I);
    EXPECT_GT(h.I1, 0u);
    EXPECT_LE(h.V1, h.V);
    // Every vertex that is not locked gets a soft weight, 49 - 7 = 42 here, although only two were
    // stored.
    EXPECT_EQ(h.V - h.L, h.soft);
    // The locked vertices stay first; the lower level uses vertices below V1
    // and passes the check.
    const size_t vertsAt = 46 + 8 + 4 * 7;
    for (uint32_t v = 0; v < 7; ++v) {
        float p[3];
        memcpy(p, &out[vertsAt + 12 * v], 12);
        EXPECT_EQ(float(v), p[0]);
        EXPECT_EQ(0.0f, p[2]);
    }
    const size_t softAt = vertsAt + 12 * h.V + 2 * h.I;
    // Vertices after the locked ones may have been renumbered, so the sum is compared, 1.2, and
    // not the place of each weight.
    float total = 0.0f;
    for (uint32_t k = 0; k < h.soft; ++k) {
        float w;
        memcpy(&w, &out[softAt + 4 * k], 4);
        total += w;
    }
    EXPECT_FLOAT_EQ(1.0f + 51.0f / 255.0f, total);
    // An edge takes 8 bytes, a pair of indices and a rest length, and both levels' edges stand
    // before the lower level's indices.
    const size_t lowerAt = softAt + 4 * h.soft + 8 * (h.E0 + h.E1);
    std::vector<uint16_t> lower(h.I1);
    memcpy(lower.data(), &out[lowerAt], 2 * h.I1);
    for (uint16_t i : lower) EXPECT_LT(i, h.V1);
    EXPECT_TRUE(ModelClothValidate(h.V1, h.I1, lower.data(), h.L));
    // One transition per dropped vertex, its weights summing to 1.
    const size_t weightsAt = lowerAt + 2 * h.I1;
    // A transition takes 18 bytes: three float weights and 6 more bytes. All the weights lie
    // together in front, hence the stride of 12 below.
    ASSERT_EQ(out.size(), weightsAt + 18 * (h.V - h.V1));
    for (uint32_t k = 0; k < uint32_t(h.V - h.V1); ++k) {
        float w[3];
        memcpy(w, &out[weightsAt + 12 * k], 12);
        EXPECT_NEAR(1.0f, w[0] + w[1] + w[2], 1e-4f);
    }
}

TEST(ModelClothDecomp, LevelsThatCannotBeKeptAndRecordsThatAreRefused) {
    // All locked: no lower level and no edges.
    StoredCloth locked;
    // With every vertex locked nothing can move, so constraints would have no work to do.
    locked.locks = 3;
    locked.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    locked.indices = {0, 1, 2};
    std::vector<uint8_t> out;
    ASSERT_TRUE(Expand(locked, &out));
    Head h = ReadHead(out);
    EXPECT_EQ(0x2u, h.flags & 0x2);
    EXPECT_EQ(0u, h.E0);
    EXPECT_EQ(0u, h.V1);

    // An island no locked vertex reaches: the lower level goes, with a line.
    StoredCloth island;
    // Only vertex 0 is locked, and the second triangle shares no vertex with the first. The record
    // is still accepted, since just the lower level depends on reaching a lock.
    island.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
    island.indices = {0, 1, 2, 3, 4, 5};
    LogLines log;
    // ReadHead reads from the very start of out, so the previous result is cleared before each
    // expansion.
    out.clear();
    ASSERT_TRUE(Expand(island, &out));
    h = ReadHead(out);
    EXPECT_EQ(0x2u, h.flags & 0x2);
    EXPECT_EQ(0u, h.I1);
    EXPECT_EQ(0u, h.E1);
    bool said = false;
    for (const std::wstring& line : log.Read())
        said = said || line.find(L"Cloth edge (3, 4) is not connected to a locked vertex.") != std::wstring::npos;
    EXPECT_TRUE(said);

    struct Case {
        const char* name;
        std::function<void(StoredCloth*)> change;
    } refused[] = {
        {"an index past the vertices", [](StoredCloth* s) { s->indices[2] = 9; }},
        {"a degenerate triangle", [](StoredCloth* s) { s->indices[2] = s->indices[1]; }},
        {"an unused vertex", [](StoredCloth* s) { s->positions.push_back({9, 9, 9}); }},
        {"a soft lock on a locked vertex", [](StoredCloth* s) { s->soft = {{0, 10}}; }},
        {"two vertices at one place", [](StoredCloth* s) { s->positions[4] = s->positions[3]; }},
        {"a count not of triangles", [](StoredCloth* s) { s->indices.pop_back(); }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Each change starts from a fresh 2 x 2 grid with vertices 0 to 8, of which 0 to 2 are
        // locked. Index 9 is thus the first one out of range.
        StoredCloth s = Grid(2);
        c.change(&s);
        out.clear();
        EXPECT_FALSE(Expand(s, &out));
    }
    // Cut short.
    const std::vector<uint8_t> bytes = Grid(2).Bytes();
    // The cursor is told of one byte less than the record has, so the last array cannot be read in
    // full.
    ModelCodecCursor c{bytes.data(), bytes.size() - 1};
    EXPECT_FALSE(ModelClothDecompress(&c, 1, &out));
}

}  // namespace
