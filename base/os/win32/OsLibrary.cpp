// Dynamic libraries (loaded from absolute local paths or the system folder),
// calls guarded against a fault inside a library, COM on the calling thread,
// events, thread priority and the machine's memory figures.
#include "base/os/win32/OsLibrary.h"

#include "base/os/Err.h"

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

void* OsLibraryLoad(const wchar_t* absolutePath) {
    if (!OsPathIsAbsoluteLocal(absolutePath))
        return nullptr;
    return (void*)LoadLibraryExW(absolutePath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* OsLibraryLoadSystem(const wchar_t* fileName) {
    ASSERT(fileName);
    wchar_t path[MAX_PATH];
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    size_t name = wcslen(fileName);
    if (!n || n + 1 + name + 1 > MAX_PATH)
        return nullptr;
    path[n] = L'\\';
    wmemcpy(path + n + 1, fileName, name + 1);
    return OsLibraryLoad(path);
}

void* OsLibraryLoadBesideOrSystem(const wchar_t* fileName) {
    ASSERT(fileName);
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n && n < MAX_PATH) {
        wchar_t* slash = wcsrchr(path, L'\\');
        size_t name = wcslen(fileName);
        if (slash && (size_t)(slash + 1 - path) + name + 1 <= MAX_PATH) {
            wmemcpy(slash + 1, fileName, name + 1);
            if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
                return OsLibraryLoad(path);
        }
    }
    return OsLibraryLoadSystem(fileName);
}

// --- Guarded calls ------------------------------------------------------------
//
// A vectored handler sends a fault on a guarded thread back to the guard's
// jump buffer. On 32-bit x86 the frame-based handler chain of the abandoned
// frames is cut back to the guard's.

namespace {

struct GuardFrame {
    void*       jump[5];
    GuardFrame* outer;
    void*       handlerChain;
};

DWORD s_guardSlot = TLS_OUT_OF_INDEXES;

bool IsFault(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        return true;
    default:
        return false;
    }
}

void* HandlerChain() {
#if defined(__i386__)
    void* chain;
    __asm__ volatile("movl %%fs:0, %0" : "=r"(chain));
    return chain;
#else
    return nullptr;
#endif
}

void SetHandlerChain(void* chain) {
#if defined(__i386__)
    __asm__ volatile("movl %0, %%fs:0" : : "r"(chain) : "memory");
#else
    (void)chain;
#endif
}

LONG CALLBACK GuardHandler(EXCEPTION_POINTERS* info) {
    GuardFrame* frame = (GuardFrame*)TlsGetValue(s_guardSlot);
    if (!frame || !IsFault(info->ExceptionRecord->ExceptionCode))
        return EXCEPTION_CONTINUE_SEARCH;
    TlsSetValue(s_guardSlot, frame->outer);
    SetHandlerChain(frame->handlerChain);
    __builtin_longjmp(frame->jump, 1);
}

BOOL CALLBACK InstallGuard(PINIT_ONCE, PVOID, PVOID*) {
    s_guardSlot = TlsAlloc();
    return s_guardSlot != TLS_OUT_OF_INDEXES && AddVectoredExceptionHandler(1, GuardHandler) != nullptr;
}

__attribute__((noinline)) bool RunGuarded(GuardFrame* frame, void (*fn)(void*), void* arg) {
    if (__builtin_setjmp(frame->jump))
        return false;
    TlsSetValue(s_guardSlot, frame);
    fn(arg);
    TlsSetValue(s_guardSlot, frame->outer);
    return true;
}

}  // namespace

bool OsCallGuarded(void (*fn)(void*), void* arg) {
    static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
    if (!InitOnceExecuteOnce(&once, InstallGuard, nullptr, nullptr)) {
        fn(arg);
        return true;
    }
    GuardFrame frame = {};
    frame.outer = (GuardFrame*)TlsGetValue(s_guardSlot);
    frame.handlerChain = HandlerChain();
    return RunGuarded(&frame, fn, arg);
}

void* OsLibraryGetProc(void* module, const char* name) {
    if (!module || !name)
        return nullptr;
    return (void*)GetProcAddress((HMODULE)module, name);
}

void OsLibraryFree(void* module) {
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
