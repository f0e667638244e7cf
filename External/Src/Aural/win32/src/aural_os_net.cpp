// Windows Sockets for the sound library.
#include "External/Src/Aural/win32/src/aural_os_net.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

namespace {

// Process-wide state: OsNetInit sets it last, once Winsock and sLookupLock both exist, and
// OsNetShutDown clears it. Neither takes a lock, so the two must not run at the same time.
bool               sInitialised = false;
// Resolve holds it for a whole lookup, so a second caller waits its turn before its own time-out
// starts.
OsCriticalSection* sLookupLock  = nullptr;

// Must directly follow the failing socket call, since another Winsock call can replace the
// thread's last error.
AURAL_RESULT Failed() {
    return WSAGetLastError() == WSAEWOULDBLOCK ? AURAL_RESULT_NET_WOULD_BLOCK : AURAL_RESULT_NET_SOCKET;
}

// One host lookup; the caller may give up waiting, the helper thread then
// finishes on its own. The thread holds a Winsock reference of its own,
// taken before it starts and given back when it is done, so that a shut-down
// network layer does not clean Winsock up under a lookup still running.
struct Lookup {
    std::atomic<bool> done{false};
    bool              found = false;
    in_addr           address{};
    char              host[256] = {};
};

void RunLookup(std::shared_ptr<Lookup> lookup) {
    addrinfo  hints = {};
    addrinfo* list  = nullptr;
    hints.ai_family   = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(lookup->host, nullptr, &hints, &list) == 0 && list && list->ai_addr) {
        lookup->address = ((sockaddr_in*)list->ai_addr)->sin_addr;
        lookup->found   = true;
    }
    if (list)
        freeaddrinfo(list);
    // `found` and `address` are written before this atomic store, so a waiter that sees `done`
    // sees both; nothing the waiter reads may be written after it.
    lookup->done = true;
    WSACleanup();
}

// The host's first address; 52 when the lookup takes the whole time-out.
AURAL_RESULT Resolve(const char* host, in_addr* address) {
    unsigned long dotted = inet_addr(host);
    if (dotted != INADDR_NONE) {
        address->s_addr = dotted;
        return AURAL_RESULT_OK;
    }
    AURAL_RESULT result = OsCriticalSectionEnter(sLookupLock);
    if (result != AURAL_RESULT_OK)
        return result;
    auto lookup = std::make_shared<Lookup>();
    // Names are cut at 255 characters; the array starts zeroed, so its last byte stays the
    // terminator.
    strncpy(lookup->host, host, sizeof(lookup->host) - 1);
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0) {
        OsCriticalSectionLeave(sLookupLock);
        return AURAL_RESULT_NET_LOOKUP;
    }
    try {
        // Throws when no thread can be started. RunLookup then does not run, so the handler gives
        // back the Winsock reference in its place.
        std::thread(RunLookup, lookup).detach();
    } catch (...) {
        WSACleanup();
        OsCriticalSectionLeave(sLookupLock);
        return AURAL_RESULT_NET_LOOKUP;
    }
    unsigned int last = 0, now = 0, elapsed = 0;
    OsTimeGetMs(&last);
    while (!lookup->done) {
        OsTimeSleep(10);
        OsTimeGetMs(&now);
        // Summing unsigned differences keeps the wait right when the millisecond counter wraps:
        // from 4294967290 to 4, now - last is 10.
        elapsed += now - last;
        last = now;
        if (elapsed >= kOsNetConnectTimeout) {
            OsCriticalSectionLeave(sLookupLock);
            return AURAL_RESULT_NET_LOOKUP;
        }
    }
    OsCriticalSectionLeave(sLookupLock);
    if (!lookup->found)
        return AURAL_RESULT_NET_LOOKUP;
    *address = lookup->address;
    return AURAL_RESULT_OK;
}

}  // namespace

AURAL_RESULT OsNetInit() {
    if (sInitialised)
        return AURAL_RESULT_OK;
    WSADATA data;
    WSAStartup(MAKEWORD(2, 0), &data);
    AURAL_RESULT result = OsCriticalSectionCreate(&sLookupLock, false);
    if (result != AURAL_RESULT_OK) {
        WSACleanup();
        return result;
    }
    sInitialised = true;
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsNetShutDown() {
    if (!sInitialised)
        return AURAL_RESULT_OK;
    // Resolve enters this lock, so no OsNetConnect may be under way here.
    OsCriticalSectionFree(sLookupLock);
    sLookupLock = nullptr;
    WSACleanup();
    sInitialised = false;
    return AURAL_RESULT_OK;
}

// Lookup and connection each have their own time-out, so a call can last about 10 seconds, longer
// if another lookup holds the lock. A failed lookup leaves the socket open in *out for the caller
// to close; a failed connection closes it here.
AURAL_RESULT OsNetConnect(const char* host, unsigned short port, OsSocket* out) {
    if (!host || !out)
        return AURAL_RESULT_INVALID_PARAM;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) {
        *out = kOsNoSocket;
        return AURAL_RESULT_MEMORY;
    }
    *out = (OsSocket)s;
    in_addr      address{};
    AURAL_RESULT result = Resolve(host, &address);
    if (result != AURAL_RESULT_OK)
        return result;
    u_long on = 1;
    // Non-blocking just for the connection, so that select can bound the wait; a blocking connect
    // would use the system's own time-out.
    ioctlsocket(s, FIONBIO, &on);
    sockaddr_in to = {};
    to.sin_family  = AF_INET;
    to.sin_port    = htons(port);
    to.sin_addr    = address;
    bool ready     = false;
    if (connect(s, (sockaddr*)&to, sizeof(to)) == 0) {
        ready = true;
    } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        // Milliseconds become seconds and microseconds: 5000 gives 5 and 0, 2500 would give 2 and
        // 500000.
        timeval limit = {(long)(kOsNetConnectTimeout / 1000), (long)(kOsNetConnectTimeout % 1000) * 1000};
        // Winsock reports a made connection as writable and a failed one in the exception set;
        // without `failed`, a refusal would show only after the full time-out.
        ready = select(0, nullptr, &writable, &failed, &limit) > 0 && FD_ISSET(s, &writable);
    }
    if (!ready) {
        closesocket(s);
        *out = kOsNoSocket;
        return AURAL_RESULT_NET_CONNECT;
    }
    u_long off = 0;
    ioctlsocket(s, FIONBIO, &off);
    return AURAL_RESULT_OK;
}

