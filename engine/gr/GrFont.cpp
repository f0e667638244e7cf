// Graphics fonts: character ranges loaded on demand, the metrics derived
// from the glyph data, layout and measuring, purging and the frame tick.
#include "engine/gr/GrFontInt.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Offset.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"

#include <algorithm>
#include <cmath>

namespace {

// Process lifetime: every live font (new ones first), the font clock and
// the build statistic of the frame tick.
struct FontState {
    TList<CIGrFont> fonts{(int32_t)RtlMemberOffset(&CIGrFont::m_link)};
    uint32_t        clock = 0;
    uint32_t        builds = 0;       // since the last tick
    uint32_t        accumulated = 0;
    uint32_t        busyStreak = 0;
};

// A function-local static is built on the first call, so the list exists before any font links
// itself into it.
FontState& State() {
    static FontState s;
    return s;
}

bool IsLetter(uint32_t ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= 0xC0 && ch <= 0x17F);
}

constexpr uint32_t PURGE_AFTER_MS = 300000;

}  // namespace

uint32_t IGrFontGetClock() { return State().clock; }
void     IGrFontSetClock(uint32_t ms) { State().clock = ms; }
void     IGrFontCountBuild() { ++State().builds; }

// With computeLevels false the flag word is 0x30, so UpdateMetrics derives only the spacing and
// blank advance and the levels keep the defaults set here. The font starts dirty, so even one
// without ranges gets its blank advance at the first Layout.
CIGrFont::CIGrFont(bool computeLevels, const uint32_t cell[2])
    : m_dirty(1), m_lastRange(nullptr), m_prevRange(nullptr), m_cell{cell[0], cell[1]},
      m_metricFlags(computeLevels ? 0xffffffffu : 0x30), m_levels{0x00, 0xff, 0xff, 0xff}, m_spacing(0),
      m_blankAdvance(0), m_profileThreshold(0) {
    IGrFontSheetCacheAcquire();
    State().fonts.Link(this, LIST_LINK_AFTER, nullptr);
}

CIGrFont::~CIGrFont() {
    FontRampPurge(true);
    IGrFontSheetCacheRelease();
    m_link.Unlink();
}

// Only registers the range; LoadRange opens the file once FindGlyph needs a character of it, so a
// bad file name shows up there and not here.
void CIGrFont::AddFileRange(uint16_t first, uint16_t termChar, const wchar_t* fileName) {
    // Growing the vector can move its elements, so the two cached pointers into it must be
    // dropped.
    m_lastRange = m_prevRange = nullptr;
    m_ranges.emplace_back();
    GrFontRange& range = m_ranges.back();
    range.state = GR_FONT_RANGE_UNLOADED;
    range.fileName.assign(fileName, fileName + StrLen(fileName) + 1);
    range.first = first;
    range.termChar = termChar;
    range.lastUse = State().clock;
    // termChar lies just past the range: 0x20 to 0x80 holds 96 characters and asks for a capacity
    // of 97. An empty or reversed range asks for 1.
    range.glyphs.SetCapacity(termChar > first ? (uint32_t)(termChar - first) + 1 : 1);
}

// Files every stream of the range's data under consecutive characters.
static void ReadGlyphs(GrFontRange* range, uint32_t rangeIndex) {
    // Each call of Measure yields the length of one stream, which is where the next one starts.
    // The range index goes along because GlyphData finds a glyph's bytes through it, so ranges
    // must keep their place in m_ranges.
    uint32_t offset = 0, ch = range->first;
    const uint32_t bytes = (uint32_t)range->data.size();
    while (offset < bytes) {
        CFontGlyph glyph{};
        offset += glyph.Measure(range->data.data(), offset, rangeIndex);
        ASSERT(offset <= bytes);
        range->glyphs.Add(ch++, glyph);
    }
}

