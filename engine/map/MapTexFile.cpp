// Downloaded terrain texture files: a raw one is bloated into the form the
// terrain loads, so that the archive never holds the raw form.
#include "base/rtl/Log.h"
#include "engine/map/Map.h"
#include "engine/map/terrain/TrnTex.h"

uint32_t MapConvertAttx(uint32_t bytes, const void* data, TArray<uint8_t>* newData) {
    newData->SetCount(0);
    if (ITerrain::TexFileIsBloated(bytes, data))
        return 1;
    if (ITerrain::TexFileBloat(bytes, data, newData))
        return 1;
    newData->SetCount(0);
    LogMsg(2, "Terrain texture of %u bytes is not a 256 x 256 DXT3 image; stored as received", bytes);
    return 0;
}
