// Band conversion: coverage bytes to page pixels through a colour ramp, the
// ramp row of each pixel chosen by the effect from the coverage around it.
// The converters are one explicit list of (bytes per pixel, effect) pairs.
#include "engine/gr/fnt/Fnt.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <algorithm>

namespace {

// Writes a band of coverage bytes into a page at one or more mip levels. FontConvert picks a
// converter by pixel size and effect, then runs it once per level; Convert walks the pixels and
// Entry looks each one up in the ramp. The ramp is read as rows of 256 entries, with the pixel's
// coverage as the column and the strength of the shadow or glow around it as the row.
typedef void (*ConvertProc)(void* dest, uint32_t pitch, const uint8_t* src, const uint32_t dims[2],
                            const uint32_t* ramp);

struct CFontConverter {
    uint32_t    bytes;
    uint32_t    effect;
    ConvertProc convert;
};

// The ramp entry of the pixel at (x, y) of a w x h area.
template <uint32_t EFFECT>
uint32_t Entry(const uint8_t* src, uint32_t w, uint32_t h, uint32_t x, uint32_t y, const uint32_t* ramp) {
    // Row 0 is used when no shadow or glow falls on the pixel, rows 1 to 16 for rising strength.
    // Neighbours outside the area count as 0 or are left out of the sum.
    uint32_t v = src[y * w + x];
    uint32_t row = 0;
    if (EFFECT == FONT_EFFECT_THICKEN) {
        // Taking the larger of the pixel and its left neighbour widens strokes by one pixel to the
        // right.
        uint32_t left = x ? src[y * w + x - 1] : 0;
        if (left)
            v = std::max(v, left);
    } else if (EFFECT == FONT_EFFECT_INVERT) {
        v = 255 - v;
    } else if (EFFECT == FONT_EFFECT_GLOW) {
        uint32_t s = 0;
        // Sums the 3 x 3 block around the pixel, cut at the borders. The h - 1 and w - 1 limits
        // need an area of at least 1 x 1, which FontConvert ensures.
        for (uint32_t yy = y ? y - 1 : 0; yy <= std::min(y + 1, h - 1); ++yy)
            for (uint32_t xx = x ? x - 1 : 0; xx <= std::min(x + 1, w - 1); ++xx)
                s += src[yy * w + xx];
        // A sum of 100 gives row 100 / 32 + 1 = 4, and 511 gives 16; larger sums stay at 16 so
        // that the lookup keeps to the last row.
        row = s >= 512 ? 16 : s > 1 ? s / 32 + 1 : 0;
    } else if (EFFECT == FONT_EFFECT_SHADOW_LR) {
        // Looks up and to the left, so the shadow falls to the lower right. Coverage 1 gives row 1
        // and 255 gives row 16.
        uint32_t u = x && y ? src[(y - 1) * w + x - 1] : 0;
        row = u ? u / 16 + 1 : 0;
    } else if (EFFECT == FONT_EFFECT_SHADOW_UL) {
        uint32_t u = x + 1 < w && y + 1 < h ? src[(y + 1) * w + x + 1] : 0;
        row = u ? u / 16 + 1 : 0;
    } else if (EFFECT == FONT_EFFECT_SOFT_GLOW) {
        uint32_t s = 0;
        for (uint32_t yy = y >= 2 ? y - 2 : 0; yy <= std::min(y + 2, h - 1); ++yy)
            for (uint32_t xx = x >= 2 ? x - 2 : 0; xx <= std::min(x + 2, w - 1); ++xx)
                s += src[yy * w + xx];
        // The 5 x 5 sum needs at least 12 to show. A sum of 1200 gives 1200 / 192 + 1 = 7, and
        // from 3072 on the row is held at 16.
        row = s / 12 >= 256 ? 16 : s / 12 >= 1 ? s / 192 + 1 : 0;
    }
    return ramp[256 * row + v];
}

// The pitch counts pixels, not bytes, because it is added to a PIXEL pointer. Source rows are
// packed with no padding, dims[0] bytes each.
template <class PIXEL, uint32_t EFFECT>
void Convert(void* dest, uint32_t pitch, const uint8_t* src, const uint32_t dims[2], const uint32_t* ramp) {
    PIXEL* out = (PIXEL*)dest;
    for (uint32_t y = 0; y < dims[1]; ++y, out += pitch)
        for (uint32_t x = 0; x < dims[0]; ++x)
            out[x] = (PIXEL)Entry<EFFECT>(src, dims[0], dims[1], x, y, ramp);
}

// Pixel sizes 1, 2 and 4 have an entry for effect 0, which FontConvert needs as its fallback.
// Thicken, both glows and the upper-left shadow exist for two-byte pixels only.
const CFontConverter CONVERTERS[] = {
    {1, 0, Convert<uint8_t, 0>},
    {2, 0, Convert<uint16_t, 0>},
    {4, 0, Convert<uint32_t, 0>},
    {4, 0, Convert<uint32_t, 0>},
    {2, FONT_EFFECT_THICKEN, Convert<uint16_t, FONT_EFFECT_THICKEN>},
    {1, FONT_EFFECT_INVERT, Convert<uint8_t, FONT_EFFECT_INVERT>},
    {2, FONT_EFFECT_INVERT, Convert<uint16_t, FONT_EFFECT_INVERT>},
    {4, FONT_EFFECT_INVERT, Convert<uint32_t, FONT_EFFECT_INVERT>},
    {4, FONT_EFFECT_INVERT, Convert<uint32_t, FONT_EFFECT_INVERT>},
    {2, FONT_EFFECT_GLOW, Convert<uint16_t, FONT_EFFECT_GLOW>},
    {1, FONT_EFFECT_SHADOW_LR, Convert<uint8_t, FONT_EFFECT_SHADOW_LR>},
    {2, FONT_EFFECT_SHADOW_LR, Convert<uint16_t, FONT_EFFECT_SHADOW_LR>},
    {4, FONT_EFFECT_SHADOW_LR, Convert<uint32_t, FONT_EFFECT_SHADOW_LR>},
    {4, FONT_EFFECT_SHADOW_LR, Convert<uint32_t, FONT_EFFECT_SHADOW_LR>},
    {2, FONT_EFFECT_SHADOW_UL, Convert<uint16_t, FONT_EFFECT_SHADOW_UL>},
    {2, FONT_EFFECT_SOFT_GLOW, Convert<uint16_t, FONT_EFFECT_SOFT_GLOW>},
};
static_assert(sizeof(CONVERTERS) / sizeof(CONVERTERS[0]) == 16, "sixteen registrations");

const CFontConverter* FindConverter(uint32_t bytes, uint32_t effect) {
    for (const CFontConverter& c : CONVERTERS) {
        if (c.bytes == bytes && c.effect == effect)
            return &c;
    }
    return nullptr;
}

}  // namespace

