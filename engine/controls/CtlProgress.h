// The progress bar: fills its rectangle in proportion to a current value out
// of a maximum, optionally under a text (the caller's coded text, or an
// automatic percentage or count), and can run by itself towards its maximum
// (or towards zero) at a number of increments per second, telling its parent
// when it gets there. It draws through two messages it sends itself, so a
// subclass can restyle it; it takes no mouse input.
//
// Percentages are worked out in 64 bits, so large maxima neither overflow nor
// wrap; with a maximum of 0 the percentage is 0. Game thread only.
#pragma once
#include "engine/controls/Ctl.h"

#include <cstdint>

enum : uint32_t {
    CTL_PROGRESS_STYLE_PERCENT = 0x2000,  // automatic text "n%"
    CTL_PROGRESS_STYLE_COUNT   = 0x4000,  // automatic text "current / max"
    CTL_PROGRESS_AUTO_TEXT_STYLE_MASK = 0x6000,
};
enum : uint32_t {
    CTL_PROGRESS_MSG_GET_CURRENT    = 70,
    CTL_PROGRESS_MSG_GET_MAX        = 71,
    CTL_PROGRESS_MSG_SET_CURRENT    = 72,
    CTL_PROGRESS_MSG_SET_SPEED      = 73,
    CTL_PROGRESS_MSG_SET_MAX        = 74,
    CTL_PROGRESS_MSG_SET_PERCENT    = 75,
    CTL_PROGRESS_MSG_SET_CODED_TEXT = 76,
    CTL_PROGRESS_MSG_DRAW_TEXT      = 77,
    CTL_PROGRESS_MSG_DRAW_BAR       = 78,  // CtlProgressDrawMsg
    CTL_PROGRESS_MSG_REBUILD        = 79,
};
// Rebuild mask: bit 0 or 1 the bar (content layer 4), bit 2 the text (layer 6).
enum : uint32_t {
    CTL_PROGRESS_REBUILD_BAR  = 0x3,
    CTL_PROGRESS_REBUILD_TEXT = 0x4,
};
// A running bar reached its end, or was found past it (param 0).
constexpr uint32_t CTL_PROGRESS_NOTIFY_DONE = 6;

struct CtlProgressDrawMsg {
    FramePaintMsg  paint;
    const wchar_t* text;  // null: no text
    uint32_t       current, max;
};

uint32_t CtlProgressProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CtlProgressGetCurrent(uint32_t frameId);
uint32_t CtlProgressGetMax(uint32_t frameId);
void     CtlProgressSetCurrent(uint32_t frameId, uint32_t current);
// Increments per second; 0 stops, negative runs towards zero.
void     CtlProgressSetSpeed(uint32_t frameId, float incrementsPerSecond);
void     CtlProgressSetMax(uint32_t frameId, uint32_t max);
// current = percentage x max / 100.
void     CtlProgressSetPercent(uint32_t frameId, uint32_t percentage);
// Not with an automatic text; null clears the text.
void     CtlProgressSetCodedText(uint32_t frameId, const wchar_t* codedText);
void     CtlProgressRebuild(uint32_t frameId, uint32_t mask);
// Taller than wide.
bool     CtlProgressRectIsVertical(const FrameRect& rect);
// The automatic text of the styles, e.g. "40%" or "2 / 5"; empty without one.
void     CtlProgressFormat(uint32_t styles, uint32_t current, uint32_t max, wchar_t* text, uint32_t capacity);
