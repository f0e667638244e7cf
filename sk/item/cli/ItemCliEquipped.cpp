// The item an inventory wears in an equipment slot. (Apart from the other
// answers, so that a test may stand in for it alone.)
#include "sk/item/cli/ItemCli.h"

uint32_t ItemCliInventoryGetEquipped(uint32_t inventory, uint32_t slot) {
    return ItemCliInventoryGetEquipped(inventory, slot, nullptr);
}
