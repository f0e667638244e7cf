// The item actions the windows start by drag and drop or by click: using an
// item on an agent (the use sound, then the character client's request on
// the controlled character, message 54, or on one of the player's active
// heroes, message 55) and moving an item into a bag slot (a whole stack, part
// of one, a bag, or an equipped item taken off its wearer with the move
// sound, messages 85 and 86). A request naming no item, no agent, an agent
// that is neither the own character nor a hero, or a bag slot out of range
// comes from a drop the windows did not check and is dropped with a log line.
#include "base/rtl/Log.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/shared/GmItem.h"
#include "sk/ui/shared/UiSound.h"
#include "sk/ui/game/GmViewModules.h"

namespace {

constexpr uint32_t SOUND_USE = 91608;
constexpr uint32_t SOUND_MOVE = 91625;

}  // namespace

void GmItemUseOnAgent(uint32_t item, uint32_t agent) {
    const bool controlled = agent && agent == CharCliAgentGetControlled();
    if (!item || !agent || (!controlled && !CharCliAgentGetHero(agent))) {
        LogMsg(2, "GmItem: item %u used on agent %u, neither the own character nor a hero: dropped", item, agent);
        return;
    }
    UiSoundPlayFile(SOUND_USE, 0);
    if (controlled)
        CharCliItemRequest(item);
    else
        CharCliItemToAgent(agent, item);
}

void GmItemMoveFromAgent(uint32_t agent, uint32_t equipSlot, uint32_t bag, uint32_t slot) {
    const bool controlled = agent && agent == CharCliAgentGetControlled();
    if (!agent || (!controlled && !CharCliAgentGetHero(agent)) || equipSlot >= ITEM_EQUIP_SLOT_NONE ||
        bag >= ITEM_BAG_SLOTS) {
        LogMsg(2, "GmItem: equipment slot %u of agent %u to bag %u: dropped", equipSlot, agent, bag);
        return;
    }
    UiSoundPlayFile(SOUND_MOVE, 0);
    const uint32_t bagId = ItemCliGetBagId(bag);
    if (controlled)
        CharCliItemHelper(equipSlot, bagId, slot);
    else
        CharCliItemHelperAgent(agent, equipSlot, bagId, slot);
}

void GmItemMoveToBag(uint32_t item, uint32_t quantity, uint32_t bag, uint32_t slot) {
    if (!ItemCliValidate(item) || !quantity || bag >= ITEM_BAG_SLOTS) {
        LogMsg(2, "GmItem: move of %u of item %u to bag %u: dropped", quantity, item, bag);
        return;
    }
    uint32_t bagSlot = ITEM_BAG_SLOT_NONE;
    bool     hasContents = false;
    const bool isBag = ItemCliGetBagOfItem(item, &bagSlot, &hasContents);
    if (isBag && hasContents)
        return;
    const uint32_t equipSlot = ItemCliGetEquipSlot(item);
    const uint32_t total = ItemCliGetQuantity(item);
    if (equipSlot == ITEM_EQUIP_SLOT_NONE) {
        if (isBag)
            ItemCliMoveBag(item, bag, slot);
        else if (quantity >= total)
            ItemCliMoveItem(item, bag, slot);
        else
            ItemCliSplitStack(item, quantity, bag, slot);
        return;
    }
    const uint32_t agent = GmItemGetInventoryAgent(ItemCliGetInventoryId(item));
    if (quantity != total || !agent) {
        LogMsg(2, "GmItem: equipped item %u moves whole and from its wearer (%u of %u, agent %u): dropped", item,
               quantity, total, agent);
        return;
    }
    GmItemMoveFromAgent(agent, equipSlot, bag, slot);
}
