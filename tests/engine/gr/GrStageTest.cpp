// The texture stage compiler: passes of the layer table.
#include "engine/gr/GrInt.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fills every field of a record before a pass is compiled, so an untouched record can be told from
// a written one.
constexpr uint32_t GUARD = 0xdeadbeefu;

struct Rec {
    uint32_t colorOp, alphaOp, texFlags;
    int32_t  texLayer;
};

// Compiles one pass into a buffer of offer records plus a guard record and
// checks the guard and the terminator.
std::vector<Rec> BuildPass(const std::vector<uint32_t>& ops, const std::vector<uint32_t>& flags, uint32_t pass,
                           std::vector<uint32_t>& counts, uint32_t offer, uint32_t* last) {
    // Only ever grows the array: the compiler is handed the record counts of the earlier passes
    // together with the pass number.
    if (counts.size() <= pass)
        counts.resize(pass + 1);
    // Goes in as the room available and comes back as the number of records written, which the
    // loop below reads.
    counts[pass] = offer;
    std::vector<DdiStage> out(offer + 1);
    for (DdiStage& s : out)
        s = {GUARD, GUARD, GUARD, GUARD, (int32_t)GUARD, (int32_t)GUARD, (int32_t)GUARD, GUARD, GUARD};
    GrStageBuildPass((uint32_t)ops.size(), ops.data(), flags.data(), pass, counts.data(), out.data(), last);
    EXPECT_EQ(GUARD, out[offer].colorOp) << "record written past the offer";
    EXPECT_EQ(GUARD, out[offer].alphaOp);
    std::vector<Rec> recs;
    // The second bound keeps the loop inside the offer even if the reported count is too large;
    // the caller compares the count with the number of records returned.
    for (uint32_t i = 0; i < counts[pass] && i < offer; ++i) {
        const DdiStage& s = out[i];
        EXPECT_EQ(DDI_INVALID_ID, s.pixelProgram);
        recs.push_back({s.colorOp, s.alphaOp, s.texFlags, s.texLayer});
    }
    // A pass may return no records, and back() needs at least one.
    if (!recs.empty()) {
        EXPECT_EQ(GR_TEXOPS, recs.back().alphaOp) << "pass " << pass << " ends with its terminator";
        EXPECT_EQ(-1, recs.back().texLayer);
    }
    return recs;
}

void ExpectRecs(const std::vector<Rec>& want, const std::vector<Rec>& got, const char* what) {
    // Leaves only this function, not the calling test, and keeps the loop from indexing past the
    // shorter list.
    ASSERT_EQ(want.size(), got.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(want[i].colorOp, got[i].colorOp) << what << " record " << i;
        EXPECT_EQ(want[i].alphaOp, got[i].alphaOp) << what << " record " << i;
        EXPECT_EQ(want[i].texFlags, got[i].texFlags) << what << " record " << i;
        EXPECT_EQ(want[i].texLayer, got[i].texLayer) << what << " record " << i;
    }
}

struct PassCase {
    const char*                        what;
    std::vector<uint32_t>              ops, flags;
    uint32_t                           offer;
    std::vector<std::vector<Rec>>      passes;  // every pass in order; the last one is the last pass
};

