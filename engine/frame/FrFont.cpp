// Frame fonts: the table of font definitions by font set, size step and font
// number, the cache of graphics fonts of the current selection, and the font
// scale of the current size step.
//
// A number past the end of its row uses the row's last definition; an
// undefined slot (height 0) uses the nearest lower defined one. A number that
// falls back shares the graphics font of the definition it lands on and takes
// that definition's height and flags, so it draws exactly as that number does.
// The font set selected by a language is the language number itself.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"

#include <algorithm>

namespace {

struct FontData {
    uint32_t flags;
    uint32_t extents[2];
    uint32_t fileCount;
    uint32_t firstName;
    uint32_t firstRange;
};

struct FontCacheEntry {
    HGrFont  font;
    uint32_t flags;
    uint32_t height;
};

typedef TArray<FontData>     FontRow;
typedef TArray<FontRow>      FontSteps;

}  // namespace

// Process lifetime: definitions (made once at interface start-up), their name
// and range pools.
static TArray<FontSteps>      s_fontData;
static TArray<wchar_t>        s_namePool;
static TArray<FrameFontRange> s_rangePool;

// Current selection and the fonts built for it; emptied on every change.
static uint32_t               s_fontSet;
static int32_t                s_curScale;
static TArray<FontCacheEntry> s_fontCache;

template <class T>
static void GrowTo(TArray<T>* array, uint32_t count) {
    while (array->Count() < count)
        array->Add(T());
}

void FrameFontDefine(uint32_t fontSet, uint32_t sizeStep, uint32_t fontNumber, uint32_t flags,
                     FrameFontExtents extents, uint32_t fileCount, const wchar_t* const* filenames,
                     const FrameFontRange* charRange) {
    ASSERT(extents.y);
    ASSERT(!fileCount || filenames);
    ASSERT(!fileCount || charRange);
    GrowTo(&s_fontData, fontSet + 1);
    FontSteps& steps = s_fontData[fontSet];
    GrowTo(&steps, sizeStep + 1);
    FontRow& row = steps[sizeStep];
    GrowTo(&row, fontNumber + 1);
    FontData* data = &row[fontNumber];
    ASSERT(data->fileCount == 0);
    data->flags      = flags;
    data->extents[0] = extents.x;
    data->extents[1] = extents.y;
    data->fileCount  = fileCount;
    data->firstName  = s_namePool.Count();
    data->firstRange = s_rangePool.Count();
    for (uint32_t i = 0; i < fileCount; ++i) {
        const wchar_t* name = filenames[i] ? filenames[i] : L"";
        s_namePool.Append(name, StrLen(name) + 1);
        s_rangePool.Add(charRange[i]);
    }
}

// The definitions of the current selection, or null.
static const FontRow* FrameFontGetRow(uint32_t fontSet, int32_t step) {
    if (!s_fontData.Count())
        return nullptr;
    if (fontSet >= s_fontData.Count() || !s_fontData[fontSet].Count())
        fontSet = 0;
    const FontSteps& steps = s_fontData[fontSet];
    if (!steps.Count())
        return nullptr;
    uint32_t k = step < 0 ? 0 : std::min((uint32_t)step, steps.Count() - 1);
    return steps[k].Count() ? &steps[k] : nullptr;
}

static void BuildEntry(FontCacheEntry* entry, const FontData& data) {
    entry->flags = data.flags;
    if (!data.fileCount) {
        entry->font   = GrFontCreateBuiltin();
        entry->height = data.extents[1];
        return;
    }
    entry->font = GrFontCreate(false, data.extents);
    const wchar_t* name = &s_namePool[data.firstName];
    for (uint32_t i = 0; i < data.fileCount; ++i) {
        const FrameFontRange& range = s_rangePool[data.firstRange + i];
        if (*name)
            GrFontSetRange(entry->font, (uint16_t)range.first, (uint16_t)range.last, name);
        name += StrLen(name) + 1;
    }
    uint32_t size[2];
    GrFontGetSize(entry->font, size);
    entry->height = size[1];
}

// The cache entry of font number n, built when needed.
static const FontCacheEntry& CacheEntry(uint32_t n) {
    if (n < s_fontCache.Count() && s_fontCache[n].font)
        return s_fontCache[n];
    GrowTo(&s_fontCache, n + 1);
    const FontRow* row = FrameFontGetRow(s_fontSet, s_curScale);
    uint32_t       i   = 0;
    if (!row) {
        if (!s_fontCache[0].font) {
            uint32_t size[2];
            HGrFont  font = GrFontCreateBuiltin();
            GrFontGetSize(font, size);
            s_fontCache[0] = {font, 0, size[1]};
        }
    } else {
        i = std::min(n, row->Count() - 1);
        while (i && !(*row)[i].extents[1])
            --i;
        ASSERT((*row)[i].extents[1] != 0);
        if (!s_fontCache[i].font)
            BuildEntry(&s_fontCache[i], (*row)[i]);
    }
    if (i != n) {
        const FontCacheEntry& source = s_fontCache[i];
        s_fontCache[n] = {(HGrFont)HandleDuplicate(source.font), source.flags, source.height};
    }
    return s_fontCache[n];
}

void FrameFontGet(uint32_t fontNumber, HGrFont* font, float* height, uint32_t* flags) {
    const FontCacheEntry& entry = CacheEntry(fontNumber);
    if (font)
        *font = (HGrFont)HandleDuplicate(entry.font);
    if (height)
        *height = (float)entry.height * s_interfaceScale;
    if (flags)
        *flags = entry.flags;
}

static uint32_t Font0Height(const FontRow* row) { return row ? (*row)[0].extents[1] : 0; }

float FrameGetFontScale() {
    if (s_curScale < 0) {
        ASSERT(s_curScale > -10);
        return 1 + 0.1f * (float)s_curScale;
    }
    const FontRow* base    = FrameFontGetRow(0, 0);
    const FontRow* current = FrameFontGetRow(s_fontSet, s_curScale);
    uint32_t       b = Font0Height(base), c = Font0Height(current);
    // A row without its own font 0 keeps the base scale (a quotient of 0
    // would give the screen no size).
    if (base == current || !b || !c)
        return 1;
    return (float)c / (float)b;
}

void FrameFontFlush() {
    for (FontCacheEntry& entry : s_fontCache)
        HandleCloseSafe(entry.font);
    s_fontCache.SetCount(0);
}

void FrameFontSetSet(uint32_t fontSet) {
    s_fontSet = fontSet;
    FrameFontFlush();
}

void FrameFontSetScale(int32_t sizeStep) {
    ASSERT(sizeStep > -10);
    s_curScale = sizeStep;
    FrameFontFlush();
}

// The frame system's own names for the same operations.
void     FrameFontSetStep(uint32_t step) { FrameFontSetScale((int32_t)step); }
uint32_t FrameFontGetStep() { return (uint32_t)s_curScale; }
void     FrameFontSelectSet(uint32_t language) { FrameFontSetSet(language); }
void     FrameFontEmptyCache() { FrameFontFlush(); }

void FrameFontUndefineAll() {
    FrameFontFlush();
    s_fontData.SetCount(0);
    s_namePool.SetCount(0);
    s_rangePool.SetCount(0);
    s_fontSet  = 0;
    s_curScale = 0;
}
