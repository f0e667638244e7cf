// The game view's UI messages about parties, heroes and pets, items,
// salvage and upgrades, trading with an agent and the pop-ups (hints,
// completion notices, the score summary, the redirect and the book), and
// what the action keys ask of parties and heroes. Records from the server
// are checked: one that names what the view does not have is dropped with a
// log line. Game thread; all of it runs inside GmViewProc.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// The messages below, for the view to register.
const uint32_t* GmViewHandlerMessages(uint32_t* count);
// Handles one of them; false for any other message.
bool GmViewHandlersOnUiMsg(uint32_t view, uint32_t msg, void* param, void* result);
// The view's creation and destruction: the pending upgrade, the salvage
// pair and the location of the pop-ups start empty.
void GmViewHandlersReset();

// The party window (child 89): shown, it needs a party (the observed one
// while observing); an open one is activated, else it is made, placed from
// window preference 72 and hidden at once when the view's hide mask holds
// it. Hidden, it is destroyed.
void GmViewShowPartyWindow(uint32_t view, bool show);
// Action 191 outside outposts and start-menu item 13.
void GmViewTogglePartyWindow(uint32_t view);
// The leave-observation question (child 87): its yes travels to the
// player's mission.
void GmViewAskLeaveObserve(uint32_t view);
// Start-menu item 0..16, only while it is available.
void GmViewStartMenuActivate(uint32_t view, uint32_t item);

// The party keys: select the slot (0..11) of the own party's list; select
// the own party's record; step the party target forward or backward.
void GmViewSelectPartySlot(uint32_t slot);
void GmViewSelectOwnParty();
void GmViewStepPartyTarget(bool forward);
// The pet commander of the controlled agent's pet (slot ~0u) or of the pet
// of the hero of commander slot 0..6.
void GmViewTogglePetCommander(uint32_t commanderSlot);
// Hero skills: skill slot 0..7 of the hero at roster index 0..6 (the
// player's heroes in the party's order, as the commanders' titles number
// them), not of a commander slot.
void GmViewUseHeroSkill(uint32_t rosterIndex, uint32_t skillSlot);

// The children's notifications these handlers answer: the salvage questions
// (98, 99: yes 11 confirms or ends the salvage, no 9 cancels it), the party
// question (6), the split-to-bag window (107), the start-menu bar (110) and
// its buttons (114..130).
void GmViewHandlersOnNotify(uint32_t view, const FrameNotifyMsg& notify);

// UI_MSG_MOVE_ITEM's record.
struct GmMoveItemMsg {
    uint32_t item, bag, slot, split;
};
static_assert(sizeof(GmMoveItemMsg) == 16, "item move record");
// UI_MSG_SALVAGE_START's record.
struct GmSalvageStartMsg {
    uint32_t first;   // not read
    uint32_t item;
    uint32_t values[3];
};
static_assert(sizeof(GmSalvageStartMsg) == 20, "salvage start record");
// The salvage window's create record: the item, the start's three values and
// the salvage pair.
struct GmSalvageRecord {
    uint32_t item;
    uint32_t values[3];
    uint32_t pairFirst, kit;
};
static_assert(sizeof(GmSalvageRecord) == 24, "salvage window record");
// The pending upgrade: what the upgrade window opens with.
struct GmUpgradeRecord {
    uint32_t targetItem, upgradeItem, value, component;
};
static_assert(sizeof(GmUpgradeRecord) == 16, "upgrade record");
