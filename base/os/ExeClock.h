// Platform clocks.
//
// ExeTimeGetMs is the program's millisecond clock: a u32 that starts within
// 65536 ms of a 32-bit wrap (the signed one or the unsigned one, chosen by the
// first reading), so every user meets the wrap soon after start. Compare its
// values only by signed 32-bit differences. The offset to the system's
// millisecond time is fixed on first use, once for the whole process, even
// when threads race there.
//
// ExeClock is a finer clock for one thread (each worker owns one): it follows
// the performance counter while that stays within 100 ms of ExeTimeGetMs, snaps
// to ExeTimeGetMs beyond that, and never goes back. Its values are in the same
// domain as ExeTimeGetMs.
#pragma once
#include <cstdint>

// Milliseconds; any thread.
uint32_t ExeTimeGetMs();
// System time in 100 ns units since 1601-01-01 UTC; any thread.
uint64_t ExeTimeGetSystemTime();

struct ExeClock {
    uint64_t frequency;    // performance-counter ticks per second
    uint64_t counterBase;  // counter reading that corresponds to msBase
    uint32_t msBase;
    uint32_t last;         // the last value returned
};

void     ExeClockInit(ExeClock* clock);
uint32_t ExeClockNow(ExeClock* clock);

// Test hooks.
// The offset chosen for a first reading t of the system's millisecond time.
uint32_t ExeTimeCalcOffset(uint32_t t);
// Stores the offset for reading in *offset unless one is already stored (a
// non-zero value) and returns the offset in force.
uint32_t ExeTimeSettleOffset(uint32_t* offset, uint32_t reading);
// ExeClockNow for a given counter reading and millisecond time.
uint32_t ExeClockAdvance(ExeClock* clock, uint64_t counter, uint32_t nowMs);
