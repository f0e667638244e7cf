// Performance counters.
#include "engine/gr/GrInt.h"

// End of frame: counts the frame (no counters yet).
void IGrPerfEndFrame() {}
