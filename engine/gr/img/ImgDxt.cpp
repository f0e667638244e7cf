// DXT block codec.
//
// Block parts: see ImgDxtBlock.h.
//
// The colour encoder works in an integer luminance/chrominance space scaled
// so that 255 maps to 2^24 - 1. It fits a line through the opaque pixels
// along the widest component, quantises the line's ends outward to RGB 565,
// then improves one endpoint channel at a time by single steps (wrapping
// inside the field) while the block error falls.
#include "engine/gr/img/ImgDxtBlock.h"
#include "base/os/Err.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace imgdxt;

// Pixel k keeps the same place in each part of a block: bits 2k and 2k+1 of the colour indices, 3k
// to 3k+2 of the interpolated alpha codes, 4k to 4k+3 of the explicit alpha.
constexpr uint32_t PIXELS = 16;

inline uint32_t ChB(uint32_t p) { return p & 0xff; }
inline uint32_t ChG(uint32_t p) { return (p >> 8) & 0xff; }
inline uint32_t ChR(uint32_t p) { return (p >> 16) & 0xff; }
inline uint32_t ChA(uint32_t p) { return p >> 24; }
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// ---------------------------------------------------------------------------
// Luminance/chrominance space

struct Ycc {
    int64_t c[3];  // Y, Cb, Cr
};

// Every value lies in 0 .. 2^24 - 1: 32-bit arithmetic holds it exactly.
Ycc ToYcc(uint32_t r, uint32_t g, uint32_t b) {
    int32_t ri = (int32_t)r, gi = (int32_t)g, bi = (int32_t)b;
    Ycc v;
    v.c[0] = 13992 * ri + 47053 * gi + 4748 * bi;
    v.c[1] = 32897 * bi - 7540 * ri - 25356 * gi + 8388480;
    v.c[2] = 32897 * ri - 29881 * gi - 3015 * bi + 8388480;
    return v;
}

// Division by 2^32 rounding towards minus infinity, written so that no negative value is shifted
// right. For v = -1 it computes -((1 + 0xFFFFFFFF) >> 32) = -1, where plain truncation would give
// 0.
int64_t FloorShift32(int64_t v) { return v >= 0 ? v >> 32 : -((-v + 0xFFFFFFFFll) >> 32); }
uint32_t Clamp255(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : (uint32_t)v; }

// Inverse of ToYcc in 32-bit fixed point. The input may lie outside the colour cube, as points
// from FitLine can, so each channel is clamped to 0..255. The products need 64 bits: 65536 * y
// alone reaches about 2^40 for an ordinary Y.
void FromYcc(const Ycc& v, uint32_t* r, uint32_t* g, uint32_t* b) {
    int64_t y = v.c[0], cb = v.c[1] - 8388608, cr = v.c[2] - 8388608;
    *r = Clamp255(FloorShift32(65536 * y + 103197 * cr + 2097152));
    *g = Clamp255(FloorShift32(65536 * y - 12272 * cb - 30688 * cr + 4194304));
    *b = Clamp255(FloorShift32(65536 * y + 121613 * cb + 3145728));
}

// ---------------------------------------------------------------------------
// Colour palette of a colour block

uint32_t Pack565(uint32_t r5, uint32_t g6, uint32_t b5) { return r5 << 11 | g6 << 5 | b5; }

// ---------------------------------------------------------------------------
// Alpha parts

const uint32_t REMAP_EIGHT[8] = {1, 7, 6, 5, 4, 3, 2, 0};
// Both tables turn a position counted upwards from the lowest value into the block's code. The end
// values have codes 0 and 1 and the steps between them follow. In the six-value form positions run
// only from 0 to 5, since codes 6 and 7 stand for the constants 0 and 255.
const uint32_t REMAP_SIX[8] = {0, 2, 3, 4, 5, 1, 6, 7};

