// Converter registry of the image library (its own files and tests only).
//
// A blitter converts an area of one (destination, source, flags) key. Each
// kernel is a plain function; a blitter binds one key to one kernel. The
// registry is filled on first use from the explicit list in ImgBltList.cpp,
// which names every registered key (a list, not self-registering objects, so
// no registration is dropped when the library is linked statically). It is
// read-only afterwards.
//
// Kernel arguments: both pointers address the first block of the area; each
// pitch is the byte distance between block rows of its image; width and
// height are in pixels. Block-format kernels cover ceil(width / 4) x
// ceil(height / 4) blocks. Palettes are null for non-paletted formats; the
// inverse palette is null unless the destination is paletted.
#pragma once
#include "engine/gr/img/Img.h"
#include "base/rtl/Hash.h"

#include <cstdint>
#include <cstring>

typedef void (*ImgBltKernel)(uint8_t* dest, const uint32_t* destPalette, const uint8_t* inversePalette,
                             uint32_t destPitch, const uint8_t* source, const uint32_t* sourcePalette,
                             uint32_t sourcePitch, uint32_t width, uint32_t height);

// The registry key; the hash only picks the slot (formats of 8 and more
// overlap other fields), lookups compare all three fields.
struct ImgBltKey {
    EGrFormat dest;
    EGrFormat source;
    uint32_t  flags;
    uint32_t GetHash() const { return (((uint32_t)source << 3 | (uint32_t)dest) << 3) | flags; }
};

class CImgBlitter {
public:
    // Stores the key and adds the object to the registry.
    CImgBlitter(EGrFormat destFormat, EGrFormat sourceFormat, uint32_t flags);
    CImgBlitter(const CImgBlitter&) = delete;
    CImgBlitter& operator=(const CImgBlitter&) = delete;
    virtual ~CImgBlitter() = default;

    virtual void Blt(uint8_t* dest, const uint32_t* destPalette, const uint8_t* inversePalette, uint32_t destPitch,
                     const uint8_t* source, const uint32_t* sourcePalette, uint32_t sourcePitch, uint32_t width,
                     uint32_t height) = 0;

    bool operator==(const ImgBltKey& key) const {
        return m_destFormat == key.dest && m_sourceFormat == key.source && m_flags == key.flags;
    }

    EGrFormat              m_destFormat;
    EGrFormat              m_sourceFormat;
    uint32_t               m_flags;
    THashLink<CImgBlitter> m_link;
};

// A blitter that runs one kernel function.
class CImgKernelBlitter final : public CImgBlitter {
public:
    CImgKernelBlitter(EGrFormat destFormat, EGrFormat sourceFormat, uint32_t flags, ImgBltKernel kernel)
        : CImgBlitter(destFormat, sourceFormat, flags), m_kernel(kernel) {}
    void Blt(uint8_t* dest, const uint32_t* destPalette, const uint8_t* inversePalette, uint32_t destPitch,
             const uint8_t* source, const uint32_t* sourcePalette, uint32_t sourcePitch, uint32_t width,
             uint32_t height) override {
        m_kernel(dest, destPalette, inversePalette, destPitch, source, sourcePalette, sourcePitch, width, height);
    }
    ImgBltKernel Kernel() const { return m_kernel; }

private:
    ImgBltKernel m_kernel;
};

typedef THashTable<CImgBlitter, ImgBltKey> ImgBltTable;

// The registry, complete (every listed key registered) on return.
const ImgBltTable& ImgBltGetRegistry();
// Constructs the blitters of the list once (ImgBltList.cpp).
void ImgBltRegisterAll();

#define IMG_BLT_KERNEL(name)                                                                                      \
    void name(uint8_t* dest, const uint32_t* destPalette, const uint8_t* inversePalette, uint32_t destPitch,     \
              const uint8_t* source, const uint32_t* sourcePalette, uint32_t sourcePitch, uint32_t width,         \
              uint32_t height)

