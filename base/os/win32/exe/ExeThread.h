// Named threads and the deadlock watchdog.
//
// Every thread the program starts for itself is created through
// ExeThreadCreate, which names it and keeps it in the list of named threads
// until it ends. At exit the platform layer waits for them.
#pragma once
#include <cstdint>

struct ExeThreadRec;
typedef uint32_t (*ExeThreadProc)(ExeThreadRec* rec);

// The parameter given to ExeThreadCreate.
void* ExeThreadGetParam(const ExeThreadRec* rec);

// Starts a named thread (the name is cut to 15 characters). Returns the
// thread handle; the caller closes it (or calls ExeThreadWait).
void* ExeThreadCreate(ExeThreadProc proc, void* param, const wchar_t* name);
// Waits without limit for the thread and closes its handle.
void  ExeThreadWait(void* handle);
// flags = (flags | set) & ~clear; a non-zero set starts the watchdog once.
void  ExeWatchdogSetFlags(uint32_t set, uint32_t clear);
// Called at exit: ends the watchdog and waits for the named threads.
void  ExeThreadsShutdown(uint32_t waitLimit);
