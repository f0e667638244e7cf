// Placing a child in margins that a small window may have used up: nothing
// is placed once the margins are empty (a window sized below what its
// children take lays out what fits).
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// FramePlaceInMargins for a live child while the margins are a valid
// rectangle; false when nothing was placed.
inline bool UiPlaceInMargins(uint32_t child, uint32_t flags, FrameRect* margins) {
    if (!child || margins->left > margins->right || margins->bottom > margins->top)
        return false;
    FramePlaceInMargins(child, flags, margins, nullptr);
    return true;
}
