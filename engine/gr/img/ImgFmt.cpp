// Pixel formats: the constant per-format tables and one-pixel conversion.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"

// Keeps one constant row per pixel format and answers questions about a format from that row. The
// channel widths carry the rest: masks are built by stacking the widths from bit 0 upward as blue,
// green, red, alpha, and pixel conversion walks the same order to take a value apart and pack it
// again. Luminance formats hold their brightness in the red position. AL8 and VU88, whose masks do
// not follow from their widths, get masks written by hand.
struct FormatInfo {
    const wchar_t* name;
    uint32_t       bitCount;
    uint32_t       alphaBits;
    uint32_t       flags;
    uint8_t        widths[4];  // blue, green, red, alpha
};

static const FormatInfo s_formats[] = {
    {L"ARGB 8888", 32, 8, 0xb2, {8, 8, 8, 8}},
    {L"XRGB 8888", 32, 8, 0x12, {8, 8, 8, 0}},
    {L"ARGB 4444", 16, 4, 0xb2, {4, 4, 4, 4}},
    {L"ARGB 1555", 16, 1, 0x72, {5, 5, 5, 1}},
    {L"RGB 888", 24, 0, 0x12, {8, 8, 8, 0}},
    {L"RGB 565", 16, 0, 0x12, {5, 6, 5, 0}},
    {L"RGB 555", 16, 0, 0x12, {5, 5, 5, 0}},
    {L"R 32F", 32, 0, 0x100, {0, 0, 32, 0}},
    {L"AL 88", 16, 8, 0x1a4, {0, 0, 8, 8}},
    {L"AL 44", 8, 4, 0x1a4, {0, 0, 4, 4}},
    {L"AL 8", 8, 8, 0x1a4, {0, 0, 8, 0}},
    {L"L 8", 8, 0, 0x104, {0, 0, 8, 0}},
    {L"A 8", 8, 8, 0xa2, {0, 0, 0, 8}},
    {L"P 8", 8, 1, 0x78, {0, 0, 0, 0}},
    {L"VU 88", 16, 0, 0x400, {0, 0, 0, 0}},
    {L"DXT1", 4, 1, 0x71, {0, 0, 0, 0}},
    {L"DXT2", 8, 4, 0xb1, {0, 0, 0, 0}},
    {L"DXT3", 8, 4, 0xb1, {0, 0, 0, 0}},
    {L"DXT4", 8, 4, 0xb1, {0, 0, 0, 0}},
    {L"DXT5", 8, 4, 0xb1, {0, 0, 0, 0}},
    {L"DXTA", 4, 4, 0xa1, {0, 0, 0, 0}},
    {L"DXTL", 8, 0, 0x11, {0, 0, 0, 0}},
    {L"DXTN", 8, 0, 0x201, {0, 0, 0, 0}},
};
// The format value is the row index, so the rows must stand in enum order. This check covers their
// number, not their order.
static_assert(sizeof(s_formats) / sizeof(s_formats[0]) == GR_FORMATS, "one row per format");

// GR_FORMATS, which ImgFmtFromMasks returns when nothing matches, is one past the last row and
// must not be passed on to here.
static const FormatInfo& Info(EGrFormat format) {
    ASSERT(format < GR_FORMATS);
    return s_formats[format];
}

uint32_t ImgFmtClassify(EGrFormat format) { return Info(format).flags; }
const wchar_t* ImgFmtGetName(EGrFormat format) { return Info(format).name; }
uint32_t ImgFmtGetBitCount(EGrFormat format) { return Info(format).bitCount; }
uint32_t ImgFmtGetAlphaBits(EGrFormat format) { return Info(format).alphaBits; }

Coord2u ImgFmtGetBlockSize(EGrFormat format) {
    if (Info(format).flags & IMG_FMT_COMPRESSED)
        return Coord2u{DXT_BLOCK_CX, DXT_BLOCK_CY};
    return Coord2u{1, 1};
}

// Gives the lowest width bits set, such as 0x1f for 5. Shifting a 32-bit value by 32 is undefined,
// so width 32 gives 0 instead, which leaves R 32F without masks.
static uint32_t WidthMask(uint32_t width) { return width >= 32 ? 0 : (1u << width) - 1; }

