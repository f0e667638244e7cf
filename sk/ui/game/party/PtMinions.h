// The party's team agents: the "PartyMinions" window (a scrolling view of a
// minion roster, sized to it), the minion roster (the own party's team
// agents in two lists under headers: list 1 the ones of monster flag
// 0x100, list 2 those of 0x4000; others are not listed), the team-agent
// entry of both rosters (a name label and, for a pet, the commander button
// with the pet's number) and the agent-commander button (a numbered check
// box that opens and closes a commander window).
//
// Team-agent entry: create parameter a {party, pointer to the agent}
// record (PartyCliEntryMsg). It tells its parent PT_ENTRY_NOTIFY_PET_CHANGED
// with the agent when the agent became a pet after the entry was made; its
// button opens (UI_MSG_PET_COMMANDER_OPEN) and closes
// (UI_MSG_PET_COMMANDER_CLOSE) the pet's commander and follows the
// commander's UI_MSG_PET_COMMANDER_OPENED / _CLOSED. A pet's number is the
// count of activated heroes plus its place among the player's pets (from
// 1); UI_MSG_PET_COMMANDER_NUMBER {agent, out u32*} asks for it.
//
// Minion roster: class messages PT_ROSTER_MSG_GET_SELECTION and
// PT_ROSTER_MSG_TAKE_CHANGED as the party roster's; notification
// PT_ROSTER_NOTIFY_SELECTION. A team agent listed twice is logged and kept
// once. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    PT_TEAM_AGENT_CHILD_NAME      = 0,
    PT_TEAM_AGENT_CHILD_COMMANDER = 1,
};
enum : uint32_t {
    PT_MINIONS_CHILD_LIST         = 1,   // monster flag 0x100
    PT_MINIONS_CHILD_SPIRITS      = 2,   // monster flag 0x4000
    PT_MINIONS_CHILD_LIST_HEAD    = 4,
    PT_MINIONS_CHILD_SPIRITS_HEAD = 5,
};
constexpr uint32_t PT_MINION_FLAG_LISTED = 0x100, PT_MINION_FLAG_SPIRIT = 0x4000;
// The window's notification to the game view when its close box is used.
constexpr uint32_t PT_MINIONS_NOTIFY_CLOSE = 6;

struct PtPetNumberMsg {
    uint32_t  agent;
    uint32_t* number;
};

uint32_t PtMinionsProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtMinionRosterProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtTeamAgentProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtAgentCommanderBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
// The number a pet's button shows: activated heroes + the pet's place among
// the player's pets (from 1); 0 for an agent that is no pet.
uint32_t PtTeamAgentPetNumber(uint32_t agent);
