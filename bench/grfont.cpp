// Text layout and drawing: 20-character labels in a range encoded from the
// 16-pixel bitmaps of DejaVu Sans, laid out (GrFontMeasureText) and drawn
// into text models (GrFontBuildModel), glyphs per second, beside a
// reference that places the same glyphs by advance and kerning and
// rasterises them (stb_truetype), in the same run.
// Targets: layout at least 2x the reference, drawing at least 1x.
#include "BenchGoal.h"
#include "BenchTime.h"
#include "../tests/engine/gr/GrFontFixtures.h"

#include "base/rtl/Handle.h"
#include "base/rtl/Prop.h"
#include "engine/gr/Gr.h"

#include <windows.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#ifdef SK_REF_STB
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#endif

namespace {

// Turns a TrueType font into a range file in the engine's own format, loads it as a GrFont, and
// measures layout and drawing of the same random labels through the engine and through
// stb_truetype. The glyphs come from the reference's rasteriser at the same scale, so both sides
// work from the same shapes. The range file must be written before GrFontSetRange is given its
// path, and it is deleted after the font handle is closed. If the library or the font is missing,
// the run is reported as failed before anything is measured.
constexpr const char* FONT_PATH = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";
constexpr uint32_t    LABELS = 2000, LENGTH = 20;

// Returns an empty vector when the file cannot be opened, which main treats as a missing font.
std::vector<uint8_t> ReadAll(const char* path) {
    std::vector<uint8_t> bytes;
    FILE*                f = fopen(path, "rb");
    if (!f)
        return bytes;
    uint8_t buffer[65536];
    size_t  n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

}  // namespace

int main() {
#ifndef SK_REF_STB
    BenchFail("stb_truetype is not installed (libstb-dev)");
    return BenchGoalSummary();
#else
    std::vector<uint8_t> ttf = ReadAll(FONT_PATH);
    stbtt_fontinfo       info;
    // The font info keeps pointing into ttf, so that vector must stay alive and unchanged for as
    // long as info is used.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), 0)) {
        printf("grfont: %s not found (fonts-dejavu-core)\n", FONT_PATH);
        BenchFail("reference font missing");
        return BenchGoalSummary();
    }
    PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));
    const float scale = stbtt_ScaleForPixelHeight(&info, 16);
    int         ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Rows from the top of the cell down to the baseline, rounded to the nearest pixel. The
    // descent is negative in the font, hence the minus sign below; 12.7 pixels above and 3.3 below
    // give 13 + 3 = 16 rows.
    const int baseline = (int)(ascent * scale + 0.5f);
    const uint32_t cellH = (uint32_t)baseline + (uint32_t)(-descent * scale + 0.5f);

    // The range 33..126 from the reference's own bitmaps.
    std::vector<fontfix::Glyph> glyphs;
    // Grows to the widest glyph, since all glyphs of the font share one cell size.
    uint32_t                    cellW = 1;
    for (int ch = 33; ch < 127; ++ch) {
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&info, ch, scale, scale, &x0, &y0, &x1, &y1);
        // Space to the left of the glyph is kept as empty columns, while a glyph that starts left
        // of its origin is moved to column 0. With x0 = 2 and x1 = 9 the glyph is 9 columns wide,
        // 2 of them empty.
        int left = x0 > 0 ? x0 : 0, w = x1 - x0, h = y1 - y0;
        // y0 is negative above the baseline, so with a baseline of 13 and y0 = -9 the first row is
        // 4. Width and height are at least 1, even for a character without any ink.
        fontfix::Glyph g{(uint32_t)std::max(0, baseline + y0), (uint32_t)std::max(1, left + w),
                         (uint32_t)std::max(1, h), {}};
        std::vector<uint8_t> bitmap((size_t)std::max(1, w) * std::max(1, h), 0);
        // An inkless character skips rasterising and keeps its single zero byte.
        if (w > 0 && h > 0)
            stbtt_MakeCodepointBitmap(&info, bitmap.data(), w, h, w, scale, scale, ch);
        g.pixels.assign((size_t)g.w * g.h, 0);
        // The second test matters when h is 0: the glyph still has one row, but there is no bitmap
        // row to copy.
        for (uint32_t r = 0; r < g.h && (int)r < h; ++r)
            for (int c = 0; c < w; ++c)
                g.pixels[r * g.w + left + c] = FONT_COVERAGE[fontfix::Level(bitmap[(size_t)r * w + c])];
        cellW = std::max(cellW, g.w);
        glyphs.push_back(g);
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string  path = std::string(temp) + "grfont-bench.fnt";
    std::vector<uint8_t> range = fontfix::Range(glyphs);
    FILE*        out = fopen(path.c_str(), "wb");
    fwrite(range.data(), 1, range.size(), out);
    fclose(out);
    const uint32_t cell[2] = {cellW, cellH};
    HGrFont        font = GrFontCreate(false, cell);
    std::wstring   wpath(path.begin(), path.end());
    // The bounds match the loop above, which made 94 glyphs, from 33 up to but not including 127.
    GrFontSetRange(font, 33, 127, wpath.c_str());

    std::mt19937 rng(40);
    std::vector<std::wstring> labels(LABELS);
    for (std::wstring& label : labels)
        for (uint32_t i = 0; i < LENGTH; ++i)
            label += (wchar_t)(rng() % 5 == 0 ? ' ' : 33 + rng() % 94);

    const double glyphsPerRun = (double)LABELS * LENGTH;
    // Results go into a volatile so that the compiler cannot drop the measured loops as unused
    // work.
    volatile float sink = 0;
    // Rate counts whole passes over the labels, so it is multiplied by 2000 * 20 = 40,000 glyphs.
    double ourLayout = Rate([&] {
        for (const std::wstring& label : labels) {
            float width;
            GrFontMeasureText(font, label.c_str(), LENGTH, 1e6f, 16, 0, nullptr, &width);
            sink = sink + width;
        }
    }) * glyphsPerRun;
    double refLayout = Rate([&] {
        for (const std::wstring& label : labels) {
            // Widths add up in whole font units and are scaled once at the end.
            int x = 0;
            for (uint32_t i = 0; i < LENGTH; ++i) {
                int advance, lsb;
                stbtt_GetCodepointHMetrics(&info, label[i], &advance, &lsb);
                x += advance;
                // Kerning applies between neighbours only, so a label of 20 characters has 19
                // lookups; the test also avoids reading a pair past the end.
                if (i + 1 < LENGTH)
                    x += stbtt_GetCodepointKernAdvance(&info, label[i], label[i + 1]);
            }
            sink = sink + x * scale;
        }
    }) * glyphsPerRun;

    const float    origin[3] = {0, 0, 0}, clip[4] = {-1e6f, -1e6f, 1e6f, 1e6f};
    const uint32_t white = 0xffffffff;
    double ourDraw = Rate([&] {
        for (const std::wstring& label : labels)
            HandleClose(GrFontBuildModel(font, label.c_str(), LENGTH, 16, origin, clip, &white, 0));
    }) * glyphsPerRun;
    // One strip 512 pixels wide and one cell high. It is never cleared; every label is drawn over
    // the last.
    std::vector<uint8_t> canvas(512 * cellH);
    double refDraw = Rate([&] {
        for (const std::wstring& label : labels) {
            float x = 0;
            for (uint32_t i = 0; i < LENGTH; ++i) {
                int advance, lsb, x0, y0, x1, y1;
                stbtt_GetCodepointHMetrics(&info, label[i], &advance, &lsb);
                stbtt_GetCodepointBitmapBox(&info, label[i], scale, scale, &x0, &y0, &x1, &y1);
                int px = (int)x + x0, py = baseline + y0;
                // The rasteriser writes straight into the strip, so a glyph that would cross an
                // edge is skipped. The pen still moves on by its advance.
                if (px >= 0 && py >= 0 && px + (x1 - x0) < 512 && py + (y1 - y0) <= (int)cellH)
                    stbtt_MakeCodepointBitmap(&info, &canvas[(size_t)py * 512 + px], x1 - x0, y1 - y0, 512, scale,
                                              scale, label[i]);
                x += advance * scale;
                if (i + 1 < LENGTH)
                    x += scale * stbtt_GetCodepointKernAdvance(&info, label[i], label[i + 1]);
            }
        }
    }) * glyphsPerRun;

    printf("grfont: layout  %12.0f glyphs/s, reference %12.0f: ", ourLayout, refLayout);
    BenchRatio(ourLayout / refLayout, 2.0);
    printf("\ngrfont: drawing %12.0f glyphs/s, reference %12.0f: ", ourDraw, refDraw);
    BenchRatio(ourDraw / refDraw, 1.0);
    printf("\n");
    HandleClose(font);
    DeleteFileA(path.c_str());
    return BenchGoalSummary();
#endif
}