TEST(GrStageTest, CompilesPassesOfTheLayerTable) {
    const uint32_t B = GR_TEXFLAG_PASS_BREAK, S = GR_TEXFLAG_STICKY;
    // With two records offered there is room for one stage and the terminator. Layers {0, 13} then
    // take two passes: layer 1 is loaded with op 0, and its op 13 moves to the terminator, where
    // it combines the pass with what the first one drew. With three offered both layers fit and
    // the terminator has op 0.
    const PassCase cases[] = {
        {"load then modulate, three offered", {0, 13}, {0, 0}, 3,
         {{{0, 16, 0, 0}, {13, 16, 0, 1}, {0, 24, 0, -1}}}},
        {"load then modulate, two offered", {0, 13}, {0, 0}, 2,
         {{{0, 16, 0, 0}, {0, 24, 0, -1}}, {{0, 16, 0, 1}, {13, 24, 0, -1}}}},
        {"three additive layers share a pass", {3, 3, 3}, {0, 0, 0}, 8,
         {{{0, 16, 0, 0}, {3, 16, 0, 1}, {3, 16, 0, 2}, {3, 24, 0, -1}}}},
        {"a pass break starts and ends a pass", {0, 13, 13}, {0, B, 0}, 8,
         {{{0, 16, 0, 0}, {0, 24, 0, -1}}, {{0, 16, B, 1}, {13, 24, B, -1}}, {{0, 16, 0, 2}, {13, 24, 0, -1}}}},
        {"the sticky bit marks every later record", {0, 13, 13}, {S, 0, 0}, 2,
         {{{0, 16, S, 0}, {0, 24, S, -1}}, {{0, 16, S, 1}, {13, 24, S, -1}}, {{0, 16, S, 2}, {13, 24, S, -1}}}},
        {"an op argument with vertex colour moves to the front", {0, 13}, {0, 0x62}, 4,
         {{{13, 16, 0x62, 1}, {13, 16, 0, 0}, {0, 24, 0, -1}}}},
        {"a lone load layer", {0}, {0}, 4, {{{0, 16, 0, 0}, {0, 24, 0, -1}}}},
        {"a blend that uses alpha keeps alpha in the load", {7}, {0}, 4, {{{0, 0, 0, 0}, {7, 24, 0, -1}}}},
    };
    for (const PassCase& c : cases) {
        // Shared by all passes of one case and fresh for the next, so each pass sees the counts
        // its predecessors left.
        std::vector<uint32_t> counts;
        for (uint32_t p = 0; p < c.passes.size(); ++p) {
            // Neither 0 nor 1, so a pass that doesn't set the flag fails the check below.
            uint32_t last = 7;
            std::vector<Rec> recs = BuildPass(c.ops, c.flags, p, counts, c.offer, &last);
            ExpectRecs(c.passes[p], recs, c.what);
            EXPECT_EQ(counts[p], (uint32_t)recs.size()) << c.what;
            EXPECT_EQ(p + 1 == c.passes.size() ? 1u : 0u, last) << c.what << " pass " << p;
        }
    }
}

// The smallest pass is a stage and its terminator, so one record is not enough. The count then
// stays at the offer and the last-pass flag becomes 0; a caller can't take the count as a sign
// that something was written.
TEST(GrStageTest, AnOfferBelowTwoWritesNothing) {
    const uint32_t ops[] = {0, 13}, flags[] = {0, 0x62};
    uint32_t counts[1] = {1}, last = 7;
    DdiStage guard{GUARD, GUARD, GUARD, GUARD, -1, -1, -1, GUARD, GUARD};
    GrStageBuildPass(2, ops, flags, 0, counts, &guard, &last);
    EXPECT_EQ(GUARD, guard.colorOp);
    EXPECT_EQ(GUARD, guard.alphaOp);
    EXPECT_EQ(1u, counts[0]);
    EXPECT_EQ(0u, last);
}

// The seed is fixed, so each run makes the same layers and a failing trial number can be repeated.
struct Random {
    uint32_t state = 0x9e3779b9u;
    uint32_t Next(uint32_t n) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are shifted out
        // before the remainder is taken. The range must not be 0.
        return (state >> 8) % n;
    }
};

// Flags that pass the layer checks of a material.
uint32_t RandomLayerFlags(Random& r) {
    uint32_t flags = 0;
    // Six equally likely outcomes, of which the last two leave the layer without any of these
    // flags.
    switch (r.Next(6)) {
    case 0: flags = GR_TEXFLAG_OP_ARG_ADD; break;
    case 1: flags = GR_TEXFLAG_OP_ARG_MODULATE; break;
    case 2: flags = GR_TEXFLAG_MODULATE_2X_ARG; break;
    case 3: flags = GR_TEXFLAG_DXTL; break;
    default: break;
    }
    if (flags & GR_TEXFLAG_OP_ARG_MASK) {
        // Single argument bits and two pairs: 0x48 is 0x40 with 0x8, and 0x30 is 0x20 with 0x10.
        // They are added only when an op that takes an argument was chosen.
        const uint32_t args[] = {0x8, 0x20, 0x10, 0x40, 0x48, 0x30};
        flags |= args[r.Next(6)];
        if (r.Next(4) == 0)
            flags |= GR_TEXFLAG_TEXTURE_IDENTITY;
    }
    if (r.Next(8) == 0)
        flags |= GR_TEXFLAG_PASS_BREAK;
    if (r.Next(12) == 0)
        flags |= GR_TEXFLAG_STICKY;
    return flags;
}

