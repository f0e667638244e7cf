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
