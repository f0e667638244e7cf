// Text models: a line of text rasterised into coverage bands, coloured into
// ARGB 4444 pages, packed into shared glyph sheets and drawn as quads, one
// transparent submodel per page.
#include "engine/gr/GrFontInt.h"

#include "base/os/win32/exe/Err.h"
#include "base/os/win32/exe/Mem.h"
#include "base/rtl/Prop.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "engine/gr/grmodel/GrModel.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t SHEET_SIZE = 256;  // glyph sheets are square
constexpr uint32_t TEXT_FVF = 0x101;  // position and one texture pair
// Half a texel of a sheet, 0.5 / 256, by which BuildModel shifts texture coordinates off the texel
// borders.
constexpr float    HALF_TEXEL = 0.5f / SHEET_SIZE;

// Where the next band resumes: the text and the pen after the last character
// that ended before the band's first column.
struct BandCursor {
    const wchar_t* text;
    CFontPen       pen;
    // Carries the same meaning as in Layout: whether the last character was a blank or had a
    // computed profile.
    bool           previous;
    bool           escaped;
};

}  // namespace

// Draws one horizontal run of full coverage.
static void DrawLine(uint8_t* band, uint32_t pitch, int64_t row, int64_t column, int64_t length) {
    // A run that would leave the row is dropped whole, not shortened: with a pitch of 256, column
    // 250 and length 10 draw nothing. Callers therefore trim the length first.
    if (row < 0 || column < 0 || length <= 0 || column + length > pitch)
        return;
    memset(band + row * pitch + column, 0xff, (size_t)length);
}

// Rasterises band i. False past the last band.
static bool DrawBand(CIGrFont* font, CFontBand* band, uint32_t i, BandCursor* cursor, const wchar_t* end,
                     uint32_t flags, uint32_t* minTop, uint32_t* maxBottom, uint32_t dims[2]) {
    uint32_t rect[4], nextLeft;
    if (!band->GetBandRect(i, dims, rect, &nextLeft))
        return false;
    uint8_t* level0 = band->Clear();
    // Columns as signed: band 0 starts one column left of the text.
    const int64_t  left = (int32_t)rect[0], right = rect[2], top = rect[1];
    const uint32_t pitch = dims[0];
    // A cell taller than the band stops at the band's last row.
    const int64_t bottom = std::min<int64_t>({rect[3], font->m_cell[1], top + band->m_bandDims[1]});
    // Both callers run Layout beforehand, so the spacing has already been derived here.
    const uint32_t s = font->Spacing(flags);
    // Works on a copy. The caller's cursor moves only past characters that end before the next
    // band, so one that straddles the border is drawn again there.
    BandCursor     c = *cursor;
    int64_t        underlineColumn = -1, underlineWidth = 0;
    for (const wchar_t* p = c.text; p < end && *p; ++p) {
        uint32_t ch = (uint16_t)*p;
        if ((flags & GR_FONT_ESCAPES) && ch == '_' && !c.escaped) {
            // The cursor is saved only after a character has been placed, when escaped is false
            // again, so a marker and its character are always replayed together.
            c.escaped = true;
            continue;
        }
        bool underlined = c.escaped;
        c.escaped = false;
        CFontGlyph* g = font->FindGlyph(ch);
        if (font->m_dirty)
            font->UpdateMetrics();
        uint32_t e;
        bool     computed;
        if (!g) {
            e = c.pen.AdvanceBlank(font->m_blankAdvance) + font->m_blankAdvance;
            computed = true;
        } else {
            computed = g->profile.computed != 0;
            // These pen calls must stay the same as those in Layout, or the columns would no
            // longer fit the width measured there.
            int64_t x = c.pen.Place(g->profile, computed && !c.previous ? s : 0, c.previous);
            // Draws only if some of the cell's columns fall inside the band: its right edge must
            // lie beyond left and its start before right.
            if ((int64_t)font->m_cell[0] - left + x > 0 && x < right && bottom > top) {
                // Number of glyph columns lying left of the band. With left 200 and x 190, the
                // first 10 are skipped and drawing starts at band column 0; with left -1 and x 0,
                // none are skipped and it starts at column 1.
                int64_t  first = std::max<int64_t>(0, left - x);
                // Clip columns count from the glyph's own left edge, while clip rows are rows of
                // the cell.
                uint32_t clip[4] = {(uint32_t)first, (uint32_t)top, (uint32_t)(right - x), (uint32_t)bottom};
                g->Blit(level0 + (first - left + x), font->GlyphData(g), pitch, clip);
            }
            // Keeps one underline per band, that of the first escaped glyph. A blank has no glyph
            // and so gets none.
            if (underlined && underlineColumn < 0) {
                uint32_t gd[2];
                g->GetDims(font->GlyphData(g), gd);
                underlineColumn = x - left;
                underlineWidth = gd[0];
            }
            e = c.pen.Commit(g->profile, computed ? s : (flags & GR_FONT_THICKEN));
        }
        c.previous = computed;
        // Everything up to here is finished for later bands, so the next one resumes behind this
        // character.
        if ((int64_t)e <= (int64_t)nextLeft) {
            *cursor = c;
            cursor->text = p + 1;
        }
        if ((int64_t)e >= right)
            break;
    }
    if (bottom > top) {
        // Rows are relative to the band, so the underline sits on the last row the cell covers in
        // it.
        int64_t last = bottom - top - 1, full = std::min<int64_t>(pitch, right);
        // Underlining the whole line replaces the single one. The length is trimmed to the band:
        // with left 0, right 100, column 95 and a glyph width of 10, 4 columns remain.
        if (underlineColumn >= 0 && !(flags & GR_FONT_UNDERLINE))
            DrawLine(level0, pitch, last, underlineColumn,
                     std::min<int64_t>(underlineWidth, right - left - 1 - underlineColumn));
        if (flags & GR_FONT_UNDERLINE)
            DrawLine(level0, pitch, last, 0, full);
        if (flags & GR_FONT_STRIKE)
            DrawLine(level0, pitch, (bottom - top) / 2, 0, full);
    }
    *minTop = std::min(*minTop, (uint32_t)top);
    *maxBottom = std::max(*maxBottom, (uint32_t)bottom);
    return true;
}

