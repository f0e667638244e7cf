// Item names and descriptions: the coded name the game server sent for the
// item, else its item type's name text; the description from its detail
// row; a PvP item row is named by its item type. Elements have no names of
// their own here.
#include "sk/item/cli/ItemCliPrivate.h"

#include "sk/const/Const.h"

namespace {

CodedString TypeName(uint32_t type) {
    const ItemType* t = ItemCliGetType(type);
    return t->nameText != ITEM_TEXT_NONE ? TextEncodeId(t->nameText) : nullptr;
}

CodedString NameOf(const ItemCliItem& it, uint32_t type) {
    if (!it.name.empty())
        return it.name.c_str();
    return TypeName(type < ITEM_TYPES ? type : it.data.type);
}

CodedString DescriptionOf(const ItemCliItem& it) {
    return it.description.empty() ? nullptr : it.description.c_str();
}

bool Named(const ItemCliItem* it, uint32_t type, const wchar_t** name, const wchar_t** description) {
    *name = it ? NameOf(*it, type) : nullptr;
    *description = it ? DescriptionOf(*it) : nullptr;
    return it != nullptr;
}

}  // namespace

bool ItemCliBuildName(uint32_t item, uint32_t, uint32_t type, uint32_t, const wchar_t** name,
                      const wchar_t** description) {
    return Named(ItemCliFindItem(item), type, name, description);
}

bool ItemCliBuildPvpItemName(uint32_t index, uint32_t, const wchar_t** name, const wchar_t** description) {
    *name = *description = nullptr;
    if (!index || index >= ITEM_PVP_ITEM_COUNT)
        return false;
    const uint32_t* row = ConstItemPvpGetItem(index);
    if (!row || !row[0] || row[1] >= ITEM_TYPES)
        return false;
    *name = TypeName(row[1]);
    return *name != nullptr;
}

bool ItemCliBuildSecondName(uint32_t item, uint32_t, const wchar_t** name, const wchar_t** description) {
    return Named(ItemCliFindItem(item), ITEM_TYPES, name, description);
}

bool ItemCliGetNameEx(uint32_t item, uint32_t, uint32_t, const wchar_t** name, const wchar_t** description) {
    return Named(ItemCliFindItem(item), ITEM_TYPES, name, description);
}

const wchar_t* ItemCliGetElementName(uint32_t) { return nullptr; }

const wchar_t* ItemCliGetName(uint32_t item, uint32_t, uint32_t) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? NameOf(*it, ITEM_TYPES) : nullptr;
}

const wchar_t* ItemCliGetDescription(uint32_t item, uint32_t, uint32_t) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? DescriptionOf(*it) : nullptr;
}
