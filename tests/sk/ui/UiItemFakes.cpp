// The interface tests' answers of the item client's records and quantities.
#include "UiItemFakes.h"

UiItemFake g_uiItems;

bool ItemCliGetData(uint32_t itemId, ItemCliData* out) {
    auto it = g_uiItems.items.find(itemId);
    *out    = it == g_uiItems.items.end() ? ItemCliData{0, 0, 0, ITEM_TYPES} : it->second;
    return it != g_uiItems.items.end();
}
uint32_t ItemCliGetQuantity(uint32_t itemId) {
    auto it = g_uiItems.quantities.find(itemId);
    return it == g_uiItems.quantities.end() ? 0 : it->second;
}
