// Kernels between two block formats: blends of DXT blocks over DXT blocks,
// transcoders that carry colour halves over byte for byte, and the transfer
// of alpha or transparency between blocks of one format.
//
// A blend first looks at the source block alone: a block transparent
// everywhere leaves the destination as it is, one opaque everywhere is
// copied in (wholly or in part) where the kernel allows; only the rest is
// decoded, mixed pixel by pixel at the source's alpha resolution and encoded
// again.
#include "engine/gr/img/ImgBlt.h"
#include "engine/gr/img/ImgDxtBlock.h"
#include "base/os/Err.h"

#include <cstring>

using namespace imgdxt;

namespace {

// Alpha kinds of a block: DXT1 colour block, explicit or interpolated alpha.
enum Kind : uint32_t { KIND_DXT1, KIND_EXPLICIT, KIND_INTERP };

template <Kind K>
bool IsOpaque(const uint8_t* b) {
    return K == KIND_DXT1 ? IsFourColour(b) : K == KIND_EXPLICIT ? IsExplicitOpaque(b) : IsInterpOpaque(b);
}
template <Kind K>
bool IsTransparent(const uint8_t* b) {
    return K == KIND_DXT1       ? !IsFourColour(b) && Load32(b + 4) == 0xFFFFFFFF
           : K == KIND_EXPLICIT ? IsExplicitTransparent(b)
                                : IsInterpTransparent(b);
}

// A decoded block: palette colours (top byte 0), alpha bytes, and the alpha
// at the block's own resolution (the 4-bit value for explicit alpha).
struct Pixels {
    uint32_t color[16];
    uint32_t alpha[16];
    uint32_t value[16];
};

template <Kind K>
void Decode(Pixels* out, const uint8_t* b) {
    uint32_t palette[4];
    uint32_t indices = ColorPalette(palette, K == KIND_DXT1 ? b : b + 8, K == KIND_DXT1 ? 255 : 0);
    for (uint32_t k = 0; k < 16; ++k, indices >>= 2) {
        out->color[k] = palette[indices & 3] & 0xffffff;
        out->alpha[k] = palette[indices & 3] >> 24;
    }
    if (K == KIND_EXPLICIT) {
        uint64_t bits = Load64(b);
        for (uint32_t k = 0; k < 16; ++k, bits >>= 4) {
            out->value[k] = (uint32_t)(bits & 0xf);
            out->alpha[k] = g_alphaExpandTable[out->value[k]] >> 24;
        }
    } else {
        if (K == KIND_INTERP)
            InterpAlphas(out->alpha, b);
        memcpy(out->value, out->alpha, sizeof(out->value));
    }
}

// Saturating addition of two colours, all three channels at once.
inline uint32_t AddSaturate(uint32_t a, uint32_t b) {
    ASSERT(!(a & ~0xffffff));
    ASSERT(!(b & ~0xffffff));
    uint32_t sum = a + b;
    uint32_t carries = (sum ^ a ^ b) & 0x1010100;
    uint32_t mask = carries - (carries >> 8);
    return ((mask | sum) - carries) | mask;
}

enum Rule : uint32_t {
    RULE_SELECT,          // DXT1 pixels: source where opaque, else the destination pixel
    RULE_SELECT_COLOR,    // the same, keeping the destination's alpha
    RULE_STRAIGHT,        // straight mix
    RULE_PREMULT,         // premultiplied source colour plus the destination's share
    RULE_PREMULT_UNDEST,  // the same over an un-premultiplied destination
    RULE_DEST_COLOR,      // the destination's colour
};
enum AlphaRule : uint32_t { ALPHA_MAX, ALPHA_KEEP, ALPHA_OR };
enum OpaqueAction : uint32_t {
    OPAQUE_MIX,            // mixed like any other block
    OPAQUE_WHOLE,          // the source block replaces the destination block
    OPAQUE_COLOR,          // the source colour half replaces the destination's
    OPAQUE_ALPHA,          // the source alpha half replaces the destination's
    OPAQUE_AS_DXT1,        // the source colour half becomes the DXT1 block
    OPAQUE_AS_DXT1_FOUR,   // the same, only over a four-colour destination block
};

template <Kind S, Kind D, EGrFormat DestFormat, Rule R, AlphaRule A, OpaqueAction O>
void BlendBlock(uint8_t* d, const uint8_t* s) {
    constexpr uint32_t DEST_BYTES = D == KIND_DXT1 ? 8 : 16;
    if (IsTransparent<S>(s))
        return;
    if (O != OPAQUE_MIX && IsOpaque<S>(s)) {
        switch (O) {
        case OPAQUE_WHOLE: memcpy(d, s, DEST_BYTES); return;
        case OPAQUE_COLOR: memcpy(d + 8, s + 8, 8); return;
        case OPAQUE_ALPHA: memcpy(d, s, 8); return;
        case OPAQUE_AS_DXT1: memcpy(d, s + 8, 8); return;
        case OPAQUE_AS_DXT1_FOUR:
            if (IsFourColour(d)) {
                memcpy(d, s + 8, 8);
                return;
            }
            break;
        default: break;
        }
    }
    Pixels sp, dp;
    Decode<S>(&sp, s);
    Decode<D>(&dp, d);
    uint32_t words[16];
    for (uint32_t k = 0; k < 16; ++k) {
        uint32_t q = S == KIND_EXPLICIT ? sp.value[k] : ImgBltAlphaLevel(sp.alpha[k]);
        uint32_t color, alpha;
        switch (A) {
        case ALPHA_MAX:
            alpha = D == KIND_EXPLICIT ? g_alphaExpandTable[sp.value[k] > dp.value[k] ? sp.value[k] : dp.value[k]] >> 24
                                       : (sp.alpha[k] > dp.alpha[k] ? sp.alpha[k] : dp.alpha[k]);
            break;
        case ALPHA_KEEP: alpha = dp.alpha[k]; break;
        default: alpha = sp.alpha[k] | dp.alpha[k]; break;
        }
        switch (R) {
        case RULE_SELECT:
        case RULE_SELECT_COLOR:
            if (!sp.alpha[k]) {
                color = dp.color[k];
                alpha = dp.alpha[k];
            } else {
                color = sp.color[k];
                alpha = R == RULE_SELECT ? 255 : dp.alpha[k];
            }
            break;
        case RULE_STRAIGHT: color = ImgBltMixColor(q, sp.color[k], dp.color[k]); break;
        case RULE_PREMULT: color = AddSaturate(sp.color[k], ImgBltShare(15 - q, dp.color[k])); break;
        case RULE_PREMULT_UNDEST:
            color = AddSaturate(sp.color[k], ImgBltShare(15 - q, Unpremultiply(dp.color[k], dp.alpha[k])));
            break;
        default: color = dp.color[k]; break;
        }
        words[k] = alpha << 24 | color;
    }
    uint32_t alphaEnc, colorMode, out[4], count;
    ImgDxtGetFormatCoding(DestFormat, &alphaEnc, &colorMode);
    ImgDxtEncodeBlock(out, &count, words, alphaEnc, colorMode);
    ASSERT(count * 4 == DEST_BYTES);
    for (uint32_t i = 0; i < count; ++i)
        Store32(d + 4 * i, out[i]);
}

}  // namespace

