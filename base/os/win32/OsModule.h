// Libraries loaded at run time from the program's own folder: the file is
// named by its bare file name and opened by its full path there, never
// through the system's search order. Exports are bound by ordinal. The
// header carries no Win32 types. Any thread.
#pragma once
#include <cstdint>

struct OsModule;
typedef OsModule* HOsModule;

// The library fileName (no folder part) from the program's folder, or from
// the folder a test set; null when it is missing or does not load (logged at
// severity 1 unless the file is simply absent).
HOsModule OsModuleLoad(const wchar_t* fileName);
// The export with the ordinal; null when the library has none.
void*     OsModuleGetOrdinal(HOsModule module, uint16_t ordinal);
// Unloads the library (null allowed).
void      OsModuleFree(HOsModule module);

// Test seam: a folder to load from instead of the program's (null: the program's).
void OsModuleSetFolderForTest(const wchar_t* folder);
