// Lines of sight against placed solids: masks, gates, thin and wide lines,
// and the chunks that are rejected.
#include "../MapTestSupport.h"
#include "engine/map/sight/Sight.h"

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
