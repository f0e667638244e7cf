// The game's dialog frame class, added on top of dialogs (FrameSubclass with
// parameter 0) so that they look and behave like the game's windows.
#pragma once
#include "engine/frame/Frame.h"

uint32_t UiCtlDlgProc(const FrameMsgHdr* hdr, void* param, void* result);
