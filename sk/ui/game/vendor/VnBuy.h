// The merchant's prices and the quantity a purse allows. A merchant sells
// at twice an item's base value times the price factor of its offer, and
// buys at the value; the arithmetic is in 32-bit floats, rounded to the
// nearest integer with ties to even.
#pragma once
#include <cstdint>

// The most a unit price may be (the float conversion's range).
constexpr uint32_t VN_PRICE_MAX = 0x3FFFFF;

// The buy unit price ((value x factor) x 2) into *unit; false, with a log
// line, for a price the client cannot represent (past VN_PRICE_MAX, or not
// a number): such an item cannot be bought.
bool     VnBuyUnitPrice(uint32_t item, uint32_t value, float factor, uint32_t* unit);
// The most of one item a purse buys: gold / unit (at least 1; any number
// for a free item), at most 250 of a stackable item and 10 of another.
uint32_t VnBuyMaxQuantity(uint32_t unit, uint32_t gold, bool stackable);
// The total of a quantity at a unit price; false when it passes 32 bits.
bool     VnPriceTotal(uint32_t unit, uint32_t quantity, uint32_t* total);
