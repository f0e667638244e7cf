// The game client's start-up and shutdown. Until the game's event context and
// its modules exist, the start-up prepares what there is and asks the program
// to end: with no event context, EventShutdown releases ExeRun at once.
#include "sk/main/Client.h"
#include "base/os/win32/exe/Exe.h"
#include "base/os/win32/exe/ExeThread.h"
#include "base/rtl/Log.h"
#include "engine/event/Event.h"

// Process state of the client: from ClientStartup to ClientShutdown.
static struct {
    LogQueue* logReader;   // keeps the in-memory log queue filled for reports
} s_client;

void ClientStartup() {
    s_client.logReader = LogQueueOpen(0);
    ExeWatchdogSetFlags(1, 0);
    EventShutdown();
}

void ClientShutdown() {
    if (s_client.logReader) {
        LogQueueClose(s_client.logReader);
        s_client.logReader = nullptr;
    }
}
