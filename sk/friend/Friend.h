// The friends module: what the interface's screens call. Game thread.
//
// The friend table is filled from the login server's player notices (its
// message 11, posted as GCAPI_EVENT_PLAYER_NOTICE {value, player id, two
// names}), read this way (the development login server speaks the same):
// the value is the entry's list type (FRIEND_LIST_FRIEND, FRIEND_LIST_IGNORED;
// 0 removes the entry), names[0] the entry's character name; the second
// name is not kept. A name must be plain (1 to 19 characters, none below
// 0x20); a bad notice, a list type above 2 and an entry beyond
// FRIEND_CLI_MAX_ENTRIES are logged and dropped. Names compare in any case.
#pragma once
#include <cstdint>

struct GcApiPlayerNotice;

constexpr uint32_t FRIEND_LIST_FRIEND  = 1;
constexpr uint32_t FRIEND_LIST_IGNORED = 2;
constexpr uint32_t FRIEND_CLI_MAX_ENTRIES = 1024;

// Set and remove the friend module's posted-event handler (the player
// notices); both empty the table.
void FriendStartup();
void FriendShutdown();
// The online status shown to friends (0 offline).
void FriendSetPlayerStatus(uint32_t status);
// Empties the friend table (before a new login).
void FriendCliReset();
// True when the name's friend-list entry says it is ignored.
bool FriendCliIsIgnored(const wchar_t* name);
// The names of the entries of type FRIEND_LIST_FRIEND one by one from
// *cursor 0; null after the last.
const wchar_t* FriendCliNextFriendName(uint32_t* cursor);
// Called after the friends' names changed (null: nothing).
void FriendCliSetNamesChangedProc(void (*proc)());
// One player notice (what the posted-event handler hands on).
void FriendCliOnPlayerNotice(const GcApiPlayerNotice& notice);
