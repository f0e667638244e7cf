// Text models: a line of text rasterised into coverage bands, coloured into
// ARGB 4444 pages, packed into shared glyph sheets and drawn as quads, one
// transparent submodel per page.
#include "engine/gr/GrFontInt.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Prop.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "engine/gr/grmodel/GrModel.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t SHEET_SIZE = 256;  // glyph sheets are square
constexpr uint32_t TEXT_FVF = 0x101;  // position and one texture pair
constexpr float    HALF_TEXEL = 0.5f / SHEET_SIZE;

}  // namespace

uint32_t GrFontConvertColor(EGrFormat format, uint32_t argb) {
    return ImgFmtConvertPixel(format, GR_FORMAT_ARGB8888, argb);
}

// Draws the text band by band into page images, places them on glyph sheets and moves the quads'
// texture coordinates to match. The returned model carries a reference that the caller must
// release.
static CIGrModel* BuildModel(CIGrFont* font, const wchar_t* text, uint32_t length, float height, const float origin[3],
                             const float clip[4], uint32_t color, uint32_t flags) {
    const wchar_t* end = text + length;
    uint32_t       w = font->Layout(text, end, 0xffffffffu, flags, nullptr), h = font->m_cell[1];
    CFontBand      band(height, origin[0], origin[1], clip, w, h);
    uint32_t       pages, full[2], last[2];
    band.GetPageLayout(&pages, full, last, nullptr, nullptr);
    std::vector<ImgBits> images(pages);
    for (uint32_t p = 0; p < pages; ++p) {
        // The last page has its own size, so each loop over pages picks between the two sizes
        // again.
        const uint32_t* size = p + 1 == pages ? last : full;
        images[p] = ImgMemAlloc(GR_FORMAT_ARGB4444, Coord2u{size[0], size[1]}, 1, nullptr);
        // ARGB 4444 takes two bytes a texel. Texels that no band writes must be zero, which is
        // fully transparent.
        memset(images[p][0], 0, (size_t)size[0] * size[1] * 2);
    }
    FontRampSetConverter(GrFontConvertColor);
    const uint32_t* ramp = FontRampGet(GR_FORMAT_ARGB4444, &color, font->m_levels, font->m_levels + 2);

    GrFontBandCursor cursor = {text, CFontPen{}, true, false};
    cursor.pen.Clear();
    uint32_t minTop = FONT_MAX_CY, maxBottom = 0, drawn = 0, dims[2];
    while (IGrFontDrawBand(font, &band, drawn, &cursor, end, flags, &minTop, &maxBottom, dims)) {
        uint32_t page, pos[2];
        band.GetBandPlacement(drawn, &page, pos);
        const uint32_t* size = page + 1 == pages ? last : full;
        FontConvert(images[page], pos, size[0], band.GetLevels(), dims, 1, flags, ramp, 2);
        ++drawn;
    }

    std::vector<CGrTexture*> textures(pages);
    std::vector<uint32_t>    rects(4 * pages);
    for (uint32_t p = 0; p < pages; ++p) {
        const uint32_t* size = p + 1 == pages ? last : full;
        uint32_t        data[2] = {size[0], size[1]};
        // With at most one band, the height handed over shrinks to the rows in use, plus 4 and
        // rounded down to a multiple of 4, at least 4 and at most the page: 13 rows give 17 & ~3 =
        // 16.
        if (drawn <= 1)
            data[1] = std::min(size[1], std::max(4u, (maxBottom - minTop + 4) & ~3u));
        textures[p] = IGrFontSheetPlace(data, images[p], size, &rects[4 * p]);
        MemFree(images[p]);
    }

    std::vector<float>    vertices;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> starts;
    FontBuildBandGeometry(height, origin, clip, w, h, band, drawn, &vertices, &indices, &starts);
    for (uint32_t p = 0; p < pages; ++p) {
        const uint32_t* size = p + 1 == pages ? last : full;
        for (uint32_t v = starts[p]; v < starts[p + 1]; ++v) {
            float* vertex = &vertices[5 * v];
            // Maps page coordinates to sheet coordinates. Odd vertices are pulled left by half a
            // texel and even ones pushed right, so filtering stays off the neighbouring glyphs. A
            // page 128 wide at x 64 maps u 0 to 0.25 + 1/512 and u 1 to 0.75 - 1/512.
            vertex[3] = (vertex[3] * size[0] + rects[4 * p]) / SHEET_SIZE + ((v & 1) ? -HALF_TEXEL : HALF_TEXEL);
            vertex[4] = (vertex[4] * size[1] + rects[4 * p + 1]) / SHEET_SIZE + HALF_TEXEL;
        }
    }

    std::vector<HGrGeoset>     geosets(pages);
    std::vector<IGrIdObject*>  geometry(pages);
    std::vector<CIGrMaterial*> materials(pages);
    const uint32_t             op = 7, layerFlags = 0x19a;
    for (uint32_t p = 0; p < pages; ++p) {
        CGrTexture* t = textures[p];
        materials[p] = IGrMaterialCreate(1, &t, &op, &layerFlags, nullptr, nullptr, 0x3e0, 0);
        // A quad has 4 vertices and 6 indices, hence the factor 3/2: a page starting at vertex 8
        // starts at index 12. The vertex pointer starts at the page's first vertex, so indices
        // count from there.
        uint32_t n = starts[p + 1] - starts[p];
        geosets[p] = GrGeosetCreate(n, TEXT_FVF, vertices.data() + 5 * starts[p], n * 3 / 2,
                                    indices.data() + 3 * starts[p] / 2, 0);
        geometry[p] = IGrGeometryFromHandle(geosets[p]);
    }
    CIGrModel* model = IGrModelCreate(pages, geometry.data(), materials.data(), nullptr, nullptr);
    IGrModelSetRenderLayer(model, 6);
    // The combiner starts with zeroed matrices. Without an identity here the text would collapse
    // to a point until someone set transform 0.
    if (pages)
        IGrModelResetTransform(model, 0);
    // The model took its own references to the materials and geosets, so the ones made here are
    // dropped.
    for (uint32_t p = 0; p < pages; ++p) {
        textures[p]->Release();
        IGrMaterialRelease(materials[p]);
        HandleClose(geosets[p]);
    }
    return model;
}

HGrModel GrFontBuildModel(HGrFont font, const wchar_t* text, uint32_t length, float height, const float pos[3],
                          const float rect[4], const uint32_t* color, uint32_t flags) {
    CIGrFont* fontPtr = IGrFontFromHandle(font);
    ASSERT(fontPtr);
    ASSERT(text);
    ASSERT(height > 0);
    IGrFontCountBuild();
    CIGrModel* model = BuildModel(fontPtr, text, length, height, pos, rect, *color, flags);
    ASSERT(PropIsInteractive());
    HGrModel handle = (HGrModel)HandleCreate((CRefObject*)model, "HGrModel", HandleKey("grmd"), nullptr, nullptr);
    // Drops the creation reference, leaving the model to the handle.
    IGrModelRelease(model);
    return handle;
}
