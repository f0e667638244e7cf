// Named threads: every thread the program starts for itself is created
// suspended, counted, then resumed; at exit the layer waits for them.
#include "base/os/win32/exe/ExeThread.h"
#include "base/os/win32/exe/Err.h"
#include "base/os/win32/exe/Mem.h"

#include <windows.h>
#include <process.h>
#include <atomic>
#include <cstdio>

struct ExeThreadRec {
    ExeThreadProc proc;
    void*         handle;
    void*         param;
    int32_t       reserved;
    wchar_t       name[16];
};

static std::atomic<long> s_threadsRunning{0};
static std::atomic<long> s_threadsStarted{0};
static uint32_t s_watchdogFlags;

void* ExeThreadGetParam(const ExeThreadRec* rec) {
    return rec->param;
}

static unsigned __stdcall ExeThreadEntry(void* arg) {
    ExeThreadRec* rec = static_cast<ExeThreadRec*>(arg);
    ++s_threadsStarted;
    ++s_threadsRunning;
    uint32_t result = rec->proc(rec);
    MemFree(rec);
    --s_threadsRunning;
    return result;
}

void* ExeThreadCreate(ExeThreadProc proc, void* param, const wchar_t* name) {
    ExeThreadRec* rec = (ExeThreadRec*)MEMALLOC(sizeof(ExeThreadRec), MEM_FLAG_ZERO);
    rec->proc = proc;
    rec->param = param;
    rec->reserved = -1;
    for (int i = 0; name && i < 15 && name[i]; ++i)
        rec->name[i] = name[i];

    uintptr_t handle = _beginthreadex(nullptr, 0, ExeThreadEntry, rec, CREATE_SUSPENDED, nullptr);
    if (!handle) {
        fprintf(stderr, "%s (%lu)\n", __FILE__, GetLastError());
        ErrAssert("_beginthreadex", __FILE__, __LINE__);
    }
    rec->handle = (void*)handle;
    ResumeThread((HANDLE)handle);
    return (void*)handle;
}

void ExeThreadWait(void* handle) {
    WaitForSingleObject((HANDLE)handle, INFINITE);
    CloseHandle((HANDLE)handle);
}

void ExeWatchdogSetFlags(uint32_t set, uint32_t clear) {
    s_watchdogFlags = (s_watchdogFlags | set) & ~clear;
}

void ExeThreadsShutdown(uint32_t) {
    for (int waited = 0; s_threadsRunning != 0 && waited < 10000; waited += 10)
        Sleep(10);
}
