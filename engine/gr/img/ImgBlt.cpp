// Converter registry and the whole-image blit.
#include "engine/gr/img/ImgBlt.h"
#include "base/os/win32/exe/Err.h"
#include "base/os/win32/exe/Mem.h"
#include "base/rtl/Math.h"

static ImgBltTable& Registry() {
    static ImgBltTable s_blitters(HASH_OFFSET(CImgBlitter, m_link), 8);
    return s_blitters;
}

CImgBlitter::CImgBlitter(EGrFormat destFormat, EGrFormat sourceFormat, uint32_t flags)
    : m_destFormat(destFormat), m_sourceFormat(sourceFormat), m_flags(flags) {
    ImgBltKey key = {destFormat, sourceFormat, flags};
    Registry().Add(this, key.GetHash());
}

const ImgBltTable& ImgBltGetRegistry() {
    static const bool s_registered = (ImgBltRegisterAll(), true);
    (void)s_registered;
    return Registry();
}

CImgBlitter* ImgBltFind(EGrFormat destFormat, EGrFormat sourceFormat, uint32_t flags) {
    return ImgBltGetRegistry().Find(ImgBltKey{destFormat, sourceFormat, flags});
}

void ImgBltSelect(EGrFormat destFormat, EGrFormat sourceFormat, uint32_t flags, bool samePalette,
                  CImgBlitter** passOne, CImgBlitter** passTwo) {
    *passTwo = nullptr;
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

static uint32_t CalcPitch(uint32_t bitCount, const Coord2u& blockSize, uint32_t width) {
    uint64_t pitch = (uint64_t)MathNextMultiplePow2(width, blockSize.x) * blockSize.y * bitCount / 8;
    ASSERT(pitch < IMG_MAX_BLOCK_BYTES);
    return (uint32_t)pitch;
}

static uint32_t HalfSide(uint32_t side) { return side > 1 ? side >> 1 : 1; }

void ImgBltCalcPitches(EGrFormat format, uint32_t width, uint32_t levels, uint32_t* pitches) {
    uint32_t bitCount = ImgFmtGetBitCount(format);
    Coord2u blockSize = ImgFmtGetBlockSize(format);
    for (uint32_t i = 0; i < levels; ++i, width = HalfSide(width))
        pitches[i] = CalcPitch(bitCount, blockSize, width);
}

void ImgBlt(const ImgLevel* destBits, uint32_t* destPalette, EGrFormat destFormat, const uint32_t* destPitches,
            const ImgLevel* sourceBits, const uint32_t* sourcePalette, EGrFormat sourceFormat,
            const uint32_t* sourcePitches, const Coord2u& dims, uint32_t levels, uint32_t flags, uint32_t* passes) {
    if (ImgFmtClassify(destFormat) & IMG_FMT_PALETTED)
        ASSERT(destPalette);
    else
        destPalette = nullptr;
    if (ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED)
        ASSERT(sourcePalette);
    else
        sourcePalette = nullptr;

    CImgBlitter *passOne, *passTwo;
    ImgBltSelect(destFormat, sourceFormat, flags, destPalette == sourcePalette, &passOne, &passTwo);

    uint8_t* buffer = nullptr;
    if (passTwo) {
        uint64_t bytes = (uint64_t)dims.x * dims.y * 4;
        ASSERT(bytes < IMG_MAX_BLOCK_BYTES);
        if (bytes)
            buffer = (uint8_t*)MEMREALLOC(nullptr, (size_t)bytes, 0);
    }
    uint8_t* inverse = destPalette ? ImgPalCreateInverse(destPalette) : nullptr;

    uint32_t destBitCount = ImgFmtGetBitCount(destFormat), sourceBitCount = ImgFmtGetBitCount(sourceFormat);
    Coord2u destBlock = ImgFmtGetBlockSize(destFormat), sourceBlock = ImgFmtGetBlockSize(sourceFormat);
    Coord2u size = dims;
    for (uint32_t level = 0; level < levels; ++level) {
        ASSERT(destBits[level]);
        ASSERT(sourceBits[level]);
        uint32_t destPitch = destPitches ? destPitches[level] : CalcPitch(destBitCount, destBlock, size.x);
        uint32_t sourcePitch = sourcePitches ? sourcePitches[level] : CalcPitch(sourceBitCount, sourceBlock, size.x);
        if (!passTwo) {
            passOne->Blt(destBits[level], destPalette, inverse, destPitch, sourceBits[level], sourcePalette,
                         sourcePitch, size.x, size.y);
        } else {
            passOne->Blt(buffer, nullptr, nullptr, size.x * 4, sourceBits[level], sourcePalette, sourcePitch, size.x,
                         size.y);
            passTwo->Blt(destBits[level], destPalette, inverse, destPitch, buffer, nullptr, size.x * 4, size.x,
                         size.y);
        }
        size.x = HalfSide(size.x);
        size.y = HalfSide(size.y);
    }

    if (inverse)
        ImgPalFreeInverse(inverse);
    MemFree(buffer);
    if (passes)
        *passes = passTwo ? 2 : 1;
}
