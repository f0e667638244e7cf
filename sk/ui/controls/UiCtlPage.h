// The game's page control: the engine's tabbed pages with the game's tabs and
// page frame, handed to the engine control through its metrics message.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Base: the engine page control; no insets.
uint32_t UiCtlPageProc(const FrameMsgHdr* hdr, void* param, void* result);
// Added by the page control to every tab button: the tab art (the current
// tab raised) and the label in white, grey while disabled.
uint32_t UiCtlPageTabProc(const FrameMsgHdr* hdr, void* param, void* result);
// Added by the page control to every page: the page frame art and insets.
uint32_t UiCtlPagePanelProc(const FrameMsgHdr* hdr, void* param, void* result);
