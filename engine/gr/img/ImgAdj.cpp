// Colour adjustment: the matrix builders, ImgAdjust and its per-format
// kernels. The kernels live in a registry keyed by format, filled on first use
// from the explicit list below and read-only afterwards.
#include "engine/gr/img/Img.h"
#include "engine/gr/img/ImgBlt.h"
#include "engine/gr/img/ImgDxtBlock.h"
#include "base/os/Err.h"
#include "base/rtl/Hash.h"

#include <cmath>
#include <cstring>

using namespace imgdxt;

namespace {

// The matrix in 16.16 fixed point.
struct FixedMatrix {
    // Three rows of four: the weights of blue, green and red, then an offset in channel units. Row
    // 0 yields the new blue, row 1 green and row 2 red, so the order is that of the bytes in
    // memory.
    int32_t m[12];
};

// Edits one mip level in place. The size is always given in pixels; the block kernels turn it into
// blocks themselves.
typedef void (*AdjustKernel)(uint8_t* bits, const Coord2u& dims, const FixedMatrix& f);

struct AdjustKey {
    EGrFormat format;
    uint32_t GetHash() const { return (uint32_t)format; }
};

class CAdjustKernel {
public:
    CAdjustKernel(EGrFormat format, AdjustKernel kernel);
    CAdjustKernel(const CAdjustKernel&) = delete;
    CAdjustKernel& operator=(const CAdjustKernel&) = delete;
    bool operator==(const AdjustKey& key) const { return m_format == key.format; }

