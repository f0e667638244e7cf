// The agent status control (one agent, or one player, as a small panel of a
// health bar, an energy bar, the name and a row of status dots), the status
// dot control (up to four condition dots and a combo icon), and the target
// panel (the player's target with its health bar and name, tinted by its
// team colour, with a button that clears the selection).
//
// The player's own bars (the game view's "StatEnergy" and "StatHealth",
// frame style AGENT_STATUS_STYLE_STAT_BAR) created without an agent follow
// the controlled character on their time tick. The bars are the game's stat
// bars with a range of 2048; the stat bar draws no mark of the value still
// to come, so the mark is worked out (GmAgentStatusFill) but not sent.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/agentview/AgentView.h"
#include "sk/ui/game/api/GmApi.h"

#include <cstdint>

enum : uint32_t {
    AGENT_STATUS_STYLE_NO_DOT         = 0x1000,
    AGENT_STATUS_STYLE_STRETCH        = 0x2000,
    AGENT_STATUS_STYLE_CORE_ACTIONS   = 0x4000,
    AGENT_STATUS_STYLE_HIGHLIGHT      = 0x8000,
    AGENT_STATUS_STYLE_SHOW_ENERGY    = 0x10000,
    AGENT_STATUS_STYLE_SHOW_HEALTH    = 0x20000,
    AGENT_STATUS_STYLE_TRACK_PRESENCE = 0x40000,
    AGENT_STATUS_STYLE_STAT_BAR       = 0x80000,
    AGENT_STATUS_STYLE_COLOR_BY_AGENT = 0x100000,
    AGENT_STATUS_STYLE_ALT_SKIN       = 0x200000,
    AGENT_STATUS_STYLE_ALWAYS_HEALTH  = 0x400000,
};
// Children of the status control.
enum : uint32_t {
    AGENT_STATUS_CHILD_CORE_ACTIONS = 0,
    AGENT_STATUS_CHILD_PARTY        = 1,
    AGENT_STATUS_CHILD_NAME         = 2,
    AGENT_STATUS_CHILD_HEALTH       = 3,
    AGENT_STATUS_CHILD_ENERGY       = 4,
    AGENT_STATUS_CHILD_DOT          = 5,
};
// Class messages of the status control (the value in the parameter).
enum : uint32_t {
    AGENT_STATUS_MSG_SET_AGENT    = 70,
    AGENT_STATUS_MSG_SET_ACTIVE   = 71,
    AGENT_STATUS_MSG_SET_PLAYER   = 72,
    AGENT_STATUS_MSG_SET_SELECTED = 73,
};
// Display flags.
enum : uint32_t {
    AGENT_STATUS_DEAD     = 0x1,
    AGENT_STATUS_INACTIVE = 0x2,
    AGENT_STATUS_HOVER    = 0x4,
    AGENT_STATUS_GONE     = 0x8,
    AGENT_STATUS_SELECTED = 0x10,
};
// UI_MSG_SELECT_AGENT and UI_MSG_SELECT_PLAYER: the record and its flags
// are the game view's input's (GmViewSelectRecord, UiMsgGameSelect).

constexpr uint32_t AGENT_STATUS_RANGE = 2048;

// What one bar is sent: its value and mark out of AGENT_STATUS_RANGE, the
// number shown (with hasNumber) and the signed regeneration pips.
struct GmAgentStatusBar {
    uint32_t value, mark;
    bool     hasNumber;
    uint32_t number;
    int32_t  pips;
};
// A bar filled from a stat. The level is the smaller of the fraction and the
// pending value; a stat bar shows trunc(max(minimum, level x maximum) +
// 0.001) (0 when dead) and round(regeneration x maximum / pipStep) pips.
// scale 0 means none: value round(level x 2048), mark round(pending x 2048);
// else value round(level x scale x 2048), mark round(scale x 2048). Values
// from the server that are not finite count as 0; value and mark are kept
// inside the range and the value never above the mark.
GmAgentStatusBar GmAgentStatusFill(const AvCharStat& stat, bool statBar, bool dead, float pipStep,
                                   uint32_t minimum, float scale);
// The health bar's skin for a status word: 7 for 0x40, else 0 for 1, else 1
// for 0x400, else 5.
uint32_t GmAgentStatusHealthSkin(uint32_t status);
// The select flags of a left click: 6 or 7 (double) on a stat bar, else 6 or 3.
uint32_t GmAgentStatusSelectFlags(bool statBar, bool doubleClick);
// The name colour for the display flags.
uint32_t GmAgentStatusNameColor(uint32_t displayFlags, bool highlight);

uint32_t GmAgentStatusProc(const FrameMsgHdr* hdr, void* param, void* result);
// The display flags of a status control (0 for a frame that is not one).
uint32_t GmAgentStatusGetFlags(uint32_t frameId);
uint32_t GmAgentStatusGetAgent(uint32_t frameId);

// The status dot control: class message 70 shows an agent.
uint32_t GmAgentStatusDotProc(const FrameMsgHdr* hdr, void* param, void* result);
// Dots for a status word, bits 0..3 for children 1..4 (status 0x80, 0x2,
// 0x800, 0x8000); the combo icon image for a state (-1 hidden).
uint32_t GmAgentStatusDotMask(uint32_t status);
int32_t  GmAgentStatusComboImage(uint32_t comboState);

// The target panel ("Target"): children 0 status, 1 backdrop, 2 clear button.
enum : uint32_t {
    AGENT_SELECTION_CHILD_STATUS   = 0,
    AGENT_SELECTION_CHILD_BACKDROP = 1,
    AGENT_SELECTION_CHILD_CLEAR    = 2,
};
constexpr float AGENT_SELECTION_FLASH_OPACITY = 0.65f;
uint32_t GmAgentSelectionProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmAgentSelectionBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
// The backdrop tint (0: none) from the facts the panel reads: in a game
// map, a valid character, hostile when the mission asks for it, with a team
// token other than "cnon" and "nnon": the team colour with alpha 0x80.
uint32_t GmAgentSelectionTint(bool gameMap, bool validCharacter, bool hostileOnly, uint32_t allegiance,
                              uint32_t teamToken, uint32_t teamColor);

// Until the HUD windows keep their places, the player's bars and the target
// panel stand centred at the bottom of the game view: the health bar above
// the energy bar, the target panel above both. Children that are missing
// are skipped.
void GmAgentStatusPlaceDefaults(uint32_t view);
