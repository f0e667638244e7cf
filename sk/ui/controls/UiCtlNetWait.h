// The network wait dialog shown while a request is pending; notifies 7 when
// the user cancels.
#pragma once
#include "engine/frame/Frame.h"

uint32_t DlgNetCancelProc(const FrameMsgHdr* hdr, void* param, void* result);
