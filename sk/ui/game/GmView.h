// The game view (Game frame child 6). Create parameter: the mission connect
// flags.
#pragma once
#include "engine/frame/Frame.h"

uint32_t GmViewProc(const FrameMsgHdr* hdr, void* param, void* result);