// A kernel without palettes that walks the area pixel by pixel: `read`
// yields the word c from the source pixel at p (sourceBytes bytes), then
// `write` stores the destination pixel at out (destBytes bytes).
#define IMG_BLT_PIXEL_KERNEL(name, sourceBytes, destBytes, read, write)                                           \
    IMG_BLT_KERNEL(name) {                                                                                        \
        (void)destPalette, (void)inversePalette, (void)sourcePalette;                                              \
        for (uint32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {                         \
            uint8_t* out = dest;                                                                                  \
            const uint8_t* p = source;                                                                            \
            for (uint32_t x = 0; x < width; ++x, p += (sourceBytes), out += (destBytes)) {                         \
                uint32_t c = (read);                                                                              \
                write;                                                                                            \
            }                                                                                                     \
        }                                                                                                         \
    }

// Copy kernels: rows of equal layout; one memory copy when both pitches equal
// the row size.
IMG_BLT_KERNEL(ImgBltCopy8);
IMG_BLT_KERNEL(ImgBltCopy16);
IMG_BLT_KERNEL(ImgBltCopy24);
IMG_BLT_KERNEL(ImgBltCopy32);
IMG_BLT_KERNEL(ImgBltCopyBlock8);
IMG_BLT_KERNEL(ImgBltCopyBlock16);

// Unpack kernels: a packed source into ARGB 8888 (and P 8 into RGB 888).
IMG_BLT_KERNEL(ImgBltUnpackArgb4444);
IMG_BLT_KERNEL(ImgBltUnpackArgb1555);
IMG_BLT_KERNEL(ImgBltUnpackRgb888);
IMG_BLT_KERNEL(ImgBltUnpackRgb565);
IMG_BLT_KERNEL(ImgBltUnpackRgb555);
IMG_BLT_KERNEL(ImgBltUnpackAl88);
IMG_BLT_KERNEL(ImgBltUnpackAl44);
IMG_BLT_KERNEL(ImgBltUnpackAl8);
IMG_BLT_KERNEL(ImgBltUnpackL8);
IMG_BLT_KERNEL(ImgBltUnpackA8);
IMG_BLT_KERNEL(ImgBltUnpackR32f);
IMG_BLT_KERNEL(ImgBltUnpackP8);
IMG_BLT_KERNEL(ImgBltUnpackVu88);
IMG_BLT_KERNEL(ImgBltUnpackP8ToRgb888);

// Pack kernels: ARGB 8888 into a packed format (and two one-channel sources).
IMG_BLT_KERNEL(ImgBltPackXrgb8888);
IMG_BLT_KERNEL(ImgBltPackArgb4444);
IMG_BLT_KERNEL(ImgBltPackArgb1555);
IMG_BLT_KERNEL(ImgBltPackRgb888);
IMG_BLT_KERNEL(ImgBltPackRgb565);
IMG_BLT_KERNEL(ImgBltPackRgb555);
IMG_BLT_KERNEL(ImgBltPackAl88);
IMG_BLT_KERNEL(ImgBltPackAl44);
IMG_BLT_KERNEL(ImgBltPackLuminance);
IMG_BLT_KERNEL(ImgBltPackA8);
IMG_BLT_KERNEL(ImgBltPackVu88);
IMG_BLT_KERNEL(ImgBltPackP8);
IMG_BLT_KERNEL(ImgBltPackA8ToArgb4444);
IMG_BLT_KERNEL(ImgBltPackL8ToRgb565);

// Luminance of an ARGB 8888 pixel; a grey pixel keeps its value.
inline uint32_t ImgBltLuminance(uint32_t argb) {
    return (14443 * ((argb >> 16) & 0xff) + 46649 * ((argb >> 8) & 0xff) + 4701 * (argb & 0xff)) >> 16;
}

// Unaligned little-endian pixel access.
inline uint32_t ImgBltLoad16(const uint8_t* p) { return p[0] | p[1] << 8; }
inline void ImgBltStore16(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
inline uint32_t ImgBltLoad32(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, sizeof(v));
    return v;
}

// Channel widening (W) and narrowing (N) through the precision table; N(W(x))
// is x for every narrow value.
inline uint32_t ImgBltW4(uint32_t v) { return g_imgPrecTable[IMG_PREC_4TO8 + v]; }
inline uint32_t ImgBltW5(uint32_t v) { return g_imgPrecTable[IMG_PREC_5TO8 + v]; }
inline uint32_t ImgBltW6(uint32_t v) { return g_imgPrecTable[IMG_PREC_6TO8 + v]; }
inline uint32_t ImgBltN4(uint32_t v) { return g_imgPrecTable[IMG_PREC_8TO4 + v]; }
inline uint32_t ImgBltN5(uint32_t v) { return g_imgPrecTable[IMG_PREC_8TO5 + v]; }
inline uint32_t ImgBltN6(uint32_t v) { return g_imgPrecTable[IMG_PREC_8TO6 + v]; }

// ARGB 8888 words narrowed into the 16-bit formats (the pack kernels' rules),
// and the widening of ARGB 4444 back.
inline uint32_t ImgBltToArgb4444(uint32_t c) {
    return ImgBltN4(c >> 24) << 12 | ImgBltN4((c >> 16) & 0xff) << 8 | ImgBltN4((c >> 8) & 0xff) << 4 |
           ImgBltN4(c & 0xff);
}
inline uint32_t ImgBltToRgb565(uint32_t c) {
    return ImgBltN5((c >> 16) & 0xff) << 11 | ImgBltN6((c >> 8) & 0xff) << 5 | ImgBltN5(c & 0xff);
}
inline uint32_t ImgBltToRgb555(uint32_t c) {
    return ImgBltN5((c >> 16) & 0xff) << 10 | ImgBltN5((c >> 8) & 0xff) << 5 | ImgBltN5(c & 0xff);
}
inline uint32_t ImgBltToArgb1555(uint32_t c) { return (c >> 24 >= 128 ? 0x8000 : 0) | ImgBltToRgb555(c); }
inline uint32_t ImgBltFromArgb4444(uint32_t v) {
    return ImgBltW4(v >> 12) << 24 | ImgBltW4((v >> 8) & 0xf) << 16 | ImgBltW4((v >> 4) & 0xf) << 8 |
           ImgBltW4(v & 0xf);
}
// The inverse-palette key of an opaque colour (its RGB 565 value).
inline uint32_t ImgBltPaletteKey(uint32_t c) { return ImgBltToRgb565(c); }

// The 16-level alpha of an 8-bit alpha: (a x 15 + 128) / 255.
inline uint32_t ImgBltAlphaLevel(uint32_t a) { return (a * 15 + 128) / 255; }
// Colour of the straight blend: each of red, green, blue is row q of the
// blend table for the source plus row 15 - q for the destination (never
// above 255, so the channels add without carries). Alpha bytes are ignored.
// Row q of the blend table applied to red, green and blue of c (top byte 0).
inline uint32_t ImgBltShare(uint32_t q, uint32_t c) {
    const uint32_t* t = g_alphaBlendTable[q];
    return t[(c >> 16) & 0xff] << 16 | t[(c >> 8) & 0xff] << 8 | t[c & 0xff];
}
inline uint32_t ImgBltMixColor(uint32_t q, uint32_t s, uint32_t d) {
    return ImgBltShare(q, s) + ImgBltShare(15 - q, d);
}
// The straight blend rule: colour mixed at the source's alpha level, alpha
// the larger of the two.
inline uint32_t ImgBltBlendStraight(uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24, da = d >> 24;
    return (sa > da ? sa : da) << 24 | ImgBltMixColor(ImgBltAlphaLevel(sa), s, d);
}

// Unpack of XRGB 8888 and the blend kernels of the uncompressed formats.
IMG_BLT_KERNEL(ImgBltUnpackXrgb8888);
IMG_BLT_KERNEL(ImgBltBlend32);
IMG_BLT_KERNEL(ImgBltBlendArgb4444);
IMG_BLT_KERNEL(ImgBltBlendArgb1555);
IMG_BLT_KERNEL(ImgBltBlendAl88);
IMG_BLT_KERNEL(ImgBltBlendAl44);
IMG_BLT_KERNEL(ImgBltBlendAl8);
IMG_BLT_KERNEL(ImgBltBlendA8);
IMG_BLT_KERNEL(ImgBltBlendP8);
IMG_BLT_KERNEL(ImgBltBlendArgbToArgb4444);
IMG_BLT_KERNEL(ImgBltBlendArgbToArgb1555);
IMG_BLT_KERNEL(ImgBltBlendArgbToRgb888);
IMG_BLT_KERNEL(ImgBltBlendArgbToRgb565);
IMG_BLT_KERNEL(ImgBltBlendArgbToRgb555);
IMG_BLT_KERNEL(ImgBltBlendArgbToAl88);
IMG_BLT_KERNEL(ImgBltBlendArgbToAl44);
IMG_BLT_KERNEL(ImgBltBlendArgbToAl8);
IMG_BLT_KERNEL(ImgBltBlendArgbToL8);
IMG_BLT_KERNEL(ImgBltBlendArgbToA8);
IMG_BLT_KERNEL(ImgBltBlendArgbToP8);

// DXT decode kernels: into ARGB 8888, and in one pass into 16- and 8-bit
// formats (the same pixels as decoding and packing).
IMG_BLT_KERNEL(ImgBltDecodeDxt1);
IMG_BLT_KERNEL(ImgBltDecodeDxt2);
IMG_BLT_KERNEL(ImgBltDecodeDxt3);
IMG_BLT_KERNEL(ImgBltDecodeDxt4);
IMG_BLT_KERNEL(ImgBltDecodeDxt5);
IMG_BLT_KERNEL(ImgBltDecodeDxta);
IMG_BLT_KERNEL(ImgBltDecodeDxtl);
IMG_BLT_KERNEL(ImgBltDecodeDxtn);
IMG_BLT_KERNEL(ImgBltDecodeDxt1ToRgb565);
IMG_BLT_KERNEL(ImgBltDecodeDxt1ToL8);
IMG_BLT_KERNEL(ImgBltDecodeDxt1ToA8);
IMG_BLT_KERNEL(ImgBltDecodeDxt1ToArgb1555);
IMG_BLT_KERNEL(ImgBltDecodeDxt2ToArgb4444);
IMG_BLT_KERNEL(ImgBltDecodeDxt3ToArgb4444);
IMG_BLT_KERNEL(ImgBltDecodeDxt4ToArgb4444);
IMG_BLT_KERNEL(ImgBltDecodeDxt5ToArgb4444);
IMG_BLT_KERNEL(ImgBltDecodeDxtlToRgb565);
IMG_BLT_KERNEL(ImgBltDecodeDxtaToArgb4444);

// DXT encode kernels, the preserve-flag re-encoders and the DXTA alpha moves.
IMG_BLT_KERNEL(ImgBltEncodeDxt1);
IMG_BLT_KERNEL(ImgBltEncodeDxt2);
IMG_BLT_KERNEL(ImgBltEncodeDxt3);
IMG_BLT_KERNEL(ImgBltEncodeDxt4);
IMG_BLT_KERNEL(ImgBltEncodeDxt5);
IMG_BLT_KERNEL(ImgBltEncodeDxta);
IMG_BLT_KERNEL(ImgBltEncodeDxtl);
IMG_BLT_KERNEL(ImgBltEncodeDxtn);
IMG_BLT_KERNEL(ImgBltReencodeDxt3Alpha);
IMG_BLT_KERNEL(ImgBltReencodeDxt5Alpha);
IMG_BLT_KERNEL(ImgBltReencodeDxt1KeepColor);
IMG_BLT_KERNEL(ImgBltReencodeDxt1KeepAlpha);
IMG_BLT_KERNEL(ImgBltDxtaToDxt3Alpha);
IMG_BLT_KERNEL(ImgBltDxtaToDxt5Alpha);

// Blends into DXT blocks by decoding and re-encoding; ARGB 4444 into DXT5.
IMG_BLT_KERNEL(ImgBltBlendArgbToDxt1);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxt2);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxt3);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxt4);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxt5);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxta);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxtl);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxt1KeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxt2KeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxt3KeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxt4KeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxt5KeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxtaKeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendArgbToDxtlKeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendArgb4444ToDxt5);
IMG_BLT_KERNEL(ImgBltEncodeArgb4444ToDxt5);

