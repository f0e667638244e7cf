// The clocks: the offset near a wrap, races on first use, and the worker clock.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/os/ExeClock.h"

#include <atomic>
#include <thread>
#include <vector>
#include <windows.h>

TEST(ExeClock, OffsetStartsNearAWrap) {
    struct Case { uint32_t t, offset, first; };
    const Case cases[] = {
        {0x00012380, 0x7FFE0001, 0x7FFF2381},  // bit 7 set: the signed wrap
        {0x00012300, 0xFFFE0001, 0xFFFF2301},  // bit 7 clear: the unsigned wrap
        {0x0001FFFF, 0x7FFE0001, 0x80000000},
        {0x00000000, 0xFFFF0001, 0xFFFF0001},  // reaches 0 after 65535 ms
        {0xFFFFFF80, 0x80000001, 0x7FFFFF81},
    };
    for (const Case& c : cases) {
        uint32_t offset = ExeTimeCalcOffset(c.t);
        EXPECT_EQ(c.offset, offset) << std::hex << c.t;
        EXPECT_EQ(c.first, c.t + offset) << std::hex << c.t;
    }
    for (uint32_t t = 0; t < 0x40000; t += 0x3FB)
        ASSERT_EQ(1u, ExeTimeCalcOffset(t) & 1) << t;
}

TEST(ExeClock, FirstOffsetWinsARace) {
    // Two first readings that choose opposite wraps: the later one must not
    // replace the offset, or the clock would jump by 2^31.
    uint32_t offset = 0;
    EXPECT_EQ(0x7FFE0001u, ExeTimeSettleOffset(&offset, 0x00012380));
    EXPECT_EQ(0x7FFE0001u, ExeTimeSettleOffset(&offset, 0x00012300));
    EXPECT_EQ(0x7FFE0001u, offset);
}

TEST(ExeClockChild, DISABLED_RacingFirstUse) {
    const int THREADS = 8;
    std::atomic<int> ready{0};
    std::vector<uint32_t> seen(THREADS);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < THREADS) {
            }
            seen[i] = ExeTimeGetMs();
        });
    }
    for (std::thread& t : threads)
        t.join();
    uint32_t after = ExeTimeGetMs();
    for (uint32_t v : seen)
        ASSERT_LT((int32_t)(after - v), 60000) << v << " " << after;
    // The first value lies within 65536 ms of a wrap.
    uint32_t span = after - 0x7FFF0000u;
    uint32_t spanUnsigned = after - 0xFFFF0000u;
    ASSERT_TRUE(span <= 0x20000 || spanUnsigned <= 0x20000) << std::hex << after;
}

TEST(ExeClock, ThreadsRacingOnFirstUseAgree) {
    TestChildResult r = TestRunChild("ExeClockChild.DISABLED_RacingFirstUse");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

TEST(ExeClock, WorkerClockFollowsCounterAndNeverGoesBack) {
    // 1 tick = 1 us.
    ExeClock c{1000000, 5000000, 0xFFFFFF00u, 0xFFFFFF00u};
    // Counter and millisecond clock agree.
    EXPECT_EQ(0xFFFFFF0Au, ExeClockAdvance(&c, 5010000, 0xFFFFFF0Au));
    // 50 ms apart either way: the counter is followed.
    EXPECT_EQ(0xFFFFFF14u, ExeClockAdvance(&c, 5020000, 0xFFFFFF14u - 50));
    EXPECT_EQ(0xFFFFFF1Eu, ExeClockAdvance(&c, 5030000, 0xFFFFFF1Eu + 50));
    EXPECT_EQ(0xFFFFFF1Eu, c.last);
    // 150 ms ahead of the counter: snap to the millisecond clock.
    uint32_t snapped = ExeClockAdvance(&c, 5040000, 0xFFFFFF28u + 150);
    EXPECT_EQ(0xFFFFFF28u + 150, snapped);
    EXPECT_EQ(snapped, c.msBase);
    EXPECT_EQ(5040000u, c.counterBase);
    // The millisecond clock moving on past the counter is followed.
    EXPECT_EQ(snapped + 600, ExeClockAdvance(&c, 5400000, snapped + 600));
}

TEST(ExeClock, WorkerClockHoldsWhenTheMillisecondClockFallsBehind) {
    // 1 tick = 1 ms.
    ExeClock c{1000, 0, 1000, 1000};
    struct Step { uint64_t counter; uint32_t ms, expected; };
    const Step steps[] = {
        {100, 1010, 1100},  // counter 90 ms ahead: followed
        {110, 960, 1100},   // now 150 ms ahead: held at the last value
        {115, 970, 1100},   // still too far: held
        {200, 1180, 1185},  // back within 100 ms of the counter (re-based at 110)
    };
    for (const Step& s : steps)
        EXPECT_EQ(s.expected, ExeClockAdvance(&c, s.counter, s.ms)) << s.counter;
}

TEST(ExeClock, WorkerClockRebasesByWholeSeconds) {
    ExeClock c{3000000, 0, 1000, 1000};
    uint32_t v = ExeClockAdvance(&c, 3000000ull * 2 + 300, 3000);  // 2 s and a bit
    EXPECT_EQ(3000u, v);
    EXPECT_EQ(2000u, c.msBase);
    EXPECT_EQ(3000000u, c.counterBase);
    // Values continue across the re-base.
    EXPECT_EQ(3500u, ExeClockAdvance(&c, 3000000ull * 2 + 1500000, 3500));
}

TEST(ExeClock, LiveClocksAgree) {
    ExeClock c;
    ExeClockInit(&c);
    uint32_t prev = ExeClockNow(&c);
    for (int i = 0; i < 20; ++i) {
        Sleep(2);
        uint32_t now = ExeClockNow(&c);
        ASSERT_GE((int32_t)(now - prev), 0);
        ASSERT_LE((int32_t)(now - ExeTimeGetMs()), 101);
        prev = now;
    }
    uint64_t ft = ExeTimeGetSystemTime();
    EXPECT_GT(ft, 0x01C07385C89DC000ull);  // after 2001
}
