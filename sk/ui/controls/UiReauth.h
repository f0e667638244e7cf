// The re-authentication panel: where a window cannot show its content until
// the player authenticates again (the friends list), a line that says so
// and a button that opens the authentication box (UiAuthBoxProc) as the
// panel's child 2. The button stays disabled while the box is open, so one
// box opens at a time; a box closed without a login enables it again.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    UIREAUTH_CHILD_BUTTON = 0,
    UIREAUTH_CHILD_TEXT   = 1,
    UIREAUTH_CHILD_BOX    = 2,
};

uint32_t UiReauthProc(const FrameMsgHdr* hdr, void* param, void* result);
