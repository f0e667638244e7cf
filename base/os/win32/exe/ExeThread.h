// Named threads and the deadlock watchdog.
//
// Every thread the program starts for itself is created through
// ExeThreadCreate, which names it and keeps it in the list of named threads
// until it ends: the thread is created suspended, listed, then resumed. The
// list serves the deadlock report, which suspends and describes every named
// thread. The watchdog (highest priority, wakes every 5000 ms) writes that
// report when its hot key is enabled and D, L, Alt, Shift and Ctrl are held.
// At exit the layer waits up to 10 s for the named threads and reports a
// deadlock when some do not end.
#pragma once
#include "base/rtl/List.h"

#include <cstdint>

struct ExeThreadRec;
typedef uint32_t (*ExeThreadProc)(ExeThreadRec* rec);

// The parameter given to ExeThreadCreate.
void* ExeThreadGetParam(const ExeThreadRec* rec);
// The thread's name (at most 15 characters) and handle.
const wchar_t* ExeThreadGetName(const ExeThreadRec* rec);
void*          ExeThreadGetHandle(const ExeThreadRec* rec);

// Starts a named thread (the name is cut to 15 characters). Returns the
// thread handle; the caller closes it (or calls ExeThreadWait).
void* ExeThreadCreate(ExeThreadProc proc, void* param, const wchar_t* name);
// Waits without limit for the thread and closes its handle.
void  ExeThreadWait(void* handle);
// flags = (flags | set) & ~clear; a non-zero set starts the watchdog once.
// Bit 0 enables the hot key. Written without a lock (one writer at start-up).
void  ExeWatchdogSetFlags(uint32_t set, uint32_t clear);
// Called at exit: ends the watchdog, waits at most 10 s for the named threads,
// and logs "Deadlock on shutdown" with a deadlock report when some are left.
void  ExeThreadsShutdown(uint32_t waitLimit);

// The deadlock report over the named-thread list (the crash reporter writes
// it); called with the list's lock held, never by a listed thread.
void  ErrDeadlockReport(const TList<ExeThreadRec>* threads);

// Test hooks: wakes the watchdog as its hot key would; the watchdog's thread
// handle (null while it does not run); the number of named threads listed.
void     ExeWatchdogWake();
// Test hook: the watchdog's period (5000 ms) and the shutdown wait for named
// threads (10000 ms); set before the watchdog starts.
void     ExeThreadSetTimes(uint32_t watchdogPeriodMs, uint32_t shutdownWaitMs);
void*    ExeWatchdogGetThread();
uint32_t ExeThreadsListed();
