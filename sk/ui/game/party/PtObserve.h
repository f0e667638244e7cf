// The observer's party panels. The observe panel (the party window's child
// 2 while observing, PtObserveProc in PtFrame.h) shows a switch of one
// button per team of the game (its first party) and the chosen party's
// roster; its pop-out button asks the game view for one more party window
// on the current team. The observed parties display (the game view's child
// 88, "ObservedPartiesHud") keeps a strip of the rosters of the teams the
// character client ranks most worth watching, one per 220 units of width,
// unchanged while the mouse is over it; the strip is made once the party
// client holds a team's party (UI_MSG_PARTY_OBSERVE_READY, or at once when
// PartyCliIsObserveReady already holds). Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <vector>

// The pop-out request: the button's rectangle in the switch's coordinates
// {left, bottom, right, top} and the party shown.
struct PtObservePopOut {
    float    left, bottom, right, top;
    uint32_t party;
};
// UI_MSG_OBSERVER_TEAMS_RANKED's record: the team tokens, the most
// interesting first.
struct PtObservedRanking {
    uint32_t        count;
    const uint32_t* tokens;
};

// The switch's size for its buttons' child codes in order (0: the pop-out
// button) at an offered width: 24 x 24 buttons, 1 apart (8 before the
// pop-out), rows 25 apart.
FrameSize PtObserveSwitchMeasure(const std::vector<uint32_t>& codes, float width);
// The rosters shown: one per 220 units of width, at most one per party.
uint32_t  PtObservedStripSlots(float width, uint32_t parties);
// The strip's parties in order, up to max into out (test reading).
uint32_t  PtObservedStripGetParties(uint32_t strip, uint32_t* out, uint32_t max);

uint32_t PtObserveSwitchProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtObservedHudProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtObservedStripProc(const FrameMsgHdr* hdr, void* param, void* result);
