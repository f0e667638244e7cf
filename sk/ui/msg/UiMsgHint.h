// The record of UI_MSG_HINT: one game hint for the game view's hint queue.
// Its senders are the character client for the server's hints and the game
// view for the client's own; the hint frame reads it as its create
// parameter.
#pragma once
#include <cstdint>

// Hint ids with this bit are the client's own; the server never sends one.
constexpr uint32_t HINT_ID_BIT_CLIENT = 0x10000000;

struct UiMsgHint {
    uint32_t       hintId;      // HINT_ID_BIT_CLIENT: made by the client
    const wchar_t* codedText;   // may be null
    uint32_t       imageFileId; // 0: none
    uint32_t       displayMs;   // 0: from the text
    uint32_t       kind;        // 6..13: skill-bar slot kind - 6
};
