// The PvP equipment window ("PvpItemCreate"): a PvP character picks, per
// equipment slot, a PvP item, its upgrades and a dye colour, and asks the
// game server to create it, equipped at once or put in the bags. Other
// characters get an empty window.
//
// The window: child 0 the posse roster (the agent whose equipment is made),
// child 1 the create button, 2 the "equip" check, 3 the page
// control with the eight slot pages (PvpItemInt.h's page table), 4 the note
// shown instead of the check, 6 an information box, 7 the confirmation asked
// before an equipped item that is no PvP item is replaced. The create button
// is enabled only between the arrival of both the account's unlock bits and
// the agent's PvP setup and the next create request.
//
// A page starts from the setup the server keeps for its slot; its
// class messages are PVP_PAGE_MSG_*. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/item/cli/ItemCli.h"

#include <cstdint>

enum : uint32_t {
    PVP_CREATE_CHILD_ROSTER  = 0,
    PVP_CREATE_CHILD_CREATE  = 1,
    PVP_CREATE_CHILD_EQUIP   = 2,
    PVP_CREATE_CHILD_PAGES   = 3,
    PVP_CREATE_CHILD_NOTE    = 4,
    PVP_CREATE_CHILD_INFO    = 6,
    PVP_CREATE_CHILD_CONFIRM = 7,
};
// Class messages of a page.
enum : uint32_t {
    PVP_PAGE_MSG_REFRESH       = 70,   // re-read the setup of the agent
    PVP_PAGE_MSG_GET_SELECTION = 71,   // out: PvpItemSelection
    PVP_PAGE_MSG_SET_AGENT     = 72,   // param: agent id
    PVP_PAGE_MSG_SET_COLOUR    = 73,   // param: colour id
};
// What a page would create: a PvP item index (0: none chosen), up to three
// upgrade indices (0: none) and a colour id.
struct PvpItemSelection {
    uint32_t item;
    uint32_t upgrades[ITEM_PVP_CREATE_UPGRADES];
    uint32_t colour;
};
// A page's create parameter (copied in its creation).
struct PvpItemPageParam {
    uint32_t agent;
    uint32_t page;   // < PVP_ITEM_PAGES
};
// The colour a page starts with, the first of the offered dye colours.
constexpr uint32_t PVP_ITEM_COLOUR_FIRST = 9;

// The selection a page takes from a setup: the first entry for the
// page's slot whose PvP item is 0 or of one of the page's types (a PvP item
// whose type is not known yet counts for every page of its slot); false and
// an empty selection (colour kept) when none fits or the page is out of range.
bool PvpItemSetupSelection(const ItemCliPvpSpec& setup, uint32_t page, PvpItemSelection* inOut);
// The item type of a PvP item row (PVP_ITEM_TYPE_NONE: not known).
uint32_t PvpItemRowType(uint32_t index);

// The roster the window puts at its top: a frame procedure that answers
// PVP_ROSTER_MSG_GET_AGENT (out u32: its selected agent) and notifies
// PVP_ROSTER_NOTIFY_SELECTED (param: the agent) when another is chosen. The
// game view sets its posse roster at start-up; without one the window
// shows the controlled character.
enum : uint32_t {
    PVP_ROSTER_MSG_GET_AGENT   = 70,
    PVP_ROSTER_NOTIFY_SELECTED = 6,
};
void     PvpItemCreateSetRosterProc(FrameProc proc);

uint32_t PvpItemCreateProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PvpItemPageProc(const FrameMsgHdr* hdr, void* param, void* result);
