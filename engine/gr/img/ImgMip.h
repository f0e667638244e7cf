// Mip filters of the image library (its own files and tests only).
//
// A filter set makes the next level of one format from the level above:
// ShrinkXY halves both sides, ShrinkX the width, ShrinkY the height. Each
// takes (destination, destination row pitch or 0, next-level dimensions,
// source, source row pitch or 0); a pitch of 0 means rows follow each other
// directly. Destination pixel (x, y) is made from source pixels (2x, 2y),
// (2x + 1, 2y), (2x, 2y + 1), (2x + 1, 2y + 1) (ShrinkXY), (2x, y), (2x + 1, y)
// (ShrinkX) or (x, 2y), (x, 2y + 1) (ShrinkY). The registry is keyed by the
// format (the hash is the format itself) and filled on first use from the
// explicit list in ImgMip.cpp; it is read-only afterwards.
#pragma once
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/rtl/Hash.h"

#include <cstdint>

typedef void (*ImgMipShrink)(uint8_t* dest, uint32_t destPitch, const Coord2u& nextDims, const uint8_t* source,
                             uint32_t sourcePitch);

struct ImgMipFilterFns {
    ImgMipShrink shrinkXY;
    ImgMipShrink shrinkX;
    ImgMipShrink shrinkY;
};

struct ImgMipKey {
    EGrFormat format;
    uint32_t GetHash() const { return (uint32_t)format; }
};

class CImgMipFilter {
public:
    CImgMipFilter(EGrFormat format, const ImgMipFilterFns& fns);
    CImgMipFilter(const CImgMipFilter&) = delete;
    CImgMipFilter& operator=(const CImgMipFilter&) = delete;
    bool operator==(const ImgMipKey& key) const { return m_format == key.format; }

    EGrFormat                m_format;
    ImgMipFilterFns          m_fns;
    THashLink<CImgMipFilter> m_link;
};

// The registered filter set of the format, or null.
const CImgMipFilter* ImgMipFind(EGrFormat format);

// Averaging rules on the fields of one pixel word.
enum : uint32_t {
    IMG_MIP_PLAIN,     // every field (alpha included) the rounded mean
    IMG_MIP_WEIGHTED,  // colour fields weighted by alpha unless all alphas are equal
    IMG_MIP_OPAQUE,    // colour of the opaque pixels; alpha set when most are opaque
};
struct ImgMipLayout {
    uint32_t rule;
    uint32_t colorCount;
    uint32_t shift[3];
    uint32_t mask[3];  // field mask after the shift
    uint32_t alphaShift;
    uint32_t alphaMask;  // 0: no alpha field
};

// Combines N (4 or 2) pixel words by the layout's rule; all divisions floor.
template <const ImgMipLayout& L, uint32_t N>
inline uint32_t ImgMipCombine(const uint32_t* px) {
    uint32_t out = 0;
    uint32_t a[N], sumA = 0;
    bool equal = true;
    if (L.alphaMask) {
        for (uint32_t i = 0; i < N; ++i) {
            a[i] = (px[i] >> L.alphaShift) & L.alphaMask;
            sumA += a[i];
            equal = equal && a[i] == a[0];
        }
    }
    if (L.rule == IMG_MIP_PLAIN || !L.alphaMask || equal) {
        for (uint32_t f = 0; f < L.colorCount; ++f) {
            uint32_t sum = 0;
            for (uint32_t i = 0; i < N; ++i)
                sum += (px[i] >> L.shift[f]) & L.mask[f];
            out |= ((sum + N / 2) / N) << L.shift[f];
        }
        if (L.alphaMask)
            out |= (L.rule == IMG_MIP_PLAIN ? (sumA + N / 2) / N : a[0]) << L.alphaShift;
        return out;
    }
    if (L.rule == IMG_MIP_WEIGHTED) {
        ASSERT(sumA);
        for (uint32_t f = 0; f < L.colorCount; ++f) {
            uint32_t sum = 0;
            for (uint32_t i = 0; i < N; ++i)
                sum += ((px[i] >> L.shift[f]) & L.mask[f]) * a[i];
            out |= (sum / sumA) << L.shift[f];
        }
        return out | (sumA / N) << L.alphaShift;
    }
    // One-bit alpha (any non-zero alpha counts as opaque) that differs.
    uint32_t opaque = 0;
    for (uint32_t i = 0; i < N; ++i)
        opaque += a[i] != 0;
    if (N == 2)
        return a[0] ? px[0] : px[1];
    for (uint32_t f = 0; f < L.colorCount; ++f) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < N; ++i)
            sum += a[i] ? (px[i] >> L.shift[f]) & L.mask[f] : 0;
        out |= (sum / opaque) << L.shift[f];
    }
    return out | (opaque >= 2 ? L.alphaMask << L.alphaShift : 0);
}

// Layouts of an ARGB 8888 word.
inline constexpr ImgMipLayout IMG_MIP_ARGB_WEIGHTED = {IMG_MIP_WEIGHTED, 3, {0, 8, 16}, {0xff, 0xff, 0xff}, 24, 0xff};
inline constexpr ImgMipLayout IMG_MIP_ARGB_PLAIN = {IMG_MIP_PLAIN, 3, {0, 8, 16}, {0xff, 0xff, 0xff}, 24, 0xff};
inline constexpr ImgMipLayout IMG_MIP_ARGB_OPAQUE = {IMG_MIP_OPAQUE, 3, {0, 8, 16}, {0xff, 0xff, 0xff}, 24, 0xff};

// The filter sets of the compressed formats (ImgMipDxt.cpp).
extern const ImgMipFilterFns g_imgMipDxt1;
extern const ImgMipFilterFns g_imgMipDxt2;
extern const ImgMipFilterFns g_imgMipDxt3;
extern const ImgMipFilterFns g_imgMipDxt4;
extern const ImgMipFilterFns g_imgMipDxt5;
extern const ImgMipFilterFns g_imgMipDxta;
extern const ImgMipFilterFns g_imgMipDxtl;

// An ARGB pixel with its colour divided by its alpha, rounded down:
// min(255, c x 255 / a); alpha 0 leaves it unchanged.
uint32_t ImgMipUnpremultiply(uint32_t argb);
