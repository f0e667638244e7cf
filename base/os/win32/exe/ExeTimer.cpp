// Platform timers on the "ExeTimer" thread.
//
// Armed timers sit in a priority queue ordered by due time (signed difference
// of ExeTimeGetMs values, so the order holds across the clock's wrap). Deleted
// timers wait in the delete list until the thread frees them, which it always
// does before it looks at due timers.
#include "base/os/ExeTimer.h"
#include "base/os/CritSect.h"
#include "base/os/Err.h"
#include "base/os/Exe.h"
#include "base/os/ExeClock.h"
#include "base/os/win32/exe/ExeThread.h"
#include "base/os/Mem.h"
#include "base/rtl/List.h"
#include "base/rtl/Log.h"
#include "base/rtl/PriQueue.h"

#include <windows.h>

#include <atomic>
#include <new>

struct ExeTimer {
    CPriorityTime   priority;          // m_time: the due time; queued while armed
    ExeTimerProc    proc;
    uintptr_t       param;
    PropContext*    propContext;
    TLink<ExeTimer> deleteLink;
    uint32_t        negativeReported;
};

namespace {

const char TIMER_SOURCE[] = "base/os/win32/exe/exetimer";

struct CTimerLock {
    CCritSect cs;
    CTimerLock() { CritSectInit(&cs); }
};

// Process lifetime; the thread and its event from the first timer to ExeTimerShutdown.
CTimerLock                          s_timerLock;
CCritSect* const                    s_lock = &s_timerLock.cs;
TPriQueue<ExeTimer, CPriorityTime>  s_timerProcs(PRIQUEUE_OFFSET(ExeTimer, priority));
TList<ExeTimer>                     s_deleted(RtlMemberOffset(&ExeTimer::deleteLink));
std::atomic<ExeTimerProc>           s_runningProc{nullptr};
HANDLE                              s_wakeEvent;
void*                               s_thread;
bool                                s_running;
// The test clock: while on, due times follow it instead of ExeTimeGetMs, and
// the thread notes the time by which it ran everything due before it waits.
std::atomic<bool>                   s_testClockOn{false};
std::atomic<uint32_t>               s_testClock{0};
uint32_t                            s_settledClock;
bool                                s_settled;

uint32_t Now() {
    return s_testClockOn.load() ? s_testClock.load() : ExeTimeGetMs();
}

} // namespace

// Timer lock held.
static void Arm(ExeTimer* timer, uint32_t due) {
    s_timerProcs.Remove(timer);
    timer->priority.m_time = due;
    s_timerProcs.Add(timer);
}

// Timer lock held. A negative delay other than -1 is a fault of the caller:
// reported once per timer, then run as EXE_TIMER_FAULT_DELAY_MS.
static int32_t CheckDelay(ExeTimer* timer, int32_t delay) {
    if (delay >= 0 || delay == EXE_TIMER_NEVER)
        return delay;
    if (!timer->negativeReported) {
        timer->negativeReported = 1;
        LogMsg(2, "ExeTimer: negative sleep from %p", (void*)timer->proc);
    }
    return EXE_TIMER_FAULT_DELAY_MS;
}

// Timer lock held.
static void FreeDeleted() {
    while (ExeTimer* timer = s_deleted.Head()) {
        s_deleted.Unlink(timer);
        s_timerProcs.Remove(timer);
        timer->~ExeTimer();
        MemFree(timer);
    }
}

// Timer lock held; runs a due timer without the lock and re-arms it by its result.
static void RunTimer(ExeTimer* timer) {
    s_timerProcs.Remove(timer);
    s_runningProc = timer->proc;
    CritSectLeave(s_lock);
    PropContextSet(timer->propContext);
    int32_t delay = timer->proc(timer->param);
    PropContextSet(nullptr);
    s_runningProc = nullptr;
    CritSectEnter(s_lock);

    uint32_t now = Now();
    delay = CheckDelay(timer, delay);
    if (delay == EXE_TIMER_NEVER)
        return;
    uint32_t due = now + (uint32_t)delay;
    // A procedure that re-armed its own timer to an earlier or equal time keeps that.
    if (timer->priority.IsLinked() && (int32_t)(timer->priority.m_time - due) <= 0)
        return;
    Arm(timer, due);
}