// The order of the two end bytes tells a decoder which form is used: first greater than second
// means eight interpolated values, otherwise six plus exact 0 and 255. The extremes are therefore
// gathered twice, once over all pixels and once without 0 and 255.
void EncodeInterpAlpha(uint8_t out[8], const uint32_t alpha[PIXELS]) {
    uint32_t minAll = 255, maxAll = 0, minInner = 255, maxInner = 0;
    for (uint32_t k = 0; k < PIXELS; ++k) {
        uint32_t v = alpha[k];
        minAll = v < minAll ? v : minAll;
        maxAll = v > maxAll ? v : maxAll;
        if (v >= 1 && v <= 254) {
            minInner = v < minInner ? v : minInner;
            maxInner = v > maxInner ? v : maxInner;
        }
    }
    uint64_t codes = 0;
    // Compares the step sizes, range/7 against inner range/5, without dividing. Alphas 0 and
    // 10..250 give 5 * 250 = 1250 <= 7 * 240 = 1680, so eight values are used. Alphas 0, 100..120
    // and 255 give 1275 > 140, so six are used. The first test also keeps range above zero for the
    // division below.
    if (maxInner > minInner && 5 * (maxAll - minAll) <= 7 * (maxInner - minInner)) {
        uint32_t range = maxAll - minAll;
        out[0] = (uint8_t)maxAll;
        out[1] = (uint8_t)minAll;
        for (uint32_t k = 0; k < PIXELS; ++k) {
            // Adding range / 14, half a step, rounds to the nearest of the eight positions. With
            // minimum 0 and maximum 140, alpha 95 gives (10 + 95) * 7 / 140 = 5, the value 100,
            // which is code 3. The maximum itself gives at most 7.5, so the index stays within the
            // table.
            uint32_t index = (range / 14 + alpha[k] - minAll) * 7 / range;
            ASSERT(index < sizeof(REMAP_EIGHT) / sizeof(REMAP_EIGHT[0]));
            codes |= (uint64_t)REMAP_EIGHT[index] << (3 * k);
        }
    } else {
        // Keeps lo below hi, which both selects the six-value form and avoids a zero divisor. With
        // no alpha in 1..254 the pair becomes 254, 255 and every pixel takes code 6 or 7. With a
        // single such value v it becomes v, v + 1 and v is stored exactly by code 0.
        uint32_t lo = minInner < 254 ? minInner : 254;
        uint32_t hi = maxInner > lo + 1 ? maxInner : lo + 1;
        out[0] = (uint8_t)lo;
        out[1] = (uint8_t)hi;
        for (uint32_t k = 0; k < PIXELS; ++k) {
            uint32_t v = alpha[k], code;
            if (v == 0) {
                code = 6;
            } else if (v == 255) {
                code = 7;
            } else {
                uint32_t index = ((hi - lo) / 10 + v - lo) * 5 / (hi - lo);
                ASSERT(index <= 5);
                code = REMAP_SIX[index];
            }
            codes |= (uint64_t)code << (3 * k);
        }
    }
    for (uint32_t i = 0; i < 6; ++i)
        out[2 + i] = (uint8_t)(codes >> (8 * i));
}

void DecodeInterpAlpha(uint32_t alpha[PIXELS], const uint8_t* in) { InterpAlphas(alpha, in); }

void EncodeExplicitAlpha(uint8_t out[8], const uint32_t alpha[PIXELS]) { Store64(out, ExplicitAlphaBits(alpha)); }

void DecodeExplicitAlpha(uint32_t alpha[PIXELS], const uint8_t* in) {
    // Two pixels share a byte, the even one in the low four bits. The table entry carries the
    // widened alpha in its top byte.
    for (uint32_t k = 0; k < PIXELS; ++k)
        alpha[k] = g_alphaExpandTable[(in[k / 2] >> (4 * (k & 1))) & 0xf] >> 24;
}

// ---------------------------------------------------------------------------
// Colour part

struct ColorFit {
    uint32_t endpoint[2];
    uint32_t indices;
    uint32_t error;
    // The order matches the channel numbers of StepChannel. A positive sum means the pixels are on
    // the whole brighter than the colours chosen for them, so the search steps that channel up.
    int32_t  sums[3];  // blue, green, red: sum of (pixel - chosen colour)
};

// Blocks of few colours (interface art) are evaluated once per colour: the
// colours' choices and errors are those of each of their pixels.
constexpr uint32_t FEW_COLOURS = 4;

struct ColorBlock {
    const uint32_t* pixels;
    bool            opaque[PIXELS];
    // Filled for opaque pixels only, as is comp; entries of transparent pixels are uninitialised
    // and must not be read.
    Ycc             ycc[PIXELS];
    int32_t         comp[3][PIXELS];  // the same Y, Cb, Cr as 32-bit values (all below 2^24)
    uint32_t        n;
    bool            transparent;
    bool            uniform;  // every opaque pixel has the same colour
    uint32_t        first;    // the first opaque pixel
    // The opaque pixels' distinct colours when there are at most FEW_COLOURS
    // of them (colourCount 0 otherwise): the first pixel of each, how many
    // pixels have it, and its pixels as 01 in the 2-bit index fields.
    uint32_t        colourCount;
    uint8_t         colourOf[PIXELS];  // each opaque pixel's colour
    uint32_t        colourPixel[FEW_COLOURS];
    uint32_t        colourWeight[FEW_COLOURS];
    uint32_t        colourSpread[FEW_COLOURS];
    uint32_t        transparentSpread;  // the transparent pixels' fields, 11 each
};

// Sorts the opaque pixels into their distinct colours (see ColorBlock).
void CollectColours(ColorBlock* blk) {
    blk->colourCount = 0;
    blk->transparentSpread = 0;
    uint32_t count = 0;
    uint32_t value[FEW_COLOURS];
    for (uint32_t k = 0; k < PIXELS; ++k) {
        if (!blk->opaque[k]) {
            blk->transparentSpread |= 3u << (2 * k);
            continue;
        }
        uint32_t rgb = blk->pixels[k] & 0xffffff, c = 0;
        while (c < count && value[c] != rgb)
            ++c;
        if (c == count) {
            if (count == FEW_COLOURS)
                return;
            value[c] = rgb;
            blk->colourPixel[c] = k;
            blk->colourWeight[c] = 0;
            blk->colourSpread[c] = 0;
            ++count;
        }
        blk->colourOf[k] = (uint8_t)c;
        ++blk->colourWeight[c];
        // Having 01 in each field lets a multiplication by an index 0..3 write that index to all
        // the colour's pixels without carries. Pixels 0 and 2 give 0x11, and index 2 then gives
        // 0x22.
        blk->colourSpread[c] |= 1u << (2 * k);
    }
    blk->colourCount = count;
}

