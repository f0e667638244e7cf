// The item client's answers about items, bags, equipment and gold, read from
// the tables the game server's rows fill (ItemCliRows.cpp).
#include "sk/item/cli/ItemCliPrivate.h"

#include <cstdio>

namespace {

const ItemCliItem* Known(uint32_t item) { return ItemCliFindItem(item); }

}  // namespace


// The range test comes before either array is read, because both have exactly ITEM_EQUIP_SLOT_NONE
// entries. An unknown inventory or slot answers 0 and not shown; the shown pointer may be null.
uint32_t ItemCliInventoryGetEquipped(uint32_t inventory, uint32_t slot, bool* shown) {
    const ItemCliInventory* inv = ItemCliFindInventory(inventory);
    const bool              ok = inv && slot < ITEM_EQUIP_SLOT_NONE;
    if (shown)
        *shown = ok && inv->shown[slot];
    return ok ? inv->equipped[slot] : 0;
}

uint32_t ItemCliGetPlayerInventoryId() {
    const ItemCliInventory* inv = ItemCliPlayerInventory();
    return inv ? inv->id : 0;
}

uint32_t ItemCliGetInventoryId(uint32_t item) {
    const ItemCliItem* it = Known(item);
    return it ? it->inventory : 0;
}

bool ItemCliIsInInventory(uint32_t item) { return ItemCliGetInventoryId(item) != 0; }

// All three outputs are written even when the answer is false. An item that is in an inventory but
// in no bag still reports its inventory, with ITEM_BAG_SLOT_NONE and slot 0.
bool ItemCliGetItemPlace(uint32_t item, uint32_t* inventory, uint32_t* bagSlot, uint32_t* slot) {
    const ItemCliItem* it = Known(item);
    const bool         inBag = it && it->bagSlot < ITEM_BAG_SLOTS;
    *inventory = it ? it->inventory : 0;
    *bagSlot = inBag ? it->bagSlot : ITEM_BAG_SLOT_NONE;
    *slot = inBag ? it->slot : 0;
    return inBag;
}

uint32_t ItemCliGetEquipSlot(uint32_t item) {
    const ItemCliItem* it = Known(item);
    return it ? it->equipSlot : ITEM_EQUIP_SLOT_NONE;
}

uint32_t ItemCliGetElement(uint32_t item) {
    const ItemCliItem* it = Known(item);
    return it ? it->element : ITEM_ELEMENT_NONE;
}


uint32_t ItemCliGetTargetItemType(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? it->targetType : 0;
}

bool ItemCliIsCustomized(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it && (it->data.flags & ITEM_FLAG_CUSTOMIZED);
}

bool ItemCliCanCustomize(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    // Both flags count: an item that is already customized is refused even while its customizable
    // flag is still set.
    return it && (it->data.flags & ITEM_FLAG_CUSTOMIZABLE) && !(it->data.flags & ITEM_FLAG_CUSTOMIZED);
}

uint32_t ItemCliGetUnlockCost(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? it->unlockCost : 0;
}

// Either output pointer may be null. Without a requirement both values read 0, so the return value
// is what tells a missing requirement from one with zeros.
bool ItemCliGetRequirement(uint32_t item, uint32_t* attribute, uint32_t* value) {
    const ItemCliItem* it = ItemCliFindItem(item);
    const bool         has = it && it->hasRequirement;
    if (attribute)
        *attribute = has ? it->requirementAttribute : 0;
    if (value)
        *value = has ? it->requirementRank : 0;
    return has;
}

uint32_t ItemCliGetEquipSetMask(uint32_t item) {
    uint32_t mask = 0;
    // Item 0 must not enter the loop: empty hands and inactive sets read as 0 and would match it
    // in every set.
    for (uint32_t set = 0; item && set < ITEM_PLAYER_EQUIP_SETS; ++set) {
        uint32_t items[2];
        // Only the active set reports items, so the mask holds at most one bit. An item in hand
        // while set 1 is active gives 1 << 1 = 2.
        if (ItemCliGetEquipSetItems(set, items) && (items[0] == item || items[1] == item))
            mask |= 1u << set;
    }
    return mask;
}

// Both items must be known and distinct, and exactly the component must be of the upgrade type, so
// one upgrade cannot go onto another.
bool ItemCliCanApplyUpgrade(uint32_t baseItem, uint32_t component) {
    const ItemCliItem* base = Known(baseItem);
    const ItemCliItem* part = Known(component);
    return base && part && baseItem != component && part->data.type == ITEM_TYPE_UPGRADE &&
           base->data.type != ITEM_TYPE_UPGRADE;
}

bool ItemCliIsListed(uint32_t) { return false; }

// --- Bags -----------------------------------------------------------------------------

bool ItemCliIsBagSlotCarried(uint32_t bagSlot) { return bagSlot < ITEM_BAG_CARRIED; }

uint32_t ItemCliGetBagId(uint32_t bagSlot) {
    const ItemCliBag* bag = ItemCliPlayerBag(bagSlot);
    return bag ? bag->id : 0;
}

uint32_t ItemCliInventoryGetBagItem(uint32_t bagSlot) {
    const ItemCliBag* bag = ItemCliPlayerBag(bagSlot);
    return bag ? bag->bagItem : 0;
}

