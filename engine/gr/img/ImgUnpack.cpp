// Alpha unpacking: one half of the alpha range stretched over the whole
// range, in place. The kernels live in a registry keyed by (format, half),
// filled on first use from the explicit list below.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/rtl/Hash.h"

#include <cstring>

namespace {

// Rescales 8-bit alpha in place for a chain of mip levels, so that 0..127 or 128..255 spreads over
// about 0..255. ImgUnpack looks up one kernel by format and half, then runs it on successive
// levels while halving the size. The kernel rows enter the shared registry from their own
// constructors, which the first Find call triggers, so a lookup has to go through Find and not
// straight to the registry.
typedef void (*UnpackKernel)(uint8_t* bits, const Coord2u& dims);

struct UnpackKey {
    EGrFormat format;
    uint32_t  half;  // 0 upper, 1 lower
    // Different keys may share a hash, since format 2 lower and format 4 upper both give 4;
    // operator== on the row settles it.
    uint32_t GetHash() const { return half ? (uint32_t)format << 1 : (uint32_t)format; }
};

class CUnpackKernel {
public:
    CUnpackKernel(EGrFormat format, uint32_t half, UnpackKernel kernel);
    CUnpackKernel(const CUnpackKernel&) = delete;
    CUnpackKernel& operator=(const CUnpackKernel&) = delete;
    bool operator==(const UnpackKey& key) const { return m_format == key.format && m_half == key.half; }

    EGrFormat                m_format;
    uint32_t                 m_half;
    UnpackKernel             m_kernel;
    THashLink<CUnpackKernel> m_link;
};

typedef THashTable<CUnpackKernel, UnpackKey> UnpackTable;

UnpackTable& Registry() {
    // First reached from a row's constructor, so the table is complete before the rows are and is
    // destroyed after them.
    static UnpackTable s_kernels(HASH_OFFSET(CUnpackKernel, m_link), 8);
    return s_kernels;
}

CUnpackKernel::CUnpackKernel(EGrFormat format, uint32_t half, UnpackKernel kernel)
    : m_format(format), m_half(half), m_kernel(kernel) {
    Registry().Add(this, UnpackKey{format, half}.GetHash());
}

// 100 becomes 200 and 127 becomes 254; from 128 up the result stays at 255.
uint32_t Lower(uint32_t a) { return a < 128 ? 2 * a : 255; }
// 128 becomes 0 and 192 becomes 128; below 128 the result stays at 0.
uint32_t Upper(uint32_t a) { return a >= 128 ? 2 * (a - 128) : 0; }

template <uint32_t (*Map)(uint32_t)>
void Unpack32(uint8_t* bits, const Coord2u& dims) {
    for (uint32_t i = 0, n = dims.x * dims.y; i < n; ++i, bits += 4)
        bits[3] = (uint8_t)Map(bits[3]);
}

template <uint32_t (*Map)(uint32_t)>
void UnpackDxt5(uint8_t* bits, const Coord2u& dims) {
    // Partial blocks count as whole ones: 5 x 5 texels take 2 x 2 blocks, 1 x 1 takes one.
    uint32_t blocks = ((dims.x + 3) / 4) * ((dims.y + 3) / 4);
    for (uint32_t i = 0; i < blocks; ++i, bits += 16) {
        if (!bits[0])
            continue;
        uint32_t px[16] = {};
        ImgDxtDecodeAlpha(px, bits);
        for (uint32_t k = 0; k < 16; ++k)
            px[k] = Map(px[k] >> 24) << 24;
        ImgDxtEncodeAlpha(bits, px);
    }
}

const CUnpackKernel* Find(EGrFormat format, uint32_t half) {
    static CUnpackKernel s_rows[] = {
        {GR_FORMAT_ARGB8888, 1, Unpack32<Lower>},
        {GR_FORMAT_ARGB8888, 0, Unpack32<Upper>},
        {GR_FORMAT_DXT5, 1, UnpackDxt5<Lower>},
        {GR_FORMAT_DXT5, 0, UnpackDxt5<Upper>},
    };
    (void)s_rows;
    // Folds a nonzero half to 1, the only lower value the rows hold.
    return Registry().Find(UnpackKey{format, half ? 1u : 0u});
}

}  // namespace

void ImgUnpack(const ImgLevel* bits, EGrFormat format, const Coord2u& dims, uint32_t levels, uint32_t half) {
    const CUnpackKernel* unpack = Find(format, half);
    ASSERT(unpack);
    Coord2u size = dims;
    for (uint32_t i = 0; i < levels; ++i) {
        unpack->m_kernel(bits[i], size);
        // A side stops at 1 while the other goes on halving: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
        size.x = size.x > 1 ? size.x >> 1 : 1;
        size.y = size.y > 1 ? size.y >> 1 : 1;
    }
}
