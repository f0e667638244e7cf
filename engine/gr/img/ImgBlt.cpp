// Converter registry and the whole-image blit.
#include "engine/gr/img/ImgBlt.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Math.h"

// Converts images between pixel formats, mip level by mip level, with blitters that enter
// themselves in one shared hash table keyed by destination format, source format and flags. A blit
// begins a plan, which looks up one blitter or a pair going through ARGB 8888, then runs that plan
// once per converted level and ends it to release its memory. Whole images are converted at all
// their levels. Rectangles are converted as long as source and destination grids line up, and what
// remains is shrunk from the destination level above, so levels must be finished in ascending
// order.
static ImgBltTable& Registry() {
    // Being local to the function, the table is built on first use, so a blitter constructed
    // during static initialization still finds it ready.
    static ImgBltTable s_blitters(HASH_OFFSET(CImgBlitter, m_link), 8);
    return s_blitters;
}

// The table links the object itself through m_link, so a blitter has to stay alive at its address
// for as long as lookups can reach it.
CImgBlitter::CImgBlitter(EGrFormat destFormat, EGrFormat sourceFormat, uint32_t flags)
    : m_destFormat(destFormat), m_sourceFormat(sourceFormat), m_flags(flags) {
    ImgBltKey key = {destFormat, sourceFormat, flags};
    Registry().Add(this, key.GetHash());
}

const ImgBltTable& ImgBltGetRegistry() {
    // The comma expression runs the registration once, on the first call. Code reached from
    // ImgBltRegisterAll must use Registry() as the constructor does, because coming back here
    // would re-enter the initialization of this static.
    static const bool s_registered = (ImgBltRegisterAll(), true);
    (void)s_registered;
    return Registry();
}

CImgBlitter* ImgBltFind(EGrFormat destFormat, EGrFormat sourceFormat, uint32_t flags) {
    return ImgBltGetRegistry().Find(ImgBltKey{destFormat, sourceFormat, flags});
}

// Leaves passTwo null when one blitter does the whole job; otherwise both are set and the caller
// has to supply an ARGB 8888 buffer between them.
void ImgBltSelect(EGrFormat destFormat, EGrFormat sourceFormat, uint32_t flags, bool samePalette,
                  CImgBlitter** passOne, CImgBlitter** passTwo) {
    *passTwo = nullptr;
    // Equal formats with different palettes skip the direct lookup unless blending is asked for:
    // the same index may mean another color in each palette, so the pixels go through ARGB 8888
    // and are matched anew. The flags go to the second pass alone, as that is the one writing the
    // real destination.
    if (destFormat != sourceFormat || (flags & GR_BLT_BLEND) || samePalette) {
        *passOne = ImgBltFind(destFormat, sourceFormat, flags);
        if (*passOne)
            return;
    }
    *passOne = ImgBltFind(GR_FORMAT_ARGB8888, sourceFormat, 0);
    *passTwo = ImgBltFind(destFormat, GR_FORMAT_ARGB8888, flags);
    ASSERT(*passOne);
    ASSERT(*passTwo);
}

// Gives the bytes in one row of blocks, not one row of pixels. With 4 bits per pixel, 4x4 blocks
// and a width of 10, the width rounds up to 12 and the pitch is 12 * 4 * 4 / 8 = 24, three blocks
// of 8 bytes.
static uint32_t CalcPitch(uint32_t bitCount, const Coord2u& blockSize, uint32_t width) {
    uint64_t pitch = (uint64_t)MathNextMultiplePow2(width, blockSize.x) * blockSize.y * bitCount / 8;
    ASSERT(pitch < IMG_MAX_BLOCK_BYTES);
    return (uint32_t)pitch;
}

static uint32_t HalfSide(uint32_t side) { return side > 1 ? side >> 1 : 1; }
// A side at a level: halved `level` times, never below 1.
static uint32_t LevelSide(uint32_t side, uint32_t level) {
    // Shifting a 32-bit value by 32 or more is undefined, so such levels are set to 0 here and
    // then raised to 1.
    side = level < 32 ? side >> level : 0;
    return side ? side : 1;
}

