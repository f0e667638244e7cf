// The skills as they are used, in two HUD windows of the game view.
//
// "SkillMonitor" (child 102) keeps one agent monitor per agent that used a
// skill, as its child 0x1000000 + agent; only the monitor of the agent the
// player selected by hand shows (the others stand at opacity 0 and fade in
// within 0.1 s when their agent is selected). An agent monitor shows each
// activation as a skill progress control filling the monitor and each skill
// used without activation time as a smaller icon in the corner; every icon
// fades out 5 s after its activation time. A monitor goes with its agent.
//
// "SkillWarmup" (child 104) shows the controlled character's activations of
// at least GM_SK_WARMUP_MIN_SECONDS as a bar that fills over the activation
// time and fades out when the skill is executed (1 s), interrupted (2 s) or
// its bar is full (1 s).
//
// Both follow the agent view's skill messages: UI_MSG_SKILL_WARMING_UP (an
// activation starts: {agent, skill, seconds, ...}), UI_MSG_SKILL_EXECUTED
// (it ended), UI_MSG_SKILL_INTERRUPTED (it was stopped) and
// UI_MSG_SKILL_USED (a skill without activation time), each {agent, skill,
// ...}. Agents and skills come from the server: an agent id of 0 or at
// least GM_SK_MONITOR_AGENT_TERM and a skill of 0 are logged and dropped.
// Neither window takes the mouse; a click on a monitor's icon with the
// call-target key held sends the skill to the party (CharCliSkillMonitorRequest).
// Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Child codes: agent monitors under the skill monitor; inside a monitor the
// icons of instant skills (the fast-boost range, also the warm-up bar's
// icons) and of activations (the warm-up range). A range's counter never
// takes its last code.
constexpr uint32_t GM_SK_MONITOR_CHILD_FIRST = 0x1000000;
constexpr uint32_t GM_SK_MONITOR_CHILD_TERM  = 0x1FFFFFF;
constexpr uint32_t GM_SK_MONITOR_AGENT_TERM  = GM_SK_MONITOR_CHILD_TERM - GM_SK_MONITOR_CHILD_FIRST;
constexpr uint32_t GM_SK_FAST_BOOST_FIRST    = 0x1000000;
constexpr uint32_t GM_SK_FAST_BOOST_TERM     = 0x1FFFFFF;
constexpr uint32_t GM_SK_WARMUP_FIRST        = 0x2000000;
constexpr uint32_t GM_SK_WARMUP_TERM         = 0x2FFFFFF;

// The start of UI_MSG_SKILL_WARMING_UP's record (the agent view's warm-up
// message, whose duration follows): the agent, the skill and the seconds
// the activation takes.
struct GmSkActivationMsg {
    uint32_t agent, skill;
    float    seconds;
};
static_assert(sizeof(GmSkActivationMsg) == 12, "activation record");

// The shortest activation the warm-up bar shows.
constexpr float GM_SK_WARMUP_MIN_SECONDS = 1.5f;
// The seconds an icon of a monitor stays after its activation time.
constexpr float GM_SK_MONITOR_ICON_STAY = 5.0f;

uint32_t GmSkMonitorProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmSkMonitorAgentProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmSkWarmupProc(const FrameMsgHdr* hdr, void* param, void* result);

// The code after code in [first, term): term - 1 goes back to first.
uint32_t GmSkMonitorNextCode(uint32_t code, uint32_t first, uint32_t term);
// The warm-up bar's height for a width and the height offered: 8 % of the
// width, no more than offered, at least 20.
float GmSkWarmupHeight(float width, float height);
