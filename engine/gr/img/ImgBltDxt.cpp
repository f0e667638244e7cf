// DXT decode kernels: every compressed format into ARGB 8888, and one-pass
// decoders into 16- and 8-bit formats that give exactly the pixels of the
// decode kernel followed by the pack kernel. Only the pixels inside the area
// are written; the rest of a partial block is left alone.
#include "engine/gr/img/ImgBlt.h"
#include "engine/gr/img/ImgDxtBlock.h"

#include <cstring>

using namespace imgdxt;

namespace {

template <uint32_t Bytes>
inline void Put(uint8_t* p, uint32_t v) {
    if (Bytes == 4) {
        memcpy(p, &v, 4);
    } else if (Bytes == 2) {
        uint16_t h = (uint16_t)v;
        memcpy(p, &h, 2);
    } else {
        p[0] = (uint8_t)v;
    }
}

// Four pixels of one row, whole, in one store.
template <uint32_t Bytes>
inline void PutRow(uint8_t* p, const uint32_t q[4]) {
    if (Bytes == 4) {
        memcpy(p, q, 16);
    } else if (Bytes == 2) {
        uint64_t v = (uint64_t)(q[0] & 0xffff) | (uint64_t)(q[1] & 0xffff) << 16 | (uint64_t)(q[2] & 0xffff) << 32 |
                     (uint64_t)q[3] << 48;
        memcpy(p, &v, 8);
    } else {
        uint32_t v = (q[0] & 0xff) | (q[1] & 0xff) << 8 | (q[2] & 0xff) << 16 | q[3] << 24;
        memcpy(p, &v, 4);
    }
}

// The walk over the blocks of the area: block(s, rowOut, rows, cols) writes
// the rows x cols pixels of the block at s inside the area, from the row
// starts rowOut[], and advances them.
template <uint32_t BlockBytes, class Block>
void BlockWalk(uint8_t* dest, uint32_t destPitch, const uint8_t* source, uint32_t sourcePitch, uint32_t width,
               uint32_t height, Block block) {
    for (uint32_t y = 0; y < height; y += 4, source += sourcePitch) {
        uint32_t rows = height - y < 4 ? height - y : 4;
        uint8_t* rowOut[4];
        for (uint32_t r = 0; r < rows; ++r)
            rowOut[r] = dest + (size_t)(y + r) * destPitch;
        const uint8_t* s = source;
        for (uint32_t x = 0; x < width; x += 4, s += BlockBytes)
            block(s, rowOut, rows, width - x < 4 ? width - x : 4);
    }
}

// decode(block, out[16]) gives the 16 destination pixels of one block; the
// walk writes those inside the area.
template <uint32_t BlockBytes, uint32_t DestBytes, class Decode>
void DecodeWalk(uint8_t* dest, uint32_t destPitch, const uint8_t* source, uint32_t sourcePitch, uint32_t width,
                uint32_t height, Decode decode) {
    BlockWalk<BlockBytes>(dest, destPitch, source, sourcePitch, width, height,
                          [&](const uint8_t* s, uint8_t** rowOut, uint32_t rows, uint32_t cols) {
                              uint32_t px[16];
                              decode(s, px);
                              for (uint32_t r = 0; r < rows; ++r) {
                                  if (cols == 4) {
                                      PutRow<DestBytes>(rowOut[r], &px[4 * r]);
                                      rowOut[r] += 4 * DestBytes;
                                  } else {
                                      for (uint32_t c = 0; c < cols; ++c, rowOut[r] += DestBytes)
                                          Put<DestBytes>(rowOut[r], px[4 * r + c]);
                                  }
                              }
                          });
}

// The ARGB 8888 pixels of one block of each format.
inline void DecodeDxt1(const uint8_t* s, uint32_t px[16]) {
    ImgDxtDecodeBlock(px, s, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN);
}
inline void DecodeDxt2(const uint8_t* s, uint32_t px[16]) {
    ImgDxtDecodeBlock(px, s, IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_PREMULT);
}
inline void DecodeDxt3(const uint8_t* s, uint32_t px[16]) {
    ImgDxtDecodeBlock(px, s, IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_PLAIN);
}
inline void DecodeDxt4(const uint8_t* s, uint32_t px[16]) {
    ImgDxtDecodeBlock(px, s, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PREMULT);
}
inline void DecodeDxt5(const uint8_t* s, uint32_t px[16]) {
    ImgDxtDecodeBlock(px, s, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN);
}
// White with the block's alpha.
inline void DecodeDxta(const uint8_t* s, uint32_t px[16]) {
    uint32_t alpha[16];
    InterpAlphas(alpha, s);
    for (uint32_t k = 0; k < 16; ++k)
        px[k] = alpha[k] << 24 | 0xffffff;
}
inline void DecodeDxtl(const uint8_t* s, uint32_t px[16]) {
    ImgDxtDecodeBlock(px, s, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_SCALED);
}
// Normal maps keep their first channel in the alpha part: it goes back to red.
inline void DecodeDxtn(const uint8_t* s, uint32_t px[16]) {
    ImgDxtDecodeBlock(px, s, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN);
    for (uint32_t k = 0; k < 16; ++k)
        px[k] = 0xff000000 | (px[k] >> 24) << 16 | (px[k] & 0xffff);
}

// One-pass decoders whose result depends on the colour index only: the four
// palette entries are narrowed once per block, and each row of a whole block
// is put together from them and written in one store.
template <uint32_t DestBytes, class Narrow>
void DecodeDxt1Narrowed(uint8_t* dest, uint32_t destPitch, const uint8_t* source, uint32_t sourcePitch,
                        uint32_t width, uint32_t height, Narrow narrow) {
    BlockWalk<8>(dest, destPitch, source, sourcePitch, width, height,
                 [&](const uint8_t* s, uint8_t** rowOut, uint32_t rows, uint32_t cols) {
                     uint32_t palette[4];
                     _mm_storeu_si128((__m128i*)palette, OneBitPaletteVector(s));
                     uint32_t indices = Load32(s + 4);
                     for (uint32_t i = 0; i < 4; ++i)
                         palette[i] = narrow(palette[i]);
                     for (uint32_t r = 0; r < rows; ++r, indices >>= 8) {
                         const uint32_t row[4] = {palette[indices & 3], palette[(indices >> 2) & 3],
                                                  palette[(indices >> 4) & 3], palette[(indices >> 6) & 3]};
                         if (cols == 4) {
                             PutRow<DestBytes>(rowOut[r], row);
                             rowOut[r] += 4 * DestBytes;
                         } else {
                             for (uint32_t c = 0; c < cols; ++c, rowOut[r] += DestBytes)
                                 Put<DestBytes>(rowOut[r], row[c]);
                         }
                     }
                 });
}

}  // namespace

