// Run-time libraries by full path from the program's folder.
#include "base/os/win32/OsModule.h"
#include "base/rtl/Log.h"
#include "base/rtl/Path.h"
#include "base/rtl/Str.h"

#include <windows.h>

// Process state: the test folder, set before any library is loaded.
static wchar_t s_testFolder[PATH_CHARS];

void OsModuleSetFolderForTest(const wchar_t* folder) { StrCopy(s_testFolder, folder ? folder : L"", PATH_CHARS); }

HOsModule OsModuleLoad(const wchar_t* fileName) {
    ASSERT(fileName && fileName[0]);
    // A bare file name only: no folder part can redirect the load.
    if (wcschr(fileName, L'\\') || wcschr(fileName, L'/') || wcschr(fileName, L':'))
        return nullptr;
    wchar_t folder[PATH_CHARS];
    if (s_testFolder[0])
        StrCopy(folder, s_testFolder, PATH_CHARS);
    else
        PathGetProgramDir(folder, PATH_CHARS);
    wchar_t path[PATH_CHARS];
    PathJoin(path, folder, fileName, PATH_CHARS);
    if (!PathFromString(path, path, PATH_CHARS))
        return nullptr;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    // The library's own dependencies come from its folder and the system's.
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module)
        LogMsg(1, L"Library '%s' did not load err=%u", path, (unsigned)GetLastError());
    return (HOsModule)module;
}

void* OsModuleGetOrdinal(HOsModule module, uint16_t ordinal) {
    ASSERT(module);
    return (void*)GetProcAddress((HMODULE)module, MAKEINTRESOURCEA(ordinal));
}

void OsModuleFree(HOsModule module) {
    if (module)
        FreeLibrary((HMODULE)module);
}
