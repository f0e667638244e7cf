// The party button: one control of PT_BUTTON_TYPES kinds, a game button
// with the party's label. Type 0 removes the roster's selected member (a
// henchman or player of the led party, one of the player's own heroes) or
// withdraws an outgoing invitation; type 1 leaves the party (and sends the
// player's heroes away); type 2 only broadcasts UI_MSG_PARTY_BUTTON_2;
// type 3 toggles the party search. Create parameter: the type itself.
// The remove button is shown while the membership is unlocked and enabled
// by its selection (PtButtonCanRemove); the leave button is shown while
// the own party has two members or more and is unlocked. Class messages:
// PT_BUTTON_MSG_SELECTION (a PtSelection*, the roster's) and
// PT_BUTTON_MSG_CLICK. Notifications to the parent: PT_BUTTON_NOTIFY_CLICK
// before a click's request, PT_BUTTON_NOTIFY_SHOWN after every show or
// hide decision. Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/game/party/PtUtil.h"

#include <cstdint>

constexpr uint32_t PT_BUTTON_TYPES = 4;
enum : uint32_t {
    PT_BUTTON_REMOVE = 0,
    PT_BUTTON_LEAVE  = 1,
    PT_BUTTON_SPARE  = 2,
    PT_BUTTON_SEARCH = 3,
};
enum : uint32_t {
    PT_BUTTON_MSG_SELECTION = 81,
    PT_BUTTON_MSG_CLICK     = 82,
};
enum : uint32_t {
    PT_BUTTON_NOTIFY_CLICK = 9,
    PT_BUTTON_NOTIFY_SHOWN = 10,
};

uint32_t PtButtonProc(const FrameMsgHdr* hdr, void* param, void* result);
// Whether the remove button acts on the selection: an active selection, the
// membership unlocked, and one of the player's own heroes, another player
// while the player leads, or anything else while the player leads.
bool     PtButtonCanRemove(const PtSelection& selection, uint32_t localPlayer, bool leader, bool locked);
// The leave button's rule: two members or more (players, henchmen,
// heroes) and the membership unlocked.
bool     PtButtonCanLeave(uint32_t members, bool locked);

// The mode toggle: the alternate mode's button (child PT_MODE_CHILD_ALT,
// mode 1), the normal mode's (PT_MODE_CHILD_NORMAL, mode 0) and the
// current mode's name, in one row; class message PT_MODE_MSG_REFRESH and
// UI_MSG_PARTY_MODE_CHANGED refresh it. A mode button (create parameter:
// the mode) asks the party client for its mode when pressed.
enum : uint32_t {
    PT_MODE_CHILD_ALT    = 0,
    PT_MODE_CHILD_NORMAL = 1,
    PT_MODE_CHILD_TEXT   = 2,
};
constexpr uint32_t PT_MODE_MSG_REFRESH = 70;
uint32_t PtModeToggleProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtModeButtonProc(const FrameMsgHdr* hdr, void* param, void* result);
// A mode button's image: 1 for the mode the party plays, else 2 while the
// player cannot choose (not the leader, or the membership locked), else 0;
// the alternate mode's button adds 3.
uint32_t PtModeButtonImage(uint32_t mode, bool altMode, bool leader, bool locked);

// The invite image button: PT_INVITE_NOTIFY_CLICK when released after a
// press, and on PT_BUTTON_MSG_CLICK.
constexpr uint32_t PT_INVITE_NOTIFY_CLICK = 9;
uint32_t PtInviteBtnProc(const FrameMsgHdr* hdr, void* param, void* result);

// The images of the player entry's status menu (create parameter: a
// PtStatusItem*): the highlight, the toggle's two items (state 1 set, 2
// clear; state 0 shows the player's own toggle and names it in the tip)
// and two backgrounds (state 0 only). They redraw when the player's toggle
// changes.
enum : uint32_t {
    PT_STATUS_KIND_BACK_A    = 1,
    PT_STATUS_KIND_BACK_B    = 2,
    PT_STATUS_KIND_HIGHLIGHT = 3,
    PT_STATUS_KIND_SET       = 4,
    PT_STATUS_KIND_CLEAR     = 5,
};
struct PtStatusItem {
    uint32_t kind;
    uint32_t state;
};
enum : uint32_t {
    PT_STATUS_LIST_NONE       = 0,
    PT_STATUS_LIST_HIGHLIGHT  = 1,
    PT_STATUS_LIST_BUTTONS    = 2,
    PT_STATUS_LIST_BACKGROUND = 3,
};
struct PtStatusImage {
    uint32_t list;
    uint32_t index;
};
uint32_t      PtStatusItemProc(const FrameMsgHdr* hdr, void* param, void* result);
PtStatusImage PtStatusItemImage(const PtStatusItem& item, bool toggle, bool enabled);
// The item's tip text id (0: none).
uint32_t      PtStatusItemTip(const PtStatusItem& item, bool toggle);

// The invitation panel: the incoming invitations (a roster with
// ROSTER_STYLE_INCOMING_INVITES_ONLY in a scrolling view, child
// PT_JOIN_CHILD_VIEW) over Accept and Decline, which only the leader sees
// and which are enabled while an invitation is selected; a click disables
// both until the next change. Notification PT_JOIN_NOTIFY_MEMBERS (the
// roster's: 1 it holds invitations, 0 it is empty).
enum : uint32_t {
    PT_JOIN_CHILD_VIEW    = 0,
    PT_JOIN_CHILD_ACCEPT  = 1,
    PT_JOIN_CHILD_DECLINE = 2,
};
constexpr uint32_t PT_JOIN_NOTIFY_MEMBERS = 6;
uint32_t PtJoinProc(const FrameMsgHdr* hdr, void* param, void* result);
