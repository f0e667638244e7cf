// The stack walk of a crash report: the image-help functions loaded at run
// time, with do-nothing substitutes for missing ones (the trace is then empty).
#include "base/os/win32/exe/errdump/ErrReport.h"

#include <imagehlp.h>
#include <cstring>

namespace {

constexpr uint32_t TRACE_FRAMES = 100;
#if defined(_M_X64) || defined(__x86_64__)
constexpr DWORD TRACE_MACHINE = IMAGE_FILE_MACHINE_AMD64;
// The x86_64 walker unwinds through the modules' function tables: the symbol
// handler must know the loaded modules.
constexpr BOOL  SYM_INVADE = TRUE;
#else
constexpr DWORD TRACE_MACHINE = IMAGE_FILE_MACHINE_I386;
constexpr BOOL  SYM_INVADE = FALSE;
#endif

enum SymFn {
    FN_GET_MODULE_INFO,
    FN_STACK_WALK,
    FN_FUNCTION_TABLE_ACCESS,
    FN_GET_MODULE_BASE,
    FN_GET_SYM_FROM_ADDR,
    FN_STACK_WALK64,
    FN_FUNCTION_TABLE_ACCESS64,
    FN_GET_MODULE_BASE64,
    SYM_FNS
};
const char* const SYM_FN_NAMES[SYM_FNS] = {
    "SymGetModuleInfo", "StackWalk",   "SymFunctionTableAccess",   "SymGetModuleBase",
    "SymGetSymFromAddr", "StackWalk64", "SymFunctionTableAccess64", "SymGetModuleBase64",
};

// Substitutes: each does nothing and returns 0.
BOOL WINAPI NoModuleInfo(HANDLE, DWORD, void* info) {
    memset(info, 0, 572);
    return FALSE;
}
BOOL WINAPI NoSymbol(HANDLE, DWORD, DWORD* displacement, void* symbol) {
    if (displacement)
        *displacement = 0;
    memset(symbol, 0, 24);
    return FALSE;
}
BOOL WINAPI NoWalk(DWORD, HANDLE, HANDLE, void*, void*, void*, void*, void*, void*) { return FALSE; }
void* WINAPI NoTableAccess(HANDLE, DWORD64) { return nullptr; }
DWORD64 WINAPI NoModuleBase(HANDLE, DWORD64) { return 0; }

void* const SYM_SUBSTITUTES[SYM_FNS] = {
    (void*)NoModuleInfo, (void*)NoWalk, (void*)NoTableAccess, (void*)NoModuleBase,
    (void*)NoSymbol,     (void*)NoWalk, (void*)NoTableAccess, (void*)NoModuleBase,
};

typedef BOOL(WINAPI* StackWalkFn)(DWORD, HANDLE, HANDLE, void*, void*, void*, void*, void*, void*);

// The image-help library for one trace.
struct SymEngine {
    HMODULE library = nullptr;   // null when unavailable
    HANDLE  process = nullptr;   // null when the symbol handler did not start
    bool    walk64 = false;
    void*   fn[SYM_FNS];

