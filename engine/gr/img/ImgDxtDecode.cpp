// DXT block decoders: the table of one-block decoders per coding, the plain
// scalar decoder every coding has, and vector decoders of the two plain
// colour codings (one-bit alpha and interpolated alpha) that give the same
// bytes.
//
// The vector decoders take the palette as four ARGB words in one register
// (PaletteVector, shared with the one-pass decoders). Indices pick palette words by masks (SSE2)
// or by a byte shuffle from a 256-entry table of row masks (SSSE3, used only
// where the processor has it). The interpolated alpha's eight values come
// from the two ends in 16-bit lanes, divided by 7 or 5 through a multiply;
// its 3-bit codes come from one 64-bit load. Each row goes out in one
// 16-byte store.
#include "engine/gr/img/ImgDxtBlock.h"
#include "base/os/Err.h"

#include <cpuid.h>
#include <emmintrin.h>
#include <tmmintrin.h>

using namespace imgdxt;

// 32-bit Windows guarantees only 4-byte stack alignment on entry.
#if defined(__i386__)
#define DXT_SSE2_FUNC __attribute__((force_align_arg_pointer))
#define DXT_SSSE3_FUNC __attribute__((target("ssse3"), force_align_arg_pointer))
#else
#define DXT_SSE2_FUNC
#define DXT_SSSE3_FUNC __attribute__((target("ssse3")))
#endif
#define DXT_INLINE __attribute__((always_inline)) inline

namespace {

constexpr uint32_t PIXELS = 16;

inline uint32_t ChA(uint32_t p) { return p >> 24; }
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// ---------------------------------------------------------------------------
// Scalar decoder

DXT_INLINE void DecodeScalar(uint32_t pixels[16], const uint8_t* in, uint32_t alphaEnc, uint32_t colorMode) {
    uint32_t palette[4] = {0, 0, 0, 0}, indices = 0;
    if (colorMode != IMG_DXT_COLOR_NONE) {
        const uint8_t* color = alphaEnc == IMG_DXT_ALPHA_1BIT ? in : in + 8;
        uint32_t endpoints = Load32(color);
        indices = Load32(color + 4);
        BuildPalette(palette, endpoints & 0xffff, endpoints >> 16, alphaEnc == IMG_DXT_ALPHA_1BIT ? 255 : 0);
    }
    // Apart from the one-bit case the palette's alpha bytes are 0, so the
    // alpha part's value is simply added.
    switch (alphaEnc) {
    // The index fields are taken from the bottom as they are used (the loops
    // are written out whole).
    case IMG_DXT_ALPHA_1BIT:
#pragma GCC unroll 16
        for (uint32_t k = 0; k < PIXELS; ++k, indices >>= 2)
            pixels[k] = palette[indices & 3];
        break;
    case IMG_DXT_ALPHA_EXPLICIT: {
        uint64_t bits = Load32(in) | (uint64_t)Load32(in + 4) << 32;
#pragma GCC unroll 16
        for (uint32_t k = 0; k < PIXELS; ++k, indices >>= 2, bits >>= 4)
            pixels[k] = palette[indices & 3] | g_alphaExpandTable[bits & 0xf];
        break;
    }
    case IMG_DXT_ALPHA_INTERP: {
        uint32_t values[8];
        uint64_t codes = InterpAlphaValues(values, in);
        for (uint32_t& v : values)
            v <<= 24;
#pragma GCC unroll 16
        for (uint32_t k = 0; k < PIXELS; ++k, indices >>= 2, codes >>= 3)
            pixels[k] = palette[indices & 3] | values[codes & 7];
        break;
    }
    default:
        ASSERT_NO_CASE(alphaEnc);
    }
    if (colorMode == IMG_DXT_COLOR_PREMULT) {
        for (uint32_t k = 0; k < PIXELS; ++k)
            pixels[k] = Unpremultiply(pixels[k], ChA(pixels[k]));
    } else if (colorMode == IMG_DXT_COLOR_SCALED) {
        for (uint32_t k = 0; k < PIXELS; ++k) {
            uint32_t p = pixels[k], a = ChA(p);
            pixels[k] = Argb(255, (((p >> 16) & 0xff) * a + 128) / 255, (((p >> 8) & 0xff) * a + 128) / 255,
                             ((p & 0xff) * a + 128) / 255);
        }
    }
}

// One coding's scalar decoder, its branches on the coding folded.
template <uint32_t AlphaEnc, uint32_t ColorMode>
void DecodeScalarOf(uint32_t pixels[16], const void* block) {
    DecodeScalar(pixels, (const uint8_t*)block, AlphaEnc, ColorMode);
}

// The encoder-only coding has no decoder.
void DecodeNoAlphaCoding(uint32_t pixels[16], const void* block) {
    (void)pixels, (void)block;
    ASSERT_NO_CASE(IMG_DXT_ALPHA_NONE);
}

// ---------------------------------------------------------------------------
// Vector parts shared by both instruction sets

// The eight values of an interpolated alpha part as bytes 0-7:
// ((7 - i) a0 + i a1 + 3) / 7 where a0 > a1, else ((5 - i) a0 + i a1 + 2) / 5
// with 0 and 255 last (the rounding term of lane 7 makes it 255).
struct AlphaWeights {
    alignas(16) uint16_t first[8], second[8], round[8], reciprocal[8];
};
constexpr AlphaWeights ALPHA_WEIGHTS[2] = {
    {{5, 0, 4, 3, 2, 1, 0, 0}, {0, 5, 1, 2, 3, 4, 0, 0}, {2, 2, 2, 2, 2, 2, 2, 1275}, {13108, 13108, 13108, 13108, 13108, 13108, 13108, 13108}},
    {{7, 0, 6, 5, 4, 3, 2, 1}, {0, 7, 1, 2, 3, 4, 5, 6}, {3, 3, 3, 3, 3, 3, 3, 3}, {9363, 9363, 9363, 9363, 9363, 9363, 9363, 9363}},
};

DXT_INLINE __m128i AlphaValues(const uint8_t* in) {
    uint32_t a0 = in[0], a1 = in[1];
    const AlphaWeights& w = ALPHA_WEIGHTS[a0 > a1];
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_load_si128((const __m128i*)w.first), _mm_set1_epi16((short)a0)),
                                _mm_mullo_epi16(_mm_load_si128((const __m128i*)w.second), _mm_set1_epi16((short)a1)));
    sum = _mm_add_epi16(sum, _mm_load_si128((const __m128i*)w.round));
    __m128i values = _mm_mulhi_epu16(sum, _mm_load_si128((const __m128i*)w.reciprocal));
    return _mm_packus_epi16(values, values);
}

