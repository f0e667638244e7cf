// Data upgrades: the chain of steps and the failed and missing ones.
#include <gtest/gtest.h>
#include "base/services/DataUpgrade.h"

// Each step appends its version number to the data; step 3 fails.
static int AppendVersion(uint32_t bytes, const void* data, void* context, TArray<uint8_t>* output) {
    EXPECT_EQ(0u, output->Count());
    auto* calls = (std::vector<TArray<uint8_t>*>*)context;
    calls->push_back(output);
    output->Append((const uint8_t*)data, bytes);
    output->Add((uint8_t)(bytes + 1));
    return 1;
}

static int Fail(uint32_t, const void*, void*, TArray<uint8_t>* output) {
    output->Add(0xEE);
    return 0;
}

static const DataUpgradeProc s_steps[] = {AppendVersion, AppendVersion, AppendVersion, Fail, nullptr};

TEST(DataUpgrade, ChainAlternatesArraysAndEndsInTheOutput) {
    const uint8_t input[] = {0xAA};
    std::vector<TArray<uint8_t>*> calls;
    TArray<uint8_t> out;
    EXPECT_EQ(3u, DataUpgrade(1, input, 0, 3, s_steps, &calls, &out));
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(&out, calls[0]);
    EXPECT_NE(&out, calls[1]);
    EXPECT_EQ(&out, calls[2]);
    ASSERT_EQ(4u, out.Count());
    EXPECT_EQ(0xAA, out[0]);
    EXPECT_EQ(4, out[3]);

    // Two steps end in the scratch array and are copied out.
    calls.clear();
    EXPECT_EQ(2u, DataUpgrade(1, input, 0, 2, s_steps, &calls, &out));
    ASSERT_EQ(3u, out.Count());
    EXPECT_EQ(3, out[2]);
}

TEST(DataUpgrade, NoStepFailedStepAndMissingStep) {
    const uint8_t input[] = {1, 2};
    std::vector<TArray<uint8_t>*> calls;
    TArray<uint8_t> out;
    EXPECT_EQ(2u, DataUpgrade(2, input, 2, 2, s_steps, &calls, &out));
    ASSERT_EQ(2u, out.Count());
    EXPECT_EQ(2, out[1]);
    // The failing step's partial output is dropped; the data of the version
    // reached remains.
    EXPECT_EQ(3u, DataUpgrade(2, input, 2, 5, s_steps, &calls, &out));
    ASSERT_EQ(3u, out.Count());
    EXPECT_EQ(3, out[2]);
    EXPECT_EQ(4u, DataUpgrade(2, input, 4, 5, s_steps, &calls, &out));
    EXPECT_EQ(2u, out.Count());
    EXPECT_EQ(3u, DataUpgrade(2, input, 3, 5, s_steps, &calls, &out));
    EXPECT_EQ(2u, out.Count());
    EXPECT_EQ(1, out[0]);
}
