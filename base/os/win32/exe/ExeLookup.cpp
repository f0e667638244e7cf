// Host-name lookups: Winsock's asynchronous name service on the "ExeLookup"
// thread, whose hidden "IoLookupWnd" window receives the completions.
//
// Window messages: LOOKUP_MSG_END ends the thread; LOOKUP_MSG_DONE completes a
// lookup (wParam the request handle, high word of lParam the error). A lookup
// that failed to start or was cancelled has its request handle cleared and one
// LOOKUP_MSG_DONE with handle 0 and an error posted for it; each such message
// completes the first record with a cleared handle, so every lookup ends in
// exactly one call of its procedure.
#include "base/os/win32/exe/ExeAddr.h"
#include "base/os/CritSect.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/os/Exe.h"
#include "base/os/win32/exe/ExeSys.h"
#include "base/os/win32/exe/ExeThread.h"
#include "base/os/Mem.h"
#include "base/rtl/List.h"

#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <new>

namespace {

const char     LOOKUP_SOURCE[]  = "base/os/win32/exe/exeaddr";
const char     WINDOW_CLASS[]   = "IoLookupWnd";
const UINT     LOOKUP_MSG_END   = 0x8000;
const UINT     LOOKUP_MSG_DONE  = 0x8001;
const uint32_t MAX_ADDRESSES    = 128;   // more than a 1024-byte host entry can hold

struct ExeLookupRec {
    TLink<ExeLookupRec> link;
    uint32_t            cancelId;
    HANDLE              request;     // null once completed or cancelled
    ExeAddrLookupProc   proc;
    uintptr_t           value;
    uint32_t            port;
    wchar_t             name[128];
    char                hostEntry[MAXGETHOSTSTRUCT];
};

struct CLookupLock {
    CCritSect cs;
    CLookupLock() { CritSectInit(&cs); }
};

// Process lifetime; the window and thread from the first lookup to ExeAddrShutdown.
CLookupLock         s_lookupLock;
CCritSect* const    s_lock = &s_lookupLock.cs;
TList<ExeLookupRec> s_lookups(LIST_OFFSET(ExeLookupRec, link));
HWND                s_lookupWindow;
void*               s_thread;
uint32_t            s_nextLookupCancelId = 1;

} // namespace

static void CompleteLookup(ExeLookupRec* lookup, uint32_t error) {
    ExeAddrRecord records[MAX_ADDRESSES];
    uint32_t count = 0;
    const hostent* host = (const hostent*)lookup->hostEntry;
    if (!error && host->h_addrtype == AF_INET && host->h_length == 4 && host->h_addr_list) {
        for (char** entry = host->h_addr_list; *entry && count < MAX_ADDRESSES; ++entry, ++count) {
            memset(&records[count], 0, sizeof(records[count]));
            records[count].addr.family = AF_INET;
            records[count].addr.port = htons((u_short)lookup->port);
            memcpy(&records[count].addr.addr, *entry, 4);
        }
    }
    lookup->proc(lookup->value, lookup->name, count, count ? records : nullptr);
    ASSERT(!lookup->link.IsLinked());
    lookup->~ExeLookupRec();
    MemFree(lookup);
    IoPerfCounterAdd(IOPERF_LOOKUPS_RUNNING, -1);
}

static void OnLookupDone(HANDLE request, uint32_t error) {
    ExeLookupRec* found = nullptr;
    {
        CCritSectHold hold(s_lock);
        for (ExeLookupRec* lookup = s_lookups.Head(); lookup; lookup = s_lookups.Next(lookup)) {
            if (lookup->request == request) {
                found = lookup;
                found->request = nullptr;
                s_lookups.Unlink(found);
                break;
            }
        }
    }
    if (found)
        CompleteLookup(found, error);
}

