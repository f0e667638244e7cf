// The experience bar on the HUD ("LevelProgress", the game view's child 79):
// how far the character's experience has gone within its level, with the
// level in its text, and under or over it the hint that points at attribute
// points to spend, shown while flag preference 49 is set (after a level-up,
// until the player dismisses it or spends the points). A click on the bar
// selects the player's own character. Experience outside its level (a
// server's value) is shown clamped and logged. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_LEVEL_PROGRESS_CHILD_HINT = 0,
    GM_LEVEL_PROGRESS_CHILD_BAR  = 1,
};
// The hint was pressed (to the parent).
constexpr uint32_t GM_LEVEL_PROGRESS_NOTIFY_HINT = 6;
constexpr uint32_t GM_LEVEL_PROGRESS_PREF_HINT   = 49;

uint32_t GmLevelProgressProc(const FrameMsgHdr* hdr, void* param, void* result);

// The bar's size for the room available: across the longer side, 8 % of it
// thick (at least 4, at most the room).
FrameSize GmLevelProgressMeasure(float width, float height);