// The palette index nearest to opaque pixel k (the lower of equals), its
// distance and the pixel's difference from it in blue, green and red.
// The palette in the colour space, for ChooseIndex.
struct PaletteYcc {
#if defined(__SSE2__)
    __m128i y, cb, cr;
    __m128i unused;  // the largest distance in the fields of candidates not offered
#endif
    int32_t comp[3][4];
    // Three when the block has transparent pixels, because index 3 then means transparent and must
    // not be given to an opaque pixel.
    uint32_t candidates;
};

__attribute__((always_inline)) inline void ChooseIndex(const ColorBlock& blk, uint32_t k, const PaletteYcc& pal,
                                                       const uint32_t palette[4], uint32_t* best, uint32_t* bestDist,
                                                       int32_t diff[3]) {
    int32_t y = blk.comp[0][k], cb = blk.comp[1][k], cr = blk.comp[2][k];
#if defined(__SSE2__)
    // The four distances at once (each below 2^27), then the least and the
    // first candidate at it.
    auto absolute = [](__m128i v) {
        __m128i sign = _mm_srai_epi32(v, 31);
        return _mm_sub_epi32(_mm_xor_si128(v, sign), sign);
    };
    auto least = [](__m128i a, __m128i b) {
        __m128i less = _mm_cmplt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(less, a), _mm_andnot_si128(less, b));
    };
    __m128i dy = absolute(_mm_sub_epi32(_mm_set1_epi32(y), pal.y));
    __m128i dcb = absolute(_mm_sub_epi32(_mm_set1_epi32(cb), pal.cb));
    __m128i dcr = absolute(_mm_sub_epi32(_mm_set1_epi32(cr), pal.cr));
    // Y counts twice, the same weighting InitialEndpoints uses to choose its axis. The OR raises a
    // fourth candidate that is not offered to 0x7FFFFFFF, above any real distance, so it cannot
    // win the signed comparison.
    __m128i dist = _mm_or_si128(_mm_add_epi32(_mm_add_epi32(_mm_add_epi32(dy, dy), dcb), dcr), pal.unused);
    // The first fold pairs lanes 0 with 2 and 1 with 3, the second pairs neighbours, after which
    // all four lanes hold the minimum. The equality mask therefore has at least one bit set, and
    // its lowest set bit is the lowest index among equals.
    __m128i low = least(dist, _mm_shuffle_epi32(dist, _MM_SHUFFLE(1, 0, 3, 2)));
    low = least(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(2, 3, 0, 1)));
    *bestDist = (uint32_t)_mm_cvtsi128_si32(low);
    *best = (uint32_t)__builtin_ctz((unsigned)_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(dist, low))));
#else
    *best = 0;
    *bestDist = 0xFFFFFFFF;
    for (uint32_t i = 0; i < pal.candidates; ++i) {
        uint32_t dist = (uint32_t)(2 * std::abs(y - pal.comp[0][i]) + std::abs(cb - pal.comp[1][i]) +
                                   std::abs(cr - pal.comp[2][i]));
        // The strict comparison keeps the lower index on a tie, so this path chooses the same
        // index as the SSE2 one.
        bool closer = dist < *bestDist;
        *bestDist = closer ? dist : *bestDist;
        *best = closer ? i : *best;
    }
#endif
    uint32_t p = blk.pixels[k], c = palette[*best];
    // The differences are taken in 8-bit RGB, not in the space used for the distance, because the
    // search moves the endpoints by RGB channel.
    diff[0] = (int32_t)ChB(p) - (int32_t)ChB(c);
    diff[1] = (int32_t)ChG(p) - (int32_t)ChG(c);
    diff[2] = (int32_t)ChR(p) - (int32_t)ChR(c);
}