#define DECODE_KERNEL(name, blockBytes, destBytes, body)                                                          \
    IMG_BLT_KERNEL(name) {                                                                                        \
        (void)destPalette, (void)inversePalette, (void)sourcePalette;                                              \
        DecodeWalk<blockBytes, destBytes>(dest, destPitch, source, sourcePitch, width, height,                    \
                                          [](const uint8_t* s, uint32_t px[16]) { body; });                       \
    }

DECODE_KERNEL(ImgBltDecodeDxt1, 8, 4, DecodeDxt1(s, px))
DECODE_KERNEL(ImgBltDecodeDxt2, 16, 4, DecodeDxt2(s, px))
DECODE_KERNEL(ImgBltDecodeDxt3, 16, 4, DecodeDxt3(s, px))
DECODE_KERNEL(ImgBltDecodeDxt4, 16, 4, DecodeDxt4(s, px))
DECODE_KERNEL(ImgBltDecodeDxt5, 16, 4, DecodeDxt5(s, px))
DECODE_KERNEL(ImgBltDecodeDxta, 8, 4, DecodeDxta(s, px))
DECODE_KERNEL(ImgBltDecodeDxtl, 16, 4, DecodeDxtl(s, px))
DECODE_KERNEL(ImgBltDecodeDxtn, 16, 4, DecodeDxtn(s, px))

