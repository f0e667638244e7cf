// The reconnect dialog: offers to return to the game the character was in.
// Create parameter: the text id. Notifies 6 accept, 7 decline.
#pragma once
#include "engine/frame/Frame.h"

uint32_t UiReconnectProc(const FrameMsgHdr* hdr, void* param, void* result);
