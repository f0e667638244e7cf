// Icon textures of items, PvP items and account unlocks. Each call returns a
// new texture handle that the caller closes. Game thread.
#pragma once
#include "engine/gr/Gr.h"

#include <cstdint>

HGrTexture UiIconGetItemTexture(uint32_t itemId);
HGrTexture UiIconGetPvpItemTexture(uint32_t itemId, uint32_t pvpIndex);
HGrTexture UiIconGetUnlockTexture(uint32_t unlockIndex);
