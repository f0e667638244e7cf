// Level counts and level sizes.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/rtl/Math.h"

uint32_t ImgCalcLevelCount(const Coord2u& dims) {
    ASSERT(dims.x);
    ASSERT(dims.y);
    uint32_t m = dims.x > dims.y ? dims.x : dims.y;
    uint32_t h = MathHighBitPos(m);
    // A side that is no power of two rounds its log2 to the nearer power.
    if (!MathIsPow2(m) && (m & (1u << (h - 1))))
        return h + 2;
    return h + 1;
}

static uint64_t RoundUpPow2(uint64_t value, uint32_t multiple) {
    ASSERT(multiple);
    ASSERT(MathIsPow2(multiple));
    return (value + multiple - 1) & ~(uint64_t)(multiple - 1);
}

uint64_t ImgCalcLevelSize64(uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims, uint32_t level) {
    uint32_t w = level < 32 ? dims.x >> level : 0;
    uint32_t h = level < 32 ? dims.y >> level : 0;
    uint64_t bw = RoundUpPow2(w ? w : 1, blockSize.x);
    uint64_t bh = RoundUpPow2(h ? h : 1, blockSize.y);
    if (bw > (UINT64_MAX / 32) / bh)
        return UINT64_MAX;  // far beyond any block; saturates instead of wrapping
    return bw * bh * bitCount / 8;
}

uint32_t ImgCalcLevelSize(uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims, uint32_t level) {
    uint64_t bytes = ImgCalcLevelSize64(bitCount, blockSize, dims, level);
    ASSERT(bytes < IMG_MAX_BLOCK_BYTES);
    return (uint32_t)bytes;
}

uint32_t ImgCalcFormatLevelSize(EGrFormat format, const Coord2u& dims, uint32_t level) {
    return ImgCalcLevelSize(ImgFmtGetBitCount(format), ImgFmtGetBlockSize(format), dims, level);
}
