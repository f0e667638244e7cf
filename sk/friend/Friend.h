// The friends module: what the interface's screens call. Game thread.
#pragma once
#include <cstdint>

void FriendStartup();
void FriendShutdown();
// The online status shown to friends (0 offline).
void FriendSetPlayerStatus(uint32_t status);
// Empties the friend table (before a new login).
void FriendCliReset();
// True when the name's friend-list entry says it is ignored.
bool FriendCliIsIgnored(const wchar_t* name);