uint32_t ItemCliInventoryGetBagSize(uint32_t bagSlot) {
    const ItemCliBag* bag = ItemCliPlayerBag(bagSlot);
    return bag ? bag->size : 0;
}

uint32_t ItemCliInventoryGetBagItemCount(uint32_t bagSlot) {
    const ItemCliBag* bag = ItemCliPlayerBag(bagSlot);
    uint32_t          n = 0;
    for (uint32_t s = 0; bag && s < bag->size; ++s)
        n += bag->items[s] != 0;
    return n;
}

// Fills the whole array, with zeros past the bag's size, so no old contents remain. The result is
// the bag's size, not its item count: a bag of 5 slots holding 2 items returns 5.
uint32_t ItemCliInventoryGetBagContents(uint32_t bagSlot, uint32_t out[ITEM_BAG_SIZE_MAX]) {
    const ItemCliBag* bag = ItemCliPlayerBag(bagSlot);
    for (uint32_t s = 0; s < ITEM_BAG_SIZE_MAX; ++s)
        out[s] = bag && s < bag->size ? bag->items[s] : 0;
    return bag ? bag->size : 0;
}

bool ItemCliGetBagOfItem(uint32_t bagItem, uint32_t* bagSlot, bool* hasContents) {
    *bagSlot = ITEM_BAG_SLOT_NONE;
    *hasContents = false;
    // Bag item 0 is refused up front, since a bag without an item of its own stores 0 and would
    // match.
    for (uint32_t b = 0; bagItem && b < ITEM_BAG_SLOTS; ++b) {
        const ItemCliBag* bag = ItemCliPlayerBag(b);
        if (bag && bag->bagItem == bagItem) {
            *bagSlot = b;
            *hasContents = ItemCliInventoryGetBagItemCount(b) != 0;
            return true;
        }
    }
    return false;
}

uint32_t ItemCliGetStoragePaneCount() {
    uint32_t n = 0;
    for (uint32_t b = 0; b < ITEM_BAG_SLOTS; ++b)
        if (const ItemCliBag* bag = ItemCliPlayerBag(b))
            n += bag->type == ITEM_BAG_TYPE_STORAGE;
    return n;
}

// Carried bags come first, then worn items, so a small max drops the equipment first. Zero entries
// are skipped and no more than max ids are written; a result equal to max may mean that the list
// was cut short.
uint32_t ItemCliInventoryCollect(uint32_t inventory, uint32_t max, uint32_t* out) {
    const ItemCliInventory* inv = ItemCliFindInventory(inventory);
    uint32_t                n = 0;
    for (uint32_t b = 0; inv && b < ITEM_BAG_CARRIED; ++b)
        for (uint32_t s = 0; s < inv->bags[b].size; ++s)
            if (inv->bags[b].items[s] && n < max)
                out[n++] = inv->bags[b].items[s];
    for (uint32_t e = 0; inv && e < ITEM_EQUIP_SLOT_NONE; ++e)
        if (inv->equipped[e] && n < max)
            out[n++] = inv->equipped[e];
    return n;
}

namespace {

// The next item of the player's carried bags after previous (0: from the
// start) that the test takes.
template <class Test>
uint32_t NextCarried(uint32_t previous, Test test) {
    // Previous works as a cursor: nothing is tested until it has been met. If it is no longer in
    // the carried bags, the flag never turns true and the walk answers 0.
    bool passed = previous == 0;
    for (uint32_t b = 0; b < ITEM_BAG_CARRIED; ++b) {
        const ItemCliBag* bag = ItemCliPlayerBag(b);
        for (uint32_t s = 0; bag && s < bag->size; ++s) {
            const uint32_t item = bag->items[s];
            if (!item)
                continue;
            // The test runs before the flag is updated below, so previous itself is never
            // returned. With 11, 12, 13 in the bags and previous 12, the flag turns true at 12 and
            // 13 is the first one tested.
            if (passed && Known(item) && test(*Known(item)))
                return item;
            passed = passed || item == previous;
        }
    }
    return 0;
}

}  // namespace

// To visit every match, start with 0 and pass each result back in until 0 returns. Each call walks
// the bags from the start again, so moving items between calls can skip or repeat some.
uint32_t ItemCliInventoryGetNextItem(uint32_t type, uint32_t previous) {
    return NextCarried(previous, [type](const ItemCliItem& it) { return it.data.type == type; });
}

uint32_t ItemCliInventoryGetNextItemOfCode(uint32_t code, uint32_t previous) {
    // The flag is tested as well because items without a code hold 0 there, which would otherwise
    // match a search for code 0.
    return NextCarried(previous, [code](const ItemCliItem& it) { return it.hasItemCode && it.itemCode == code; });
}

// --- Gold -------------------------------------------------------------------------------

uint32_t ItemCliGetGold() {
    // Reads 0 until the player's inventory is known, so 0 does not prove that the player has no
    // gold.
    const ItemCliInventory* inv = ItemCliPlayerInventory();
    return inv ? inv->gold : 0;
}

uint32_t ItemCliGetStorageGold() {
    const ItemCliInventory* inv = ItemCliPlayerInventory();
    return inv ? inv->storageGold : 0;
}
