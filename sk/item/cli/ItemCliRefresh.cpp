// The game server's item refresh (message 313), passed on to the interface.
#include "sk/item/cli/ItemCli.h"
#include "sk/item/cli/ItemCliPrivate.h"

#include "base/rtl/Log.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>

namespace {
// Holds the one callback through which item events reach the interface; until
// ItemCliSetBroadcastProc sets it, broadcasts and refreshes end here without a log line.
void (*s_broadcast)(uint32_t msgId, void* param) = nullptr;
}

void ItemCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param)) { s_broadcast = broadcast; }

void ItemCliBroadcast(uint32_t msgId, void* param) {
    if (s_broadcast)
        s_broadcast(msgId, param);
}

uint32_t ItemCliDispatchRefresh(const void* record, void*) {
    uint32_t words[2];
    memcpy(words, record, sizeof(words));
    if (!words[1]) {
        LogMsg(2, "Item: refresh without an item");
        return 1;
    }
    // The item id itself travels in the pointer argument, so the receiver must not dereference it.
    if (s_broadcast)
        s_broadcast(UI_MSG_ITEM_REFRESHED, (void*)(uintptr_t)words[1]);
    return 1;
}
