// Self-update: handing over to a new copy of the program.
#pragma once
#include <cstdint>

// Writes the program image beside the target (".tmp", else ".000" to ".999")
// and starts it; with no data, starts the program at the path (or the
// running one) with the argument. A failure ends the program with its message.
void OsPatchRun(const void* data, uint32_t bytes, const wchar_t* targetPath, int argument);
