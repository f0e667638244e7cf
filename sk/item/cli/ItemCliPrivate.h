// What the item client's files share.
#pragma once
#include <cstdint>

// The interface broadcast set with ItemCliSetBroadcastProc; nothing without one.
void ItemCliBroadcast(uint32_t msgId, void* param);

// Logs once that the inventories are not kept yet (ItemCliOwner.cpp).
void ItemCliInventoriesNotKept();
