// The player's equipment: whether an item can be worn, the equipment slots
// of item types, and the dye request of character creation.
#include "sk/item/cli/ItemCliPrivate.h"

#include "base/rtl/Log.h"

// An item type's kind is the equipment slot it is worn in (kind 9: none).
uint32_t ItemCliTypeGetEquipSlot(uint32_t type) { return ItemCliGetType(type)->kind; }

bool ItemCliCanEquip(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it && ItemCliTypeGetEquipSlot(it->data.type) < ITEM_EQUIP_SLOT_NONE &&
           it->bagSlot != ITEM_BAG_SLOT_AUXILIARY;
}

uint32_t ItemCliGetEquipClass(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? ItemCliGetKindBit(it->data.type) : 0;
}

bool ItemCliValidate(uint32_t item) {
    ItemCliData data;
    return item && ItemCliGetData(item, &data);
}

// Record of message 138: the code and two byte fields in word slots.
struct ItemEquipColorRecord {
    uint32_t code;
    uint32_t slot;
    uint32_t color;
};
static_assert(sizeof(ItemEquipColorRecord) == 12, "message 138 record");

void ItemCliSetEquipColor(uint32_t slot, uint32_t color) {
    if (slot >= ITEM_EQUIP_SLOT_NONE || color >= 14) {
        LogMsg(2, "Item: no dye request for slot %u colour %u", slot, color);
        return;
    }
    ItemEquipColorRecord record = {138, slot, color};
    ItemCliSend(sizeof(record), &record);
}
