// The match-up display: at the start of a competitive game (an explorable
// area of region type 3, 12 or 16) with more than one team, one panel per
// team on a circle around the middle of the screen (the team's emblem
// figure, name, territory and rating). The panels appear one after another
// from 2 s on, stay 10 s and fade out; the display goes with the last. A
// team without a party is left out with a log line. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_MATCH_TEAM_CHILD_NAME      = 0,
    GM_MATCH_TEAM_CHILD_TERRITORY = 1,
    GM_MATCH_TEAM_CHILD_RATING    = 2,
    GM_MATCH_TEAM_CHILD_EMBLEM    = 3,
};
enum : uint32_t {
    GM_MATCH_TEAM_TIMER_SHOW = 0,
    GM_MATCH_TEAM_TIMER_HIDE = 1,
};
constexpr float GM_MATCH_FIRST_DELAY = 2, GM_MATCH_NEXT_DELAY = 0.2f, GM_MATCH_SHOW_SECONDS = 10;
constexpr float GM_MATCH_PANEL_WIDTH = 300, GM_MATCH_PANEL_HEIGHT = 96;

uint32_t GmMatchProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmMatchTeamProc(const FrameMsgHdr* hdr, void* param, void* result);

// The display under parent (child code 0) when the current game is one
// (the game view calls it when it is made and when a map is entered).
void GmMatchCreate(uint32_t parent);
// Whether a game of that map kind, region type and number of teams shows
// the display; the display of those teams under parent.
bool GmMatchIsShown(uint32_t map, uint32_t regionType, uint32_t teams);
void GmMatchShow(uint32_t parent, const uint32_t* teams, uint32_t count);

// The circle's radius for so many teams: 100 for 2, 200 for 3 or 4, 240
// for more.
float GmMatchRadius(uint32_t teams);
// For tests: a panel's delay before it fades in (-1 for no panel).
float GmMatchTeamGetDelay(uint32_t frameId);
