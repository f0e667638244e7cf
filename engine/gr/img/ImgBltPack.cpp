// Pack kernels: ARGB 8888 narrowed into the packed formats through the
// precision table, and two one-channel sources packed directly.
#include "engine/gr/img/ImgBlt.h"

#include <cstring>

static inline uint32_t N4(uint32_t v) { return ImgBltN4(v); }
static inline uint32_t N5(uint32_t v) { return ImgBltN5(v); }
static inline uint32_t N6(uint32_t v) { return ImgBltN6(v); }
// The channel helpers expect alpha in the top byte and blue in the lowest: 0x80FF4020 gives A
// 0x80, R 0xFF, G 0x40 and B 0x20.
static inline uint32_t A(uint32_t c) { return c >> 24; }
static inline uint32_t R(uint32_t c) { return (c >> 16) & 0xff; }
static inline uint32_t G(uint32_t c) { return (c >> 8) & 0xff; }
static inline uint32_t B(uint32_t c) { return c & 0xff; }
static inline void Store16(uint8_t* p, uint32_t v) { ImgBltStore16(p, v); }
static inline uint32_t Load32(const uint8_t* p) { return ImgBltLoad32(p); }

#define PACK IMG_BLT_PIXEL_KERNEL

// Each row gives the bytes per source pixel, the bytes per destination pixel, the load into c and
// the store to out. ImgBltPackVu88 flips the top bit of red and green, which turns values centred
// on 128 into signed bytes: 128 becomes 0, 255 becomes 127 and 0 becomes -128.
PACK(ImgBltPackXrgb8888, 4, 4, Load32(p), memcpy(out, &c, 4))
PACK(ImgBltPackArgb4444, 4, 2, Load32(p), Store16(out, ImgBltToArgb4444(c)))
PACK(ImgBltPackArgb1555, 4, 2, Load32(p), Store16(out, ImgBltToArgb1555(c)))
PACK(ImgBltPackRgb888, 4, 3, Load32(p), (out[0] = (uint8_t)B(c), out[1] = (uint8_t)G(c), out[2] = (uint8_t)R(c)))
PACK(ImgBltPackRgb565, 4, 2, Load32(p), Store16(out, ImgBltToRgb565(c)))
PACK(ImgBltPackRgb555, 4, 2, Load32(p), Store16(out, ImgBltToRgb555(c)))
PACK(ImgBltPackAl88, 4, 2, Load32(p), Store16(out, A(c) << 8 | ImgBltLuminance(c)))
PACK(ImgBltPackAl44, 4, 1, Load32(p), out[0] = (uint8_t)(N4(A(c)) << 4 | N4(ImgBltLuminance(c))))
PACK(ImgBltPackLuminance, 4, 1, Load32(p), out[0] = (uint8_t)ImgBltLuminance(c))
PACK(ImgBltPackA8, 4, 1, Load32(p), out[0] = (uint8_t)A(c))
PACK(ImgBltPackVu88, 4, 2, Load32(p), (out[0] = (uint8_t)(R(c) ^ 0x80), out[1] = (uint8_t)(G(c) ^ 0x80)))
PACK(ImgBltPackA8ToArgb4444, 1, 2, p[0], Store16(out, N4(c) << 12 | 0xfff))
PACK(ImgBltPackL8ToRgb565, 1, 2, p[0], Store16(out, N5(c) << 11 | N6(c) << 5 | N5(c)))

// Colours are quantised to RGB 565 and looked up in the destination's
// inverse palette; pixels with alpha below 128 take its transparent entry.
IMG_BLT_KERNEL(ImgBltPackP8) {
    (void)destPalette, (void)sourcePalette;
    // The pitches are in bytes and step apart from the pixel loop, so rows may carry padding on
    // either side.
    for (uint32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {
        const uint8_t* p = source;
        for (uint32_t x = 0; x < width; ++x, p += 4) {
            uint32_t c = Load32(p);
            // Alpha decides before colour: 128 still takes the colour's entry, 127 takes the
            // transparent one whatever its colour.
            uint32_t key = A(c) >= 128 ? ImgBltPaletteKey(c) : IMG_INVERSE_TRANSPARENT;
            dest[x] = inversePalette[key];
        }
    }
}
