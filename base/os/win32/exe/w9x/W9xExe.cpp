// The process side of the platform layer: the table of platform operations
// filled before main, Winsock start-up, the captured command line, the lazy
// start of the workers and the exit routine that waits for every platform
// thread after main returns.
#include "base/os/win32/exe/w9x/W9xPrivate.h"
#include "base/os/win32/exe/w9x/W9xSocket.h"
#include "base/os/win32/exe/ExeThread.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/os/CritSect.h"

#include <winsock2.h>
#include <windows.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Worker state shared with W9xWorker.cpp.
void W9xWorkersCreate();
void W9xWorkersDestroy(uint32_t waitMs);
void W9xRun();
void W9xSignalShutdown();
uint32_t W9xOpWait(IoFile* file, uint32_t opId, uint32_t ms);

ExeApi s_api;

// Process state: lives from static initialisation to the exit routine.
static struct {
    DWORD             tlsFailWaitCall = (DWORD)-1;
    CCritSect         lock;
    std::atomic<long> atExitPending{1};
    const wchar_t*    commandLine = nullptr;
    wchar_t*          ownedCommandLine = nullptr;
} s_exe;

static void ExeNotImplemented() { ErrAssert("Not implemented", __FILE__, __LINE__); }
static uint32_t ExeReturnOne() { return 1; }
static uint32_t ExeReturnZero() { return 0; }
static void ExeDoNothing() {}
static void ExeSocketSetNotifyProc() { ErrAssert("SocketSetNotifyProc", __FILE__, __LINE__); }
static void ExeSleepImpl(uint32_t ms) { Sleep(ms); }

static void ExeInitializeImpl() {
    W9xWorkersCreate();
}

static void ExeFillTable() {
    ASSERT(!s_api.initialize);
    s_api.signalShutdown      = W9xSignalShutdown;
    s_api.run                 = W9xRun;
    s_api.initialize          = ExeInitializeImpl;
    s_api.destroy             = W9xWorkersDestroy;
    s_api.sleep               = ExeSleepImpl;
    s_api.notImplemented      = ExeNotImplemented;
    s_api.ioAlloc             = W9xIoAlloc;
    s_api.memFreePlain        = W9xMemFreePlain;
    s_api.fileOpen            = W9xFileOpen;
    s_api.fileOpenEx          = W9xFileOpenEx;
    s_api.fileSetSize         = W9xFileSetSize;
    s_api.fileRead            = W9xFileRead;
    s_api.fileWrite           = W9xFileWrite;
    s_api.fileFlush           = W9xFileFlush;
    s_api.reserved14          = ExeReturnOne;
    s_api.opWait              = W9xOpWait;
    s_api.fileBarrier         = W9xFileBarrier;
    s_api.fileSetTime         = W9xFileSetTime;
    s_api.socketConnect       = W9xSocketConnect;
    s_api.socketCancelConnect = W9xSocketCancelConnect;
    s_api.socketSend          = W9xSocketSend;
    s_api.socketSendNotify    = W9xSocketSendNotify;
    s_api.socketDisconnect    = W9xSocketDisconnect;
    s_api.socketDelete        = W9xSocketDelete;
    s_api.socketSetNotifyProc = ExeSocketSetNotifyProc;
    s_api.reserved25          = ExeDoNothing;
    s_api.socketSetOption     = W9xSocketSetOption;
    s_api.reserved27          = ExeReturnZero;
    s_api.reserved28          = ExeDoNothing;
    s_api.reserved29          = ExeDoNothing;
}

static void ExeCaptureCommandLine() {
    const wchar_t* wide = GetCommandLineW();
    if (wide && *wide) {
        s_exe.commandLine = wide;
        return;
    }
    const char* ansi = GetCommandLineA();
    ASSERT(ansi);
    ASSERT(*ansi);
    int chars = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
    if (chars <= 0)
        chars = 1;
    wchar_t* copy = (wchar_t*)MEMALLOC(size_t(chars) * sizeof(wchar_t), 0);
    if (MultiByteToWideChar(CP_ACP, 0, ansi, -1, copy, chars) <= 0)
        copy[0] = 0;
    s_exe.ownedCommandLine = copy;
    s_exe.commandLine = copy;
}

// Runs before main.
static int ExeStaticInit() {
    CritSectInit(&s_exe.lock);
    ASSERT(s_exe.tlsFailWaitCall == (DWORD)-1);
    s_exe.tlsFailWaitCall = TlsAlloc();
    ASSERT(s_exe.tlsFailWaitCall != (DWORD)-1);

    WSADATA wsa;
    if (WSAStartup(0x0101, &wsa) != 0)
        ExeFatal("WSAStartup %#x", WSAGetLastError());
    if (wsa.wVersion != 0x0101)
        ExeFatal("WSA version %#x", wsa.wVersion);

    ExeFillTable();
    ExeCaptureCommandLine();
    return 0;
}
static int s_exeStaticInit = ExeStaticInit();

static void ExeAtExit() {
    s_api.destroy(0xFFFFFFFF);
    ExeTimersShutdown();
    ExeLookupsShutdown();
    ExeThreadsShutdown(0xFFFFFFFF);
    WSACleanup();
    if (s_exe.tlsFailWaitCall != (DWORD)-1) {
        TlsFree(s_exe.tlsFailWaitCall);
        s_exe.tlsFailWaitCall = (DWORD)-1;
    }
    if (s_exe.ownedCommandLine) {
        s_exe.commandLine = nullptr;
        MemFree(s_exe.ownedCommandLine);
        s_exe.ownedCommandLine = nullptr;
    }
}

void ExeInitialize() {
    if (s_exe.atExitPending.exchange(0) == 1)
        atexit(ExeAtExit);
    CCritSectHold hold(&s_exe.lock);
    s_api.initialize();
}

void ExeRun() { s_api.run(); }
void ExeSignalShutdown() { s_api.signalShutdown(); }
void ExeSleep(uint32_t ms) { s_api.sleep(ms); }
void ExeDestroy(uint32_t waitMs) { s_api.destroy(waitMs); }
uint32_t IoOpWait(IoFile* file, uint32_t opId, uint32_t ms) { return s_api.opWait(file, opId, ms); }

void ExeFatal(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    ErrAssert(text, nullptr, 0);
}

const wchar_t* ExeGetCommandLine() {
    return s_exe.commandLine ? s_exe.commandLine : L"";
}

CCritSect* W9xLayerLock() {
    return &s_exe.lock;
}

void W9xSetWaitForbidden(uint32_t value) {
    TlsSetValue(s_exe.tlsFailWaitCall, (void*)(uintptr_t)value);
}

bool ExeIsWaitForbidden() {
    return s_exe.tlsFailWaitCall != (DWORD)-1 && TlsGetValue(s_exe.tlsFailWaitCall) != nullptr;
}