// A failure after the socket is created leaves it open in *out, and the caller closes it with
// OsNetClose.
AURAL_RESULT OsNetListen(unsigned short port, OsSocket* out, bool loopbackOnly) {
    if (!out)
        return AURAL_RESULT_INVALID_PARAM;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET)
        return AURAL_RESULT_MEMORY;
    *out      = (OsSocket)s;
    u_long on = 1;
    if (ioctlsocket(s, FIONBIO, &on) != 0)
        return AURAL_RESULT_NET_SOCKET;
    sockaddr_in at     = {};
    at.sin_family      = AF_INET;
    at.sin_port        = htons(port);
    at.sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
    if (bind(s, (sockaddr*)&at, sizeof(at)) != 0 || listen(s, 3) != 0)
        return AURAL_RESULT_NET_SOCKET;
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsNetAccept(OsSocket listening, OsSocket* out) {
    if (listening == kOsNoSocket || !out)
        return AURAL_RESULT_NET_SOCKET;
    // The listening socket is non-blocking, so with no client waiting this fails at once and
    // Failed reports AURAL_RESULT_NET_WOULD_BLOCK.
    SOCKET s = accept((SOCKET)listening, nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return Failed();
    *out = (OsSocket)s;
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsNetClose(OsSocket socket) {
    if (socket != kOsNoSocket)
        closesocket((SOCKET)socket);
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsNetWrite(OsSocket socket, const void* data, unsigned int length, unsigned int* sent) {
    if (socket == kOsNoSocket)
        return AURAL_RESULT_NET_SOCKET;
    unsigned int done = 0;
    if (sent)
        *sent = 0;
    while (done < length) {
        // send may take just part of the data, so the loop goes on from `done`. After an error
        // *sent still tells how much went out.
        int n = send((SOCKET)socket, (const char*)data + done, (int)(length - done), 0);
        if (n == SOCKET_ERROR)
            return Failed();
        done += (unsigned int)n;
        if (sent)
            *sent = done;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsNetRead(OsSocket socket, void* buffer, unsigned int size, unsigned int* received) {
    if (socket == kOsNoSocket)
        return AURAL_RESULT_NET_SOCKET;
    if (!buffer || size == 0)
        return AURAL_RESULT_INVALID_PARAM;
    unsigned int done = 0;
    if (received)
        *received = 0;
    while (done < size) {
        int n = recv((SOCKET)socket, (char*)buffer + done, (int)(size - done), 0);
        if (n == SOCKET_ERROR)
            return Failed();
        // Zero bytes means that the peer closed its side; *received keeps the count of bytes that
        // came before.
        if (n == 0)
            return AURAL_RESULT_FILE_EOF;
        done += (unsigned int)n;
        if (received)
            *received = done;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsNetReadLine(OsSocket socket, char* buffer, unsigned int capacity) {
    if (buffer && capacity > 0)
        buffer[0] = 0;
    if (socket == kOsNoSocket)
        return AURAL_RESULT_NET_SOCKET;
    if (!buffer || capacity == 0)
        return AURAL_RESULT_INVALID_PARAM;
    unsigned int pos = 0;
    while (pos < capacity) {
        char         c   = 0;
        unsigned int got = 0;
        AURAL_RESULT r   = OsNetRead(socket, &c, 1, &got);
        if (r == AURAL_RESULT_NET_WOULD_BLOCK)
            return r;
        // A closed connection or socket error ends the line as a line feed does: the caller gets
        // AURAL_RESULT_OK with the characters so far, perhaps none.
        if (r != AURAL_RESULT_OK || got == 0 || c == '\n')
            break;
        if (c == '\r')
            continue;
        buffer[pos++] = c;
    }
    // With capacity 4 and "abcdef", the loop reads a to d, pos drops from 4 to 3 and the
    // terminator replaces d, giving "abc"; "ef" stays for the next read.
    if (pos >= capacity)
        pos = capacity - 1;
    buffer[pos] = 0;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
