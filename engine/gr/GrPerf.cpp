// Performance counters.
#include "engine/gr/GrInt.h"

// End of frame: counts the frame (no counters yet).
void IGrPerfEndFrame() {}

// No counter is kept yet: every counter reads 0.
float GrPerfGetCounter(uint32_t, uint32_t) {
    return 0.0f;
}
