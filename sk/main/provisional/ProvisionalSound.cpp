// Stand-ins for the parts of sound the program does not have yet: the file
// cache, the library and DirectSound devices, and the text profile reader.
// The cache plays nothing, the devices are absent (sound stays off unless the
// mute device is chosen) and every profile file is unreadable. Each block is
// deleted when its module lands.
#include "base/rtl/Handle.h"
#include "base/rtl/Profile.h"
#include "engine/sound/SndPrivate.h"

// --- Text profiles: no reader, every file is unreadable -----------------------

namespace {
class ProvisionalProfile : public CRefObject {};
}  // namespace

HProfile ProfileCreate() { return (HProfile)HandleCreate(new ProvisionalProfile(), "HProfile", 0, nullptr, nullptr); }
uint32_t ProfileAddFile(HProfile, const wchar_t*) { return 0; }
int32_t ProfileGetInt(HProfile, const wchar_t*, const wchar_t*, int32_t defaultValue, uint32_t) { return defaultValue; }
HProfSectionEnum ProfileSectionEnumCreate(HProfile) {
    return (HProfSectionEnum)HandleCreate(new ProvisionalProfile(), "HProfSectionEnum", 0, nullptr, nullptr);
}
const wchar_t* ProfileSectionEnumNext(HProfSectionEnum) { return nullptr; }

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
