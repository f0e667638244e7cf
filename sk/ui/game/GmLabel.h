// The floating labels: a short announcement in the middle of its parent, a
// main text with a sub text above it, faded in after a delay, held and
// faded out (then destroyed). Only one is meant to be seen: a new label
// first fades out all others (the registry of live labels). The game view
// shows one for UI_MSG_SHOW_LABEL and the arrival label with the map's name
// when a map is entered. Texts that do not read as coded texts are logged
// and the label is not made. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/msg/UiMsgLabel.h"

#include <cstdint>

enum : uint32_t {
    GM_LABEL_CHILD_MAIN = 0,
    GM_LABEL_CHILD_SUB  = 1,
};
enum : uint32_t {
    GM_LABEL_TIMER_SHOW     = 0,   // after the delay: the main text fades in
    GM_LABEL_TIMER_SHOW_SUB = 1,   // 1 s later: the sub text
    GM_LABEL_TIMER_HIDE     = 2,   // after the hold: the label fades out
};
// Text styles of the sub text: large with the flag, else small.
constexpr int32_t GM_LABEL_STYLE_SUB_LARGE = 8, GM_LABEL_STYLE_SUB_SMALL = 9, GM_LABEL_STYLE_MAIN = 10;
constexpr float   GM_LABEL_DEFAULT_HOLD = 4, GM_LABEL_FADE = 2;
// No arrival label is shown for this mission.
constexpr uint32_t GM_LABEL_NO_ARRIVAL_MISSION = 646;

// A label's create parameter (copied).
struct GmLabelRecord {
    const wchar_t* mainText;   // coded, or null
    const wchar_t* subText;    // coded, or null
    int32_t        subStyle;   // GM_LABEL_STYLE_SUB_*
    uint32_t       color;      // 0: the style's own
    float          delay, hold, fade;   // seconds
};

uint32_t GmLabelProc(const FrameMsgHdr* hdr, void* param, void* result);

// A label from the message record as the child code of parent; the others
// fade out first.
void GmLabelCreate(uint32_t parent, uint32_t code, const UiMsgShowLabel* msg);
// The arrival label with the current map's name as parent's child 0.
void GmLabelShowMapName(uint32_t parent);
// Every live label fades out over 1 s; none is registered afterwards. A
// cinematic's start resets the labels this way (GmLabelInit).
void GmLabelFadeAll();
void GmLabelReset();
void GmLabelInit();

// For tests: the live labels registered, and a label's whole-second hold
// and fade times (false for a frame that is no label).
uint32_t GmLabelCountRegistered();
bool     GmLabelGetTimes(uint32_t frameId, uint32_t* holdSeconds, uint32_t* fadeSeconds);
