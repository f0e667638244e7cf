// The heap: zero fill, reallocation, size limits and the out-of-memory report.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/os/CritSect.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"

#include <windows.h>
#include <atomic>
#include <fstream>
#include <sstream>
#include <vector>

#include <cstring>
#include <thread>

TEST(Heap, ZeroFillAndCopy) {
    uint8_t* a = (uint8_t*)MEMALLOC(1000, MEM_FLAG_ZERO);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(0, a[i]);
    memset(a, 0x5A, 1000);
    uint8_t* b = (uint8_t*)MemAllocCopy(a, 1000, 0, __FILE__, __LINE__);
    EXPECT_EQ(0, memcmp(a, b, 1000));
    EXPECT_GE(MemSize(b), 1000u);
    MemFree(a);
    MemFree(b);
    MemFree(nullptr);
}

TEST(Heap, ReallocFromNullZeroFills) {
    uint8_t* a = (uint8_t*)MEMREALLOC(nullptr, 64, MEM_FLAG_ZERO);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(0, a[i]);
    MemFree(a);
}

TEST(Heap, FailedInPlaceReallocLeavesBlock) {
    // Keep neighbours alive so the block cannot grow where it is.
    void* before = MEMALLOC(32, 0);
    uint8_t* a = (uint8_t*)MEMALLOC(32, 0);
    void* after = MEMALLOC(32, 0);
    memset(a, 7, 32);
    void* r = MEMREALLOC(a, 1 << 24, MEM_FLAG_IN_PLACE);
    EXPECT_EQ(nullptr, r);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(7, a[i]);
    // Growing to a bigger block normally moves and keeps the contents.
    uint8_t* m = (uint8_t*)MEMREALLOC(a, 4096, 0);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(7, m[i]);
    MemFree(m);
    MemFree(before);
    MemFree(after);
}

TEST(Heap, PropContextIsPerThread) {
    EXPECT_EQ(nullptr, PropContextGet());
    PropContext* fake = reinterpret_cast<PropContext*>(uintptr_t(0x1000));
    PropContextSet(fake);
    PropContext* seen = fake;
    std::thread([&] { seen = PropContextGet(); }).join();
    EXPECT_EQ(nullptr, seen);
    EXPECT_EQ(fake, PropContextGet());
    PropContextSet(nullptr);
}

TEST(Heap, StatusIsPlausible) {
    MemStatus s{};
    MemGetStatus(&s);
    EXPECT_GT(s.totalPhys, 0u);
    EXPECT_LE(s.availPhys, s.totalPhys);
    EXPECT_LE(s.memoryLoad, 100u);
}

// A block's bytes count while it is held.
TEST(Heap, BytesInUseCountAHeldBlock) {
    uint64_t before = MemHeapBytesInUse();
    void*    block = MEMALLOC(256 * 1024, MEM_FLAG_ZERO);
    uint64_t during = MemHeapBytesInUse();
    MemFree(block);
    uint64_t after = MemHeapBytesInUse();
    EXPECT_LT(0u, before);
    EXPECT_LE(before + 256 * 1024, during);
    EXPECT_LE(after + 256 * 1024, during);
}