void CIGrFont::AddMemoryRange(uint32_t first, const uint8_t* data, uint32_t bytes) {
    m_lastRange = m_prevRange = nullptr;
    m_ranges.emplace_back();
    GrFontRange& range = m_ranges.back();
    // This state makes LoadRange return early and GrFontPurgeUnused pass the range by; there is no
    // file from which the data could be read again.
    range.state = GR_FONT_RANGE_IN_MEMORY;
    range.first = (uint16_t)first;
    range.lastUse = State().clock;
    range.data.assign(data, data + bytes);
    uint32_t count = (uint32_t)FontRleCheckRange(data, bytes, 0xffff - first);
    range.glyphs.SetCapacity(count + 1);
    ReadGlyphs(&range, (uint32_t)m_ranges.size() - 1);
    range.termChar = (uint16_t)(first + count);
    m_dirty = 1;
}

// Stamps the use time in every state, but reads the file only for an unloaded or purged range. A
// failed range stays failed, so its file is not tried again for each character.
void CIGrFont::LoadRange(GrFontRange* range) {
    range->lastUse = State().clock;
    if (range->state != GR_FONT_RANGE_UNLOADED && range->state != GR_FONT_RANGE_PURGED)
        return;
    uint32_t error = 0;
    HFile    file = FileOpen(range->fileName.data(), FILE_OPEN_READ, &error);
    bool     ok = false;
    if (file) {
        uint32_t       bytes = 0;
        const uint8_t* data = (const uint8_t*)FileLock(file, &bytes);
        uint32_t       maxGlyphs = range->termChar > range->first ? range->termChar - range->first : 0;
        // The check comes before the copy, and the copy before the unlock: ReadGlyphs works on
        // range->data and never on the locked file view.
        if (data && FontRleCheckRange(data, bytes, maxGlyphs) >= 0) {
            range->data.assign(data, data + bytes);
            ok = true;
        }
        if (data)
            FileUnlock(file, data);
        HandleClose(file);
    }
    if (!ok) {
        LogMsg(2, "Failed to load font range 0x%x - 0x%x", (uint32_t)range->first, (uint32_t)range->termChar);
        range->state = GR_FONT_RANGE_FAILED;
        return;
    }
    // The index comes from pointer subtraction, so range must be an element of m_ranges.
    ReadGlyphs(range, (uint32_t)(range - m_ranges.data()));
    range->state = GR_FONT_RANGE_LOADED;
    // The new glyphs have no profile yet and may shift the levels, so callers must test m_dirty
    // after FindGlyph and run UpdateMetrics before reading a profile.
    m_dirty = 1;
}

// Null means the caller advances by the blank width. A space takes this way at once and never
// causes a range to load.
CFontGlyph* CIGrFont::FindGlyph(uint32_t ch) {
    if (ch == 0x20)
        return nullptr;
    if (m_lastRange && m_lastRange->Holds(ch)) {
        LoadRange(m_lastRange);
        return m_lastRange->glyphs.Find(ch);
    }
    // Text that alternates between two ranges only swaps the two cached pointers and skips the
    // scan below.
    if (m_prevRange && m_prevRange->Holds(ch)) {
        std::swap(m_lastRange, m_prevRange);
        LoadRange(m_lastRange);
        return m_lastRange->glyphs.Find(ch);
    }
    // Ranges are tried in the order they were added, so where two overlap the earlier one wins
    // unless a cached range already holds the character.
    for (GrFontRange& range : m_ranges) {
        if (range.Holds(ch)) {
            m_prevRange = m_lastRange;
            m_lastRange = &range;
            LoadRange(&range);
            return range.glyphs.Find(ch);
        }
    }
    return nullptr;
}