    EGrFormat                m_format;
    AdjustKernel             m_kernel;
    // The table chains rows through this member, so a row must stay at its address while
    // registered; hence no copying.
    THashLink<CAdjustKernel> m_link;
};

typedef THashTable<CAdjustKernel, AdjustKey> AdjustTable;

AdjustTable& Registry() {
    // Built on the first call, which comes from the first row's constructor. It is therefore
    // complete before the row array is, and is destroyed after it.
    static AdjustTable s_kernels(HASH_OFFSET(CAdjustKernel, m_link), 8);
    return s_kernels;
}

CAdjustKernel::CAdjustKernel(EGrFormat format, AdjustKernel kernel) : m_format(format), m_kernel(kernel) {
    Registry().Add(this, AdjustKey{format}.GetHash());
}

// A float coefficient in 16.16, truncated toward zero and held to the 32-bit
// range (NaN counts as 0).
int32_t ToFixed(float v) {
    double f = (double)v * 65536.0;
    if (!(f == f))
        return 0;
    // The range is tested before the cast, because converting an out-of-range double to an integer
    // is undefined.
    if (f >= 2147483647.0)
        return INT32_MAX;
    if (f <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)f;
}

uint32_t Row(const FixedMatrix& f, uint32_t row, uint32_t b, uint32_t g, uint32_t r) {
    const int32_t* m = f.m + 4 * row;
    // 64 bits are needed: a coefficient near 2^31 times 255 overflows 32. The cast also keeps
    // negative weights signed against the unsigned channels.
    int64_t sum = (int64_t)m[0] * b + (int64_t)m[1] * g + (int64_t)m[2] * r + m[3];
    // Clamping to just under 256.0 makes the shifted result 0..255. The fraction is dropped:
    // weight 0.5 (32768) on 255 gives 8355840, which becomes 127.
    sum = sum < 0 ? 0 : sum > 0xFFFFFF ? 0xFFFFFF : sum;
    return (uint32_t)(sum >> 16);
}

// 0x00RRGGBB adjusted.
uint32_t AdjustRgb(const FixedMatrix& f, uint32_t c) {
    // The top byte is ignored, so callers may pass a pixel with its alpha. The result has a zero
    // top byte, ready to be merged with the alpha they kept.
    uint32_t b = c & 0xff, g = (c >> 8) & 0xff, r = (c >> 16) & 0xff;
    return Row(f, 2, b, g, r) << 16 | Row(f, 1, b, g, r) << 8 | Row(f, 0, b, g, r);
}

// Luminance of the adjusted grey value v.
uint32_t AdjustLuminance(const FixedMatrix& f, uint32_t v) {
    uint32_t b = Row(f, 0, v, v, v), g = Row(f, 1, v, v, v), r = Row(f, 2, v, v, v);
    // The weights add up to 65793 (0x10101), so equal channels come back exactly: 255 * 65793 =
    // 0xFFFFFF gives 255, and an identity matrix changes no grey.
    return (4701 * b + 46649 * g + 14443 * r) >> 16;
}

uint32_t Pixels(const Coord2u& dims) { return dims.x * dims.y; }

void Adjust32(uint8_t* bits, const Coord2u& dims, const FixedMatrix& f) {
    for (uint32_t i = 0, n = Pixels(dims); i < n; ++i, bits += 4) {
        uint32_t p = ImgBltLoad32(bits);
        uint32_t out = (p & 0xff000000) | AdjustRgb(f, p);
        memcpy(bits, &out, 4);
    }
}

void Adjust24(uint8_t* bits, const Coord2u& dims, const FixedMatrix& f) {
    for (uint32_t i = 0, n = Pixels(dims); i < n; ++i, bits += 3) {
        uint32_t out = AdjustRgb(f, bits[0] | bits[1] << 8 | bits[2] << 16);
        bits[0] = (uint8_t)out, bits[1] = (uint8_t)(out >> 8), bits[2] = (uint8_t)(out >> 16);
    }
}

// A 16-bit format through its ARGB 8888 form: widen, adjust, narrow; the
// kept bits stay.
template <uint32_t (*Widen)(uint32_t), uint32_t (*Narrow)(uint32_t), uint32_t KEEP>
void Adjust16(uint8_t* bits, const Coord2u& dims, const FixedMatrix& f) {
    for (uint32_t i = 0, n = Pixels(dims); i < n; ++i, bits += 2) {
        uint32_t v = ImgBltLoad16(bits);
        // The KEEP bits come from the original pixel, since AdjustRgb returns no alpha. With KEEP
        // 0 all 16 bits come from Narrow.
        ImgBltStore16(bits, (v & KEEP) | (Narrow(AdjustRgb(f, Widen(v))) & ~KEEP & 0xffff));
    }
}
uint32_t Widen4444(uint32_t v) { return ImgBltFromArgb4444(v) & 0xffffff; }
// Serves both 1555 and 555: the top bit is never looked at.
uint32_t Widen1555(uint32_t v) {
    return ImgBltW5((v >> 10) & 0x1f) << 16 | ImgBltW5((v >> 5) & 0x1f) << 8 | ImgBltW5(v & 0x1f);
}
// The qualifier is essential: without it the name would resolve to this very function and recurse
// without end.
uint32_t Widen565(uint32_t v) { return imgdxt::Widen565(v); }

void AdjustAl88(uint8_t* bits, const Coord2u& dims, const FixedMatrix& f) {
    // Luminance is the first byte of each pair; the alpha byte after it is left alone.
    for (uint32_t i = 0, n = Pixels(dims); i < n; ++i, bits += 2)
        bits[0] = (uint8_t)AdjustLuminance(f, bits[0]);
}
void AdjustAl44(uint8_t* bits, const Coord2u& dims, const FixedMatrix& f) {
    for (uint32_t i = 0, n = Pixels(dims); i < n; ++i, ++bits)
        *bits = (uint8_t)((*bits & 0xf0) | ImgBltN4(AdjustLuminance(f, ImgBltW4(*bits & 0xf))));
}
void AdjustL8(uint8_t* bits, const Coord2u& dims, const FixedMatrix& f) {
    for (uint32_t i = 0, n = Pixels(dims); i < n; ++i, ++bits)
        *bits = (uint8_t)AdjustLuminance(f, *bits);
}

// Partial blocks at the edges count as whole ones: 5 x 5 pixels take 2 * 2 = 4 blocks.
uint32_t Blocks(const Coord2u& dims) { return ((dims.x + 3) / 4) * ((dims.y + 3) / 4); }
uint32_t Adjust565(const FixedMatrix& f, uint32_t e) { return ImgBltToRgb565(AdjustRgb(f, Widen565(e))); }

// Only the two endpoints are adjusted; the decoder derives the other palette colours from them.
// The order of the endpoints selects the block's mode, so it has to survive the adjustment.
void AdjustDxt1(uint8_t* bits, const Coord2u& dims, const FixedMatrix& f) {
    for (uint32_t i = 0, n = Blocks(dims); i < n; ++i, bits += 8) {
        uint32_t e = Load32(bits), indices = Load32(bits + 4);
        uint32_t c0 = e & 0xffff, c1 = e >> 16;
        // In DXT1, c0 <= c1 means three colours plus transparent index 3; c0 > c1 means four
        // opaque colours.
        bool three = c0 <= c1;
        uint32_t n0 = Adjust565(f, c0), n1 = Adjust565(f, c1);
        // True when the adjusted order would select the other mode. Equal endpoints in a
        // three-colour block also land here, where the swap changes nothing visible.
        bool flipped = (n0 < n1) != three;
        if (flipped) {
            uint32_t t = n0;
            n0 = n1;
            n1 = t;
        }
        Store32(bits, n0 | n1 << 16);
        // Equal endpoints would turn a four-colour block into a three-colour one and make index 3
        // transparent. Index 0 everywhere gives the same single colour without that.
        if (n0 == n1 && !three) {
            Store32(bits + 4, 0);
        } else if (flipped) {
            // Four colours: 0 <-> 1 and 2 <-> 3. Three colours: 0 <-> 1 only.
            uint32_t low = three ? ~(indices >> 1) & 0x55555555 : 0x55555555;
            // For indices 0, 1, 2, 3 (low byte 0xE4) this gives 0xB1 (1, 0, 3, 2) with four
            // colours and 0xE1 (1, 0, 2, 3) with three, where 2 is the midpoint and 3 is
            // transparent.
            Store32(bits + 4, indices ^ low);
        }
    }
}

// The alpha half, the first 8 bytes, is untouched. These formats always use four colours, so the
// original endpoint order is not consulted: the larger endpoint goes first and the indices follow
// the swap.
void AdjustDxtColorHalf(uint8_t* bits, const Coord2u& dims, const FixedMatrix& f) {
    for (uint32_t i = 0, n = Blocks(dims); i < n; ++i, bits += 16) {
        uint8_t* color = bits + 8;
        uint32_t e = Load32(color);
        uint32_t n0 = Adjust565(f, e & 0xffff), n1 = Adjust565(f, e >> 16);
        bool swapped = n0 < n1;
        if (swapped) {
            uint32_t t = n0;
            n0 = n1;
            n1 = t;
        }
        Store32(color, n0 | n1 << 16);
        if (n0 == n1)
            Store32(color + 4, 0);
        else if (swapped)
            Store32(color + 4, Load32(color + 4) ^ 0x55555555);
    }
}

void AdjustDxtl(uint8_t* bits, const Coord2u& dims, const FixedMatrix& f) {
    uint8_t* end = bits + (size_t)Blocks(dims) * 16;
    while (bits < end) {
        uint32_t px[16], words[4], count;
        ImgDxtDecodeBlock(px, bits, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_SCALED);
        for (uint32_t k = 0; k < 16; ++k)
            px[k] = (px[k] & 0xff000000) | AdjustRgb(f, px[k]);
        ImgDxtEncodeBlock(words, &count, px, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_SCALED);
        // The step to the next block is the encoder's word count; zero would keep the loop on the
        // same block forever.
        ASSERT(count);
        memcpy(bits, words, (size_t)count * 4);
        bits += (size_t)count * 4;
    }
}

void RegisterAll() {
    // Static because the table refers to these objects; each constructor adds its own row. A new
    // format needs only a line here.
    static CAdjustKernel s_rows[] = {
        {GR_FORMAT_ARGB8888, Adjust32},
        {GR_FORMAT_XRGB8888, Adjust32},
        {GR_FORMAT_ARGB4444, Adjust16<Widen4444, ImgBltToArgb4444, 0xf000>},
        {GR_FORMAT_ARGB1555, Adjust16<Widen1555, ImgBltToRgb555, 0x8000>},
        {GR_FORMAT_RGB888, Adjust24},
        {GR_FORMAT_RGB565, Adjust16<Widen565, ImgBltToRgb565, 0>},
        {GR_FORMAT_RGB555, Adjust16<Widen1555, ImgBltToRgb555, 0>},
        {GR_FORMAT_AL88, AdjustAl88},
        {GR_FORMAT_AL44, AdjustAl44},
        {GR_FORMAT_AL8, AdjustL8},
        {GR_FORMAT_L8, AdjustL8},
        {GR_FORMAT_DXT1, AdjustDxt1},
        {GR_FORMAT_DXT2, AdjustDxtColorHalf},
        {GR_FORMAT_DXT3, AdjustDxtColorHalf},
        {GR_FORMAT_DXT4, AdjustDxtColorHalf},
        {GR_FORMAT_DXT5, AdjustDxtColorHalf},
        {GR_FORMAT_DXTL, AdjustDxtl},
    };
    (void)s_rows;
}

const CAdjustKernel* Find(EGrFormat format) {
    // The static initialiser runs the registration exactly once, before the first lookup.
    static const bool s_registered = (RegisterAll(), true);
    (void)s_registered;
    return Registry().Find(AdjustKey{format});
}

// Appends a step: the new matrix acts on the output of what *matrix already does.
void Compose(const float n[12], ImgAdjustMatrix* matrix) {
    ImgAdjustMatrix next;
    memcpy(next.m, n, sizeof(next.m));
    ImgAdjustMatrixConcat(next, matrix);
}

}  // namespace