static uint32_t TimerThreadProc(ExeThreadRec*) {
    CritSectEnter(s_lock);
    while (s_running) {
        uint32_t now = Now();
        FreeDeleted();
        DWORD wait = INFINITE;
        if (ExeTimer* timer = s_timerProcs.Top()) {
            int32_t until = (int32_t)(timer->priority.m_time - now);
            if (until <= 0) {
                RunTimer(timer);
                continue;
            }
            wait = s_testClockOn.load() ? INFINITE : (DWORD)until;
        }
        s_settledClock = now;
        s_settled = true;
        CritSectLeave(s_lock);
        WaitForSingleObject(s_wakeEvent, wait);
        CritSectEnter(s_lock);
    }
    CritSectLeave(s_lock);
    return 0;
}

void ExeTimerCreate(ExeTimer** timerOut, ExeTimerProc proc, int32_t delay, uintptr_t param,
                    PropContext* propContext) {
    ASSERT(timerOut);
    ASSERT(proc);
    ExeTimer* timer = new (MemAlloc(sizeof(ExeTimer), 0, TIMER_SOURCE, __LINE__)) ExeTimer;
    timer->proc = proc;
    timer->param = param;
    timer->propContext = propContext;
    timer->negativeReported = 0;
    timer->priority.m_time = Now() + (uint32_t)delay;
    *timerOut = timer;

    bool earliest = false;
    {
        CCritSectHold hold(s_lock);
        if (!s_thread) {
            s_running = true;
            s_wakeEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
            if (!s_wakeEvent)
                ExeFatal("CreateEvent %u", (unsigned)GetLastError());
            s_thread = ExeThreadCreate(TimerThreadProc, nullptr, L"ExeTimer");
        }
        if (delay != EXE_TIMER_NEVER) {
            s_timerProcs.Add(timer);
            earliest = s_timerProcs.Top() == timer;
        }
    }
    if (earliest)
        SetEvent(s_wakeEvent);
}

void ExeTimerSet(ExeTimer* timer, int32_t delay, uint32_t flags) {
    bool earliest;
    {
        CCritSectHold hold(s_lock);
        if (delay == EXE_TIMER_NEVER) {
            if (!(flags & EXE_TIMER_SET_EARLIER_ONLY))
                s_timerProcs.Remove(timer);
            return;
        }
        delay = CheckDelay(timer, delay);
        uint32_t due = Now() + (uint32_t)delay;
        bool earlierOnly = (flags & EXE_TIMER_SET_EARLIER_ONLY) != 0;
        if (!timer->priority.IsLinked() || !earlierOnly || (int32_t)(timer->priority.m_time - due) >= 0)
            Arm(timer, due);
        earliest = s_timerProcs.Top() == timer;
    }
    if (earliest)
        SetEvent(s_wakeEvent);
}

void ExeTimerDelete(ExeTimer* timer, uint32_t flags) {
    ASSERT(!timer->deleteLink.IsLinked());
    ExeTimerProc proc = timer->proc;  // the thread may free the timer once it is listed
    {
        CCritSectHold hold(s_lock);
        s_deleted.Link(timer, LIST_LINK_BEFORE, nullptr);
    }
    if (flags & EXE_TIMER_DELETE_WAIT) {
        if (ExeIsWaitForbidden())
            ErrAssert("AssertCanWait", __FILE__, __LINE__);
        while (s_runningProc.load() == proc)
            Sleep(1);
    }
}

void ExeTimerShutdown(uint32_t ms) {
    void* thread;
    {
        CCritSectHold hold(s_lock);
        s_running = false;
        thread = s_thread;
        s_thread = nullptr;
    }
    if (thread) {
        SetEvent(s_wakeEvent);
        WaitForSingleObject((HANDLE)thread, ms);
        CloseHandle((HANDLE)thread);
    }
    if (s_wakeEvent)
        CloseHandle(s_wakeEvent);
    s_wakeEvent = nullptr;

    CCritSectHold hold(s_lock);
    FreeDeleted();
    if (s_timerProcs.Top())
        ErrAssert("!s_timerProcs.Root()", __FILE__, __LINE__);
    if (ExeIdleProcsCount())
        ErrAssert("!s_idleProcs.Count()", __FILE__, __LINE__);
}

void ExeTimersShutdown() {
    ExeTimerShutdown(INFINITE);
}

void ExeTimerSetTestClock(uint32_t on) {
    CCritSectHold hold(s_lock);
    s_testClock = ExeTimeGetMs();
    s_testClockOn = on != 0;
    s_settled = false;
}

void ExeTimerAdvanceForTest(uint32_t ms) {
    {
        CCritSectHold hold(s_lock);
        s_testClock += ms;
        s_settled = false;
    }
    if (s_wakeEvent)
        SetEvent(s_wakeEvent);
}

uint32_t ExeTimerIsSettledForTest() {
    CCritSectHold hold(s_lock);
    return !s_thread || (s_settled && s_settledClock == s_testClock.load());
}
