// The colour picker: a grid of colour swatches of which one is selected. Each
// swatch is the same 32 x 32 base art tinted to one colour, a packed item
// dye colour or a packed guild colour, and is a radio button among its
// siblings (child code = its index). The swatch under the mouse or the key
// focus, and the selected one, grow from 0.85 to the whole cell on a
// critically damped spring (0.075 s) driven by the time broadcast; the
// selected one also shows an animated selection frame (the thin one) as its
// highlight.
//
// Indexes from the caller are ours: selecting an index past the colours is
// a precondition failure ("colorIndex < m_colorCount"); a selected index of
// GMCTLCOLORPICK_NONE (or any value past the colours) selects nothing. Game
// thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t GMCTLCOLORPICK_NONE = 0xFFFFFFFF;

// Create parameter (pointer to). The colours are read during the create.
struct GmCtlColorPickCreate {
    const uint32_t* colors;       // count packed colours
    uint32_t        guildColors;  // non-zero: packed guild colours, else item colours
    uint32_t        hideFirst;    // non-zero: swatch 0 shows no colour (a choice without colour)
    uint32_t        count;
    uint32_t        rows;         // at least 1
    uint32_t        selected;
};
// Class message 72: new colours (as many as at create) and the selection.
struct GmCtlColorPickColors {
    const uint32_t* colors;
    uint32_t        selected;
};

enum : uint32_t {
    GMCTLCOLORPICK_MSG_GET_SELECTED = 70,  // out u32
    GMCTLCOLORPICK_MSG_SELECT       = 71,  // parameter: the index; presses that swatch
    GMCTLCOLORPICK_MSG_SET_COLORS   = 72,  // GmCtlColorPickColors
};
// To the picker's parent when a swatch is pressed: param = its index.
constexpr uint32_t GMCTLCOLORPICK_NOTIFY_PICKED = 6;

// Swatch class message 81 (the picker sends it).
constexpr uint32_t GMCTLCOLORPICKSWATCH_MSG_SET_LOOK = 81;
struct GmCtlColorPickSwatchLook {
    const void* frameArt;   // pointer to the HFrameImageList of the frame art
    uintptr_t   unused;
    const void* colorList;  // pointer to the HFrameImageList of the tinted colours
    uint32_t    hide;       // non-zero: no colour image
};
// The swatch's scale: resting and raised (checked, pushed or focused).
constexpr float GMCTLCOLORPICK_SCALE_REST   = 0.85f;
constexpr float GMCTLCOLORPICK_SCALE_RAISED = 1.0f;

uint32_t GmCtlColorPickProc(const FrameMsgHdr* hdr, void* param, void* result);
// Base: CtlBtnProc with styles 0x70000 added. Create parameter: its image index.
uint32_t GmCtlColorPickSwatchProc(const FrameMsgHdr* hdr, void* param, void* result);

// The cell of swatch index in a picker of size (w, h): rows of c =
// ceil(count / rows) square cells of side min(w / c, h / rows), filled row by
// row from the top. False (nothing placed) when w or h is not positive or
// there are no colours.
struct GmCtlColorPickCell {
    float x, y, side;
};
bool GmCtlColorPickCellOf(uint32_t index, uint32_t count, uint32_t rows, float w, float h, GmCtlColorPickCell* cell);
