// The reconnect dialog "DlgReconnect": asks whether to go back into the game
// the account was last playing. It decides nothing itself: it tells its
// parent which button was pressed. With the countdown its Yes button stays
// disabled for the first three seconds while the time left is shown.
#pragma once
#include "engine/frame/Frame.h"

// Create parameter (required).
struct UiReconnectParam {
    uint32_t       countdown;  // non-zero: hold Yes back for three seconds
    const wchar_t* text;       // coded message text
};
enum : uint32_t {
    DLG_RECONNECT_NOTIFY_YES = 6,
    DLG_RECONNECT_NOTIFY_NO  = 7,
};
enum : uint32_t {
    DLG_RECONNECT_CHILD_ICON    = 0,
    DLG_RECONNECT_CHILD_MESSAGE = 1,
    DLG_RECONNECT_CHILD_TIMER   = 2,
    DLG_RECONNECT_CHILD_YES     = 3,
    DLG_RECONNECT_CHILD_NO      = 4,
};

uint32_t DlgReconnectProc(const FrameMsgHdr* hdr, void* param, void* result);
