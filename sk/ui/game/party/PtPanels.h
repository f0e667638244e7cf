// The party window's floating panels: the redirect panel (the game view's
// child 90 on a redirect offer) and the battle guide ("PartyBattle", the
// floating window the game view opens for the leader of a queued party in
// a battle outpost). Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// --- Redirect panel ---------------------------------------------------------------
//
// Tells every member about the party's redirect offer; the leader also gets
// the button that accepts it (PartyCliRedirect). It follows the leader flag.
enum : uint32_t {
    PT_REDIRECT_CHILD_BUTTON = 0,
    PT_REDIRECT_CHILD_TEXT   = 1,
};
constexpr uint32_t PT_REDIRECT_TEXT_LEADER = 1224, PT_REDIRECT_TEXT_MEMBER = 1225, PT_REDIRECT_TEXT_ACCEPT = 1226;
uint32_t PtRedirectProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- Battle guide -----------------------------------------------------------------
//
// Lists the party client's battles (types 8 and 9 never) sorted by type in
// the order 6, 7, 0, 1, 3, 2, 5, 4; enters the selected one (type 3 with
// the typed name, type 7 after a confirmation), leaves the queue (its
// button and the close box both do), or asks for a tournament's details
// (UI_MSG_MISSION_STATUS_BUTTON_THIRD). The list's item code is the battle
// id + 1 (battle 0 is a valid id, code 0 names no item). The remembered
// battle type and one typed name per kind of battle outpost (region type 4
// or 15) live in the game interface's context (GmApiGetBattleGuide*).
enum : uint32_t {
    PT_BATTLE_CHILD_ENTER   = 0,
    PT_BATTLE_CHILD_LEAVE   = 1,
    PT_BATTLE_CHILD_DETAILS = 2,
    PT_BATTLE_CHILD_CONFIRM = 3,
    PT_BATTLE_CHILD_NAME    = 4,
    PT_BATTLE_CHILD_VIEW    = 5,
    PT_BATTLE_CHILD_LABEL   = 6,
};
// An entry's double click, as it reaches the guide through the list.
constexpr uint32_t PT_BATTLE_ENTRY_NOTIFY_DOUBLE_CLICK = 8;
// The battle types the guide knows (0..10); 11 names none.
constexpr uint32_t PT_BATTLE_TYPES = 11, PT_BATTLE_TYPE_NONE = 11;
// The list's sort code of a battle type (lower first); 0 with a log line
// for a type the table does not hold.
uint32_t PtBattleGuideSortCode(uint32_t type);
// The enter button's label and whether it is enabled for a selected battle
// of the type (none: PT_BATTLE_TYPE_NONE); hasName: the name box holds
// text; ticketType: the battle's tournament's ticket type. False for a type
// the guide cannot enter (8, 9, beyond 10): no label, disabled.
bool     PtBattleGuideEnterLabel(uint32_t type, bool hasName, uint32_t ticketType, uint32_t* text, bool* enabled);

// The tournaments of the tournament battles are the mission client's
// (MissionCliTournamentGet); a battle whose tournament it does not list is
// left out of the list with a log line. The list follows the battles
// (UI_MSG_PARTY_BATTLES_CHANGED) and the tournaments
// (UI_MSG_TOURNAMENTS_CHANGED).

// The window (row 27 of the game view's floating windows) and its entries
// (create parameter: the battle id).
uint32_t PtBattleGuideProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtBattleEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
// The battle ids the list shows, first to last (test reading).
uint32_t PtBattleGuideGetListed(uint32_t frameId, uint32_t* out, uint32_t max);

// --- Formation panel ----------------------------------------------------------------
//
// The outpost's content of the party window (PtFormationProc in PtFrame.h).
// The enter button is shown to the leader while the membership is unlocked
// and disabled while a request or the mission choice is on its way
// (PtFormationGetFlags: 1 waiting for the mission choice or the ready
// answer, 2 a request sent).
enum : uint32_t {
    PT_FORMATION_CHILD_ENTER     = 0,
    PT_FORMATION_CHILD_REMOVE    = 1,
    PT_FORMATION_CHILD_LEAVE     = 2,
    PT_FORMATION_CHILD_SEARCH    = 4,
    PT_FORMATION_CHILD_HEADER    = 6,   // the invitation panel's group header, a plain rule
    PT_FORMATION_CHILD_MODE      = 7,   // the mode toggle, while CharCliHasAltMode
    PT_FORMATION_CHILD_INVITE    = 8,
    PT_FORMATION_CHILD_JOIN      = 9,   // the invitation panel (PtJoinProc)
    PT_FORMATION_CHILD_ERROR_BOX = 10,
    PT_FORMATION_CHILD_SMALL_BOX = 11,
};
enum : uint32_t {
    PT_INVITE_CHILD_VIEW   = 0,   // a scrolling view over the own party's roster
    PT_INVITE_CHILD_BUTTON = 1,
    PT_INVITE_CHILD_NAME   = 2,
};
// What the enter button does.
enum : uint32_t {
    PT_ENTER_QUEUE       = 0,   // 159
    PT_ENTER_LEAVE_QUEUE = 1,   // 160
    PT_ENTER_CONFIRM     = 2,   // 170
    PT_ENTER_START       = 3,   // 172
    PT_ENTER_READY       = 4,   // 161, or the mission choice
};
uint32_t PtFormationEnterAction(bool battleOutpost, bool queued, uint32_t missionFlags, bool pendingStart);
// The enter button's label (text id).
uint32_t PtFormationEnterLabel(uint32_t missionFlags, uint32_t regionType, bool battleOutpost);
// A party below the mission's minimum asks before it enters: mission flag
// 0x100 without 0x80000.
bool     PtFormationAsksSmallParty(uint32_t missionFlags, uint32_t members, uint32_t minimum);
uint32_t PtFormationGetFlags(uint32_t frameId);
// The invite panel: the own party's roster with the invite button and the
// name box below it. An invitation goes at most once a second (TimeGetMs):
// a typed name first, else the selected agent or player when it may be
// invited (PtUtilIsInvitable).
uint32_t PtInviteProc(const FrameMsgHdr* hdr, void* param, void* result);
