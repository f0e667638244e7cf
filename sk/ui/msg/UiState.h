// Which screen the interface shows, as UI_MSG_GET_UI_STATE asks the Game
// frame: the screens are its children and the state is derived from which
// of them exist (a child being destroyed does not count); it is never
// stored. Game thread.
#pragma once
#include <cstdint>

enum UiState : uint32_t {
    UI_STATE_ACCOUNT_EDIT                = 0,
    UI_STATE_LOGIN                       = 1,
    UI_STATE_CHAR_SELECT                 = 2,
    UI_STATE_PREGAME_CHAR_CREATE_PREPARE = 3,
    UI_STATE_CHAR_CREATE                 = 4,
    UI_STATE_PREGAME                     = 5,
    UI_STATE_STORE                       = 6,
    UI_STATE_LOADING                     = 7,
    UI_STATE_GAME                        = 8,
    UI_STATE_GAME_LEAVING                = 9,
    UI_STATE_NONE                        = 10,
};

// The state, asked of the Game frame; UI_STATE_NONE without one. Defined
// with the Game frame, which answers the message.
UiState UiGetState();
