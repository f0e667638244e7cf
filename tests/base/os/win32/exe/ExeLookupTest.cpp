// Address lookups: ports, failures and cancellation.
#include "base/os/win32/exe/ExeAddr.h"
#include "base/os/win32/exe/ExeSys.h"
#include "TestWait.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Every lookup here names loopback only: "localhost" and 127.0.0.1.
struct LookupResult {
    bool                       done = false;
    uint32_t                   calls = 0;
    std::wstring               name;
    std::vector<ExeAddrRecord> addresses;
    bool                       nullWhenEmpty = false;
};

std::mutex              s_mutex;
std::condition_variable s_changed;
HANDLE                  s_gate;     // while reset, a lookup with value 0 holds the lookup thread
HANDLE                  s_holding;  // set once that lookup's procedure runs

void RecordLookup(uintptr_t value, const wchar_t* name, uint32_t count, const ExeAddrRecord* addresses) {
    if (!value) {
        SetEvent(s_holding);
        WaitForSingleObject(s_gate, TEST_WAIT_MS);
        return;
    }
    LookupResult* result = reinterpret_cast<LookupResult*>(value);
    std::lock_guard<std::mutex> lock(s_mutex);
    ++result->calls;
    result->done = true;
    result->name = name;
    result->addresses.assign(addresses, addresses + count);
    result->nullWhenEmpty = count || !addresses;
    s_changed.notify_all();
}

void HoldLookupThread() {
    s_gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    s_holding = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ExeAddrLookup(nullptr, RecordLookup, L"127.0.0.1", 1, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(s_holding, TEST_WAIT_MS));
}

void ReleaseLookupThread() {
    CloseHandle(s_gate);
    CloseHandle(s_holding);
}

bool WaitDone(LookupResult* result) {
    std::unique_lock<std::mutex> lock(s_mutex);
    return s_changed.wait_for(lock, TEST_WAIT, [&] { return result->done; });
}

// Waits until every lookup started since the count was running has returned
// from its procedure: no further call can come after that.
bool LookupsSettle(uint32_t running) {
    return TestWaitFor([&] { return IoGetPerfCounter(IOPERF_LOOKUPS_RUNNING) == running; });
}

TEST(ExeAddrLookup, ResolvesWithThePortOfTheNameOrTheDefault) {
    struct Case {
        const wchar_t* name;
        uint16_t       port;
    };
    const Case cases[] = {
        { L"localhost:6112", 6112 },
        { L"localhost", 80 },
        { L"localhost:0", 80 },
        { L"127.0.0.1:0x17E0", 6112 },
    };
    uint32_t started = IoGetPerfCounter(IOPERF_LOOKUPS_STARTED);
    uint32_t running = IoGetPerfCounter(IOPERF_LOOKUPS_RUNNING);
    for (const Case& c : cases) {
        LookupResult result;
        uint32_t id = 0;
        ExeAddrLookup(&id, RecordLookup, c.name, 80, reinterpret_cast<uintptr_t>(&result));
        EXPECT_EQ(1u, id & 1);
        ASSERT_TRUE(WaitDone(&result));
        std::lock_guard<std::mutex> lock(s_mutex);
        EXPECT_EQ(c.name, result.name);
        ASSERT_FALSE(result.addresses.empty());
        for (const ExeAddrRecord& record : result.addresses) {
            EXPECT_EQ(AF_INET, record.addr.family);
            EXPECT_EQ(c.port, ExeAddrGetPort(&record.addr));
            EXPECT_EQ(htonl(INADDR_LOOPBACK), record.addr.addr);
            for (uint8_t zero : record.zero)
                EXPECT_EQ(0, zero);
        }
    }
    // The running count drops after the procedure returns.
    EXPECT_TRUE(LookupsSettle(running));
    EXPECT_EQ(started + 4, IoGetPerfCounter(IOPERF_LOOKUPS_STARTED));
}

TEST(ExeAddrLookup, APortThatDoesNotFitFailsWithNoAddresses) {
    uint32_t running = IoGetPerfCounter(IOPERF_LOOKUPS_RUNNING);
    LookupResult result;
    ExeAddrLookup(nullptr, RecordLookup, L"localhost:70000", 80, reinterpret_cast<uintptr_t>(&result));
    ASSERT_TRUE(WaitDone(&result));
    ASSERT_TRUE(LookupsSettle(running));
    std::lock_guard<std::mutex> lock(s_mutex);
    EXPECT_EQ(1u, result.calls);
    EXPECT_TRUE(result.addresses.empty());
    EXPECT_TRUE(result.nullWhenEmpty);
}

TEST(ExeAddrLookup, CancelByIdEndsOnlyThatLookupAndEachCallsOnce) {
    // Hold the lookup thread in a callback so that nothing completes while we cancel.
    uint32_t running = IoGetPerfCounter(IOPERF_LOOKUPS_RUNNING);
    HoldLookupThread();
    uint32_t firstId, secondId, thirdId;
    LookupResult first, second, third;
    ExeAddrLookup(&firstId, RecordLookup, L"localhost", 1, reinterpret_cast<uintptr_t>(&first));
    ExeAddrLookup(&secondId, RecordLookup, L"localhost", 1, reinterpret_cast<uintptr_t>(&second));
    ExeAddrLookup(&thirdId, RecordLookup, L"localhost", 1, reinterpret_cast<uintptr_t>(&third));
    EXPECT_EQ(firstId + 2, secondId);
    EXPECT_EQ(secondId + 2, thirdId);
    ExeAddrCancelLookup(RecordLookup, secondId);
    ExeAddrCancelLookup(RecordLookup, secondId);  // no longer pending: nothing more
    SetEvent(s_gate);

    ASSERT_TRUE(WaitDone(&first));
    ASSERT_TRUE(WaitDone(&second));
    ASSERT_TRUE(WaitDone(&third));
    ASSERT_TRUE(LookupsSettle(running));
    std::lock_guard<std::mutex> lock(s_mutex);
    EXPECT_EQ(1u, first.calls);
    EXPECT_EQ(1u, second.calls);
    EXPECT_EQ(1u, third.calls);
    EXPECT_FALSE(first.addresses.empty());
    EXPECT_TRUE(second.addresses.empty());
    EXPECT_TRUE(second.nullWhenEmpty);
    EXPECT_FALSE(third.addresses.empty());
    ReleaseLookupThread();
}

TEST(ExeAddrLookup, CancelAllOfAProcedureRightAfterStart) {
    uint32_t running = IoGetPerfCounter(IOPERF_LOOKUPS_RUNNING);
    HoldLookupThread();
    LookupResult a, b;
    ExeAddrLookup(nullptr, RecordLookup, L"localhost", 1, reinterpret_cast<uintptr_t>(&a));
    ExeAddrLookup(nullptr, RecordLookup, L"localhost", 1, reinterpret_cast<uintptr_t>(&b));
    ExeAddrCancelLookup(RecordLookup, 0);
    SetEvent(s_gate);
    ASSERT_TRUE(WaitDone(&a));
    ASSERT_TRUE(WaitDone(&b));
    ASSERT_TRUE(LookupsSettle(running));
    std::lock_guard<std::mutex> lock(s_mutex);
    EXPECT_EQ(1u, a.calls);
    EXPECT_EQ(1u, b.calls);
    EXPECT_TRUE(a.addresses.empty());
    EXPECT_TRUE(b.addresses.empty());
    ReleaseLookupThread();
}

} // namespace