// The pitches array needs room for `levels` entries. A width of 5 yields pitches for widths 5, 2,
// 1, 1 and so on.
void ImgBltCalcPitches(EGrFormat format, uint32_t width, uint32_t levels, uint32_t* pitches) {
    uint32_t bitCount = ImgFmtGetBitCount(format);
    Coord2u blockSize = ImgFmtGetBlockSize(format);
    for (uint32_t i = 0; i < levels; ++i, width = HalfSide(width))
        pitches[i] = CalcPitch(bitCount, blockSize, width);
}

namespace {

// One conversion between two formats: the blitter or the two passes through
// ARGB 8888, the palettes and the inverse palette, and the buffer of the
// first pass (for areas of at most bufferPixels pixels).
struct BltPlan {
    CImgBlitter*    passOne;
    // Null for a direct conversion; PlanRun and PlanEnd test this field to tell one pass from two.
    CImgBlitter*    passTwo;
    uint32_t*       destPalette;
    const uint32_t* sourcePalette;
    // Owned by the plan and null unless the destination is paletted.
    uint8_t*        inverse;
    uint8_t*        buffer;
};

// Must be paired with PlanEnd, which frees the inverse palette and buffer obtained here.
void PlanBegin(BltPlan* plan, EGrFormat destFormat, uint32_t* destPalette, EGrFormat sourceFormat,
               const uint32_t* sourcePalette, uint32_t flags, uint64_t bufferPixels) {
    if (ImgFmtClassify(destFormat) & IMG_FMT_PALETTED)
        ASSERT(destPalette);
    else
        destPalette = nullptr;
    if (ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED)
        ASSERT(sourcePalette);
    else
        sourcePalette = nullptr;
    plan->destPalette = destPalette;
    plan->sourcePalette = sourcePalette;
    // Palettes are compared by address, so two equal copies count as different. Unpaletted formats
    // have had theirs set to null above, which makes two of them compare as the same palette.
    ImgBltSelect(destFormat, sourceFormat, flags, destPalette == sourcePalette, &plan->passOne, &plan->passTwo);
    plan->buffer = nullptr;
    if (plan->passTwo) {
        // An ARGB 8888 pixel takes 4 bytes. The product is formed in 64 bits so that the limit is
        // checked before the cast to size_t.
        uint64_t bytes = bufferPixels * 4;
        ASSERT(bytes < IMG_MAX_BLOCK_BYTES);
        if (bytes)
            plan->buffer = (uint8_t*)MEMREALLOC(nullptr, (size_t)bytes, 0);
    }
    // Built once here and shared by all levels the plan converts.
    plan->inverse = destPalette ? ImgPalCreateInverse(destPalette) : nullptr;
}

// size may not cover more pixels than the bufferPixels given to PlanBegin, since the first pass
// fills the buffer with tightly packed rows of size.x * 4 bytes.
void PlanRun(const BltPlan& plan, uint8_t* dest, uint32_t destPitch, const uint8_t* source, uint32_t sourcePitch,
             const Coord2u& size) {
    if (!plan.passTwo) {
        plan.passOne->Blt(dest, plan.destPalette, plan.inverse, destPitch, source, plan.sourcePalette, sourcePitch,
                          size.x, size.y);
    } else {
        plan.passOne->Blt(plan.buffer, nullptr, nullptr, size.x * 4, source, plan.sourcePalette, sourcePitch, size.x,
                          size.y);
        plan.passTwo->Blt(dest, plan.destPalette, plan.inverse, destPitch, plan.buffer, nullptr, size.x * 4, size.x,
                          size.y);
    }
}

void PlanEnd(BltPlan* plan, uint32_t* passes) {
    if (plan->inverse)
        ImgPalFreeInverse(plan->inverse);
    MemFree(plan->buffer);
    if (passes)
        *passes = plan->passTwo ? 2 : 1;
}

}  // namespace

