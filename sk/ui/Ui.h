// The user interface: graphics start-up, the root frame and the frame rate.
#pragma once
#include <cstdint>

struct LogQueue;
struct MainStartInfo;

// Game thread: starts graphics and the interface and keeps its own copy of
// the start record. On failure it sees to the end of the program itself.
bool UiStartup(LogQueue** logQueue, const MainStartInfo* startInfo);
void UiShutdown();
void UiCreateRoot();
// Recomputes the frame-rate limit; 0 asks for the highest allowed rate.
void UiUpdateFrameRateLimit(uint32_t rate);