#define NARROW_KERNEL(name, destBytes, narrow)                                                                    \
    IMG_BLT_KERNEL(name) {                                                                                        \
        (void)destPalette, (void)inversePalette, (void)sourcePalette;                                              \
        DecodeDxt1Narrowed<destBytes>(dest, destPitch, source, sourcePitch, width, height, narrow);                \
    }

NARROW_KERNEL(ImgBltDecodeDxt1ToRgb565, 2, ImgBltToRgb565)
NARROW_KERNEL(ImgBltDecodeDxt1ToL8, 1, ImgBltLuminance)
NARROW_KERNEL(ImgBltDecodeDxt1ToA8, 1, [](uint32_t c) { return c >> 24; })
NARROW_KERNEL(ImgBltDecodeDxt1ToArgb1555, 2, ImgBltToArgb1555)

// Premultiplied sources need each pixel's own alpha to restore the colour.
DECODE_KERNEL(ImgBltDecodeDxt2ToArgb4444, 16, 2, DecodeDxt2(s, px);
              for (uint32_t k = 0; k < 16; ++k) px[k] = ImgBltToArgb4444(px[k]))
DECODE_KERNEL(ImgBltDecodeDxt4ToArgb4444, 16, 2, DecodeDxt4(s, px);
              for (uint32_t k = 0; k < 16; ++k) px[k] = ImgBltToArgb4444(px[k]))

// Explicit alpha is already 4 bits: narrowing its widened value gives it back.
IMG_BLT_KERNEL(ImgBltDecodeDxt3ToArgb4444) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    DecodeWalk<16, 2>(dest, destPitch, source, sourcePitch, width, height, [](const uint8_t* s, uint32_t px[16]) {
        uint32_t palette[4];
        uint32_t indices = ColorPalette(palette, s + 8, 0);
        for (uint32_t i = 0; i < 4; ++i)
            palette[i] = ImgBltToArgb4444(palette[i]);
        uint64_t alpha = Load64(s);
        for (uint32_t k = 0; k < 16; ++k, indices >>= 2, alpha >>= 4)
            px[k] = palette[indices & 3] | (uint32_t)(alpha & 0xf) << 12;
    });
}

IMG_BLT_KERNEL(ImgBltDecodeDxt5ToArgb4444) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    DecodeWalk<16, 2>(dest, destPitch, source, sourcePitch, width, height, [](const uint8_t* s, uint32_t px[16]) {
        uint32_t values[8], palette[4];
        uint64_t codes = InterpAlphaValues(values, s);
        for (uint32_t i = 0; i < 8; ++i)
            values[i] = ImgBltN4(values[i]) << 12;
        uint32_t indices = ColorPalette(palette, s + 8, 0);
        for (uint32_t i = 0; i < 4; ++i)
            palette[i] = ImgBltToArgb4444(palette[i]);
        for (uint32_t k = 0; k < 16; ++k, indices >>= 2, codes >>= 3)
            px[k] = palette[indices & 3] | values[codes & 7];
    });
}

IMG_BLT_KERNEL(ImgBltDecodeDxtlToRgb565) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    DecodeWalk<16, 2>(dest, destPitch, source, sourcePitch, width, height, [](const uint8_t* s, uint32_t px[16]) {
        DecodeDxtl(s, px);
        for (uint32_t k = 0; k < 16; ++k)
            px[k] = ImgBltToRgb565(px[k]);
    });
}

IMG_BLT_KERNEL(ImgBltDecodeDxtaToArgb4444) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    DecodeWalk<8, 2>(dest, destPitch, source, sourcePitch, width, height, [](const uint8_t* s, uint32_t px[16]) {
        uint32_t values[8];
        uint64_t codes = InterpAlphaValues(values, s);
        for (uint32_t i = 0; i < 8; ++i)
            values[i] = ImgBltN4(values[i]) << 12 | 0xfff;
        for (uint32_t k = 0; k < 16; ++k, codes >>= 3)
            px[k] = values[codes & 7];
    });
}
