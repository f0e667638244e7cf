// The pre-game frame's messages, which character creation and the Game
// frame send it, the record of its auto-login, and the notifications it
// sends the Game frame.
#pragma once
#include <cstdint>

// Notifications to the parent (the Game frame), each the translation of a
// child's notification.
enum : uint32_t {
    UI_PREGAME_NOTIFY_CREATE_ACCOUNT     = 6,   // the login screen's, same parameter
    UI_PREGAME_NOTIFY_EDIT_ACCOUNT       = 7,   // from character select, parameter 0
    UI_PREGAME_NOTIFY_EDIT_ACCOUNT_LOGIN = 9,   // from the login screen, parameter 0
    UI_PREGAME_NOTIFY_STORE              = 10,  // character select's, same parameter
    UI_PREGAME_NOTIFY_LOGGED_IN          = 11,  // the login screen's parameter
    UI_PREGAME_NOTIFY_PLAY               = 12,  // CharSelectPlayRecord*
    UI_PREGAME_NOTIFY_ACCOUNT_NAME       = 13,
    UI_PREGAME_NOTIFY_CREATE_KIND        = 14,  // the kind chosen for a new character (0 PvE, 1 PvP)
};

enum : uint32_t {
    UI_PREGAME_BACK_FROM_CREATE   = 70,
    UI_PREGAME_PREPARE_CREATE     = 71,
    UI_PREGAME_GET_CREATE_HEIGHT  = 72,  // out float
    UI_PREGAME_GET_CREATE_EXTENT  = 73,  // out 2 floats
    UI_PREGAME_SET_APPEARANCE     = 74,  // parameter: the appearance word (as the pointer value)
    UI_PREGAME_SET_CREATE_ITEM    = 75,  // parameter: {u32 item id, u32 slot}
    UI_PREGAME_SELECT_CREATE      = 76,  // parameter: flag (as the pointer value)
    UI_PREGAME_GET_CREATE_SLOT    = 77,  // out u32
    UI_PREGAME_GET_STATE          = 78,  // result: UiState 1, 2, 3 or 5
    UI_PREGAME_AUTO_LOGIN         = 79,  // parameter: UiAutoLogin
    UI_PREGAME_LOGGED_IN          = 80,  // parameter: the login reply
    UI_PREGAME_CAMERA_PRESET      = 81,  // parameter: preset 0..3 (as the pointer value)
    UI_PREGAME_CHAR_SELECT_MSG    = 82,
    UI_PREGAME_SHOW_SCREEN        = 83,  // parameter: 1 show, 0 hide (as the pointer value)
};
struct UiAutoLogin {
    const wchar_t* account;
    const wchar_t* password;
    const wchar_t* character;
};
