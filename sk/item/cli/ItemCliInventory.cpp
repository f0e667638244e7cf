// The item client's answers about items and inventories. The inventory is
// not kept yet: every item is unknown and every slot empty (logged once).
#include "sk/item/cli/ItemCli.h"
#include "sk/item/cli/ItemCliPrivate.h"

bool ItemCliGetData(uint32_t, ItemCliData* out) {
    ItemCliInventoriesNotKept();
    *out = ItemCliData{0, 0, 0, ITEM_TYPES};
    return false;
}

uint32_t ItemCliGetQuantity(uint32_t) {
    ItemCliInventoriesNotKept();
    return 0;
}
uint32_t ItemCliInventoryGetEquipped(uint32_t, uint32_t) {
    ItemCliInventoriesNotKept();
    return 0;
}
uint32_t ItemCliGetPlayerInventoryId() {
    ItemCliInventoriesNotKept();
    return 0;
}
