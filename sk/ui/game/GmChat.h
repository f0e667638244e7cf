// The chat window of the game view (its child 12). Game thread.
#pragma once
#include "engine/frame/Frame.h"

uint32_t GmChatProc(const FrameMsgHdr* hdr, void* param, void* result);
