// PvP equipment: the specification the server keeps per inventory (what each
// slot was last made of) and the request that creates an item.
#include "sk/item/cli/ItemCliPrivate.h"

#include "base/rtl/Log.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <unordered_map>

namespace {

// By inventory id; forgotten with the inventories.
std::unordered_map<uint32_t, ItemCliPvpSpec> s_specs;

bool Drop(const char* why, uint32_t value) {
    LogMsg(2, "Item: PvP specification row dropped: %s (%u)", why, value);
    return false;
}

bool EntryValid(const ItemPvpSpecEntry& e) {
    if (e.slot >= ITEM_EQUIP_SLOT_NONE)
        return Drop("equipment slot", e.slot);
    if (e.item >= ITEM_PVP_ITEM_ROWS)
        return Drop("PvP item", e.item);
    if (e.upgradeCount > ITEM_PVP_SPEC_UPGRADES)
        return Drop("upgrade count", e.upgradeCount);
    for (uint32_t i = 0; i < e.upgradeCount; ++i)
        if (e.upgrades[i] >= ITEM_PVP_UPGRADE_ROWS)
            return Drop("upgrade", e.upgrades[i]);
    return true;
}

bool Refuse(const char* why, uint32_t value) {
    LogMsg(2, "Item: no PvP create request: %s (%u)", why, value);
    return false;
}

}  // namespace

void ItemCliOnPvpSpec(const void* record) {
    ItemMsgPvpSpec row;
    memcpy(&row, record, sizeof(row));
    if (!ItemCliFindInventory(row.inventory) || !row.inventory) {
        Drop("unknown inventory", row.inventory);
        return;
    }
    if (row.count > ITEM_PVP_SPEC_ENTRIES) {
        Drop("entry count", row.count);
        return;
    }
    ItemCliPvpSpec spec;
    spec.count = row.count;
    for (uint32_t i = 0; i < row.count; ++i) {
        if (!EntryValid(row.entries[i]))
            return;
        spec.entries[i] = row.entries[i];
        for (uint32_t u = spec.entries[i].upgradeCount; u < ITEM_PVP_SPEC_UPGRADES; ++u)
            spec.entries[i].upgrades[u] = 0;
    }
    s_specs[row.inventory] = spec;
    uint32_t payload[5] = {row.inventory};
    ItemCliBroadcast(UI_MSG_ITEM_PVP_SPEC_READY, payload);
}

void ItemCliResetPvpSpecs() { s_specs.clear(); }

void ItemCliRequestPvpSpec(uint32_t inventory) {
    if (!inventory || inventory > 0xFFFF) {
        LogMsg(2, "Item: no PvP specification request for inventory %u", inventory);
        return;
    }
    const uint32_t record[2] = {ITEM_MSG_PVP_SPEC_REQUEST, inventory};
    ItemCliSend(sizeof(record), record);
}

bool ItemCliHasPvpSpec(uint32_t inventory) { return s_specs.count(inventory) != 0; }

bool ItemCliGetPvpSpec(uint32_t inventory, ItemCliPvpSpec* out) {
    auto it = s_specs.find(inventory);
    if (it == s_specs.end() || !out)
        return false;
    *out = it->second;
    return true;
}

bool ItemCliIsPvpItem(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it && (it->data.flags & ITEM_FLAG_PVP) == ITEM_FLAG_PVP;
}

bool ItemCliPvpItemCreate(uint32_t inventory, uint32_t item, uint32_t upgradeCount, const uint32_t* upgrades,
                          uint32_t colour, uint32_t slot, uint32_t equip) {
    if (!inventory || inventory > 0xFFFF)
        return Refuse("inventory", inventory);
    if (item >= ITEM_PVP_ITEM_ROWS)
        return Refuse("PvP item", item);
    if (upgradeCount > ITEM_PVP_CREATE_UPGRADES || (upgradeCount && !upgrades))
        return Refuse("upgrade count", upgradeCount);
    if (colour > 0xFF)
        return Refuse("colour", colour);
    if (slot > ITEM_EQUIP_SLOT_NONE)
        return Refuse("equipment slot", slot);
    if (equip != ITEM_PVP_EQUIP && equip != ITEM_PVP_NO_EQUIP)
        return Refuse("equip flag", equip);
    ItemMsgPvpCreate record = {ITEM_MSG_PVP_CREATE, inventory, item, upgradeCount, {}, colour, slot, equip};
    for (uint32_t i = 0; i < upgradeCount; ++i) {
        if (upgrades[i] >= ITEM_PVP_UPGRADE_ROWS)
            return Refuse("upgrade", upgrades[i]);
        record.upgrades[i] = (uint16_t)upgrades[i];
    }
    ItemCliSend(sizeof(record), &record);
    return true;
}
