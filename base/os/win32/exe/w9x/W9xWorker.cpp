// The two "W9xWorker" threads. At any moment at most one of them holds the
// pumping role and runs the idle procedures; the other takes queued file
// operations, first queued first run. The pumping worker keeps the role while
// its procedures ask to run again at once, so a busy loop pays no wake-up.
// A thread that waits without limit for the next queued operation runs it
// itself rather than wait for a worker to wake up for it. A worker with
// nothing to run looks at the queue for a short while before it sleeps, so a
// file read that comes soon after the last is taken with no wake-up.
#include "base/os/win32/exe/w9x/W9xPrivate.h"
#include "base/os/win32/exe/ExeThread.h"
#include "base/os/ExeClock.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/os/CritSect.h"
#include "base/os/win32/OsTime.h"
#include "base/rtl/List.h"
#include "base/rtl/Array.h"

#include <windows.h>
#include <malloc.h>
#include <atomic>
#include <cstddef>

struct W9xOpWaiter {
    HANDLE               event;
    TLink<W9xOpWaiter>   link;
};

struct W9xOpRec {
    CIoOpTarget*         target;
    uintptr_t            param;
    uint32_t             id;
    TList<W9xOpWaiter>   waiters{offsetof(W9xOpWaiter, link)};
    TLink<W9xOpRec>      link;
    bool                 ranBehind = false;  // ran to the end while an earlier one of its target still runs
};

// Worker state: one set per process, from the first ExeInitialize to exit.
static struct W9xWorkers {
    HANDLE                destroyEvent = nullptr;
    HANDLE                signalEvent = nullptr;
    HANDLE                shutdownEvent = nullptr;
    void*                 threads[2] = {};
    std::atomic<uint32_t> destroying{0};     // set just before destroyEvent
    std::atomic<int32_t>  pumpRole{-1};
    // Set by a worker that wanted the idle procedures while another ran them:
    // the runner runs them once more, so a wake-up is never lost.
    std::atomic<bool>     roleWanted{false};
    CCritSect             opLock;
    TList<W9xOpRec>       pendingOps{offsetof(W9xOpRec, link)};
    TList<W9xOpRec>       runningOps{offsetof(W9xOpRec, link)};
    uint32_t              lastOpId = 0;
    bool                  holdOps = false;  // test hook: queued operations wait
    std::atomic<uint32_t> asleep{0};         // workers waiting for a signal with no limit
    std::atomic<uint32_t> waiting{0};        // workers waiting for a signal, with or without a limit
    std::atomic<uint32_t> opsEnded{0};       // operations run to the end, counted as each is unlinked
    std::atomic<uint32_t> opsQueued{0};      // operations queued, counted as each is linked
    std::atomic<uint32_t> spinning{0};       // 1 while a worker looks at the queue before it sleeps
    bool                  maySpin = false;   // more than one processor: a spin never holds up the queuer
    CCritSect             idleLock;
    TArray<ExeIdleProc>   idleProcs;

    W9xWorkers() {
        CritSectInit(&opLock);
        CritSectInit(&idleLock);
    }
} s_w9x;

static bool W9xTakeRole() {
    s_w9x.roleWanted = true;
    if (++s_w9x.pumpRole == 0) {
        s_w9x.roleWanted = false;
        return true;
    }
    --s_w9x.pumpRole;
    return false;
}

static void W9xReleaseRole() {
    --s_w9x.pumpRole;
}

// Whether an operation of op's target taken before op still runs. s_opLock
// held; running operations are in the order they were taken.
static bool W9xEarlierRunning(const W9xOpRec* op) {
    for (W9xOpRec* o = s_w9x.runningOps.Head(); o != op; o = s_w9x.runningOps.Next(o)) {
        if (o->target == op->target)
            return true;
    }
    return false;
}

// Ends op, which ran, with s_opLock held, then each later operation of its
// target that ran to the end behind it; the records go to done, to be freed
// once the lock is left.
static void W9xEndOps(W9xOpRec* op, TList<W9xOpRec>* done) {
    while (op) {
        W9xOpRec* next = s_w9x.runningOps.Next(op);
        while (next && next->target != op->target)
            next = s_w9x.runningOps.Next(next);
        if (next && !next->ranBehind)
            next = nullptr;
        s_w9x.runningOps.Unlink(op);
        ++s_w9x.opsEnded;
        // The reference goes back before any waiter wakes, so a waiter that
        // sees the operation done also sees the target released. A later
        // operation of the target holds a reference of its own.
        op->target->OpRelease();
        while (W9xOpWaiter* waiter = op->waiters.Head()) {
            op->waiters.Unlink(waiter);
            SetEvent(waiter->event);
        }
        done->Link(op, LIST_LINK_BEFORE, nullptr);
        op = next;
    }
}

