// The network client: login-server requests and their results.
#pragma once
#include <cstdint>

// A fixed login-server address instead of the name lookup.
void GcApiSetAuthServer(const wchar_t* address);
// Game thread: starts the network client. 0 when the program must end.
int  GcApiPortalInitialize(uint32_t clientPort);
void GcApiShutdown();
