// PvP equipment requests: the setup of an inventory and the item
// made from a PvP item row, its upgrades and colour; bad arguments send
// nothing.
#include "sk/item/cli/ItemCliPrivate.h"

#include "base/rtl/Log.h"

namespace {

// Each argument is checked before anything goes out, and a failed check logs its reason and leaves
// without sending. ItemCliPvpItemCreate leaves through this helper, so that its caller gets false,
// while ItemCliRequestPvpSpec has no result and logs for itself. Records that pass go to
// ItemCliSend.
bool Refuse(const char* why, uint32_t value) {
    LogMsg(2, "Item: no PvP create request: %s (%u)", why, value);
    return false;
}

}  // namespace

void ItemCliRequestPvpSpec(uint32_t inventory) {
    if (!inventory || inventory > 0xFFFF) {
        LogMsg(2, "Item: no PvP setup request for inventory %u", inventory);
        return;
    }
    const uint32_t record[2] = {ITEM_MSG_PVP_SPEC_REQUEST, inventory};
    ItemCliSend(sizeof(record), record);
}

bool ItemCliPvpItemCreate(uint32_t inventory, uint32_t item, uint32_t upgradeCount, const uint32_t* upgrades,
                          uint32_t colour, uint32_t slot, uint32_t equip) {
    if (!inventory || inventory > 0xFFFF)
        return Refuse("inventory", inventory);
    if (item >= ITEM_PVP_ITEM_ROWS)
        return Refuse("PvP item", item);
    // A null array is accepted with a count of 0, since the copy loop then does not read it.
    if (upgradeCount > ITEM_PVP_CREATE_UPGRADES || (upgradeCount && !upgrades))
        return Refuse("upgrade count", upgradeCount);
    if (colour > 0xFF)
        return Refuse("colour", colour);
    if (slot > ITEM_EQUIP_SLOT_NONE)
        return Refuse("equipment slot", slot);
    if (equip != ITEM_PVP_EQUIP && equip != ITEM_PVP_NO_EQUIP)
        return Refuse("equip flag", equip);
    // The empty braces zero the upgrade array, so entries past upgradeCount go out as 0.
    ItemMsgPvpCreate record = {ITEM_MSG_PVP_CREATE, inventory, item, upgradeCount, {}, colour, slot, equip};
    for (uint32_t i = 0; i < upgradeCount; ++i) {
        // Tested before the cast to 16 bits, which would cut 0x10001 to 1.
        if (upgrades[i] >= ITEM_PVP_UPGRADE_ROWS)
            return Refuse("upgrade", upgrades[i]);
        record.upgrades[i] = (uint16_t)upgrades[i];
    }
    ItemCliSend(sizeof(record), &record);
    return true;
}
