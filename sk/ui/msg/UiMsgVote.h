// The record of UI_MSG_REPORT_PLAYER: the vote window opens on it for the
// player named (the window copies the name). Its senders are the chat's
// report action and party search (no leech vote) and the character client
// for a server's request (with the request's flag).
#pragma once
#include <cstdint>

struct UiMsgVoteStart {
    uint32_t       leechAllowed;   // 0: the leech reason may not be chosen
    const wchar_t* name;           // the player, never empty
};
