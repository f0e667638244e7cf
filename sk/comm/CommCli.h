// The chat's connection: lines the player sends (client message 106) and the
// lines and notices the chat shows, from the game server (the chat rows of
// CommMsg.cpp) or from the client itself. What is shown is broadcast as one
// of the four chat UI messages, whose payloads are below. Game thread.
#pragma once
#include "sk/ui/msg/UiMsgChat.h"

#include <cstdint>

constexpr uint32_t COMM_SENT_LINES     = 16;   // remembered lines the player sent
constexpr uint32_t COMM_PARTNERS       = 16;   // remembered whisper partners
constexpr uint32_t COMM_CHAT_LINE_CHARS = 138; // a sent line with its terminator
constexpr uint32_t COMM_CHANNEL_WHISPER = 14;

// Payloads of UI_MSG_SHOW_MESSAGE, UI_MSG_CHAT_FROM_NAME (the sender coded),
// UI_MSG_CHAT_FROM_NAME_TAG (name and tag literal) and UI_MSG_CHAT_FROM_PLAYER.
// Texts are coded strings that live for the broadcast.
struct CommChatShow {
    uint32_t       channel;
    const wchar_t* text;
};
using CommChatFromName = UiMsgChatFromName;
struct CommChatFromPlayer {
    uint32_t       channel;
    const wchar_t* text;
    uint32_t       playerId;
};

// Shows a coded message in a chat channel: player-id parameters (kinds 13 to
// 15) become the players' names, then UI_MSG_SHOW_MESSAGE goes out. The text
// is the client's own and must be a valid coded string (asserted); text from
// a server passes CommCliShowReceived.
void CommCliShowMessage(uint32_t channel, const wchar_t* coded);
// Sends a line the player typed (designator first) with the agent it is
// about (0: none), cut to COMM_CHAT_LINE_CHARS - 1 characters. A whisper
// ('"' name ',' message) remembers its partner.
void CommCliSendChat(const wchar_t* line, uint32_t agent);
// Forgets the whisper partners (a new play session).
void CommCliClearPartners();
// The most recent whisper partner, or null.
const wchar_t* CommCliGetLastPartner();

// The players' coded names (null: the character client's).
void CommCliSetPlayerNameProcForTest(const wchar_t* (*name)(uint32_t playerId));

// Where sent records go: the game-server connection, set at start-up (null:
// nowhere).
void CommCliSetSendProc(void (*send)(uint32_t bytes, const void* record));
