// The roster's item frames: the player entry with the player's heroes as
// nested hero entries (child code agent + PT_PLAYER_CHILD_HERO_FIRST, at
// most PT_PLAYER_HEROES, shifted up and renumbered when one leaves), the
// henchman entry, the team-agent entry and the party listing entry of an
// invitation. Each shows its member's name in a PtEntryNameProc label
// (child 0) and reports a click on it upward as PT_ENTRY_NOTIFY_SELECT
// with a PtSelection*; the roster sends the selected entry
// PT_ENTRY_MSG_SELECTION back. Create parameters: a party UI message's
// record {party, entry} (player, hero, henchman, team agent) or the party
// id itself (listing entry). A hero row the entry cannot hold (an eighth
// hero of a player, an id of 0xFFFF or more) is logged and not shown.
// Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t PT_PLAYER_HEROES = 7;
enum : uint32_t {
    PT_ENTRY_CHILD_NAME        = 0,
    PT_HERO_CHILD_COMMANDER    = 1,
    PT_PLAYER_CHILD_HERO_FIRST = 4,   // + the hero's agent
};
// Hero entry class message: its display index (0-6).
constexpr uint32_t PT_HERO_MSG_SET_INDEX = 72;

uint32_t PtPlayerProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtHeroProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtHenchmanProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtTeamAgentProc(const FrameMsgHdr* hdr, void* param, void* result);
// The party listing entry (PtPartyEntry.cpp): the leader's name (child
// PT_ENTRY_CHILD_NAME), the highlight and, from two members on, the count
// with a tooltip naming every member (PtPartyEntryBuildTip, coded). A press
// with the first button selects the leader in the game
// (UI_MSG_GAME_SELECT_PLAYER {3 with modifier bit 0, else 6; player}) and
// reports the entry; so does targeting a player of the party.
enum : uint32_t {
    PT_PARTY_ENTRY_CHILD_SELECTION = 1,
    PT_PARTY_ENTRY_CHILD_COUNT     = 2,
};
uint32_t PtPartyEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
// The tip's lines in order: each player (text 1222) followed by its heroes
// (50540), then the henchmen (1222); a hero whose owner is not in the party
// has none. The tip joins them with line breaks (text 2).
struct PtTipLine {
    uint32_t text;
    uint32_t agent;
    uint32_t player;   // the line's player, 0 for a hero or henchman
};
std::vector<PtTipLine> PtPartyEntryGetTipLines(uint32_t party);
std::wstring           PtPartyEntryBuildTip(uint32_t party);
// The hero agents a player entry shows, in display order (test reading).
uint32_t PtPlayerGetHeroes(uint32_t entryFrameId, uint32_t out[PT_PLAYER_HEROES]);