// Scores one endpoint pair: builds its palette, gives each opaque pixel its nearest entry and
// totals the distances and channel differences. A distance is below 2^26, so sixteen of them stay
// below 2^30 and fit the 32-bit error.
void Evaluate(const ColorBlock& blk, ColorFit* fit) {
    uint32_t e0 = fit->endpoint[0], e1 = fit->endpoint[1];
    // A decoder reads the mode from the endpoint order: first greater than second gives four
    // colours, otherwise three colours with index 3 transparent. A pair in the wrong order would
    // be scored against a palette that does not suit the block.
    if (e0 != e1 && (e0 > e1) != !blk.transparent)
        ErrAssert("(endpoint[0] > endpoint[1]) == (!transparent)", __FILE__, __LINE__);
    uint32_t palette[4];
    BuildPalette(palette, e0, e1, 0);
    PaletteYcc pal;
    for (uint32_t i = 0; i < 4; ++i) {
        Ycc v = ToYcc(ChR(palette[i]), ChG(palette[i]), ChB(palette[i]));
        for (uint32_t c = 0; c < 3; ++c)
            pal.comp[c][i] = (int32_t)v.c[c];
    }
    pal.candidates = blk.n == PIXELS ? 4 : 3;
#if defined(__SSE2__)
    pal.y = _mm_loadu_si128((const __m128i*)pal.comp[0]);
    pal.cb = _mm_loadu_si128((const __m128i*)pal.comp[1]);
    pal.cr = _mm_loadu_si128((const __m128i*)pal.comp[2]);
    pal.unused = _mm_setr_epi32(0, 0, 0, pal.candidates == 4 ? 0 : 0x7FFFFFFF);
#endif
    fit->indices = 0;
    fit->error = 0;
    fit->sums[0] = fit->sums[1] = fit->sums[2] = 0;
    uint32_t best = 0, dist = 0;
    int32_t diff[3] = {0, 0, 0};
    // The short path gives the same indices, error and sums as the loop over pixels below, since
    // pixels of one colour make the same choice. A weight of 5 at distance d adds 5d.
    if (blk.colourCount) {
        // Once per colour; the sums are those of its pixels one by one.
        fit->indices = blk.transparentSpread;
        for (uint32_t c = 0; c < blk.colourCount; ++c) {
            ChooseIndex(blk, blk.colourPixel[c], pal, palette, &best, &dist, diff);
            uint32_t weight = blk.colourWeight[c];
            fit->indices |= best * blk.colourSpread[c];
            fit->error += weight * dist;
            for (uint32_t i = 0; i < 3; ++i)
                fit->sums[i] += (int32_t)weight * diff[i];
        }
        return;
    }
    for (uint32_t k = 0; k < PIXELS; ++k) {
        if (!blk.opaque[k]) {
            fit->indices |= 3u << (2 * k);
            continue;
        }
        ChooseIndex(blk, k, pal, palette, &best, &dist, diff);
        fit->indices |= best << (2 * k);
        fit->error += dist;
        for (uint32_t c = 0; c < 3; ++c)
            fit->sums[c] += diff[c];
    }
}

// Component values at the low and high end of the axis: a least-squares line
// against the axis component, or the mean when the fit is flat or steep.
void FitLine(const ColorBlock& blk, uint32_t axis, uint32_t comp, const int64_t axisAt[2], int64_t out[2]) {
    double n = blk.n, sumX = 0, sumY = 0;
    for (uint32_t k = 0; k < PIXELS; ++k) {
        if (blk.opaque[k]) {
            sumX += (double)blk.ycc[k].c[axis];
            sumY += (double)blk.ycc[k].c[comp];
        }
    }
    double meanX = sumX / n, sxx = 0, sxy = 0;
    for (uint32_t k = 0; k < PIXELS; ++k) {
        if (blk.opaque[k]) {
            double dx = (double)blk.ycc[k].c[axis] - meanX;
            sxx += dx * dx;
            // The component need not be centred, because the dx values sum to zero and its mean
            // would cancel out.
            sxy += dx * (double)blk.ycc[k].c[comp];
        }
    }
    double slope = 0, intercept = sumY / n;
    // Testing sxx first keeps the division from running when the axis values are all but equal. A
    // slope beyond 100 is dropped too, leaving both ends at the component's mean.
    if (sxx >= 1 && std::fabs(sxy / sxx) <= 100) {
        slope = sxy / sxx;
        intercept = (sumY - slope * sumX) / n;
    }
    for (uint32_t i = 0; i < 2; ++i) {
        double v = slope * (double)axisAt[i] + intercept;
        // Extrapolation can leave the colour range. This bound keeps the products in FromYcc well
        // inside 64 bits, and the clamp there brings the channels back to 0..255.
        v = v < 0 ? 0 : v > 4294967295.0 ? 4294967295.0 : v;
        out[i] = (int64_t)v;
    }
}

// Afterwards the first endpoint is not below the second in an opaque block and not above it in a
// transparent one. The indices are not adjusted, so call it before Evaluate, not after.
void OrderEndpoints(uint32_t endpoint[2], bool transparent) {
    if ((endpoint[0] < endpoint[1]) != transparent) {
        uint32_t t = endpoint[0];
        endpoint[0] = endpoint[1];
        endpoint[1] = t;
    }
}

