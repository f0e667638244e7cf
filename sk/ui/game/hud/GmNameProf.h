// The name-and-profession label: a player's name with the professions
// beside it, as the agent name label shows them (GmAgentName.h: class
// messages GM_AGENT_NAME_MSG_SET_COLOR for both texts, ..._SET_PLAYER for
// the player id, ..._SET_NAME for a name of the caller's). A player whose
// character is not in view still shows the professions of the player's
// record, without a level. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

uint32_t GmNameProfProc(const FrameMsgHdr* hdr, void* param, void* result);
