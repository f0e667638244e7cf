// Whether the player may use an item on his own things: the test the slots
// and previews that take dragged items apply.
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/shared/GmItem.h"

bool GmItemIsOwnUsable(uint32_t item) {
    constexpr uint32_t FLAG_NOT_USABLE = 0x200, TYPE_DYE = 10;
    ItemCliData        data = {};
    if (!item || !ItemCliGetData(item, &data) || (data.flags & FLAG_NOT_USABLE) || data.type == TYPE_DYE)
        return false;
    const uint32_t controlled = CharCliAgentGetControlled();
    return controlled && GmItemGetInventoryAgent(ItemCliGetInventoryId(item)) == controlled;
}
