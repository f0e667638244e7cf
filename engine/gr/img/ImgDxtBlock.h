// Parts of one DXT block shared by the codec and the block kernels (image
// library internal).
//
// Block parts (little-endian): colour block = endpoint0, endpoint1 (RGB 565)
// and 2-bit indices (pixel k in bits 2k, 2k+1); explicit alpha = 4 bits per
// pixel (pixel k in bits 4k of the 64-bit value); interpolated alpha =
// alpha0, alpha1 and 3-bit codes in 48 bits. Where a block has both, the alpha
// part comes first.
#pragma once
#include "engine/gr/img/Img.h"

#include <cstdint>
#include <emmintrin.h>

namespace imgdxt {

inline uint32_t Load32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
inline void Store32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}
inline uint64_t Load64(const uint8_t* p) { return Load32(p) | (uint64_t)Load32(p + 4) << 32; }
inline void Store64(uint8_t* p, uint64_t v) {
    Store32(p, (uint32_t)v);
    Store32(p + 4, (uint32_t)(v >> 32));
}

// An RGB 565 endpoint widened to 8 bits per channel (alpha byte 0).
inline uint32_t Widen565(uint32_t e) {
    uint32_t r = g_imgPrecTable[IMG_PREC_5TO8 + (e >> 11)];
    uint32_t g = g_imgPrecTable[IMG_PREC_6TO8 + ((e >> 5) & 0x3f)];
    uint32_t b = g_imgPrecTable[IMG_PREC_5TO8 + (e & 0x1f)];
    return r << 16 | g << 8 | b;
}

// Interpolation on the three channels at once, in a word of three 10-bit
// lanes (red at bit 20, green at 10, blue at 0); 0x100401 adds 1 to each lane.
inline uint32_t Lanes(uint32_t c) { return (c & 0xff0000) << 4 | (c & 0xff00) << 2 | (c & 0xff); }
inline uint32_t LanesThird(uint32_t t) {
    return ((t >> 20) / 3) << 16 | (((t >> 10) & 0x3ff) / 3) << 8 | (t & 0x3ff) / 3;
}
inline uint32_t LanesHalf(uint32_t t) { return (t >> 21) << 16 | ((t >> 11) & 0x1ff) << 8 | (t & 0x3ff) >> 1; }

// Four colours with the given opaque alpha; index 3 of a three-colour block
// is the midpoint with alpha 0.
__attribute__((always_inline)) inline void BuildPalette(uint32_t palette[4], uint32_t e0, uint32_t e1,
                                                        uint32_t opaqueAlpha) {
    uint32_t c0 = Widen565(e0), c1 = Widen565(e1);
    uint32_t a = opaqueAlpha << 24;
    palette[0] = c0 | a;
    palette[1] = c1 | a;
    uint32_t l0 = Lanes(c0), l1 = Lanes(c1);
    if (e0 > e1) {
        palette[2] = LanesThird(2 * l0 + l1 + 0x100401) | a;
        palette[3] = LanesThird(l0 + 2 * l1 + 0x100401) | a;
    } else {
        palette[2] = LanesHalf(l0 + l1 + 0x100401) | a;
        palette[3] = palette[2] & 0xffffff;
    }
}
// The palette of the colour block at `color` (alpha bytes as above); returns
// its index word.
inline uint32_t ColorPalette(uint32_t palette[4], const uint8_t* color, uint32_t opaqueAlpha) {
    uint32_t endpoints = Load32(color);
    BuildPalette(palette, endpoints & 0xffff, endpoints >> 16, opaqueAlpha);
    return Load32(color + 4);
}
// The same palettes as four words in one register, from 16-bit lanes: each
// channel moved to the top of its lane and widened by replicating its top
// bits (x * 8.25 for five bits, x * 4.0625 for six), both interpolations
// computed and the block's mode chosen by a mask. Alpha bytes 0; *four gets
// all ones for a four-colour block, else zeros.
__attribute__((always_inline)) inline __m128i PaletteVector(uint32_t endpoints, __m128i* four) {
    __m128i e = _mm_cvtsi32_si128((int)endpoints);
    e = _mm_unpacklo_epi16(e, e);
    e = _mm_unpacklo_epi32(e, e);  // e0 in lanes 0-3, e1 in lanes 4-7
    __m128i top = _mm_and_si128(_mm_mullo_epi16(e, _mm_setr_epi16(2048, 32, 1, 0, 2048, 32, 1, 0)),
                                _mm_setr_epi16((short)0xF800, (short)0xFC00, (short)0xF800, 0, (short)0xF800,
                                               (short)0xFC00, (short)0xF800, 0));
    __m128i c = _mm_mulhi_epu16(top, _mm_setr_epi16(264, 260, 264, 0, 264, 260, 264, 0));  // b, g, r, 0 of c0, c1
    __m128i swapped = _mm_shuffle_epi32(c, 0x4E);
    __m128i one = _mm_set1_epi16(1);
    // (2 c0 + c1 + 1) / 3 and (c0 + 2 c1 + 1) / 3: x / 3 == (x * 0xAAAB) >> 17 for x < 2^16.
    __m128i third = _mm_add_epi16(_mm_add_epi16(c, c), _mm_add_epi16(swapped, one));
    third = _mm_srli_epi16(_mm_mulhi_epu16(third, _mm_set1_epi16((short)0xAAAB)), 1);
    __m128i half = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(c, swapped), one), 1);
    __m128i biased = _mm_xor_si128(e, _mm_set1_epi16((short)0x8000));
    __m128i greater = _mm_cmpgt_epi16(biased, _mm_shuffle_epi32(biased, 0x4E));
    *four = _mm_shuffle_epi32(greater, 0x44);
    __m128i upper = _mm_xor_si128(half, _mm_and_si128(_mm_xor_si128(half, third), *four));
    return _mm_packus_epi16(c, upper);
}
// The palette of a one-bit coding's colour block: opaque but for index 3 of a
// three-colour block.
__attribute__((always_inline)) inline __m128i OneBitPaletteVector(const uint8_t* color) {
    __m128i four;
    __m128i palette = PaletteVector(Load32(color), &four);
    __m128i alpha = _mm_or_si128(_mm_setr_epi32((int)0xFF000000, (int)0xFF000000, (int)0xFF000000, 0),
                                 _mm_and_si128(four, _mm_setr_epi32(0, 0, 0, (int)0xFF000000)));
    return _mm_or_si128(palette, alpha);
}
// True when the colour block is in four-colour mode.
inline bool IsFourColour(const uint8_t* color) { return (color[0] | color[1] << 8) > (color[2] | color[3] << 8); }

