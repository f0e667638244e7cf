// The mission progress display on the HUD ("MissionProgress", the game
// view's child 84): one item per mission progress entry of the mission
// client (a bar of 2048 steps under its label, with the entry's tooltip),
// faded in as entries come and out as they go, stacked by the container's
// shape and the screen quarter it sits in. In mission 467 the bars glide to
// new values instead of jumping. An entry the mission client no longer has
// when an item reads it is logged and leaves the item as it was.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t GM_MISSION_PROGRESS_MAX = 2048;
constexpr uint32_t GM_MISSION_PROGRESS_GLIDING_MISSION = 467;
enum : uint32_t {
    GM_MISSION_PROGRESS_ORIENTATION_ACROSS = 0,
    GM_MISSION_PROGRESS_ORIENTATION_UPRIGHT = 1,
    MISSION_PROGRESS_ORIENTATIONS = 2,
};
enum : uint32_t {
    GM_MISSION_PROGRESS_MSG_SET_ORIENTATION = 70,   // value 0 or 1 (others logged, ignored)
};
enum : uint32_t {
    GM_MISSION_PROGRESS_ITEM_CHILD_BAR   = 0,
    GM_MISSION_PROGRESS_ITEM_CHILD_LABEL = 1,
    GM_MISSION_PROGRESS_BAR_CHILD_FILL   = 0,
};

uint32_t GmMissionProgressProc(const FrameMsgHdr* hdr, void* param, void* result);

// The bar's position for a value: the value's share of 2048 to the nearest
// step, nothing below 0, full above 1.
uint32_t GmMissionProgressPosition(float value);
// One step of the glide of shown toward target (velocity kept between
// steps) over dt seconds: a critically damped spring of 0.5 s.
void     GmMissionProgressGlide(float* shown, float* velocity, float target, float dt);
