// What the game view's salvage and item notices read of an item: its name in
// the default flags, its constant flags, salvage formula and tool class.
// (Apart from the other answers, so that a test may stand in for them.)
#include "sk/item/cli/ItemCliPrivate.h"

CodedString ItemCliGetName(uint32_t item) { return ItemCliGetName(item, 0, 0); }

bool ItemCliGetConstFlags(uint32_t item, uint32_t* flags) {
    const ItemCliItem* it = ItemCliFindItem(item);
    *flags = it ? it->data.flags : 0;
    return it != nullptr;
}

uint32_t ItemCliGetFormula(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? it->formula : ITEM_FORMULA_NONE;
}

uint32_t ItemCliGetModifierClass(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? it->modifierClass : ITEM_MODIFIER_CLASS_NONE;
}
