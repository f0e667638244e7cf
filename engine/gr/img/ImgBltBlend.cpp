// Blend kernels of the uncompressed formats: the source drawn over the
// destination by its alpha in 16 levels (ImgBltBlendStraight). Both pixels
// are widened into ARGB 8888 working words, mixed and narrowed back into the
// destination's format. ARGB 1555 and P 8 over themselves select one of the
// two pixels instead of mixing.
#include "engine/gr/img/ImgBlt.h"

#include <cstring>

static inline uint32_t Load16(const uint8_t* p) { return ImgBltLoad16(p); }
static inline void Store16(uint8_t* p, uint32_t v) { ImgBltStore16(p, v); }
static inline uint32_t Load32(const uint8_t* p) { return ImgBltLoad32(p); }
static inline uint32_t Grey(uint32_t a, uint32_t l) { return a << 24 | l * 0x010101u; }

// Per pixel: the source word (readSource of p) blended over the destination
// word (readDest of out); `write` stores the result c at out.
#define BLEND(name, sourceBytes, destBytes, readSource, readDest, write)                                          \
    IMG_BLT_PIXEL_KERNEL(name, sourceBytes, destBytes, ImgBltBlendStraight((readSource), (readDest)), write)

#define SRC_ARGB Load32(p)
#define FROM_4444(q) ImgBltFromArgb4444(Load16(q))
#define FROM_AL88(q) Grey((q)[1], (q)[0])
#define FROM_AL44(q) Grey(ImgBltW4((q)[0] >> 4), ImgBltW4((q)[0] & 0xf))
#define FROM_AL8(q) Grey((q)[0], (q)[0])
#define FROM_A8(q) ((uint32_t)(q)[0] << 24 | 0xffffff)
#define TO_AL88 Store16(out, (c >> 24) << 8 | ImgBltLuminance(c))
#define TO_AL44 out[0] = (uint8_t)(ImgBltN4(c >> 24) << 4 | ImgBltN4(ImgBltLuminance(c)))

static inline uint32_t FromArgb1555(uint32_t v) {
    return (v & 0x8000 ? 0xff000000 : 0) | ImgBltW5((v >> 10) & 0x1f) << 16 | ImgBltW5((v >> 5) & 0x1f) << 8 |
           ImgBltW5(v & 0x1f);
}
static inline uint32_t FromRgb565(uint32_t v) {
    return 0xff000000 | ImgBltW5(v >> 11) << 16 | ImgBltW6((v >> 5) & 0x3f) << 8 | ImgBltW5(v & 0x1f);
}

// The XRGB 8888 fourth byte takes part as alpha.
BLEND(ImgBltBlend32, 4, 4, SRC_ARGB, Load32(out), memcpy(out, &c, 4))
BLEND(ImgBltBlendArgb4444, 2, 2, FROM_4444(p), FROM_4444(out), Store16(out, ImgBltToArgb4444(c)))
BLEND(ImgBltBlendArgbToArgb4444, 4, 2, SRC_ARGB, FROM_4444(out), Store16(out, ImgBltToArgb4444(c)))
BLEND(ImgBltBlendArgbToArgb1555, 4, 2, SRC_ARGB, FromArgb1555(Load16(out)), Store16(out, ImgBltToArgb1555(c)))
BLEND(ImgBltBlendArgbToRgb888, 4, 3, SRC_ARGB, 0xff000000u | out[2] << 16 | out[1] << 8 | out[0],
      (out[0] = (uint8_t)c, out[1] = (uint8_t)(c >> 8), out[2] = (uint8_t)(c >> 16)))
BLEND(ImgBltBlendArgbToRgb565, 4, 2, SRC_ARGB, FromRgb565(Load16(out)), Store16(out, ImgBltToRgb565(c)))
BLEND(ImgBltBlendArgbToRgb555, 4, 2, SRC_ARGB, FromArgb1555(Load16(out) | 0x8000), Store16(out, ImgBltToRgb555(c)))
BLEND(ImgBltBlendAl88, 2, 2, FROM_AL88(p), FROM_AL88(out), TO_AL88)
BLEND(ImgBltBlendArgbToAl88, 4, 2, SRC_ARGB, FROM_AL88(out), TO_AL88)
BLEND(ImgBltBlendAl44, 1, 1, FROM_AL44(p), FROM_AL44(out), TO_AL44)
BLEND(ImgBltBlendArgbToAl44, 4, 1, SRC_ARGB, FROM_AL44(out), TO_AL44)
BLEND(ImgBltBlendAl8, 1, 1, FROM_AL8(p), FROM_AL8(out), out[0] = (uint8_t)ImgBltLuminance(c))
BLEND(ImgBltBlendArgbToAl8, 4, 1, SRC_ARGB, FROM_AL8(out), out[0] = (uint8_t)ImgBltLuminance(c))
BLEND(ImgBltBlendArgbToL8, 4, 1, SRC_ARGB, Grey(255, out[0]), out[0] = (uint8_t)ImgBltLuminance(c))
BLEND(ImgBltBlendA8, 1, 1, FROM_A8(p), FROM_A8(out), out[0] = (uint8_t)(c >> 24))
BLEND(ImgBltBlendArgbToA8, 4, 1, SRC_ARGB, FROM_A8(out), out[0] = (uint8_t)(c >> 24))

// The index of a result word in the destination's inverse palette.
static inline uint8_t PaletteIndex(const uint8_t* inversePalette, uint32_t c) {
    return inversePalette[c >> 24 >= 128 ? ImgBltPaletteKey(c) : IMG_INVERSE_TRANSPARENT];
}

IMG_BLT_KERNEL(ImgBltBlendArgbToP8) {
    (void)sourcePalette;
    for (uint32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {
        const uint8_t* p = source;
        for (uint32_t x = 0; x < width; ++x, p += 4)
            dest[x] = PaletteIndex(inversePalette, ImgBltBlendStraight(Load32(p), destPalette[dest[x]]));
    }
}

// One-bit alpha: the source pixel where it is opaque, else the destination's.
IMG_BLT_KERNEL(ImgBltBlendArgb1555) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    for (uint32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t s = Load16(source + 2 * x);
            if (s & 0x8000)
                Store16(dest + 2 * x, s);
        }
    }
}

// The chosen colour is looked up again, so a destination index whose colour
// maps to another index changes.
IMG_BLT_KERNEL(ImgBltBlendP8) {
    for (uint32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t s = sourcePalette[source[x]];
            uint32_t c = s & 0x80000000 ? s : destPalette[dest[x]];
            dest[x] = PaletteIndex(inversePalette, c);
        }
    }
}
