// The sound library's memory pool: allocation before main, totals and peaks,
// reallocation, blocks freed on other threads and failures.
#include "External/Src/Aural/src/aural_memory.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_plugin.h"

using namespace Aural;

namespace {

const char kFile[] = "External/Src/Aural/src/aural_test";

MemPool* Pool() {
    return gGlobal->memPool;
}

// Allocates during static construction, in whatever order the linker chose.
struct EarlyUser {
    // Members initialise in declaration order, so block has to stay declared above allocated,
    // whose initialiser reads it.
    EarlyUser() : block(gGlobal->memPool->alloc(24, kFile, __LINE__)), allocated(block != nullptr) {}
    void* block;
    bool  allocated;
};
EarlyUser sEarlyUser;

struct CallbackRecord {
    int         calls = 0;
    int         type  = -1;
    std::string text;
    uintptr_t   size = 0;
};
CallbackRecord sRecord;

// value1 arrives as the text and value2 as the requested size carried in a pointer. The text is
// copied into a std::string so that it can be compared after the call has returned. The check is
// an EXPECT because ASSERT does not compile in a function that returns a value.
AURAL_RESULT RecordCallback(System* system, AURAL_SYSTEM_CALLBACKTYPE type, void* value1, void* value2) {
    EXPECT_EQ(nullptr, system);
    ++sRecord.calls;
    sRecord.type = type;
    sRecord.text = (const char*)value1;
    sRecord.size = (uintptr_t)value2;
    return AURAL_RESULT_OK;
}

void* FailAlloc(unsigned int, unsigned int) {
    return nullptr;
}

void* FailRealloc(void*, unsigned int, unsigned int) {
    return nullptr;
}

// Heap that fails on request, with the system callback recording what it is told.
class MemPoolFailure : public testing::Test {
protected:
    void SetUp() override {
        sRecord                 = CallbackRecord();
        gGlobal->systemCallback = RecordCallback;
    }
    // googletest runs this even when an ASSERT leaves the test body early, so the failing heap and
    // the recording callback do not reach later tests.
    void TearDown() override {
        Pool()->setCallbacks(nullptr, nullptr, nullptr);
        gGlobal->systemCallback = nullptr;
    }
};

}  // namespace

TEST(MemPool, StaticObjectsAllocateBeforeMain) {
    EXPECT_TRUE(sEarlyUser.allocated);
    if (sEarlyUser.block)
        Pool()->free(sEarlyUser.block, kFile, __LINE__);
    // Under --gtest_repeat the static object is not built again. Clearing block makes a second run
    // skip the free, while allocated still answers the check above.
    sEarlyUser.block = nullptr;
}

TEST(MemPool, CallocOfZeroBytesIsAValidBlock) {
    void* block = Pool()->calloc(0, kFile, __LINE__);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, (uintptr_t)block % 16);
    EXPECT_EQ(AURAL_RESULT_OK, Pool()->free(block, kFile, __LINE__));
}

TEST(MemPool, TotalsReturnAndPeakRises) {
    // Static objects may still hold memory, so totals are compared with this starting value and
    // not with zero.
    int before = Pool()->bytesInUse();
    unsigned char* block = (unsigned char*)Pool()->calloc(100, kFile, __LINE__);
    ASSERT_NE(nullptr, block);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(0, block[i]);
    EXPECT_EQ(before + 100, Pool()->bytesInUse());
    Pool()->free(block, kFile, __LINE__);
    EXPECT_EQ(before, Pool()->bytesInUse());
    // The peak stays up after the free. Earlier allocations may have pushed it past before + 100,
    // hence GE.
    EXPECT_GE(Pool()->peakBytes(), before + 100);
}

TEST(MemPool, ReallocKeepsContentsAndCountsTheNewSize) {
    int   before = Pool()->bytesInUse();
    char* block  = (char*)Pool()->realloc(nullptr, 8, kFile, __LINE__);
    ASSERT_NE(nullptr, block);
    // Eight bytes take in the seven letters and the terminator, which the string comparison after
    // the move relies on.
    memcpy(block, "abcdefg", 8);
    block = (char*)Pool()->realloc(block, 4000, kFile, __LINE__);
    ASSERT_NE(nullptr, block);
    EXPECT_STREQ("abcdefg", block);
    // The new size replaces the old one: 8 and then 4000 gives before + 4000, not before + 4008.
    EXPECT_EQ(before + 4000, Pool()->bytesInUse());
    Pool()->free(block, kFile, __LINE__);
    EXPECT_EQ(before, Pool()->bytesInUse());
}

