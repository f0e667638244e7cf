// What the account client's own files share.
#pragma once
#include <cstdint>

// Sends a UI message through the broadcast procedure set (nothing without).
void AccountCliBroadcast(uint32_t msgId, void* param);
