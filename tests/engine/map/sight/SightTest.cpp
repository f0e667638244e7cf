// Lines of sight against placed solids: masks, gates, thin and wide lines,
// and the chunks that are rejected.
#include "../MapTestSupport.h"
#include "engine/map/services/MsChunk.h"
#include "engine/map/sight/StData.h"

#include <gtest/gtest.h>

#include <memory>

using namespace maptest;

namespace {

struct SightDeleter {
    void operator()(StSight* sight) const { SightDestroy(sight); }
};
using SightPtr = std::unique_ptr<StSight, SightDeleter>;

const uint32_t kCheck[4] = {1, 2, 3, 4};
const float    kRect[4] = {-3072, -3072, 3072, 3072};

SightPtr Load(const char* name) {
    std::vector<uint8_t> bytes = Fixture(name);
    return SightPtr(SightImport(kCheck, kRect, (uint32_t)bytes.size(), bytes.data()));
}

// Walls of kind 8 at x 300 and 600, a rock of kind 4 at (0, 500), a gate of
// kind 8 and value 2 at (0, -500) with key 42; boxes of 100.
TEST(Sight, LineTable) {
    SightPtr sight = Load("sight-gate.chunk");
    ASSERT_TRUE(sight);
    struct {
        const char* what;
        MathVec3    from, to;
        uint32_t    mask;
        float       radius;
        bool        hit;
        float       fraction;
    } rows[] = {
        {"two walls: the nearer one", {0, 0, 0}, {1000, 0, 0}, 8, 0, true, 0.25f},
        {"the other way: the other one first", {1000, 0, 0}, {0, 0, 0}, 8, 0, true, 0.35f},
        {"wide by 10", {0, 0, 0}, {1000, 0, 0}, 8, 10, true, 0.24f},
        {"mask 0 means 8", {0, 0, 0}, {1000, 0, 0}, 0, 0, true, 0.25f},
        {"a kind 4 rock is not seen by mask 8", {-1000, 500, 0}, {1000, 500, 0}, 8, 0, false, 1},
        {"nor by mask 0", {-1000, 500, 0}, {1000, 500, 0}, 0, 0, false, 1},
        {"mask 4 finds it", {-1000, 500, 0}, {1000, 500, 0}, 4, 0, true, 0.475f},
        {"passing above the wall", {0, 0, 60}, {1000, 0, 60}, 8, 0, false, 1},
        {"thin start inside a wall is not blocked", {300, 0, 0}, {300, 200, 0}, 8, 0, false, 1},
        {"wide start inside a wall is blocked at 0", {300, 0, 0}, {300, 200, 0}, 8, 5, true, 0},
        {"a closed gate (value 0) lets the line through", {-1000, -500, 0}, {1000, -500, 0}, 8, 0, false, 1},
    };
    for (const auto& row : rows) {
        float fraction = -5;
        EXPECT_EQ(row.hit, SightTestLine(sight.get(), row.from, row.to, row.mask, &fraction, row.radius)) << row.what;
        EXPECT_NEAR(row.fraction, fraction, 1e-4f) << row.what;
    }
}

TEST(Sight, GateCountsOnlyAtItsValue) {
    SightPtr sight = Load("sight-gate.chunk");
    ASSERT_TRUE(sight);
    const MathVec3 from = {-1000, -500, 0}, to = {1000, -500, 0};
    float          fraction = 0;
    for (uint32_t value : {1u, 2u, 0u}) {
        SightSetValue(sight.get(), 42, value);
        EXPECT_EQ(value == 2, SightTestLine(sight.get(), from, to, 8, &fraction, 0)) << value;
    }
    SightSetValue(sight.get(), 43, 2);  // no such key
    EXPECT_FALSE(SightTestLine(sight.get(), from, to, 8, &fraction, 0));
}

TEST(Sight, NoDataAnswersFalseAndLeavesTheFraction) {
    SightPtr sight(SightCreate(kCheck, kRect));
    float    fraction = 0.7f;
    EXPECT_FALSE(SightTestLine(sight.get(), {0, 0, 0}, {1000, 0, 0}, 8, &fraction, 0));
    EXPECT_EQ(0.7f, fraction);
}

TEST(Sight, BadChunksAreRejected) {
    for (const char* name : {"sight-bad-version.chunk", "sight-bad-length.chunk", "sight-bad-index.chunk",
                             "sight-bad-child.chunk", "sight-bad-model.chunk"})
        EXPECT_FALSE(Load(name)) << name;
    std::vector<uint8_t> bytes = Fixture("sight-gate.chunk");
    for (size_t cut = 0; cut < bytes.size(); cut += 5) {
        StSight* sight = SightImport(kCheck, kRect, (uint32_t)cut, bytes.data());
        EXPECT_EQ(nullptr, sight) << cut;
        SightDestroy(sight);
    }
}

// A Bloated chunk of the three bodies: a placement (identity transform, no
// key) per model offset.
std::vector<uint8_t> Chunk(const std::vector<uint32_t>& tree, const std::vector<uint32_t>& placements,
                           const std::vector<uint32_t>& models) {
    TArray<uint8_t> out;
    const uint32_t  header[2] = {SIGHT_MAGIC, SIGHT_VERSION};
    out.Append((const uint8_t*)header, 8);
    MsChunkWrite(MAP_STAGE_BLOATED, 0, (uint32_t)tree.size() * 4, nullptr, &out);
    out.Append((const uint8_t*)tree.data(), (uint32_t)tree.size() * 4);
    MsChunkWrite(MAP_STAGE_BLOATED, 1, (uint32_t)(placements.size() * sizeof(StPlacement)), nullptr, &out);
    for (uint32_t model : placements) {
        StPlacement p = {model, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, -1};
        out.Append((const uint8_t*)&p, sizeof(p));
    }
    MsChunkWrite(MAP_STAGE_BLOATED, 2, (uint32_t)models.size() * 4, nullptr, &out);
    out.Append((const uint8_t*)models.data(), (uint32_t)models.size() * 4);
    MsChunkWrite(MAP_STAGE_BLOATED, MS_CHUNK_END_TAG, 0, nullptr, &out);
    return std::vector<uint8_t>(out.begin(), out.end());
}

// A box solid of kind 8, 200 wide around the origin: 26 words.
std::vector<uint32_t> BoxSolid() {
    std::vector<uint32_t> words = {8, 6};
    const float           planes[6][4] = {{1, 0, 0, -100}, {-1, 0, 0, -100}, {0, 1, 0, -100},
                                          {0, -1, 0, -100}, {0, 0, 1, -100}, {0, 0, -1, -100}};
    for (const auto& plane : planes)
        for (float v : plane) {
            uint32_t word;
            memcpy(&word, &v, 4);
            words.push_back(word);
        }
    return words;
}

// The models bytes: the box solid at 0, then at 104 a model of `solids`
// solids, each the box.
std::vector<uint32_t> Models(uint32_t solids) {
    std::vector<uint32_t> words = BoxSolid();
    words.push_back(solids);
    words.insert(words.end(), solids, 0);
    return words;
}
constexpr uint32_t MODEL = 104;

// A node {child0, child1, split 0, count, indices} appended to a tree.
void Node(std::vector<uint32_t>* tree, uint32_t child0, uint32_t child1, std::vector<uint32_t> list = {}) {
    tree->insert(tree->end(), {child0, child1, 0, (uint32_t)list.size()});
    tree->insert(tree->end(), list.begin(), list.end());
}

// A tree is a tree: a node reached from two parents, or two nodes sharing
// bytes, would make the import's check and every query walk each path (28
// nodes whose children both name the next one: 2^27 paths). Refused with a
// line naming the node.
TEST(Sight, TreesWithSharedNodesAreRefused) {
    std::vector<uint32_t> ladder;
    for (uint32_t i = 0; i + 1 < 28; ++i)
        Node(&ladder, 16 * (i + 1), 16 * (i + 1));
    Node(&ladder, 0, 0, {0});
    std::vector<uint32_t> listOverNext;  // the root's list runs over its child's node
    Node(&listOverNext, 16, 0, {0, 0, 0, 0});
    std::vector<uint32_t> good;
    Node(&good, 20, 40, {0});
    Node(&good, 0, 0, {0});
    Node(&good, 0, 0, {0});
    struct {
        const char*           what;
        std::vector<uint32_t> tree;
        const wchar_t*        line;
    } const cases[] = {
        {"ladder of shared children", ladder, L"Sight: bad shared child of tree node at 0\n"},
        {"list over the next node", listOverNext, L"Sight: bad overlapping tree node at 16\n"},
        {"a tree", good, L""},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = Chunk(c.tree, {MODEL}, Models(1));
        LogCapture           log;
        SightPtr             sight(SightImport(kCheck, kRect, (uint32_t)bytes.size(), bytes.data()));
        EXPECT_EQ(!*c.line, sight != nullptr) << c.what;
        EXPECT_EQ(c.line, log.Joined()) << c.what;
        float fraction = 0;
        if (sight) {
            EXPECT_TRUE(SightTestLine(sight.get(), {-500, 0, 0}, {500, 0, 0}, 8, &fraction, 0)) << c.what;
        }
    }
}

// Placements sharing one model are checked against it once: 20000 of a model
// of 100000 solids import without two billion solid checks. Model tables
// that share bytes are refused.
TEST(Sight, ModelsAreCheckedOncePerModel) {
    std::vector<uint32_t> tree;
    Node(&tree, 0, 0, {0, 19999});
    std::vector<uint8_t> bytes = Chunk(tree, std::vector<uint32_t>(20000, MODEL), Models(100000));
    SightPtr             sight(SightImport(kCheck, kRect, (uint32_t)bytes.size(), bytes.data()));
    ASSERT_TRUE(sight);
    float fraction = 0;
    EXPECT_TRUE(SightTestLine(sight.get(), {-500, 0, 0}, {500, 0, 0}, 8, &fraction, 0));
    EXPECT_NEAR(0.4f, fraction, 1e-4f);

    tree.clear();
    Node(&tree, 0, 0, {0, 1});
    bytes = Chunk(tree, {MODEL, MODEL + 4}, Models(2));
    LogCapture log;
    EXPECT_FALSE(SightPtr(SightImport(kCheck, kRect, (uint32_t)bytes.size(), bytes.data())));
    EXPECT_EQ(L"Sight: bad overlapping model at 108\n", log.Joined());
}

// Corrupt bytes inside a well-framed chunk: rejected, or answering lines
// without faults.
TEST(Sight, CorruptChunksNeverFault) {
    std::vector<uint8_t> good = Fixture("sight-gate.chunk");
    uint32_t             seed = 777, imported = 0;
    auto                 next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int round = 0; round < 600; ++round) {
        std::vector<uint8_t> bytes = good;
        bytes[8 + next() % (bytes.size() - 8)] ^= (uint8_t)(1 + next() % 255);
        SightPtr sight(SightImport(kCheck, kRect, (uint32_t)bytes.size(), bytes.data()));
        if (!sight)
            continue;
        ++imported;
        float fraction = 0;
        SightTestLine(sight.get(), {0, 0, 0}, {1000, 0, 0}, 8, &fraction, 0);
        SightTestLine(sight.get(), {-1000, 500, 0}, {1000, -500, 0}, 0x1C, &fraction, 10);
    }
    EXPECT_GT(imported, 100u);
}

}  // namespace
