// The roster's item frames: the player entry with the player's heroes as
// nested hero entries (child code agent + PT_PLAYER_CHILD_HERO_FIRST, at
// most PT_PLAYER_HEROES, shifted up and renumbered when one leaves), the
// henchman entry and the party listing entry of an invitation (the
// team-agent entry is PtMinions.h's). Each shows its member's name in a
// PtEntryNameProc label (child 0) and reports a click on it upward as PT_ENTRY_NOTIFY_SELECT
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

//
// The player entry also holds, for the player's own character in an
// outpost (not observing), a status menu whose two items set and clear the
// player's toggle (182, sent only when it changes); an assist button shown
// while the player has called an agent (a click selects the agent; it
// marks the party's latest call and hangs on the right of an entry whose
// centre is at or left of the screen's middle); and, for the player's own
// entry in an outpost of a mission without flag 0x4000000 and while the
// hero pool has a hero, the add-hero list (PtHeroAdd.h), hidden while the
// membership is locked. A hero entry of one of the player's own heroes has
// a commander button numbered by its place (1-7) that opens and closes the
// hero's commander and follows the commander window.
constexpr uint32_t PT_PLAYER_HEROES = 7;
enum : uint32_t {
    PT_ENTRY_CHILD_NAME        = 0,
    PT_HERO_CHILD_COMMANDER    = 1,
    PT_PLAYER_CHILD_STATUS     = 1,
    PT_PLAYER_CHILD_ASSIST     = 2,
    PT_PLAYER_CHILD_HERO_ADD   = 3,
    PT_PLAYER_CHILD_HERO_FIRST = 4,   // + the hero's agent
};
// Hero entry class message: its display index (0-6).
constexpr uint32_t PT_HERO_MSG_SET_INDEX = 72;
// A hero entry's hero id before it knows one.
constexpr uint32_t PT_HERO_NONE = 38;

uint32_t PtPlayerProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtHeroProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtHenchmanProc(const FrameMsgHdr* hdr, void* param, void* result);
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
// The agent the player entry's player has called (0: none), and a hero
// entry's display index (-1: none); test readings.
uint32_t PtPlayerGetCalled(uint32_t entryFrameId);
int32_t  PtHeroGetIndex(uint32_t entryFrameId);
// The assist button's side: the right when the entry's centre is at or
// left of the middle of the root.
bool     PtPlayerAssistOnRight(float centreX, float rootWidth);