TEST(MemPool, BlockFreedOnAnotherThreadChargesTheAllocatingThread) {
    MemTracker tracker;
    tracker.init();
    void* block = Pool()->alloc(64, kFile, __LINE__);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(64, tracker.getUsed());

    int otherBefore = 0, otherAfter = 0;
    std::thread other([&] {
        // Passing 0 asks for the calling thread's own slot. Its bytes are read on both sides of
        // the free, so a charge to the freeing thread would show as a difference of 64.
        int slot    = Pool()->threadSlot(0);
        otherBefore = Pool()->threadBytes(slot);
        Pool()->free(block, kFile, __LINE__);
        otherAfter = Pool()->threadBytes(slot);
    });
    other.join();
    EXPECT_EQ(0, tracker.getUsed());
    EXPECT_EQ(otherBefore, otherAfter);
}

TEST_F(MemPoolFailure, FailedAllocReturnsNullAndTellsTheCallback) {
    Pool()->setCallbacks(FailAlloc, FailRealloc, nullptr);
    int before = Pool()->bytesInUse();
    EXPECT_EQ(nullptr, Pool()->alloc(123, kFile, 77));
    EXPECT_EQ(1, sRecord.calls);
    EXPECT_EQ(AURAL_SYSTEM_CALLBACKTYPE_MEMORYALLOCATIONFAILED, sRecord.type);
    EXPECT_EQ(std::string(kFile) + " (77)", sRecord.text);
    EXPECT_EQ(123u, sRecord.size);
    EXPECT_EQ(before, Pool()->bytesInUse());

    // The text is cut to the callback's 256-character buffer.
    std::string longName(400, 'x');
    EXPECT_EQ(nullptr, Pool()->calloc(5, longName.c_str(), 12));
    // 255 characters and the terminator fill the buffer, so the line number no longer fits.
    EXPECT_EQ(std::string(255, 'x'), sRecord.text);

    // A size the header cannot be added to fails the same way.
    EXPECT_EQ(nullptr, Pool()->alloc(0xFFFFFFF8u, kFile, 1));
    EXPECT_EQ(3, sRecord.calls);
}

TEST_F(MemPoolFailure, FailedReallocKeepsTheOldBlockCounted) {
    int   before = Pool()->bytesInUse();
    char* block  = (char*)Pool()->alloc(50, kFile, __LINE__);
    ASSERT_NE(nullptr, block);
    memcpy(block, "kept", 5);
    MemTracker tracker;
    // Started after the 50 bytes were allocated, so it reads 0 unless the failed realloc changes
    // this thread's count.
    tracker.init();

    Pool()->setCallbacks(nullptr, FailRealloc, nullptr);
    EXPECT_EQ(nullptr, Pool()->realloc(block, 5000, kFile, 88));
    EXPECT_EQ(1, sRecord.calls);
    EXPECT_EQ(std::string(kFile) + " (88)", sRecord.text);
    EXPECT_EQ(5000u, sRecord.size);
    EXPECT_EQ(before + 50, Pool()->bytesInUse());
    EXPECT_EQ(0, tracker.getUsed());
    EXPECT_STREQ("kept", block);

    Pool()->free(block, kFile, __LINE__);
    EXPECT_EQ(before, Pool()->bytesInUse());
}

