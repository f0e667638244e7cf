// Platform timers.
//
// A timer calls its procedure after a delay on the named thread "ExeTimer",
// with the timer's property context current and no lock of the module held.
// The procedure's result is the delay until its next run: -1 leaves the timer
// unarmed until ExeTimerSet; any other negative value is a fault, logged once
// per timer, and runs as 120000 ms. Due times follow ExeTimeGetMs and compare by
// signed difference, so they hold across the clock's wrap. Any thread may
// create, set and delete timers; procedures run one at a time.
#pragma once
#include <cstdint>

struct ExeTimer;
struct PropContext;

typedef int32_t (*ExeTimerProc)(uintptr_t param);

enum : uint32_t {
    EXE_TIMER_SET_EARLIER_ONLY = 1,  // ExeTimerSet: never move the due time later; -1 changes nothing
    EXE_TIMER_DELETE_WAIT      = 1,  // ExeTimerDelete: wait until the procedure is not running
};

constexpr int32_t EXE_TIMER_NEVER          = -1;
constexpr int32_t EXE_TIMER_FAULT_DELAY_MS = 120000;

// Creates a timer, armed to run after `delay` ms unless delay is -1. The handle
// is stored in *timer before the timer can run.
void ExeTimerCreate(ExeTimer** timer, ExeTimerProc proc, int32_t delay, uintptr_t param, PropContext* propContext);
// Re-arms (or with -1 disarms) the timer; see EXE_TIMER_SET_EARLIER_ONLY.
void ExeTimerSet(ExeTimer* timer, int32_t delay, uint32_t flags);
// Deletes the timer once (the timer thread frees it): it never runs again
// after this call, except for a run already in progress, which
// EXE_TIMER_DELETE_WAIT waits for (not from a worker outside its idle
// procedures, nor from the timer's own procedure). The wait holds while any
// timer with the same procedure runs.
void ExeTimerDelete(ExeTimer* timer, uint32_t flags);
// Stops the timer thread (waiting at most `ms`), frees deleted timers and
// checks that no timer or idle procedure is left.
void ExeTimerShutdown(uint32_t ms);

// Test seams. With the test clock on, due times follow a clock that only
// ExeTimerAdvanceForTest moves on (from ExeTimeGetMs's value when switched on);
// off gives the platform clock back.
void     ExeTimerSetTestClock(uint32_t on);
// Moves the test clock on by ms and wakes the timer thread.
void     ExeTimerAdvanceForTest(uint32_t ms);
// 1 once the timer thread has run every timer due by the test clock's time
// since the last advance and waits (or there is no timer thread).
uint32_t ExeTimerIsSettledForTest();
