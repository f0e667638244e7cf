// Image flip: every level mirrored in place. Plain formats move pixels;
// compressed formats move whole blocks and permute the per-pixel fields
// inside each block, so no endpoint changes and nothing is lost. A level
// smaller than a block is permuted inside its block; a larger level that is
// not whole blocks in a flipped direction goes through ARGB 8888.
#include "engine/gr/img/ImgFlip.h"
#include "engine/gr/img/ImgDxtBlock.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Math.h"

#include <cstring>

using namespace imgdxt;

namespace {

// A function-local static, built on the first call, so the table exists before the first flipper
// adds itself. The CImgFlipper constructor must use this accessor and not ImgFlipGetRegistry,
// whose own static is still being initialised while RegisterAll runs.
ImgFlipTable& Registry() {
    static ImgFlipTable s_flippers(HASH_OFFSET(CImgFlipper, m_link), 8);
    return s_flippers;
}

// Rows (of pixels or blocks) exchanged for a vertical flip, then the cells of
// every row reversed for a horizontal one.
template <uint32_t Bytes, bool X, bool Y>
void FlipCells(uint8_t* level, uint32_t columns, uint32_t rows, uint32_t pitch) {
    uint8_t t[Bytes];
    if (Y) {
        // Half the rows, rounded down: with 5 rows, 0 and 4 then 1 and 3 trade places and row 2
        // stays. Only columns * Bytes of a row are touched, so bytes between that and the pitch
        // keep their value.
        for (uint32_t y = 0; y < rows / 2; ++y) {
            uint8_t* a = level + (size_t)y * pitch;
            uint8_t* b = level + (size_t)(rows - 1 - y) * pitch;
            for (uint32_t x = 0; x < columns; ++x, a += Bytes, b += Bytes) {
                memcpy(t, a, Bytes);
                memcpy(a, b, Bytes);
                memcpy(b, t, Bytes);
            }
        }
    }
    if (X) {
        for (uint32_t y = 0; y < rows; ++y) {
            uint8_t* row = level + (size_t)y * pitch;
            for (uint32_t x = 0; x < columns / 2; ++x) {
                uint8_t* a = row + (size_t)x * Bytes;
                uint8_t* b = row + (size_t)(columns - 1 - x) * Bytes;
                memcpy(t, a, Bytes);
                memcpy(a, b, Bytes);
                memcpy(b, t, Bytes);
            }
        }
    }
}

// For plain formats the kind is the bit count itself, so kind 24 moves cells of 3 bytes.
template <uint32_t Bits, bool X, bool Y>
void FlipPlain(uint8_t* level, const Coord2u& dims, uint32_t pitch) {
    FlipCells<Bits / 8, X, Y>(level, dims.x, dims.y, pitch);
}

// The fields of bitsPerField bits of pixel k = 4y + x, mirrored inside the
// area w x h.
uint64_t PermuteFields(uint64_t fields, uint32_t bitsPerField, uint32_t w, uint32_t h, uint32_t flipX,
                       uint32_t flipY) {
    // Starting from a copy leaves the fields outside w x h as they were. Reads come from the
    // untouched input, so a field already written is never picked up again as a source.
    uint64_t mask = (1ull << bitsPerField) - 1, out = fields;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t from = (4 * y + x) * bitsPerField;
            // The row step is 4 even in a narrower area, because a block stores four pixels per
            // row. With w = h = 2, flipX only and 3-bit codes, pixel (0, 1) moves from bit 12 to
            // bit 15.
            uint32_t to = (4 * (flipY ? h - 1 - y : y) + (flipX ? w - 1 - x : x)) * bitsPerField;
            out = (out & ~(mask << to)) | ((fields >> from) & mask) << to;
        }
    }
    return out;
}

// Bytes 0-3 stay as they are: the order of the two endpoints selects four- or three-colour mode,
// so exchanging them would change what the indices mean.
void PermuteColor(uint8_t* color, uint32_t w, uint32_t h, uint32_t flipX, uint32_t flipY) {
    Store32(color + 4, (uint32_t)PermuteFields(Load32(color + 4), 2, w, h, flipX, flipY));
}
void PermuteExplicit(uint8_t* alpha, uint32_t w, uint32_t h, uint32_t flipX, uint32_t flipY) {
    Store64(alpha, PermuteFields(Load64(alpha), 4, w, h, flipX, flipY));
}
void PermuteInterp(uint8_t* alpha, uint32_t w, uint32_t h, uint32_t flipX, uint32_t flipY) {
    // The low 16 bits hold alpha0 and alpha1, whose order selects the 7-step or 5-step ramp. They
    // are put back unchanged under the 48 bits of moved codes.
    uint64_t v = Load64(alpha);
    uint64_t codes = PermuteFields(v >> 16, 3, w, h, flipX, flipY);
    Store64(alpha, (v & 0xffff) | codes << 16);
}

