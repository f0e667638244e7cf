// The placement control: a frame laid over a game window (its target, a
// sibling with a given child code) while the window layout page is open. It
// outlines the target, draws eight resize handles and the target's title, and
// turns drags of its handles and body and the arrow keys into new positions
// of the target, stored at once in the target's window preference.
//
// It follows the layout page's broadcasts: UI_MSG_OPTIONS_CUSTOMIZE shows or
// hides it, UI_MSG_CUSTOMIZE_CLOSED destroys it, and a change of its window
// preference made elsewhere re-positions it on the next time tick. Game
// thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Create parameter.
struct UiCtlPlaceCreate {
    uint32_t targetCode;  // the target: the sibling with this child code
    uint32_t windowPref;  // the target's window preference
};

uint32_t UiCtlPlaceProc(const FrameMsgHdr* hdr, void* param, void* result);

// Outline colours: with the key focus, under the mouse, otherwise.
enum : uint32_t {
    UICTLPLACE_COLOR_FOCUS = 0xffffff00,
    UICTLPLACE_COLOR_HOVER = 0xffffffff,
    UICTLPLACE_COLOR_IDLE  = 0xffc8c8c8,
};
// Half the side of a handle's box.
constexpr float UICTLPLACE_HANDLE_HALF = 4;
