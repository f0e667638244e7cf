// The game controls' spinner: up and down arrows that notify 7 and 6 (the
// product's stand-in until the game controls have it). Class message 79
// gives it its range {low, high}. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

uint32_t UiCtlSpinnerProc(const FrameMsgHdr* hdr, void* param, void* result);