void PermuteBlock(uint8_t* block, uint32_t kind, uint32_t w, uint32_t h, uint32_t flipX, uint32_t flipY) {
    switch (kind) {
    case IMG_FLIP_KIND_DXT1: PermuteColor(block, w, h, flipX, flipY); break;
    case IMG_FLIP_KIND_EXPLICIT:
        PermuteExplicit(block, w, h, flipX, flipY);
        PermuteColor(block + 8, w, h, flipX, flipY);
        break;
    case IMG_FLIP_KIND_INTERP:
        PermuteInterp(block, w, h, flipX, flipY);
        PermuteColor(block + 8, w, h, flipX, flipY);
        break;
    case IMG_FLIP_KIND_ALPHA: PermuteInterp(block, w, h, flipX, flipY); break;
    default: ASSERT_NO_CASE(kind);
    }
}

// Blocks trade places, then every block is mirrored inside. A side that is
// not whole blocks (only ever the side that is not flipped) counts its
// partial block too.
template <uint32_t Kind, bool X, bool Y>
void FlipBlocks(uint8_t* level, const Coord2u& dims, uint32_t pitch) {
    constexpr uint32_t BYTES = Kind == IMG_FLIP_KIND_DXT1 || Kind == IMG_FLIP_KIND_ALPHA ? 8 : 16;
    // Rounded up: a level 8 wide and 2 high, mirrored only in x, has two columns and one row of
    // blocks. Permuting its blocks as full 4 x 4 is right, since no field changes row.
    uint32_t columns = (dims.x + 3) / 4, rows = (dims.y + 3) / 4;
    FlipCells<BYTES, X, Y>(level, columns, rows, pitch);
    for (uint32_t y = 0; y < rows; ++y) {
        uint8_t* block = level + (size_t)y * pitch;
        for (uint32_t x = 0; x < columns; ++x, block += BYTES)
            PermuteBlock(block, Kind, 4, 4, X, Y);
    }
}

// Plain bit counts and the block kinds 0-3 share one number space. A plain format whose bit count
// has no kernel gets a kind that ImgFlipFind cannot find.
uint32_t FormatKind(EGrFormat format) {
    if (!(ImgFmtClassify(format) & IMG_FMT_COMPRESSED))
        return ImgFmtGetBitCount(format);
    switch (format) {
    case GR_FORMAT_DXT1: return IMG_FLIP_KIND_DXT1;
    case GR_FORMAT_DXT2:
    case GR_FORMAT_DXT3: return IMG_FLIP_KIND_EXPLICIT;
    // Normal maps share the layout of interpolated alpha and colour.
    case GR_FORMAT_DXT4:
    case GR_FORMAT_DXT5:
    case GR_FORMAT_DXTL:
    case GR_FORMAT_DXTN: return IMG_FLIP_KIND_INTERP;
    case GR_FORMAT_DXTA: return IMG_FLIP_KIND_ALPHA;
    default: ASSERT_NO_CASE(format); return 0;
    }
}

// Next mip side, rounded down but never below 1: 5, 2, 1, 1.
uint32_t HalfSide(uint32_t side) { return side > 1 ? side >> 1 : 1; }

// Three entries per kind; the pair (0, 0) has none because ImgFlip returns before looking it up.
// The key's flags and the kernel's template flags must agree.
#define FLIPPERS(kind, kernel)                                                                                   \
    {kind, 1, 0, kernel<kind, true, false>}, {kind, 0, 1, kernel<kind, false, true>},                             \
        {kind, 1, 1, kernel<kind, true, true>}

// The table links the objects through their m_link, so they need static storage and must stay at
// their address.
void RegisterAll() {
    static CImgFlipper s_flippers[] = {
        FLIPPERS(8, FlipPlain),
        FLIPPERS(16, FlipPlain),
        FLIPPERS(24, FlipPlain),
        FLIPPERS(32, FlipPlain),
        FLIPPERS(IMG_FLIP_KIND_DXT1, FlipBlocks),
        FLIPPERS(IMG_FLIP_KIND_EXPLICIT, FlipBlocks),
        FLIPPERS(IMG_FLIP_KIND_INTERP, FlipBlocks),
        FLIPPERS(IMG_FLIP_KIND_ALPHA, FlipBlocks),
    };
    (void)s_flippers;
}

}  // namespace

