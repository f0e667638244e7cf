// The "FeatBoard" floating window: the leaderboards of one feat class, a
// description over a page control with one page per category, each page a
// list of ranked entries; an entry with details shows the detail tooltip.
// The server opens it (UI_MSG_FEAT_BOARD_OPEN {agent, feat class}); the
// shown list is asked of the mission client's feat cache on open, on a page
// change and every FEAT_BOARD_REFRESH_SECONDS. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr float    FEAT_BOARD_REFRESH_SECONDS = 30;
constexpr uint32_t FEAT_BOARD_TIMER = 0;
constexpr uint32_t FEAT_NO_CLASS = 13;
enum : uint32_t {
    FEAT_BOARD_CHILD_DESCRIPTION = 0,
    FEAT_BOARD_CHILD_PAGES       = 1,
};
enum : uint32_t {
    FEAT_PAGE_CHILD_HEADER = 0,
    FEAT_PAGE_CHILD_LIST   = 1,
};
enum : uint32_t {
    FEAT_ENTRY_CHILD_RANK  = 0,   // text 27505 with position + 1, past the medals
    FEAT_ENTRY_CHILD_SCORE = 1,
    FEAT_ENTRY_CHILD_NAME  = 2,
    FEAT_ENTRY_CHILD_MEDAL = 3,   // positions 0..2
};
enum : uint32_t {
    FEAT_DETAIL_CHILD_MEDAL   = 0,
    FEAT_DETAIL_CHILD_LINE    = 1,
    FEAT_DETAIL_CHILD_MISSION = 2,
    FEAT_DETAIL_CHILD_NAMES   = 3,    // 3 .. 2 + member count
    FEAT_DETAIL_CHILD_BULLETS = 11,   // 11 .. 9 + member count
};
// Class messages of a page: 70 an entry (a MissionCliFeat), 71 clear.
constexpr uint32_t FEAT_PAGE_MSG_ADD = 70, FEAT_PAGE_MSG_CLEAR = 71;

// The detail tooltip's create parameter.
struct FeatDetailParam {
    uint32_t featClass, category, position;
};
static_assert(sizeof(FeatDetailParam) == 12, "tooltip parameter");

uint32_t FeatBoardProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t FeatPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t FeatEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t FeatDetailProc(const FrameMsgHdr* hdr, void* param, void* result);

// The member names flowed from the left within (left, right) below top: 2
// units after a name, then a 7 x 7 bullet and 2 more before the next name on
// the same line; a name that does not fit starts a new line and the bullet
// before it is hidden. Bit k - 1 of bulletsShown: the bullet before name k.
struct FeatNameFlow {
    FramePoint names[8], bullets[7];
    uint32_t   bulletsShown;
    float      height;
};
FeatNameFlow FeatDetailFlowNames(const FrameSize* sizes, uint32_t count, float left, float right, float top);

// The texts of a category (0..2; 100298 past them): its page label and its
// page header.
uint32_t FeatCategoryGetName(uint32_t category);
uint32_t FeatCategoryGetHeader(uint32_t category);
// The description text of a feat class (100298: none).
uint32_t FeatClassGetDescription(uint32_t featClass);
