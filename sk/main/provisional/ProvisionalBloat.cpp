// Expansions of downloaded files whose owners are not written yet: every
// file is stored as received.
#include "base/rtl/Array.h"
#include "engine/map/Map.h"

uint32_t MapConvertAttx(uint32_t, const void*, TArray<uint8_t>*) { return 1; }
