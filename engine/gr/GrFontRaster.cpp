// Text lines rasterised into coverage bands: what the text models draw and
// what GrFontRasterize hands out whole.
#include "engine/gr/GrFontInt.h"

#include "base/os/Err.h"

#include <algorithm>
#include <cstring>

// Draws one horizontal run of full coverage.
static void DrawLine(uint8_t* band, uint32_t pitch, int64_t row, int64_t column, int64_t length) {
    // Refuses runs that do not fit the row instead of shortening them, so no write lands in a
    // neighbouring row.
    if (row < 0 || column < 0 || length <= 0 || column + length > pitch)
        return;
    memset(band + row * pitch + column, 0xff, (size_t)length);
}

// Rasterises band i. False past the last band.
bool IGrFontDrawBand(CIGrFont* font, CFontBand* band, uint32_t i, GrFontBandCursor* cursor, const wchar_t* end,
                     uint32_t flags, uint32_t* minTop, uint32_t* maxBottom, uint32_t dims[2]) {
    uint32_t rect[4], nextLeft;
    if (!band->GetBandRect(i, dims, rect, &nextLeft))
        return false;
    // The band buffer is reused for each band and must be emptied before drawing.
    uint8_t* level0 = band->Clear();
    // Columns as signed: band 0 starts one column left of the text.
    const int64_t  left = (int32_t)rect[0], right = rect[2], top = rect[1];
    const uint32_t pitch = dims[0];
    // A cell taller than the band stops at the band's last row.
    const int64_t bottom = std::min<int64_t>({rect[3], font->m_cell[1], top + band->m_bandDims[1]});
    const uint32_t s = font->Spacing(flags);
    // The copy runs on to the band's right edge, while the caller's cursor may stay further back
    // for characters the next band needs as well.
    GrFontBandCursor     c = *cursor;
    int64_t        underlineColumn = -1, underlineWidth = 0;
    for (const wchar_t* p = c.text; p < end && *p; ++p) {
        uint32_t ch = (uint16_t)*p;
        if ((flags & GR_FONT_ESCAPES) && ch == '_' && !c.escaped) {
            c.escaped = true;
            continue;
        }
        bool underlined = c.escaped;
        c.escaped = false;
        CFontGlyph* g = font->FindGlyph(ch);
        // A range loaded by this very lookup leaves its glyphs without profiles until the metrics
        // are updated.
        if (font->m_dirty)
            font->UpdateMetrics();
        uint32_t e;
        bool     computed;
        if (!g) {
            e = c.pen.AdvanceBlank(font->m_blankAdvance) + font->m_blankAdvance;
            computed = true;
        } else {
            computed = g->profile.computed != 0;
            // Repeats the steps of Layout exactly, since the caller sized its output from that
            // width.
            int64_t x = c.pen.Place(g->profile, computed && !c.previous ? s : 0, c.previous);
            // Skips the drawing of a glyph outside the band, but the pen below still advances past
            // it.
            if ((int64_t)font->m_cell[0] - left + x > 0 && x < right && bottom > top) {
                // For a glyph that began in an earlier band: with left 100 and x 92, its first 8
                // columns are cut and the rest starts at the band's left edge.
                int64_t  first = std::max<int64_t>(0, left - x);
                uint32_t clip[4] = {(uint32_t)first, (uint32_t)top, (uint32_t)(right - x), (uint32_t)bottom};
                g->Blit(level0 + (first - left + x), font->GlyphData(g), pitch, clip);
            }
            // The first escaped glyph fixes the underline; later ones in the same band leave it
            // alone.
            if (underlined && underlineColumn < 0) {
                uint32_t gd[2];
                g->GetDims(font->GlyphData(g), gd);
                underlineColumn = x - left;
                underlineWidth = gd[0];
            }
            e = c.pen.Commit(g->profile, computed ? s : (flags & GR_FONT_THICKEN));
        }
        c.previous = computed;
        // Only a character that ends at or before the next band's left edge can be left behind for
        // good.
        if ((int64_t)e <= (int64_t)nextLeft) {
            *cursor = c;
            cursor->text = p + 1;
        }
        // The band is full, and later characters are picked up from the cursor.
        if ((int64_t)e >= right)
            break;
    }
    if (bottom > top) {
        int64_t last = bottom - top - 1, full = std::min<int64_t>(pitch, right);
        if (underlineColumn >= 0 && !(flags & GR_FONT_UNDERLINE))
            DrawLine(level0, pitch, last, underlineColumn,
                     std::min<int64_t>(underlineWidth, right - left - 1 - underlineColumn));
        if (flags & GR_FONT_UNDERLINE)
            DrawLine(level0, pitch, last, 0, full);
        // The strike runs through the middle of the rows covered in this band: 32 rows put it on
        // row 16.
        if (flags & GR_FONT_STRIKE)
            DrawLine(level0, pitch, (bottom - top) / 2, 0, full);
    }
    *minTop = std::min(*minTop, (uint32_t)top);
    *maxBottom = std::max(*maxBottom, (uint32_t)bottom);
    return true;
}

// With coverage null this is a pure size query. Otherwise the buffer must hold width times height
// bytes, one per pixel, without row padding.
void GrFontRasterize(HGrFont font, const wchar_t* text, uint32_t count, uint32_t flags, uint32_t dims[2],
                     uint8_t* coverage) {
    CIGrFont* fontPtr = IGrFontFromHandle(font);
    ASSERT(fontPtr);
    ASSERT(text);
    const wchar_t* end = text + count;
    uint32_t       w = fontPtr->Layout(text, end, 0xffffffffu, flags, nullptr), h = fontPtr->m_cell[1];
    dims[0] = w;
    dims[1] = h;
    // An empty text or a cell without height stops here, with the size already reported.
    if (!coverage || !w || !h)
        return;
    memset(coverage, 0, (size_t)w * h);
    const float clip[4] = {0.0f, 0.0f, (float)w, (float)h};
    // Line height equals cell height and the clip spans the whole text, so nothing is cut off.
    CFontBand   band((float)h, 0.0f, 0.0f, clip, w, h);
    GrFontBandCursor  cursor = {text, CFontPen{}, true, false};
    cursor.pen.Clear();
    uint32_t minTop = FONT_MAX_CY, maxBottom = 0, bandDims[2], rect[4];
    // Bands must be drawn in rising order, because each one starts from the cursor its predecessor
    // left.
    for (uint32_t i = 0; IGrFontDrawBand(fontPtr, &band, i, &cursor, end, flags, &minTop, &maxBottom, bandDims); ++i) {
        band.GetBandRect(i, nullptr, rect, nullptr);
        // Band column k is text column rect[0] + k; band 0 starts one column left of the text.
        const int64_t left = (int32_t)rect[0];
        for (uint32_t row = rect[1]; row < rect[3] && row < h; ++row) {
            // Band rows are bandDims[0] bytes apart, output rows w bytes, so the two need separate
            // offsets.
            const uint8_t* from = band.GetLevels()[0] + (size_t)(row - rect[1]) * bandDims[0];
            for (int64_t column = std::max<int64_t>(0, left); column < (int64_t)rect[2] && column < (int64_t)w;
                 ++column)
                coverage[(size_t)row * w + (size_t)column] = from[column - left];
        }
    }
}

