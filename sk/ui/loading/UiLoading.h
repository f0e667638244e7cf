// The loading screen (Game frame child 0). Create parameter: the three words
// of UI_MSG_LOADING_START. Class message 70 closes it.
#pragma once
#include "engine/frame/Frame.h"

constexpr uint32_t UI_LOADING_CLOSE = 70;
uint32_t UiLoadingProc(const FrameMsgHdr* hdr, void* param, void* result);