// Always reports the size, and fills coverage only when it is given. A caller can pass null first,
// allocate dims[0] * dims[1] bytes, then call again.
void GrFontRasterize(HGrFont font, const wchar_t* text, uint32_t count, uint32_t flags, uint32_t dims[2],
                     uint8_t* coverage) {
    CIGrFont* fontPtr = IGrFontFromHandle(font);
    ASSERT(fontPtr);
    ASSERT(text);
    const wchar_t* end = text + count;
    uint32_t       w = fontPtr->Layout(text, end, 0xffffffffu, flags, nullptr), h = fontPtr->m_cell[1];
    dims[0] = w;
    dims[1] = h;
    if (!coverage || !w || !h)
        return;
    memset(coverage, 0, (size_t)w * h);
    const float clip[4] = {0.0f, 0.0f, (float)w, (float)h};
    CFontBand   band((float)h, 0.0f, 0.0f, clip, w, h);
    // Same start as in Layout: cleared pen, previous true, nothing escaped.
    BandCursor  cursor = {text, CFontPen{}, true, false};
    cursor.pen.Clear();
    uint32_t minTop = FONT_MAX_CY, maxBottom = 0, bandDims[2], rect[4];
    for (uint32_t i = 0; DrawBand(fontPtr, &band, i, &cursor, end, flags, &minTop, &maxBottom, bandDims); ++i) {
        band.GetBandRect(i, nullptr, rect, nullptr);
        // Band column k is text column rect[0] + k; band 0 starts one column left of the text.
        const int64_t left = (int32_t)rect[0];
        for (uint32_t row = rect[1]; row < rect[3] && row < h; ++row) {
            const uint8_t* from = band.GetLevels()[0] + (size_t)(row - rect[1]) * bandDims[0];
            // Band 0 has left -1, so text column 0 is read from band column 1.
            for (int64_t column = std::max<int64_t>(0, left); column < (int64_t)rect[2] && column < (int64_t)w;
                 ++column)
                coverage[(size_t)row * w + (size_t)column] = from[column - left];
        }
    }
}

// Serves as the colour converter that BuildModel hands to the ramp code; the input is always ARGB
// 8888.
uint32_t GrFontConvertColor(EGrFormat format, uint32_t argb) {
    return ImgFmtConvertPixel(format, GR_FORMAT_ARGB8888, argb);
}