// Rebuilds the metrics from all ranges, not just the newest. Call it only while dirty; the
// assertion rejects any other call.
void CIGrFont::UpdateMetrics() {
    ASSERT(m_dirty);
    m_dirty = 0;
    uint8_t* L = m_levels;
    if (m_metricFlags & 0xf) {
        // Each level starts at the far end of its scale, because the loop only lowers the mid
        // level with min and only raises the two high levels with max.
        if (m_metricFlags & 0x4)
            L[2] = 0xff;
        if (m_metricFlags & 0x2)
            L[1] = 0;
        if (m_metricFlags & 0x8)
            L[3] = 0;
        for (const GrFontRange& range : m_ranges) {
            uint32_t hist[256];
            FontHistBuild(hist, range.data.data(), range.data.data() + range.data.size());
            if (m_metricFlags & 0x4)
                L[2] = std::min(L[2], FontHistMode(hist, FontHistPercentile(hist, 1, 254, 50), 254));
            // The two high levels are sought on either side of the mid level reached so far: with
            // a mid level of 200, alpha high looks at values 1 to 199 and colour high at 201 to
            // 255.
            uint32_t a = L[2] > 1 ? L[2] - 1 : L[2];
            uint32_t b = L[2] < 255 ? L[2] + 1 : L[2];
            if (m_metricFlags & 0x1)
                L[0] = 0;
            if (m_metricFlags & 0x2)
                L[1] = std::max(L[1], FontHistPercentile(hist, 1, a, 90));
            if (m_metricFlags & 0x8)
                L[3] = std::max(L[3], FontHistPercentile(hist, b, 255, 95));
        }
    }
    // The default levels 0x00 and 0xff give a threshold of 127.
    m_profileThreshold = (uint8_t)((L[0] + L[1]) / 2);
    L[1] = std::max(L[1], L[0]);
    L[3] = std::max(L[3], L[2]);
    // The threshold may have moved, so glyphs profiled earlier are computed again too.
    for (GrFontRange& range : m_ranges) {
        uint32_t ch = 0;
        for (CFontGlyph* g = range.glyphs.Next(nullptr, &ch); g; g = range.glyphs.Next(g, &ch))
            g->ComputeProfile(range.data.data(), m_cell, m_profileThreshold, IsLetter(ch));
    }
    // Cell height over 24, rounded up: a height of 24 gives 1 pixel, 25 gives 2.
    if (m_metricFlags & 0x10)
        m_spacing = (m_cell[1] + 23) / 24;
    // A quarter of the cell height, rounded up: 32 gives 8, 33 gives 9.
    if (m_metricFlags & 0x20)
        m_blankAdvance = (m_cell[1] + 3) / 4;
}

uint32_t CIGrFont::Layout(const wchar_t* text, const wchar_t* end, uint32_t maxWidth, uint32_t flags,
                          uint32_t* chars) {
    if (chars)
        *chars = 0;
    if (m_dirty)
        UpdateMetrics();
    uint32_t s = Spacing(flags);
    CFontPen pen;
    pen.Clear();
    uint32_t x = 0;
    // Starting with previous true keeps the extra gap away from the first glyph; the gap is added
    // only when a computed glyph follows one that is not.
    bool     previous = true, escaped = false;
    for (const wchar_t* p = text; p < end && *p; ++p) {
        uint32_t ch = (uint16_t)*p;
        // The marker adds to the character count but not to the width. In "__" the second one
        // arrives with escaped set and is laid out as a normal glyph.
        if ((flags & GR_FONT_ESCAPES) && ch == '_' && !escaped) {
            escaped = true;
            if (chars)
                ++*chars;
            continue;
        }
        escaped = false;
        CFontGlyph* g = FindGlyph(ch);
        // FindGlyph may just have loaded a range, and the profile is read right below.
        if (m_dirty)
            UpdateMetrics();
        uint32_t e;
        bool     computed;
        if (!g) {
            e = pen.AdvanceBlank(m_blankAdvance) + m_blankAdvance;
            computed = true;
        } else {
            computed = g->profile.computed != 0;
            pen.Place(g->profile, computed && !previous ? s : 0, previous);
            e = pen.Commit(g->profile, computed ? s : (flags & GR_FONT_THICKEN));
        }
        // A character that crosses the limit is neither counted nor included in the width, so x
        // stays at the end of the last one that fitted.
        if (e > maxWidth)
            break;
        if (chars)
            ++*chars;
        x = e;
        previous = computed;
    }
    return x;
}

// --- Handles ------------------------------------------------------------------

CIGrFont* IGrFontFromHandle(HGrFont font) {
    // The key has to match the one MakeHandle registers the object under.
    return font ? (CIGrFont*)HandleGetObject(font, HandleKey("grfo")) : nullptr;
}

static HGrFont MakeHandle(CIGrFont* font) {
    ASSERT(PropIsInteractive());
    return (HGrFont)HandleCreate(font, "HGrFont", HandleKey("grfo"), nullptr, nullptr);
}