#define BLEND_BLOCKS(name, sourceKind, destKind, destFormat, rule, alphaRule, opaque)                             \
    IMG_BLT_KERNEL(name) {                                                                                        \
        (void)destPalette, (void)inversePalette, (void)sourcePalette;                                              \
        ImgBltWalkBlockPairs<destKind == KIND_DXT1 ? 8 : 16, sourceKind == KIND_DXT1 ? 8 : 16>(                   \
            dest, destPitch, source, sourcePitch, width, height,                                                  \
            BlendBlock<sourceKind, destKind, GR_FORMAT_##destFormat, rule, alphaRule, opaque>);                   \
    }

BLEND_BLOCKS(ImgBltBlendDxt1, KIND_DXT1, KIND_DXT1, DXT1, RULE_SELECT, ALPHA_MAX, OPAQUE_WHOLE)
BLEND_BLOCKS(ImgBltBlendDxt1KeepAlpha, KIND_DXT1, KIND_DXT1, DXT1, RULE_SELECT_COLOR, ALPHA_KEEP, OPAQUE_MIX)
BLEND_BLOCKS(ImgBltBlendDxt2, KIND_EXPLICIT, KIND_EXPLICIT, DXT2, RULE_PREMULT_UNDEST, ALPHA_MAX, OPAQUE_WHOLE)
BLEND_BLOCKS(ImgBltBlendDxt2KeepAlpha, KIND_EXPLICIT, KIND_EXPLICIT, DXT2, RULE_PREMULT_UNDEST, ALPHA_KEEP,
             OPAQUE_COLOR)
BLEND_BLOCKS(ImgBltBlendDxt3, KIND_EXPLICIT, KIND_EXPLICIT, DXT3, RULE_STRAIGHT, ALPHA_MAX, OPAQUE_WHOLE)
BLEND_BLOCKS(ImgBltBlendDxt3KeepAlpha, KIND_EXPLICIT, KIND_EXPLICIT, DXT3, RULE_STRAIGHT, ALPHA_KEEP, OPAQUE_COLOR)
BLEND_BLOCKS(ImgBltBlendDxt4, KIND_INTERP, KIND_INTERP, DXT4, RULE_PREMULT_UNDEST, ALPHA_MAX, OPAQUE_WHOLE)
BLEND_BLOCKS(ImgBltBlendDxt4KeepAlpha, KIND_INTERP, KIND_INTERP, DXT4, RULE_PREMULT_UNDEST, ALPHA_KEEP, OPAQUE_COLOR)
BLEND_BLOCKS(ImgBltBlendDxt5, KIND_INTERP, KIND_INTERP, DXT5, RULE_STRAIGHT, ALPHA_MAX, OPAQUE_WHOLE)
BLEND_BLOCKS(ImgBltBlendDxt5KeepAlpha, KIND_INTERP, KIND_INTERP, DXT5, RULE_STRAIGHT, ALPHA_KEEP, OPAQUE_COLOR)
BLEND_BLOCKS(ImgBltBlendDxt5AlphaOnly, KIND_INTERP, KIND_INTERP, DXT5, RULE_DEST_COLOR, ALPHA_MAX, OPAQUE_ALPHA)
BLEND_BLOCKS(ImgBltBlendDxt2ToDxt3, KIND_EXPLICIT, KIND_EXPLICIT, DXT3, RULE_PREMULT, ALPHA_MAX, OPAQUE_WHOLE)
BLEND_BLOCKS(ImgBltBlendDxt2ToDxt3KeepAlpha, KIND_EXPLICIT, KIND_EXPLICIT, DXT3, RULE_PREMULT, ALPHA_KEEP,
             OPAQUE_COLOR)
BLEND_BLOCKS(ImgBltBlendDxt2ToDxt1, KIND_EXPLICIT, KIND_DXT1, DXT1, RULE_PREMULT, ALPHA_OR, OPAQUE_AS_DXT1)
BLEND_BLOCKS(ImgBltBlendDxt3ToDxt1, KIND_EXPLICIT, KIND_DXT1, DXT1, RULE_STRAIGHT, ALPHA_OR, OPAQUE_AS_DXT1)
BLEND_BLOCKS(ImgBltBlendDxt5ToDxt1KeepAlpha, KIND_INTERP, KIND_DXT1, DXT1, RULE_STRAIGHT, ALPHA_KEEP,
             OPAQUE_AS_DXT1_FOUR)

// ---------------------------------------------------------------------------
// Transcoders

#define BLOCK_KERNEL(name, destBytes, sourceBytes)                                                               \
    static void name##Block(uint8_t* d, const uint8_t* s);                                                        \
    IMG_BLT_KERNEL(name) {                                                                                        \
        (void)destPalette, (void)inversePalette, (void)sourcePalette;                                              \
        ImgBltWalkBlockPairs<destBytes, sourceBytes>(dest, destPitch, source, sourcePitch, width, height,          \
                                                     name##Block);                                                \
    }                                                                                                             \
    static void name##Block(uint8_t* d, const uint8_t* s)

// Opaque white in four-colour mode under the DXTA alpha.
BLOCK_KERNEL(ImgBltTranscodeDxtaToDxt5, 16, 8) {
    memcpy(d, s, 8);
    Store32(d + 8, 0xFFFEFFFF);
    Store32(d + 12, 0);
}

// A 16-byte block decoded with plain colour and encoded as a DXT1 block.
static void ReencodeAsDxt1(uint8_t* d, const uint8_t* s, uint32_t sourceAlpha, uint32_t alphaEnc, uint32_t colorMode) {
    uint32_t px[16], words[4], count;
    ImgDxtDecodeBlock(px, s, sourceAlpha, IMG_DXT_COLOR_PLAIN);
    ImgDxtEncodeBlock(words, &count, px, alphaEnc, colorMode);
    ASSERT(count == 2);
    Store32(d, words[0]);
    Store32(d + 4, words[1]);
}

// The DXT1 pixels that are transparent: bit k set for pixel k.
static uint32_t Dxt1TransparentMask(const uint8_t* b) {
    if (IsFourColour(b))
        return 0;
    uint32_t indices = Load32(b + 4), mask = 0;
    for (uint32_t k = 0; k < 16; ++k, indices >>= 2)
        mask |= ((indices & 3) == 3) << k;
    return mask;
}

BLOCK_KERNEL(ImgBltTranscodeDxt1ToDxt3, 16, 8) {
    uint32_t transparent = Dxt1TransparentMask(s);
    uint64_t bits = 0;
    for (uint32_t k = 0; k < 16; ++k)
        bits |= (uint64_t)(transparent >> k & 1 ? 0 : 15) << (4 * k);
    Store64(d, bits);
    memcpy(d + 8, s, 8);
}

BLOCK_KERNEL(ImgBltTranscodeDxt1ToDxt5, 16, 8) {
    if (IsFourColour(s)) {
        memset(d, 0xff, 8);
    } else {
        uint32_t transparent = Dxt1TransparentMask(s), px[16];
        for (uint32_t k = 0; k < 16; ++k)
            px[k] = transparent >> k & 1 ? 0 : 0xff000000;
        ImgDxtEncodeAlpha(d, px);
    }
    memcpy(d + 8, s, 8);
}

BLOCK_KERNEL(ImgBltTranscodeDxt3ToDxt1, 8, 16) {
    if (IsExplicitOpaque(s)) {
        memcpy(d, s + 8, 8);
    } else if (IsExplicitTransparent(s)) {
        uint32_t e0 = s[8] | s[9] << 8;
        Store32(d, e0 | e0 << 16);
        Store32(d + 4, 0xFFFFFFFF);
    } else {
        ReencodeAsDxt1(d, s, IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN);
    }
}

BLOCK_KERNEL(ImgBltTranscodeDxt5ToDxt3, 16, 16) {
    uint32_t alpha[16];
    InterpAlphas(alpha, s);
    Store64(d, ExplicitAlphaBits(alpha));
    memcpy(d + 8, s + 8, 8);
}

// The scale multiplies into the colour; every pixel ends opaque.
BLOCK_KERNEL(ImgBltTranscodeDxtlToDxt1, 8, 16) {
    if (IsInterpOpaque(s)) {
        memcpy(d, s + 8, 8);
    } else if (IsInterpTransparent(s)) {
        Store32(d, 1);
        Store32(d + 4, 0x55555555);
    } else {
        ReencodeAsDxt1(d, s, IMG_DXT_ALPHA_INTERP, IMG_DXT_ALPHA_NONE, IMG_DXT_COLOR_PREMULT);
    }
}

// ---------------------------------------------------------------------------
// Alpha transfer

BLOCK_KERNEL(ImgBltCopyAlphaBlocks, 16, 16) { memcpy(d, s, 8); }

// Only the transparency pattern travels: a rewritten destination block keeps
// its smaller endpoint as the one opaque colour.
BLOCK_KERNEL(ImgBltCopyDxt1Transparency, 8, 8) {
    uint32_t se = Load32(s), de = Load32(d);
    uint32_t s0 = se & 0xffff, s1 = se >> 16, d0 = de & 0xffff, d1 = de >> 16;
    bool bothTransparent = s0 < s1 && d0 < d1 && Load32(s + 4) == 0xFFFFFFFF && Load32(d + 4) == 0xFFFFFFFF;
    bool bothOpaque = s0 > s1 && d0 > d1;
    if (bothTransparent || bothOpaque)
        return;
    uint32_t lo = d0 < d1 ? d0 : d1, hi = d0 < d1 ? d1 : d0;
    uint32_t transparent = Dxt1TransparentMask(s), indices = 0;
    for (uint32_t k = 0; k < 16; ++k)
        indices |= (transparent >> k & 1 ? 3u : 0u) << (2 * k);
    Store32(d, lo | hi << 16);
    Store32(d + 4, indices);
}
