// The merchant's sell page: the player's inventory, the selected item in the
// detail entry with the quantity to sell and its price, Sell and Exit. A
// merchant buys at an item's base value.
#pragma once
#include <cstdint>

// The sell unit price (the base value) into *unit; false, with a log line,
// for a value past VN_PRICE_MAX (such an item cannot be sold).
bool VnSellUnitPrice(uint32_t item, uint32_t* unit);
// Whether selling the item asks first: customised, equipped, in a weapon set
// or flagged by its data (0x20010).
bool VnSellNeedsConfirm(uint32_t item);
