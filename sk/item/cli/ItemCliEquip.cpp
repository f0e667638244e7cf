// The player's equipment: the slot queries (answered as for an unknown item
// until the inventory is kept) and the dye request of character creation.
#include "sk/item/cli/ItemCli.h"

#include "base/rtl/Log.h"
#include "net/msg/Msg.h"
#include "sk/net/cli/GcApi.h"

uint32_t ItemCliGetEquipSlot(uint32_t) { return ITEM_EQUIP_SLOT_NONE; }
bool     ItemCliCanEquip(uint32_t item) { return ItemCliGetEquipSlot(item) != ITEM_EQUIP_SLOT_NONE; }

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
    if (MsgConn* conn = GcApiGetGameMsgConn())
        MsgConnSend(conn, sizeof(record), &record);
}
