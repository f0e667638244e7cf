// The HUD controls' art in the archive and the one way they draw a cell of
// it. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_HUD_ART_DOTS = 0x1F430,       // the status dots: 4 images of 16 x 16 in a 64 x 16 strip
    GM_HUD_ART_COMBO = 0x1F431,      // the combo-state icons: 3 images of 16 x 16 in a 64 x 16 strip
    GM_HUD_ART_CLEAR = 0x1F432,      // the clear button: normal, mouse over, pushed, 16 x 16 each, 64 x 16
    GM_HUD_ART_DIALOGUE = 0x1F433,   // the dialogue bubble's body: a 32 x 32 nine-grid
};
constexpr uint32_t GM_HUD_ART_CELL = 16;

// Paints cell index (0..3) of a 64 x 16 strip over the frame's rectangle, on
// content layer 0 (when the paint rebuilds it).
void GmHudPaintCell(uint32_t frame, const FramePaintMsg& paint, uint32_t fileId, uint32_t index);
// Paints a 32 x 32 nine-grid with 4-unit edges over the frame's rectangle, on
// content layer 0.
void GmHudPaintGrid(uint32_t frame, const FramePaintMsg& paint, uint32_t fileId);
