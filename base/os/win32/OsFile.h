// File-system calls of the platform layer that the file API needs.
#pragma once

// DeleteFile; on systems with only ANSI functions the path is converted to the
// ANSI code page (260 characters). Returns the call's success.
bool OsFileDelete(const wchar_t* path);
