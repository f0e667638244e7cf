// Failure lines of the platform layer's operating-system calls (severity 2).
//
// The platform layer sits below the log module, so it reports through a hook
// that the log module installs at start-up; until then the lines go to the
// debugger output. The text is formatted into 512 characters.
#pragma once
#include <cstdint>

typedef void (*OsLogProc)(uint32_t severity, const char* text);

void OsSetLogProc(OsLogProc proc);
void OsLogError(const char* format, ...);
