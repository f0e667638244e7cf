// PvP equipment: the setup the server keeps per inventory (what each
// slot was last made of), as the rows bring it. The requests are in
// ItemCliPvpRequest.cpp.
#include "sk/item/cli/ItemCliPrivate.h"

#include "base/rtl/Log.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <unordered_map>

namespace {

// By inventory id; forgotten with the inventories.
std::unordered_map<uint32_t, ItemCliPvpSpec> s_specs;

// Always returns false, so a check can log its reason and refuse the row in one statement.
bool Drop(const char* why, uint32_t value) {
    LogMsg(2, "Item: PvP setup row dropped: %s (%u)", why, value);
    return false;
}

bool EntryValid(const ItemPvpSpecEntry& e) {
    if (e.slot >= ITEM_EQUIP_SLOT_NONE)
        return Drop("equipment slot", e.slot);
    if (e.item >= ITEM_PVP_ITEM_ROWS)
        return Drop("PvP item", e.item);
    // Must come before the loop below, which trusts the count as its bound for reading the
    // upgrades array.
    if (e.upgradeCount > ITEM_PVP_SPEC_UPGRADES)
        return Drop("upgrade count", e.upgradeCount);
    for (uint32_t i = 0; i < e.upgradeCount; ++i)
        if (e.upgrades[i] >= ITEM_PVP_UPGRADE_ROWS)
            return Drop("upgrade", e.upgrades[i]);
    return true;
}

}  // namespace

void ItemCliOnPvpSpec(const void* record) {
    ItemMsgPvpSpec row;
    // Copies a full ItemMsgPvpSpec, so the caller must hand over at least that many bytes,
    // whatever the entry count says.
    memcpy(&row, record, sizeof(row));
    if (!ItemCliFindInventory(row.inventory) || !row.inventory) {
        Drop("unknown inventory", row.inventory);
        return;
    }
    if (row.count > ITEM_PVP_SPEC_ENTRIES) {
        Drop("entry count", row.count);
        return;
    }
    // The setup is built in a local and stored only after every entry passes, so a bad row leaves
    // the inventory's earlier setup untouched.
    ItemCliPvpSpec spec;
    spec.count = row.count;
    for (uint32_t i = 0; i < row.count; ++i) {
        if (!EntryValid(row.entries[i]))
            return;
        spec.entries[i] = row.entries[i];
        // Clears what the row carried beyond its count: with upgradeCount 1, everything from index
        // 1 on becomes 0.
        for (uint32_t u = spec.entries[i].upgradeCount; u < ITEM_PVP_SPEC_UPGRADES; ++u)
            spec.entries[i].upgrades[u] = 0;
    }
    // Replaces any earlier setup, and does so before the broadcast so that a listener can already
    // read the new one.
    s_specs[row.inventory] = spec;
    uint32_t payload[5] = {row.inventory};
    ItemCliBroadcast(UI_MSG_ITEM_PVP_SPEC_READY, payload);
}

void ItemCliResetPvpSpecs() { s_specs.clear(); }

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
    // Compares with the whole mask, so every bit of ITEM_FLAG_PVP must be set, not just one of
    // them.
    return it && (it->data.flags & ITEM_FLAG_PVP) == ITEM_FLAG_PVP;
}
