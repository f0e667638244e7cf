// The login dialog of the account screens (also the box of error 14).
// Notifies 6 accepted, 7 cancelled.
#pragma once
#include "engine/frame/Frame.h"

uint32_t UiLoginDlgProc(const FrameMsgHdr* hdr, void* param, void* result);
