// The deadlock report: every named thread's registers, code, trace and stack,
// appended to the log file while the run goes on.
//
// The threads are suspended only while their registers are read: a suspended
// thread may hold the heap lock, so nothing that can take it (formatting, the
// stack walker) runs before every thread is resumed.
#include "base/os/win32/exe/ExeThread.h"
#include "base/os/win32/exe/errdump/ErrReport.h"

namespace {

struct ThreadSnapshot {
    HANDLE         handle;
    const wchar_t* name;
    bool           read;
    CONTEXT        context;
};

}  // namespace

void ErrDeadlockReport(const TList<ExeThreadRec>* threads) {
    ErrReport* report = ErrReportCreate();
    if (!report)
        return;
    ErrReportTitle(report, "Crash");
    ErrReportPrintf(report, "%s\r\n", "Check Deadlock");
    ErrReportApp(report);
    ErrReportSystem(report);

    uint32_t count = 0;
    for (ExeThreadRec* rec = threads->Head(); rec; rec = threads->Next(rec))
        ++count;
    // Snapshots in memory of their own: the heap may be locked by a suspended thread.
    size_t bytes = (count ? count : 1) * sizeof(ThreadSnapshot);
    ThreadSnapshot* snaps = (ThreadSnapshot*)VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (snaps) {
        DWORD self = GetCurrentThreadId();
        uint32_t n = 0;
        for (ExeThreadRec* rec = threads->Head(); rec; rec = threads->Next(rec), ++n) {
            snaps[n].handle = (HANDLE)ExeThreadGetHandle(rec);
            snaps[n].name = ExeThreadGetName(rec);
            snaps[n].read = false;
            // A listed caller would suspend itself.
            if (GetThreadId(snaps[n].handle) == self)
                snaps[n].handle = nullptr;
        }
        for (uint32_t i = 0; i < count; ++i)
            if (snaps[i].handle && SuspendThread(snaps[i].handle) == (DWORD)-1)
                snaps[i].handle = nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            if (!snaps[i].handle)
                continue;
            snaps[i].context.ContextFlags = CONTEXT_FULL;
            snaps[i].read = GetThreadContext(snaps[i].handle, &snaps[i].context) != 0;
        }
        for (uint32_t i = 0; i < count; ++i)
            if (snaps[i].handle)
                ResumeThread(snaps[i].handle);
        for (uint32_t i = 0; i < count; ++i)
            if (snaps[i].read)
                ErrReportThread(report, snaps[i].handle, snaps[i].name, &snaps[i].context, true);
        VirtualFree(snaps, 0, MEM_RELEASE);
    }
    ErrReportAppendToLog(report);
    ErrReportFree(report);
}
