// The chat log: the last CHAT_LOG_LINES coded lines of every chat channel,
// kept while a character plays so that a new chat window shows them again.
// Lines are copied; the oldest goes when the ring is full. Channel 7 (the
// window's own notices) is never kept. Game thread.
#pragma once
#include "sk/chat/Chat.h"

#include <cstdint>

constexpr uint32_t CHAT_LOG_LINES = 512;
constexpr uint32_t CHAT_CHANNEL_NOT_LOGGED = 7;

// Recording on (a character entered the world) and off (it left).
void ChatLogEnable();
void ChatLogDisable();
// Empties the stored lines (logout) / the lines and the recording state (destroy).
void ChatLogReset();
void ChatLogClear();
// Appends a coded line while recording; a channel of COMM_TYPES or more, or
// channel 7, is not kept.
void ChatLogAdd(const wchar_t* coded, uint32_t channel);
// The stored line at *index (0 is the oldest) and its channel and time (100 ns
// since 1601); *index moves on. Past the end: null and channel COMM_TYPES.
// The text stays valid until the next ChatLogAdd, ChatLogReset or ChatLogClear.
const wchar_t* ChatLogEnumLines(uint32_t* index, uint32_t* channel, uint64_t* time);
// Writes the stored lines of the channels that are not filtered out,
// decoded, to "ChatDump.txt" beside the program's logs.
void ChatLogDump();

// The clock of new lines (null: the system's).
void ChatLogSetClockForTest(uint64_t (*clock)());
