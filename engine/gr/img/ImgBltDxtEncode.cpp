// DXT encode kernels: ARGB 8888 (or ARGB 4444) gathered block by block and
// compressed with the block codec; the re-encoders of the preserve flags;
// blends into DXT blocks (decode, mix, re-encode); the DXTA alpha moves.
//
// A block that reaches past the area is filled by repeating the last pixel
// gathered before it in row order, so the encoder sees no stale memory.
#include "engine/gr/img/ImgBlt.h"
#include "engine/gr/img/ImgDxtBlock.h"
#include "base/os/Err.h"

#include <cstring>

using namespace imgdxt;

namespace {

inline uint32_t ReadArgb8888(const uint8_t* p) { return Load32(p); }
inline uint32_t ReadArgb4444(const uint8_t* p) { return ImgBltFromArgb4444((uint32_t)(p[0] | p[1] << 8)); }

// Walks the blocks of the area: px gets the block's source words (pixels
// past the area repeat the one before), inside bit k is set for pixels in the
// area; block(dest block, px, inside) then writes the block.
template <uint32_t BlockBytes, uint32_t SourceBytes, class Read, class Block>
void GatherWalk(uint8_t* dest, uint32_t destPitch, const uint8_t* source, uint32_t sourcePitch, uint32_t width,
                uint32_t height, Read read, Block block) {
    uint32_t px[16];
    for (uint32_t y = 0; y < height; y += 4, dest += destPitch) {
        uint32_t rows = height - y < 4 ? height - y : 4;
        const uint8_t* rowIn = source + (size_t)y * sourcePitch;
        uint8_t* d = dest;
        for (uint32_t x = 0; x < width; x += 4, d += BlockBytes) {
            uint32_t cols = width - x < 4 ? width - x : 4;
            uint32_t inside = 0, last = 0;
            for (uint32_t r = 0; r < 4; ++r) {
                for (uint32_t c = 0; c < 4; ++c) {
                    if (r < rows && c < cols) {
                        last = read(rowIn + (size_t)r * sourcePitch + (size_t)(x + c) * SourceBytes);
                        inside |= 1u << (4 * r + c);
                    }
                    px[4 * r + c] = last;
                }
            }
            block(d, px, inside);
        }
    }
}

// Encodes 16 words with a format's coding and stores every word written.
inline void EncodeStore(uint8_t* d, uint32_t px[16], uint32_t alphaEnc, uint32_t colorMode) {
    uint32_t words[4], count;
    ImgDxtEncodeBlock(words, &count, px, alphaEnc, colorMode);
    for (uint32_t i = 0; i < count; ++i)
        Store32(d + 4 * i, words[i]);
}

template <uint32_t BlockBytes, uint32_t AlphaEnc, uint32_t ColorMode>
void Encode(uint8_t* dest, uint32_t destPitch, const uint8_t* source, uint32_t sourcePitch, uint32_t width,
            uint32_t height) {
    GatherWalk<BlockBytes, 4>(dest, destPitch, source, sourcePitch, width, height, ReadArgb8888,
                              [](uint8_t* d, uint32_t px[16], uint32_t) { EncodeStore(d, px, AlphaEnc, ColorMode); });
}

// Writes only the alpha half of a 16-byte block; its colour half stays.
template <uint32_t AlphaEnc>
void ReencodeAlpha(uint8_t* dest, uint32_t destPitch, const uint8_t* source, uint32_t sourcePitch, uint32_t width,
                   uint32_t height) {
    GatherWalk<16, 4>(dest, destPitch, source, sourcePitch, width, height, ReadArgb8888,
                      [](uint8_t* d, uint32_t px[16], uint32_t) {
                          uint32_t words[4], count;
                          // The alpha half does not depend on the colour coding.
                          ImgDxtEncodeBlock(words, &count, px, AlphaEnc, IMG_DXT_COLOR_NONE);
                          ASSERT(count == 2);
                          Store32(d, words[0]);
                          Store32(d + 4, words[1]);
                      });
}

// DXT1 with one half of each pixel from the existing block: keepMask selects
// the bits kept from the decoded destination. Pixels past the area repeat
// the last merged pixel (0 before the first).
template <uint32_t KeepMask>
void ReencodeDxt1(uint8_t* dest, uint32_t destPitch, const uint8_t* source, uint32_t sourcePitch, uint32_t width,
                  uint32_t height) {
    GatherWalk<8, 4>(dest, destPitch, source, sourcePitch, width, height, ReadArgb8888,
                     [](uint8_t* d, uint32_t px[16], uint32_t inside) {
                         uint32_t merged[16], last = 0;
                         ImgDxtDecodeBlock(merged, d, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN);
                         for (uint32_t k = 0; k < 16; ++k) {
                             if (inside >> k & 1)
                                 last = (merged[k] & KeepMask) | (px[k] & ~KeepMask);
                             merged[k] = last;
                         }
                         uint32_t words[4], count;
                         ImgDxtEncodeBlock(words, &count, merged, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN);
                         ASSERT(count == 2);
                         Store32(d, words[0]);
                         Store32(d + 4, words[1]);
                     });
}

// Decodes each touched destination block, mixes the source pixels of the
// area into it and encodes it again, also where nothing changed.
template <uint32_t BlockBytes, uint32_t SourceBytes, uint32_t AlphaEnc, uint32_t ColorMode, bool KeepAlpha,
          class Read>
void BlendInto(uint8_t* dest, uint32_t destPitch, const uint8_t* source, uint32_t sourcePitch, uint32_t width,
               uint32_t height, Read read) {
    GatherWalk<BlockBytes, SourceBytes>(
        dest, destPitch, source, sourcePitch, width, height, read, [](uint8_t* d, uint32_t px[16], uint32_t inside) {
            uint32_t words[16];
            ImgDxtDecodeBlock(words, d, AlphaEnc, ColorMode);
            for (uint32_t k = 0; k < 16; ++k) {
                if (!(inside >> k & 1))
                    continue;
                uint32_t mixed = ImgBltBlendStraight(px[k], words[k]);
                words[k] = KeepAlpha ? (mixed & 0xffffff) | (words[k] & 0xff000000) : mixed;
            }
            EncodeStore(d, words, AlphaEnc, ColorMode);
        });
}

}  // namespace

