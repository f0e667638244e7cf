// The score summary of a match: one centred text, or two team texts side by
// side in their team colours. A team text that changes gets the compass's
// ring flash. The game view creates it as its child 100 on the first
// UI_MSG_SHOW_SCORE_SUMMARY and passes later records as class message 70.
//
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/msg/UiMsgScore.h"

#include <cstdint>

// Create parameter and class message 70 (see UiMsgScore.h).
using ScoreSummaryRecord = UiMsgScoreSummary;

constexpr uint32_t SCORE_SUMMARY_MSG_SET = 70;
constexpr uint32_t SCORE_SUMMARY_CHILD_TEXT_A = 0, SCORE_SUMMARY_CHILD_TEXT_B = 1;
constexpr uint32_t SCORE_SUMMARY_CHILD_FLASH_A = 2, SCORE_SUMMARY_CHILD_FLASH_B = 3;
constexpr uint32_t SCORE_SUMMARY_CHILD_SINGLE = 4;

uint32_t ScoreSummaryProc(const FrameMsgHdr* hdr, void* param, void* result);