// Codes from two 16-bit windows a (pixels 0-4 of the eight) and b (5-7),
// lanes [a a a a a b b b], each code moved to the top of its lane and down.
DXT_INLINE __m128i CodesOf(__m128i windows) {
    return _mm_srli_epi16(_mm_mullo_epi16(windows, _mm_setr_epi16(8192, 1024, 128, 16, 2, 64, 8, 1)), 13);
}

// The 16 alpha bytes placed as the top bytes of four rows of pixels.
DXT_INLINE void AlphaRows(__m128i alpha, __m128i rows[4]) {
    __m128i zero = _mm_setzero_si128();
    __m128i low = _mm_unpacklo_epi8(zero, alpha), high = _mm_unpackhi_epi8(zero, alpha);
    rows[0] = _mm_unpacklo_epi16(zero, low);
    rows[1] = _mm_unpackhi_epi16(zero, low);
    rows[2] = _mm_unpacklo_epi16(zero, high);
    rows[3] = _mm_unpackhi_epi16(zero, high);
}

// ---------------------------------------------------------------------------
// SSE2: indices pick palette words by two masks per pixel

struct Selector {
    __m128i p0, x01, p2, x23;
    DXT_INLINE explicit Selector(__m128i palette) {
        p0 = _mm_shuffle_epi32(palette, 0x00);
        x01 = _mm_xor_si128(p0, _mm_shuffle_epi32(palette, 0x55));
        p2 = _mm_shuffle_epi32(palette, 0xAA);
        x23 = _mm_xor_si128(p2, _mm_shuffle_epi32(palette, 0xFF));
    }
    // Row r of the block from its index byte in every lane's bits 8r to 8r + 7.
    DXT_INLINE __m128i Row(__m128i indices, uint32_t r) const {
        __m128i low = _mm_slli_epi32(_mm_setr_epi32(1, 4, 16, 64), (int)(8 * r));
        __m128i high = _mm_add_epi32(low, low);
        __m128i s0 = _mm_cmpeq_epi32(_mm_and_si128(indices, low), low);
        __m128i s1 = _mm_cmpeq_epi32(_mm_and_si128(indices, high), high);
        __m128i first = _mm_xor_si128(p0, _mm_and_si128(x01, s0));
        __m128i second = _mm_xor_si128(p2, _mm_and_si128(x23, s0));
        return _mm_xor_si128(first, _mm_and_si128(_mm_xor_si128(first, second), s1));
    }
};

