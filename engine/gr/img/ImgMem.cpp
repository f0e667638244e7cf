// Image blocks: layout, allocation, change of level count and validation.
//
// Table entries and face pointers are pointers, so every table size follows
// sizeof(void*). Layouts are summed in 64 bits with saturation, so no
// dimensions wrap into a small block; allocation asserts the block stays below
// IMG_MAX_BLOCK_BYTES, validation answers false instead.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Math.h"

#include <cstring>

// Places an image's level table, optional palette and pixels in one heap block, and does the same
// for the faces of a cube. ImgMemCalcLayout yields the sizes of the parts, allocation reserves
// their sum, and ImgMemInitLevelTable fills in the pointers with the same walk from the smallest
// level to the largest. Because the smallest level comes first, larger levels can be added or
// dropped at the block's end without moving the others. The slot count of a table is not stored:
// it is worked out from the address of the smallest level, and the level count from the first null
// entry. Validation rebuilds the layout from these and compares.
static constexpr uint64_t PTR = sizeof(void*);
// The heap may report more bytes than were asked for; validation accepts up to this many extra.
static constexpr uint64_t HEAP_SLACK = 4096;

// Once a sum has reached UINT64_MAX it stays there through further AddSat and Align4 steps, so one
// check at the end of a calculation is enough.
static uint64_t AddSat(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
static uint64_t Align4(uint64_t v) { return v > UINT64_MAX - 3 ? UINT64_MAX : (v + 3) & ~(uint64_t)3; }

static void AssertBlockSides(const Coord2u& blockSize) {
    ASSERT(MathIsPow2(blockSize.x));
    ASSERT(MathIsPow2(blockSize.y));
}

static void AssertFormat(EGrFormat format) { ASSERT(format < GR_FORMATS); }

static void AssertNotPaletted(EGrFormat format) {
    AssertFormat(format);
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
}

// The requested count cut to the full chain (0 = the full chain).
static uint32_t CutLevels(const Coord2u& dims, uint32_t levels) {
    uint32_t full = ImgCalcLevelCount(dims);
    return (!levels || levels > full) ? full : levels;
}

// Leaves at least five entries beyond the levels. One is needed as the null end mark; the others
// let ImgMemReallocEx add levels without a larger table.
static uint32_t SlotsFor(uint32_t levels) {
    return levels + 5 > IMG_MIN_LEVEL_SLOTS ? levels + 5 : IMG_MIN_LEVEL_SLOTS;
}

// The table needs more slots than levels, so that a null entry ends the list. For a 4x4 image of
// 32 bits per pixel with 3 levels and 14 slots of 8 bytes, the table takes 112 bytes, the levels
// start at 112, 116 and 132, smallest first, and pixelBytes is 4 + 16 + 64 = 84.
void ImgMemCalcLayout(uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims, uint32_t levels,
                      uint32_t levelSlots, bool withPalette, uint64_t* tableBytes, uint64_t* paletteBytes,
                      uint64_t* pixelBytes) {
    ASSERT(levelSlots > levels);
    *tableBytes = levelSlots * PTR;
    *paletteBytes = withPalette ? IMG_PALETTE_BYTES : 0;
    // Offsets run from the start of the block, so rounding applies to a level's position in the
    // block. If a sum saturates, pixelBytes becomes UINT64_MAX - start, and adding the table and
    // palette again gives UINT64_MAX.
    uint64_t start = *tableBytes + *paletteBytes;
    uint64_t offset = start;
    for (uint32_t level = levels; level-- > 0;)
        offset = Align4(AddSat(offset, ImgCalcLevelSize64(bitCount, blockSize, dims, level)));
    *pixelBytes = offset - start;
}

static uint64_t BlockBytes(uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims, uint32_t levels,
                           bool withPalette) {
    uint64_t table, palette, pixels;
    ImgMemCalcLayout(bitCount, blockSize, dims, levels, SlotsFor(levels), withPalette, &table, &palette, &pixels);
    return AddSat(table + palette, pixels);
}

static uint64_t FaceBytes(uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims, uint32_t levels,
                          uint32_t slots) {
    uint64_t table, palette, pixels;
    ImgMemCalcLayout(bitCount, blockSize, dims, levels, slots, false, &table, &palette, &pixels);
    return AddSat(table, pixels);
}

// A cube block is a table of face pointers followed by the faces, each with its own level table.
// The limit is tested by division, since the product itself could wrap.
static uint64_t CubeBytes(uint64_t faceBytes) {
    return faceBytes > (UINT64_MAX - IMG_CUBE_FACES * PTR) / IMG_CUBE_FACES
               ? UINT64_MAX
               : IMG_CUBE_FACES * PTR + IMG_CUBE_FACES * faceBytes;
}

uint64_t ImgMemCalcBlockBytes(EGrFormat format, const Coord2u& dims, uint32_t levels, bool withPalette) {
    AssertFormat(format);
    // A palette asked for with a format that has none is ignored, as in ImgMemAlloc, so this size
    // agrees with what is allocated.
    withPalette = withPalette && (ImgFmtClassify(format) & IMG_FMT_PALETTED);
    levels = CutLevels(dims, levels);
    return BlockBytes(ImgFmtGetBitCount(format), ImgFmtGetBlockSize(format), dims, levels, withPalette);
}

uint64_t ImgMemCalcCubeBytes(EGrFormat format, const Coord2u& dims, uint32_t levels) {
    AssertNotPaletted(format);
    levels = CutLevels(dims, levels);
    uint32_t slots = SlotsFor(levels);
    return CubeBytes(FaceBytes(ImgFmtGetBitCount(format), ImgFmtGetBlockSize(format), dims, levels, slots));
}

// Must step exactly as ImgMemCalcLayout does, or the last level would run past the block. The sums
// here do not saturate, so the total size has to be checked first. The addresses are relative to
// table, which is why it also works for a face inside a cube.
void ImgMemInitLevelTable(ImgBits table, uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims,
                          uint32_t levels, uint32_t levelSlots, uint64_t dataOffset) {
    uint8_t* start = (uint8_t*)table;
    uint64_t offset = dataOffset;
    for (uint32_t level = levels; level-- > 0;) {
        table[level] = start + offset;
        offset = Align4(offset + ImgCalcLevelSize(bitCount, blockSize, dims, level));
    }
    // CountLevels stops at the first of these nulls, and validation expects all of them.
    for (uint32_t i = levels; i < levelSlots; ++i)
        table[i] = nullptr;
}

static void* AllocBlock(uint64_t bytes) {
    // Also guards the cast below: a saturated size fails here and is not cut down to a small
    // size_t.
    ASSERT(bytes < IMG_MAX_BLOCK_BYTES);
    return MEMALLOC((size_t)bytes, 0);
}

// A non-null palette argument both asks for palette space and receives its address, directly
// behind the table. The palette is part of the block and is not freed on its own.
ImgBits ImgMemAllocEx(uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims, uint32_t levels,
                      uint32_t** palette) {
    AssertBlockSides(blockSize);
    levels = CutLevels(dims, levels);
    ASSERT(levels);
    uint32_t slots = SlotsFor(levels);
    uint64_t table, paletteBytes, pixels;
    ImgMemCalcLayout(bitCount, blockSize, dims, levels, slots, palette != nullptr, &table, &paletteBytes, &pixels);
    ImgBits block = (ImgBits)AllocBlock(AddSat(table + paletteBytes, pixels));
    ImgMemInitLevelTable(block, bitCount, blockSize, dims, levels, slots, table + paletteBytes);
    if (palette)
        *palette = (uint32_t*)((uint8_t*)block + table);
    return block;
}

ImgBits ImgMemAlloc(EGrFormat format, const Coord2u& dims, uint32_t levels, uint32_t** palette) {
    AssertFormat(format);
    uint32_t** wanted = palette;
    if (palette && !(ImgFmtClassify(format) & IMG_FMT_PALETTED)) {
        *palette = nullptr;
        // The caller's pointer has been set to null already; passing null on keeps palette space
        // out of the block.
        wanted = nullptr;
    }
    return ImgMemAllocEx(ImgFmtGetBitCount(format), ImgFmtGetBlockSize(format), dims, levels, wanted);
}

ImgCube ImgMemAllocCubeEx(uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims, uint32_t levels) {
    AssertBlockSides(blockSize);
    levels = CutLevels(dims, levels);
    ASSERT(levels);
    uint32_t slots = SlotsFor(levels);
    uint64_t table, paletteBytes, pixels;
    ImgMemCalcLayout(bitCount, blockSize, dims, levels, slots, false, &table, &paletteBytes, &pixels);
    ASSERT(!paletteBytes);
    uint64_t faceBytes = AddSat(table, pixels);
    ImgCube cube = (ImgCube)AllocBlock(CubeBytes(faceBytes));
    for (uint32_t f = 0; f < IMG_CUBE_FACES; ++f) {
        // Faces follow the pointer table at a fixed distance of faceBytes. All of them share one
        // allocation, so no face can be freed or resized alone.
        ImgBits face = (ImgBits)((uint8_t*)cube + IMG_CUBE_FACES * PTR + f * faceBytes);
        cube[f] = face;
        ImgMemInitLevelTable(face, bitCount, blockSize, dims, levels, slots, table);
    }
    return cube;
}

ImgCube ImgMemAllocCube(EGrFormat format, const Coord2u& dims, uint32_t levels) {
    AssertNotPaletted(format);
    return ImgMemAllocCubeEx(ImgFmtGetBitCount(format), ImgFmtGetBlockSize(format), dims, levels);
}

// Relies on the null entry behind the last level; without it the loop would read on into pixel
// data.
static uint32_t CountLevels(ImgBits block) {
    uint32_t n = 0;
    while (block[n])
        ++n;
    return n;
}

// Here dims is the size of the new level 0. Levels are added or removed at the large end: going
// from 7 levels at 64x64 to 9 at 256x256 turns old level 0 into new level 2. The block must have
// no palette. The caller must go on with the returned pointer, because the old block may have been
// freed.
ImgBits ImgMemReallocEx(ImgBits block, uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims,
                        uint32_t levels) {
    AssertBlockSides(blockSize);
    levels = CutLevels(dims, levels);
    ASSERT(levels);
    uint32_t prevLevels = CountLevels(block);
    ASSERT(prevLevels);
    if (levels == prevLevels)
        return block;

    // The smallest level follows the table directly in a block without palette.
    uint64_t slots = (uint64_t)(block[prevLevels - 1] - (uint8_t*)block) / PTR;
    // The old table must hold the new levels and the null end mark. Keeping its slot count keeps
    // the small levels at their offsets, so no pixels need to move.
    if (slots >= (uint64_t)levels + 1) {
        uint64_t table, paletteBytes, pixels;
        ImgMemCalcLayout(bitCount, blockSize, dims, levels, (uint32_t)slots, false, &table, &paletteBytes, &pixels);
        uint64_t bytes = AddSat(table, pixels);
        ASSERT(bytes < IMG_MAX_BLOCK_BYTES);
        // The table is rewritten only after the heap has agreed to the new size; until then the
        // old pointers stay intact for the copy below.
        if (MEMREALLOC(block, (size_t)bytes, MEM_FLAG_IN_PLACE)) {
            ImgMemInitLevelTable(block, bitCount, blockSize, dims, levels, (uint32_t)slots, table);
            return block;
        }
    }

    ImgBits fresh = ImgMemAllocEx(bitCount, blockSize, dims, levels, nullptr);
    if (levels > prevLevels) {
        // Old level i and new level i + k have equal dimensions. Levels 0 to k - 1 get no pixels
        // here and are left for the caller to fill.
        uint32_t k = levels - prevLevels;
        for (uint32_t i = 0; i < prevLevels; ++i)
            memcpy(fresh[i + k], block[i], ImgCalcLevelSize(bitCount, blockSize, dims, i + k));
    } else {
        // The k largest old levels are dropped: going from 9 levels to 7, new level 0 takes old
        // level 2.
        uint32_t k = prevLevels - levels;
        for (uint32_t i = 0; i < levels; ++i)
            memcpy(fresh[i], block[i + k], ImgCalcLevelSize(bitCount, blockSize, dims, i));
    }
    MemFree(block);
    return fresh;
}

ImgBits ImgMemRealloc(ImgBits block, EGrFormat format, const Coord2u& dims, uint32_t levels) {
    AssertNotPaletted(format);
    return ImgMemReallocEx(block, ImgFmtGetBitCount(format), ImgFmtGetBlockSize(format), dims, levels);
}

// Level entries of a table against the layout of data starting at dataOffset,
// then the spare entries up to slots - 1 must be null.
static bool TableMatches(ImgBits table, uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims,
                         uint32_t levels, uint64_t slots, uint64_t dataOffset) {
    const uint8_t* start = (const uint8_t*)table;
    uint64_t offset = dataOffset;
    for (uint32_t level = levels; level-- > 0;) {
        if (table[level] != start + offset)
            return false;
        offset = Align4(offset + ImgCalcLevelSize64(bitCount, blockSize, dims, level));
    }
    for (uint64_t i = levels; i < slots; ++i) {
        if (table[i])
            return false;
    }
    return true;
}

// Slot count from the address of the smallest level: (entry - start - skip) / PTR,
// or 0 when the entry does not lie inside the block past the skipped bytes.
static uint64_t SlotsFromEntry(const uint8_t* entry, const uint8_t* start, uint64_t skip, uint64_t size) {
    // A result of 0 fails the callers' test for more slots than levels, so a stray pointer is
    // turned down without being followed. The division may round down; TableMatches then finds the
    // address unequal.
    if (entry < start + skip || entry >= start + size)
        return 0;
    return (uint64_t)(entry - start - skip) / PTR;
}

// Answers whether block has exactly the layout ImgMemAlloc would give these arguments, apart from
// the slot count, which it takes from the block. The tests are ordered so that an entry is read
// only after the size shows that it lies inside the block.
bool ImgMemValidate(ImgBits block, EGrFormat format, const Coord2u& dims, uint32_t levels, bool withPalette) {
    AssertFormat(format);
    uint32_t bitCount = ImgFmtGetBitCount(format);
    Coord2u blockSize = ImgFmtGetBlockSize(format);
    AssertBlockSides(blockSize);
    withPalette = withPalette && (ImgFmtClassify(format) & IMG_FMT_PALETTED);
    if (!block)
        return false;
    levels = CutLevels(dims, levels);
    ASSERT(levels);
    uint64_t size = MemSize(block);
    // The block must hold the level entries, a null entry and at least one byte more before
    // block[levels - 1] may be read.
    if (levels * PTR + PTR >= size)
        return false;
    uint64_t paletteSkip = withPalette ? IMG_PALETTE_BYTES : 0;
    uint64_t slots = SlotsFromEntry(block[levels - 1], (const uint8_t*)block, paletteSkip, size);
    // This has to come before ImgMemCalcLayout, which asserts more slots than levels; bad data
    // should give false, not an assertion.
    if (slots <= levels || slots * PTR >= size)
        return false;
    uint64_t table, paletteBytes, pixels;
    ImgMemCalcLayout(bitCount, blockSize, dims, levels, (uint32_t)slots, withPalette, &table, &paletteBytes, &pixels);
    uint64_t expected = AddSat(table + paletteBytes, pixels);
    if (size < expected || size > AddSat(expected, HEAP_SLACK))
        return false;
    return TableMatches(block, bitCount, blockSize, dims, levels, slots, table + paletteBytes);
}

bool ImgMemValidateCubeEx(ImgCube block, uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims,
                          uint32_t levels) {
    AssertBlockSides(blockSize);
    if (!block)
        return false;
    levels = CutLevels(dims, levels);
    ASSERT(levels);
    uint64_t size = MemSize(block);
    const uint64_t facePointers = IMG_CUBE_FACES * PTR;
    if (levels * PTR + facePointers + PTR >= size)
        return false;
    const uint8_t* start = (const uint8_t*)block;
    // The first face pointer is compared with its expected address before it is followed on the
    // next step.
    if ((const uint8_t*)block[0] != start + facePointers)
        return false;
    // Face 0 supplies the slot count, and the other faces must agree with it.
    uint64_t slots = SlotsFromEntry(block[0][levels - 1], start, facePointers, size);
    if (slots <= levels || facePointers + slots * PTR >= size)
        return false;
    uint64_t faceBytes = FaceBytes(bitCount, blockSize, dims, levels, (uint32_t)slots);
    uint64_t total = CubeBytes(faceBytes);
    if (size < total || size > AddSat(total, HEAP_SLACK))
        return false;
    for (uint32_t f = 0; f < IMG_CUBE_FACES; ++f) {
        ImgBits face = block[f];
        // Checked before TableMatches reads through face, so a wrong face pointer is never
        // followed.
        if ((const uint8_t*)face != start + facePointers + f * faceBytes)
            return false;
        if (!TableMatches(face, bitCount, blockSize, dims, levels, slots, slots * PTR))
            return false;
    }
    return true;
}

bool ImgMemValidateCube(ImgCube block, EGrFormat format, const Coord2u& dims, uint32_t levels) {
    AssertNotPaletted(format);
    return ImgMemValidateCubeEx(block, ImgFmtGetBitCount(format), ImgFmtGetBlockSize(format), dims, levels);
}
