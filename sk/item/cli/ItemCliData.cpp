// An item's record and quantity as the game server last sent them. (Apart
// from the other answers, so that a test may stand in for these two alone.)
#include "sk/item/cli/ItemCliPrivate.h"

bool ItemCliGetData(uint32_t item, ItemCliData* out) {
    const ItemCliItem* it = ItemCliFindItem(item);
    *out = it ? it->data : ItemCliData{0, 0, 0, ITEM_TYPES};
    return it != nullptr;
}

uint32_t ItemCliGetQuantity(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? it->quantity : 0;
}
