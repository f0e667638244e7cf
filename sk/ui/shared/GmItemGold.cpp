// The gold the player may move between the character and the storage now.
// (Apart from the item questions, so that a test may stand in for it.)
#include "sk/ui/shared/GmItem.h"

#include "sk/item/cli/ItemCli.h"

uint32_t GmGoldGetMaxWithdraw() {
    const uint32_t gold = ItemCliGetGold(), stored = ItemCliGetStorageGold();
    const uint32_t room = gold < ITEM_GOLD_CHARACTER_MAX ? ITEM_GOLD_CHARACTER_MAX - gold : 0;
    return stored < room ? stored : room;
}

uint32_t GmGoldGetMaxDeposit() {
    const uint32_t gold = ItemCliGetGold(), stored = ItemCliGetStorageGold();
    const uint32_t room = stored < ITEM_GOLD_STORAGE_MAX ? ITEM_GOLD_STORAGE_MAX - stored : 0;
    return gold < room ? gold : room;
}
