// Where an item lies. The inventories are not kept yet: no item lies in one.
#include "sk/item/cli/ItemCli.h"

uint32_t ItemCliGetInventoryId(uint32_t) { return 0; }
