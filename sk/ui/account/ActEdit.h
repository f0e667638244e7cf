// The account edit screen (UiAccountEditProc is this screen as the Game
// frame's child 2) and its web panel.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Styles of the screen.
enum : uint32_t {
    ACTEDIT_STYLE_PASSWORD_RESET = 0x2000,
    ACTEDIT_STYLE_NO_CONTENT     = 0x4000,  // a login without playable content, or play errors 106 and 116
};
// The web panel's messages and notifications.
enum : uint32_t {
    ACTEDIT_MSG_GET_NAME = FRAME_MSG_EX,  // param: 64 characters for the account name
};
enum : uint32_t {
    ACTEDIT_NOTIFY_WEB_DONE  = FRAME_MSG_EX,      // its button was pressed (70)
    ACTEDIT_NOTIFY_WEB_STATE = FRAME_MSG_EX + 1,  // it asks for the screen's state (71)
};

struct ActEditStart {
    uint32_t state;
    int32_t  next;  // -1 none
};
// The start state for the screen's styles and the account kind.
ActEditStart ActEditStartState(uint32_t styles, uint32_t kind);

uint32_t ActEditProc(const FrameMsgHdr* hdr, void* param, void* result);
