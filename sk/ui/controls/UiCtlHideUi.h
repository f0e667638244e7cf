// The hide-interface button: a game check button. While it is checked, one
// second without mouse or key input starts a ten-second countdown on its
// label; when it runs out the whole interface and the cursor disappear until
// the next input, which also starts the wait again. Unchecking or destroying
// the button shows the interface again. One button at a time: creating a
// second one destroys the first.
//
// Notifications 7 (checked) and 8 (unchecked) reach the parent as the
// button's own. Game thread only; the input handlers run from the event
// dispatch of the game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    UICTLHIDEUI_TEXT_LABEL      = 50513,
    UICTLHIDEUI_IDLE_SECONDS    = 1,   // without input before the countdown starts
    UICTLHIDEUI_COUNTDOWN       = 10,  // seconds shown on the label
    TIMER_COUNTDOWN_DELAY       = 1,   // the frame timer of the idle wait
};

uint32_t UiCtlHideUiProc(const FrameMsgHdr* hdr, void* param, void* result);
