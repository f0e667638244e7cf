// Stand-in for the part of sound the program does not have yet: the library
// device. It is absent (the DirectSound device or the mute device plays).
// Each block is deleted when its module lands.
#include "engine/sound/SndPrivate.h"

// --- Devices ------------------------------------------------------------------

SndDevice* AuralDeviceGet() { return nullptr; }
