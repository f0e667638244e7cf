// The records of the lines characters speak: UI_MSG_NPC_DIALOGUE (a line for
// the dialogue queues, with the speaker's name) and UI_MSG_MONOLOG_SHOW (a
// speech bubble over the agent). The sender fills every field; the windows
// read them and keep nothing past the broadcast. Texts are coded texts.
#pragma once
#include <cstdint>

struct UiMsgNpcDialogue {
    uint32_t       agent;
    const wchar_t* name;       // the speaker's name
    const wchar_t* text;       // the line
    uint32_t       reserved;   // 0: no sender gives it a meaning
    uint32_t       primary;    // non-zero: the first queue, kept; 0: the second, transient
};

struct UiMsgMonolog {
    uint32_t       agent;
    const wchar_t* text;
    uint32_t       displayMs;   // 0: from the text's length
    uint32_t       shorten;     // non-zero: more than 31 characters become 28 and "..."
};
