// The item client's answers about items and inventories. The inventory is
// not kept yet: every item is unknown and every slot empty.
#include "sk/item/cli/ItemCli.h"

bool ItemCliGetData(uint32_t, ItemCliData* out) {
    *out = ItemCliData{0, 0, 0, ITEM_TYPES};
    return false;
}

uint32_t ItemCliGetQuantity(uint32_t) { return 0; }
uint32_t ItemCliInventoryGetEquipped(uint32_t, uint32_t) { return 0; }
uint32_t ItemCliGetPlayerInventoryId() { return 0; }
