// Text models: a line of text rasterised into coverage bands, coloured into
// ARGB 4444 pages, packed into shared glyph sheets and drawn as quads.
#include "engine/gr/GrFontInt.h"

#include "base/os/win32/exe/Err.h"

namespace {

// The glyph sheets, shared by every font: made with the first font, freed
// with the last.
struct SheetCache {
    uint32_t refs = 0;
    uint32_t sheets = 0;
};

SheetCache& Cache() {
    static SheetCache s;
    return s;
}

}  // namespace

uint32_t IGrFontSheetCount() { return Cache().sheets; }

void IGrFontSheetCacheAcquire() { ++Cache().refs; }

void IGrFontSheetCacheRelease() {
    ASSERT(Cache().refs);
    --Cache().refs;
}