static uint32_t LookupThreadProc(ExeThreadRec* rec) {
    HANDLE started = (HANDLE)ExeThreadGetParam(rec);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = WINDOW_CLASS;
    RegisterClassA(&windowClass);  // fails harmlessly when a former thread registered it
    HWND window = CreateWindowA(WINDOW_CLASS, WINDOW_CLASS, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window)
        ExeFatal("CreateWindow %#x", (unsigned)GetLastError());
    // The starting thread holds the lookup lock until the start event is set.
    s_lookupWindow = window;
    SetEvent(started);

    MSG msg;
    while (GetMessageA(&msg, window, 0, 0) > 0) {
        if (msg.message == LOOKUP_MSG_DONE) {
            OnLookupDone((HANDLE)msg.wParam, WSAGETASYNCERROR(msg.lParam));
        } else if (msg.message == LOOKUP_MSG_END) {
            break;
        } else {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    // Every lookup still pending ends as failed.
    for (;;) {
        ExeLookupRec* lookup;
        {
            CCritSectHold hold(s_lock);
            lookup = s_lookups.Head();
            if (!lookup)
                break;
            if (lookup->request)
                WSACancelAsyncRequest(lookup->request);
            lookup->request = nullptr;
            s_lookups.Unlink(lookup);
        }
        CompleteLookup(lookup, 1);
    }
    {
        CCritSectHold hold(s_lock);
        s_lookupWindow = nullptr;
    }
    DestroyWindow(window);
    return 0;
}

// Lookup lock held.
static void StartLookupThread() {
    HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!started)
        ExeFatal("CreateEvent %#x", (unsigned)GetLastError());
    s_thread = ExeThreadCreate(LookupThreadProc, started, L"ExeLookup");
    WaitForSingleObject(started, INFINITE);
    CloseHandle(started);
    ASSERT(s_lookupWindow);
}

void ExeAddrLookup(uint32_t* cancelId, ExeAddrLookupProc lookupProc, const wchar_t* name, uint16_t defaultPort,
                   uintptr_t value) {
    ASSERT(lookupProc);
    ASSERT(name);
    ExeInitialize();
    IoPerfCounterAdd(IOPERF_LOOKUPS_RUNNING, 1);
    IoPerfCounterAdd(IOPERF_LOOKUPS_STARTED, 1);

    char ansi[128];
    OsStrToNarrow(ansi, name, sizeof(ansi));
    char host[128];
    uint32_t port = ExeAddrSplitHostPort(ansi, host, sizeof(host), defaultPort);
    if (!port)
        port = defaultPort;

    ExeLookupRec* lookup = new (MemAlloc(sizeof(ExeLookupRec), MEM_FLAG_ZERO, LOOKUP_SOURCE, __LINE__)) ExeLookupRec;
    lookup->proc = lookupProc;
    lookup->value = value;
    lookup->port = port;
    size_t length = wcslen(name);
    if (length > 127)
        length = 127;
    memcpy(lookup->name, name, length * sizeof(wchar_t));
    lookup->name[length] = 0;

    CCritSectHold hold(s_lock);
    if (!s_lookupWindow)
        StartLookupThread();
    s_lookups.Link(lookup, LIST_LINK_BEFORE, nullptr);
    ASSERT(s_nextLookupCancelId & 1);
    s_nextLookupCancelId += 2;
    lookup->cancelId = s_nextLookupCancelId;
    if (cancelId)
        *cancelId = lookup->cancelId;
    // A port that does not fit the address fails like a name that does not resolve.
    if (port <= 65535)
        lookup->request = WSAAsyncGetHostByName(s_lookupWindow, LOOKUP_MSG_DONE, host, lookup->hostEntry,
                                                sizeof(lookup->hostEntry));
    if (!lookup->request)
        PostMessageA(s_lookupWindow, LOOKUP_MSG_DONE, 0, (LPARAM)-1);
}

void ExeAddrCancelLookup(ExeAddrLookupProc lookupProc, uint32_t cancelId) {
    CCritSectHold hold(s_lock);
    for (ExeLookupRec* lookup = s_lookups.Head(); lookup; lookup = s_lookups.Next(lookup)) {
        if (lookup->proc != lookupProc || (cancelId && lookup->cancelId != cancelId) || !lookup->request)
            continue;
        WSACancelAsyncRequest(lookup->request);
        lookup->request = nullptr;
        PostMessageA(s_lookupWindow, LOOKUP_MSG_DONE, 0, (LPARAM)-1);
    }
}

void ExeAddrShutdown(uint32_t waitMs) {
    void* thread;
    {
        CCritSectHold hold(s_lock);
        thread = s_thread;
        s_thread = nullptr;
        if (thread && s_lookupWindow)
            PostMessageA(s_lookupWindow, LOOKUP_MSG_END, 0, 0);
    }
    if (thread) {
        WaitForSingleObject((HANDLE)thread, waitMs);
        CloseHandle((HANDLE)thread);
    }
    ASSERT(!s_lookupWindow);
}

void ExeLookupsShutdown() {
    ExeAddrShutdown(INFINITE);
}
