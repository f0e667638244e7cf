#include "base/os/win32/OsModule.h"

#include "base/os/win32/exe/Err.h"

#include <windows.h>
#include <objbase.h>

#include <cwchar>

bool OsPathIsAbsoluteLocal(const wchar_t* path) {
    if (!path)
        return false;
    wchar_t d = path[0];
    bool letter = (d >= L'A' && d <= L'Z') || (d >= L'a' && d <= L'z');
    return letter && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

void* OsModuleLoad(const wchar_t* absolutePath) {
    if (!OsPathIsAbsoluteLocal(absolutePath))
        return nullptr;
    return (void*)LoadLibraryExW(absolutePath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* OsModuleLoadSystem(const wchar_t* fileName) {
    ASSERT(fileName);
    wchar_t path[MAX_PATH];
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    size_t name = wcslen(fileName);
    if (!n || n + 1 + name + 1 > MAX_PATH)
        return nullptr;
    path[n] = L'\\';
    wmemcpy(path + n + 1, fileName, name + 1);
    return OsModuleLoad(path);
}

void* OsModuleGetProc(void* module, const char* name) {
    if (!module || !name)
        return nullptr;
    return (void*)GetProcAddress((HMODULE)module, name);
}

void OsModuleFree(void* module) {
    if (module)
        FreeLibrary((HMODULE)module);
}

bool OsComInitialize() { return SUCCEEDED(CoInitialize(nullptr)); }
void OsComUninitialize() { CoUninitialize(); }

void* OsEventCreate(bool autoReset) { return (void*)CreateEventW(nullptr, autoReset ? FALSE : TRUE, FALSE, nullptr); }
void  OsEventSet(void* event) { SetEvent((HANDLE)event); }
bool  OsEventWait(void* event, uint32_t ms) { return WaitForSingleObject((HANDLE)event, ms) == WAIT_OBJECT_0; }
void  OsEventClose(void* event) {
    if (event)
        CloseHandle((HANDLE)event);
}

void OsThreadSetAboveNormal() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL); }

void OsMemoryStatus(OsMemoryStatusRecord* status) {
    ASSERT(status);
    MEMORYSTATUSEX m = {};
    m.dwLength = sizeof(m);
    GlobalMemoryStatusEx(&m);
    status->totalPhysMb = (uint32_t)(m.ullTotalPhys >> 20);
    status->availPhysMb = (uint32_t)(m.ullAvailPhys >> 20);
    status->totalPageFileMb = (uint32_t)(m.ullTotalPageFile >> 20);
    status->availPageFileMb = (uint32_t)(m.ullAvailPageFile >> 20);
    status->totalVirtualMb = (uint32_t)(m.ullTotalVirtual >> 20);
    status->availVirtualMb = (uint32_t)(m.ullAvailVirtual >> 20);
    status->memoryLoad = m.dwMemoryLoad;
}
