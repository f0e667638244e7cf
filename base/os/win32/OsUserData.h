// The user data folder (where the log file, the crash report and the dump go)
// and the report flag shown in crash reports.
//
// The folder is set once, before other threads start (later calls change
// nothing); reading it before it was set makes the program's folder the user
// data folder. The folder and its missing parents are created when it is set.
#pragma once
#include <cstdint>

void OsSetUserDataPath(const wchar_t* path);
// Copies the folder (with a trailing separator) into out (size characters).
void OsGetUserDataPath(uint32_t size, wchar_t* out);
void     OsSetReportFlag(uint32_t value);
uint32_t OsGetReportFlag();
