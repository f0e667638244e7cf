// Assertions and the fatal path.
//
// The program throws no exceptions of its own: every precondition and invariant
// is an assertion, and a failed one ends the process through one fatal path that
// writes a crash report. ErrAssert never returns; the process exits with code 1.
// Assertions are for our own invariants: bytes from files, the network and the
// command line are checked with ordinary code and answered with error values.
//
// The fatal path appends the report to "Corvane.log" in the user data folder,
// shows the error dialog on the failing thread, writes "Crash.dmp" beside the
// log when the debug-help library is there, and ends the process. Only the
// first failure reports: a failure inside the report ends the process at once,
// and other threads that fail meanwhile wait for the end.
#pragma once
#include <cstdint>

// Reports a failed check and ends the process with exit code 1. A null file
// stands for the crash reporter's own source. Safe on every thread.
[[noreturn]] void ErrAssert(const char* expression, const char* file, int line);

#define ASSERT(expr) ((expr) ? (void)0 : ErrAssert(#expr, __FILE__, __LINE__))
// A switch without a matching case fails an assertion that names the variable.
#define ASSERT_NO_CASE(var) ErrAssert("No valid case for switch variable '" #var "'", __FILE__, __LINE__)

// Adds a titled context section to every later crash report. Sections
// accumulate for the whole run and are never removed. No lock: call it during
// start-up or from the failing thread.
void ErrReportSection(const char* title, const char* text);

// The error dialog's texts, kept by reference (the caller keeps them alive):
// 0 send button, 1 don't-send button, 2 and 3 explanation lines, 4 notes label,
// 5 reply-address check box, 6 sent, 7 not sent, 8 countdown format ("%u"
// seconds), 9 details button. An index of ERR_DIALOG_TEXTS or more is ignored.
constexpr uint32_t ERR_DIALOG_TEXTS = 10;
void        ErrSetDialogText(uint32_t index, const char* text);
const char* ErrGetDialogText(uint32_t index);

// Called on the failing thread before an exception report is written (not for
// a stack overflow), so that a module can add a section about what the thread
// was doing (ErrReportSection). One hook; null removes it.
typedef void (*ErrExceptionHook)();
void ErrSetExceptionHook(ErrExceptionHook hook);

// Test hook: a failed assertion first calls the hook on the failing thread,
// before the fatal path is claimed; when the hook returns, the fatal path
// runs as usual. Null removes it.
typedef void (*ErrAssertHook)(const char* expression, const char* file, int line);
void ErrSetAssertHook(ErrAssertHook hook);

// Test hook: skips the minidump of the fatal path (the rest is unchanged).
void ErrSetMiniDumpEnabled(bool enabled);

// The program id and build shown in the App header of every report.
void ErrSetProgramIdentity(uint32_t programId, uint32_t build);

// Exception filters. Verdicts have the system's meaning: -1 resume at the
// (possibly changed) instruction pointer, 0 continue the search, 1 handle.
// ErrExceptionFilter reports the exception for a module's own filter;
// ErrTopLevelFilter is installed for the whole process before main. A
// breakpoint is stepped over without a report.
struct _EXCEPTION_POINTERS;
long ErrExceptionFilter(_EXCEPTION_POINTERS* exception);
long ErrTopLevelFilter(_EXCEPTION_POINTERS* exception);
// For filters that let a breakpoint compiled into the code pass: -1 (stepped
// over) for a lone breakpoint instruction, 1 for anything else, including a
// breakpoint followed by a return or another breakpoint (a break routine).
long ErrFilterBreakpoint(_EXCEPTION_POINTERS* exception);
