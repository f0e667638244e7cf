// The page on which the player chooses the kind of a new character: PvE or
// PvP (child 2 of the pre-game frame). Notifies 7 with the card index
// (0 PvE, 1 PvP) and 6 to go back.
#pragma once
#include "engine/frame/Frame.h"

uint32_t PvpPvmPageProc(const FrameMsgHdr* hdr, void* param, void* result);