// The census puts each allocation under its owner: a run-time block, a
// block of another heap, memory of the system's own and a thread's stack;
// the owners' bytes add up to the private bytes.
TEST(Heap, CensusNamesTheOwnerOfEachAllocation) {
    constexpr uint64_t MB = 1 << 20;
    auto census = [] {
        MemCensus c;
        MemGetCensus(&c);
        EXPECT_EQ(c.privateBytes, c.heapBytes + c.stackBytes + c.otherBytes);
        EXPECT_LE(c.runtimeBytes, c.heapBytes);
        EXPECT_LE(c.runtimeInUse, c.heapInUse);
        EXPECT_LE(c.otherLargest, c.otherBytes);
        EXPECT_LE(1u, c.heaps);
        return c;
    };
    const MemCensus before = census();
    EXPECT_LT(0u, before.stackBytes) << "this thread's stack";

    void*           block = MEMALLOC(4 * MB, 0);
    const MemCensus runtime = census();
    EXPECT_LE(before.runtimeBytes + 4 * MB, runtime.runtimeBytes);
    EXPECT_LE(before.runtimeInUse + 4 * MB, runtime.runtimeInUse);

    HANDLE          heap = HeapCreate(0, 0, 0);
    void*           own = HeapAlloc(heap, 0, 3 * MB);
    const MemCensus heaps = census();
    EXPECT_LE(runtime.heapBytes + 7 * MB, heaps.heapBytes + 4 * MB);
    EXPECT_LE(runtime.heapInUse + 3 * MB, heaps.heapInUse);
    EXPECT_EQ(runtime.heaps + 1, heaps.heaps);

    void*           system = VirtualAlloc(nullptr, 2 * MB, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    const MemCensus other = census();
    EXPECT_LE(heaps.otherBytes + 2 * MB, other.otherBytes);
    EXPECT_LE(2 * MB, other.otherLargest);

    HANDLE      go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread parked([go] { WaitForSingleObject(go, INFINITE); });
    EXPECT_LT(other.stackBytes, census().stackBytes) << "the parked thread's stack";
    SetEvent(go);
    parked.join();
    CloseHandle(go);

    VirtualFree(system, 0, MEM_RELEASE);
    HeapFree(heap, 0, own);
    HeapDestroy(heap);
    MemFree(block);
    EXPECT_GE(other.privateBytes, census().privateBytes + 9 * MB);
}

// Child halves: each ends its process.
TEST(HeapChild, DISABLED_LargestAccepted) {
    // The size check accepts 0x7FFFFFFE; the run-time heap may then fail, which
    // is reported as out of memory, never as the size assertion.
    void* p = MemAlloc(0x7FFFFFFE, 0, "caller.cpp", 17);
    MemFree(p);
    _exit(0);
}
TEST(HeapChild, DISABLED_TooLarge) { MemAlloc(0x7FFFFFFF, 0, "caller.cpp", 42); }
TEST(HeapChild, DISABLED_TooLargeRealloc) { MemRealloc(nullptr, 0x80000000u, 0, "caller.cpp", 43); }

TEST(Heap, SizePreconditionEndsProcessWithCodeOne) {
    struct { const char* test; const char* expect; } cases[] = {
        {"HeapChild.DISABLED_TooLarge", "bytes < MAX_ALLOC"},
        {"HeapChild.DISABLED_TooLargeRealloc", "bytes < MAX_ALLOC"},
    };
    std::vector<TestChildResult> results =
        TestRunChildren({cases[0].test, cases[1].test, "HeapChild.DISABLED_LargestAccepted"});
    for (size_t i = 0; i < 2; ++i) {
        const TestChildResult& r = results[i];
        EXPECT_EQ(1u, r.exitCode) << cases[i].test << "\n" << r.output;
        EXPECT_NE(std::string::npos, r.output.find(cases[i].expect)) << r.output;
        EXPECT_NE(std::string::npos, r.output.find("caller.cpp(4")) << r.output;
    }
    const TestChildResult& r = results[2];
    EXPECT_EQ(std::string::npos, r.output.find("bytes < MAX_ALLOC")) << r.output;
    if (r.exitCode != 0) {
        EXPECT_NE(std::string::npos, r.output.find("Out of memory")) << r.output;
    }
}

// One thread holds the log's lock for good; two others run out of memory at
// once. The first reports without the log, the second is parked.
TEST(HeapChild, DISABLED_OutOfMemoryWhileTheLogIsHeld) {
    LogQueueOpen(0);
    LogMsg(1, "before the fault");
    std::atomic<bool> held{false};
    std::thread([&] {
        CritSectEnter(LogDebugLock());
        held = true;
        Sleep(INFINITE);
    }).detach();
    while (!held)
        Sleep(1);
    std::thread([] { MemOutOfMemory("second.cpp", 2); }).detach();
    MemOutOfMemory("first.cpp", 1);
}

TEST(Heap, OutOfMemoryReportIsWrittenWhileAnotherThreadHoldsTheLog) {
    std::string dir = TestTempDir("oom-log-held");
    std::string env = "SK_TEST_USER_DATA=" + dir;
    TestChildResult r = TestRunChild("HeapChild.DISABLED_OutOfMemoryWhileTheLogIsHeld",
                                     TEST_CHILD_TIMEOUT_MS, env.c_str());
    EXPECT_EQ(1u, r.exitCode) << r.output;
    std::ifstream in(dir + "\\Corvane.log", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string log = all.str();
    EXPECT_NE(std::string::npos, log.find("Assertion: Out of memory")) << log;
    EXPECT_NE(std::string::npos, log.find("(log locked by another thread)")) << log;
    size_t first = log.find("*--> Crash <--*");
    EXPECT_EQ(std::string::npos, log.find("*--> Crash <--*", first + 1)) << "one report only";
}
