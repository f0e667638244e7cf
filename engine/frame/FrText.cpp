// Text styles, the layout of a text into lines, and the decoding of coded
// strings for frames.
//
// Layout works in frame coordinates with y up: the first line sits against
// the top of the area and later lines follow downwards, each fontHeight high
// with a gap of 2 interface pixels. Lines break after LF (consumed), at a
// blank (one blank consumed), between ideographs, and never before the
// characters of the no-break-before table nor after those of the
// no-break-after table. A word that does not fit is cut where it stops
// fitting, unless the line is indented by a pen: then it moves whole to the
// next line. Line records are kept on the heap, as many as lines are made.
//
// Decodes: one pending request per (frame, key); a newer one cancels the
// older, so only the latest text arrives (message 54). Game thread only.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/HashKey.h"
#include "base/rtl/Math.h"
#include "base/rtl/Str.h"
#include "engine/text/Text.h"

#include <algorithm>
#include <new>
#include <vector>

// --- Text styles ---------------------------------------------------------------------

// Process lifetime: defined at interface start-up, never removed.
static TArray<TextStyleData> s_styleData;

static const TextStyleData DEFAULT_STYLE = {0, 0, 0xFFFFFFFF, nullptr};

static uint32_t AlphaOf(uint32_t color) { return color >> 24; }

void FrameDefineTextStyle(uint32_t style, uint32_t font, uint32_t fontFlags, uint32_t color, const wchar_t* tag) {
    ASSERT(AlphaOf(color) != 0);
    while (s_styleData.Count() <= style)
        s_styleData.Add(DEFAULT_STYLE);
    TextStyleData& data = s_styleData[style];
    MemFree((void*)data.tag);
    data = {font, fontFlags, color, tag ? StrDup(tag) : nullptr};
}

const TextStyleData* FrameGetTextStyleData(uint32_t style) {
    if (!s_styleData.Count())
        return &DEFAULT_STYLE;
    style = std::min(style, s_styleData.Count() - 1);
    while (style && !AlphaOf(s_styleData[style].color))
        --style;
    ASSERT(AlphaOf(s_styleData[style].color) != 0);
    return &s_styleData[style];
}

int32_t FrameFindTextStyleTag(const wchar_t* tag) {
    ASSERT(tag);
    for (uint32_t i = 0; i < s_styleData.Count(); ++i) {
        if (s_styleData[i].tag && !StrCmpI(s_styleData[i].tag, tag))
            return (int32_t)i;
    }
    return -1;
}

void FrameTextUndefineStyles() {
    for (TextStyleData& data : s_styleData)
        MemFree((void*)data.tag);
    s_styleData.SetCount(0);
}

// --- Line breaking -------------------------------------------------------------------

static const uint16_t NO_BREAK_BEFORE[] = {
    0x0021, 0x0022, 0x0025, 0x0027, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D,
    0x00B0, 0x00B7, 0x2013, 0x2014, 0x2019, 0x201D, 0x2022, 0x2025, 0x2026, 0x2027, 0x2032, 0x2033,
    0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x301E, 0x3041, 0x3043, 0x3045,
    0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30FB, 0x30FC, 0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E,
    0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF64, 0xFF70, 0xFF9E, 0xFF9F, 0xFFE0,
};
static_assert(sizeof(NO_BREAK_BEFORE) / sizeof(NO_BREAK_BEFORE[0]) == 71, "no-break-before table");

static const uint16_t NO_BREAK_AFTER[] = {
    0x0028, 0x005B, 0x005C, 0x007B, 0x00A5, 0x2018, 0x2019, 0x201C, 0x2035, 0x3008, 0x300A, 0x300C,
    0x300E, 0x3010, 0x3014, 0x301D, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFFE1, 0xFFE5, 0xFFE6,
};
static_assert(sizeof(NO_BREAK_AFTER) / sizeof(NO_BREAK_AFTER[0]) == 23, "no-break-after table");

