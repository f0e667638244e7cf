// The pre-game frame: the scene behind login and character select (Game
// frame child 5). Class messages the Game frame sends it.
#pragma once
#include "engine/frame/Frame.h"

enum : uint32_t {
    UI_PREGAME_BACK_FROM_CREATE = 70,
    UI_PREGAME_PREPARE_CREATE   = 71,
    UI_PREGAME_GET_STATE        = 78,  // result: UiState 1, 2, 3 or 5
    UI_PREGAME_AUTO_LOGIN       = 79,  // parameter: UiAutoLogin
    UI_PREGAME_LOGGED_IN        = 80,  // parameter: the login reply
    UI_PREGAME_CHAR_SELECT_MSG  = 82,
    UI_PREGAME_SHOW_SCREEN      = 83,  // parameter: 1 show, 0 hide
};
struct UiAutoLogin {
    const wchar_t* account;
    const wchar_t* password;
    const wchar_t* character;
};

// Create parameter: the account name to show, or null.
uint32_t UiPregameProc(const FrameMsgHdr* hdr, void* param, void* result);
