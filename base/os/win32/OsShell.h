// The shell's "open" verb: hands a document or web address to the program
// the user has chosen for it.
#pragma once
#include <cstdint>

// Opens target with the shell; the shell's result (above 32 on success).
intptr_t OsShellOpen(const wchar_t* target);

// On a Media Center edition of the system, opens the Media Center shell
// ("%SystemRoot%\ehome\ehshell.exe") when that file exists; else nothing.
void OsStartMediaCenter();
