// The mission status on the heads-up display (GmMissionStatusProc, in the
// game view's "MissionStatus" placement container): the match's score boxes
// above up to three status lines, the redirect line (the party's transfer
// or the wait for its leader), the party-wait line (the mission's status
// line with its buttons and countdown) and the mission clock's line. The
// score boxes show only while neither the redirect nor the party-wait line
// does. Each line is a text with an optional running clock and up to three
// buttons.
//
// The window hears UI_MSG_MISSION_CLOCK_CHANGED and _REMOVED, the status
// line (UI_MSG_MISSION_STATUS_LINE), the party's redirect status and state
// (UI_MSG_PARTY_REDIRECT_STATUS, _STATE) and its queue
// (UI_MSG_PARTY_QUEUE_CHANGED); its class message 70 {u32 flag} shows or
// removes the leader wait as the queue does. A line's first button
// broadcasts UI_MSG_MISSION_STATUS_BUTTON_FIRST {value}, its start button
// confirms the party's start, its tournament button broadcasts
// UI_MSG_MISSION_STATUS_BUTTON_THIRD with the value itself.
//
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/game/GmHud.h"

#include <cstdint>

constexpr uint32_t GM_MISSION_STATUS_MSG_LEADER_WAIT = 70;   // const uint32_t* flag

constexpr uint32_t GM_MISSION_STATUS_CHILD_SCORE = 0, GM_MISSION_STATUS_CHILD_REDIRECT = 1;
constexpr uint32_t GM_MISSION_STATUS_CHILD_PARTY_WAIT = 2, GM_MISSION_STATUS_CHILD_CLOCK = 3;

// A line's record (its class message 70).
constexpr uint32_t GM_MISSION_LINE_MSG_APPLY = 70;   // const GmMissionStatusLineRecord*
enum : uint32_t {
    GM_MISSION_TIMER_NONE = 0,
    GM_MISSION_TIMER_COUNTDOWN = 1,
    GM_MISSION_TIMER_COUNT_UP = 2,
    GM_MISSION_TIMER_MISSION_CLOCK = 3,
};
enum : uint32_t {
    GM_MISSION_LINE_TINT = 0x1,            // with the tooltip look: a red tint
    GM_MISSION_LINE_FIRST_BUTTON = 0x2,    // button 0; a countdown raises 0x4 at 30 s or less
    GM_MISSION_LINE_FLASH = 0x4,           // button 0 flashes
    GM_MISSION_LINE_START_BUTTON = 0x8,    // button 1: the party's start confirmation
    GM_MISSION_LINE_TIP_LOOK = 0x10,
    GM_MISSION_LINE_TOURNAMENT_BUTTON = 0x40,   // button 2, disabled while the tournament window is open
};
struct GmMissionStatusLineRecord {
    uint32_t       clockSeconds;   // 0 unless a timer type is given
    uint32_t       flags;          // GM_MISSION_LINE_*
    const wchar_t* text;           // coded, may be null
    uint32_t       timerType;      // GM_MISSION_TIMER_*
    uint32_t       value;          // handed back with a button press
};

constexpr uint32_t GM_MISSION_LINE_CHILD_FIRST = 0, GM_MISSION_LINE_CHILD_START = 1;
constexpr uint32_t GM_MISSION_LINE_CHILD_TOURNAMENT = 2, GM_MISSION_LINE_CHILD_CLOCK = 3;
constexpr uint32_t GM_MISSION_LINE_CHILD_TEXT = 4;
constexpr float    GM_MISSION_LINE_TICK_SECONDS = 0.25f;
constexpr uint32_t GM_MISSION_LINE_WARN_SECONDS = 30;

uint32_t GmMissionStatusLineProc(const FrameMsgHdr* hdr, void* param, void* result);
// The plain look of a line: client insets 7, 9, 7, 9.
uint32_t GmMissionStatusLineInsetsProc(const FrameMsgHdr* hdr, void* param, void* result);