DXT_SSE2_FUNC void DecodeOneBitSse2(uint32_t pixels[16], const void* block) {
    const uint8_t* in = (const uint8_t*)block;
    Selector select(OneBitPaletteVector(in));
    __m128i indices = _mm_set1_epi32((int)Load32(in + 4));
#pragma GCC unroll 4
    for (uint32_t r = 0; r < 4; ++r)
        _mm_storeu_si128((__m128i*)(pixels + 4 * r), select.Row(indices, r));
}

DXT_SSE2_FUNC void DecodeInterpSse2(uint32_t pixels[16], const void* block) {
    const uint8_t* in = (const uint8_t*)block;
    __m128i four;
    Selector select(PaletteVector(Load32(in + 8), &four));
    __m128i indices = _mm_set1_epi32((int)Load32(in + 12));
    // The two windows of each half from the 64-bit part: u holds the 16-bit
    // words at every byte offset, [w01 w12 w23 w34 w45 w56 w67 w7-].
    __m128i part = _mm_loadl_epi64((const __m128i*)in);
    __m128i u = _mm_unpacklo_epi16(part, _mm_srli_epi64(part, 8));
    __m128i firstHalf = _mm_shuffle_epi32(u, 0x55);                       // w23 w34
    __m128i secondHalf = _mm_shuffle_epi32(_mm_srli_si128(u, 2), 0xAA);   // w56 w67
    firstHalf = _mm_shufflehi_epi16(_mm_shufflelo_epi16(firstHalf, 0x00), 0x54);
    secondHalf = _mm_shufflehi_epi16(_mm_shufflelo_epi16(secondHalf, 0x00), 0x54);
    alignas(16) uint8_t codes[16], values[16], alpha[16];
    _mm_store_si128((__m128i*)codes, _mm_packus_epi16(CodesOf(firstHalf), CodesOf(secondHalf)));
    _mm_store_si128((__m128i*)values, AlphaValues(in));
    for (uint32_t k = 0; k < PIXELS; ++k)
        alpha[k] = values[codes[k]];
    __m128i rows[4];
    AlphaRows(_mm_load_si128((const __m128i*)alpha), rows);
#pragma GCC unroll 4
    for (uint32_t r = 0; r < 4; ++r)
        _mm_storeu_si128((__m128i*)(pixels + 4 * r), _mm_or_si128(select.Row(indices, r), rows[r]));
}

// ---------------------------------------------------------------------------
// SSSE3: byte shuffles pick palette bytes and alpha values

// ROW_MASKS[v]: the shuffle that makes a row of four palette words from its
// index byte v.
struct RowMasks {
    alignas(16) uint8_t masks[256][16];
    constexpr RowMasks() : masks() {
        for (uint32_t v = 0; v < 256; ++v)
            for (uint32_t c = 0; c < 4; ++c)
                for (uint32_t b = 0; b < 4; ++b)
                    masks[v][4 * c + b] = (uint8_t)(4 * ((v >> (2 * c)) & 3) + b);
    }
};
constexpr RowMasks ROW_MASKS{};

__attribute__((target("ssse3"), always_inline)) inline __m128i ShuffleRow(__m128i palette, uint32_t indexByte) {
    return _mm_shuffle_epi8(palette, _mm_load_si128((const __m128i*)ROW_MASKS.masks[indexByte]));
}