TEST(MemPool, ThreadsPastTheTableShareTheLastSlot) {
    // Threads stay alive until every one has its slot, so no identifier is reused.
    const int         kThreads = 33;
    std::vector<int>  slots(kThreads, 0);
    std::vector<DWORD> ids(kThreads, 0);
    // Manual reset: a single SetEvent lets all 33 threads through, including one that reaches the
    // wait late.
    HANDLE            release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    volatile LONG     ready   = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // i is captured by value because the loop goes on changing it while threads start. The
        // increment of ready comes after the identifier and slot are stored, so both vectors are
        // filled once ready reaches 33.
        threads.emplace_back([&, i] {
            ids[i]   = GetCurrentThreadId();
            slots[i] = Pool()->threadSlot(0);
            InterlockedIncrement(&ready);
            WaitForSingleObject(release, INFINITE);
        });
    }
    while (ready < kThreads)
        Sleep(1);

    int shared = 0;
    std::vector<bool> seen(MemPool::kSharedSlot + 1, false);
    for (int slot : slots) {
        ASSERT_GE(slot, 1);
        ASSERT_LE(slot, MemPool::kSharedSlot);
        if (slot == MemPool::kSharedSlot) {
            ++shared;
        } else {
            EXPECT_FALSE(seen[slot]) << "slot " << slot << " given twice";
            seen[slot] = true;
        }
    }
    EXPECT_GE(shared, 2);

    // Allocations of a thread in the shared slot count there.
    int   before = Pool()->threadBytes(MemPool::kSharedSlot);
    void* block  = nullptr;
    // The 33 threads are still registered here, so a further thread finds no slot of its own.
    std::thread extra([&] { block = Pool()->alloc(10, kFile, __LINE__); });
    extra.join();
    EXPECT_EQ(before + 10, Pool()->threadBytes(MemPool::kSharedSlot));
    Pool()->free(block, kFile, __LINE__);

    SetEvent(release);
    for (auto& t : threads)
        t.join();
    CloseHandle(release);
    // A slot stays taken after its thread has ended, until it is unregistered. The next test needs
    // one below the shared slot.
    for (DWORD id : ids)
        Pool()->unregisterThread(id);
}

TEST(MemPool, UnregisteredThreadFreesItsSlot) {
    unsigned int fakeId = 0x7FFF1234;
    int          slot   = Pool()->threadSlot(fakeId);
    ASSERT_LT(slot, MemPool::kSharedSlot);
    EXPECT_EQ(slot, Pool()->threadSlot(fakeId));
    Pool()->unregisterThread(fakeId);
    Pool()->unregisterThread(fakeId);  // not registered: nothing happens
    // The entry just given up is the next one handed out, so a different identifier gets the same
    // slot number.
    EXPECT_EQ(slot, Pool()->threadSlot(0x7FFF5678));
    Pool()->unregisterThread(0x7FFF5678);
}

TEST(SharedBuffer, FirstAcquireAllocatesAndLastReleaseFrees) {
    int          before = Pool()->bytesInUse();
    SharedBuffer buffer;
    void*        first = buffer.acquire(256, kFile, __LINE__);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, buffer.acquire(256, kFile, __LINE__));
    EXPECT_EQ(before + 256, Pool()->bytesInUse());
    EXPECT_EQ(AURAL_RESULT_OK, buffer.release(kFile, __LINE__));
    // The first release only undoes the second acquire, so the 256 bytes stay in use until the
    // next one.
    EXPECT_EQ(before + 256, Pool()->bytesInUse());
    EXPECT_EQ(AURAL_RESULT_OK, buffer.release(kFile, __LINE__));
    EXPECT_EQ(before, Pool()->bytesInUse());
    EXPECT_EQ(AURAL_RESULT_OK, buffer.release(kFile, __LINE__));  // nothing left to free
}

namespace {
class TestPlugin : public Plugin {
public:
    int state = 7;
};
}  // namespace

TEST(Plugin, ReleaseReturnsTheObjectToThePool) {
    int   before = Pool()->bytesInUse();
    // release() gives the object's memory back to the pool, so the object is built with placement
    // new inside a pool block. Plain new would leave release() with a pointer the pool did not
    // hand out.
    void* memory = Pool()->calloc(sizeof(TestPlugin), kFile, __LINE__);
    ASSERT_NE(nullptr, memory);
    Plugin* plugin = new (memory) TestPlugin();
    EXPECT_EQ(before + (int)sizeof(TestPlugin), Pool()->bytesInUse());
    EXPECT_EQ(AURAL_RESULT_OK, plugin->release());
    EXPECT_EQ(before, Pool()->bytesInUse());
}
