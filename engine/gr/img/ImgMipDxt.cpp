// Mip filter sets of the compressed formats. For every destination block the
// two or four source blocks it covers are decoded (a part that lies outside
// the next level reuses the block decoded last), their pixels averaged in
// groups and the 16 results encoded into one block. No level-sized buffer is
// made.
//
// Source pixels as averaged: DXT1 palette colours with alpha 255, or 0 for
// index 3 of a three-colour block (opaque-count rule); DXT2 and DXT4 colours
// restored from their premultiplied form by ImgMipUnpremultiply, DXT3 and
// DXT5 as stored (alpha-weighted mean); DXTA alpha alone and DXTL in its
// stored scaled form (plain mean of all four bytes).
#include "engine/gr/img/ImgMip.h"
#include "base/os/Err.h"

#include <cstring>

namespace {

// One format's set: block bytes, the encoder's alpha encoding and colour
// mode, the averaging rule, and whether decoded colours are premultiplied
// (restored before averaging; the encoder multiplies again).
template <uint32_t Bytes, uint32_t AlphaEnc, uint32_t ColorMode, const ImgMipLayout& Rule>
struct DxtSet {
    static constexpr uint32_t BYTES = Bytes, ALPHA = AlphaEnc, COLOR = ColorMode;
    static constexpr const ImgMipLayout& L = Rule;
    static void Decode(uint32_t px[16], const uint8_t* b) {
        ImgDxtDecodeBlock(px, b, ALPHA, COLOR == IMG_DXT_COLOR_NONE ? COLOR : IMG_DXT_COLOR_PLAIN);
        if (COLOR == IMG_DXT_COLOR_PREMULT) {
            for (uint32_t k = 0; k < 16; ++k)
                px[k] = ImgMipUnpremultiply(px[k]);
        }
    }
};
typedef DxtSet<8, IMG_DXT_ALPHA_1BIT, IMG_DXT_COLOR_PLAIN, IMG_MIP_ARGB_OPAQUE> Dxt1;
typedef DxtSet<16, IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_PREMULT, IMG_MIP_ARGB_WEIGHTED> Dxt2;
typedef DxtSet<16, IMG_DXT_ALPHA_EXPLICIT, IMG_DXT_COLOR_PLAIN, IMG_MIP_ARGB_WEIGHTED> Dxt3;
typedef DxtSet<16, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PREMULT, IMG_MIP_ARGB_WEIGHTED> Dxt4;
typedef DxtSet<16, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN, IMG_MIP_ARGB_WEIGHTED> Dxt5;
typedef DxtSet<8, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_NONE, IMG_MIP_ARGB_PLAIN> Dxta;
// DXTL stays scaled: the stored colour and scale are averaged and written
// back as they are.
typedef DxtSet<16, IMG_DXT_ALPHA_INTERP, IMG_DXT_COLOR_PLAIN, IMG_MIP_ARGB_PLAIN> Dxtl;

template <class F>
void StoreBlock(uint8_t* dest, uint32_t out[16]) {
    uint32_t words[4], count;
    ImgDxtEncodeBlock(words, &count, out, F::ALPHA, F::COLOR);
    ASSERT(count * 4 == F::BYTES);
    memcpy(dest, words, F::BYTES);
}

uint32_t Blocks(uint32_t side) { return (side + 3) / 4; }

template <class F>
void ShrinkXY(uint8_t* dest, uint32_t destPitch, const Coord2u& next, const uint8_t* source, uint32_t sourcePitch) {
    destPitch = destPitch ? destPitch : Blocks(next.x) * F::BYTES;
    sourcePitch = sourcePitch ? sourcePitch : Blocks(2 * next.x) * F::BYTES;
    for (uint32_t Y = 0; Y < next.y; Y += 4, dest += destPitch, source += 2 * sourcePitch) {
        uint8_t* d = dest;
        for (uint32_t X = 0; X < next.x; X += 4, d += F::BYTES) {
            uint32_t in[16], out[16];
            for (uint32_t i = 0; i < 2; ++i) {
                for (uint32_t j = 0; j < 2; ++j) {
                    if (X + 2 * j < next.x && Y + 2 * i < next.y)
                        F::Decode(in, source + i * sourcePitch + (X / 2 + j) * F::BYTES);
                    for (uint32_t r = 0; r < 2; ++r) {
                        for (uint32_t c = 0; c < 2; ++c) {
                            const uint32_t* p = in + 8 * r + 2 * c;
                            uint32_t group[4] = {p[0], p[1], p[4], p[5]};
                            out[(2 * i + r) * 4 + 2 * j + c] = ImgMipCombine<F::L, 4>(group);
                        }
                    }
                }
            }
            StoreBlock<F>(d, out);
        }
    }
}

template <class F>
void ShrinkX(uint8_t* dest, uint32_t destPitch, const Coord2u& next, const uint8_t* source, uint32_t sourcePitch) {
    destPitch = destPitch ? destPitch : Blocks(next.x) * F::BYTES;
    sourcePitch = sourcePitch ? sourcePitch : Blocks(2 * next.x) * F::BYTES;
    for (uint32_t Y = 0; Y < next.y; Y += 4, dest += destPitch, source += sourcePitch) {
        uint8_t* d = dest;
        for (uint32_t X = 0; X < next.x; X += 4, d += F::BYTES) {
            uint32_t in[16], out[16];
            for (uint32_t j = 0; j < 2; ++j) {
                if (X + 2 * j < next.x)
                    F::Decode(in, source + (X / 2 + j) * F::BYTES);
                for (uint32_t r = 0; r < 4; ++r) {
                    for (uint32_t c = 0; c < 2; ++c)
                        out[r * 4 + 2 * j + c] = ImgMipCombine<F::L, 2>(in + 4 * r + 2 * c);
                }
            }
            StoreBlock<F>(d, out);
        }
    }
}

template <class F>
void ShrinkY(uint8_t* dest, uint32_t destPitch, const Coord2u& next, const uint8_t* source, uint32_t sourcePitch) {
    destPitch = destPitch ? destPitch : Blocks(next.x) * F::BYTES;
    sourcePitch = sourcePitch ? sourcePitch : Blocks(next.x) * F::BYTES;
    for (uint32_t Y = 0; Y < next.y; Y += 4, dest += destPitch, source += 2 * sourcePitch) {
        uint8_t* d = dest;
        for (uint32_t X = 0; X < next.x; X += 4, d += F::BYTES) {
            uint32_t in[16], out[16];
            for (uint32_t i = 0; i < 2; ++i) {
                if (Y + 2 * i < next.y)
                    F::Decode(in, source + i * sourcePitch + (X / 4) * F::BYTES);
                for (uint32_t r = 0; r < 2; ++r) {
                    for (uint32_t c = 0; c < 4; ++c) {
                        uint32_t pair[2] = {in[8 * r + c], in[8 * r + 4 + c]};
                        out[(2 * i + r) * 4 + c] = ImgMipCombine<F::L, 2>(pair);
                    }
                }
            }
            StoreBlock<F>(d, out);
        }
    }
}

template <class F>
constexpr ImgMipFilterFns SET = {ShrinkXY<F>, ShrinkX<F>, ShrinkY<F>};

}  // namespace

const ImgMipFilterFns g_imgMipDxt1 = SET<Dxt1>;
const ImgMipFilterFns g_imgMipDxt2 = SET<Dxt2>;
const ImgMipFilterFns g_imgMipDxt3 = SET<Dxt3>;
const ImgMipFilterFns g_imgMipDxt4 = SET<Dxt4>;
const ImgMipFilterFns g_imgMipDxt5 = SET<Dxt5>;
const ImgMipFilterFns g_imgMipDxta = SET<Dxta>;
const ImgMipFilterFns g_imgMipDxtl = SET<Dxtl>;