// Reciprocals for dividing numerators below 2^16 by 1..255 exactly:
// n / a == (n x RECIPROCAL[a]) >> 32.
struct ReciprocalTable {
    uint64_t entries[256];
    constexpr ReciprocalTable() : entries() {
        for (uint32_t a = 1; a < 256; ++a)
            entries[a] = (0x100000000ull / a) + 1;
    }
};
inline constexpr ReciprocalTable RECIPROCAL{};

// A premultiplied colour restored by its alpha byte a: each channel
// min(255, (c x 255 + a / 2) / a); unchanged for a = 0. The top byte stays.
inline uint32_t Unpremultiply(uint32_t p, uint32_t a) {
    if (!a)
        return p;
    uint64_t r = RECIPROCAL.entries[a];
    uint32_t out = p & 0xff000000, half = a / 2;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        uint32_t v = (uint32_t)(((((p >> shift) & 0xff) * 255 + half) * r) >> 32);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

// The eight values of an interpolated alpha part; returns its 48-bit codes.
inline uint64_t InterpAlphaValues(uint32_t values[8], const uint8_t* in) {
    uint32_t a0 = in[0], a1 = in[1];
    values[0] = a0;
    values[1] = a1;
    if (a0 > a1) {
        for (uint32_t i = 1; i < 7; ++i)
            values[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
        for (uint32_t i = 1; i < 5; ++i)
            values[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    return Load32(in) >> 16 | (uint64_t)Load32(in + 4) << 16;
}
// The 16 alpha bytes of an interpolated alpha part.
inline void InterpAlphas(uint32_t alpha[16], const uint8_t* in) {
    uint32_t values[8];
    uint64_t codes = InterpAlphaValues(values, in);
    for (uint32_t k = 0; k < 16; ++k)
        alpha[k] = values[(codes >> (3 * k)) & 7];
}

// 16 alpha bytes narrowed to the explicit part's 4-bit values,
// (a x 15 + 128) / 255, pixel 0 in the lowest bits.
inline uint64_t ExplicitAlphaBits(const uint32_t alpha[16]) {
    uint64_t bits = 0;
    for (uint32_t k = 0; k < 16; ++k)
        bits |= (uint64_t)((alpha[k] * 15 + 128) / 255) << (4 * k);
    return bits;
}

// Solid alpha parts: every pixel 255 (opaque) or 0 (transparent), told from
// the part alone.
inline bool IsExplicitOpaque(const uint8_t* in) { return Load32(in) == 0xFFFFFFFF && Load32(in + 4) == 0xFFFFFFFF; }
inline bool IsExplicitTransparent(const uint8_t* in) { return !Load32(in) && !Load32(in + 4); }
inline bool IsInterpOpaque(const uint8_t* in) {
    uint64_t codes = Load64(in) >> 16;
    return (in[0] == 255 && !codes) || (in[0] <= in[1] && codes == 0xFFFFFFFFFFFFull);
}
inline bool IsInterpTransparent(const uint8_t* in) {
    uint64_t codes = Load64(in) >> 16;
    return (in[1] == 0 && codes == 0x249249249249ull) || (in[0] == 0 && !codes);
}

// The scalar decoder of every coding (the table's forms give its pixels).
void DecodeBlockScalar(uint32_t pixels[16], const void* block, uint32_t alphaEnc, uint32_t colorMode);
// The vector decoder of a plain coding (alphaEnc 1 or 3) for one instruction
// set; false where the processor lacks SSSE3.
bool DecodeVectorForTest(uint32_t pixels[16], const void* block, uint32_t alphaEnc, bool ssse3);

}  // namespace imgdxt