ImgFmtMasks ImgFmtGetMasks(EGrFormat format) {
    const FormatInfo& info = Info(format);
    // One byte serves as both luminance and alpha, so the two masks cover the same bits, which
    // stacked widths cannot express.
    if (format == GR_FORMAT_AL8)
        return ImgFmtMasks{0, 0, 0xff, 0xff};
    if (format == GR_FORMAT_VU88)
        return ImgFmtMasks{0, 0xff00, 0xff, 0};
    // RGB 565 has widths 5, 6, 5, 0, which give blue 0x1f, green 0x3f << 5 = 0x7e0, red 0x1f << 11
    // = 0xf800 and alpha 0.
    uint32_t b = info.widths[0], g = info.widths[1], r = info.widths[2], a = info.widths[3];
    ImgFmtMasks masks;
    masks.blue = WidthMask(b);
    masks.green = WidthMask(g) << b;
    masks.red = WidthMask(r) << (b + g);
    masks.alpha = (b + g + r >= 32) ? 0 : WidthMask(a) << (b + g + r);
    return masks;
}

// Rows are tried in table order and the first match wins. XRGB 8888 and RGB 888 share both masks
// and flags, so their masks give XRGB 8888; the bit count is what tells them apart.
EGrFormat ImgFmtFromMasks(const ImgFmtMasks& masks, bool luminance) {
    uint32_t family = luminance ? IMG_FMT_PACKED_LUMINANCE : IMG_FMT_PACKED_COLOR;
    for (uint32_t f = 0; f < GR_FORMATS; ++f) {
        if (!(s_formats[f].flags & family))
            continue;
        ImgFmtMasks m = ImgFmtGetMasks((EGrFormat)f);
        if (m.blue == masks.blue && m.green == masks.green && m.red == masks.red && m.alpha == masks.alpha)
            return (EGrFormat)f;
    }
    return GR_FORMATS;
}

// A missing channel widens to 0xff, so a pixel without alpha becomes opaque and an A 8 pixel
// becomes white with its own alpha.
static uint32_t WidenChannel(uint32_t v, uint32_t width) {
    switch (width) {
    case 0: return 0xff;
    case 1: return v ? 0xff : 0;
    case 4: return g_imgPrecTable[IMG_PREC_4TO8 + v];
    case 5: return g_imgPrecTable[IMG_PREC_5TO8 + v];
    case 6: return g_imgPrecTable[IMG_PREC_6TO8 + v];
    default: return v & 0xff;
    }
}

// Expects v in 0 to 255, since it indexes a table section. One-bit alpha keeps the top bit: 0x7f
// gives 0, 0x80 gives 1.
static uint32_t NarrowChannel(uint32_t v, uint32_t width) {
    switch (width) {
    case 0: return 0;
    case 1: return v >> 7;
    case 4: return g_imgPrecTable[IMG_PREC_8TO4 + v];
    case 5: return g_imgPrecTable[IMG_PREC_8TO5 + v];
    case 6: return g_imgPrecTable[IMG_PREC_8TO6 + v];
    default: return v;
    }
}

uint32_t ImgFmtConvertPixel(EGrFormat destFormat, EGrFormat sourceFormat, uint32_t value) {
    ASSERT(destFormat < GR_FORMATS);
    ASSERT(sourceFormat < GR_FORMATS);
    const uint32_t packed = IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE;
    if (!(s_formats[destFormat].flags & packed))
        ErrAssert("s_flags[destFormat] & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE)", __FILE__, __LINE__);
    if (!(s_formats[sourceFormat].flags & packed))
        ErrAssert("s_flags[sourceFormat] & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE)", __FILE__, __LINE__);

    // Decode into blue, green, red, alpha bytes.
    const uint8_t* sw = s_formats[sourceFormat].widths;
    uint32_t ch[4];
    uint32_t shift = 0;
    for (uint32_t c = 0; c < 4; ++c) {
        ch[c] = WidenChannel((value >> shift) & WidthMask(sw[c]), sw[c]);
        shift += sw[c];
    }
    // The row gives AL 8 no alpha width, so the loop left alpha at 0xff; the real alpha is the
    // luminance byte.
    if (sourceFormat == GR_FORMAT_AL8)
        ch[3] = ch[2];

    bool sourceLum = (s_formats[sourceFormat].flags & IMG_FMT_PACKED_LUMINANCE) != 0;
    bool destLum = (s_formats[destFormat].flags & IMG_FMT_PACKED_LUMINANCE) != 0;
    if (sourceLum && !destLum) {
        ch[0] = ch[1] = ch[2];
    } else if (!sourceLum && destLum) {
        // Luminance is the plain mean without channel weights: pure red gives (0 + 0 + 255) / 3 =
        // 85.
        uint32_t l = (ch[0] + ch[1] + ch[2]) / 3;
        ch[0] = ch[1] = ch[2] = l;
    }

    const uint8_t* dw = s_formats[destFormat].widths;
    uint32_t result = 0;
    shift = 0;
    for (uint32_t c = 0; c < 4; ++c) {
        result |= NarrowChannel(ch[c], dw[c]) << shift;
        shift += dw[c];
    }
    return result;
}
