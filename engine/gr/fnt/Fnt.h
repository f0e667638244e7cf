// The glyph coder of the graphics fonts: compressed glyph images, the glyph
// table, coverage statistics, spacing profiles and the pen, text bands and
// their pages, colour ramps and the band converters.
//
// Glyph stream (nibbles low first, then high; starts on a byte boundary):
//   top            small number: empty rows above the image in the font's cell
//   width - 1      small number
//   height - 1     small number
//   type           one nibble: 0 or 15 (two levels, runs alternate starting
//                  with 0x00 or 0xFF), 1 (a level nibble per span; levels 0
//                  and 15 are followed by a count)
//   spans          until width x height pixels are covered, row by row
// A small number is a nibble n < 8, else ((m << 3) | (n & 7)) & 0x7f with m
// the next nibble. A count is a + 1 for a nibble a < 15; 15 adds the next
// nibble's count (15, 15, 2 is 16 + 15 + 2). A stream ends after its last
// nibble's byte; the next glyph starts there.
//
// Streams of our own (the built-in font) are trusted; streams read from
// files pass FontRleCheckRange first, after which the readers run unchecked.
// Game thread only.
#pragma once
#include "engine/gr/img/Img.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Coverage byte of each level nibble.
extern const uint8_t FONT_COVERAGE[16];

class CFontRleReader {
public:
    void           Open(const uint8_t* stream);
    // 0 when no pixel is left.
    uint32_t       ReadPixel(uint8_t* value);
    // The current span and its length; 0 at the end.
    uint32_t       ReadSpan(uint8_t* value, uint32_t* count);
    // 0xffffffff skips all; 0 when the image ended first.
    uint32_t       Skip(uint32_t count);
    const uint8_t* GetEnd() const { return m_high ? m_cur + 1 : m_cur; }
    uint32_t       Width() const { return m_width; }
    uint32_t       Height() const { return m_height; }
    uint32_t       Top() const { return m_top; }

private:
    uint32_t Nibble();
    uint32_t SmallNumber();
    uint32_t ReadCount();
    void     NextSpan();

    const uint8_t* m_cur;
    bool           m_high;  // the low nibble of *m_cur is used
    uint32_t       m_width, m_height, m_top;
    uint32_t       m_remaining;
    uint32_t       m_spanCount;
    uint8_t        m_value;
    uint32_t       m_rleType;
};

// The length of the stream at data (bytes in all) when it is sound: every
// nibble inside the data, type 0, 15 or 1, spans covering exactly width x
// height pixels; else 0.
size_t FontRleCheck(const uint8_t* data, size_t bytes);
// The number of back-to-back sound streams filling the data exactly, at most
// maxGlyphs; -1 when a stream is broken, runs past the end or there are more.
int32_t FontRleCheckRange(const uint8_t* data, size_t bytes, uint32_t maxGlyphs);

// Spacing profile: in four horizontal zones of the cell, the first covered
// column and the covered width (0: none, left 0xffffffff).
struct CFontGlyphProfile {
    uint32_t left[4];
    uint32_t width[4];
    uint32_t computed;

    void InitFull(uint32_t width, uint32_t height);
    // Rows of a glyph taller than its cell count in zone 3.
    void Compute(CFontRleReader* reader, uint32_t top, uint32_t bottom, uint8_t threshold);
};

struct CFontGlyph {
    uint32_t          offset;  // of the stream in its range's data
    CFontGlyphProfile profile;
    uint32_t          range;

    // Stores offset and range; the stream's length in bytes.
    uint32_t Measure(const uint8_t* data, uint32_t offset, uint32_t range);
    void     GetDims(const uint8_t* data, uint32_t dims[2]) const;
    void     ComputeProfile(const uint8_t* data, const uint32_t cell[2], uint8_t threshold, bool letter);
    // Combines the glyph by maximum into dest (pitch bytes a row); clip is
    // {first column, first row, end column, end row} in cell coordinates,
    // dest the clip's first row at the glyph's column 0 + clip column.
    void     Blit(uint8_t* dest, const uint8_t* data, uint32_t pitch, const uint32_t clip[4]) const;
};

// Glyph records by 16-bit character: home slot (ch & mask), collisions
// behind the home slots, linked by chain index (0 ends a chain).
class CFontGlyphHash {
public:
    void Init() { SetCapacity(2048); }
    void SetCapacity(uint32_t capacity);
    void Clear() { m_entries.clear(); }
    void Add(uint32_t ch, const CFontGlyph& glyph);
    CFontGlyph*       Find(uint32_t ch);
    // The next filled entry after prev (null: the first) and its character.
    CFontGlyph*       Next(CFontGlyph* prev, uint32_t* ch);
    uint32_t          Mask() const { return m_mask; }

private:
    struct Entry {
        CFontGlyph glyph;
        uint16_t   ch;
        uint32_t   chain;
    };
    std::vector<Entry> m_entries;
    uint32_t           m_mask = 2047;
};

