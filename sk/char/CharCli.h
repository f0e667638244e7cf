// The character client: requests the player makes through the game server.
#pragma once
#include <cstdint>

// Hands the character's preference blob (at most 256 bytes) to the game
// server for the controlled character.
void CharCliPrefUpload(uint32_t bytes, const void* data);
// The account name of the character context, or null while none is set.
const wchar_t* CharCliGetAccountNameData();
// The character name of a player of the current map instance; null for a
// player the client does not know.
const wchar_t* CharCliPlayerGetCharName(uint32_t playerId);
// The coded display name of a player of the current map instance; null for a
// player the client does not know.
const wchar_t* CharCliPlayerGetName(uint32_t playerId);
