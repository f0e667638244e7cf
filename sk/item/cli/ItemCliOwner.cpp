// Where an item lies. The inventories are not kept yet: no item lies in one,
// and the first question about them logs it once.
#include "sk/item/cli/ItemCli.h"
#include "sk/item/cli/ItemCliPrivate.h"
#include "base/rtl/Log.h"

#include <atomic>

void ItemCliInventoriesNotKept() {
    static std::atomic<bool> s_logged{false};
    if (!s_logged.exchange(true))
        LogMsg(1, "Item client: inventories are not kept in this build yet");
}

uint32_t ItemCliGetInventoryId(uint32_t) {
    ItemCliInventoriesNotKept();
    return 0;
}