void InitialEndpoints(const ColorBlock& blk, uint32_t endpoint[2]) {
    int64_t lo[3], hi[3];
    for (uint32_t c = 0; c < 3; ++c) {
        lo[c] = INT64_MAX;
        hi[c] = INT64_MIN;
    }
    // The range over the distinct colours is the range over the pixels.
    uint32_t count = blk.colourCount ? blk.colourCount : PIXELS;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t k = blk.colourCount ? blk.colourPixel[i] : i;
        if (!blk.opaque[k])
            continue;
        for (uint32_t c = 0; c < 3; ++c) {
            lo[c] = blk.ycc[k].c[c] < lo[c] ? blk.ycc[k].c[c] : lo[c];
            hi[c] = blk.ycc[k].c[c] > hi[c] ? blk.ycc[k].c[c] : hi[c];
        }
    }
    uint32_t axis = 0;
    // The Y range is doubled to match its weight in the distance. Ranges of 100 in Y and 180 in Cb
    // compare as 200 to 180 and keep Y as the axis.
    int64_t best = 2 * (hi[0] - lo[0]);
    for (uint32_t c = 1; c < 3; ++c) {
        if (hi[c] - lo[c] > best) {
            best = hi[c] - lo[c];
            axis = c;
        }
    }
    Ycc point[2];
    int64_t axisAt[2] = {lo[axis], hi[axis]};
    point[0].c[axis] = lo[axis];
    point[1].c[axis] = hi[axis];
    for (uint32_t c = 0; c < 3; ++c) {
        if (c == axis)
            continue;
        int64_t at[2];
        if (blk.uniform) {
            // The line through one point: slope 0 through its own value.
            at[0] = at[1] = blk.ycc[blk.first].c[c];
        } else {
            FitLine(blk, axis, c, axisAt, at);
        }
        point[0].c[c] = at[0];
        point[1].c[c] = at[1];
    }
    uint32_t r, g, b;
    FromYcc(point[0], &r, &g, &b);
    // All channels of the low end round down and all of the high end round up, whichever component
    // is the axis. Red 100 gives 3100 / 255 = 12 at the low end and 3354 / 255 = 13 at the high
    // end.
    uint32_t low = Pack565(r * 31 / 255, g * 63 / 255, b * 31 / 255);
    FromYcc(point[1], &r, &g, &b);
    uint32_t high = Pack565((r * 31 + 254) / 255, (g * 63 + 254) / 255, (b * 31 + 254) / 255);
    // Equal ends cannot express the four-colour mode, so they are moved one blue step apart.
    // Testing the blue field first keeps the change from carrying into green: white, 0xFFFF,
    // lowers the low end to 0xFFFE instead.
    if (low == high) {
        if ((high & 0x1f) != 31)
            ++high;
        else
            --low;
    }
    endpoint[0] = low;
    endpoint[1] = high;
    OrderEndpoints(endpoint, blk.transparent);
}

// One step of channel (0 blue, 1 green, 2 red) of a 565 value, wrapping
// inside the field.
uint32_t StepChannel(uint32_t e, uint32_t channel, bool up) {
    static const uint32_t SHIFT[3] = {0, 5, 11};
    static const uint32_t MASK[3] = {0x1f, 0x3f, 0x1f};
    uint32_t field = (e >> SHIFT[channel]) & MASK[channel];
    // The mask makes the unsigned result wrap: blue 31 stepped up becomes 0, and 0 stepped down
    // becomes 31. Such a jump survives in the search only if it lowers the error.
    field = (up ? field + 1 : field - 1) & MASK[channel];
    return (e & ~(MASK[channel] << SHIFT[channel])) | field << SHIFT[channel];
}

struct UniformAnswer {
    // Transparency belongs in the key because it decides the endpoint order. Which pixels are
    // transparent does not, since the indices are rebuilt for each block. Bit 25 keeps a zeroed,
    // still empty entry from matching black.
    uint32_t key;  // colour, bit 24 transparent, bit 25 filled
    uint32_t endpoints;
    uint32_t index;
};
constexpr uint32_t UNIFORM_ANSWERS = 256;

// Blocks of a few colours repeat in interface art (panel edges, bands):
// recent ones are kept per thread with their colour parts. A pixel enters
// the key as what the encoder sees of it: its colour when opaque, else
// nothing.
struct BlockAnswer {
    // An opaque pixel has bit 24 set, so opaque black differs from a transparent pixel, and a
    // zeroed entry matches no block that has an opaque pixel.
    uint32_t key[PIXELS];
    uint8_t  out[8];
};
constexpr uint32_t BLOCK_ANSWERS = 64;

// Both, per thread (reached once per block: thread storage is not free).
struct Answers {
    UniformAnswer uniform[UNIFORM_ANSWERS];
    BlockAnswer   blocks[BLOCK_ANSWERS];
};
// Thread storage starts out zeroed, which both keys rely on to mark empty entries. Each slot holds
// one answer, and a different block hashing to it replaces the old one.
thread_local Answers t_answers;