// Runs op, the first pending operation, entered with s_opLock held; returns
// with it released. Operations of one target run in queue order, yet a later
// one may run to the end before the thread of an earlier one has ended that:
// it then stays among the running operations, and the thread that ends the
// earlier one ends it too, so that an operation seen done has every earlier
// one of its target done. Returns whether op was ended (and freed).
static bool W9xRunFirstOp(W9xOpRec* op) {
    ASSERT(op == s_w9x.pendingOps.Head());
    s_w9x.runningOps.Link(op, LIST_LINK_BEFORE, nullptr);
    // The target releases the operation lock once it holds its own lock.
    op->target->OpRun(op->param, &s_w9x.opLock, op->id);
    op->target->OpComplete(op->param);

    CritSectEnter(&s_w9x.opLock);
    if (W9xEarlierRunning(op)) {
        op->ranBehind = true;
        CritSectLeave(&s_w9x.opLock);
        return false;
    }
    TList<W9xOpRec> done{offsetof(W9xOpRec, link)};
    W9xEndOps(op, &done);
    CritSectLeave(&s_w9x.opLock);
    while (W9xOpRec* ended = done.Head()) {
        done.Unlink(ended);
        ended->~W9xOpRec();
        MemFree(ended);
    }
    return true;
}

// Runs the first pending operation, if any. Returns false when none was queued.
// A worker that counts itself in leaving (spinning or waiting) is taken out
// of it under the queue lock once it has an operation, so a queuer that finds
// it there knows it still looks at the queue.
static bool W9xRunOneOp(std::atomic<uint32_t>* leaving = nullptr) {
    CritSectEnter(&s_w9x.opLock);
    W9xOpRec* op = s_w9x.holdOps ? nullptr : s_w9x.pendingOps.Head();
    if (!op) {
        CritSectLeave(&s_w9x.opLock);
        return false;
    }
    if (leaving)
        --*leaving;
    W9xRunFirstOp(op);
    return true;
}

// How long a worker with nothing to run looks at the queue before it sleeps:
// a thread that reads files one after another queues the next within this
// time, and taking it then saves the wake-up (a system call for the queuer
// and one for the worker). One worker at a time looks, only with more than one
// processor, and only after a wake-up by a signal or an operation: idle
// procedures that only ask to run again after a time do not keep a worker
// spinning.
constexpr uint64_t IDLE_SPIN_US = 200;

// Looks at the queue for up to IDLE_SPIN_US, running the first operation that
// comes. Returns whether one ran; *waiting tells that the worker, having
// looked in vain, is counted waiting already. The spinning flag is set before
// the first look and the last look is made after the worker counts itself
// waiting (see W9xWorkerSleep), so an operation that a queuer saw no need to
// signal for is always found by one of them.
static bool W9xSpinForOp(bool* waiting) {
    *waiting = false;
    uint32_t none = 0;
    if (!s_w9x.maySpin || !s_w9x.spinning.compare_exchange_strong(none, 1))
        return false;
    const uint64_t start = OsTimeGetPerfCounter();
    auto           within = [&] { return OsTimePerfToUs(OsTimeGetPerfCounter() - start) < IDLE_SPIN_US; };
    uint32_t       seen = s_w9x.opsQueued;
    for (;;) {
        if (W9xRunOneOp(&s_w9x.spinning))
            return true;
        while (s_w9x.opsQueued == seen && within()) {
            for (uint32_t i = 0; i < 32; ++i)
                YieldProcessor();
        }
        if (s_w9x.opsQueued == seen)
            break;
        seen = s_w9x.opsQueued;
    }
    ++s_w9x.waiting;  // before the flag goes: the worker is counted in one of them throughout
    --s_w9x.spinning;
    *waiting = true;
    return false;
}

