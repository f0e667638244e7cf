// The game view's UI messages that ask for a floating dialog: windows the
// game modules open, the NPC dialogue and skill placement, the trade
// window's start, the party search, hero commanders and templates, the
// placement a user gave a dialog and the titles after a key remap.
// Records that come from the server are checked: a request that does not fit
// the view's state is dropped with one log line.
// Game thread only.
#pragma once
#include <cstdint>

// UI_MSG_NPC_DIALOG's record: the dialogue's text (null or empty: the
// dialogue ends).
struct GmNpcDialogMsg {
    uint32_t       kind;
    uint32_t       agent;
    const wchar_t* text;
};
// UI_MSG_TRADE_START's record.
struct GmTradeStartMsg {
    uint32_t fromOther;   // the other side asked
    uint32_t player;
};

// The messages below, for the view to register.
const uint32_t* GmViewDialogMessages(uint32_t* count);
// Handles one of them; false for any other message. result: the
// broadcast's result word (UI_MSG_TEMPLATE_DIALOG_IS_SHOWN answers in it).
bool            GmViewDialogOnUiMsg(uint32_t view, uint32_t msg, void* param, void* result);
// The agent of the last NPC dialogue, skill placement or merchant window.
uint32_t        GmViewDialogGetNpcAgent();