HGrFont GrFontCreate(bool computeLevels, const uint32_t cell[2]) {
    return MakeHandle(new CIGrFont(computeLevels, cell));
}

HGrFont GrFontCreateBuiltin() {
    uint32_t       first, bytes, cell[2];
    const uint8_t* data;
    FontGetBuiltin(&first, &data, &bytes, cell);
    CIGrFont* font = new CIGrFont(false, cell);
    font->AddMemoryRange(first, data, bytes);
    return MakeHandle(font);
}

void GrFontSetRange(HGrFont font, uint16_t first, uint16_t termChar, const wchar_t* fileName) {
    CIGrFont* fontPtr = IGrFontFromHandle(font);
    ASSERT(fontPtr);
    ASSERT(fileName);
    fontPtr->AddFileRange(first, termChar, fileName);
}

void GrFontGetSize(HGrFont font, uint32_t size[2]) {
    CIGrFont* fontPtr = IGrFontFromHandle(font);
    ASSERT(fontPtr);
    size[0] = fontPtr->m_cell[0];
    size[1] = fontPtr->m_cell[1];
}

void GrFontMeasureText(HGrFont font, const wchar_t* text, uint32_t length, float maxWidth, float height,
                       uint32_t flags, uint32_t* chars, float* width) {
    CIGrFont* fontPtr = IGrFontFromHandle(font);
    ASSERT(fontPtr);
    ASSERT(text);
    ASSERT(height > 0);
    ASSERT(chars || width);
    // A negative or undefined width leaves no room; beyond 2^32 pixels no limit.
    double   limit = ((double)fontPtr->m_cell[1] * maxWidth + height * 0.5) / height;
    // Converts the width to cell pixels, rounded to nearest: cell height 32, maxWidth 10 and
    // height 16 give 20.5, cut to 20. Below 1 the limit stays 0.
    uint32_t maxPixels = 0;
    if (limit > 4294967296.0)
        maxPixels = 0xffffffffu;
    else if (limit >= 1)
        maxPixels = (uint32_t)limit;
    uint32_t pixels = fontPtr->Layout(text, text + length, maxPixels, flags, chars);
    // The inverse scale: 20 pixels at height 16 in a 32 pixel cell come back as 10.
    if (width)
        *width = fontPtr->m_cell[1] ? (float)pixels * height / (float)fontPtr->m_cell[1] : 0;
}

void GrFontPurgeUnused() {
    FontState& s = State();
    for (CIGrFont* font = s.fonts.Head(); font; font = s.fonts.Next(font)) {
        for (GrFontRange& range : font->m_ranges) {
            // The unsigned difference stays right when the millisecond clock wraps. The range
            // entry and its file name survive, so cached range pointers remain valid and LoadRange
            // can read the file again.
            if (range.state == GR_FONT_RANGE_LOADED && s.clock - range.lastUse > PURGE_AFTER_MS) {
                range.glyphs.Clear();
                range.data.clear();
                range.data.shrink_to_fit();
                range.state = GR_FONT_RANGE_PURGED;
            }
        }
    }
}

void GrFontEndFrame() {
    FontState& s = State();
    IGrPerfAdd(GR_COUNTER_FONT_PAGES, IGrFontSheetCount());
    uint32_t n = s.builds;
    s.builds = 0;
    // The first busy frame only raises the streak; its builds are not added. With two frames of 60
    // builds from rest, only the second 60 counts. Calm frames always add theirs and wear the
    // streak down by one.
    if (n > 50) {
        if (s.busyStreak)
            s.accumulated += n;
        ++s.busyStreak;
    } else {
        if (s.busyStreak)
            --s.busyStreak;
        s.accumulated += n;
    }
    uint32_t now = TimeGetMs();
    // The sum restarts at 800 or after a frame gap above 100 ms, and otherwise drains by one per
    // tick. A clock of 0 means no earlier tick to measure the gap from.
    if (s.accumulated >= 800)
        s.accumulated = 0;  // the diagnostic of too frequent builds goes nowhere in this build
    else if (s.clock && now - s.clock > 100)
        s.accumulated = 0;
    else if (s.accumulated)
        --s.accumulated;
    // Stored last, since the gap test above needs the previous tick's time.
    s.clock = now;
}
