// Time conversions and the context clock.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "base/os/ExeClock.h"

#include <thread>

TEST(Time, Conversions) {
    // TimeSecondsToFileTime counts in ticks of 100 ns from 1601, so a second is 10000000 ticks and
    // second 0 maps to the epoch constant itself.
    EXPECT_EQ(TIME_EPOCH_FILETIME, TimeSecondsToFileTime(0));
    EXPECT_EQ(0u, TimeFileTimeToSeconds(TIME_EPOCH_FILETIME));
    EXPECT_EQ(86400u, TimeFileTimeToSeconds(TIME_EPOCH_FILETIME + 86400ull * 10000000));
    EXPECT_EQ(TIME_EPOCH_FILETIME + 5ull * 10000000, TimeSecondsToFileTime(5));
    // Minutes from 1601 to the epoch.
    EXPECT_EQ((uint64_t)TIME_EPOCH_MINUTES, TIME_EPOCH_FILETIME / 600000000ull);

    struct Case { uint32_t seconds, unit, count; };
    // The cases sit on the unit boundaries, and counts truncate: 86399 / 3600 gives 23 in unit 2,
    // and one second more moves to unit 3. 2629743 still gives 4 in unit 4, while 2629744 is the
    // first value in unit 5.
    const Case cases[] = {{0, 0, 0},       {59, 0, 59},       {60, 1, 1},        {86399, 2, 23},
                          {86400, 3, 1},   {2629743, 4, 4},   {2629744, 5, 1},   {31556926, 6, 1},
                          {0xFFFFFFFF, 6, 136}};
    for (const Case& c : cases) {
        TimeInterval out;
        TimeSplitInterval(c.seconds, &out);
        EXPECT_EQ(c.unit, out.unit) << c.seconds;
        EXPECT_EQ(c.count, out.count) << c.seconds;
    }
}

// Each case runs on its own thread with its own context; the mode is process-wide.
TEST(Time, ContextClockOnlyInContextMode) {
    // The context set here belongs to this thread, so it is created, used and destroyed inside the
    // lambda, and join keeps the test from ending earlier.
    std::thread([] {
        PropContext* c = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(c);
        const uint64_t realTime = TIME_EPOCH_FILETIME + 86400ull * 10000000;
        // The second argument is the starting millisecond count: advancing by 16 from 1000 must
        // return 1016.
        TimeSetRealTime(realTime, 1000);

        TimeEnableContextClock();
        EXPECT_EQ(1016u, TimeAdvance(16));
        EXPECT_EQ(1016u, TimeGetMs());
        // 16 ms are 160000 ticks of 100 ns. Seconds and minutes truncate, so they still read 86400
        // and 86400 / 60 = 1440.
        EXPECT_EQ(realTime + 160000, TimeGetFileTime());
        EXPECT_EQ(86400u, TimeGetSeconds());
        EXPECT_EQ(1440u, TimeGetMinutes());
        uint32_t real = TimeGetRealMs();
        // The unsigned subtraction survives a wrap of the 32-bit counter, and the cast makes a
        // small negative difference pass too.
        EXPECT_LT((int32_t)(ExeTimeGetMs() - real), 60000);

        // Mode 2: the system again, though the context clock is set.
        TimeDisableContextClock();
        EXPECT_LT((int32_t)(TimeGetMs() - ExeTimeGetMs()), 60000);
        // The context clock would give 86400 here, so a value more than 20 years past the epoch
        // has to come from the system.
        EXPECT_GT(TimeGetSeconds(), 86400u * 365 * 20);
        // Advancing works whatever the mode.
        EXPECT_EQ(1017u, TimeAdvance(1));

        // A thread of a context created without create procedures has no clock:
        TimeEnableContextClock();
        PropContext* bare = PropContextCreate(PROP_FLAG_NO_CREATE);
        PropContextSet(bare);
        EXPECT_LT((int32_t)(TimeGetMs() - ExeTimeGetMs()), 60000);
        // The thread gets its live context back before bare is destroyed, so it is never left with
        // a destroyed one as current.
        PropContextSet(c);
        PropContextDestroy(bare);
        // The mode outlives this thread, so it is switched off for the tests that follow.
        TimeDisableContextClock();
        PropContextDestroy(c);
    }).join();
}

// The DISABLED_ prefix keeps this out of a normal run; MisuseFailsAssertions names it. Context
// mode is on but TimeSetRealTime was never called, so the read must assert.
TEST(TimeChild, DISABLED_ReadUnsetContextClock) {
    PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));
    TimeEnableContextClock();
    TimeGetMs();
}

TEST(TimeChild, DISABLED_SetTwice) {
    PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));
    TimeSetRealTime(1, 0);
    TimeSetRealTime(2, 0);
}

// Zero is refused because a realTime of 0 is how the other two assertions recognize a clock not
// yet set.
TEST(TimeChild, DISABLED_SetZero) {
    PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));
    TimeSetRealTime(0, 0);
}

TEST(Time, MisuseFailsAssertions) {
    // Each pair holds the test to run and the assertion text that it must fail with.
    TestExpectAssertions({
        {"TimeChild.DISABLED_ReadUnsetContextClock", "context->realTime"},
        {"TimeChild.DISABLED_SetTwice", "!context->realTime"},
        {"TimeChild.DISABLED_SetZero", "realTime"},
    });
}
