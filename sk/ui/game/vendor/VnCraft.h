// The crafter's page: products with their formula costs (gold, skill points,
// up to four element costs), the quantity the player can pay for, and the
// craft request with the material stacks to consume, smallest first.
//
// The element cache keeps, per material element, the player's material
// stacks (items of type 11) sorted by ascending quantity with their total.
// It lives while a crafter page does (a second page shares it) and follows
// the item broadcasts the page passes it. Game thread only.
#pragma once
#include "sk/ui/game/vendor/Vn.h"

#include <cstdint>

constexpr uint32_t VN_ELEMENTS          = 41;   // 0..40; ITEM_ELEMENT_NONE (41) is none
constexpr uint32_t VN_FORMULA_COSTS_MAX = 4;
constexpr uint32_t VN_TRANSACT_ITEMS    = 16;   // the most stacks one request gives
constexpr uint32_t VN_ITEM_TYPE_MATERIAL = 11;

// The crafter's offer: its products.
struct VnCraftOffer {
    VnPageDescriptor head;
    uint32_t         unused;
    uint32_t         count;
    const uint32_t*  items;
};
static_assert(offsetof(VnCraftOffer, items) == 24, "the product list follows its count");

struct VnElementCost {
    uint32_t element, count;
};
struct VnFormula {
    uint32_t      gold, skillPoints, costCount;   // costCount <= VN_FORMULA_COSTS_MAX
    VnElementCost costs[VN_FORMULA_COSTS_MAX];
};
// A product's formula and its multiplier, as the item client read them
// from the product's detail row (ItemCliGetFormulaCosts); false, multiplier
// 0 and an empty formula, for an item without one.
bool     VnCraftGetItemFormula(uint32_t item, VnFormula* out, uint32_t* multiplier);

// The element cache. Create fills it from the whole carried inventory and
// equipment; Add, Remove and Update answer whether the cache changed.
void     VnElementCacheCreate();
void     VnElementCacheDestroy();
uint32_t VnElementCacheGetCount(uint32_t element);
bool     VnElementCacheAddItem(uint32_t item);
bool     VnElementCacheRemoveItem(uint32_t item);
bool     VnElementCacheUpdateItem(uint32_t item);
// The element's stacks from the smallest: cursor 0 starts; the next item
// (0 at the end), the cursor moved on (-1 after the last).
uint32_t VnElementCacheNextItem(uint32_t element, int32_t* cursor);

// The most of a product the player can pay for: gold, free skill points and
// the elements held; 1 for an item with data flag 0x2, else at most 250 of
// a stackable item and 10 of another.
uint32_t VnCraftLimit(const VnFormula& formula, uint32_t multiplier, uint32_t gold, uint32_t skillPoints,
                      uint32_t dataFlags);
// The stacks a craft of units (multiplier x quantity) gives, smallest first
// per element cost, into give (room for VN_TRANSACT_ITEMS); false when more
// stacks would be needed or the elements held do not cover the costs.
bool     VnCraftChooseStacks(const VnFormula& formula, uint64_t units, uint32_t give[VN_TRANSACT_ITEMS],
                             uint32_t* count, bool* tooMany);
// The element icon of an element (38 and 40 show each other's); VN_ELEMENTS for none.
uint32_t VnCraftElementIcon(uint32_t element);
