// Small platform services: the mapping of Windows errors to the file layer's
// error codes, the I/O performance counters, moving a topmost window out of
// the way of a message box, and file attributes. Any thread.
#pragma once
#include <cstdint>

// The file layer's error code (0 none, 2 not found, 3 bad path or other,
// 4 access denied or exists, 5 sharing violation) for GetLastError(). An
// error outside the table gives 3 and the log line "Unexpected Win32 error [%#x]".
uint32_t ExeMapWin32Error();
// The same for a given Windows error code.
uint32_t ExeMapWin32ErrorCode(uint32_t win32Error);

constexpr uint32_t NUM_IOPERF_COUNTERS = 17;
enum : uint32_t {
    IOPERF_THREADS_RUNNING = 1,
    IOPERF_THREADS_STARTED = 2,
    IOPERF_LOOKUPS_RUNNING = 14,
    IOPERF_LOOKUPS_STARTED = 15,
};
// Reads a counter (plain load); asserts "id < NUM_IOPERF_COUNTERS".
uint32_t IoGetPerfCounter(uint32_t id);
// Adds delta (may be negative) with an interlocked operation.
void     IoPerfCounterAdd(uint32_t id, int32_t delta);

// When the active window is a topmost pop-up (a full-screen window), hides it
// and drops its topmost style.
void ExeHideTopmostWindow();

// SetFileAttributes; on systems with only ANSI functions the path is
// converted to the ANSI code page (260 characters). Returns the call's success.
bool OsFileSetAttributes(const wchar_t* path, uint32_t attributes);