// Coverage statistics of consecutive (sound) streams.
void    FontHistBuild(uint32_t counters[256], const uint8_t* begin, const uint8_t* end);
uint8_t FontHistMode(const uint32_t counters[256], uint32_t first, uint32_t last);
uint8_t FontHistPercentile(const uint32_t counters[256], uint32_t first, uint32_t last, uint32_t percent);

// The built-in font: first character, glyph streams, their size, the cell.
void FontGetBuiltin(uint32_t* first, const uint8_t** data, uint32_t* bytes, uint32_t cell[2]);

// Where the text set so far ends on the right, per zone.
struct CFontPen {
    uint32_t base;
    uint32_t zone[4];

    void     Init(uint32_t value);
    void     Clear() { Init(0); }
    uint32_t AdvanceBlank(uint32_t width);
    uint32_t Place(const CFontGlyphProfile& profile, uint32_t gap, bool force);
    uint32_t Commit(const CFontGlyphProfile& profile, uint32_t spacing);
};

// ---------------------------------------------------------------------------
// Text bands: an 8-bit coverage image of a line cut into bands of a power of
// two (at most 256) that overlap by one column and stack onto pages 256 rows
// high.

constexpr uint32_t FONT_MAX_CY = 256;

class CFontBand {
public:
    // height in world units, origin the lower-left corner (y up), clip
    // {left, lower, right, upper}, the image size in pixels.
    CFontBand(float height, float x, float y, const float clip[4], uint32_t width, uint32_t imageHeight);
    ~CFontBand();
    CFontBand(const CFontBand&) = delete;
    CFontBand& operator=(const CFontBand&) = delete;

    void     Alloc(bool mipChain);
    // False past the last band. Any output may be null.
    bool     GetBandRect(uint32_t band, uint32_t dims[2], uint32_t rect[4], uint32_t* nextClipLeft) const;
    void     GetBandPlacement(uint32_t band, uint32_t* page, uint32_t pos[2]) const;
    uint8_t* const* GetLevels() const { return m_levels; }
    uint8_t* Clear();
    // The last page's level count.
    uint32_t GetPageLayout(uint32_t* pages, uint32_t fullDims[2], uint32_t lastDims[2], uint32_t* fullLevels,
                           uint32_t* lastLevels) const;

    uint32_t m_bandDims[2];
    uint32_t m_levelCount;
    uint8_t** m_levels;
    uint32_t m_clip[4];  // left, top, right, bottom in text pixels
};

// Four vertices (x, y, z, u, v) and six indices per band; pageStarts gets
// page count + 1 vertex starts.
void FontBuildBandGeometry(float height, const float origin[3], const float clip[4], uint32_t width,
                           uint32_t imageHeight, const CFontBand& band, uint32_t bandCount,
                           std::vector<float>* vertices, std::vector<uint16_t>* indices,
                           std::vector<uint32_t>* pageStarts);

// ---------------------------------------------------------------------------
// Colour ramps: 17 rows of 256 destination pixels, row 0 the text alone,
// rows 1..16 the text over a black shadow of coverage 0, 16, ..., 240.

enum : uint32_t {
    FONT_RAMP_NORMAL        = 0,
    FONT_RAMP_BLENDED_BLACK = 256,
    FONT_RAMP_ENTRIES       = 17 * 256,
};
typedef uint32_t (*FontColorConverter)(EGrFormat format, uint32_t argb);

void            FontRampSetConverter(FontColorConverter converter);
// levels: alpha low, alpha high; colorLevels: colour mid, colour high.
const uint32_t* FontRampGet(EGrFormat format, const uint32_t* color, const uint8_t alphaLevels[2],
                            const uint8_t colorLevels[2]);
void            FontRampPurge(bool all);
uint32_t        FontRampCount();

// ---------------------------------------------------------------------------
// Band conversion with text effects.

enum : uint32_t {
    FONT_EFFECT_THICKEN     = 0x1,
    FONT_EFFECT_INVERT      = 0x4,
    FONT_EFFECT_GLOW        = 0x8,
    FONT_EFFECT_SHADOW_LR   = 0x10,
    FONT_EFFECT_SHADOW_UL   = 0x20,
    FONT_EFFECT_SOFT_GLOW   = 0x40,
    FONT_EFFECT_MASK        = 0x7d,
};

void FontConvert(uint8_t* const* destLevels, const uint32_t pos[2], uint32_t destWidth, uint8_t* const* bandLevels,
                 const uint32_t bandDims[2], uint32_t levelCount, uint32_t effect, const uint32_t* ramp,
                 uint32_t bytesPerPixel);
// Registered converters (tests): 16.
uint32_t FontConvertCount();
