// Graphics fonts inside the core: the font object, its character ranges and
// the text-model builder's share of the module state.
//
// A range is a run of characters whose glyph streams lie back to back, read
// from its file the first time one of its characters is needed. Range files
// are outside input: their streams are checked whole before any is read, and
// a file that cannot be opened or fails the check leaves its characters
// without glyphs (blank advance), logged once.
#pragma once
#include "engine/gr/GrInt.h"
#include "engine/gr/fnt/Fnt.h"

#include <vector>

enum : uint32_t {
    GR_FONT_RANGE_LOADED    = 0,
    GR_FONT_RANGE_FAILED    = 1,
    GR_FONT_RANGE_UNLOADED  = 2,
    GR_FONT_RANGE_IN_MEMORY = 3,
    GR_FONT_RANGE_PURGED    = 4,
};

// Text flags of measuring and drawing (the colour effects share the word).
enum : uint32_t {
    GR_FONT_THICKEN    = 0x1,
    GR_FONT_ESCAPES    = 0x2,   // '_' underlines the next character; "__" is one '_'
    GR_FONT_STRIKE     = 0x80,
    GR_FONT_UNDERLINE  = 0x100,
};

struct GrFontRange {
    uint32_t             state;
    std::vector<wchar_t> fileName;  // with its terminator
    uint16_t             first;
    uint32_t             lastUse;
    uint16_t             termChar;
    std::vector<uint8_t> data;
    CFontGlyphHash       glyphs;

    bool Holds(uint32_t ch) const { return first <= ch && ch < termChar; }
};

class CIGrFont : public CRefObject {
public:
    CIGrFont(bool computeLevels, const uint32_t cell[2]);
    ~CIGrFont() override;

    CFontGlyph* FindGlyph(uint32_t ch);
    void        LoadRange(GrFontRange* range);
    void        AddMemoryRange(uint32_t first, const uint8_t* data, uint32_t bytes);
    void        AddFileRange(uint16_t first, uint16_t termChar, const wchar_t* fileName);
    void        UpdateMetrics();
    // Width in pixels of the text (0 ends it early) on one line; maxWidth
    // 0xffffffff: no limit. chars (may be null) counts what fits.
    uint32_t    Layout(const wchar_t* text, const wchar_t* end, uint32_t maxWidth, uint32_t flags, uint32_t* chars);
    // The data a glyph's stream lies in.
    const uint8_t* GlyphData(const CFontGlyph* glyph) const { return m_ranges[glyph->range].data.data(); }
    uint32_t    Spacing(uint32_t flags) const { return m_spacing + ((flags & GR_FONT_THICKEN) ? 1 : 0); }

    uint32_t                 m_dirty;
    GrFontRange*             m_lastRange;
    GrFontRange*             m_prevRange;
    uint32_t                 m_cell[2];
    uint32_t                 m_metricFlags;
    uint8_t                  m_levels[4];  // alpha low, alpha high, colour mid, colour high
    uint32_t                 m_spacing;
    uint32_t                 m_blankAdvance;
    uint8_t                  m_profileThreshold;
    std::vector<GrFontRange> m_ranges;
    TLink<CIGrFont>          m_link;
};

CIGrFont* IGrFontFromHandle(HGrFont font);
// The font clock (milliseconds of the last frame tick).
uint32_t  IGrFontGetClock();
// Test seam: the font clock.
void      IGrFontSetClock(uint32_t ms);

// Builds counted for the frame tick (GrFont.cpp).
void     IGrFontCountBuild();
// The glyph sheets of the text models (GrFontSheet.cpp): how many, and the
// first with room for a page image (dataDims of it, from its pageDims
// picture), a new one when none has; the owner comes with one reference.
uint32_t    IGrFontSheetCount();
CGrTexture* IGrFontSheetPlace(const uint32_t dataDims[2], const ImgLevel* image, const uint32_t pageDims[2],
                              uint32_t rect[4]);
uint32_t GrFontConvertColor(EGrFormat format, uint32_t argb);
// Fonts hold the sheet cache: the first font makes it, the last one frees it.
void     IGrFontSheetCacheAcquire();
void     IGrFontSheetCacheRelease();
// Test seam: glyph sheet i.
CIGrRectangleSheet* IGrFontSheetGet(uint32_t i);

// Where the next band resumes: the text and the pen after the last character
// that ended before the band's first column.
struct GrFontBandCursor {
    const wchar_t* text;
    CFontPen       pen;
    bool           previous;
    bool           escaped;
};
// Rasterises band i of the line into the band's level 0 (GrFontRaster.cpp);
// false past the last band.
bool IGrFontDrawBand(CIGrFont* font, CFontBand* band, uint32_t i, GrFontBandCursor* cursor, const wchar_t* end,
                     uint32_t flags, uint32_t* minTop, uint32_t* maxBottom, uint32_t dims[2]);
