// What the effects window and its icons share: the icons' procedures,
// create records, class messages and notifications. The window is the only
// caller. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/char/CharCliTypes.h"

#include <cstdint>

// Icon procedures by kind (create records below; the mode, counter and
// morale icons take the agent alone).
uint32_t GmEffectSkillIconProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmEffectUpkeepIconProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmEffectModeIconProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmEffectCounterIconProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmEffectMoraleIconProc(const FrameMsgHdr* hdr, void* param, void* result);

struct GmEffectSkillIconCreate {
    uint32_t agent, skill;
};
struct GmEffectUpkeepIconCreate {
    uint32_t                     sourceAgent;
    CharClient::BuffSource       buff;
};
struct GmEffectAgentIconCreate {
    uint32_t agent, windowStyles;
};

// Class messages every icon answers, and the skill icon's buff.
enum : uint32_t {
    GM_EFFECT_ICON_MSG_ACTIVATE = 70,  // the pop: bool (uintptr) the window has style HUD
    GM_EFFECT_ICON_MSG_QUADRANT = 71,  // the window's quadrant flags (uintptr)
    GM_EFFECT_ICON_MSG_ADD_BUFF = 72,  // const CharClient::BuffTarget*
};
// Notifications of an icon to the window.
enum : uint32_t {
    GM_EFFECT_ICON_NOTIFY_ACTIVE = FRAME_NOTIFY_EX,      // (re)started: sort and pop
    GM_EFFECT_ICON_NOTIFY_GONE   = FRAME_NOTIFY_EX + 1,  // to be destroyed
};

// The flag preference that takes every effect tooltip away.
constexpr uint32_t GM_EFFECT_PREF_NO_TIPS = 51;
