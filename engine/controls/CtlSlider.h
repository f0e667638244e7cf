// The slider: an integer picked from a range {min, max} by dragging a thumb
// along a track, by holding the button on the track (the thumb walks towards
// the pointer, one value at a time: the first step at once, the next after
// 0.25 s, then one per 1 / (max - min) s) or with the arrow keys. The value is
// kept as a fraction of the range, so changing the range keeps the thumb
// where it is and changes the value read back.
//
// An empty range (max <= min) has the one value min: the thumb sits at the
// start, no step or walk happens and nothing divides by the range.
// Game thread only.
#pragma once
#include "engine/controls/Ctl.h"

#include <cstdint>

enum : uint32_t {
    CTL_SLIDER_STYLE_VERT = 0x2000,  // vertical, the value growing upwards
};
enum : uint32_t {
    CTL_SLIDER_MSG_SET_RANGE = 70,  // CtlSliderRange
    CTL_SLIDER_MSG_SET_VALUE = 71,  // s32
    CTL_SLIDER_MSG_GET_VALUE = 72,  // out s32
    CTL_SLIDER_MSG_METRICS   = 73,  // out CtlSliderMetrics; a subclass may answer
};
enum : uint32_t {
    CTL_SLIDER_NOTIFY_PRESSED  = 6,  // param 0
    CTL_SLIDER_NOTIFY_CHANGED  = 7,  // param: the new value
    CTL_SLIDER_NOTIFY_RELEASED = 8,  // param: the final value
};
// The parts a slider adds to its frame (a subclass finds its track by this kind).
enum : uint32_t {
    CTL_SLIDER_PART_TRACK = 1,
    CTL_SLIDER_PART_THUMB = 2,
};
struct CtlSliderRange {
    int32_t min, max;
};
struct CtlSliderMetrics {
    float trackThickness, thumbHeight, thumbWidth;
};

// Create parameter: a CtlSliderRange or null ({0, 0}).
uint32_t CtlSliderProc(const FrameMsgHdr* hdr, void* param, void* result);
void     CtlSliderSetRange(uint32_t frameId, int32_t min, int32_t max);
// A value outside the range is ignored; no notification.
void     CtlSliderSetValue(uint32_t frameId, int32_t value);
int32_t  CtlSliderGetValue(uint32_t frameId);
