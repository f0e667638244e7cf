// Stand-ins for the parts of sound the program does not have yet: the file
// cache and the library and DirectSound devices. The cache plays nothing and
// the devices are absent (sound stays off unless the mute device is chosen).
// Each block is deleted when its module lands.
#include "engine/sound/SndPrivate.h"

// --- Devices ------------------------------------------------------------------

SndDevice* AuralDeviceGet() { return nullptr; }
SndDevice* DsDeviceGet() { return nullptr; }

// --- Sound file cache: plays nothing --------------------------------------------

void SndCachePlay(const wchar_t*, CSoundHandle*, uint32_t, const SndPlayInfo&) {}
void SndCacheUpdatePending() {}
void SndCacheTrim() {}
void SndCacheSetBudget() {}
void SndCacheDropForRestart() {}
void SndCacheShutdown() {}
void SndCacheRefreshVolumes(uint32_t) {}
uint32_t SndCacheGetBytes() { return 0; }
uint32_t SndCacheGetDecodedCount() { return 0; }
