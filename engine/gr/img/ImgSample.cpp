// Alpha of the nearest texel of a DXT5 level.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/rtl/Math.h"

uint32_t ImgSampleAlpha(const uint8_t* bits, EGrFormat format, const Coord2u& dims, float u, float v) {
    ASSERT(bits);
    ASSERT(format == GR_FORMAT_DXT5);
    ASSERT(dims.x && dims.y);
    ASSERT(u >= 0 && u <= 1 && v >= 0 && v <= 1);
    uint32_t x = MathFloatToUnsignedFloor((float)(dims.x - 1) * u);
    uint32_t y = MathFloatToUnsignedFloor((float)(dims.y - 1) * v);
    // Rows of blocks are ceil(width / 4) blocks long, also for levels
    // narrower than a block.
    const uint8_t* block = bits + ((size_t)(y / 4) * ((dims.x + 3) / 4) + x / 4) * 16;
    uint32_t k = 4 * (y % 4) + x % 4;
    uint32_t a0 = block[0], a1 = block[1];
    uint64_t codes = 0;
    for (uint32_t i = 0; i < 6; ++i)
        codes |= (uint64_t)block[2 + i] << (8 * i);
    uint32_t m = (codes >> (3 * k)) & 7;
    if (m == 0)
        return a0;
    if (m == 1)
        return a1;
    if (a0 > a1)
        return ((m - 1) * a1 + (8 - m) * a0 + 3) / 7;
    if (m == 6)
        return 0;
    if (m == 7)
        return 255;
    return ((m - 1) * a1 + (6 - m) * a0 + 3) / 5;
}
