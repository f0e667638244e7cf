// Chat: what other screens use of the chat's name handling. Any thread.
#pragma once
#include <cstdint>

// Copies a player name without its tag: the copy stops at the first '(' or
// '[' that follows white space, and the white space before it is left out.
// At most destChars - 1 characters and a terminator (nothing for 0).
void ChatCopyNameWithoutTag(wchar_t* dest, const wchar_t* source, uint32_t destChars);
// Rebuilds the chat edit's name completion list (partners, party, friends and
// guild changed). Game thread.
void ChatEditRefreshNames();
