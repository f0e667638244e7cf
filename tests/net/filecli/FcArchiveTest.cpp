// Storing's records on their own: priorities and the threshold, parking on
// disk, the memory cap and expansions that run in steps. Timers are run by
// the test.
#include "net/filecli/FcArchive.h"
#include "net/filecli/FcStore.h"
#include "net/filecli/FcStoreData.h"
#include "net/filecli/FileCli.h"
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "FcTestArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

int32_t s_storeTimer = -1;

const FileCliPlatform s_platform = {
    [] { return (EventContext*)nullptr; },
    [](EventContext*, uint32_t) {},
    [](EventContext*, uint32_t) {},
    [](void (*)()) {},
    [](uint32_t timer, int32_t delay) {
        if (timer == FILECLI_TIMER_STORE)
            s_storeTimer = delay;
    },
    [](uint32_t) {},
};

// "STEP" content expands in three steps into the content followed by "!";
// "WAIT" content may be deferred.
int s_steps = 0;
const FcStoreKindHook s_kinds = {
    [](uint32_t bytes, const void* data) -> uint32_t {
        return bytes >= 4 && !memcmp(data, "WAIT", 4) ? 2u : 0u;
    },
    [](uint32_t, uint32_t bytes, const void* data, bool* failed, TArray<uint8_t>* out, void** incremental) {
        *failed = false;
        if (bytes < 4 || memcmp(data, "STEP", 4))
            return;
        ++s_steps;
        uintptr_t step = incremental ? (uintptr_t)*incremental + 1 : 3;
        if (incremental)
            *incremental = step < 3 ? (void*)step : nullptr;
        if (step >= 3) {
            out->Assign((const uint8_t*)data, bytes);
            const uint8_t bang = '!';
            out->Add(bang);
        }
    },
};

class FcArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_storeTimer = -1;
        s_steps = 0;
        m_archive = FcTestOpenArchive("FcArchive");
        ASSERT_NE(nullptr, m_archive);
        FileCliSetPlatform(&s_platform);
        FcStoreSetKindHook(&s_kinds);
        FcArchiveStartup(m_archive);
    }
    void TearDown() override {
        FcArchiveShutdown();
        FcStoreSetKindHook(nullptr);
        FileCliSetPlatform(nullptr);
        HandleClose(m_archive);
    }

    // Receives a file as the server sends it uncompressed.
    void Receive(uint32_t fileId, const std::string& content) {
        std::vector<uint8_t> data(content.begin(), content.end());
        uint32_t             bytes = (uint32_t)content.size();
        FcArchiveFileReceived(fileId, 0, FcFileCrc(fileId, content.data(), bytes), bytes, bytes, &data);
    }
    uint32_t Query(uint32_t priority, uint32_t fileId, uint32_t baseId, uint32_t* pending = nullptr) {
        uint32_t held = 0, p = 0;
        uint32_t result = FcArchiveQuery(priority, fileId, baseId, &held, &p);
        if (pending)
            *pending = p;
        return result;
    }
    // Runs the background timer while it is due; returns the runs.
    int RunTimer(int most = 100) {
        int runs = 0;
        while (s_storeTimer >= 0 && runs < most) {
            s_storeTimer = -1;
            int32_t next = FcArchiveTimerRun();
            s_storeTimer = std::max(s_storeTimer, next);
            ++runs;
        }
        return runs;
    }
    std::string Content(uint32_t id, uint32_t stream = 0) { return FcTestContent(m_archive, id, stream); }

    HArchive m_archive = nullptr;
};

TEST_F(FcArchiveTest, BelowTheThresholdFilesAreParkedUntilTheirPriorityIsRaised) {
    FcArchiveSetMode(2, false);
    EXPECT_EQ(Query(0, 20001, 8001), 0u);
    Receive(20001, "low priority file");
    RunTimer();
    EXPECT_EQ(Content(20001), "none");
    EXPECT_NE(Content(20001, FC_SAVED_STREAM), "none");
    EXPECT_EQ(FcArchiveMemoryBytes(), 0u);
    uint32_t pending = 0;
    EXPECT_EQ(Query(0, 20001, 8001, &pending), 0u);
    EXPECT_EQ(pending, 1u);
    // Asked for at priority 2: read back and stored.
    EXPECT_EQ(Query(2, 20001, 8001), 0u);
    RunTimer();
    EXPECT_EQ(Content(8001), "low priority file");
    EXPECT_EQ(Content(20001, FC_SAVED_STREAM), "none");
    EXPECT_EQ(Query(2, 20001, 8001), 1u);
}

TEST_F(FcArchiveTest, ExpansionsRunInStepsWhenDeferralIsOnAndDeferrableOnesWait) {
    FcArchiveSetMode(0, true);
    Query(1, 20002, 8002);
    Query(0, 20003, 8003);
    Receive(20002, "WAIT for the mode");
    Receive(20003, "STEP by step");
    RunTimer();
    // The deferrable file heads the list and holds it while deferral is on.
    EXPECT_EQ(Content(8002), "none");
    EXPECT_EQ(Content(8003), "none");
    FcArchiveSetMode(0, false);
    RunTimer();
    EXPECT_EQ(Content(8002), "WAIT for the mode");
    EXPECT_EQ(Content(8003), "STEP by step!");
    EXPECT_EQ(s_steps, 1);  // without deferral in one go

    FcArchiveSetMode(0, true);
    Query(0, 20004, 8004);
    Receive(20004, "STEP again");
    EXPECT_GE(RunTimer(), 3);
    EXPECT_EQ(s_steps, 4);
    EXPECT_EQ(Content(8004), "STEP again!");
}

TEST_F(FcArchiveTest, DataBeyondTheMemoryCapIsParkedAndShutdownParksTheRest) {
    const uint32_t bytes = 33u << 20;
    std::string    big(bytes, 'a');
    for (uint32_t i = 0; i < bytes; i += 4096)
        big[i] = (char)i;
    FcArchiveSetMode(3, false);  // nothing is worked: files stay as received
    FcArchiveSetMode(0, false);
    Query(1, 20005, 8005);
    Query(1, 20006, 8006);
    // Receive without running the timer, as when files arrive faster than they are stored.
    Receive(20005, big);
    EXPECT_EQ(FcArchiveMemoryBytes(), bytes);
    Receive(20006, big);
    EXPECT_EQ(FcArchiveMemoryBytes(), bytes);
    EXPECT_NE(Content(20006, FC_SAVED_STREAM), "none");
    FcArchiveShutdown();
    EXPECT_EQ(FcArchiveMemoryBytes(), 0u);
    EXPECT_NE(Content(20005, FC_SAVED_STREAM), "none");

    // The next run finds both parked and stores them.
    FcArchiveStartup(m_archive);
    uint32_t pending = 0;
    Query(1, 20005, 8005, &pending);
    EXPECT_EQ(pending, 1u);
    Query(1, 20006, 8006, &pending);
    EXPECT_EQ(pending, 1u);
    RunTimer();
    EXPECT_TRUE(Content(8005) == big);
    EXPECT_TRUE(Content(8006) == big);
    EXPECT_EQ(FcArchiveMemoryBytes(), 0u);
}

}  // namespace
