// Time getters over the platform clocks or the current context's clock.
#include "base/rtl/Time.h"
#include "base/rtl/Prop.h"
#include "base/os/ExeClock.h"
#include "base/os/Err.h"

#include <atomic>

// Slot 1 of every property context.
struct TimeContext {
    uint64_t realTime;  // 0 until set
    // Moves together with realTime in TimeAdvance, but starts from whatever value the simulation
    // passes and wraps at 32 bits.
    uint32_t tick;
    uint32_t reserved;
};
static_assert(sizeof(TimeContext) == 16, "clock context is 16 bytes");

// The getters test for TIME_MODE_CONTEXT alone, so the start and system modes both read the
// platform clocks.
enum : uint32_t { TIME_MODE_START, TIME_MODE_CONTEXT, TIME_MODE_SYSTEM };

// Process-wide; the last switch wins.
static std::atomic<uint32_t> s_clockMode{TIME_MODE_START};

// The zero fill matters: realTime 0 is what marks the clock as not yet set.
static void* TimeContextCreate() {
    return MemAlloc(sizeof(TimeContext), MEM_FLAG_ZERO, __FILE__, __LINE__);
}

static void TimeContextDestroy(void* value) {
    MemFree(value);
}

static uint32_t s_timeCreateSlot = PropRegisterCreateProc(PROP_SLOT_TIME, TimeContextCreate);
static uint32_t s_timeDestroySlot = PropRegisterDestroyProc(PROP_SLOT_TIME, TimeContextDestroy);

// The context clock when context clocks are consulted and this thread has one.
static TimeContext* TimeGetContextClock() {
    // Relaxed order is enough because the mode publishes no other data; a thread may notice a
    // switch slightly late.
    if (s_clockMode.load(std::memory_order_relaxed) != TIME_MODE_CONTEXT)
        return nullptr;
    TimeContext* context = (TimeContext*)PropGetValue(PROP_SLOT_TIME);
    // A thread without a clock gets null, and its getters fall back to the platform.
    if (context)
        ASSERT(context->realTime);
    return context;
}

static TimeContext* TimeGetOwnClock() {
    TimeContext* context = (TimeContext*)PropGetValue(PROP_SLOT_TIME);
    ASSERT(context);
    return context;
}

uint32_t TimeGetMs() {
    TimeContext* context = TimeGetContextClock();
    return context ? context->tick : ExeTimeGetMs();
}

uint32_t TimeGetRealMs() {
    return ExeTimeGetMs();
}

uint64_t TimeGetFileTime() {
    TimeContext* context = TimeGetContextClock();
    return context ? context->realTime : ExeTimeGetSystemTime();
}

uint32_t TimeGetSeconds() {
    return TimeFileTimeToSeconds(TimeGetFileTime());
}

uint32_t TimeGetMinutes() {
    // 600000000 units of 100 ns make a minute. Dividing first counts whole minutes since 1601,
    // which fit in 32 bits.
    return (uint32_t)(TimeGetFileTime() / 600000000ull) - TIME_EPOCH_MINUTES;
}

uint32_t TimeFileTimeToSeconds(uint64_t fileTime) {
    // Expects a time at or after the epoch, as the unsigned subtraction would wrap; fractions of a
    // second are dropped.
    return (uint32_t)((fileTime - TIME_EPOCH_FILETIME) / 10000000ull);
}

uint64_t TimeSecondsToFileTime(uint32_t seconds) {
    return (uint64_t)seconds * 10000000ull + TIME_EPOCH_FILETIME;
}

void TimeSplitInterval(uint32_t seconds, TimeInterval* out) {
    static const uint32_t UNIT_SECONDS[TIME_UNITS] = {1, 60, 3600, 86400, 604800, 2629744, 31556926};
    uint32_t unit = TIME_UNITS - 1;
    // Stops at seconds even for 0, giving 0 seconds. 5400 falls through to the hour and yields 1;
    // the remaining 1800 seconds are dropped.
    while (unit > TIME_UNIT_SECOND && seconds < UNIT_SECONDS[unit])
        --unit;
    out->unit = unit;
    out->count = seconds / UNIT_SECONDS[unit];
}

void TimeEnableContextClock() {
    s_clockMode.store(TIME_MODE_CONTEXT, std::memory_order_relaxed);
}

void TimeDisableContextClock() {
    s_clockMode.store(TIME_MODE_SYSTEM, std::memory_order_relaxed);
}

void TimeSetRealTime(uint64_t realTime, uint32_t tick) {
    ASSERT(realTime);
    TimeContext* context = TimeGetOwnClock();
    // A second set on the same context fails here; later changes go through TimeAdvance.
    ASSERT(!context->realTime);
    context->realTime = realTime;
    context->tick = tick;
}

uint32_t TimeAdvance(uint32_t ms) {
    TimeContext* context = TimeGetOwnClock();
    ASSERT(context->realTime);
    // Milliseconds become 100 ns units, widened first so that the product cannot overflow: 50 ms
    // adds 500000 here and 50 to tick.
    context->realTime += (uint64_t)ms * 10000;
    context->tick += ms;
    return context->tick;
}
