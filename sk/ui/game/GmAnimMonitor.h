// The animation monitor ("AnimMonitor", child 0 of the game view): a
// diagnostic table with one row per agent, its id, name, animation sequence
// and animation, as the agent view's diagnostics report them. The view makes
// it on the first UI_MSG_ANIM_MONITOR and hands it that row; it takes the
// later rows and removals (UI_MSG_ANIM_MONITOR_REMOVE, the agent id as the
// parameter's value) itself. It is shown while it has rows; closing it only
// hides it. A text that is no coded text shows empty, with a log line.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// UI_MSG_ANIM_MONITOR's record: the agent and its three coded texts (null:
// none).
struct GmAnimMonitorRow {
    uint32_t       agent;
    const wchar_t* name;
    const wchar_t* sequence;
    const wchar_t* animation;
};

enum : uint32_t {
    GM_ANIM_CHILD_HEADING_AGENT     = 0,   // .. 3 the column headings
    GM_ANIM_CHILD_DIVIDER           = 4,
    GM_ANIM_CHILD_VIEW              = 5,   // its page: the frame list of rows, code = agent id
    GM_ANIM_COLUMNS                 = 4,
    GM_ANIM_ROW_CHILD_AGENT         = 0,   // .. 3 the row's columns
};
constexpr uint32_t GM_ANIM_HEADING_COLOR = 0xff80ffff;

uint32_t GmAnimMonitorProc(const FrameMsgHdr* hdr, void* param, void* result);

// The frame list of the monitor's rows (0 when it has none).
uint32_t GmAnimMonitorGetList(uint32_t monitor);

// A column's start and a row's column width as shares of the width.
float GmAnimMonitorColumnStart(uint32_t column, float width);
float GmAnimMonitorColumnWidth(uint32_t column, float width);
