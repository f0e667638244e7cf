// A crafter's product's formula, from what the item client keeps of its
// detail row. (Apart from the page, so that a test may stand in for it.)
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/vendor/VnCraft.h"

static_assert(VN_FORMULA_COSTS_MAX == ITEM_FORMULA_COSTS_MAX, "a formula has the item client's element costs");

bool VnCraftGetItemFormula(uint32_t item, VnFormula* out, uint32_t* multiplier) {
    *out = VnFormula{};
    *multiplier = 0;
    ItemCliFormulaCosts costs;
    if (!ItemCliGetFormulaCosts(item, &costs))
        return false;
    out->gold = costs.gold;
    out->skillPoints = costs.skillPoints;
    out->costCount = costs.count;
    for (uint32_t i = 0; i < costs.count; ++i)
        out->costs[i] = VnElementCost{costs.elements[i], costs.counts[i]};
    *multiplier = ItemCliGetFormulaMultiplier(item);
    return true;
}