DXT_SSSE3_FUNC void DecodeOneBitSsse3(uint32_t pixels[16], const void* block) {
    const uint8_t* in = (const uint8_t*)block;
    __m128i palette = OneBitPaletteVector(in);
    uint32_t indices = Load32(in + 4);
#pragma GCC unroll 4
    for (uint32_t r = 0; r < 4; ++r)
        _mm_storeu_si128((__m128i*)(pixels + 4 * r), ShuffleRow(palette, (indices >> (8 * r)) & 0xff));
}

DXT_SSSE3_FUNC void DecodeInterpSsse3(uint32_t pixels[16], const void* block) {
    const uint8_t* in = (const uint8_t*)block;
    __m128i four;
    __m128i palette = PaletteVector(Load32(in + 8), &four);
    uint32_t indices = Load32(in + 12);
    __m128i part = _mm_loadl_epi64((const __m128i*)in);
    __m128i firstHalf = _mm_shuffle_epi8(part, _mm_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 3, 4, 3, 4, 3, 4));
    __m128i secondHalf = _mm_shuffle_epi8(part, _mm_setr_epi8(5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 6, 7, 6, 7, 6, 7));
    __m128i codes = _mm_packus_epi16(CodesOf(firstHalf), CodesOf(secondHalf));
    __m128i rows[4];
    AlphaRows(_mm_shuffle_epi8(AlphaValues(in), codes), rows);
#pragma GCC unroll 4
    for (uint32_t r = 0; r < 4; ++r)
        _mm_storeu_si128((__m128i*)(pixels + 4 * r),
                         _mm_or_si128(ShuffleRow(palette, (indices >> (8 * r)) & 0xff), rows[r]));
}

bool CpuHasSsse3() {
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && ((c >> 9) & 1);
}

// The decoders for this processor, set before main runs.
struct ChooseDecoders {
    ChooseDecoders() {
        if (CpuHasSsse3()) {
            g_imgDxtBlockDecoders[IMG_DXT_ALPHA_1BIT][IMG_DXT_COLOR_PLAIN] = DecodeOneBitSsse3;
            g_imgDxtBlockDecoders[IMG_DXT_ALPHA_INTERP][IMG_DXT_COLOR_PLAIN] = DecodeInterpSsse3;
        }
    }
};
const ChooseDecoders s_chooseDecoders;

}  // namespace

// Until start-up chooses, the SSE2 forms (the same bytes).
ImgDxtBlockDecoder g_imgDxtBlockDecoders[4][4] = {
    {DecodeNoAlphaCoding, DecodeNoAlphaCoding, DecodeNoAlphaCoding, DecodeNoAlphaCoding},
    {DecodeOneBitSse2, DecodeScalarOf<IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PREMULT>,
     DecodeScalarOf<IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_SCALED>, DecodeScalarOf<IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_NONE>},
    {DecodeScalarOf<IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_PLAIN>, DecodeScalarOf<IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_PREMULT>,
     DecodeScalarOf<IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_SCALED>, DecodeScalarOf<IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_NONE>},
    {DecodeInterpSse2, DecodeScalarOf<IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PREMULT>,
     DecodeScalarOf<IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_SCALED>, DecodeScalarOf<IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_NONE>},
};

namespace imgdxt {

void DecodeBlockScalar(uint32_t pixels[16], const void* block, uint32_t alphaEnc, uint32_t colorMode) {
    DecodeScalar(pixels, (const uint8_t*)block, alphaEnc, colorMode);
}

bool DecodeVectorForTest(uint32_t pixels[16], const void* block, uint32_t alphaEnc, bool ssse3) {
    static const bool s_ssse3 = CpuHasSsse3();
    if (ssse3 && !s_ssse3)
        return false;
    bool oneBit = alphaEnc == IMG_DXT_ALPHA_1BIT;
    if (ssse3)
        (oneBit ? DecodeOneBitSsse3 : DecodeInterpSsse3)(pixels, block);
    else
        (oneBit ? DecodeOneBitSse2 : DecodeInterpSse2)(pixels, block);
    return true;
}

}  // namespace imgdxt