#define ENCODE_KERNEL(name, blockBytes, alphaEnc, colorMode)                                                      \
    IMG_BLT_KERNEL(name) {                                                                                        \
        (void)destPalette, (void)inversePalette, (void)sourcePalette;                                              \
        Encode<blockBytes, alphaEnc, colorMode>(dest, destPitch, source, sourcePitch, width, height);             \
    }

ENCODE_KERNEL(ImgBltEncodeDxt1, 8, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN)
ENCODE_KERNEL(ImgBltEncodeDxt2, 16, IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_PREMULT)
ENCODE_KERNEL(ImgBltEncodeDxt3, 16, IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_PLAIN)
ENCODE_KERNEL(ImgBltEncodeDxt4, 16, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PREMULT)
ENCODE_KERNEL(ImgBltEncodeDxt5, 16, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN)
ENCODE_KERNEL(ImgBltEncodeDxta, 8, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_NONE)
ENCODE_KERNEL(ImgBltEncodeDxtl, 16, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_SCALED)

// Normal maps: the first channel (red) travels in the interpolated alpha,
// red of the colour block is the constant 0x80.
IMG_BLT_KERNEL(ImgBltEncodeDxtn) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    GatherWalk<16, 4>(dest, destPitch, source, sourcePitch, width, height, ReadArgb8888,
                      [](uint8_t* d, uint32_t px[16], uint32_t) {
                          for (uint32_t k = 0; k < 16; ++k)
                              px[k] = ((px[k] >> 16) & 0xff) << 24 | 0x800000 | (px[k] & 0xffff);
                          EncodeStore(d, px, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN);
                      });
}

IMG_BLT_KERNEL(ImgBltReencodeDxt3Alpha) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    ReencodeAlpha<IMG_DXT_ALPHA_EXPLICIT>(dest, destPitch, source, sourcePitch, width, height);
}
IMG_BLT_KERNEL(ImgBltReencodeDxt5Alpha) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    ReencodeAlpha<IMG_DXT_ALPHA_INTERP>(dest, destPitch, source, sourcePitch, width, height);
}
IMG_BLT_KERNEL(ImgBltReencodeDxt1KeepColor) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    ReencodeDxt1<0x00ffffff>(dest, destPitch, source, sourcePitch, width, height);
}
IMG_BLT_KERNEL(ImgBltReencodeDxt1KeepAlpha) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    ReencodeDxt1<0xff000000>(dest, destPitch, source, sourcePitch, width, height);
}

// DXTA alpha into the alpha half of DXT3 (narrowed to 4 bits) or DXT5
// (the same layout) blocks; the colour halves stay.
IMG_BLT_KERNEL(ImgBltDxtaToDxt3Alpha) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    ImgBltWalkBlockPairs<16, 8>(dest, destPitch, source, sourcePitch, width, height, [](uint8_t* d, const uint8_t* s) {
        uint32_t alpha[16];
        InterpAlphas(alpha, s);
        Store64(d, ExplicitAlphaBits(alpha));
    });
}
IMG_BLT_KERNEL(ImgBltDxtaToDxt5Alpha) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    ImgBltWalkBlockPairs<16, 8>(dest, destPitch, source, sourcePitch, width, height,
                                [](uint8_t* d, const uint8_t* s) { memcpy(d, s, 8); });
}

#define BLEND_INTO_KERNEL(name, blockBytes, alphaEnc, colorMode, keepAlpha)                                       \
    IMG_BLT_KERNEL(name) {                                                                                        \
        (void)destPalette, (void)inversePalette, (void)sourcePalette;                                              \
        BlendInto<blockBytes, 4, alphaEnc, colorMode, keepAlpha>(dest, destPitch, source, sourcePitch, width,      \
                                                                 height, ReadArgb8888);                           \
    }

BLEND_INTO_KERNEL(ImgBltBlendArgbToDxt1, 8, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN, false)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxt2, 16, IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_PREMULT, false)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxt3, 16, IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_PLAIN, false)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxt4, 16, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PREMULT, false)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxt5, 16, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN, false)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxta, 8, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_NONE, false)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxtl, 16, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_SCALED, false)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxt1KeepAlpha, 8, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN, true)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxt2KeepAlpha, 16, IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_PREMULT, true)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxt3KeepAlpha, 16, IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_PLAIN, true)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxt4KeepAlpha, 16, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PREMULT, true)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxt5KeepAlpha, 16, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN, true)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxtaKeepAlpha, 8, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_NONE, true)
BLEND_INTO_KERNEL(ImgBltBlendArgbToDxtlKeepAlpha, 16, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_SCALED, true)

IMG_BLT_KERNEL(ImgBltBlendArgb4444ToDxt5) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    BlendInto<16, 2, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN, false>(dest, destPitch, source, sourcePitch, width,
                                                                       height, ReadArgb4444);
}

IMG_BLT_KERNEL(ImgBltEncodeArgb4444ToDxt5) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    GatherWalk<16, 2>(dest, destPitch, source, sourcePitch, width, height, ReadArgb4444,
                      [](uint8_t* d, uint32_t px[16], uint32_t) {
                          EncodeStore(d, px, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN);
                      });
}
