// Named threads and the deadlock watchdog.
//
// A named thread's record is allocated by its creator and freed by the thread
// itself when it ends. The thread-list lock guards the list and is held while
// a deadlock report runs, so no named thread starts or ends during a report.
#include "base/os/win32/exe/ExeThread.h"

#include "base/os/CritSect.h"
#include "base/os/Err.h"
#include "base/os/Exe.h"
#include "base/os/win32/exe/ExeSys.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"

#include <windows.h>
#include <process.h>
#include <atomic>

// Runs each named thread through a common entry that counts it, calls its procedure and then
// removes its record, while a separate watchdog thread sleeps on an event and reports on the list
// when it is woken or finds the hot key held. The list is reached under its lock; the running
// counter is atomic, so shutdown can poll it without that lock. Shutdown ends the watchdog first,
// then waits for the counter to fall to zero, and reports if records are still listed.
constexpr uint32_t NAME_CHARS = 16;
// Settable by tests (ExeThreadSetTimes).
DWORD    s_watchdogPeriodMs = 5000;
uint32_t s_shutdownWaitMs = 10000;
constexpr uint32_t SHUTDOWN_STEP_MS = 10;

// Stays valid while the thread's procedure runs and is freed soon after it returns. Other threads
// should follow a pointer to it only while they hold the list lock and the record is listed.
struct ExeThreadRec {
    TLink<ExeThreadRec> link;
    ExeThreadProc       proc;
    void*               handle;
    void*               param;
    int32_t             reserved;
    wchar_t             name[NAME_CHARS];
};

namespace {

// The list of named threads (process lifetime; built before main).
struct ThreadList {
    CCritSect           lock;
    TList<ExeThreadRec> threads{LIST_OFFSET(ExeThreadRec, link)};
    ThreadList() { CritSectInit(&lock); }
};
ThreadList& s_list = *new ThreadList;   // outlives every static destructor

// The watchdog (not a named thread).
struct Watchdog {
    std::atomic<bool> quit{false};
    uint32_t          flags = 0;        // bit 0: the hot key is enabled
    HANDLE            wake = nullptr;   // auto-reset
    HANDLE            thread = nullptr;
    std::atomic<bool> started{false};
};
Watchdog s_watchdog;

unsigned __stdcall ThreadEntry(void* arg) {
    ExeThreadRec* rec = (ExeThreadRec*)arg;
    IoPerfCounterAdd(IOPERF_THREADS_STARTED, 1);
    uint32_t result = rec->proc(rec);
    // Unlinked under the lock before it is freed, so a walk of the list never meets a freed
    // record.
    CritSectEnter(&s_list.lock);
    s_list.threads.Unlink(rec);
    CritSectLeave(&s_list.lock);
    rec->~ExeThreadRec();
    MemFree(rec);
    // Comes after the record is gone: a thread no longer counted as running has nothing left to
    // unlink or free.
    IoPerfCounterAdd(IOPERF_THREADS_RUNNING, -1);
    return result;
}

bool HotKeyHeld() {
    const int keys[] = {'D', 'L', VK_MENU, VK_SHIFT, VK_CONTROL};
    // The high bit means the key is down at this moment. The keys are sampled once per wake, so a
    // short press between two wakes goes unnoticed.
    for (int key : keys)
        if (!(GetAsyncKeyState(key) & 0x8000))
            return false;
    return true;
}

unsigned __stdcall WatchdogThread(void*) {
    for (;;) {
        DWORD waited = WaitForSingleObject(s_watchdog.wake, s_watchdogPeriodMs);
        // Tested before the wake is acted on, because stopping signals the same event and would
        // otherwise set off a report.
        if (s_watchdog.quit)
            return 0;
        if (waited == WAIT_OBJECT_0 || ((s_watchdog.flags & 1) && HotKeyHeld())) {
            CCritSectHold hold(&s_list.lock);
            ErrDeadlockReport(&s_list.threads);
        }
    }
}

void WatchdogStart() {
    // The exchange lets one caller through; later calls return here until WatchdogStop clears the
    // mark.
    if (s_watchdog.started.exchange(true))
        return;
    s_watchdog.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!s_watchdog.wake)
        ExeFatal("CreateEvent %#x", (unsigned)GetLastError());
    uintptr_t thread = _beginthreadex(nullptr, 0, WatchdogThread, nullptr, 0, nullptr);
    if (!thread)
        ExeFatal("_beginthreadex %#x", (unsigned)GetLastError());
    s_watchdog.thread = (HANDLE)thread;
    SetThreadPriority(s_watchdog.thread, THREAD_PRIORITY_HIGHEST);
}