template <size_t N>
static bool InTable(const uint16_t (&table)[N], wchar_t c) {
    return std::binary_search(table, table + N, (uint16_t)c);
}

static bool IsIdeograph(wchar_t c) {
    uint32_t u = (uint32_t)c;
    return (u >= 0x3000 && u <= 0x9FAF) || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFF00 && u <= 0xFFDC);
}

// May a line break before position p of a line starting at t?
static bool FrameTextCanBreak(const wchar_t* t, uint32_t p) {
    wchar_t c = t[p];
    if (p == 0)
        return (uint32_t)c <= 32;
    wchar_t prev = t[p - 1];
    if ((uint32_t)c > 32 && !IsIdeograph(c) && !IsIdeograph(prev))
        return false;
    return !InTable(NO_BREAK_BEFORE, c) && !InTable(NO_BREAK_AFTER, prev);
}

struct FitResult {
    uint32_t drawn;
    float    width;
    uint32_t advance;  // to the next line's start
};

struct FontUse {
    HGrFont  font;
    float    height;
    uint32_t flags;
};

static FitResult FrameTextFitLine(const wchar_t* t, uint32_t remaining, float width, float indent,
                                  uint32_t layoutFlags, const FontUse& f) {
    uint32_t fit;
    float    fitWidth;
    GrFontMeasureText(f.font, t, remaining, width - indent, f.height, f.flags, &fit, &fitWidth);
    if (layoutFlags & FRAME_TEXT_SINGLE_LINE)
        return {fit, fitWidth, fit};
    uint32_t s = fit;
    for (uint32_t i = 0; i < fit; ++i) {
        if (t[i] == L'\n') {
            s = i;
            break;
        }
    }
    uint32_t end = s, next = s;
    if (s < remaining && t[s]) {
        uint32_t p     = s;
        bool     found = FrameTextCanBreak(t, p);
        while (!found && p > 0)
            found = FrameTextCanBreak(t, --p);
        if (found) {
            next = (uint32_t)t[p] <= 32 ? p + 1 : p;
            end  = p;
            while (end > 0 && (uint32_t)t[end - 1] <= 32)
                --end;
        } else if (indent > 0) {
            end = next = 0;
        }
    }
    FitResult result = {fit, fitWidth, next};
    if (end != fit)
        GrFontMeasureText(f.font, t, end, width, f.height, f.flags, &result.drawn, &result.width);
    return result;
}

// --- Layout --------------------------------------------------------------------------

// Of the exclusive font flags the first set in this order stays.
static uint32_t ExclusiveFontFlags(uint32_t flags) {
    static const uint32_t ORDER[4] = {0x1, 0x8, 0x40, 0x10};
    const uint32_t        all      = 0x1 | 0x8 | 0x40 | 0x10;
    uint32_t              set      = flags & all;
    if (!(set & (set - 1)))
        return flags;
    for (uint32_t bit : ORDER) {
        if (set & bit)
            return (flags & ~all) | bit;
    }
    return flags;
}

static float Snap(float v) { return MathRound(v / s_interfaceScale) * s_interfaceScale; }

struct LineRec {
    uint32_t  start;
    FitResult fit;
};

