// The count-down box: a game message box that asks a question and answers it
// by itself with its negative button (notification 9, as button 4) when the
// time runs out; the graphics options confirm a display change with it.
// Create parameter: the question as a coded string (copied). Game thread only.
#pragma once
#include "engine/frame/Frame.h"

// Styles the box adds to itself: the Yes and No buttons.
constexpr uint32_t DLG_TIMEOUT_STYLES = 0x14000;
// Notification of the time running out (the same as pressing button 4).
constexpr uint32_t DLG_TIMEOUT_NOTIFY_EXPIRED = 9;
// The message text: the question (coded parameter 10) and the seconds left
// (number parameter 1).
constexpr uint32_t DLG_TIMEOUT_TEXT = 1416;

uint32_t DlgTimeoutProc(const FrameMsgHdr* hdr, void* param, void* result);
// Starts the count: the box shows seconds at once, then counts down once a
// second and answers at 0.
void     DlgTimeoutStart(uint32_t frameId, uint32_t seconds);
