// Which agent owns which inventory: the controlled character the player's
// own, each activated hero its own.
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/shared/GmItem.h"

// Maps agents to inventories and back: the controlled character pairs with the player's inventory,
// and heroes are matched through their active record. In both directions 0 means none.
uint32_t GmItemGetAgentInventory(uint32_t agent) {
    if (!agent)
        return 0;
    if (agent == CharCliAgentGetControlled())
        return ItemCliGetPlayerInventoryId();
    const CharClient::HeroActive* hero = CharCliAgentGetHero(agent);
    return hero ? hero->inventoryId : 0;
}

uint32_t GmItemGetInventoryAgent(uint32_t inventory) {
    if (!inventory)
        return 0;
    if (inventory == ItemCliGetPlayerInventoryId())
        return CharCliAgentGetControlled();
    uint32_t cursor = 0;
    // The heroes are searched one by one; a hero without an agent or an active record is passed
    // over, having no inventory to compare.
    while (const CharClient::HeroData* hero = CharCliHeroEnum(&cursor)) {
        const CharClient::HeroActive* active = hero->agent ? CharCliAgentGetHero(hero->agent) : nullptr;
        if (active && active->inventoryId == inventory)
            return hero->agent;
    }
    return 0;
}
