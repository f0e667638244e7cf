// The record of UI_MSG_CHAT_FROM_NAME (the sender a coded text) and
// UI_MSG_CHAT_FROM_NAME_TAG (sender and tag literal texts): the one layout
// every module that announces a named chat line fills (the chat's own rows,
// the character client's coded texts) and the windows read. Texts live for
// the broadcast.
#pragma once
#include <cstdint>

struct UiMsgChatFromName {
    uint32_t       channel;
    const wchar_t* text;
    const wchar_t* sender;
    const wchar_t* tag;
    uint32_t       agent = 0;      // the speaking agent when the line is an agent's (0: none)
    uint32_t       noBubble = 0;   // non-zero: a bubble shows the line already
};
