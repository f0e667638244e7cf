// Text colour ramps.
#include "engine/gr/GrInt.h"

// Ages the cached ramps by a frame, or frees them all (no ramps yet).
void FontRampPurge(bool) {}