void FrameTextLayout(const uint32_t* frameStyle, const wchar_t* text, int32_t count, const float rect[4],
                     uint32_t layoutFlags, int32_t style, uint32_t fontFlags, uint32_t color,
                     const FrameTextParams* params, TArray<HGrModel>* models) {
    ASSERT(text);
    ASSERT(params || models);
    uint32_t paramFlags = params ? params->flags : 0;
    ASSERT(!(paramFlags & FRAME_TEXT_PARAM_BOUNDS) || params->bounds);
    ASSERT(!(paramFlags & FRAME_TEXT_PARAM_CHARS) || params->chars);
    ASSERT(!(paramFlags & FRAME_TEXT_PARAM_LINE_DATA) || params->lineData);
    ASSERT(!(paramFlags & FRAME_TEXT_PARAM_PEN) || params->pen);

    if (style == FRAME_TEXT_STYLE_DEFAULT) {
        ASSERT(frameStyle);
        style = (int32_t)*frameStyle;
    }
    const TextStyleData* data = FrameGetTextStyleData((uint32_t)style);
    FontUse              f;
    uint32_t             ownFlags;
    FrameFontGet(data->font, &f.font, &f.height, &ownFlags);
    ASSERT(f.height != 0);
    f.flags = ExclusiveFontFlags(fontFlags | data->fontFlags | ownFlags);
    if (!AlphaOf(color))
        color = data->color;
    ASSERT(AlphaOf(color) != 0);

    float* pen = (paramFlags & FRAME_TEXT_PARAM_PEN) ? params->pen : nullptr;
    float  x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
    if (pen)
        y1 = std::max(y0, y1 + pen[1]);
    float w = 0, h = 0;
    if (x1 >= x0 && y1 >= y0) {
        w = x1 - x0;
        h = y1 - y0;
    }
    uint32_t capacity = 1;
    if (!(layoutFlags & FRAME_TEXT_SINGLE_LINE))
        capacity = h > 4194303 ? 1000 : std::max(1u, (uint32_t)MathRound((h + 2) / (f.height + 2)));

    uint32_t length = count < 0 ? StrLen(text) : (uint32_t)count;
    TArray<LineRec> lines;
    for (uint32_t pos = 0; lines.Count() < capacity && pos < length && text[pos];) {
        float   indent = (pen && !lines.Count()) ? pen[0] : 0;
        LineRec line   = {pos, FrameTextFitLine(text + pos, length - pos, w, indent, layoutFlags, f)};
        lines.Add(line);
        pos += line.fit.advance;
    }

    float* bounds = (paramFlags & FRAME_TEXT_PARAM_BOUNDS) ? params->bounds : nullptr;
    if (paramFlags & FRAME_TEXT_PARAM_LINE_DATA)
        params->lineData->Reserve(lines.Count());
    if (paramFlags & FRAME_TEXT_PARAM_CHARS) {
        uint32_t consumed = 0;
        for (const LineRec& line : lines)
            consumed += line.fit.advance;
        *params->chars = consumed;
    }
    if (bounds) {
        bounds[0] = x1;
        bounds[1] = y1;
        bounds[2] = x0;
        bounds[3] = y0;
    }

    float gap = 2 * s_interfaceScale;
    float n   = (float)lines.Count();
    float y;
    if (layoutFlags & FRAME_TEXT_BOTTOM)
        y = y0 + (n - 1) * (f.height + 2);
    else if (layoutFlags & FRAME_TEXT_VCENTER)
        y = (y0 + y1) / 2 + (n * (f.height + 2) - 2) / 2 - f.height;
    else
        y = y1 - f.height;
    y = std::min(y, y1);

    bool centred = (layoutFlags & FRAME_TEXT_HCENTER) && !(layoutFlags & FRAME_TEXT_RIGHT);
    for (uint32_t i = 0; i < lines.Count(); ++i) {
        const LineRec& line  = lines[i];
        float          width = line.fit.width;
        float          x     = (layoutFlags & FRAME_TEXT_RIGHT) ? x1 - width : centred ? (x0 + x1) / 2 - width / 2 : x0;
        if (pen && i == 0) {
            if (bounds)
                bounds[0] = x;
            x += centred ? pen[0] / 2 : pen[0];
            pen[0] = x + width - x0;
        } else if (pen) {
            pen[1] -= f.height + gap;
            pen[0] = x + width - x0;
        }
        float xs = Snap(x), ys = Snap(y);
        float r[4] = {xs, ys, xs + width, ys + f.height};
        if (bounds) {
            bounds[0] = std::min(bounds[0], r[0]);
            bounds[1] = std::min(bounds[1], r[1]);
            bounds[2] = std::max(bounds[2], r[2]);
            bounds[3] = std::max(bounds[3], r[3]);
        }
        if (paramFlags & FRAME_TEXT_PARAM_LINE_DATA)
            params->lineData->Add({text + line.start, line.fit.drawn, line.fit.advance, r[0], r[1], r[2], r[3]});
        if (models && f.height != 0) {
            float    position[3] = {xs, ys, 0};
            HGrModel model = GrFontBuildModel(f.font, text + line.start, line.fit.drawn, f.height, position, r, &color,
                                              f.flags);
            models->Add(model);
        }
        y -= f.height + gap;
    }
    HandleClose(f.font);
}

