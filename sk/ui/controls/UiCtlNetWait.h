// The network wait dialog shown while a request is pending; notifies
// DLGNETCANCEL_NOTIFY_CANCELLED when the user cancels.
#pragma once
#include "engine/frame/Frame.h"

constexpr uint32_t DLGNETCANCEL_NOTIFY_CANCELLED = 7;

uint32_t DlgNetCancelProc(const FrameMsgHdr* hdr, void* param, void* result);
