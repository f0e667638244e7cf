// The party roster: one party's players (with their heroes), henchmen, team
// agents and, in outposts, its invitations, as item frames of frame lists in
// arrival order, with per-type counts and one selection. Its parent hears
// when the roster becomes empty or not (PT_ROSTER_NOTIFY_MEMBERS, 1 for the
// first member, 0 when the last left) and each selection change
// (PT_ROSTER_NOTIFY_SELECTION, a PtSelection*). Create parameter: the party
// id itself (0: the own party). Messages about other parties are ignored.
//
// Children: 0 players, 1 henchmen, 2 incoming invitations (outposts, with
// ROSTER_STYLE_INCOMING_INVITES_ONLY, which has no other list), 3 pets,
// 4 other team agents, 5 outgoing invitations (outposts), 7 and 8 the
// headers of lists 4 and 3 (shown while their list has an item), 9 the
// party's name (ROSTER_STYLE_SHOW_NAME). Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/game/party/PtUtil.h"

#include <cstdint>

enum : uint32_t {
    ROSTER_STYLE_MARKED_AGENTS_ONLY  = 0x1000,   // a team agent only with monster flag 0x400
    ROSTER_STYLE_DIM_NAME            = 0x4000,   // the party's name at opacity 0.7
    ROSTER_STYLE_INCOMING_INVITES_ONLY = 0x8000, // the first invitation is selected at once
    ROSTER_STYLE_SHOW_NAME           = 0x10000,
    ROSTER_STYLE_ITEM_MASK           = 0x7FFF,   // passed on to the entries
};
enum : uint32_t {
    PT_ROSTER_CHILD_PLAYERS     = 0,
    PT_ROSTER_CHILD_HENCHMEN    = 1,
    PT_ROSTER_CHILD_INVITES_IN  = 2,
    PT_ROSTER_CHILD_PETS        = 3,
    PT_ROSTER_CHILD_AGENTS      = 4,
    PT_ROSTER_CHILD_INVITES_OUT = 5,
    PT_ROSTER_CHILD_AGENTS_HEAD = 7,
    PT_ROSTER_CHILD_PETS_HEAD   = 8,
    PT_ROSTER_CHILD_NAME        = 9,
};
enum : uint32_t {
    PT_ROSTER_MSG_GET_SELECTION = 70,   // out PtSelection
    PT_ROSTER_MSG_TAKE_CHANGED  = 71,   // out u32: the changed flag, then cleared
};
enum : uint32_t {
    PT_ROSTER_NOTIFY_MEMBERS   = 6,
    PT_ROSTER_NOTIFY_SELECTION = 7,
};
// What an entry tells the roster through its list: PT_ENTRY_NOTIFY_SELECT
// with a PtSelection* (the entry asks to be selected or deselected), and a
// team-agent entry PT_ENTRY_NOTIFY_PET_CHANGED with its agent.
enum : uint32_t {
    PT_ENTRY_NOTIFY_PET_CHANGED = 6,
    PT_ENTRY_NOTIFY_SELECT      = 7,
};
// The roster tells the selected entry (class message 70, a PtSelection*).
constexpr uint32_t PT_ENTRY_MSG_SELECTION = 70;
// Monster flags of the team agents: 0x4100 never listed, 0x400 the marked
// ones.
constexpr uint32_t PT_MONSTER_FLAGS_UNLISTED = 0x4100, PT_MONSTER_FLAG_MARKED = 0x400;

uint32_t PtRosterProc(const FrameMsgHdr* hdr, void* param, void* result);
// The roster's counts by member type (types 2, 4, 5 and 9 are counted) and
// their total; 0 for a frame that is not a roster.
uint32_t PtRosterGetCount(uint32_t frameId, uint32_t memberType);
uint32_t PtRosterGetTotal(uint32_t frameId);
// The two class messages every roster answers (PT_ROSTER_MSG_GET_SELECTION
// with the selection, PT_ROSTER_MSG_TAKE_CHANGED with *changed, then
// cleared); false for any other message.
bool     PtRosterAnswer(uint32_t msgId, const PtSelection& selection, uint32_t* changed, void* result);
// A roster's list follows the roster's enabled state: the mouse, and each
// of its items (null list: nothing).
void     PtRosterEnableList(uint32_t list, bool enable);
