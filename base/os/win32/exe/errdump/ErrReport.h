// The crash report writer shared by the fatal path and the deadlock report.
//
// A report is 524,288 bytes of narrow text in memory of its own (not from the
// heap), always terminated; what does not fit is cut. Lines end with CR LF.
#pragma once
#include <windows.h>
#include <cstdint>

constexpr uint32_t ERR_REPORT_CAPACITY = 0x80000;

struct ErrReport {
    uint32_t used;
    wchar_t  logPath[260];
    char     text[ERR_REPORT_CAPACITY];
    char     terminator;
};

// The crash reporter's own source path, used for a null file.
extern const char ERR_OWN_SOURCE[];

// Null when the memory cannot be had.
ErrReport* ErrReportCreate();
void       ErrReportFree(ErrReport* report);
void       ErrReportPrintf(ErrReport* report, const char* format, ...);
void       ErrReportTitle(ErrReport* report, const char* title);
// Bytes as characters, each outside 32..126 as '.'.
void       ErrReportAppendAscii(ErrReport* report, const void* bytes, uint32_t count);
// The App header and the System section.
void       ErrReportApp(ErrReport* report);
void       ErrReportSystem(ErrReport* report);
// A thread's section: registers, register areas (when asked), code, trace
// and stack.
void       ErrReportThread(ErrReport* report, HANDLE thread, const wchar_t* name, const CONTEXT* context,
                           bool withRegisterAreas);
// The "Trace" section: the stack walk from the context's registers (empty
// without the image-help library).
void       ErrReportTrace(ErrReport* report, HANDLE thread, const CONTEXT* context);
// The recent log messages.
void       ErrReportLogs(ErrReport* report);
// The sections added by ErrReportSection, as far as they fit.
void       ErrReportModuleSections(ErrReport* report);
void       ErrReportAppendToLog(ErrReport* report);
// The file-name part of the program's path (the dialog title).
void       ErrGetProgramFileName(char* dest, uint32_t destChars);

// Test hook: the report server of the dialog's one send attempt and its
// time-out; null restores the built-in server.
void ErrDialogSetMailServer(const char* server, uint32_t timeoutMs);

// The send button's countdown: the settable format with its first "%u"
// replaced by seconds and "%%" by "%"; any other "%" sequence is kept as
// text, since a translation is never a format string. Cut to destChars.
void ErrFormatCountdown(char* dest, uint32_t destChars, const char* format, uint32_t seconds);

// The error dialog; returns its end code (0 when it cannot be created).
intptr_t ErrDialogShow(const char* title, const char* kind, const char* file, int line, uint32_t capacity,
                       const char* text);
