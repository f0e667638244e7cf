// The upkeep info tooltip: what an effect the player keeps up on a target
// is: the skill's name, the target's name (a character's own name, else a
// general word) and a fixed line of explanation, stacked from the top. The
// effects window attaches it to its upkeep icons with FrameSetTooltip and a
// GmUpkeepInfoCreate record. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

struct GmUpkeepInfoCreate {
    uint32_t buffId, skillId, targetAgent;
};
static_assert(sizeof(GmUpkeepInfoCreate) == 12, "the upkeep tip's create record");

// Children: the three lines.
enum : uint32_t {
    GM_UPKEEP_INFO_CHILD_SKILL  = 0,
    GM_UPKEEP_INFO_CHILD_TARGET = 1,
    GM_UPKEEP_INFO_CHILD_LINE   = 2,
};
constexpr uint32_t GM_UPKEEP_INFO_SKILL_COLOR    = 0xFFFFFF80;
constexpr uint32_t GM_UPKEEP_INFO_TEXT_COLOR     = 0xFFFFFFFF;
constexpr uint32_t GM_UPKEEP_INFO_TEXT_NOT_CHAR  = 704;   // a target that is no character
constexpr uint32_t GM_UPKEEP_INFO_TEXT_EXPLAINED = 1114;

uint32_t GmUpkeepInfoProc(const FrameMsgHdr* hdr, void* param, void* result);