// Waits for a signal for up to wait ms after one more look at the queue,
// counted as waiting (counted: already so, after a spin). Returns the wait's
// result, or that of a signal when the look found an operation and ran it.
static DWORD W9xWorkerSleep(uint32_t wait, bool counted) {
    if (!counted)
        ++s_w9x.waiting;
    if (W9xRunOneOp(&s_w9x.waiting))
        return WAIT_OBJECT_0 + 1;
    HANDLE events[2] = {s_w9x.destroyEvent, s_w9x.signalEvent};
    if (wait == INFINITE)
        ++s_w9x.asleep;
    DWORD result = WaitForMultipleObjects(2, events, FALSE, wait);
    --s_w9x.waiting;
    if (wait == INFINITE)
        --s_w9x.asleep;
    return result;
}

static uint32_t W9xWorkerThreadProc(ExeThreadRec* rec) {
    const uint32_t workerNumber = uint32_t(uintptr_t(ExeThreadGetParam(rec))) + 1;
    ExeClock clock;
    ExeClockInit(&clock);
    W9xSetWaitForbidden(1);
    bool holdsRole = false;
    bool mayLook = true;  // not woken by a time-out since it last spun
    for (;;) {
        uint32_t wait = 0xFFFFFFFF;
        bool runOps = true;
        if (!holdsRole)
            holdsRole = W9xTakeRole();
        if (holdsRole) {
            wait = ExeIdleProcsRun(ExeClockNow(&clock), workerNumber);
            if (wait != 0) {
                W9xReleaseRole();
                holdsRole = false;
                if (s_w9x.roleWanted.exchange(false))
                    wait = 0;  // another worker was woken while these ran
            } else {
                runOps = false;   // asked to run again at once: no file operation
            }
        }
        if (runOps && W9xRunOneOp())
            wait = 0;
        bool counted = false;
        if (wait != 0 && mayLook && W9xSpinForOp(&counted))
            wait = 0;
        if (wait == 0) {
            // The flag is set before destroyEvent: reading it is no system call.
            if (s_w9x.destroying)
                break;
            continue;
        }
        DWORD result = W9xWorkerSleep(wait, counted);
        if (result == WAIT_OBJECT_0)
            break;
        mayLook = result != WAIT_TIMEOUT;
    }
    if (holdsRole)
        W9xReleaseRole();
    return 0;
}

void W9xWorkersCreate() {
    s_w9x.destroying = 0;
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    s_w9x.maySpin = system.dwNumberOfProcessors > 1;
    if (s_w9x.destroyEvent)
        ResetEvent(s_w9x.destroyEvent);
    else
        s_w9x.destroyEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT(s_w9x.destroyEvent);
    if (!s_w9x.signalEvent)
        s_w9x.signalEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT(s_w9x.signalEvent);
    if (s_w9x.shutdownEvent)
        ResetEvent(s_w9x.shutdownEvent);
    else
        s_w9x.shutdownEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT(s_w9x.shutdownEvent);
    for (uintptr_t i = 0; i < 2; ++i) {
        if (!s_w9x.threads[i])
            s_w9x.threads[i] = ExeThreadCreate(W9xWorkerThreadProc, (void*)i, L"W9xWorker");
    }
}

void W9xWorkersDestroy(uint32_t waitMs) {
    W9xHoldOps(false);
    for (;;) {
        CritSectEnter(&s_w9x.opLock);
        if (!s_w9x.pendingOps.Head() && !s_w9x.runningOps.Head())
            break;
        CritSectLeave(&s_w9x.opLock);
        Sleep(10);
    }
    s_w9x.destroying = 1;
    CritSectLeave(&s_w9x.opLock);

    if (s_w9x.destroyEvent)
        SetEvent(s_w9x.destroyEvent);
    for (int i = 1; i >= 0; --i) {
        if (!s_w9x.threads[i])
            continue;
        WaitForSingleObject((HANDLE)s_w9x.threads[i], waitMs);
        CloseHandle((HANDLE)s_w9x.threads[i]);
        s_w9x.threads[i] = nullptr;
    }
    IoSocketShutdown();
    for (HANDLE* event : {&s_w9x.destroyEvent, &s_w9x.shutdownEvent, &s_w9x.signalEvent}) {
        if (*event)
            CloseHandle(*event);
        *event = nullptr;
    }
}

