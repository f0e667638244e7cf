// Expansions of downloaded files whose owners are not written yet: every
// file is stored as received.
#include "base/rtl/Array.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"
#include "engine/model/Model.h"

uint32_t ModelRebloat(uint32_t, uint32_t, const void*, void** incremental) {
    if (incremental)
        *incremental = nullptr;
    return 1;
}
uint32_t MapConvertAttx(uint32_t, const void*, TArray<uint8_t>*) { return 1; }
