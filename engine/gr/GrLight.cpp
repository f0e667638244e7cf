// Lights and device light slots.
#include "engine/gr/GrInt.h"

// End of frame: the frame's light maximum goes to its counter (no lights yet).
void IGrLightEndFrame() {}

// A closed sub-frame forgets which light owns which device slot (none yet).
void IGrLightForgetSlots(uint32_t) {}