CImgFlipper::CImgFlipper(uint32_t kind, uint32_t flipX, uint32_t flipY, ImgFlipKernel kernel)
    : m_kind(kind), m_flipX(flipX), m_flipY(flipY), m_kernel(kernel) {
    // The hash must come from the same ImgFlipKey function that lookups use. With flags of 0 or 1
    // it is distinct for each key: kind 1 with flipX alone gives 6.
    Registry().Add(this, ImgFlipKey{kind, flipX, flipY}.GetHash());
}

const ImgFlipTable& ImgFlipGetRegistry() {
    // The static's initialiser runs RegisterAll once, on the first call, before any lookup can see
    // the table.
    static const bool s_registered = (RegisterAll(), true);
    (void)s_registered;
    return Registry();
}

const CImgFlipper* ImgFlipFind(uint32_t kind, uint32_t flipX, uint32_t flipY) {
    return ImgFlipGetRegistry().Find(ImgFlipKey{kind, flipX, flipY});
}

// A side above 4 would make x run into the next row's fields. A side of 1 is valid and leaves that
// direction unchanged.
void ImgFlipInBlock(uint8_t* block, uint32_t kind, const Coord2u& dims, uint32_t flipX, uint32_t flipY) {
    ASSERT(dims.x);
    ASSERT(dims.y);
    ASSERT(dims.x <= 4 && dims.y <= 4);
    PermuteBlock(block, kind, dims.x, dims.y, flipX, flipY);
}

// Levels pass through three stages in order, sharing the level counter and dims. DXT1 at 16 x 16
// flips 16, 8 and 4 as whole blocks, then 2 and 1 inside their block. At 12 x 12 only the first
// level is whole blocks; 6, 3 and 1 all take the buffered path.
void ImgFlip(const ImgLevel* bits, EGrFormat format, uint32_t width, uint32_t height, uint32_t levels, uint32_t flipX,
             uint32_t flipY) {
    ASSERT(flipX <= 1 && flipY <= 1);
    if (!flipX && !flipY)
        return;
    Coord2u block = ImgFmtGetBlockSize(format);
    uint32_t bitCount = ImgFmtGetBitCount(format);
    uint32_t kind = FormatKind(format);
    const CImgFlipper* fullFlip = ImgFlipFind(kind, flipX, flipY);
    ASSERT(fullFlip);

    Coord2u dims = {width, height};
    uint32_t level = 0;
    // Only flipped directions need whole blocks; the other side may end in a partial one.
    for (; level < levels && (!flipX || !(dims.x % block.x)) && (!flipY || !(dims.y % block.y)); ++level) {
        // Bytes per row of blocks: DXT1 at width 10 rounds up to 12, and 12 * 4 * 4 / 8 = 24,
        // three blocks of 8 bytes.
        uint32_t pitch = MathNextMultiplePow2(dims.x, block.x) * bitCount * block.y / 8;
        fullFlip->Flip(bits[level], dims, pitch);
        dims = {HalfSide(dims.x), HalfSide(dims.y)};
    }
    // Both sides must fit in one block. A DXT1 level of 2 x 8 mirrored in x fails here, as it
    // spans two blocks, and goes to the buffer.
    for (; level < levels && dims.x <= block.x && dims.y <= block.y; ++level) {
        ImgFlipInBlock(bits[level], kind, dims, flipX, flipY);
        dims = {HalfSide(dims.x), HalfSide(dims.y)};
    }
    if (level == levels)
        return;

    const CImgFlipper* bufferedFlip = ImgFlipFind(32, flipX, flipY);
    ASSERT(bufferedFlip);
    // Sides never grow from level to level, so a buffer sized for the first remaining level serves
    // the rest. The 64-bit product keeps the size from wrapping before the check.
    uint64_t bytes = (uint64_t)dims.x * dims.y * 4;
    ASSERT(bytes < IMG_MAX_BLOCK_BYTES);
    ImgLevel buffer = (ImgLevel)MEMREALLOC(nullptr, (size_t)bytes, 0);
    // Once here, the remaining levels stay on this path, even those that would fit in one block.
    // Converting back encodes the pixels anew, so compressed data may change beyond the mirroring.
    for (; level < levels; ++level) {
        ImgBlt(&buffer, nullptr, GR_FORMAT_ARGB8888, nullptr, &bits[level], nullptr, format, nullptr, dims, 1, 0,
               nullptr);
        bufferedFlip->Flip(buffer, dims, dims.x * 4);
        ImgBlt(&bits[level], nullptr, format, nullptr, &buffer, nullptr, GR_FORMAT_ARGB8888, nullptr, dims, 1, 0,
               nullptr);
        dims = {HalfSide(dims.x), HalfSide(dims.y)};
    }
    MemFree(buffer);
}
