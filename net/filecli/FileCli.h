// The file client: fetches missing archive files from the file servers.
#pragma once
#include <cstdint>

// The port that host lookups use.
uint32_t FileCliGetClientPort();
