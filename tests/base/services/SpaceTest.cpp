// The scratch space pool: reuse, misuse and threads.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/services/Space.h"

#include <cstring>
#include <string>
#include <thread>
#include <vector>

// The pool is process-wide: the reuse cases run in a child with a fresh pool.
TEST(SpaceChild, DISABLED_ReuseOrder) {
    void* a = SpaceAlloc(4096, false);
    SpaceFree(a);
    void* b = SpaceAlloc(1000, false);
    EXPECT_EQ(a, b);
    SpaceFree(b);
    void* c = SpaceAlloc(4000, false); // still recorded as 4096 bytes
    EXPECT_EQ(a, c);

    void* small = SpaceAlloc(1000, false);
    void* mid   = SpaceAlloc(3000, false);
    SpaceFree(small);
    SpaceFree(mid);
    void* first = SpaceAlloc(2000, false);
    EXPECT_EQ(mid, first);
    void* second = SpaceAlloc(2000, true); // the 1000-byte block, grown
    EXPECT_NE(first, second);
    for (int k = 0; k < 2000; ++k)
        ASSERT_EQ(0, ((uint8_t*)second)[k]);
    SpaceFree(first);
    SpaceFree(second);
    SpaceFree(c);
}

TEST(SpaceChild, DISABLED_LargeBufferIsNotKept) {
    void* big = SpaceAlloc(65537, false);
    SpaceFree(big);
    SpaceFree(big); // gone from the pool: the second free is refused
}

TEST(SpaceChild, DISABLED_ForeignAddress) {
    int local = 0;
    SpaceFree(&local);
}

TEST(SpaceChild, DISABLED_StillInUseAtExit) {
    SpaceAlloc(16, false);
}

TEST(Space, ReuseAndMisuse) {
    TestChildResult r = TestRunChild("SpaceChild.DISABLED_ReuseOrder");
    EXPECT_EQ(0u, r.exitCode) << r.output;
    TestExpectAssertions({
        {"SpaceChild.DISABLED_LargeBufferIsNotKept", "space"},
        {"SpaceChild.DISABLED_ForeignAddress", "space"},
        {"SpaceChild.DISABLED_StillInUseAtExit", "spaceReleased"},
    });
}

// A 64 KiB buffer is kept, and every buffer holds its bytes while in use.
TEST(Space, ThreadsShareThePool) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int k = 0; k < 500; ++k) {
                uint32_t bytes = 1 + (uint32_t)((k * 7919 + t * 104729) % 70000);
                uint8_t* p     = (uint8_t*)SpaceAlloc(bytes, false);
                memset(p, t + 1, bytes);
                for (uint32_t i = 0; i < bytes; i += 997)
                    ASSERT_EQ(t + 1, p[i]);
                SpaceFree(p);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    void* a = SpaceAlloc(65536, false);
    SpaceFree(a);
    void* b = SpaceAlloc(65536, false);
    EXPECT_EQ(a, b);
    SpaceFree(b);
}
