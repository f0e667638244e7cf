// Non-blocking TCP client sockets.
//
// Every event of every socket arrives on one thread, "W9xSock", which calls
// the socket's notify procedure (Exe.h: IoSocketNotifyProc) with one of the
// codes below and the matching info record. Callers on any thread connect,
// send, disconnect and delete; none of these blocks on the network. Bytes sent
// before the connection completes, or while older bytes still wait, are queued
// and leave in order.
//
// Life of a socket: connect -> IO_SOCKET_CONNECTED (the procedure returns
// non-zero to keep it) -> ... -> IO_SOCKET_CLOSED, exactly once -> the owner
// calls IoSocketDelete. Or: connect -> IO_SOCKET_FAILED (failed or cancelled;
// the socket argument is null and the layer destroys the socket itself).
// Notify procedures run without any lock of the layer held and must not block
// for long: all sockets share the thread.
#pragma once
#include "base/os/Exe.h"

#include <cstdint>

enum : uint32_t {
    IO_SOCKET_FAILED    = 0,  // info IoSocketConnectInfo; result ignored
    IO_SOCKET_CONNECTED = 1,  // info IoSocketConnectInfo; zero closes the connection
    IO_SOCKET_CLOSED    = 2,  // info null; result ignored; the owner deletes the socket
    IO_SOCKET_RECEIVED  = 4,  // info IoSocketReceiveInfo; zero shuts the connection down
    IO_SOCKET_SENT      = 5,  // info IoSocketSendInfo (IoSocketSendNotify); zero shuts it down
};

// Size of each socket's receive buffer (two 1460-byte segments).
constexpr uint32_t IO_SOCKET_RECEIVE_BYTES = 2920;

struct IoSocketConnectInfo {
    uintptr_t connectParam;  // as given to IoSocketConnect
    uint32_t  error;         // 0 when connected, else the Winsock error of the attempt
    uint8_t   reserved[24];  // zero
    uint8_t   peer[24];      // the peer's address as getpeername fills it; zero when not connected
    uint32_t  firstByte;     // the first byte of the initial data, 0 when there was none
};

// The procedure sets `consumed` to the number of bytes it used from the front;
// the rest stays and is offered again, followed by new bytes, on the next read.
// A buffer left full (IO_SOCKET_RECEIVE_BYTES unconsumed) ends the connection.
struct IoSocketReceiveInfo {
    uint32_t reserved0;
    uint32_t reserved1;
    uint8_t* data;
    uint32_t bytes;
    uint32_t consumed;       // 0 on entry
};

struct IoSocketSendInfo {
    uintptr_t   value;       // as given to IoSocketSendNotify
    uint32_t    reserved0;
    const void* data;        // as given (only the pointer: the bytes were copied or sent)
    uint32_t    length;
    uint32_t    reserved1;
};

#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(IoSocketConnectInfo) == 60, "connect info is 60 bytes");
static_assert(sizeof(IoSocketReceiveInfo) == 20, "receive info is 20 bytes");
static_assert(sizeof(IoSocketSendInfo) == 20, "send info is 20 bytes");
#endif

// The wrappers through the platform table (any thread). See W9xSocket.h for
// the contract of each slot.

// Starts a connection to the 16-byte IPv4 `address`; the key (never 0) is
// stored first. 0 or a Winsock error; WSAEWOULDBLOCK (10035) is the normal
// result, and every attempt ends in IO_SOCKET_CONNECTED or IO_SOCKET_FAILED.
inline uint32_t IoSocketConnect(uint32_t* connectKey, const void* address, IoSocketNotifyProc notify,
                                uintptr_t connectParam, const void* initialData, uint32_t initialLength,
                                uint32_t sendBufferSize, uint32_t receiveBufferSize) {
    return s_api.socketConnect(connectKey, address, notify, 0, connectParam, initialData, initialLength, 0, 0,
                               sendBufferSize, receiveBufferSize);
}
// Key 0 cancels every pending attempt of `notify`.
inline void IoSocketCancelConnect(IoSocketNotifyProc notify, uint32_t connectKey) {
    s_api.socketCancelConnect(notify, connectKey);
}
// 1, or 0 when the socket is disconnected.
inline uint32_t IoSocketSend(IoSocket* socket, const void* data, uint32_t length) {
    return s_api.socketSend(socket, data, length);
}
inline uint32_t IoSocketSendNotify(IoSocket* socket, const void* data, uint32_t length, uintptr_t value) {
    return s_api.socketSendNotify(socket, data, length, value);
}
inline void IoSocketDisconnect(IoSocket* socket, uint32_t postClose) {
    s_api.socketDisconnect(socket, postClose);
}
inline void IoSocketDelete(IoSocket* socket) {
    s_api.socketDelete(socket);
}
// TCP_NODELAY on when `delay` is 0. 0 or a Winsock error.
inline uint32_t IoSocketSetOption(IoSocket* socket, uint32_t delay) {
    return s_api.socketSetOption(socket, delay);
}
