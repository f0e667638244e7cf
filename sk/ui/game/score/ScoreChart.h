// The score chart: the floating window "ScoreChart" with a choice of score
// type, the history graph (ScoreHistoryProc) drawing one line per team of
// the character client's score history over time (2 n - plot width units of
// scroll for n samples, 32/15 units a sample), and a horizontal scroll bar
// that follows the newest samples while it sits at its end. Time labels
// stand every 32 units (30 s): "mm:ss" below an hour, "h:mm:ss" from one.
//
// The score type last chosen outlives the window. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <string>

constexpr uint32_t SCORE_CHART_CHILD_HISTORY = 0, SCORE_CHART_CHILD_DROPLIST = 1, SCORE_CHART_CHILD_SCROLL = 2;
// The window's class message 70 and the graph's: {series index, enabled}.
constexpr uint32_t SCORE_CHART_MSG_ENABLE_SERIES = 70;   // const uint32_t[2]
// The graph's: the score type ({type}, below 3) and the scroll offset ({offset}).
constexpr uint32_t SCORE_HISTORY_MSG_SET_TYPE = 71, SCORE_HISTORY_MSG_SCROLL = 72;   // const uint32_t*
// The graph's notification to the window: the scroll extent (param).
constexpr uint32_t SCORE_HISTORY_NOTIFY_EXTENT = FRAME_NOTIFY_EX;
constexpr float    SCORE_CHART_COLUMN = 32, SCORE_CHART_SAMPLE_STEP = 32.0f / 15.0f;
constexpr uint32_t SCORE_CHART_STEP = 32, SCORE_CHART_PAGE = 128;

uint32_t ScoreChartProc(const FrameMsgHdr* hdr, void* param, void* result);
// Create parameter: the score type (the value itself).
uint32_t ScoreHistoryProc(const FrameMsgHdr* hdr, void* param, void* result);

// The score type the chart opens with.
uint32_t ScoreChartGetLastType();
// The scroll extent of n samples on a plot w wide: max(0, 2 n - floor(w)).
uint32_t ScoreChartExtent(uint32_t samples, float plotWidth);
// The time label of a column of `seconds`.
std::wstring ScoreChartLabel(uint32_t seconds);
// The scroll bar on a new extent: the range's new maximum (extent + 32),
// and whether the bar, at position `pos` with maximum `max`, follows to
// *newPos (it sat at its end and the data grew past its view).
struct ScoreChartFollow {
    bool    changed;     // the range changes to (0, newMax)
    int32_t newMax;
    bool    follows;     // the position moves to newPos
    int32_t newPos;
};
ScoreChartFollow ScoreChartFollowExtent(uint32_t extent, int32_t max, int32_t pos);
