// Mip-map generation: the driver, the filter registry and the filter sets of
// the packed formats.
#include "engine/gr/img/ImgMip.h"
#include "base/os/Err.h"

#include <cstring>

namespace {

// Field layouts of the packed formats.
constexpr ImgMipLayout ARGB4444 = {IMG_MIP_WEIGHTED, 3, {0, 4, 8}, {0xf, 0xf, 0xf}, 12, 0xf};
// Alpha is a single bit at position 15, and this layout uses the opaque rule where ARGB4444 uses
// the weighted one.
constexpr ImgMipLayout ARGB1555 = {IMG_MIP_OPAQUE, 3, {0, 5, 10}, {0x1f, 0x1f, 0x1f}, 15, 0x1};
constexpr ImgMipLayout RGB888 = {IMG_MIP_PLAIN, 3, {0, 8, 16}, {0xff, 0xff, 0xff}, 0, 0};
constexpr ImgMipLayout RGB565 = {IMG_MIP_PLAIN, 3, {0, 5, 11}, {0x1f, 0x3f, 0x1f}, 0, 0};
constexpr ImgMipLayout RGB555 = {IMG_MIP_PLAIN, 3, {0, 5, 10}, {0x1f, 0x1f, 0x1f}, 0, 0};
constexpr ImgMipLayout AL88 = {IMG_MIP_WEIGHTED, 1, {0, 0, 0}, {0xff, 0, 0}, 8, 0xff};
constexpr ImgMipLayout AL44 = {IMG_MIP_WEIGHTED, 1, {0, 0, 0}, {0xf, 0, 0}, 4, 0xf};
// Shared by AL 8, L 8 and A 8, whose one byte is averaged as it is.
constexpr ImgMipLayout BYTE = {IMG_MIP_PLAIN, 1, {0, 0, 0}, {0xff, 0, 0}, 0, 0};

template <uint32_t B>
inline uint32_t Load(const uint8_t* p) {
    // Starts from zero because memcpy fills only B bytes. For a 3-byte pixel the top byte stays 0,
    // and on a little-endian machine the first byte lands in the lowest bits, as the layouts
    // expect.
    uint32_t v = 0;
    memcpy(&v, p, B);
    return v;
}
template <uint32_t B>
inline void Store(uint8_t* p, uint32_t v) {
    // Writes exactly B bytes, so storing a 3-byte pixel leaves the first byte of its neighbour
    // alone.
    memcpy(p, &v, B);
}

// Opaque ARGB 8888 pixels (the common case) are averaged two channels at a
// time; everything else goes through the layout's rule.
template <uint32_t B, const ImgMipLayout& L>
inline uint32_t Combine4(const uint32_t* px) {
    if (B == 4 && L.rule == IMG_MIP_WEIGHTED && L.alphaShift == 24) {
        uint32_t a = px[0] >> 24;
        // The test is for four equal alphas, whatever their value: equal weights turn the weighted
        // mean into a plain one.
        if ((px[1] >> 24) == a && (px[2] >> 24) == a && (px[3] >> 24) == a) {
            // Red and blue are summed in one word with 8 free bits above each. Four times 255 plus
            // 2 is 1022, which needs 10 bits, so blue cannot reach red. The added 2 per channel
            // rounds the division: 1, 2, 3 and 4 give (10 + 2) >> 2 = 3.
            uint32_t rb = (px[0] & 0xff00ff) + (px[1] & 0xff00ff) + (px[2] & 0xff00ff) + (px[3] & 0xff00ff) +
                          0x20002;
            uint32_t g = (px[0] & 0xff00) + (px[1] & 0xff00) + (px[2] & 0xff00) + (px[3] & 0xff00) + 0x200;
            return a << 24 | ((rb >> 2) & 0xff00ff) | ((g >> 2) & 0xff00);
        }
    }
    return ImgMipCombine<L, 4>(px);
}

template <uint32_t B, const ImgMipLayout& L>
void PackedShrinkXY(uint8_t* dest, uint32_t destPitch, const Coord2u& next, const uint8_t* source,
                    uint32_t sourcePitch) {
    // A pitch of 0 means tightly packed rows. The source row is twice the target row, which holds
    // because ImgMipGenerate asserts an even width before halving it.
    destPitch = destPitch ? destPitch : next.x * B;
    sourcePitch = sourcePitch ? sourcePitch : 2 * next.x * B;
    for (uint32_t y = 0; y < next.y; ++y, dest += destPitch, source += 2 * sourcePitch) {
        const uint8_t* s0 = source;
        const uint8_t* s1 = source + sourcePitch;
        uint8_t* d = dest;
        for (uint32_t x = 0; x < next.x; ++x, s0 += 2 * B, s1 += 2 * B, d += B) {
            uint32_t px[4] = {Load<B>(s0), Load<B>(s0 + B), Load<B>(s1), Load<B>(s1 + B)};
            Store<B>(d, Combine4<B, L>(px));
        }
    }
}

// Used once the height has reached 1: pairs are taken along the row, and the source moves on by
// one row per target row.
template <uint32_t B, const ImgMipLayout& L>
void PackedShrinkX(uint8_t* dest, uint32_t destPitch, const Coord2u& next, const uint8_t* source,
                   uint32_t sourcePitch) {
    destPitch = destPitch ? destPitch : next.x * B;
    sourcePitch = sourcePitch ? sourcePitch : 2 * next.x * B;
    for (uint32_t y = 0; y < next.y; ++y, dest += destPitch, source += sourcePitch) {
        for (uint32_t x = 0; x < next.x; ++x) {
            uint32_t px[2] = {Load<B>(source + 2 * x * B), Load<B>(source + (2 * x + 1) * B)};
            Store<B>(dest + x * B, ImgMipCombine<L, 2>(px));
        }
    }
}

template <uint32_t B, const ImgMipLayout& L>
void PackedShrinkY(uint8_t* dest, uint32_t destPitch, const Coord2u& next, const uint8_t* source,
                   uint32_t sourcePitch) {
    destPitch = destPitch ? destPitch : next.x * B;
    // The width does not change here, so a packed source row is as long as a target row.
    sourcePitch = sourcePitch ? sourcePitch : next.x * B;
    for (uint32_t y = 0; y < next.y; ++y, dest += destPitch, source += 2 * sourcePitch) {
        for (uint32_t x = 0; x < next.x; ++x) {
            uint32_t px[2] = {Load<B>(source + x * B), Load<B>(source + sourcePitch + x * B)};
            Store<B>(dest + x * B, ImgMipCombine<L, 2>(px));
        }
    }
}

template <uint32_t B, const ImgMipLayout& L>
constexpr ImgMipFilterFns PACKED = {PackedShrinkXY<B, L>, PackedShrinkX<B, L>, PackedShrinkY<B, L>};

typedef THashTable<CImgMipFilter, ImgMipKey> MipTable;

// Built on first use, so a CImgMipFilter constructed during static initialisation finds a ready
// table. The table links entries through their own m_link field, so an entry must live as long as
// the table uses it.
MipTable& Registry() {
    static MipTable s_filters(HASH_OFFSET(CImgMipFilter, m_link), 8);
    return s_filters;
}

// The registered filter sets, one row per format.
void RegisterAll() {
    // Static, because the constructors link these objects themselves into the registry. R 32F, P
    // 8, VU 88 and DXTN have no row.
    static CImgMipFilter s_rows[] = {
        {GR_FORMAT_ARGB8888, PACKED<4, IMG_MIP_ARGB_WEIGHTED>},
        {GR_FORMAT_XRGB8888, PACKED<4, IMG_MIP_ARGB_WEIGHTED>},
        {GR_FORMAT_ARGB4444, PACKED<2, ARGB4444>},
        {GR_FORMAT_ARGB1555, PACKED<2, ARGB1555>},
        {GR_FORMAT_RGB888, PACKED<3, RGB888>},
        {GR_FORMAT_RGB565, PACKED<2, RGB565>},
        {GR_FORMAT_RGB555, PACKED<2, RGB555>},
        {GR_FORMAT_AL88, PACKED<2, AL88>},
        {GR_FORMAT_AL44, PACKED<1, AL44>},
        {GR_FORMAT_AL8, PACKED<1, BYTE>},
        {GR_FORMAT_L8, PACKED<1, BYTE>},
        {GR_FORMAT_A8, PACKED<1, BYTE>},
        {GR_FORMAT_DXT1, g_imgMipDxt1},
        {GR_FORMAT_DXT2, g_imgMipDxt2},
        {GR_FORMAT_DXT3, g_imgMipDxt3},
        {GR_FORMAT_DXT4, g_imgMipDxt4},
        {GR_FORMAT_DXT5, g_imgMipDxt5},
        {GR_FORMAT_DXTA, g_imgMipDxta},
        {GR_FORMAT_DXTL, g_imgMipDxtl},
    };
    (void)s_rows;
}

// The first call runs RegisterAll exactly once, even with several threads. The constructors it
// runs must use Registry() and not this function, or the initialisation would enter itself again.
const MipTable& GetRegistry() {
    static const bool s_registered = (RegisterAll(), true);
    (void)s_registered;
    return Registry();
}

// A side of 1 stays 1, so a long image keeps shrinking along its other side.
uint32_t Half(uint32_t side) { return side > 1 ? side >> 1 : 1; }

}  // namespace