void ImgBlt(const ImgLevel* destBits, uint32_t* destPalette, EGrFormat destFormat, const uint32_t* destPitches,
            const ImgLevel* sourceBits, const uint32_t* sourcePalette, EGrFormat sourceFormat,
            const uint32_t* sourcePitches, const Coord2u& dims, uint32_t levels, uint32_t flags, uint32_t* passes) {
    BltPlan plan;
    // The buffer is sized for level 0, the largest, and reused for the smaller levels.
    PlanBegin(&plan, destFormat, destPalette, sourceFormat, sourcePalette, flags, (uint64_t)dims.x * dims.y);
    uint32_t destBitCount = ImgFmtGetBitCount(destFormat), sourceBitCount = ImgFmtGetBitCount(sourceFormat);
    Coord2u destBlock = ImgFmtGetBlockSize(destFormat), sourceBlock = ImgFmtGetBlockSize(sourceFormat);
    Coord2u size = dims;
    for (uint32_t level = 0; level < levels; ++level) {
        ASSERT(destBits[level]);
        ASSERT(sourceBits[level]);
        // A null pitch array means tightly packed levels, so the pitch is derived from the current
        // width.
        uint32_t destPitch = destPitches ? destPitches[level] : CalcPitch(destBitCount, destBlock, size.x);
        uint32_t sourcePitch = sourcePitches ? sourcePitches[level] : CalcPitch(sourceBitCount, sourceBlock, size.x);
        PlanRun(plan, destBits[level], destPitch, sourceBits[level], sourcePitch, size);
        size.x = HalfSide(size.x);
        size.y = HalfSide(size.y);
    }
    PlanEnd(&plan, passes);
}

// ---------------------------------------------------------------------------
// Rectangle blit with mip upkeep
//
// Each start coordinate is kept exactly, in blocks of its own image at the
// current level, as p + n / d (d a power of two). The destination's end is
// kept rounded down (f) and up (c). Products of fractions are taken in 64
// bits, so chains of any length keep their phases exact.

namespace {

// Stands for p + n / d with n below d. Halve keeps this exact: 5 becomes 2 + 1/2, then 1 + 1/4.
struct RectFrac {
    uint64_t p, n, d;
    void Halve() {
        // Halving an odd p leaves half a block over, so the fraction becomes (n + d) / 2d; for an
        // even p it is n / 2d. With no fraction at all, d stays as it is and the later products
        // stay small.
        if (p & 1) {
            n += d;
            d *= 2;
        } else if (n) {
            d *= 2;
        }
        p >>= 1;
    }
    uint64_t Up() const { return p + (n != 0); }
    // Numerator, over d, of the distance from the exact start to Up(). For 1 + 1/4, Up() is 2 and
    // Rest() is 3.
    uint64_t Rest() const { return n ? d - n : 0; }
};

// The logs turn pixel coordinates into block coordinates by shifting, and the masks test
// alignment, so block sides have to be powers of two. A 4x4 block at 4 bits per pixel has logs of
// 2, masks of 3 and 8 bytes.
struct BlockGeometry {
    Coord2u  size;
    uint32_t logX, logY;
    uint32_t bytes;
    uint32_t maskX, maskY;
};

BlockGeometry GeometryOf(EGrFormat format) {
    BlockGeometry g;
    g.size = ImgFmtGetBlockSize(format);
    g.logX = MathHighBitPos(g.size.x);
    g.logY = MathHighBitPos(g.size.y);
    g.bytes = ImgFmtGetBitCount(format) * g.size.x * g.size.y / 8;
    g.maskX = g.size.x - 1;
    g.maskY = g.size.y - 1;
    return g;
}

// Moves the start of the image with the smaller blocks to the pixel where the
// other image's rounded-up start lies.
void AlignStarts(const RectFrac& dest, uint32_t destLog, uint64_t* destUp, const RectFrac& source,
                 uint32_t sourceLog, uint64_t* sourceUp) {
    // Both distances are brought to this common denominator in units of the smaller block. With
    // 4x4 destination blocks starting at 2 + 1/2 and source pixels at 6, the destination rounds up
    // to block 3, two pixels on, and the source moves by (1 * 1 * 4 - 0) / 2 = 2 to pixel 8. The
    // difference is whole and not negative because the fractions are zero at level 0 and InPhase
    // has passed before later calls.
    uint64_t denominator = source.d * dest.d;
    if (destLog > sourceLog)
        *sourceUp += (dest.Rest() * source.d * (1ull << (destLog - sourceLog)) - source.Rest() * dest.d) / denominator;
    else if (destLog < sourceLog)
        *destUp += (source.Rest() * dest.d * (1ull << (sourceLog - destLog)) - dest.Rest() * source.d) / denominator;
}

// True while both starts fall on the same pixel and block grid.
bool InPhase(const RectFrac& dest, uint32_t destLog, const RectFrac& source, uint32_t sourceLog) {
    // Cross-multiplying gives both fractions the denominator m, and the remainder by m drops whole
    // pixels. Starts 5 and 4 with 1x1 blocks become 2 + 1/2 and 2 at level 1: m is 2, the
    // remainders are 1 and 0, and the grids are out of phase.
    uint64_t m = source.d * dest.d;
    if ((source.n * (1ull << sourceLog) * dest.d) % m != (dest.n * (1ull << destLog) * source.d) % m)
        return false;
    if (!destLog && !sourceLog)
        return true;
    // The larger block's fraction is scaled to units of the smaller block, so both can be compared
    // modulo one small block.
    uint32_t sourceShift = sourceLog > destLog ? sourceLog - destLog : 0;
    uint32_t destShift = destLog > sourceLog ? destLog - sourceLog : 0;
    return (source.n * dest.d * (1ull << sourceShift)) % m == (dest.n * source.d * (1ull << destShift)) % m;
}

void ShrinkArea(const ImgLevel* destBits, EGrFormat format, const Coord2u& dims, const uint32_t* pitches,
                const BlockGeometry& g, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1, uint32_t level) {
    ImgRect r = {(uint32_t)x0, (uint32_t)y0, (uint32_t)x1, (uint32_t)y1};
    ImgBltShrinkRect(destBits, format, dims, pitches, g.size, g.bytes, r, level);
}

}  // namespace

