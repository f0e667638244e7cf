// The entry side of the fatal path: ErrAssert, the exception filters and the
// fatal steps every report ends with (log file, dialog, minidump).
//
// Only the first failure reports. A failure on the reporting thread while the
// report is written ends the process at once; another thread that fails
// meanwhile waits for the end, so the first report survives.
#include "base/os/Err.h"
#include "base/os/win32/exe/errdump/ErrReport.h"
#include "base/os/win32/OsFile.h"
#include "base/os/win32/OsUserData.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

// Two routes lead to the same ending: a failed assertion captures its own registers and builds its
// report directly, while an exception arrives through a filter that reports from the exception
// record. Both must first claim s_reportingThread, which holds 0 until a thread stores its id
// there and is not reset afterwards. Both then finish with the log append, the dialog and the
// minidump. The assertion route ends in _exit, whereas the exception route returns a filter result
// to the system. ErrReportException steps over a breakpoint and resumes before any claim is made.
static std::atomic<DWORD> s_reportingThread{0};
// Runs before the fatal path is claimed, so a hook must cope with several threads entering it at
// once and must not assert itself.
static std::atomic<ErrAssertHook> s_assertHook{nullptr};

void ErrSetAssertHook(ErrAssertHook hook) { s_assertHook = hook; }
// Runs after the claim, so one thread at most gets here; an assertion failing inside the hook
// meets the re-entry test and ends the process.
static ErrExceptionHook   s_exceptionHook;

void ErrSetExceptionHook(ErrExceptionHook hook) { s_exceptionHook = hook; }
static bool               s_miniDumpEnabled = true;

void ErrSetMiniDumpEnabled(bool enabled) { s_miniDumpEnabled = enabled; }

// Claims the fatal path for this thread. Returns when this is the first
// failure; ends the process on re-entry; parks any other thread for good.
static void ErrClaimFirstFailure() {
    DWORD self = GetCurrentThreadId();
    DWORD none = 0;
    // A failed exchange stores the current owner in none, which is how the next test tells
    // re-entry from a second failing thread.
    if (s_reportingThread.compare_exchange_strong(none, self))
        return;
    if (none == self)
        _exit(1);
    for (;;)
        Sleep(INFINITE);
}

static void ErrHideTopmostWindow() {
    HWND window = GetActiveWindow();
    // Only a topmost popup is hidden, since it could cover the error dialog. GetActiveWindow sees
    // just the calling thread's windows, so a report written on the stack overflow thread leaves
    // the window alone.
    if (window && (GetWindowLongA(window, GWL_STYLE) & WS_POPUP) &&
        (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST))
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE);
}

static void ErrWriteMiniDump(EXCEPTION_POINTERS* exception) {
    if (!s_miniDumpEnabled)
        return;
    // Loaded at run time, so a missing library costs the dump and nothing else.
    HMODULE dbghelp = LoadLibraryA("DbgHelp.dll");
    if (!dbghelp)
        return;
    typedef BOOL(WINAPI * MiniDumpProc)(HANDLE, DWORD, HANDLE, DWORD, void*, void*, void*);
    MiniDumpProc writeDump = (MiniDumpProc)(void*)GetProcAddress(dbghelp, "MiniDumpWriteDump");
    wchar_t path[260];
    OsGetUserDataPath(260, path);
    // "Crash.dmp" has 9 characters, so a directory of up to 250 still leaves room for the
    // terminator: 250 + 9 = 259.
    if (writeDump && wcslen(path) + wcslen(L"Crash.dmp") < 260) {
        wcscat(path, L"Crash.dmp");
        HANDLE file = OsCreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            struct {
                DWORD               threadId;
                EXCEPTION_POINTERS* pointers;
                BOOL                clientPointers;
            } info = {GetCurrentThreadId(), exception, FALSE};
            writeDump(GetCurrentProcess(), GetCurrentProcessId(), file, 0x40, exception ? &info : nullptr, nullptr,
                      nullptr);
            CloseHandle(file);
        }
    }
    FreeLibrary(dbghelp);
}

// The steps every report of the fatal path ends with.
static void ErrFinishReport(ErrReport* report, const char* kind, EXCEPTION_POINTERS* exception, const char* file,
                            int line) {
    // The log is written first because it needs no user: the text is on disk even if the dialog or
    // the dump fails.
    ErrReportAppendToLog(report);
    ErrHideTopmostWindow();
    char title[MAX_PATH];
    ErrGetProgramFileName(title, sizeof(title));
    ErrDialogShow(title, kind, file, line, ERR_REPORT_CAPACITY, report->text);
    ErrWriteMiniDump(exception);
}

