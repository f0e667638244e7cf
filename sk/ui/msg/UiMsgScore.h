// The record of UI_MSG_SHOW_SCORE_SUMMARY: the game view's score summary is
// created with it and takes later ones as its class message 70. The
// character client sends it for the game server's row 193.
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