// Rebuilds a rectangle, given in blocks of `level`, from the level above it, which must already
// hold its final pixels.
void ImgBltShrinkRect(const ImgLevel* destBits, EGrFormat destFormat, const Coord2u& destDims,
                      const uint32_t* destPitches, const Coord2u& blockDims, uint32_t bytesPerBlock,
                      const ImgRect& rect, uint32_t level) {
    ASSERT(MathIsPow2(destDims.x));
    ASSERT(MathIsPow2(destDims.y));
    ASSERT(rect.x1 > rect.x0);
    ASSERT(rect.y1 > rect.y0);
    ASSERT(level);
    uint32_t pitches[2];
    if (destPitches) {
        pitches[0] = destPitches[level - 1];
        pitches[1] = destPitches[level];
    } else {
        uint32_t bitCount = ImgFmtGetBitCount(destFormat);
        Coord2u blockSize = ImgFmtGetBlockSize(destFormat);
        pitches[0] = CalcPitch(bitCount, blockSize, LevelSide(destDims.x, level - 1));
        pitches[1] = CalcPitch(bitCount, blockSize, LevelSide(destDims.x, level));
    }
    ImgLevel area[2];
    // A block at this level covers twice its coordinates in the level above, hence the doubled
    // offset there.
    area[0] = destBits[level - 1] + 2 * ((size_t)rect.y0 * pitches[0] + (size_t)rect.x0 * bytesPerBlock);
    area[1] = destBits[level] + (size_t)rect.y0 * pitches[1] + (size_t)rect.x0 * bytesPerBlock;
    uint64_t w = (uint64_t)(rect.x1 - rect.x0) * blockDims.x * 2;
    uint64_t h = (uint64_t)(rect.y1 - rect.y0) * blockDims.y * 2;
    // Shifting back to level 0 shows whether the doubled area is larger than the image, as happens
    // once a level is narrower than a block. With 4-wide blocks, a width of 8 and level 2, one
    // block asks for 8 pixels, but level 1 has 4, so w becomes 4.
    if ((w << (level - 1)) > destDims.x)
        w = LevelSide(destDims.x, level - 1);
    if ((h << (level - 1)) > destDims.y)
        h = LevelSide(destDims.y, level - 1);
    ImgMipGenerate(area, destFormat, Coord2u{(uint32_t)w, (uint32_t)h}, pitches, 1, 2);
}

