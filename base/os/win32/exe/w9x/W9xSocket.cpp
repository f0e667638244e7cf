// Sockets: Winsock 1.1 stream sockets in asynchronous mode whose events are
// window messages for the hidden "IoSelectWindow" of the "W9xSock" thread.
//
// Window messages of the layer:
//   WM_USER      (lParam connect key)  connect completion (also cancel and early failures)
//   WM_USER + 1  (lParam connect key)  pending send notifications
//   0x8000-0xBFFF (wParam socket handle, low word of lParam the event)
//                the socket events; each socket has its own number, reused by
//                every 16384th socket, so events are routed by number and handle.
//
// Locks: the layer lock (s_lock) guards the socket table, the window, the
// thread, the ready event and the counters; each socket's lock guards its
// commands and send buffer. The two are never held together and neither is
// held while a notify procedure runs.
#include "base/os/win32/exe/w9x/W9xSocket.h"
#include "base/os/CritSect.h"
#include "base/os/Err.h"
#include "base/os/Exe.h"
#include "base/os/win32/exe/ExeThread.h"
#include "base/os/Mem.h"
#include "base/rtl/Array.h"
#include "base/rtl/List.h"

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <new>

namespace {

enum : uint32_t {
    SOCKET_CONNECTED    = 1,
    SOCKET_DISCONNECTED = 2,  // set once; a disconnected socket is never connected again
};

enum : uint32_t {
    COMMAND_CONNECT     = 0,
    COMMAND_SEND_NOTIFY = 1,
};

const UINT MSG_CONNECT_COMPLETE = WM_USER;
const UINT MSG_SEND_NOTIFY      = WM_USER + 1;
const UINT MSG_SOCKET_FIRST     = 0x8000;
const UINT MSG_SOCKET_LAST      = 0xBFFF;
const char WINDOW_CLASS[]       = "IoSelectWindow";

struct W9xSocketCommand {
    TLink<W9xSocketCommand> link;
    uint32_t                code;
    uintptr_t               param;      // connect parameter, or the caller's value
    const void*             data;       // send notification: the caller's data pointer
    uint32_t                length;     // send notification: its length; connect: the first byte
};

class CSendBuffer : public TArray<uint8_t> {
public:
    CSendBuffer() { m_chunk = 256; }
};

struct W9xSocketEntry {
    uint32_t           connectKey;
    SOCKET             handle;
    uint32_t           message;
    IoSocket*          socket;
    IoSocketNotifyProc notify;
};

} // namespace

struct IoSocket {
    CCritSect                 lock;
    TList<W9xSocketCommand>   commands;
    CSendBuffer               sendBuffer;
    uint32_t                  message = 0;
    IoSocketNotifyProc        notify = nullptr;
    uint32_t                  connectKey = 0;
    SOCKET                    handle = INVALID_SOCKET;
    std::atomic<uint32_t>     flags{0};
    uint32_t                  connectError = 0;  // an error known before any event (connect call failed)
    uint32_t                  received = 0;
    uintptr_t                 userWord = 0;
    uint8_t                   receiveBuffer[IO_SOCKET_RECEIVE_BYTES];

    IoSocket() : commands(LIST_OFFSET(W9xSocketCommand, link)) { CritSectInit(&lock); }
    ~IoSocket() { CritSectDestroy(&lock); }
    bool IsConnected() const { return (flags.load() & SOCKET_CONNECTED) != 0; }
    bool IsDisconnected() const { return (flags.load() & SOCKET_DISCONNECTED) != 0; }
};

// Layer state: lives for the process; the thread and window from the first
// connect to IoSocketShutdown.
namespace {
struct CLayerLock {
    CCritSect cs;
    CLayerLock() { CritSectInit(&cs); }
};
CLayerLock             s_layerLock;
CCritSect* const       s_lock = &s_layerLock.cs;
TArray<W9xSocketEntry> s_sockets;
HWND                   s_window;
HANDLE                 s_readyEvent;
void*                  s_thread;
uint32_t               s_lastKey;
uint32_t               s_messageCounter;
} // namespace

// Socket table (layer lock held) -------------------------------------------------

