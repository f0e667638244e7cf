// The skill progress control: a skill being used, as its icon with a timed
// bar that fills over the activation time and carries the skill's name,
// with short glows when the use starts and ends. Style 0x1000 makes it
// bar-only (no icon, no glows). Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t GM_CTL_SKILL_PROGRESS_STYLE_BAR_ONLY = 0x1000;
enum : uint32_t {
    GM_CTL_SKILL_PROGRESS_MSG_FINISH           = 70,  // the end glow; the bar stays where it stopped
    GM_CTL_SKILL_PROGRESS_MSG_FINISH_COMPLETED = 71,  // the end glow and a full bar
    GM_CTL_SKILL_PROGRESS_MSG_START            = 72,  // the bar stops; the start glows
    GM_CTL_SKILL_PROGRESS_MSG_GET_SKILL        = 73,  // out u32
    GM_CTL_SKILL_PROGRESS_MSG_SET_SKILL        = 74,  // skill id; one off the table shows none
    GM_CTL_SKILL_PROGRESS_MSG_SET_DURATION     = 75,  // const float* seconds: the bar fills in that time
};
// Children by code: the icon, the three glows and the bar.
enum : uint32_t {
    GM_CTL_SKILL_PROGRESS_CHILD_ICON     = 0,
    GM_CTL_SKILL_PROGRESS_CHILD_END_GLOW = 1,
    GM_CTL_SKILL_PROGRESS_CHILD_GLOW1    = 2,
    GM_CTL_SKILL_PROGRESS_CHILD_GLOW2    = 3,
    GM_CTL_SKILL_PROGRESS_CHILD_BAR      = 4,
};

uint32_t GmCtlSkillProgressProc(const FrameMsgHdr* hdr, void* param, void* result);

// A glow: art as a nine-grid over the frame that fades in to an opacity and,
// unless fadeOut is infinite, out again afterwards.
struct GmCtlSkillGlowCreate {
    const wchar_t* artworkStaticFilename;
    uint32_t       artDims[2];
    float          edges[4];  // left, bottom, right, top
    float          fadeIn, opacity, fadeOut;
};
uint32_t GmCtlSkillGlowProc(const FrameMsgHdr* hdr, void* param, void* result);

// The bar's rectangle {x, y, width, height} in a control of w x h with
// icon side s (0 when bar-only) and bar height m, upper half or not.
struct GmCtlSkillProgressBar {
    float x, y, width, height;
};
GmCtlSkillProgressBar GmCtlSkillProgressBarRect(float w, float h, float s, float m, bool upperHalf);
