// Stand-ins for the parts of sound the program does not have yet: the library
// and DirectSound devices. The devices are absent (sound stays off unless the
// mute device is chosen).
// Each block is deleted when its module lands.
#include "engine/sound/SndPrivate.h"

// --- Devices ------------------------------------------------------------------

SndDevice* AuralDeviceGet() { return nullptr; }
SndDevice* DsDeviceGet() { return nullptr; }