// Writes the endpoints as the low and high halves of the first word and the indices as the second.
// Blocks with no opaque pixel or a remembered answer return early; the others go through the
// search. A threshold of 0 makes every pixel opaque and so forces the four-colour order.
void EncodeColor(uint8_t out[8], const uint32_t pixels[PIXELS], uint32_t threshold) {
    ColorBlock blk;
    blk.pixels = pixels;
    blk.n = 0;
    blk.first = 0;
    for (uint32_t k = 0; k < PIXELS; ++k) {
        blk.opaque[k] = ChA(pixels[k]) >= threshold;
        if (blk.opaque[k] && !blk.n++)
            blk.first = k;
    }
    blk.transparent = blk.n < PIXELS;
    CollectColours(&blk);
    blk.uniform = blk.colourCount == 1;
    if (!blk.n) {
        uint32_t p = pixels[0];
        uint32_t e = Pack565(g_imgPrecTable[IMG_PREC_8TO5 + ChR(p)], g_imgPrecTable[IMG_PREC_8TO6 + ChG(p)],
                             g_imgPrecTable[IMG_PREC_8TO5 + ChB(p)]);
        // The first endpoint must be the smaller for index 3 to mean transparent, hence e - 1 and
        // e, or 0 and 1 when e is 0. All indices are then 3.
        uint32_t e0 = e ? e - 1 : 0, e1 = e ? e : 1;
        Store32(out, e0 | e1 << 16);
        Store32(out + 4, 0xFFFFFFFF);
        return;
    }

    // A block of one colour comes out as its colour and its transparency
    // decide (the search below compares errors that are all the pixel count
    // times one pixel's): answers of recent such blocks are kept per thread.
    Answers* answers = blk.colourCount ? &t_answers : nullptr;
    UniformAnswer* answer = nullptr;
    if (blk.uniform) {
        uint32_t key = (pixels[blk.first] & 0xffffff) | (blk.transparent ? 1u << 24 : 0) | 1u << 25;
        answer = &answers->uniform[((key * 2654435761u) >> 24) % UNIFORM_ANSWERS];
        if (answer->key == key) {
            Store32(out, answer->endpoints);
            Store32(out + 4, blk.transparentSpread | answer->index * blk.colourSpread[0]);
            return;
        }
        // The key is claimed here but the answer is stored only after the search. A return added
        // in between would leave the new key paired with the previous colour's answer.
        answer->key = key;
    }
    BlockAnswer* repeat = nullptr;
    uint32_t repeatKey[PIXELS];
    if (blk.colourCount > 1) {
        uint32_t hash = 0;
        for (uint32_t k = 0; k < PIXELS; ++k) {
            repeatKey[k] = blk.opaque[k] ? (pixels[k] & 0xffffff) | 1u << 24 : 0;
            hash = (hash ^ repeatKey[k]) * 0x01000193u;
        }
        repeat = &answers->blocks[(hash >> 16) % BLOCK_ANSWERS];
        if (memcmp(repeat->key, repeatKey, sizeof(repeatKey)) == 0) {
            memcpy(out, repeat->out, 8);
            return;
        }
    }

    // The colour space values, once per colour where there are few.
    Ycc colourYcc[FEW_COLOURS];
    for (uint32_t c = 0; c < blk.colourCount; ++c) {
        uint32_t p = pixels[blk.colourPixel[c]];
        colourYcc[c] = ToYcc(ChR(p), ChG(p), ChB(p));
    }
    for (uint32_t k = 0; k < PIXELS; ++k) {
        if (!blk.opaque[k])
            continue;
        blk.ycc[k] = blk.colourCount ? colourYcc[blk.colourOf[k]] : ToYcc(ChR(pixels[k]), ChG(pixels[k]), ChB(pixels[k]));
        for (uint32_t c = 0; c < 3; ++c)
            blk.comp[c][k] = (int32_t)blk.ycc[k].c[c];
    }

    ColorFit cand = {}, best = {};
    InitialEndpoints(blk, cand.endpoint);
    best.error = 0xFFFFFFFF;
    // A grey that is one level off costs 2 * 65793 + 1 + 1 = 131588, so the search stops once the
    // mean error per pixel is under about four grey levels.
    const uint32_t stopBelow = blk.n * 524288;
    // Counts the steps tried: m / 2 is the channel and m % 2 the endpoint, so the order is blue of
    // both endpoints, then green, then red. An improvement takes m back by one to repeat the step
    // that helped; a failure moves on. Each repeat needs a strictly lower error, so the loop ends.
    uint32_t m = 0;
    for (;;) {
        Evaluate(blk, &cand);
        if (cand.error < best.error) {
            best = cand;
            if (cand.error < stopBelow)
                break;
            if (m > 0)
                --m;
        }
        // Tested after the evaluation, so the candidate made at m = 5 is still scored. If it
        // improves, m drops back to 5 and the loop goes on.
        if (m == 6)
            break;
        uint32_t channel = m / 2, which = m % 2;
        // Starting again from the best pair discards a step that failed; the direction likewise
        // comes from the best pair's sums.
        cand.endpoint[0] = best.endpoint[0];
        cand.endpoint[1] = best.endpoint[1];
        cand.endpoint[which] = StepChannel(best.endpoint[which], channel, best.sums[channel] > 0);
        OrderEndpoints(cand.endpoint, blk.transparent);
        ++m;
    }
    Store32(out, best.endpoint[0] | best.endpoint[1] << 16);
    Store32(out + 4, best.indices);
    if (answer) {
        answer->endpoints = best.endpoint[0] | best.endpoint[1] << 16;
        // All opaque pixels of a uniform block share one index, so the first one's is enough to
        // rebuild the rest.
        answer->index = (best.indices >> (2 * blk.first)) & 3;
    }
    if (repeat) {
        memcpy(repeat->key, repeatKey, sizeof(repeatKey));
        memcpy(repeat->out, out, 8);
    }
}

}  // namespace

