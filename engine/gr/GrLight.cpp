// Lights and device light slots.
#include "engine/gr/GrInt.h"

// End of frame: the frame's light maximum goes to its counter (no lights yet).
void IGrLightEndFrame() {}

// A closed sub-frame forgets which light owns which device slot (none yet).
void IGrLightForgetSlots(uint32_t) {}

// The ambient colour of the draw batches (no lights yet: black).
uint32_t IGrLightGetAmbient(uint32_t) { return 0; }

// No lights yet: nothing lights an item, and every item fits its batch.
bool IGrLightSelect(uint32_t, void*, void*, const float*, bool, uint32_t* lightMask, uint32_t*) {
    *lightMask = 0;
    return true;
}