CImgMipFilter::CImgMipFilter(EGrFormat format, const ImgMipFilterFns& fns) : m_format(format), m_fns(fns) {
    Registry().Add(this, ImgMipKey{format}.GetHash());
}

const CImgMipFilter* ImgMipFind(EGrFormat format) { return GetRegistry().Find(ImgMipKey{format}); }

// The range test comes first, so GR_FORMATS gives false without a lookup.
bool ImgMipHasFilter(EGrFormat format) { return format < GR_FORMATS && ImgMipFind(format); }

// Divides each colour by alpha, rounding down: with alpha 128, a channel of 64 becomes 64 * 255 /
// 128 = 127. Alpha 0 would divide by zero, so such pixels come back unchanged.
uint32_t ImgMipUnpremultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (!a)
        return argb;
    uint32_t out = argb & 0xff000000;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        uint32_t v = ((argb >> shift) & 0xff) * 255 / a;
        // A channel greater than its alpha exceeds the range and would spill into the next one:
        // 200 with alpha 128 gives 398, cut to 255.
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

// Builds each missing level from the one before it, so the provided levels must hold their pixels
// already and bits must have room for all requested levels. If pitches is given, it needs an entry
// for each level up to levelsRequested - 1.
void ImgMipGenerate(const ImgLevel* bits, EGrFormat format, const Coord2u& dims, const uint32_t* pitches,
                    uint32_t levelsProvided, uint32_t levelsRequested) {
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ASSERT(levelsProvided);
    ASSERT(levelsProvided <= levelsRequested);
    const CImgMipFilter* shrink = ImgMipFind(format);
    ASSERT(shrink);
    Coord2u prev = dims;
    // Walks down to the size of the last provided level, the source of the first one to be made.
    for (uint32_t i = 1; i < levelsProvided; ++i)
        prev = Coord2u{Half(prev.x), Half(prev.y)};
    uint32_t prevPitch = pitches ? pitches[levelsProvided - 1] : 0;
    for (uint32_t n = levelsProvided; n < levelsRequested; ++n) {
        // A side must be even or 1, since the filters combine whole pairs and would lose the last
        // row or column of an odd side.
        ASSERT((prev.x == 1) || !(prev.x & 1));
        ASSERT((prev.y == 1) || !(prev.y & 1));
        Coord2u next = {Half(prev.x), Half(prev.y)};
        uint32_t nextPitch = pitches ? pitches[n] : 0;
        ImgMipShrink fn;
        // An 8x2 image goes to 4x1 with shrinkXY, then to 2x1 and 1x1 with shrinkX.
        if (next.x < prev.x) {
            fn = next.y < prev.y ? shrink->m_fns.shrinkXY : shrink->m_fns.shrinkX;
        } else {
            // Fails when the previous level is already 1x1, so levelsRequested must not go beyond
            // the full chain.
            ASSERT(prev.y > next.y);
            fn = shrink->m_fns.shrinkY;
        }
        fn(bits[n], nextPitch, next, bits[n - 1], prevPitch);
        prev = next;
        prevPitch = nextPitch;
    }
}