// ExeRun and ExeSignalShutdown may come before any worker was asked for:
// they create the events they need without resetting them.
static void W9xEnsureEvents() {
    CCritSectHold hold(W9xLayerLock());
    if (!s_w9x.signalEvent)
        s_w9x.signalEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT(s_w9x.signalEvent);
    if (!s_w9x.shutdownEvent)
        s_w9x.shutdownEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT(s_w9x.shutdownEvent);
}

void W9xRun() {
    W9xEnsureEvents();
    SetEvent(s_w9x.signalEvent);
    WaitForSingleObject(s_w9x.shutdownEvent, INFINITE);
}

void W9xSignalShutdown() {
    W9xEnsureEvents();
    SetEvent(s_w9x.shutdownEvent);
}

void ExeIdleProcAdd(ExeIdleProc proc) {
    ExeInitialize();
    CCritSectHold hold(&s_w9x.idleLock);
    s_w9x.idleProcs.Add(proc);
}

void ExeIdleProcRemove(ExeIdleProc proc) {
    CCritSectHold hold(&s_w9x.idleLock);
    uint32_t count = s_w9x.idleProcs.Count();
    for (uint32_t i = 0; i < count; ++i) {
        if (s_w9x.idleProcs[i] == proc) {
            s_w9x.idleProcs[i] = s_w9x.idleProcs[count - 1];
            s_w9x.idleProcs.Trim(count - 1);
            return;
        }
    }
}

uint32_t W9xWorkersAsleepForTest() {
    return s_w9x.asleep;
}

uint32_t ExeIdleProcsCount() {
    CCritSectHold hold(&s_w9x.idleLock);
    return s_w9x.idleProcs.Count();
}

uint32_t ExeIdleProcsRun(uint32_t now, uint32_t workerNumber) {
    PropContextSet(nullptr);
    CritSectEnter(&s_w9x.idleLock);
    uint32_t count = s_w9x.idleProcs.Count();
    ExeIdleProc* procs = (ExeIdleProc*)_alloca((count ? count : 1) * sizeof(ExeIdleProc));
    for (uint32_t i = 0; i < count; ++i)
        procs[i] = s_w9x.idleProcs[i];
    CritSectLeave(&s_w9x.idleLock);

    W9xSetWaitForbidden(0);
    uint32_t result = 0xFFFFFFFF;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t wait = procs[i](now, workerNumber);
        if (wait < result)
            result = wait;
    }
    W9xSetWaitForbidden(1);
    PropContextSet(nullptr);
    return result;
}

uint32_t IoOpQueue(CIoOpTarget* target, uintptr_t param) {
    W9xOpRec* op = new (MEMALLOC(sizeof(W9xOpRec), 0)) W9xOpRec;
    op->target = target;
    op->param = param;
    target->OpAddRef();

    CritSectEnter(&s_w9x.opLock);
    ASSERT(!s_w9x.destroying);
    if (++s_w9x.lastOpId == 0)
        s_w9x.lastOpId = 1;
    op->id = s_w9x.lastOpId;
    // Only a worker that waits for a signal needs one: a worker that runs an
    // operation or pumps looks at the queue again before it waits, and one
    // that spins sees the queue change. Both say so in their counts before
    // their last look under this lock, so counts read under it cannot miss a
    // worker about to sleep. Behind an operation not yet taken a waiting
    // worker is woken even while another spins, to take a share of the queue
    // at once; a lone operation is left to the spinning worker.
    bool behindPending = s_w9x.pendingOps.Head() != nullptr;
    s_w9x.pendingOps.Link(op, LIST_LINK_BEFORE, nullptr);
    ++s_w9x.opsQueued;
    uint32_t id = op->id;
    bool signal = s_w9x.waiting.load() && (behindPending || !s_w9x.spinning.load());
    CritSectLeave(&s_w9x.opLock);

    if (signal)
        SetEvent(s_w9x.signalEvent);
    return id;
}

static W9xOpRec* W9xFindOp(TList<W9xOpRec>& list, uint32_t id) {
    for (W9xOpRec* op = list.Head(); op; op = list.Next(op)) {
        if (op->id == id)
            return op;
    }
    return nullptr;
}

// The auto-reset event a thread waits on for operations: made on its first
// wait and kept until the thread ends, since making and closing one per wait
// is two system calls. It is never left signalled between waits.
namespace {
struct W9xThreadEvent {
    HANDLE event = nullptr;
    ~W9xThreadEvent() {
        if (event)
            CloseHandle(event);
    }
};
}  // namespace

