// The sound library's TCP layer over Windows Sockets 2: start-up and
// shut-down for the process, a client connect with host lookup and a
// time-out, a non-blocking listening socket, and blocking send, exact
// receive and line receive. Sockets are plain socket handles, -1 invalid.
//
// Results: 22 the peer closed the connection, 37 a bad argument, 42 no
// socket, 50 the connection failed or took longer than the time-out, 51 a
// socket failure, 52 the host lookup took longer than the time-out, 53 the
// call would block.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"

namespace Aural {

typedef intptr_t OsSocket;
constexpr OsSocket     kOsNoSocket         = -1;
constexpr unsigned int kOsNetConnectTimeout = 5000;  // ms

// Once for the process (later calls do nothing); one shut-down undoes it.
AURAL_RESULT OsNetInit();
AURAL_RESULT OsNetShutDown();
// The socket is in `socket` from its creation on (also after a lookup time-out).
AURAL_RESULT OsNetConnect(const char* host, unsigned short port, OsSocket* socket);
// Non-blocking, backlog 3; on every local address, or the loopback one only.
AURAL_RESULT OsNetListen(unsigned short port, OsSocket* socket, bool loopbackOnly = false);
AURAL_RESULT OsNetAccept(OsSocket listening, OsSocket* socket);
AURAL_RESULT OsNetClose(OsSocket socket);
AURAL_RESULT OsNetWrite(OsSocket socket, const void* data, unsigned int length, unsigned int* sent);
// Exactly `size` bytes.
AURAL_RESULT OsNetRead(OsSocket socket, void* buffer, unsigned int size, unsigned int* received);
// Up to the next line feed (consumed), carriage returns dropped, at most
// capacity - 1 characters kept, then a terminator.
AURAL_RESULT OsNetReadLine(OsSocket socket, char* buffer, unsigned int capacity);

}  // namespace Aural