static void RemoveEntryLocked(IoSocket* socket) {
    for (uint32_t i = 0; i < s_sockets.Count(); ++i) {
        if (s_sockets[i].socket != socket)
            continue;
        uint32_t last = s_sockets.Count() - 1;
        if (i != last)
            s_sockets[i] = s_sockets[last];
        s_sockets.Trim(last);
        return;
    }
}

static IoSocket* FindByKey(uint32_t connectKey) {
    CCritSectHold hold(s_lock);
    for (const W9xSocketEntry& entry : s_sockets)
        if (entry.connectKey == connectKey)
            return entry.socket;
    return nullptr;
}

static IoSocket* FindByEvent(uint32_t message, SOCKET handle) {
    CCritSectHold hold(s_lock);
    for (const W9xSocketEntry& entry : s_sockets) {
        if (entry.message != message || entry.handle != handle)
            continue;
        IoSocket* object = entry.socket;
        ASSERT(!object || !object->IsDisconnected());
        return object;
    }
    return nullptr;
}

static void PostToWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    CCritSectHold hold(s_lock);
    if (s_window)
        PostMessageA(s_window, message, wParam, lParam);
}

static void PostClose(IoSocket* socket) {
    PostToWindow(socket->message, (WPARAM)socket->handle, WSAMAKESELECTREPLY(FD_CLOSE, 0));
}

static void FreeCommand(W9xSocketCommand* command) {
    command->~W9xSocketCommand();
    MemFree(command);
}

static void AddCommand(IoSocket* socket, uint32_t code, uintptr_t param, const void* data, uint32_t length) {
    W9xSocketCommand* command = new (MEMALLOC(sizeof(W9xSocketCommand), 0)) W9xSocketCommand;
    command->code = code;
    command->param = param;
    command->data = data;
    command->length = length;
    CCritSectHold hold(&socket->lock);
    socket->commands.Link(command, LIST_LINK_BEFORE, nullptr);
}

static W9xSocketCommand* TakeCommand(IoSocket* socket) {
    CCritSectHold hold(&socket->lock);
    W9xSocketCommand* command = socket->commands.Head();
    if (command)
        socket->commands.Unlink(command);
    return command;
}

static void DestroySocket(IoSocket* socket) {
    CCritSectHold hold(s_lock);
    ASSERT(socket->IsDisconnected() || !socket->IsConnected());
    RemoveEntryLocked(socket);
    if (socket->handle != INVALID_SOCKET)
        closesocket(socket->handle);
    socket->handle = INVALID_SOCKET;
    while (W9xSocketCommand* command = socket->commands.Head()) {
        socket->commands.Unlink(command);
        FreeCommand(command);
    }
    socket->~IoSocket();
    MemFree(socket);
}

// Sends until everything is out or the system refuses more. A partial send
// must be followed by another try: the system posts the next write event only
// after a send failed with WSAEWOULDBLOCK, so bytes left after a partial send
// would otherwise wait forever. Returns the bytes sent; *failed is set for an
// error other than WSAEWOULDBLOCK.
static uint32_t SendAll(SOCKET handle, const uint8_t* data, uint32_t length, bool* failed) {
    uint32_t sent = 0;
    while (sent < length) {
        int result = send(handle, (const char*)data + sent, (int)(length - sent), 0);
        if (result <= 0) {
            *failed = result < 0 && WSAGetLastError() != WSAEWOULDBLOCK;
            break;
        }
        sent += (uint32_t)result;
    }
    return sent;
}

// Socket thread side -------------------------------------------------------------

static void CloseHandling(IoSocket* socket);

static void ShutdownAndClose(IoSocket* socket) {
    shutdown(socket->handle, SD_BOTH);
    PostClose(socket);
    CloseHandling(socket);
}

static void RunSendNotifications(IoSocket* socket) {
    if (!socket->IsConnected() || socket->IsDisconnected())
        return;
    while (W9xSocketCommand* command = TakeCommand(socket)) {
        if (command->code != COMMAND_SEND_NOTIFY)
            ASSERT_NO_CASE(command->code);
        IoSocketSendInfo info = { command->param, 0, command->data, command->length, 0 };
        uint32_t keep = socket->notify(socket, IO_SOCKET_SENT, &info, &socket->userWord);
        FreeCommand(command);
        if (!keep)
            shutdown(socket->handle, SD_BOTH);
    }
}

