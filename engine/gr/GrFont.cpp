// Graphics fonts.
#include "engine/gr/GrInt.h"

// Once per frame and when a device goes: nothing to age while no font exists.
void GrFontEndFrame() {}