// Writes the alpha part, if any, before the colour part and sets wordCount to 0, 2 or 4. The
// pixels array is also working space: the scaled and premultiplied modes overwrite it, so the
// caller must not expect its pixels back unchanged.
void ImgDxtEncodeBlock(uint32_t* words, uint32_t* wordCount, uint32_t pixels[16], uint32_t alphaEnc,
                       uint32_t colorMode) {
    *wordCount = 0;
    // Alpha becomes the largest channel before it is encoded, and the colour is later divided by
    // it. This must come first, as the alpha part is built from these values.
    if (colorMode == IMG_DXT_COLOR_SCALED) {
        for (uint32_t k = 0; k < PIXELS; ++k) {
            uint32_t p = pixels[k], m = ChR(p);
            m = ChG(p) > m ? ChG(p) : m;
            m = ChB(p) > m ? ChB(p) : m;
            pixels[k] = (p & 0xffffff) | m << 24;
        }
    }
    uint8_t alphaPart[8];
    bool hasAlphaPart = alphaEnc == IMG_DXT_ALPHA_EXPLICIT || alphaEnc == IMG_DXT_ALPHA_INTERP;
    if (hasAlphaPart) {
        uint32_t alpha[PIXELS];
        for (uint32_t k = 0; k < PIXELS; ++k)
            alpha[k] = ChA(pixels[k]);
        if (alphaEnc == IMG_DXT_ALPHA_EXPLICIT)
            EncodeExplicitAlpha(alphaPart, alpha);
        else
            EncodeInterpAlpha(alphaPart, alpha);
        words[0] = Load32(alphaPart);
        words[1] = Load32(alphaPart + 4);
        *wordCount = 2;
    }
    if (colorMode == IMG_DXT_COLOR_NONE)
        return;
    if (colorMode != IMG_DXT_COLOR_PLAIN) {
        if (hasAlphaPart) {
            // The colour is made from the alpha a decoder will see.
            uint32_t alpha[PIXELS];
            if (alphaEnc == IMG_DXT_ALPHA_EXPLICIT)
                DecodeExplicitAlpha(alpha, alphaPart);
            else
                DecodeInterpAlpha(alpha, alphaPart);
            for (uint32_t k = 0; k < PIXELS; ++k)
                pixels[k] = (pixels[k] & 0xffffff) | alpha[k] << 24;
        }
        for (uint32_t k = 0; k < PIXELS; ++k) {
            uint32_t p = pixels[k], a = ChA(p), c[3] = {ChB(p), ChG(p), ChR(p)};
            for (uint32_t i = 0; i < 3; ++i) {
                if (colorMode == IMG_DXT_COLOR_PREMULT) {
                    // Alpha 255 leaves the channel as it was: (255c + 128) / 255 = c.
                    c[i] = (c[i] * a + 128) / 255;
                } else if (colorMode == IMG_DXT_COLOR_SCALED) {
                    // Scales the colour so that multiplying by alpha restores it. Channels 100, 50
                    // and 0 with alpha 100 become 255, 128 and 0. The quantised alpha can be below
                    // the largest channel, 96 against 100 giving 266, hence the clamp; alpha 0
                    // gives 0 and avoids the division.
                    uint32_t v = a ? (c[i] * 255 + a / 2) / a : 0;
                    c[i] = v > 255 ? 255 : v;
                }
            }
            pixels[k] = Argb(a, c[2], c[1], c[0]);
        }
    }
    uint8_t colorPart[8];
    // With one-bit alpha, pixels of alpha 128 and above are opaque. In the other codings alpha
    // plays no part in the colour block.
    EncodeColor(colorPart, pixels, alphaEnc == IMG_DXT_ALPHA_1BIT ? 128 : 0);
    words[*wordCount] = Load32(colorPart);
    words[*wordCount + 1] = Load32(colorPart + 4);
    *wordCount += 2;
}

