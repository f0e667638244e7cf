// The single-instance check: one running copy per window title.
#pragma once
#include <cstdint>

// 0 when this process is the first instance (the named mutex
// "CV-Mutex-Window-" + name is then held for the rest of the run), 1 when
// another instance runs: its window (class beginning with "Corvane", title
// name) is brought to the foreground. Waits at most 60 s for the other
// instance to show its window or to end; *timedOut is 1 when it gave up.
uint32_t OsAcquireSingleInstance(const wchar_t* name, uint32_t* timedOut);

// The name of that mutex for name, cut to the characters it keeps.
constexpr uint32_t OS_INSTANCE_MUTEX_CHARS = 16 + 256;
void OsSingleInstanceMutexName(const wchar_t* name, char out[OS_INSTANCE_MUTEX_CHARS]);
