// The game view's camera: what walking asks of it. Game thread.
#pragma once
#include "base/rtl/Math.h"

#include <cstdint>

// Camera mode requests 0..10 on (1) or off (0); walking keeps 3 (stick
// move), 4 (keyboard move) and 6 (mouse walk).
void GmCamSetModeRequest(uint32_t request, uint32_t value);
// The look point minus the eye of the current pose; reversed 1 for the
// reversed view.
void GmCamGetViewVector(MathVec3* out, uint32_t reversed);
// Whether the look key is held.
bool GmCamIsLookKey();
void GmCamClearWalkTimer();