// --- Decoding ------------------------------------------------------------------------

namespace {

// The hash of the frame id's bytes and the key's, worked out once when the
// key is made (a request looks its key up and then files itself under it).
struct FrameTextRequestKey {
    uint32_t frameId;
    uint32_t key;
    uint32_t hash;
    FrameTextRequestKey(uint32_t id, uint32_t k) : frameId(id), key(k) {
        uint8_t bytes[8];
        for (uint32_t i = 0; i < 4; ++i) {
            bytes[i]     = (uint8_t)(frameId >> (8 * i));
            bytes[4 + i] = (uint8_t)(key >> (8 * i));
        }
        hash = HashKeyFromBytes(bytes, sizeof(bytes));
    }
    uint32_t GetHash() const { return hash; }
};

struct FrameTextRequest {
    THashLink<FrameTextRequest> m_link;
    uint32_t                    frameId;
    uint32_t                    key;
    bool operator==(const FrameTextRequestKey& k) const { return frameId == k.frameId && key == k.key; }
};

}  // namespace

// Game thread: the pending requests.
static THashTable<FrameTextRequest, FrameTextRequestKey>& Requests() {
    static THashTable<FrameTextRequest, FrameTextRequestKey> table(HASH_OFFSET(FrameTextRequest, m_link));
    return table;
}

// Game thread: request records come from a pool whose given-back blocks the
// next requests take again (a long list asks for one text per row). Kept for
// the process's life, so that a request ended during the shutdown still has
// its place.
static CBlockPool& RequestPool() {
    static CBlockPool* pool = new CBlockPool;
    return *pool;
}

static FrameTextRequest* NewRequest() {
    return new (RequestPool().Alloc(sizeof(FrameTextRequest), __FILE__)) FrameTextRequest();
}

static void DeleteRequest(FrameTextRequest* request) {
    request->~FrameTextRequest();
    RequestPool().Free(request);
}

static void OnTextDecoded(uintptr_t param, const wchar_t* text) {
    FrameTextRequest* request = (FrameTextRequest*)param;
    ASSERT(request);
    uint32_t frameId = request->frameId;
    FrameTextReadyMsg msg = {request->key, text};
    Requests().Unlink(request);
    DeleteRequest(request);
    FrameMsgDispatch(FrameFromId(frameId), FRAME_MSG_TEXT_READY, &msg, nullptr);
}

static void CancelRequest(FrameTextRequest* request) {
    Requests().Unlink(request);
    TextDecodeCancel(OnTextDecoded, (uintptr_t)request);
    DeleteRequest(request);
}

void FrameTextDecode(uint32_t frameId, const wchar_t* codedString, uint32_t key) {
    ASSERT(frameId);
    ASSERT(codedString);
    FrameValidate(frameId);
    FrameTextRequestKey k(frameId, key);
    FrameTextRequest*   request = NewRequest();
    request->frameId            = frameId;
    request->key                = key;
    if (FrameTextRequest* old = Requests().Find(k))
        CancelRequest(old);
    // In the table before the call: the answer may come inside it.
    Requests().Add(request, k.GetHash());
    TextDecode(codedString, OnTextDecoded, (uintptr_t)request);
}

void FrameTextDecodeCancelAll(uint32_t frameId) {
    THashTable<FrameTextRequest, FrameTextRequestKey>& table = Requests();
    for (FrameTextRequest* r = table.Head(); r;) {
        FrameTextRequest* next = table.Next(r);
        if (r->frameId == frameId)
            CancelRequest(r);
        r = next;
    }
}
