// The agent commander: the floating window ("AgentCommander0".."6", the
// hero-commander slots' dialogs) that commands one hero of the player's
// party or shows the player's own character. Its title names the agent, its
// profession and, for a hero, its number (the roster index + 1); it holds
// the agent's doll, health and energy bars, its effects and the effects it
// keeps up (two rows hanging below the window), the agent's skill bar (one row,
// usable in an explorable area, opening the deck builder in an outpost),
// three AI-mode buttons and the target button that
// locks the hero on the current foe or releases what it carries.
//
// The game view opens it (GmViewDialogOpen, dialog = slot) and gives it the
// agent with GM_AGENT_COMMANDER_MSG_SET_AGENT. It broadcasts
// UI_MSG_AGENT_COMMANDER_AGENT_SET {agent} when given one and
// UI_MSG_AGENT_COMMANDER_CLOSED {agent} when closed, and answers
// UI_MSG_AGENT_COMMANDER_IS_OPEN {agent, out answer} for its agent.
// Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/game/api/GmApi.h"

#include <cstdint>
#include <string>

// Class messages.
enum : uint32_t {
    GM_AGENT_COMMANDER_MSG_SET_AGENT = 70,   // window and buttons: const uint32_t* agent
    GM_AGENT_COMMANDER_MSG_SET_MODE  = 71,   // AI button: the mode (value), below CHAR_AI_MODES
};
// Children.
enum : uint32_t {
    GM_AGENT_COMMANDER_CHILD_AI_FIRST = 0,   // 0, 1, 2: AI modes 0, 1, 2
    GM_AGENT_COMMANDER_CHILD_DOLL     = 3,
    GM_AGENT_COMMANDER_CHILD_EFFECTS  = 4,   // the agent's effects (GmEffect.h)
    GM_AGENT_COMMANDER_CHILD_SKILLS   = 5,   // the skill bar (GmSkBar.h)
    GM_AGENT_COMMANDER_CHILD_ENERGY   = 6,
    GM_AGENT_COMMANDER_CHILD_HEALTH   = 7,
    GM_AGENT_COMMANDER_CHILD_TARGET   = 8,
    GM_AGENT_COMMANDER_CHILD_UPKEEP   = 9,   // the effects it keeps up
};
// Art (archive files): the AI buttons' six 32 x 32 faces (mode m: 2m, and
// 2m + 1 selected) in a 128 x 64 sheet, the target button's four in a
// 128 x 32 strip (0 lock, 1 locked, 2 disabled, 3 release), and the
// highlight both draw over a face under the mouse.
enum : uint32_t {
    GM_AGENT_COMMANDER_ART_AI        = 0x104125a,
    GM_AGENT_COMMANDER_ART_TARGET    = 0x104125b,
    GM_AGENT_COMMANDER_ART_HIGHLIGHT = 0x102573b,
};

// The window's title for an agent: a hero's (text 50497: its number, the
// profession line with the level and its name) or any other agent's (44155:
// the profession line and the name), coded.
std::wstring GmAgentCommanderTitle(uint32_t agent);
// A foe the target button locks on: a valid character of allegiance 2 or 3.
bool         GmAgentCommanderIsFoe(uint32_t agent);
// The target button's face: 2 disabled, else 3 while the agent carries a
// linked agent, 1 while the hero is locked on a target, 0 otherwise; and
// whether it is enabled (an explorable map, and a carried agent, a locked
// target or a foe selected).
struct GmAgentCommanderTargetFace {
    bool     enabled;
    uint32_t image;
};
GmAgentCommanderTargetFace GmAgentCommanderTargetFaceOf(uint32_t agent);

// What the commanders' buttons share (the pet commander's too): the
// centred 32 x 32 face of a button, and the highlight over it on layer 5
// while the mouse is over the button; a button's plain tooltip (null
// clears it).
void GmCommanderPaintFace(uint32_t frame, const FramePaintMsg& paint, HFrameImageList faces, uint32_t image,
                          HFrameImageList highlight);
void GmCommanderSetTip(uint32_t frame, const wchar_t* coded);
// The two effect rows hanging below a commander of the width: the first
// with its top 9 below the window's bottom, the second 3 below the first,
// each measured at the width with its icon size.
void GmCommanderPlaceEffects(uint32_t first, float firstIcon, uint32_t second, float secondIcon, float width);
// The tip of a button that locks its agent (named by the coded name) on a
// target: locked on one (text 56286 with both names), else with a foe
// selected (56285, both names), else 56287 with the agent's name. Coded.
std::wstring GmCommanderTargetTip(const wchar_t* codedName, uint32_t locked);

uint32_t GmAgentCommanderProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmAgentCommanderAiBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmAgentCommanderTargetBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
