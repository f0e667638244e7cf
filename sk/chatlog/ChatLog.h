// The chat log: the lines of the chat window kept while a character plays.
// Game thread.
#pragma once
#include <cstdint>

void ChatLogClear();
void ChatLogEnable();
void ChatLogDisable();
void ChatLogReset();
// Appends a coded line to a channel (copied).
void ChatLogAdd(const wchar_t* coded, uint32_t channel);
