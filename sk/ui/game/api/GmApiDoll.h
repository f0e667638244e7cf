// The agent doll of the game view (sk/ui/game/GmAgentDoll.h) for the windows
// below it that show one (the vendor's tabard page): its procedure and the
// class messages they send, by the same numbers. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_API_DOLL_MSG_SET_AGENT = 84,   // agent id
    GM_API_DOLL_MSG_CAPE      = 89,   // const GuildTabard* (copied), null: the guild's
    GM_API_DOLL_MSG_PRESET    = 90,   // u32 {preset, keep}
};

uint32_t GmAgentDollProc(const FrameMsgHdr* hdr, void* param, void* result);
