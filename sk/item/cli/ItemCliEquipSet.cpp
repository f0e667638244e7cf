// The player's weapon sets: the active one, as the server last confirmed it,
// and its items, the ones the player's hands wear.
#include "sk/item/cli/ItemCli.h"
#include "sk/item/cli/ItemCliPrivate.h"

#include "base/rtl/Log.h"
#include "sk/ui/msg/UiMsg.h"

namespace {
uint32_t s_activeSet;

void Answer(uint32_t msgId) {
    ItemCliEquipSetMsg m = {ItemCliGetPlayerInventoryId(), s_activeSet};
    ItemCliBroadcast(msgId, &m);
}
}  // namespace

uint32_t ItemCliGetActiveEquipSet() { return s_activeSet; }

bool ItemCliGetEquipSetItems(uint32_t set, uint32_t items[2]) {
    const bool active = set == s_activeSet;
    const uint32_t inventory = ItemCliGetPlayerInventoryId();
    items[0] = active ? ItemCliInventoryGetEquipped(inventory, 0) : 0;
    items[1] = active ? ItemCliInventoryGetEquipped(inventory, 1) : 0;
    return set < ITEM_PLAYER_EQUIP_SETS;
}


void ItemCliOnEquipSetChanged(uint32_t set) {
    if (set >= ITEM_PLAYER_EQUIP_SETS) {
        LogMsg(2, "Item: weapon set %u from the server dropped: there are %u", set, ITEM_PLAYER_EQUIP_SETS);
        Answer(UI_MSG_EQUIP_SET_FAILED);
        return;
    }
    s_activeSet = set;
    Answer(UI_MSG_EQUIP_SET_CHANGED);
}

void ItemCliOnEquipSetFailed() { Answer(UI_MSG_EQUIP_SET_FAILED); }

void ItemCliResetEquipSets() { s_activeSet = 0; }
