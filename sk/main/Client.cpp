// The game client's start-up and shutdown. Until the game's event context and
// its modules exist, the start-up creates nothing and asks the program to end.
#include "sk/main/Client.h"
#include "base/os/win32/exe/Exe.h"

void ClientStartup() {
    ExeSignalShutdown();
}

void ClientShutdown() {
}