// Measures the line, draws its bands into page images, moves those into sheets, then builds one
// geoset and material per page. The caller owns the returned reference.
static CIGrModel* BuildModel(CIGrFont* font, const wchar_t* text, uint32_t length, float height, const float origin[3],
                             const float clip[4], uint32_t color, uint32_t flags) {
    const wchar_t* end = text + length;
    uint32_t       w = font->Layout(text, end, 0xffffffffu, flags, nullptr), h = font->m_cell[1];
    CFontBand      band(height, origin[0], origin[1], clip, w, h);
    uint32_t       pages, full[2], last[2];
    // Every page has the full size except the last, hence the repeated choice between last and
    // full.
    band.GetPageLayout(&pages, full, last, nullptr, nullptr);
    std::vector<ImgBits> images(pages);
    for (uint32_t p = 0; p < pages; ++p) {
        const uint32_t* size = p + 1 == pages ? last : full;
        images[p] = ImgMemAlloc(GR_FORMAT_ARGB4444, Coord2u{size[0], size[1]}, 1, nullptr);
        // ARGB 4444 takes two bytes per pixel. Clearing leaves whatever no band covers
        // transparent.
        memset(images[p][0], 0, (size_t)size[0] * size[1] * 2);
    }
    FontRampSetConverter(GrFontConvertColor);
    // Layout has already visited every character and so tried every range the text needs; the
    // levels read here are therefore the ones the bands are drawn with.
    const uint32_t* ramp = FontRampGet(GR_FORMAT_ARGB4444, &color, font->m_levels, font->m_levels + 2);

    BandCursor cursor = {text, CFontPen{}, true, false};
    cursor.pen.Clear();
    uint32_t minTop = FONT_MAX_CY, maxBottom = 0, drawn = 0, dims[2];
    while (DrawBand(font, &band, drawn, &cursor, end, flags, &minTop, &maxBottom, dims)) {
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
        // A single band needs only the rows it touched. The height is rounded to a multiple of 4
        // and is always above the count: 13 rows give 16, and 16 give 20. The page height caps it.
        if (drawn <= 1)
            data[1] = std::min(size[1], std::max(4u, (maxBottom - minTop + 4) & ~3u));
        textures[p] = IGrFontSheetPlace(data, images[p], size, &rects[4 * p]);
        // The page image is freed right after placing; from here on only the texture and its
        // rectangle are used.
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
            // Maps a page coordinate to the sheet: 0.5 on a page 128 wide placed at column 64
            // gives (64 + 64) / 256 = 0.5. Odd vertices move half a texel left and even ones
            // right, which narrows the quad on both sides.
            vertex[3] = (vertex[3] * size[0] + rects[4 * p]) / SHEET_SIZE + ((v & 1) ? -HALF_TEXEL : HALF_TEXEL);
            // Scales by the full page height even when fewer rows were placed, as the geometry's
            // coordinates refer to the whole page.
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
        // Four vertices make a quad of two triangles, so indices are 3/2 of the vertices, and a
        // page's first index follows from its first vertex by the same ratio.
        uint32_t n = starts[p + 1] - starts[p];
        geosets[p] = GrGeosetCreate(n, TEXT_FVF, vertices.data() + 5 * starts[p], n * 3 / 2,
                                    indices.data() + 3 * starts[p] / 2, 0);
        geometry[p] = IGrGeometryFromHandle(geosets[p]);
    }
    CIGrModel* model = IGrModelCreate(pages, geometry.data(), materials.data(), nullptr, nullptr);
    IGrModelSetRenderLayer(model, 6);
    if (pages)
        IGrModelResetTransform(model, 0);
    // The local references are given up only after the model has been created from these objects.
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
    // Feeds the count that GrFontEndFrame takes and resets each tick.
    IGrFontCountBuild();
    CIGrModel* model = BuildModel(fontPtr, text, length, height, pos, rect, *color, flags);
    ASSERT(PropIsInteractive());
    HGrModel handle = (HGrModel)HandleCreate((CRefObject*)model, "HGrModel", HandleKey("grmd"), nullptr, nullptr);
    // Drops the reference from BuildModel, leaving the handle to keep the model alive.
    IGrModelRelease(model);
    return handle;
}
