// Account creation (Game frame child 1) and account edit (child 2).
#pragma once
#include "engine/frame/Frame.h"

uint32_t UiAccountCreateProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiAccountEditProc(const FrameMsgHdr* hdr, void* param, void* result);
