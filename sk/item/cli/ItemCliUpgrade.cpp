// The upgrade requests: the item to upgrade, named with its inventory, and
// the upgrade item with the component the player applies. (Apart from the
// other requests, so that a test may stand in for them.)
#include "sk/item/cli/ItemCliPrivate.h"

#include "base/rtl/Log.h"

namespace {

constexpr uint32_t MSG_UPGRADE_ITEM = 134, MSG_UPGRADE_COMPONENT = 115;

void Send(uint32_t code, uint32_t a, uint32_t b) {
    const uint32_t record[3] = {code, a, b};
    ItemCliSend(sizeof(record), record);
}

}  // namespace

void ItemCliUpgradeItem(uint32_t item) {
    const uint32_t inventory = item ? ItemCliGetInventoryId(item) : 0;
    if (!inventory || !ItemCliFindInventory(inventory)) {
        LogMsg(2, "Item: no upgrade request for item %u (inventory %u)", item, inventory);
        return;
    }
    Send(MSG_UPGRADE_ITEM, inventory, item);
}

void ItemCliUpgradeComponent(uint32_t upgradeItem, uint32_t component) {
    if (!upgradeItem || !component) {
        LogMsg(2, "Item: no upgrade request for item %u with component %u", upgradeItem, component);
        return;
    }
    Send(MSG_UPGRADE_COMPONENT, upgradeItem, component);
}