// Over random valid layers: every pass asked alone (the earlier counts known)
// equals the same pass asked in order, never writes past its offer, and every
// texture layer gets exactly one stage over all passes.
TEST(GrStageTest, EachPassAloneEqualsThePassesInOrder) {
    Random r;
    for (int trial = 0; trial < 2000; ++trial) {
        const uint32_t n = 1 + r.Next(6);
        std::vector<uint32_t> ops(n), flags(n);
        // Op 0 is left out, so a load can stand only in the first layer. Ops 3 and 13 occur three
        // times each to make them more frequent.
        const uint32_t layerOps[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 3, 13, 3, 13};
        // The two draws are separate: in two of three trials the first op is 0, 1 or 2, otherwise
        // anything from 0 to 15.
        ops[0] = r.Next(3) ? r.Next(3) : r.Next(16);
        for (uint32_t i = 1; i < n; ++i)
            ops[i] = layerOps[r.Next(sizeof(layerOps) / sizeof(layerOps[0]))];
        for (uint32_t i = 0; i < n; ++i)
            flags[i] = RandomLayerFlags(r);
        // From 2 to 8. Below 2 nothing is written and no last pass is reported, so the loop below
        // would run into its limit.
        const uint32_t offer = 2 + r.Next(7);
        SCOPED_TRACE(testing::Message() << "trial " << trial << " layers " << n << " offer " << offer);

        std::vector<uint32_t>         counts;
        std::vector<std::vector<Rec>> inOrder;
        uint32_t                      last = 0;
        for (uint32_t p = 0; !last; ++p) {
            // Ends the test instead of looping forever if no pass is reported as the last; six
            // layers may take up to 28 passes.
            ASSERT_LT(p, 4 * n + 4) << "no last pass";
            inOrder.push_back(BuildPass(ops, flags, p, counts, offer, &last));
            ASSERT_GE(inOrder.back().size(), 1u);
        }
        std::vector<uint32_t> stagesOfLayer(n);
        for (uint32_t p = 0; p < inOrder.size(); ++p) {
            // Only the counts of the passes before this one are copied, so pass 2 gets entries 0
            // and 1. The copy leaves the counts of the ordered run unchanged.
            std::vector<uint32_t> known(counts.begin(), counts.begin() + p);
            uint32_t alone = 0;
            ExpectRecs(inOrder[p], BuildPass(ops, flags, p, known, offer, &alone), "pass alone");
            EXPECT_EQ(p + 1 == inOrder.size() ? 1u : 0u, alone);
            // Stops one short of the end, since the last record is the terminator and belongs to
            // no layer.
            for (size_t i = 0; i + 1 < inOrder[p].size(); ++i) {
                EXPECT_NE(GR_TEXOPS, inOrder[p][i].alphaOp);
                const int32_t layer = inOrder[p][i].texLayer;
                // The sign is tested before the cast, as -1 marks a stage without texture and
                // would become a huge number.
                if (layer >= 0 && (uint32_t)layer < n) {
                    ++stagesOfLayer[layer];
                } else {
                    EXPECT_EQ(-1, layer);
                }
            }
        }
        for (uint32_t i = 0; i < n; ++i) {
            // Layers with the identity flag are left out of the count; the others must have been
            // used exactly once, neither lost nor repeated between passes.
            if (!(flags[i] & GR_TEXFLAG_TEXTURE_IDENTITY)) {
                EXPECT_EQ(1u, stagesOfLayer[i]) << "layer " << i;
            }
        }
        // Stops after the first failing trial, so the output shows one set of layers and not
        // hundreds.
        if (HasFailure())
            return;
    }
}

}  // namespace
