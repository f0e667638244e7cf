// File kinds and the expansion each kind runs, against recording expansions.
#include "sk/download/DnBloat.h"
#include "base/rtl/Array.h"
#include "engine/gr/GrImage.h"
#include "engine/map/Map.h"
#include "engine/model/Model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how file data is sorted into kinds and which expansion each kind starts. The engine's
// expansion functions are defined here, outside the unnamed namespace so that the tested code
// links to them, and they only log their arguments and return what the globals say. Those globals
// are shared by all tests without a fixture, so a test that changes them has to put them back.
std::string g_calls;
uint32_t    g_result = 1;
std::string g_output;
int         g_steps = 0;  // steps still to run for the stepwise expansions

// Hands out the steps left as a non-null state and counts down: from 2 the caller sees 2, then 1,
// then null for finished. The result is returned on every call, even while steps remain. Without a
// state pointer the count is left alone.
uint32_t Step(void** incremental) {
    if (incremental)
        *incremental = g_steps > 0 ? (void*)(uintptr_t)g_steps-- : nullptr;
    return g_result;
}

}  // namespace

uint32_t GrImageBloat(uint32_t bytes, const void*, TArray<uint8_t>* newData, void** incremental) {
    g_calls += "atex " + std::to_string(bytes) + ";";
    newData->Assign((const uint8_t*)g_output.data(), (uint32_t)g_output.size());
    return Step(incremental);
}
uint32_t ModelRebloat(uint32_t fileId, uint32_t bytes, const void*, void** incremental) {
    g_calls += "model " + std::to_string(fileId) + " " + std::to_string(bytes) + ";";
    return Step(incremental);
}
bool MapBloatArchiveFile(uint32_t fileId, uint32_t bytes, const void*, TArray<uint8_t>*, MapProgressProc, uintptr_t) {
    g_calls += "map " + std::to_string(fileId) + " " + std::to_string(bytes) + ";";
    return g_result != 0;
}
uint32_t MapConvertAttx(uint32_t bytes, const void*, TArray<uint8_t>* newData) {
    g_calls += "attx " + std::to_string(bytes) + ";";
    newData->Assign((const uint8_t*)g_output.data(), (uint32_t)g_output.size());
    return 0;  // not checked
}

namespace {

// Nine bytes in all, with the type as the fifth, which is where the 9 in the expected calls comes
// from.
std::string Riff(uint8_t type) { return std::string("ffcv") + std::string(1, (char)type) + "rest"; }

TEST(DnBloat, KindsFlagsAndExpansions) {
    struct Case {
        const char* name;
        std::string data;
        uint32_t    kind;
        uint32_t    flags;
        std::string calls;
        bool        failed;
    };
    // An empty call list has two meanings: plain data and container 8 need no expansion and
    // succeed, while the server map and the invalid kinds fail without one being tried.
    const Case cases[] = {
        { "three bytes", "ATE", DN_BLOAT_PLAIN, 0, "", false },
        { "plain", "hello", DN_BLOAT_PLAIN, 0, "", false },
        { "texture", "ATEXdata", DN_BLOAT_ATEX, 0, "atex 8;", false },
        { "terrain texture", "ATTXdata", DN_BLOAT_ATTX, 0, "attx 8;", false },
        { "server map", Riff(1), DN_BLOAT_SERVER_MAP, 0, "", true },
        { "model", Riff(2), DN_BLOAT_MODEL, 0, "model 77 9;", false },
        { "map data", Riff(3), DN_BLOAT_MAP_DATA, 3, "map 77 9;", false },
        { "container 4", Riff(4), DN_BLOAT_INVALID, 0, "", true },
        { "model 5", Riff(5), DN_BLOAT_MODEL5, 0, "model 77 9;", false },
        { "container 6", Riff(6), DN_BLOAT_INVALID, 0, "", true },
        { "container 7", Riff(7), DN_BLOAT_INVALID, 0, "", true },
        { "container 8", Riff(8), DN_BLOAT_CONTAINER8, 0, "", false },
    };
    for (const Case& c : cases) {
        g_calls.clear();
        g_output = c.data + "more";
        EXPECT_EQ(DnBloatGetKind((uint32_t)c.data.size(), c.data.data()), c.kind) << c.name;
        EXPECT_EQ(DnBloatGetFlags((uint32_t)c.data.size(), c.data.data()), c.flags) << c.name;
        // Starts as the opposite of the expected value, so the check passes only if DnBloatExpand
        // writes it.
        bool            failed = !c.failed;
        TArray<uint8_t> out;
        DnBloatExpand(77, (uint32_t)c.data.size(), c.data.data(), &failed, &out, nullptr);
        EXPECT_EQ(g_calls, c.calls) << c.name;
        EXPECT_EQ(failed, c.failed) << c.name;
    }
}

TEST(DnBloat, FailureOnlyCountsOnceTheStepsAreDone) {
    std::string data = "ATEXdata";
    g_result = 0;
    g_steps = 2;
    g_output.clear();
    void* state = nullptr;
    bool  failed = true;
    TArray<uint8_t> out;
    DnBloatExpand(5, 8, data.data(), &failed, &out, &state);
    // The expansion already returned 0, but its state is not null, so the failure does not count
    // yet. The third call gets the null state and reports it.
    EXPECT_FALSE(failed);
    EXPECT_NE(state, nullptr);
    DnBloatExpand(5, 8, data.data(), &failed, &out, &state);
    DnBloatExpand(5, 8, data.data(), &failed, &out, &state);
    EXPECT_EQ(state, nullptr);
    EXPECT_TRUE(failed);
    // The terrain conversion's result is never a failure.
    data = "ATTXdata";
    DnBloatExpand(5, 8, data.data(), &failed, &out, nullptr);
    EXPECT_FALSE(failed);
    // The failing result would otherwise stay in force for a test that runs later, for instance
    // when the tests are repeated or shuffled.
    g_result = 1;
}

}  // namespace
