// The cinematic layer: the game view's child 1 (GM_VIEW_CINEMATIC_EFFECTS).
// Over the world it draws what a running cinematic needs: the letterbox bars,
// a full-screen fade, the subtitle, the title label, the skip button and the
// count of players who voted to skip. The cinematic client drives it with the
// cinematic UI messages (sk/cinematic/CinematicCli.h has their payloads).
// With frame style 0x1000 it starts black; made while a cinematic runs, it
// starts with it. While the player's instance flag 2
// is set, Ctrl+Shift+B turns the letterbox on and off. A start while its skip
// button stands, or a stop without one, is logged and ignored. Game thread.
#pragma once
#include "engine/frame/Frame.h"

uint32_t GmCinematicEffectsProc(const FrameMsgHdr* hdr, void* param, void* result);

// The letterbox of the screen (the root's size w x h): the two bars together
// take max(h / 8, min(h / 2, h - w / 1.85)); {left 0, top bar, right 0,
// bottom bar} with each bar half of that.
FrameRect GmCinematicLetterboxRect();
// The same for a screen of w x h.
float     GmCinematicBarHeight(float w, float h);

// Child codes.
enum : uint32_t {
    GM_CINEMATIC_CHILD_SKIP       = 0,
    GM_CINEMATIC_CHILD_BAR_TOP    = 1,
    GM_CINEMATIC_CHILD_BAR_BOTTOM = 2,
    GM_CINEMATIC_CHILD_FADE       = 3,
    GM_CINEMATIC_CHILD_LABEL      = 4,
    GM_CINEMATIC_CHILD_SKIP_COUNT = 5,
    GM_CINEMATIC_CHILD_SUBTITLE   = 6,
};
constexpr uint32_t GM_CINEMATIC_STYLE_BLACK = 0x1000;
