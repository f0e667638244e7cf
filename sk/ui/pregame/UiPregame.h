// The pre-game frame "UiPregame" (Game frame child 5): the 3D scene behind
// login, character select and character creation, host of the login screen
// (child 0), character select (child 1), the PvP/PvE page (child 2) and the
// download indicator (child 3).
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/msg/UiMsgPregame.h"

// Create parameter: the account name to show on the login screen, or null to
// go to character select at once.
uint32_t UiPregameProc(const FrameMsgHdr* hdr, void* param, void* result);
