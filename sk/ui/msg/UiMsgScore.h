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
