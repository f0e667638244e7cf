// Stand-in for the item client's names until it keeps the item records: an
// item the development data knows (MainItemDataStandIn) is named by its item
// type's name text and has no description; PvP items, the second name form
// and elements have no names here. Gold in storage is not kept either: none
// can be taken out, and of the inventories only the player's and the
// activated heroes' have owners. Logs once.
#include "engine/text/Text.h"
#include "sk/agentview/AvGadget.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/main/MainPrivate.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/ui/shared/GmItem.h"

namespace {

const wchar_t* TypeName(uint32_t item) {
    AvItemData data = {};
    if (!MainItemDataStandIn(item, &data))
        return nullptr;
    const ItemType* type = ItemCliGetType(data.type);
    return type->nameText != ITEM_TEXT_NONE ? TextEncodeId(type->nameText) : nullptr;
}

bool Named(const wchar_t* name, const wchar_t** outName, const wchar_t** outDesc) {
    *outName = name;
    *outDesc = nullptr;
    return name != nullptr;
}

}  // namespace

bool ItemCliBuildName(uint32_t item, uint32_t, uint32_t type, uint32_t, const wchar_t** name,
                      const wchar_t** description) {
    NOT_YET("Item client: item names");
    if (type < ITEM_TYPES && ItemCliGetType(type)->nameText != ITEM_TEXT_NONE && TypeName(item))
        return Named(TextEncodeId(ItemCliGetType(type)->nameText), name, description);
    return Named(TypeName(item), name, description);
}

bool ItemCliBuildPvpItemName(uint32_t, uint32_t, const wchar_t** name, const wchar_t** description) {
    NOT_YET("Item client: item names");
    return Named(nullptr, name, description);
}

bool ItemCliBuildSecondName(uint32_t item, uint32_t, const wchar_t** name, const wchar_t** description) {
    NOT_YET("Item client: item names");
    return Named(TypeName(item), name, description);
}

const wchar_t* ItemCliGetElementName(uint32_t) {
    NOT_YET("Item client: item names");
    return nullptr;
}

const wchar_t* ItemCliGetName(uint32_t item, uint32_t, uint32_t) {
    NOT_YET("Item client: item names");
    return TypeName(item);
}

uint32_t GmGoldGetMaxWithdraw() {
    NOT_YET("Gold in storage");
    return 0;
}

uint32_t GmItemGetInventoryAgent(uint32_t inventory) {
    NOT_YET("Inventory owners");
    return inventory && inventory == ItemCliGetPlayerInventoryId() ? CharCliAgentGetControlled() : 0;
}

uint32_t GmItemGetAgentInventory(uint32_t agent) {
    NOT_YET("Inventory owners");
    if (!agent)
        return 0;
    if (agent == CharCliAgentGetControlled())
        return ItemCliGetPlayerInventoryId();
    const CharClient::HeroActive* hero = CharCliAgentGetHero(agent);
    return hero ? hero->inventoryId : 0;
}