// Sends what the send buffer holds. Returns false when the connection failed
// and was closed (the socket may be gone).
static bool FlushSendBuffer(IoSocket* socket) {
    if (!socket->IsConnected() || socket->IsDisconnected())
        return true;
    bool failed = false;
    {
        CCritSectHold hold(&socket->lock);
        uint32_t count = socket->sendBuffer.Count();
        if (!count)
            return true;
        uint32_t sent = SendAll(socket->handle, socket->sendBuffer.Ptr(), count, &failed);
        if (sent == count) {
            socket->sendBuffer.SetCount(0);
        } else if (sent) {
            socket->sendBuffer.Move(0, sent, count - sent);
            socket->sendBuffer.Trim(count - sent);
        }
    }
    if (failed) {
        ShutdownAndClose(socket);
        return false;
    }
    return true;
}

static void ConnectCompletion(IoSocket* socket) {
    if (socket->IsConnected())
        return;
    W9xSocketCommand* command;
    {
        CCritSectHold hold(&socket->lock);
        command = socket->commands.Head();
        if (!command || command->code != COMMAND_CONNECT)
            return;
        socket->commands.Unlink(command);
    }

    IoSocketConnectInfo info = {};
    info.connectParam = command->param;
    info.firstByte = command->length;
    FreeCommand(command);
    uint32_t error = socket->connectError;
    if (!error) {
        int soError = 0;
        int length = sizeof(soError);
        if (!getsockopt(socket->handle, SOL_SOCKET, SO_ERROR, (char*)&soError, &length))
            error = (uint32_t)soError;
        int peerLength = sizeof(info.peer);
        if (getpeername(socket->handle, (sockaddr*)info.peer, &peerLength) && WSAGetLastError() == WSAENOTCONN)
            error = WSAENOTCONN;
    }
    info.error = error;

    if (error) {
        memset(info.peer, 0, sizeof(info.peer));
        socket->notify(nullptr, IO_SOCKET_FAILED, &info, &socket->userWord);
        DestroySocket(socket);
        return;
    }
    uint32_t keep = socket->notify(socket, IO_SOCKET_CONNECTED, &info, &socket->userWord);
    socket->flags |= SOCKET_CONNECTED;
    if (!keep) {
        ShutdownAndClose(socket);
        return;
    }
    // Bytes queued before the connection completed go out now, ahead of anything later.
    if (FlushSendBuffer(socket))
        RunSendNotifications(socket);
}

static void CloseHandling(IoSocket* socket) {
    if (!socket->IsConnected()) {
        ConnectCompletion(socket);
        return;
    }
    if (socket->IsDisconnected())
        return;
    RunSendNotifications(socket);
    {
        CCritSectHold hold(s_lock);
        RemoveEntryLocked(socket);
    }
    socket->flags |= SOCKET_DISCONNECTED;
    // The owner may delete the socket from here on.
    socket->notify(socket, IO_SOCKET_CLOSED, nullptr, &socket->userWord);
}

static void OnRead(IoSocket* socket) {
    for (;;) {
        int got = recv(socket->handle, (char*)socket->receiveBuffer + socket->received,
                       (int)(IO_SOCKET_RECEIVE_BYTES - socket->received), 0);
        if (got > 0) {
            socket->received += (uint32_t)got;
            IoSocketReceiveInfo info = { 0, 0, socket->receiveBuffer, socket->received, 0 };
            uint32_t keep = socket->notify(socket, IO_SOCKET_RECEIVED, &info, &socket->userWord);
            if (info.consumed >= socket->received) {
                socket->received = 0;
            } else if (info.consumed) {
                socket->received -= info.consumed;
                memmove(socket->receiveBuffer, socket->receiveBuffer + info.consumed, socket->received);
            }
            if (!keep) {
                shutdown(socket->handle, SD_BOTH);
                return;
            }
            continue;
        }
        if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
            return;
        // The peer closed, the connection failed, or a full buffer left no room.
        shutdown(socket->handle, SD_BOTH);
        PostClose(socket);
        if (socket->IsConnected())
            CloseHandling(socket);
        else
            ConnectCompletion(socket);
        return;
    }
}