    SymEngine() {
        memcpy(fn, SYM_SUBSTITUTES, sizeof(fn));
        char path[MAX_PATH];
        DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
        path[n < MAX_PATH ? n : MAX_PATH - 1] = 0;
        if (char* slash = strrchr(path, '\\'))
            *slash = 0;   // the program's folder is the search path
        typedef BOOL(WINAPI * SymInitializeFn)(HANDLE, PCSTR, BOOL);
        library = LoadLibraryA("ImageHlp.dll");
        SymInitializeFn init = library ? (SymInitializeFn)(void*)GetProcAddress(library, "SymInitialize") : nullptr;
        // Symbols of a module are read when an address in it is first named,
        // not for every module of the process at start.
        typedef DWORD(WINAPI * SymSetOptionsFn)(DWORD);
        if (SymSetOptionsFn options = library ? (SymSetOptionsFn)(void*)GetProcAddress(library, "SymSetOptions")
                                              : nullptr)
            options(SYMOPT_DEFERRED_LOADS);
        if (!init || !init(GetCurrentProcess(), path, SYM_INVADE)) {
            if (library)
                FreeLibrary(library);
            library = nullptr;
            return;
        }
        process = GetCurrentProcess();
        for (uint32_t i = 0; i < SYM_FNS; ++i)
            if (FARPROC found = GetProcAddress(library, SYM_FN_NAMES[i]))
                fn[i] = (void*)found;
        walk64 = fn[FN_STACK_WALK64] != SYM_SUBSTITUTES[FN_STACK_WALK64];
    }
    ~SymEngine() {
        if (!library)
            return;
        typedef BOOL(WINAPI * SymCleanupFn)(HANDLE);
        if (SymCleanupFn cleanup = (SymCleanupFn)(void*)GetProcAddress(library, "SymCleanup"))
            cleanup(process);
        FreeLibrary(library);
    }
    BOOL Walk(HANDLE thread, STACKFRAME64* frame, void* context) {
        if (walk64)
            return ((StackWalkFn)fn[FN_STACK_WALK64])(TRACE_MACHINE, process, thread, frame, context, nullptr,
                                                      fn[FN_FUNCTION_TABLE_ACCESS64], fn[FN_GET_MODULE_BASE64],
                                                      nullptr);
        return ((StackWalkFn)fn[FN_STACK_WALK])(TRACE_MACHINE, process, thread, frame, context, nullptr,
                                                fn[FN_FUNCTION_TABLE_ACCESS], fn[FN_GET_MODULE_BASE], nullptr);
    }
};

}  // namespace

void ErrReportTrace(ErrReport* report, HANDLE thread, const CONTEXT* context) {
    ErrReportTitle(report, "Trace");
    SymEngine sym;
    STACKFRAME64 frame;
    memset(&frame, 0, sizeof(frame));
#if defined(_M_X64) || defined(__x86_64__)
    frame.AddrPC.Offset = context->Rip;
    frame.AddrFrame.Offset = context->Rbp;
    frame.AddrStack.Offset = context->Rsp;
    // The x86_64 walker unwinds from the registers; it changes its copy.
    CONTEXT copy = *context;
    void* contextRecord = &copy;
#else
    frame.AddrPC.Offset = context->Eip;
    frame.AddrFrame.Offset = context->Ebp;
    frame.AddrStack.Offset = context->Esp;
    void* contextRecord = nullptr;
#endif
    frame.AddrPC.Mode = frame.AddrFrame.Mode = frame.AddrStack.Mode = AddrModeFlat;
    for (uint32_t n = 0; n < TRACE_FRAMES && sym.Walk(thread, &frame, contextRecord); ++n) {
#if defined(_M_X64) || defined(__x86_64__)
        ErrReportPrintf(report, "Pc:%016llx Fr:%016llx Rt:%016llx Arg:%08x %08x %08x %08x \r\n",
                        (unsigned long long)frame.AddrPC.Offset, (unsigned long long)frame.AddrFrame.Offset,
                        (unsigned long long)frame.AddrReturn.Offset, (uint32_t)frame.Params[0],
                        (uint32_t)frame.Params[1], (uint32_t)frame.Params[2], (uint32_t)frame.Params[3]);
#else
        ErrReportPrintf(report, "Pc:%08x Fr:%08x Rt:%08x Arg:%08x %08x %08x %08x \r\n",
                        (uint32_t)frame.AddrPC.Offset, (uint32_t)frame.AddrFrame.Offset,
                        (uint32_t)frame.AddrReturn.Offset, (uint32_t)frame.Params[0], (uint32_t)frame.Params[1],
                        (uint32_t)frame.Params[2], (uint32_t)frame.Params[3]);
#endif
    }
    ErrReportPrintf(report, "\r\n");
}