// Ends the process with exit code 1 even when no report could be allocated. Null arguments are
// replaced first, so the hook and the format strings get real strings.
void ErrAssert(const char* expression, const char* file, int line) {
    if (!file)
        file = ERR_OWN_SOURCE;
    if (!expression)
        expression = "";
    if (ErrAssertHook hook = s_assertHook.load())
        hook(expression, file, line);
    ErrClaimFirstFailure();

    // The assertion point: this function's own registers.
    CONTEXT context;
    memset(&context, 0, sizeof(context));
    context.ContextFlags = CONTEXT_FULL;
    RtlCaptureContext(&context);

    char lines[1024];
    snprintf(lines, sizeof(lines), "%s: %s\r\n%s(%d)\r\n", "Assertion", expression, file, line);
    OutputDebugStringA(lines);
    fputs(lines, stderr);
    // _exit does not flush stdio buffers, so the text has to be pushed out here.
    fflush(stderr);

    if (ErrReport* report = ErrReportCreate()) {
        ErrReportTitle(report, "Crash");
        ErrReportPrintf(report, "%s: %s\r\n%s(%d)\r\n", "Assertion", expression, file, line);
        ErrReportApp(report);
        ErrReportSystem(report);
        ErrReportThread(report, GetCurrentThread(), L"", &context, true);
        ErrReportLogs(report);
        ErrReportModuleSections(report);
        ErrFinishReport(report, "Assertion", nullptr, file, line);
        ErrReportFree(report);
    }
    _exit(1);
}

#if defined(_M_X64) || defined(__x86_64__)
static void StepInstruction(CONTEXT* c) { c->Rip += 1; }
#else
static void StepInstruction(CONTEXT* c) { c->Eip += 1; }
#endif

static void ErrWriteExceptionReport(EXCEPTION_POINTERS* exception) {
    ErrReport* report = ErrReportCreate();
    if (!report)
        return;
    const EXCEPTION_RECORD* record = exception->ExceptionRecord;
    bool overflow = record->ExceptionCode == EXCEPTION_STACK_OVERFLOW;
    ErrReportTitle(report, "Crash");
    ErrReportPrintf(report, "%s: %08x %s\r\n", "Exception", (unsigned)record->ExceptionCode, "");
    // For an access violation the first parameter is 0 for a read and the second is the address
    // touched: 0 and 0x10 give "Memory at address 00000010 could not be read".
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2)
        ErrReportPrintf(report, "Memory at address %08x could not be %s\r\n",
                        (unsigned)record->ExceptionInformation[1],
                        record->ExceptionInformation[0] ? "written" : "read");
    ErrReportApp(report);
    ErrReportSystem(report);
    ErrReportThread(report, GetCurrentThread(), L"", exception->ContextRecord, !overflow);
    ErrReportLogs(report);
    ErrReportModuleSections(report);
    ErrFinishReport(report, "Exception", exception, ERR_OWN_SOURCE, 1085);
    ErrReportFree(report);
}

static DWORD WINAPI ErrReportThreadProc(void* param) {
    ErrWriteExceptionReport((EXCEPTION_POINTERS*)param);
    return 0;
}

static long ErrReportException(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_BREAKPOINT) {
        // Continuing reloads the changed context. Without the step the same one-byte INT3 would
        // raise the exception again at once.
        StepInstruction(exception->ContextRecord);
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    ErrClaimFirstFailure();
    // The hook would run on the failing stack, which has no room left after an overflow.
    if (s_exceptionHook && exception->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW)
        s_exceptionHook();
    if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
        // The failing stack is exhausted: write the report on a fresh thread.
        HANDLE thread = CreateThread(nullptr, 256 * 1024, ErrReportThreadProc, exception, 0, nullptr);
        if (thread) {
            // The exception record and context belong to the failing thread, so it has to stay in
            // the filter while the other thread reads them.
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
    } else {
        ErrWriteExceptionReport(exception);
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

long ErrExceptionFilter(_EXCEPTION_POINTERS* exception) { return ErrReportException(exception); }

long ErrTopLevelFilter(_EXCEPTION_POINTERS* exception) { return ErrReportException(exception); }

// Sorts breakpoints without reporting: an INT3 followed by a return or another INT3 (CC C3, CC CC)
// goes to the handler, while one followed by, say, 90 is stepped over. Other exceptions go to the
// handler too.
long ErrFilterBreakpoint(_EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD* record = exception->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_BREAKPOINT)
        return EXCEPTION_EXECUTE_HANDLER;
    const uint8_t* code = (const uint8_t*)record->ExceptionAddress;
    if (!IsBadReadPtr(code, 2) && code[0] == 0xCC && (code[1] == 0xC3 || code[1] == 0xCC))
        return EXCEPTION_EXECUTE_HANDLER;
    StepInstruction(exception->ContextRecord);
    return EXCEPTION_CONTINUE_EXECUTION;
}

static LONG WINAPI ErrTopLevelEntry(EXCEPTION_POINTERS* exception) { return ErrTopLevelFilter(exception); }

// The variable exists to run the call during static initialisation, so the filter is in place
// before main; the comma expression supplies its value.
static const bool s_topLevelFilterInstalled = (SetUnhandledExceptionFilter(ErrTopLevelEntry), true);
