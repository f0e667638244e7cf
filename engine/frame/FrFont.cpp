// Frame fonts as the screen size sees them: the interface size step and its
// font scale. Only the built-in scale 1 exists until font sets are loaded.
#include "engine/frame/FrPrivate.h"

// Game thread: the interface size step.
static uint32_t s_curScale;

float FrameFontGetScale() { return 1; }

void FrameFontSetStep(uint32_t step) { s_curScale = step; }

uint32_t FrameFontGetStep() { return s_curScale; }

void FrameFontSelectSet(uint32_t) {}

void FrameFontEmptyCache() {}
