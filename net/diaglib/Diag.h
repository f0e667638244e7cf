// The network diagnostics utility.
#pragma once

// Main thread: shows the diagnostics dialog and returns when it closes; its
// log goes to logPath.
int DiagRun(const wchar_t* logPath);
