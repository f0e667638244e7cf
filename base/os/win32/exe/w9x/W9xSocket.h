// The socket slots of the platform table (Exe.h slots 18-23 and 26), as the
// socket layer implements them. Callers use the wrappers of IoSocket.h.
#pragma once
#include "base/os/IoSocket.h"

// Starts a connection to the 16-byte IPv4 `address`. The connect key (never 0)
// is stored before anything can be reported. Returns 0 or a Winsock error;
// WSAEWOULDBLOCK is the normal result (the outcome follows as
// IO_SOCKET_CONNECTED or IO_SOCKET_FAILED). On any other error the attempt is
// still reported, as IO_SOCKET_FAILED with that error. Buffer sizes of 0 keep
// the system's.
uint32_t W9xSocketConnect(uint32_t* connectKey, const void* address, IoSocketNotifyProc notify,
                          uintptr_t reserved0, uintptr_t connectParam, const void* initialData,
                          uint32_t initialLength, uintptr_t reserved1, uintptr_t reserved2,
                          uint32_t sendBufferSize, uint32_t receiveBufferSize);
// Cancels the pending attempt with that key, or with key 0 every pending
// attempt of `notify`. Connected sockets are not affected.
void     W9xSocketCancelConnect(IoSocketNotifyProc notify, uint32_t connectKey);
// 1, or 0 when the socket is already disconnected. The data is copied or sent.
uint32_t W9xSocketSend(IoSocket* socket, const void* data, uint32_t length);
// As W9xSocketSend, then IO_SOCKET_SENT with `value` on the socket thread.
uint32_t W9xSocketSendNotify(IoSocket* socket, const void* data, uint32_t length, uintptr_t value);
// Shuts the socket down both ways; with `postClose` IO_SOCKET_CLOSED follows.
void     W9xSocketDisconnect(IoSocket* socket, uint32_t postClose);
// Destroys a socket that is disconnected or was never connected (null is allowed).
void     W9xSocketDelete(IoSocket* socket);
// TCP_NODELAY on when `delay` is 0, off otherwise. 0 or a Winsock error.
uint32_t W9xSocketSetOption(IoSocket* socket, uint32_t delay);

// Test hook: the last connect key handed out and the message counter.
void     W9xSocketSetCounters(uint32_t lastKey, uint32_t messageCounter);
// Test hooks: the number of sockets in the layer's table, and a socket's handle.
uint32_t  W9xSocketCount();
uintptr_t W9xSocketGetHandle(IoSocket* socket);
