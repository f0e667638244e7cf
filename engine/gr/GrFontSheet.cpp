// The glyph sheets of the text models, shared by every font: made with the
// first font, freed with the last. Rectangles go back when the models'
// textures close; sheets stay until the cache goes.
#include "engine/gr/GrFontInt.h"

#include "base/os/Err.h"

namespace {

struct SheetCache {
    uint32_t                         refs = 0;
    std::vector<CIGrRectangleSheet*> sheets;
};

SheetCache& Cache() {
    static SheetCache s;
    return s;
}

}  // namespace

uint32_t IGrFontSheetCount() { return (uint32_t)Cache().sheets.size(); }

void IGrFontSheetCacheAcquire() { ++Cache().refs; }

void IGrFontSheetCacheRelease() {
    SheetCache& cache = Cache();
    ASSERT(cache.refs);
    if (--cache.refs)
        return;
    for (CIGrRectangleSheet* sheet : cache.sheets)
        IGrTextureSheetDestroy(sheet);
    cache.sheets.clear();
}

CGrTexture* IGrFontSheetPlace(const uint32_t dataDims[2], const ImgLevel* image, const uint32_t pageDims[2],
                              uint32_t rect[4]) {
    SheetCache& cache = Cache();
    for (CIGrRectangleSheet* sheet : cache.sheets) {
        if (CGrTexture* t = IGrTextureSheetAdd(sheet, dataDims, image, GR_FORMAT_ARGB4444, pageDims, 1, rect))
            return t;
    }
    const uint32_t      size[2] = {256, 256};
    CIGrRectangleSheet* sheet = IGrTextureSheetCreate(size, GR_FORMAT_ARGB4444, GR_TEXTURE_NO_MIP_LEVELS);
    cache.sheets.push_back(sheet);
    return IGrTextureSheetAdd(sheet, dataDims, image, GR_FORMAT_ARGB4444, pageDims, 1, rect);
}

CIGrRectangleSheet* IGrFontSheetGet(uint32_t i) { return i < Cache().sheets.size() ? Cache().sheets[i] : nullptr; }
