// The flag preferences that remember which bag buttons of the player's
// inventory are checked.
#pragma once
#include <cstdint>

constexpr uint32_t VN_BAG_PREF_NONE = 93;
// The flag preference of a bag button (VN_BAG_PREF_NONE: none).
uint32_t VnBagGetPrefFlag(uint32_t bag);
