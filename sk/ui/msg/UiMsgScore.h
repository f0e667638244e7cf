// The records of a match's score displays. UI_MSG_SHOW_SCORE_SUMMARY: the
// game view's score summary is created with it and takes later ones as its
// class message 70; the character client sends it for the game server's row
// 193. The score boxes, the mission clock's line and the status line come
// from the mission client (sk/mission/MissionCli.h).
#pragma once
#include <cstdint>

struct UiMsgScoreSummary {
    uint32_t       teamA;    // team colour id, 0: none (both 0: one text)
    const wchar_t* textA;    // coded, may be null or empty
    uint32_t       teamB;
    const wchar_t* textB;
    uint32_t       unused;   // passed on from the row, never read
};

// A score box of the mission client, as UI_MSG_SCORE_BOX_SET carries it.
enum : uint32_t {
    UI_SCORE_BOX_VALUE_STYLE_10 = 0x1,   // value text style 10 instead of 0
    UI_SCORE_BOX_CLOCK = 0x2,            // the box shows its running clock
    UI_SCORE_BOX_TOOLTIP_FORM = 0x4,
};
constexpr uint32_t UI_SCORE_BOX_ICON_NONE = 18;
struct UiMsgScoreBox {
    uint32_t       flags;
    uint32_t       unused;
    const wchar_t* label;        // coded, may be null or empty
    uint32_t       labelColor;   // ARGB
    const wchar_t* value;        // coded, may be null or empty
    uint32_t       valueColor;
    uint32_t       icon;         // 0..10, 14, 16, 17; UI_SCORE_BOX_ICON_NONE
    uint32_t       team;         // team colour id
};
// UI_MSG_SCORE_BOX_SET; UI_MSG_SCORE_BOX_REMOVED carries the box id alone.
struct UiMsgScoreBoxSet {
    uint32_t      boxId;
    UiMsgScoreBox box;
};

// UI_MSG_MISSION_CLOCK_CHANGED: the mission clock's line, in the tooltip look
// when tipLook is non-zero, without a running clock when noClock is.
struct UiMsgMissionClock {
    uint32_t       tipLook;
    uint32_t       noClock;
    const wchar_t* text;   // coded, may be null or empty
};
// UI_MSG_MISSION_STATUS_LINE: the mission's status line (an empty text
// removes it). Flags: bit 0 the first button (and the countdown's warning),
// bit 1 the start button, bit 2 the tournament button.
enum : uint32_t {
    UI_MISSION_LINE_FIRST_BUTTON = 0x1,
    UI_MISSION_LINE_START_BUTTON = 0x2,
    UI_MISSION_LINE_TOURNAMENT_BUTTON = 0x4,
    UI_MISSION_LINE_FLAGS = 0x7,
};
struct UiMsgMissionStatusLine {
    const wchar_t* text;      // coded, may be null or empty
    uint32_t       flags;
    uint32_t       value;     // handed back with a button press
    uint32_t       seconds;   // a countdown from them; 0 none
};
// UI_MSG_PARTY_REDIRECT_STATUS: the party's transfer, shown on the mission
// status (an empty text removes it).
struct UiMsgPartyRedirectStatus {
    const wchar_t* text;      // coded, may be null or empty
    uint32_t       ready;     // the start button shows
    uint32_t       seconds;   // a countdown from them; 0 none
};