void ImgAdjust(const ImgLevel* bits, EGrFormat format, const Coord2u& dims, uint32_t levels,
               const ImgAdjustMatrix* matrix) {
    ASSERT(ImgFmtClassify(format) & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE));
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ASSERT(levels);
    ASSERT(matrix);
    const CAdjustKernel* adj = Find(format);
    ASSERT(adj);
    FixedMatrix f;
    // Converted once, then shared by all levels.
    for (uint32_t i = 0; i < 12; ++i)
        f.m[i] = ToFixed(matrix->m[i]);
    Coord2u size = dims;
    for (uint32_t i = 0; i < levels; ++i) {
        adj->m_kernel(bits[i], size, f);
        // Each side halves but stops at 1: 5 x 3, 2 x 1, 1 x 1.
        size.x = size.x > 1 ? size.x >> 1 : 1;
        size.y = size.y > 1 ? size.y >> 1 : 1;
    }
}

void ImgAdjustMatrixIdentity(ImgAdjustMatrix* matrix) {
    memset(matrix->m, 0, sizeof(matrix->m));
    matrix->m[0] = matrix->m[5] = matrix->m[10] = 1.0f;
}

void ImgAdjustMatrixConcat(const ImgAdjustMatrix& n, ImgAdjustMatrix* matrix) {
    const float* a = n.m;
    const float* m = matrix->m;
    // Built aside because every result needs the old *matrix; this also lets n and *matrix be the
    // same object.
    float r[12];
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 4; ++j)
            r[4 * i + j] = a[4 * i] * m[j] + a[4 * i + 1] * m[4 + j] + a[4 * i + 2] * m[8 + j];
        // The implied fourth row is 0 0 0 1, so n's own offset is added unscaled: scale 2, offset
        // 10 after offset 5 gives 2 * 5 + 10 = 20.
        r[4 * i + 3] += a[4 * i + 3];
    }
    memcpy(matrix->m, r, sizeof(r));
}