void ImgBltRect(const ImgLevel* destBits, uint32_t* destPalette, EGrFormat destFormat, const Coord2u& destPos,
                const Coord2u& destDims, const uint32_t* destPitches, const ImgLevel* sourceBits,
                const uint32_t* sourcePalette, EGrFormat sourceFormat, const ImgRect& sourceRect,
                const Coord2u& sourceDims, const uint32_t* sourcePitches, uint32_t levels, uint32_t flags,
                uint32_t* passes) {
    ASSERT(MathIsPow2(destDims.x));
    ASSERT(MathIsPow2(destDims.y));
    ASSERT(MathIsPow2(sourceDims.x));
    ASSERT(MathIsPow2(sourceDims.y));
    // Keeps the unsigned subtractions in the clipping below from wrapping.
    ASSERT(destPos.x <= destDims.x);
    ASSERT(destPos.y <= destDims.y);
    ASSERT(sourceRect.x0 <= sourceDims.x);
    ASSERT(sourceRect.y0 <= sourceDims.y);
    ASSERT(sourceRect.x1 >= sourceRect.x0);
    ASSERT(sourceRect.y1 >= sourceRect.y0);
    ASSERT(!(flags & GR_BLT_PRESERVE_DEST_RGB) || !(flags & GR_BLT_PRESERVE_DEST_ALPHA));
    ASSERT(!(flags & GR_BLT_PRESERVE_DEST_RGB) || (ImgFmtClassify(destFormat) & IMG_FMT_COLOR));
    ASSERT(!(flags & GR_BLT_PRESERVE_DEST_ALPHA) || (ImgFmtClassify(destFormat) & IMG_FMT_ALPHA));

    BlockGeometry dg = GeometryOf(destFormat), sg = GeometryOf(sourceFormat);
    ASSERT(!(destDims.x & dg.maskX));
    ASSERT(!(destDims.y & dg.maskY));
    ASSERT(!(sourceDims.x & sg.maskX));
    ASSERT(!(sourceDims.y & sg.maskY));

    uint32_t width = sourceRect.x1 - sourceRect.x0, height = sourceRect.y1 - sourceRect.y0;
    // Clips to the destination's edge: a 32-wide rectangle placed at 48 in a 64-wide image keeps
    // 16 columns.
    width = width < destDims.x - destPos.x ? width : destDims.x - destPos.x;
    height = height < destDims.y - destPos.y ? height : destDims.y - destPos.y;
    ImgRect destRect = {destPos.x, destPos.y, destPos.x + width, destPos.y + height};
    ASSERT(levels);
    // The clipped area must consist of whole blocks in both images, as the shifts to block
    // coordinates below would drop any remainder.
    ASSERT(!(destRect.x0 & dg.maskX));
    ASSERT(!(destRect.y0 & dg.maskY));
    ASSERT(!(destRect.x1 & dg.maskX));
    ASSERT(!(destRect.y1 & dg.maskY));
    ASSERT(!(sourceRect.x0 & sg.maskX));
    ASSERT(!(sourceRect.y0 & sg.maskY));
    ASSERT(!((sourceRect.x0 + width) & sg.maskX));
    ASSERT(!((sourceRect.y0 + height) & sg.maskY));

    BltPlan plan;
    PlanBegin(&plan, destFormat, destPalette, sourceFormat, sourcePalette, flags, (uint64_t)width * height);
    uint32_t* computed = nullptr;
    if (!destPitches || !sourcePitches) {
        // One allocation holds two arrays of `levels` 4-byte pitches, destination first and source
        // second.
        computed = (uint32_t*)MEMALLOC((size_t)levels * 8, 0);
        if (!destPitches) {
            ImgBltCalcPitches(destFormat, destDims.x, levels, computed);
            destPitches = computed;
        }
        if (!sourcePitches) {
            ImgBltCalcPitches(sourceFormat, sourceDims.x, levels, computed + levels);
            sourcePitches = computed + levels;
        }
    }

    RectFrac dx = {destRect.x0 >> dg.logX, 0, 1}, dy = {destRect.y0 >> dg.logY, 0, 1};
    RectFrac sx = {sourceRect.x0 >> sg.logX, 0, 1}, sy = {sourceRect.y0 >> sg.logY, 0, 1};
    // fx and fy bound the blocks lying fully inside the area, cx and cy those it touches at all.
    // They are equal at level 0 and may part once an odd end is halved.
    uint64_t fx = destRect.x1 >> dg.logX, fy = destRect.y1 >> dg.logY, cx = fx, cy = fy;
    uint32_t level = 0;
    for (;;) {
        uint64_t a = dx.Up(), b = dy.Up(), c = sx.Up(), d = sy.Up();
        AlignStarts(dx, dg.logX, &a, sx, sg.logX, &c);
        AlignStarts(dy, dg.logY, &b, sy, sg.logY, &d);
        // No whole block is left to convert, so this level falls to the rebuild loop. At level 0
        // that would mean an empty area, which is not accepted.
        if (a >= fx || b >= fy) {
            ASSERT(level);
            break;
        }
        ASSERT(destBits[level]);
        ASSERT(sourceBits[level]);
        uint8_t* dest = destBits[level] + (size_t)(a * dg.bytes + b * destPitches[level]);
        const uint8_t* source = sourceBits[level] + (size_t)(d * sourcePitches[level] + c * sg.bytes);
        Coord2u size = {(uint32_t)(fx - a) * dg.size.x, (uint32_t)(fy - b) * dg.size.y};
        PlanRun(plan, dest, destPitches[level], source, sourcePitches[level], size);

        // Blocks the conversion covered only in part come from the level above.
        if (b > dy.p)
            ShrinkArea(destBits, destFormat, destDims, destPitches, dg, dx.p, dy.p, cx, b, level);
        // With 1x1 blocks, columns 5 to 11 (end excluded) become 2 + 1/2 to 5 + 1/2 at level 1.
        // Columns 3 and 4 are converted, while 2 and 5 also cover pixels outside the area and are
        // shrunk from level 0, which already combines old and new pixels.
        if (cy > fy)
            ShrinkArea(destBits, destFormat, destDims, destPitches, dg, dx.p, fy, cx, cy, level);
        // The side strips run from b to fy, because the top and bottom strips already include the
        // corners.
        if (a > dx.p && fy > b)
            ShrinkArea(destBits, destFormat, destDims, destPitches, dg, dx.p, b, a, fy, level);
        if (cx > fx && fy > b)
            ShrinkArea(destBits, destFormat, destDims, destPitches, dg, fx, b, cx, fy, level);

        // The level advances before the coordinates are halved, so that after the breaks below
        // both describe the first level still to be rebuilt.
        if (++level == levels)
            break;
        dx.Halve(), dy.Halve(), sx.Halve(), sy.Halve();
        fx >>= 1, fy >>= 1;
        cx = (cx + 1) >> 1, cy = (cy + 1) >> 1;
        // A side of one block halves to zero whole blocks, which ends the conversion even if the
        // other side is still long.
        if (fx <= dx.p || fy <= dy.p)
            break;
        if (!InPhase(dx, dg.logX, sx, sg.logX) || !InPhase(dy, dg.logY, sy, sg.logY))
            break;
    }

    // Every remaining level is rebuilt from the one above.
    uint64_t x0 = dx.p, y0 = dy.p, x1 = cx, y1 = cy;
    // Starts round down and ends round up, so a touched block is never lost and the area never
    // becomes empty: 5 to 6 becomes 2 to 3, 1 to 2, then 0 to 1.
    for (; level < levels; ++level) {
        ShrinkArea(destBits, destFormat, destDims, destPitches, dg, x0, y0, x1, y1, level);
        x0 >>= 1, y0 >>= 1;
        x1 = (x1 + 1) >> 1, y1 = (y1 + 1) >> 1;
    }

    // destPitches and sourcePitches may point into this memory, so it is released after the last
    // ShrinkArea call.
    MemFree(computed);
    PlanEnd(&plan, passes);
}