// Finds endpoints and one shared index for a single colour without searching. Each channel is
// bracketed by two neighbouring field values, and the pair is arranged so that all channels want
// about the same blend, a third of the way from first to second.
void ImgDxtEncodeSolid(void* block, uint32_t color, bool allowThreeColour) {
    static const uint32_t WIDTH[3] = {5, 6, 5};  // red, green, blue
    static const uint32_t UP[3] = {IMG_PREC_5TO8, IMG_PREC_6TO8, IMG_PREC_5TO8};
    uint32_t value[3] = {ChR(color), ChG(color), ChB(color)};
    uint32_t lo[3], frac[3], first[3], second[3];
    for (uint32_t c = 0; c < 3; ++c) {
        uint32_t w = WIDTH[c], v = value[c], top = 1u << w;
        // The largest field value that widens to no more than v: for v = 102 in five bits, (102 -
        // 3) >> 3 = 12, which widens to 99, while 13 widens to 107.
        lo[c] = (v - (v >> w)) >> (8 - w);
        uint32_t upLo = g_imgPrecTable[UP[c] + lo[c]];
        // The top field value has no successor in the table, so the next step beyond 255 stands in
        // for it. Only v = 255 gets here, its fraction is 0, and lo + 1 is then not used.
        uint32_t upNext = lo[c] + 1 < top ? g_imgPrecTable[UP[c] + lo[c] + 1] : (w == 5 ? 264 : 260);
        // The position between the two neighbours in twelfths, 0 to 11. For 102 between 99 and 107
        // it is 12 * 3 / 8 = 4, exactly one third.
        frac[c] = 12 * (v - upLo) / (upNext - upLo);
        if (frac[c] < 2) {
            first[c] = lo[c], second[c] = lo[c];
        } else if (frac[c] < 6) {
            first[c] = lo[c], second[c] = lo[c] + 1;
        } else if (frac[c] < 10) {
            // Past the middle the ends are swapped, so that two thirds of the way up from lo is
            // again one third of the way from first to second.
            first[c] = lo[c] + 1, second[c] = lo[c];
        } else {
            first[c] = lo[c] + 1, second[c] = lo[c] + 1;
        }
    }
    uint32_t a = Pack565(first[0], first[1], first[2]);
    uint32_t b = Pack565(second[0], second[1], second[2]);
    uint32_t sum = 0, k = 0;
    for (uint32_t c = 0; c < 3; ++c) {
        if (first[c] != second[c]) {
            sum += first[c] == lo[c] ? frac[c] : 12 - frac[c];
            ++k;
        }
    }
    // The rounded mean position of the target from a to b, over the channels whose ends differ.
    // Near 6 the midpoint of the three-colour mode fits better than a third.
    uint32_t p = k ? (sum + k / 2) / k : 0;
    bool three = allowThreeColour && (p == 5 || p == 6 || k == 0);
    // Equal ends would select the three-colour mode, so one end is moved away and p points at the
    // end that still holds the exact colour.
    if (!k && !three) {
        if (b != 0xFFFF) {
            ++b;
            p = 0;
        } else {
            --a;
            p = 12;
        }
    }
    // Four colours need a above b and three need a not above b. Swapping the ends turns the
    // position round as well: 0x1234 twice becomes 0x1235 and 0x1234 with p = 12, so index 1 picks
    // the untouched value.
    if ((b >= a) != three) {
        uint32_t t = a;
        a = b;
        b = t;
        p = 12 - p;
    }
    uint32_t index = three ? 2 : p < 2 ? 0 : p < 6 ? 2 : p < 10 ? 3 : 1;
    uint8_t* out = (uint8_t*)block;
    Store32(out, a | b << 16);
    Store32(out + 4, index * 0x55555555u);
}

void ImgDxtEncodeSolidAlpha(void* block, uint32_t alpha) {
    ASSERT(alpha <= 0xff);
    uint8_t* out = (uint8_t*)block;
    // Both end values are the alpha and all codes are 0, which picks the first end in either form.
    // A larger alpha would spill into the neighbouring bytes, hence the assertion.
    Store32(out, alpha | alpha << 8);
    Store32(out + 4, 0);
}

void ImgDxtEncodeAlpha(void* block, const uint32_t pixels[16]) {
    uint32_t alpha[PIXELS];
    for (uint32_t k = 0; k < PIXELS; ++k)
        alpha[k] = ChA(pixels[k]);
    EncodeInterpAlpha((uint8_t*)block, alpha);
}

// Replaces only the alpha byte, so the pixels must already hold their colours, or have them filled
// in later without touching alpha.
void ImgDxtDecodeAlpha(uint32_t pixels[16], const void* block) {
    uint32_t alpha[PIXELS];
    DecodeInterpAlpha(alpha, (const uint8_t*)block);
    for (uint32_t k = 0; k < PIXELS; ++k)
        pixels[k] = (pixels[k] & 0xffffff) | alpha[k] << 24;
}

// Supplies the two mode arguments of ImgDxtEncodeBlock. The one-bit coding has no alpha part and
// the DXTA coding no colour part, so both yield two words where the others yield four. An unlisted
// format reaches the assertion with neither output written.
void ImgDxtGetFormatCoding(EGrFormat format, uint32_t* alphaEnc, uint32_t* colorMode) {
    switch (format) {
    case GR_FORMAT_DXT1: *alphaEnc = IMG_DXT_ALPHA_1BIT, *colorMode = IMG_DXT_COLOR_PLAIN; break;
    case GR_FORMAT_DXT2: *alphaEnc = IMG_DXT_ALPHA_EXPLICIT, *colorMode = IMG_DXT_COLOR_PREMULT; break;
    case GR_FORMAT_DXT3: *alphaEnc = IMG_DXT_ALPHA_EXPLICIT, *colorMode = IMG_DXT_COLOR_PLAIN; break;
    case GR_FORMAT_DXT4: *alphaEnc = IMG_DXT_ALPHA_INTERP, *colorMode = IMG_DXT_COLOR_PREMULT; break;
    case GR_FORMAT_DXT5: *alphaEnc = IMG_DXT_ALPHA_INTERP, *colorMode = IMG_DXT_COLOR_PLAIN; break;
    case GR_FORMAT_DXTA: *alphaEnc = IMG_DXT_ALPHA_INTERP, *colorMode = IMG_DXT_COLOR_NONE; break;
    case GR_FORMAT_DXTL: *alphaEnc = IMG_DXT_ALPHA_INTERP, *colorMode = IMG_DXT_COLOR_SCALED; break;
    case GR_FORMAT_DXTN: *alphaEnc = IMG_DXT_ALPHA_INTERP, *colorMode = IMG_DXT_COLOR_PLAIN; break;
    default: ASSERT_NO_CASE(format);
    }
}