static HANDLE W9xWaitEvent() {
    static thread_local W9xThreadEvent t;
    if (!t.event)
        t.event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT(t.event);
    return t.event;
}

// How long a waiter looks again at an operation a worker runs now before it
// sleeps: a small read with its completion ends in about this time, and then
// neither the sleep nor the wake-up, a system call each, is paid.
constexpr uint64_t RUNNING_POLL_US = 200;

// With s_opLock held and op running: looks again, once an operation has
// ended since the last look, until this one has ended or the poll time has
// passed (only for a wait allowed longer than that). Between looks the lock
// is left and only the count of ended operations is read, so a worker
// finishing an operation does not meet the lock taken. The lock is held on
// return; the result is the operation if it still runs.
static W9xOpRec* W9xPollRunning(W9xOpRec* op, uint32_t opId, uint32_t ms) {
    const uint64_t limit = uint64_t(ms) * 1000 > RUNNING_POLL_US ? RUNNING_POLL_US : 0;
    const uint64_t start = OsTimeGetPerfCounter();
    auto           within = [&] { return OsTimePerfToUs(OsTimeGetPerfCounter() - start) < limit; };
    uint32_t       ended = s_w9x.opsEnded;
    while (op && within()) {
        CritSectLeave(&s_w9x.opLock);
        while (s_w9x.opsEnded == ended && within()) {
            for (uint32_t i = 0; i < 32; ++i)
                YieldProcessor();
        }
        CritSectEnter(&s_w9x.opLock);
        ended = s_w9x.opsEnded;
        op = W9xFindOp(s_w9x.runningOps, opId);
    }
    return op;
}

uint32_t W9xOpWait(IoFile*, uint32_t opId, uint32_t ms) {
    CritSectEnter(&s_w9x.opLock);
    W9xOpRec* op = W9xFindOp(s_w9x.pendingOps, opId);
    if (!op && (op = W9xFindOp(s_w9x.runningOps, opId)) != nullptr && ms)
        op = W9xPollRunning(op, opId, ms);
    if (!op) {
        CritSectLeave(&s_w9x.opLock);
        return 1;
    }
    if (ms == 0) {
        CritSectLeave(&s_w9x.opLock);
        return 0;
    }
    // A held operation would never come: the wait ends the hold.
    bool released = s_w9x.holdOps;
    s_w9x.holdOps = false;
    if (ms == INFINITE && op == s_w9x.pendingOps.Head()) {
        // No worker has taken it yet: this thread runs it, as a worker would
        // take it next, instead of waiting for one to wake up and for the
        // wake-up from it. Every operation queued before it is taken already.
        bool ended = W9xRunFirstOp(op);
        if (released)
            SetEvent(s_w9x.signalEvent);
        // Run to the end behind an earlier operation of its target: it is
        // done when that one's thread ends both.
        return ended ? 1 : W9xOpWait(nullptr, opId, ms);
    }
    W9xOpWaiter waiter;
    waiter.event = W9xWaitEvent();
    op->waiters.Link(&waiter, LIST_LINK_BEFORE, nullptr);
    CritSectLeave(&s_w9x.opLock);
    if (released)
        SetEvent(s_w9x.signalEvent);

    uint32_t result = 1;
    if (WaitForSingleObject(waiter.event, ms) != WAIT_OBJECT_0) {
        CritSectEnter(&s_w9x.opLock);
        // The worker may have completed the operation meanwhile and unlinked
        // us: its signal, given under the lock, is then taken back so that
        // the kept event starts the next wait unsignalled.
        if (waiter.link.IsLinked()) {
            waiter.link.Unlink();
            result = 0;
        } else {
            WaitForSingleObject(waiter.event, 0);
        }
        CritSectLeave(&s_w9x.opLock);
    }
    return result;
}

// Test hooks: the operation id counter, and holding the queue.
void W9xSetLastOpId(uint32_t id) {
    CCritSectHold hold(&s_w9x.opLock);
    s_w9x.lastOpId = id;
}

void W9xHoldOps(bool hold) {
    CritSectEnter(&s_w9x.opLock);
    s_w9x.holdOps = hold;
    CritSectLeave(&s_w9x.opLock);
    if (!hold && s_w9x.signalEvent)
        SetEvent(s_w9x.signalEvent);
}
