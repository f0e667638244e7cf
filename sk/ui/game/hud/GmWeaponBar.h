// The weapon bar (the game view's child 113, "WeaponBar"): one square slot
// per weapon set the player offers (flag preferences 13..16), each with the
// set's weapon and off-hand icons over a common background and the glyph of
// the key bound to the set. The active set stands at full size with its
// highlight; the others shrink to 75 % and their highlight fades out, at 2
// per second on the frame system's clock. A click, a set's key or the cycle
// key switches the set through the character client; while a switch waits
// for the server's answer further selections are ignored. A weapon or
// off-hand item dropped on a slot is equipped into that set. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Slots are children 0x10000000 + set, "Slot1".."Slot4".
constexpr uint32_t GM_WEAPON_SLOT_CODE = 0x10000000;
constexpr float    GM_WEAPON_SLOT_SIDE = 52.0f;
// The bar's class messages: select a set (u32 0..3), cycle (u32 0: back,
// else forward).
constexpr uint32_t GM_WEAPON_BAR_SELECT = 70;
constexpr uint32_t GM_WEAPON_BAR_CYCLE  = 71;
// The slot's notification to the bar: select my set (param: the set).
constexpr uint32_t GM_WEAPON_SLOT_NOTIFY_SELECT = 6;
// Art: the slot background (128 x 64: the slot's frame on the left half,
// the active slot's highlight on the right) and the key glyphs (a 5 x 5
// grid of cells in 128 x 128: "1".."9", "0", then the function keys).
constexpr uint32_t GM_WEAPON_ART_BACKGROUND = 0x1023875;
constexpr uint32_t GM_WEAPON_ART_GLYPHS     = 0x10231B7;

uint32_t GmWeaponBarProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmWeaponSlotProc(const FrameMsgHdr* hdr, void* param, void* result);

// The grid for a bar of w x h: 1, 2 or 4 columns, the one whose c^2 / 4 lies
// closest to w / h (the first of equals), 4 / c rows, and the side of the
// largest squares that fit when neighbours overlap by a quarter. A height of
// 0 gives 4 x 1 of side 0.
struct GmWeaponGrid {
    uint32_t columns, rows;
    float    side;
};
GmWeaponGrid GmWeaponBarGrid(float width, float height);
// Slot i's rectangle (from the bar's bottom-left, y up; row 0 on top) and the
// size the grid takes.
FrameRect GmWeaponBarSlotRect(const GmWeaponGrid& grid, float height, uint32_t slot);
FrameSize GmWeaponBarGridSize(const GmWeaponGrid& grid);

// One step of a slot's fade (0.75 inactive .. 1 active) by dt seconds.
float GmWeaponSlotFadeStep(float fade, bool active, float seconds);
// A slot's fade and whether it shows the active set (0 and false for a frame
// that is no slot).
float GmWeaponSlotGetFade(uint32_t slot);
bool  GmWeaponSlotIsActive(uint32_t slot);
// The glyph cell (0..24, 24 empty) of a key index of the remap table.
uint32_t GmWeaponSlotGlyphCell(int32_t key);
// A slot's tip for its set's items {weapon, off-hand}: the item pair's tip
// with both, the single item's tip with one, none (null proc) without. The
// tip's words are the item ids followed by 255 (every name flag).
struct GmWeaponSlotTip {
    FrameProc proc;
    uint32_t  words[3];
    uint32_t  bytes;
};
GmWeaponSlotTip GmWeaponSlotTipFor(const uint32_t items[2]);

// The switch request (message 56) went out. The server's answer reaches the
// item client (ItemCliOnEquipSetChanged / ItemCliOnEquipSetFailed), which
// tells the bar; the product's stand-in answers for the server until the
// item client reads that answer.
void GmWeaponBarAwaitSwitch(uint32_t set);
