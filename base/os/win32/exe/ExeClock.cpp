// The millisecond clock with its start near a 32-bit wrap, and the per-thread
// clock that follows the performance counter.
#include "base/os/ExeClock.h"
#include "base/os/Err.h"

#include <windows.h>
#include <mmsystem.h>

// 0 until the first use; odd (never 0) afterwards.
static uint32_t s_offset;

uint32_t ExeTimeCalcOffset(uint32_t t) {
    uint32_t start = 0x7FFF0000 | (t & 0xFFFF);
    if (!(t & 0x80))
        start |= 0x80000000;
    return (start - t) | 1;
}

uint32_t ExeTimeSettleOffset(uint32_t* offset, uint32_t reading) {
    uint32_t current = __atomic_load_n(offset, __ATOMIC_ACQUIRE);
    if (current)
        return current;
    // Threads racing on first use compute offsets from different readings,
    // which may differ by 2^31; only the first one stored counts.
    uint32_t wanted = ExeTimeCalcOffset(reading);
    if (__atomic_compare_exchange_n(offset, &current, wanted, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return wanted;
    return current;
}

uint32_t ExeTimeGetMs() {
    uint32_t t = timeGetTime();
    uint32_t offset = __atomic_load_n(&s_offset, __ATOMIC_ACQUIRE);
    if (!offset)
        offset = ExeTimeSettleOffset(&s_offset, t);
    return t + offset;
}

uint64_t ExeTimeGetSystemTime() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

void ExeClockInit(ExeClock* clock) {
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    BOOL result = QueryPerformanceFrequency(&frequency);
    ASSERT(result);
    result = QueryPerformanceCounter(&counter);
    ASSERT(result);
    clock->frequency = (uint64_t)frequency.QuadPart;
    clock->counterBase = (uint64_t)counter.QuadPart;
    clock->msBase = clock->last = ExeTimeGetMs();
}

uint32_t ExeClockAdvance(ExeClock* clock, uint64_t counter, uint32_t nowMs) {
    uint32_t elapsed = (uint32_t)((counter - clock->counterBase) * 1000 / clock->frequency);
    uint32_t counterTime = clock->msBase + elapsed;
    if (counterTime - nowMs <= 100 || nowMs - counterTime <= 100) {
        clock->last = counterTime;
        // Re-base by whole seconds so the multiplication stays small.
        if (elapsed > 1000 && nowMs - clock->msBase > 1000) {
            clock->msBase += 1000;
            clock->counterBase += clock->frequency;
        }
        return counterTime;
    }
    // The counter drifted: follow the millisecond clock, but never go back.
    uint32_t result = (clock->last - nowMs < 0x7FFFFFFF) ? clock->last : nowMs;
    clock->counterBase = counter;
    clock->msBase = clock->last = result;
    return result;
}

uint32_t ExeClockNow(ExeClock* clock) {
    LARGE_INTEGER counter;
    BOOL result = QueryPerformanceCounter(&counter);
    ASSERT(result);
    return ExeClockAdvance(clock, (uint64_t)counter.QuadPart, ExeTimeGetMs());
}
