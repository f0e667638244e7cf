// Input routing entry points of the frame system: keys, characters and the
// input method by key focus, mouse events by hit test and capture, and the
// non-client parts (titles, insets). Until focus and mouse routing exist the
// events are taken and dropped; the input-method status is kept.
#include "engine/frame/FrPrivate.h"

// Game thread.
static uint32_t s_imeStatus;
static bool     s_hitTestDue;

void FrameInputOnEvent(const EventMsg*, const void*) {}

void FrameImeStatusRelay(uint32_t status) { s_imeStatus = status; }

uint32_t FrameImeGetStatus() { return s_imeStatus; }

void FrameMouseSetHitTestDue() { s_hitTestDue = true; }

void FrameMouseHitTestIfDue() { s_hitTestDue = false; }

void FrameNcRedecodeTitles() {}

FrameRect FrameNcGetInsets(const Frame*) { return {0, 0, 0, 0}; }
