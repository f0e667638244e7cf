// Flip kernels of the image library (its own files and tests only).
//
// A flipper mirrors one level in place for one (kind, flipX, flipY) key.
// Kinds: the bit count of a plain format (8, 16, 24, 32) or the block layout
// of a compressed one (0 DXT1; 1 explicit alpha and colour: DXT2, DXT3; 2
// interpolated alpha and colour: DXT4, DXT5, DXTL, DXTN; 3 interpolated alpha
// alone: DXTA). The registry is filled on first use from the list in
// ImgFlip.cpp and is read-only afterwards; every key with flipX or flipY set
// is registered.
#pragma once
#include "engine/gr/img/Img.h"
#include "base/rtl/Hash.h"

#include <cstdint>

enum : uint32_t {
    IMG_FLIP_KIND_DXT1 = 0,
    IMG_FLIP_KIND_EXPLICIT = 1,
    IMG_FLIP_KIND_INTERP = 2,
    IMG_FLIP_KIND_ALPHA = 3,
};

struct ImgFlipKey {
    uint32_t kind;
    uint32_t flipX;
    uint32_t flipY;
    uint32_t GetHash() const { return kind << 2 | flipX << 1 | flipY; }
};

// Mirrors a level of (width, height) pixels whose rows of pixels or blocks
// lie pitch bytes apart.
typedef void (*ImgFlipKernel)(uint8_t* level, const Coord2u& dims, uint32_t pitch);

class CImgFlipper {
public:
    // Stores the key and adds the object to the registry.
    CImgFlipper(uint32_t kind, uint32_t flipX, uint32_t flipY, ImgFlipKernel kernel);
    CImgFlipper(const CImgFlipper&) = delete;
    CImgFlipper& operator=(const CImgFlipper&) = delete;

    void Flip(uint8_t* level, const Coord2u& dims, uint32_t pitch) const { m_kernel(level, dims, pitch); }
    bool operator==(const ImgFlipKey& key) const {
        return m_kind == key.kind && m_flipX == key.flipX && m_flipY == key.flipY;
    }

    uint32_t               m_kind;
    uint32_t               m_flipX;
    uint32_t               m_flipY;
    ImgFlipKernel          m_kernel;
    THashLink<CImgFlipper> m_link;
};

typedef THashTable<CImgFlipper, ImgFlipKey> ImgFlipTable;

const ImgFlipTable& ImgFlipGetRegistry();
// The registered kernel of that key, or null.
const CImgFlipper* ImgFlipFind(uint32_t kind, uint32_t flipX, uint32_t flipY);
// Mirrors the area (w, h), each 1..4, of one block of that kind: the
// per-pixel fields move, fields outside the area and the endpoints stay.
void ImgFlipInBlock(uint8_t* block, uint32_t kind, const Coord2u& dims, uint32_t flipX, uint32_t flipY);
