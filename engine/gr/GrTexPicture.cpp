// The frame system's blit into textures (image lists): from another texture
// or from pixels the caller holds, as one queued change of the destination.
//
// Pixels become a one-level source texture of their own (the rectangle's
// area copied to its top-left corner, the rest zero, sides rounded up to
// powers of two of at least 4), so the change waits, like a blit from a
// texture, for everything issued before it; the queued change keeps that
// source alive until it is applied. A rectangle of a block-compressed
// picture starts on a block edge.
#include "engine/gr/GrInt.h"

#include "base/os/Mem.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t SourceSide(uint32_t pixels) {
    uint32_t side = 4;
    while (side < pixels)
        side <<= 1;
    return side;
}

// The texture of the picture's rectangle {x0, y0, x1, y1} (already clipped
// to the picture and not empty), the area at its top-left corner.
HGrTexture PictureTexture(const GrPicture& picture, const uint32_t rect[4]) {
    EGrFormat format = (EGrFormat)picture.format;
    ASSERT(format < GR_FORMATS);
    Coord2u  block = ImgFmtGetBlockSize(format);
    uint32_t blockBytes = ImgFmtGetBitCount(format) * block.x * block.y / 8;
    ASSERT(!(rect[0] % block.x) && !(rect[1] % block.y));
    const uint32_t width = rect[2] - rect[0], height = rect[3] - rect[1];
    const uint32_t dims[2] = {SourceSide(width), SourceSide(height)};
    Coord2u        size = {dims[0], dims[1]};
    ImgBits        bits = ImgMemAlloc(format, size, 0, nullptr);
    memset(bits[0], 0, ImgCalcFormatLevelSize(format, size, 0));
    uint32_t rowBytes = (width + block.x - 1) / block.x * blockBytes;
    uint32_t destPitch = dims[0] / block.x * blockBytes;
    uint32_t rows = (height + block.y - 1) / block.y;
    const uint8_t* from = (const uint8_t*)picture.bits + (size_t)(rect[1] / block.y) * picture.pitch +
                          (size_t)(rect[0] / block.x) * blockBytes;
    for (uint32_t row = 0; row < rows; ++row)
        memcpy(bits[0] + (size_t)row * destPitch, from + (size_t)row * picture.pitch, rowBytes);
    return GrTextureCreate(bits, format, dims, 1,
                           GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_NO_MIP_LEVELS | GR_TEXTURE_BLIT_SOURCE);
}

}  // namespace

void GrTextureBlt(HGrTexture dst, const uint32_t point[2], HGrTexture srcTexture, const GrPicture* srcPicture,
                  const uint32_t rect[4], uint32_t bltFlags, uint32_t blend) {
    uint32_t flags = bltFlags | (blend ? (uint32_t)GR_BLT_BLEND : 0);
    if (srcTexture) {
        GrTextureBlt(dst, point, srcTexture, rect, 0, flags);
        return;
    }
    ASSERT(srcPicture);
    ASSERT(srcPicture->bits);
    const uint32_t clipped[4] = {rect[0], rect[1], std::min(rect[2], srcPicture->width),
                                 std::min(rect[3], srcPicture->height)};
    if (clipped[2] <= clipped[0] || clipped[3] <= clipped[1])
        return;
    HGrTexture     source = PictureTexture(*srcPicture, clipped);
    const uint32_t whole[4] = {0, 0, clipped[2] - clipped[0], clipped[3] - clipped[1]};
    GrTextureBlt(dst, point, source, whole, 0, flags);
    HandleClose(source);
}