void WatchdogStop(uint32_t waitLimit) {
    if (s_watchdog.thread) {
        // Set before the event, so the woken thread finds it and returns instead of waiting again.
        s_watchdog.quit = true;
        SetEvent(s_watchdog.wake);
        WaitForSingleObject(s_watchdog.thread, waitLimit);
        CloseHandle(s_watchdog.thread);
        s_watchdog.quit = false;
        s_watchdog.thread = nullptr;
        s_watchdog.started = false;
    }
    if (s_watchdog.wake) {
        CloseHandle(s_watchdog.wake);
        s_watchdog.wake = nullptr;
    }
}

}  // namespace

void* ExeThreadGetParam(const ExeThreadRec* rec) {
    return rec->param;
}

const wchar_t* ExeThreadGetName(const ExeThreadRec* rec) {
    return rec->name;
}

void* ExeThreadGetHandle(const ExeThreadRec* rec) {
    return rec->handle;
}

void* ExeThreadCreate(ExeThreadProc proc, void* param, const wchar_t* name) {
    ExeThreadRec* rec = new (MEMALLOC(sizeof(ExeThreadRec), MEM_FLAG_ZERO)) ExeThreadRec;
    rec->proc = proc;
    rec->param = param;
    rec->reserved = -1;
    // Copies at most 15 characters, indexes 0 to 14, and writes no terminator: the zeroed block
    // provides it. A null name leaves the name empty.
    for (uint32_t i = 0; name && i + 1 < NAME_CHARS && name[i]; ++i)
        rec->name[i] = name[i];

    // Suspended so that the handle is stored, the thread counted and the record listed before it
    // can run; a short procedure could otherwise free the record while it is still being filled in
    // here.
    uintptr_t handle = _beginthreadex(nullptr, 0, ThreadEntry, rec, CREATE_SUSPENDED, nullptr);
    if (!handle) {
        LogMsg(2, "%s (%u)", __FILE__, (unsigned)GetLastError());
        ErrAssert("_beginthreadex", __FILE__, __LINE__);
    }
    rec->handle = (void*)handle;
    // Counted as running from here: a thread that has not reached its entry
    // yet is waited for at shutdown like any other.
    IoPerfCounterAdd(IOPERF_THREADS_RUNNING, 1);
    CritSectEnter(&s_list.lock);
    s_list.threads.Link(rec, LIST_LINK_BEFORE, nullptr);
    CritSectLeave(&s_list.lock);
    ResumeThread((HANDLE)handle);
    return (void*)handle;
}

void ExeThreadWait(void* handle) {
    WaitForSingleObject((HANDLE)handle, INFINITE);
    CloseHandle((HANDLE)handle);
}

void ExeWatchdogSetFlags(uint32_t set, uint32_t clear) {
    // Clear wins over set: with flags 0, set 1 and clear 1 the result is 0, yet the non-zero set
    // still starts the watchdog.
    s_watchdog.flags = (s_watchdog.flags | set) & ~clear;
    if (set)
        WatchdogStart();
}

void ExeThreadsShutdown(uint32_t waitLimit) {
    WatchdogStop(waitLimit);
    // The wait is counted in sleep steps, not read from a clock: 10000 ms is 1000 sleeps of 10 ms,
    // which may last somewhat longer. waitLimit applies to the watchdog alone.
    for (uint32_t waited = 0; IoGetPerfCounter(IOPERF_THREADS_RUNNING) && waited < s_shutdownWaitMs;
         waited += SHUTDOWN_STEP_MS)
        ExeSleep(SHUTDOWN_STEP_MS);
    CCritSectHold hold(&s_list.lock);
    if (!s_list.threads.IsEmpty()) {
        LogMsg(2, "Deadlock on shutdown");
        ErrDeadlockReport(&s_list.threads);
    }
}

void ExeThreadSetTimes(uint32_t watchdogPeriodMs, uint32_t shutdownWaitMs) {
    s_watchdogPeriodMs = watchdogPeriodMs;
    s_shutdownWaitMs = shutdownWaitMs;
}

void ExeWatchdogWake() {
    // Without an event, before the start or after the stop, this does nothing. Wakes that arrive
    // before the watchdog runs merge into one, as the event is auto-reset.
    if (s_watchdog.wake)
        SetEvent(s_watchdog.wake);
}

void* ExeWatchdogGetThread() {
    return s_watchdog.thread;
}

uint32_t ExeThreadsListed() {
    CCritSectHold hold(&s_list.lock);
    uint32_t count = 0;
    for (ExeThreadRec* rec = s_list.threads.Head(); rec; rec = s_list.threads.Next(rec))
        ++count;
    return count;
}
