// Chat: the chat edit's state that outlives a chat window (its history, the
// unsent texts, the whisper partners and the names offered for completion),
// the channels' filter preferences and the name handling other screens use.
// Game thread, but for ChatCopyNameWithoutTag (any thread).
#pragma once
#include <cstdint>

// Chat channels 0..14; COMM_TYPES also means "no channel".
constexpr uint32_t COMM_TYPES          = 15;
constexpr uint32_t CHAT_HISTORY_LINES  = 50;
constexpr uint32_t CHAT_WHISPER_NAMES  = 8;
constexpr uint32_t CHAT_NAME_CHARS     = 20;   // a player name, without the terminator
constexpr uint32_t CHAT_FRAGMENT_CHARS = 123;  // an unsent message with its terminator

// Copies a player name without its tag: the copy stops at the first '(' or
// '[' that follows white space, and the white space before it is left out.
// At most destChars - 1 characters and a terminator (nothing for 0).
void ChatCopyNameWithoutTag(wchar_t* dest, const wchar_t* source, uint32_t destChars);

// History of sent messages, newest last. Add ignores an empty text and one
// equal to the newest line; every Add and Reset puts the cursor behind the
// newest line. Prev and Next move the cursor and return its line, or null at
// either end (the text lives until the next Add).
void           ChatEditHistoryAdd(const wchar_t* text);
const wchar_t* ChatEditHistoryPrev();
const wchar_t* ChatEditHistoryNext();
void           ChatEditHistoryReset();

// The texts of the edits of the last chat window, kept when it was destroyed.
// Get copies at most chars - 1 characters and a terminator.
void ChatEditSetMessageFragment(const wchar_t* text, bool hadFocus);
void ChatEditSetWhisperNameFragment(const wchar_t* text, bool hadFocus);
void ChatEditGetMessageFragment(wchar_t* text, uint32_t chars, bool* hadFocus);
void ChatEditGetWhisperNameFragment(wchar_t* text, uint32_t chars, bool* hadFocus);

// Whisper partners: the most recent first, CHAT_WHISPER_NAMES at most, a
// name again moves to the front. Names are cut to CHAT_NAME_CHARS.
void           ChatEditAddWhisperName(const wchar_t* name);
const wchar_t* ChatEditGetLastWhisperName();  // null when there is none
void           ChatEditClearWhisperNames();

// The names offered for whisper completion, packed one after the other with
// their terminators (*length characters in all); valid until the next
// refresh. ChatEditRefreshNames rebuilds them (partners, party, friends and
// guild changed) and broadcasts UI_MSG_CHAT_NAME_COMPLETIONS_CHANGED with a
// CtlEditAutoCompleteCandidates.
const wchar_t* ChatEditGetNameCompletions(uint32_t* length);
void           ChatEditRefreshNames();

// Where the completion names beyond the whisper partners come from, in this
// order after the partners: the party's players, the friends and the guild's
// members. Each source gives its names one by one from *cursor 0 and null at
// the end; self gives the player's own name, which is left out of the
// party's. A null source gives none. Names lose their tags and are cut to
// CHAT_NAME_CHARS; an empty name or one already offered (in any case) is
// left out. The modules behind the sources call ChatEditRefreshNames when
// their lists change; null sources: none.
struct ChatNameSources {
    const wchar_t* (*party)(uint32_t* cursor);
    const wchar_t* (*friends)(uint32_t* cursor);
    const wchar_t* (*guild)(uint32_t* cursor);
    const wchar_t* (*self)();
};
void ChatEditSetNameSources(const ChatNameSources* sources);

// How the chat modules broadcast their UI messages to the frames: set at
// start-up (null: nothing is sent).
void ChatSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param));
void ChatBroadcast(uint32_t msgId, void* param);

// Whether the game view is shown (the chat edit's game-shown flag).
void ChatEditSetGameShown(bool shown);
bool ChatEditIsGameShown();

// The channels' filter flags: a set flag hides the channel's lines. The
// flag number of a channel (PREF_FLAGS for a channel without one) and its state
// (0 for a channel without one or out of range).
uint32_t ChatGetChannelPrefId(uint32_t channel);
uint32_t ChatGetChannelPref(uint32_t channel);
