// The skill card: one skill in full (icon, name, optional tag line, stat
// row, and the description at the agent's level for the skill, or at the
// default levels without an agent); the skill lists show their selected
// skill on it, and its icon can be dragged out when the parent
// allows it (payload {skill, agent, 8}, drag kind 8). Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_CTL_SKILL_CARD_MSG_SET_AGENT = 70,
    GM_CTL_SKILL_CARD_MSG_SET_FLAGS = 71,  // 0x1 greyed icon, 0x2 tag text 903, 0x4 tag text 904 (0x2 wins)
    GM_CTL_SKILL_CARD_MSG_SET_SKILL = 72,  // 0 none; an id off the skill table shows as none
};
// The parent's answers to a drag: the size (FrameSize*, preset 56 x 56)
// and the permission (u32*, preset 0; non-zero lets the drag start).
enum : uint32_t {
    GM_CTL_SKILL_CARD_NOTIFY_DRAG_SIZE  = 6,
    GM_CTL_SKILL_CARD_NOTIFY_DRAG_ALLOW = 7,
};

uint32_t GmCtlSkillCardProc(const FrameMsgHdr* hdr, void* param, void* result);
