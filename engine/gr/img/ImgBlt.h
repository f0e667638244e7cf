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