uint32_t FontConvertCount() { return sizeof(CONVERTERS) / sizeof(CONVERTERS[0]); }

void FontConvert(uint8_t* const* destLevels, const uint32_t pos[2], uint32_t destWidth, uint8_t* const* bandLevels,
                 const uint32_t bandDims[2], uint32_t levelCount, uint32_t effect, const uint32_t* ramp,
                 uint32_t bytesPerPixel) {
    ASSERT(destWidth >= bandDims[0]);
    effect &= FONT_EFFECT_MASK;
    const CFontConverter* conv = FindConverter(bytesPerPixel, effect);
    if (!conv) {
        LogMsg(2, "FontConvert(): No converter available for effects 0x%x", effect);
        // An effect missing for this pixel size is drawn plain; the assert below then fails only
        // for a size with no plain converter.
        conv = FindConverter(bytesPerPixel, 0);
    }
    ASSERT(conv);
    for (uint32_t i = 0; i < levelCount; ++i) {
        // Sizes halve per level but stop at 1, so a narrow band still writes a pixel in its small
        // levels.
        uint32_t d = std::max(destWidth >> i, 1u);
        uint32_t area[2] = {std::max(bandDims[0] >> i, 1u), std::max(bandDims[1] >> i, 1u)};
        // The position shrinks with the level. Position (8, 4) in a page 64 wide, at level 1 with
        // two bytes per pixel, starts at 2 * (2 * 32 + 4) = 136 bytes.
        uint8_t* dest = destLevels[i] + (size_t)bytesPerPixel * ((pos[1] >> i) * d + (pos[0] >> i));
        conv->convert(dest, d, bandLevels[i], area, ramp);
    }
}