static void OnSocketEvent(IoSocket* socket, uint32_t event) {
    switch (event) {
    case FD_READ:
        OnRead(socket);
        break;
    case FD_WRITE:
        FlushSendBuffer(socket);
        break;
    case FD_CONNECT:
        ConnectCompletion(socket);
        break;
    case FD_CLOSE:
        CloseHandling(socket);
        break;
    default:
        break;
    }
}

static LRESULT CALLBACK SelectWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MSG_CONNECT_COMPLETE) {
        if (IoSocket* socket = FindByKey((uint32_t)lParam))
            ConnectCompletion(socket);
        return 0;
    }
    if (message == MSG_SEND_NOTIFY) {
        if (IoSocket* socket = FindByKey((uint32_t)lParam))
            RunSendNotifications(socket);
        return 0;
    }
    if (message >= MSG_SOCKET_FIRST && message <= MSG_SOCKET_LAST) {
        if (IoSocket* socket = FindByEvent(message, (SOCKET)wParam))
            OnSocketEvent(socket, WSAGETSELECTEVENT(lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static uint32_t W9xSockThreadProc(ExeThreadRec*) {
    ASSERT(!s_window);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND window;
    {
        CCritSectHold hold(s_lock);
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = SelectWindowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = WINDOW_CLASS;
        RegisterClassA(&windowClass);  // fails harmlessly when a former thread registered it
        window = CreateWindowA(WINDOW_CLASS, WINDOW_CLASS, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
        if (!window)
            ExeFatal("CreateWindow %#x", (unsigned)GetLastError());
        s_window = window;
    }
    SetEvent(s_readyEvent);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != WM_CLOSE) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }

    {
        CCritSectHold hold(s_lock);
        if (s_window == window)
            s_window = nullptr;
    }
    DestroyWindow(window);
    return 0;
}

// Starts the socket thread when needed, waits until its window exists and returns it.
static HWND StartSocketThread() {
    HANDLE ready;
    {
        CCritSectHold hold(s_lock);
        if (!s_window && !s_thread) {
            ASSERT(!s_readyEvent);
            s_readyEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            if (!s_readyEvent)
                ExeFatal("CreateEvent %#x", (unsigned)GetLastError());
            s_thread = ExeThreadCreate(W9xSockThreadProc, nullptr, L"W9xSock");
        }
        ready = s_readyEvent;
    }
    if (ready)
        WaitForSingleObject(ready, INFINITE);
    CCritSectHold hold(s_lock);
    return s_window;
}

// Slots ----------------------------------------------------------------------------

uint32_t W9xSocketConnect(uint32_t* connectKey, const void* address, IoSocketNotifyProc notify, uintptr_t,
                          uintptr_t connectParam, const void* initialData, uint32_t initialLength, uintptr_t,
                          uintptr_t, uint32_t sendBufferSize, uint32_t receiveBufferSize) {
    ASSERT(connectKey);
    ASSERT(address);
    ASSERT(notify);
    ExeInitialize();
    HWND window = StartSocketThread();

    uint32_t error = 0;
    SOCKET handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (handle == INVALID_SOCKET) {
        error = (uint32_t)WSAGetLastError();
    } else {
        int size = (int)sendBufferSize;
        if (sendBufferSize)
            setsockopt(handle, SOL_SOCKET, SO_SNDBUF, (const char*)&size, sizeof(size));
        size = (int)receiveBufferSize;
        if (receiveBufferSize)
            setsockopt(handle, SOL_SOCKET, SO_RCVBUF, (const char*)&size, sizeof(size));
    }

    IoSocket* socket = new (MEMALLOC(sizeof(IoSocket), 0)) IoSocket;
    socket->notify = notify;
    socket->handle = handle;
    uint32_t key;
    {
        CCritSectHold hold(s_lock);
        if (!++s_lastKey)
            ++s_lastKey;
        socket->connectKey = key = s_lastKey;
        socket->message = MSG_SOCKET_FIRST | (s_messageCounter++ & 0x3FFF);
        *connectKey = socket->connectKey;
        W9xSocketEntry entry = { socket->connectKey, handle, socket->message, socket, notify };
        s_sockets.Add(entry);
    }
    ASSERT(!socket->IsConnected() && !socket->IsDisconnected());
    AddCommand(socket, COMMAND_CONNECT, connectParam, nullptr,
               initialData && initialLength ? *(const uint8_t*)initialData : 0);
    if (initialData && initialLength)
        W9xSocketSend(socket, initialData, initialLength);

    if (!error && WSAAsyncSelect(handle, window, socket->message, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE))
        error = (uint32_t)WSAGetLastError();
    if (!error && connect(handle, (const sockaddr*)address, sizeof(sockaddr_in))) {
        error = (uint32_t)WSAGetLastError();
        if (error == WSAEWOULDBLOCK)
            return error;
    }
    // Done at once, or failed at once: the connect completion still reports it
    // (and a failed socket is destroyed there, entry and all). Once the socket
    // is selected its events may already have completed and destroyed it, so
    // it is reached only through the table, under the lock that destruction takes.
    {
        CCritSectHold hold(s_lock);
        if (IoSocket* live = FindByKey(key))
            live->connectError = error;
    }
    PostToWindow(MSG_CONNECT_COMPLETE, 0, (LPARAM)key);
    return error;
}

void W9xSocketCancelConnect(IoSocketNotifyProc notify, uint32_t connectKey) {
    CCritSectHold hold(s_lock);
    if (!s_window)
        return;
    if (connectKey) {
        PostMessageA(s_window, MSG_CONNECT_COMPLETE, 0, (LPARAM)connectKey);
        return;
    }
    for (const W9xSocketEntry& entry : s_sockets)
        if (entry.notify == notify)
            PostMessageA(s_window, MSG_CONNECT_COMPLETE, 0, (LPARAM)entry.connectKey);
}

uint32_t W9xSocketSend(IoSocket* socket, const void* data, uint32_t length) {
    if (socket->IsDisconnected())
        return 0;
    bool failed = false;
    {
        CCritSectHold hold(&socket->lock);
        uint32_t sent = 0;
        if (length && socket->IsConnected() && !socket->sendBuffer.Count())
            sent = SendAll(socket->handle, (const uint8_t*)data, length, &failed);
        if (sent < length)
            socket->sendBuffer.Append((const uint8_t*)data + sent, length - sent);
    }
    if (failed) {
        shutdown(socket->handle, SD_BOTH);
        PostClose(socket);
    }
    return 1;
}

uint32_t W9xSocketSendNotify(IoSocket* socket, const void* data, uint32_t length, uintptr_t value) {
    if (!W9xSocketSend(socket, data, length))
        return 0;
    // The peer may have closed the connection since the send: then the close
    // notice is on its way and no send notification is owed.
    if (socket->IsDisconnected())
        return 0;
    AddCommand(socket, COMMAND_SEND_NOTIFY, value, data, length);
    PostToWindow(MSG_SEND_NOTIFY, 0, (LPARAM)socket->connectKey);
    return 1;
}

void W9xSocketDisconnect(IoSocket* socket, uint32_t postClose) {
    shutdown(socket->handle, SD_BOTH);
    if (postClose)
        PostClose(socket);
}

void W9xSocketDelete(IoSocket* socket) {
    if (socket)
        DestroySocket(socket);
}

uint32_t W9xSocketSetOption(IoSocket* socket, uint32_t delay) {
    int noDelay = delay ? 0 : 1;
    if (setsockopt(socket->handle, IPPROTO_TCP, TCP_NODELAY, (const char*)&noDelay, sizeof(noDelay)))
        return (uint32_t)WSAGetLastError();
    return 0;
}

void W9xSocketSetCounters(uint32_t lastKey, uint32_t messageCounter) {
    CCritSectHold hold(s_lock);
    s_lastKey = lastKey;
    s_messageCounter = messageCounter;
}

void IoSocketShutdown() {
    CritSectEnter(s_lock);
    if (s_window)
        PostMessageA(s_window, WM_CLOSE, 0, 0);
    s_window = nullptr;
    if (void* thread = s_thread) {
        s_thread = nullptr;
        CritSectLeave(s_lock);
        ExeThreadWait(thread);
        CritSectEnter(s_lock);
    }
    if (s_readyEvent)
        CloseHandle(s_readyEvent);
    s_readyEvent = nullptr;
    CritSectLeave(s_lock);
}

uint32_t W9xSocketCount() {
    CCritSectHold hold(s_lock);
    return s_sockets.Count();
}

uintptr_t W9xSocketGetHandle(IoSocket* socket) {
    return (uintptr_t)socket->handle;
}