// Blends of DXT blocks over DXT blocks.
IMG_BLT_KERNEL(ImgBltBlendDxt1);
IMG_BLT_KERNEL(ImgBltBlendDxt1KeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendDxt2);
IMG_BLT_KERNEL(ImgBltBlendDxt2KeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendDxt3);
IMG_BLT_KERNEL(ImgBltBlendDxt3KeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendDxt4);
IMG_BLT_KERNEL(ImgBltBlendDxt4KeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendDxt5);
IMG_BLT_KERNEL(ImgBltBlendDxt5KeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendDxt5AlphaOnly);
IMG_BLT_KERNEL(ImgBltBlendDxt2ToDxt3);
IMG_BLT_KERNEL(ImgBltBlendDxt2ToDxt3KeepAlpha);
IMG_BLT_KERNEL(ImgBltBlendDxt2ToDxt1);
IMG_BLT_KERNEL(ImgBltBlendDxt3ToDxt1);
IMG_BLT_KERNEL(ImgBltBlendDxt5ToDxt1KeepAlpha);

// DXT transcoding and alpha transfer.
IMG_BLT_KERNEL(ImgBltTranscodeDxtaToDxt5);
IMG_BLT_KERNEL(ImgBltTranscodeDxt1ToDxt3);
IMG_BLT_KERNEL(ImgBltTranscodeDxt1ToDxt5);
IMG_BLT_KERNEL(ImgBltTranscodeDxt3ToDxt1);
IMG_BLT_KERNEL(ImgBltTranscodeDxt5ToDxt3);
IMG_BLT_KERNEL(ImgBltTranscodeDxtlToDxt1);
IMG_BLT_KERNEL(ImgBltCopyAlphaBlocks);
IMG_BLT_KERNEL(ImgBltCopyDxt1Transparency);

// Walks the block pairs of an area (both sides block formats): fn(dest
// block, source block) once per block, ceil(width / 4) x ceil(height / 4).
template <uint32_t DestBlockBytes, uint32_t SourceBlockBytes, class Fn>
inline void ImgBltWalkBlockPairs(uint8_t* dest, uint32_t destPitch, const uint8_t* source, uint32_t sourcePitch,
                                 uint32_t width, uint32_t height, Fn fn) {
    for (uint32_t y = 0; y < height; y += 4, dest += destPitch, source += sourcePitch) {
        uint8_t* d = dest;
        const uint8_t* s = source;
        for (uint32_t x = 0; x < width; x += 4, d += DestBlockBytes, s += SourceBlockBytes)
            fn(d, s);
    }
}
