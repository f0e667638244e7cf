// The score boxes of a match: a container (made by the mission status
// display) that keeps one box per id as the mission client sets and removes
// them, laid out in cells of 150 x 100 units, 8 apart, along its longer
// side and towards the nearer screen edge. A box shows its value text with
// a ring flash when the value changes, and its label above it; a box with
// the clock flag and no value shows its running clock (the mission client's
// MissionCliScoreGetClock), rewritten when its whole second changes.
//
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/msg/UiMsgScore.h"

#include <cstdint>

constexpr uint32_t SCORE_BOX_MSG_SET = 70;   // const UiMsgScoreBoxSet*
constexpr uint32_t SCORE_BOX_CHILD_FLASH = 0, SCORE_BOX_CHILD_ICON = 1, SCORE_BOX_CHILD_CLOCK = 2;
constexpr uint32_t SCORE_BOX_CHILD_VALUE = 3, SCORE_BOX_CHILD_LABEL = 4;
constexpr float    SCORE_BOX_CELL_WIDTH = 150, SCORE_BOX_CELL_HEIGHT = 100, SCORE_BOX_CELL_GAP = 8;

// The container's orientation bits.
enum : uint32_t {
    SCORE_BOX_RIGHT_HALF = 0x1,
    SCORE_BOX_LOWER_HALF = 0x2,
    SCORE_BOX_VERTICAL = 0x4,
};

// Where box `id` (0..5) goes in a container of the given size and
// orientation: the bottom-left of its 150 x 100 cell. False for other ids,
// which are kept but not placed.
bool ScoreBoxCellOrigin(uint32_t id, float width, float height, uint32_t orientation, FramePoint* origin);

// Create parameter: const UiMsgScoreBoxSet* ("create.data").
uint32_t ScoreBoxProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t ScoreBoxContainerProc(const FrameMsgHdr* hdr, void* param, void* result);
