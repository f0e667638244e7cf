// What the vendor pages read of an item's detail row: the profession it is
// made for, the definitions trophies are matched by, and its formula as a
// crafter's product. (Apart from the other answers, so that a test may
// stand in for them.)
#include "sk/item/cli/ItemCliPrivate.h"

uint32_t ItemCliGetProfession(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? it->profession : ITEM_PROFESSION_ANY;
}

bool ItemCliGetLootDef(uint32_t item, uint32_t* definition) {
    const ItemCliItem* it = ItemCliFindItem(item);
    const bool         has = it && it->hasLootDef;
    *definition = has ? it->lootDef : 0;
    return has;
}

bool ItemCliGetItemCode(uint32_t item, uint32_t* code) {
    const ItemCliItem* it = ItemCliFindItem(item);
    const bool         has = it && it->hasItemCode;
    *code = has ? it->itemCode : 0;
    return has;
}

uint32_t ItemCliGetFormulaMultiplier(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it && it->formula != ITEM_FORMULA_NONE ? it->formulaMultiplier : 0;
}

bool ItemCliGetFormulaCosts(uint32_t item, ItemCliFormulaCosts* out) {
    *out = ItemCliFormulaCosts{};
    const ItemCliItem* it = ItemCliFindItem(item);
    if (!ItemCliGetFormulaMultiplier(item) || !it->formulaCosts.count)
        return false;
    *out = it->formulaCosts;
    return true;
}