void ImgAdjustMatrixBrightnessContrast3(float brightness0, float brightness1, float brightness2, float contrast,
                                        ImgAdjustMatrix* matrix) {
    const float b[3] = {brightness0, brightness1, brightness2};
    float n[12] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        n[5 * i] = contrast;
        // Equals contrast * (v - 128) + 128 + 256 * b. Contrast pivots on 128, and brightness 0
        // with contrast 1 is the identity. Contrast 2 has offset -128: 128 stays, 192 reaches 256
        // and is clamped later by the kernels.
        n[4 * i + 3] = (2 * b[i] + 1 - contrast) * 128;
    }
    Compose(n, matrix);
}

void ImgAdjustMatrixBrightnessContrast(float brightness, float contrast, ImgAdjustMatrix* matrix) {
    ImgAdjustMatrixBrightnessContrast3(brightness, brightness, brightness, contrast, matrix);
}

// Arguments follow the row order, so scale0 acts on blue and scale2 on red.
void ImgAdjustMatrixScale(float scale0, float scale1, float scale2, ImgAdjustMatrix* matrix) {
    const float n[12] = {scale0, 0, 0, 0, 0, scale1, 0, 0, 0, 0, scale2, 0};
    Compose(n, matrix);
}

void ImgAdjustMatrixHsv(float hue, float saturation, float value, ImgAdjustMatrix* matrix) {
    // An orthonormal basis: two chroma axes, then the grey axis. TT is its transpose and thus its
    // inverse.
    static const float T[12] = {0.707107f,  0,         -0.707107f, 0, -0.408248f, 0.816497f,
                                -0.408248f, 0,         0.577350f,  0.577350f, 0.577350f, 0};
    static const float TT[12] = {0.707107f,  -0.408248f, 0.577350f, 0, 0,          0.816497f,
                                 0.577350f,  0,          -0.707107f, -0.408248f, 0.577350f, 0};
    float c = saturation * std::cos(hue), s = saturation * std::sin(hue);
    // Rotates chroma by hue, in radians, and scales it by saturation; value scales only the grey
    // axis. Saturation 0 and value 1 turn 30, 60, 90 into their mean, 60.
    const float R[12] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, value, 0};
    // The order is fixed: into the basis, change, back out.
    Compose(T, matrix);
    Compose(R, matrix);
    Compose(TT, matrix);
}
