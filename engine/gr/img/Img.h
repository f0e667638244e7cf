// Image library: pixel formats, image memory, the converter registry with its
// whole-image and rectangle blits, the DXT block codec with its constant
// tables, palettes, mip maps, colour adjustment, alpha sampling and
// unpacking, bicubic scaling, and the PCX, DCX, DDS, BMP, PSD, raw, TGA, JPEG
// and own texture container files.
//
// Every picture in memory is one heap block (ImgBits): a null-terminated table
// of level addresses, an optional 256-entry palette and the pixels of every mip
// level, smallest level first. Level 0 is the largest; level n halves each side
// n times, never below 1. A level count of 0 means the full chain. A 32-bit
// pixel is the ARGB 8888 word: blue bits 0-7, green 8-15, red 16-23, alpha
// 24-31. Packed formats place their channels from bit 0 in the order blue,
// green, red, alpha; luminance takes the red position.
//
// Misuse (a format out of range, a missing palette, a conversion without a
// blitter) is a failed assertion. Bytes from files never reach one: the
// probes answer false and the decoders return false with one log line. No
// block of 2^31 bytes or more is ever made; readers refuse such images first.
// The library keeps no mutable state after start-up: every call may run on
// any thread, and a block is guarded by its owner.
#pragma once
#include "base/rtl/Array.h"

#include <cstddef>
#include <cstdint>

// An image or level size in pixels (x = width, y = height).
struct Coord2u {
    uint32_t x;
    uint32_t y;
};

// ---------------------------------------------------------------------------
// Pixel formats

enum EGrFormat : uint32_t {
    GR_FORMAT_ARGB8888,
    GR_FORMAT_XRGB8888,
    GR_FORMAT_ARGB4444,
    GR_FORMAT_ARGB1555,
    GR_FORMAT_RGB888,
    GR_FORMAT_RGB565,
    GR_FORMAT_RGB555,
    GR_FORMAT_R32F,
    GR_FORMAT_AL88,
    GR_FORMAT_AL44,
    GR_FORMAT_AL8,
    GR_FORMAT_L8,
    GR_FORMAT_A8,
    GR_FORMAT_P8,
    GR_FORMAT_VU88,
    GR_FORMAT_DXT1,
    GR_FORMAT_DXT2,
    GR_FORMAT_DXT3,
    GR_FORMAT_DXT4,
    GR_FORMAT_DXT5,
    GR_FORMAT_DXTA,
    GR_FORMAT_DXTL,
    GR_FORMAT_DXTN,
    GR_FORMATS  // the count, and "no format"
};

// Class flags of a format (ImgFmtClassify). Every format with IMG_FMT_ALPHA has
// exactly one of the two alpha kinds.
enum : uint32_t {
    IMG_FMT_COMPRESSED        = 0x1,    // stored in 4x4 blocks
    IMG_FMT_PACKED_COLOR      = 0x2,    // packed pixel of the colour family (A 8 included)
    IMG_FMT_PACKED_LUMINANCE  = 0x4,    // packed pixel of the luminance family
    IMG_FMT_PALETTED          = 0x8,    // palette index
    IMG_FMT_COLOR             = 0x10,
    IMG_FMT_ALPHA             = 0x20,
    IMG_FMT_ALPHA_1BIT        = 0x40,
    IMG_FMT_ALPHA_MULTIBIT    = 0x80,
    IMG_FMT_LUMINANCE         = 0x100,  // luminance or one grey channel
    IMG_FMT_NORMAL_MAP        = 0x200,
    IMG_FMT_BUMP_DUDV         = 0x400,
};

constexpr uint32_t DXT_BLOCK_CX = 4;
constexpr uint32_t DXT_BLOCK_CY = 4;

// Channel masks in the order blue, green, red, alpha.
struct ImgFmtMasks {
    uint32_t blue;
    uint32_t green;
    uint32_t red;
    uint32_t alpha;
};

// All of these assert "format < GR_FORMATS".
uint32_t       ImgFmtClassify(EGrFormat format);
// Constant display name, for diagnostics only.
const wchar_t* ImgFmtGetName(EGrFormat format);
// Bits per pixel; for a compressed format the block's bits over 16 pixels.
uint32_t       ImgFmtGetBitCount(EGrFormat format);
uint32_t       ImgFmtGetAlphaBits(EGrFormat format);
// (4, 4) for compressed formats, else (1, 1).
Coord2u        ImgFmtGetBlockSize(EGrFormat format);
// Masks of a packed format; R 32F, P 8 and the compressed formats give zeros.
ImgFmtMasks    ImgFmtGetMasks(EGrFormat format);
// The first packed format of the luminance family (luminance set) or of the
// colour family whose masks equal all four given ones; GR_FORMATS when none.
// So 8-8-8 colour without alpha answers XRGB 8888, never RGB 888.
EGrFormat      ImgFmtFromMasks(const ImgFmtMasks& masks, bool luminance);
// One packed pixel value into another packed format (both must be packed).
// Absent source channels decode as 0xFF; colour into luminance takes the
// truncated plain average of red, green and blue.
uint32_t       ImgFmtConvertPixel(EGrFormat destFormat, EGrFormat sourceFormat, uint32_t value);

// ---------------------------------------------------------------------------
// Image memory
//
// Layout of an ImgBits block: levelSlots table entries of sizeof(void*) bytes
// (entries past the last level are null), the 1024-byte palette when one was
// asked for a paletted format, then the levels from the smallest to level 0,
// each starting at a multiple of 4 from the block start. A fresh block has
// levelSlots = max(levels + 5, 12). A cube block starts with six face
// pointers, each face laid out as an ImgBits block without palette.

typedef uint8_t*  ImgLevel;  // first byte of one level
typedef ImgLevel* ImgBits;   // the level table at the start of an image block
typedef ImgBits*  ImgCube;   // the six face pointers at the start of a cube block

constexpr uint32_t IMG_PALETTE_ENTRIES = 256;
constexpr uint32_t IMG_PALETTE_BYTES = IMG_PALETTE_ENTRIES * 4;
constexpr uint32_t IMG_MIN_LEVEL_SLOTS = 12;
constexpr uint32_t IMG_CUBE_FACES = 6;
// Blocks are refused from this size up: every byte offset inside a block fits
// a signed 32-bit value.
constexpr uint64_t IMG_MAX_BLOCK_BYTES = 0x80000000ull;

// Levels of the full chain (at least 1); asserts "dims.x" and "dims.y".
uint32_t ImgCalcLevelCount(const Coord2u& dims);
// Bytes of one level (levels past the chain are 1 x 1); block sides must be
// powers of two. The 64-bit form never wraps; the 32-bit form asserts that
// the size is below IMG_MAX_BLOCK_BYTES.
uint64_t ImgCalcLevelSize64(uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims, uint32_t level);
uint32_t ImgCalcLevelSize(uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims, uint32_t level);
uint32_t ImgCalcFormatLevelSize(EGrFormat format, const Coord2u& dims, uint32_t level);

// Table, palette and pixel bytes of a block layout; asserts "levelSlots > levels".
void ImgMemCalcLayout(uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims, uint32_t levels,
                      uint32_t levelSlots, bool withPalette, uint64_t* tableBytes, uint64_t* paletteBytes,
                      uint64_t* pixelBytes);
// Bytes of the block ImgMemAlloc / ImgMemAllocCube would make (0 levels =
// the full chain). Readers compare it with IMG_MAX_BLOCK_BYTES before they
// allocate.
uint64_t ImgMemCalcBlockBytes(EGrFormat format, const Coord2u& dims, uint32_t levels, bool withPalette);
uint64_t ImgMemCalcCubeBytes(EGrFormat format, const Coord2u& dims, uint32_t levels);
// Fills entries 0..levels-1 with table + the running data offset (smallest
// level first) and nulls the entries up to levelSlots - 1.
void ImgMemInitLevelTable(ImgBits table, uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims,
                          uint32_t levels, uint32_t levelSlots, uint64_t dataOffset);

// New blocks; the pixels are not initialised. With a palette out-address, a
// paletted format gets a palette (its address stored there); any other
// format stores null there. Free the block with MemFree.
ImgBits ImgMemAllocEx(uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims, uint32_t levels,
                      uint32_t** palette);
ImgBits ImgMemAlloc(EGrFormat format, const Coord2u& dims, uint32_t levels, uint32_t** palette);
ImgCube ImgMemAllocCubeEx(uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims, uint32_t levels);
ImgCube ImgMemAllocCube(EGrFormat format, const Coord2u& dims, uint32_t levels);

// Changes the level count of a block without palette for new level-0
// dimensions; the existing levels stay as the smallest levels of the new
// chain (new larger levels are uninitialised). Returns the block to use from
// now on: the same address, or a new block after the old one was freed.
ImgBits ImgMemReallocEx(ImgBits block, uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims,
                        uint32_t levels);
ImgBits ImgMemRealloc(ImgBits block, EGrFormat format, const Coord2u& dims, uint32_t levels);

// True when the heap block is a well-formed block of that description (heap
// rounding of up to 4096 bytes is tolerated). Never asserts on the contents.
bool ImgMemValidate(ImgBits block, EGrFormat format, const Coord2u& dims, uint32_t levels, bool withPalette);
bool ImgMemValidateCubeEx(ImgCube block, uint32_t bitCount, const Coord2u& blockSize, const Coord2u& dims,
                          uint32_t levels);
bool ImgMemValidateCube(ImgCube block, EGrFormat format, const Coord2u& dims, uint32_t levels);

// ---------------------------------------------------------------------------
// Precision, alpha blend and alpha expand tables (constant, checked at start-up)

// Exact conversions between channel widths: read g_imgPrecTable[offset + value].
// Widening (EQ_UP) replicates the top bits; narrowing (EQ_DN) to d bits from s
// is (a - (a >> d) + 2^(s-d-1)) >> (s-d).
enum : uint32_t {
    IMG_PREC_4TO5 = 0,
    IMG_PREC_4TO6 = 16,
    IMG_PREC_4TO8 = 32,
    IMG_PREC_5TO4 = 48,
    IMG_PREC_5TO6 = 80,
    IMG_PREC_5TO8 = 112,
    IMG_PREC_6TO4 = 144,
    IMG_PREC_6TO5 = 208,
    IMG_PREC_6TO8 = 272,
    IMG_PREC_8TO4 = 336,
    IMG_PREC_8TO5 = 592,
    IMG_PREC_8TO6 = 848,
    IMG_PREC_ENTRIES = 1104,
};
struct ImgPrecTable {
    uint32_t entries[IMG_PREC_ENTRIES];
    uint32_t operator[](uint32_t index) const { return entries[index]; }
};
extern const ImgPrecTable g_imgPrecTable;

// g_alphaBlendTable[a][v]: v scaled by the 4-bit alpha a; rows a and 15 - a
// add up to v, so blending a value over itself keeps it.
struct ImgAlphaBlendTable {
    uint32_t rows[16][256];
    const uint32_t* operator[](uint32_t alpha) const { return rows[alpha]; }
};
extern const ImgAlphaBlendTable g_alphaBlendTable;
// g_alphaExpandTable[a] = 0x11000000 * a: a 4-bit alpha as the alpha byte.
struct ImgAlphaExpandTable {
    uint32_t entries[16];
    uint32_t operator[](uint32_t alpha) const { return entries[alpha]; }
};
extern const ImgAlphaExpandTable g_alphaExpandTable;

// ---------------------------------------------------------------------------
// DXT codec (one 4x4 block of ARGB pixels, row-major)

enum : uint32_t {
    IMG_DXT_ALPHA_NONE     = 0,  // encoder only: colour block, every pixel opaque
    IMG_DXT_ALPHA_1BIT     = 1,
    IMG_DXT_ALPHA_EXPLICIT = 2,
    IMG_DXT_ALPHA_INTERP   = 3,
};
enum : uint32_t {
    IMG_DXT_COLOR_PLAIN   = 0,
    IMG_DXT_COLOR_PREMULT = 1,
    IMG_DXT_COLOR_SCALED  = 2,  // alpha part holds max(R, G, B), colour part the colour over it
    IMG_DXT_COLOR_NONE    = 3,
};

// Encodes 16 pixels: the alpha part's two words (alphaEnc 2 and 3), then the
// colour part's two words unless the colour mode is NONE; *wordCount gets 2 or
// 4. The pixels are working storage: the call changes them.
void ImgDxtEncodeBlock(uint32_t* words, uint32_t* wordCount, uint32_t pixels[16], uint32_t alphaEnc,
                       uint32_t colorMode);
// Decodes one block (alphaEnc 1, 2 or 3, colorMode 0 to 3; other values are
// misuse); the colour part follows an alpha part. Each coding has its own decoder in the table, chosen
// for the processor before main runs (every choice gives the same pixels), so
// a caller with a fixed coding takes no branch on it.
typedef void (*ImgDxtBlockDecoder)(uint32_t pixels[16], const void* block);
extern ImgDxtBlockDecoder g_imgDxtBlockDecoders[4][4];  // [alphaEnc][colorMode]
inline void ImgDxtDecodeBlock(uint32_t pixels[16], const void* block, uint32_t alphaEnc, uint32_t colorMode) {
    g_imgDxtBlockDecoders[alphaEnc & 3][colorMode & 3](pixels, block);
}
// The 8-byte colour block that best reproduces one colour (its alpha ignored);
// allowThreeColour only for DXT1.
void ImgDxtEncodeSolid(void* block, uint32_t color, bool allowThreeColour);
// The interpolated alpha block alpha0 = alpha1 = alpha, all codes 0.
void ImgDxtEncodeSolidAlpha(void* block, uint32_t alpha);
// The interpolated alpha part of 16 pixels' alpha bytes, and back (the
// decoder replaces only the alpha bytes).
void ImgDxtEncodeAlpha(void* block, const uint32_t pixels[16]);
void ImgDxtDecodeAlpha(uint32_t pixels[16], const void* block);
// The alpha encoding and colour mode a compressed format is coded with.
void ImgDxtGetFormatCoding(EGrFormat format, uint32_t* alphaEnc, uint32_t* colorMode);

// ---------------------------------------------------------------------------
// Converter registry and whole-image blit

enum : uint32_t {
    GR_BLT_BLEND               = 1,  // blend the source over the destination by source alpha
    GR_BLT_PRESERVE_DEST_ALPHA = 2,  // write colour only
    GR_BLT_PRESERVE_DEST_RGB   = 4,  // write alpha only (never with PRESERVE_DEST_ALPHA)
};

class CImgBlitter;

// The registered blitter of exactly that key, or null.
CImgBlitter* ImgBltFind(EGrFormat destFormat, EGrFormat sourceFormat, uint32_t flags);
// The direct blitter, or the two passes through ARGB 8888 (flags on the
// second pass only; asserts "*passOne" / "*passTwo" when one is missing).
void ImgBltSelect(EGrFormat destFormat, EGrFormat sourceFormat, uint32_t flags, bool samePalette,
                  CImgBlitter** passOne, CImgBlitter** passTwo);
// Byte distance between block rows, one entry per level from level-0 width.
void ImgBltCalcPitches(EGrFormat format, uint32_t width, uint32_t levels, uint32_t* pitches);
// Converts `levels` levels of equal dimensions (any number; 0 converts
// nothing). Null pitch tables are computed; *passes (may be null) gets 2 when
// the conversion went through ARGB 8888, else 1.
void ImgBlt(const ImgLevel* destBits, uint32_t* destPalette, EGrFormat destFormat, const uint32_t* destPitches,
            const ImgLevel* sourceBits, const uint32_t* sourcePalette, EGrFormat sourceFormat,
            const uint32_t* sourcePitches, const Coord2u& dims, uint32_t levels, uint32_t flags, uint32_t* passes);

// A rectangle in pixels or blocks; x1 and y1 are exclusive.
struct ImgRect {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
};

// Converts sourceRect (level-0 pixels) of the source to destPos of the
// destination in every one of `levels` levels, keeping the destination's
// smaller levels its own mip chain: each level is converted directly while
// source and destination positions fall on the same pixel and block grid,
// and the partly covered blocks and every level after that are rebuilt from
// the destination's level above (ImgMipGenerate). Both images have
// power-of-two sides that are block multiples; the rectangle is clipped to
// the destination and its edges are block-aligned in both formats. Any level
// count is accepted. Null pitch tables are computed; *passes as ImgBlt.
void ImgBltRect(const ImgLevel* destBits, uint32_t* destPalette, EGrFormat destFormat, const Coord2u& destPos,
                const Coord2u& destDims, const uint32_t* destPitches, const ImgLevel* sourceBits,
                const uint32_t* sourcePalette, EGrFormat sourceFormat, const ImgRect& sourceRect,
                const Coord2u& sourceDims, const uint32_t* sourcePitches, uint32_t levels, uint32_t flags,
                uint32_t* passes);
// Rebuilds `rect` (blocks of that level) of level `level` (at least 1) from
// the level above. blockDims and bytesPerBlock describe the format's blocks;
// a null pitch table means tightly packed levels.
void ImgBltShrinkRect(const ImgLevel* destBits, EGrFormat destFormat, const Coord2u& destDims,
                      const uint32_t* destPitches, const Coord2u& blockDims, uint32_t bytesPerBlock,
                      const ImgRect& rect, uint32_t level);

// ---------------------------------------------------------------------------
// Image flip

// Mirrors levels 0 to levels - 1 of an image in place: horizontally (flipX),
// vertically (flipY) or both (each 0 or 1). Compressed levels keep their
// endpoints; those that are neither whole blocks in a flipped direction nor
// inside one block are decoded, mirrored and encoded again.
void ImgFlip(const ImgLevel* bits, EGrFormat format, uint32_t width, uint32_t height, uint32_t levels, uint32_t flipX,
             uint32_t flipY);

// ---------------------------------------------------------------------------
// Palettes

// 65,537 bytes: entry c < 65536 is the palette index of the RGB 565 colour c,
// entry 65536 the index for transparent pixels.
constexpr uint32_t IMG_INVERSE_PALETTE_BYTES = 65537;
constexpr uint32_t IMG_INVERSE_TRANSPARENT = 65536;

// True when an entry's alpha is not 255.
bool     ImgPalHasAlpha(const uint32_t* palette);
// Maps colours to the nearest entry with alpha >= 128, and transparent
// pixels to the entry with the smallest alpha (the first of equals). A palette
// without such an entry maps every colour to that transparent index too.
uint8_t* ImgPalCreateInverse(const uint32_t* palette);
void     ImgPalFreeInverse(uint8_t* inverse);

// ---------------------------------------------------------------------------
// PCX and DCX files
//
// Probe: true when the bytes are a readable file; gives format (P 8, L 8 or
// RGB 888), level-0 dimensions and level count. Decode fills a block the
// caller allocated for exactly that description (palette for P 8 may be
// null); false and a log line when the bytes do not match it. Encode appends
// the file to `out`; false (nothing appended) for what the format cannot hold.

bool ImgPcxProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels);
bool ImgPcxDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  const ImgLevel* bits, uint32_t* palette);
bool ImgPcxEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, TArray<uint8_t>* out);

// A DCX file holds one PCX page per mip level (at most the full chain).
bool ImgDcxProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels);
bool ImgDcxDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  const ImgLevel* bits, uint32_t* palette);
bool ImgDcxEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, TArray<uint8_t>* out);

// ---------------------------------------------------------------------------
// BMP, PSD, raw, TGA and JPEG files
//
// Readers follow the PCX rules above: the probe checks every size the decoder
// relies on, and a decoder handed bytes that do not match the description
// returns false with one log line. Run-length data never writes past a row
// or the image, nor reads past its end. Writers append one level-0 file.

// BMP: 8-, 16-, 24- and 32-bit files, channel masks and 8-bit run length
// (bottom-up only). Written: XRGB 8888 and RGB 565 with masks, RGB 888,
// RGB 555, P 8; run length (8-bit only) is kept when it is smaller.
bool ImgBmpProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels);
bool ImgBmpDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  const ImgLevel* bits, uint32_t* palette);
bool ImgBmpEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, bool runLength, TArray<uint8_t>* out);
// Writer entries by extension: "bmp" and "rle".
bool ImgBmpEncodeBmp(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                     uint32_t levels, TArray<uint8_t>* out);
bool ImgBmpEncodeRle(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                     uint32_t levels, TArray<uint8_t>* out);

// PSD: flattened 8-bit greyscale (L 8, first channel), indexed (P 8, one
// channel), RGB (RGB 888) and RGB with alpha (ARGB 8888, 4 or more channels),
// raw or PackBits rows. Written raw: ARGB 8888, RGB 888, L 8, P 8.
bool ImgPsdProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels);
bool ImgPsdDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  const ImgLevel* bits, uint32_t* palette);
bool ImgPsdEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, TArray<uint8_t>* out);
// Level 0 as bare pixel bytes; false for a paletted format. There is no reader.
bool ImgRawEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, TArray<uint8_t>* out);

// TGA: colour-mapped (P 8), true-colour and greyscale, raw or run length,
// with the optional footer. Pixels past the end of run-length data read as 0.
// Written: ARGB 8888, ARGB 1555, RGB 888, RGB 555, L 8, A 8, P 8, run length
// when that is smaller, always with the footer.
bool ImgTgaProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels);
bool ImgTgaDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  const ImgLevel* bits, uint32_t* palette);
bool ImgTgaEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, TArray<uint8_t>* out);

// JPEG, written only, through the system's "gdiplus.dll" (loaded from the
// system folder on first use, quality 95). XRGB 8888, one level and a size
// that is not 0 x 0 only; false when the system cannot encode.
bool ImgJpegEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                   uint32_t levels, TArray<uint8_t>* out);

// ---------------------------------------------------------------------------
// Own texture container ("ATEX", and "ATTX" for terrain textures)
//
// Holds the DXT blocks of every mip level of one compressed texture. Probe and
// decode follow the PCX rules above: a file that does not match gives false
// (decode: and one log line) and never an assertion; raw parts cut short by
// the end of a level read as zeros. No description of 2^31 bytes or more is
// accepted, nor a level record with fewer than one bit for every six blocks
// it declares (the cheapest code there is), so the bytes of a file bound
// what reading it allocates.

constexpr uint32_t IMG_ATEX_MAGIC = 0x58455441;  // "ATEX"
constexpr uint32_t IMG_ATTX_MAGIC = 0x58545441;  // "ATTX"

bool ImgAtexProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels);
// Fills the levels of a block allocated for the probed description; the
// palette must be null.
bool ImgAtexDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                   const ImgLevel* bits, uint32_t* palette);
// Appends the file to `out`. False (nothing appended) when the format is not
// one of the eight DXT formats, a side is 0 or above 65535, or levels is 0.
bool ImgAtexEncode(const ImgLevel* bits, EGrFormat format, const Coord2u& dims, uint32_t levels, uint32_t magic,
                   TArray<uint8_t>* out);
// Writer entries by extension ("atex", "attx"); the palette is ignored.
bool ImgAtexEncodeAtex(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                       uint32_t levels, TArray<uint8_t>* out);
bool ImgAtexEncodeAttx(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                       uint32_t levels, TArray<uint8_t>* out);
// The ARGB colour of pixel 0 of an 8-byte colour block (alpha 255, or 0 for
// index 3 of a three-colour block).
uint32_t ImgAtexSolidColor(const void* colorPart);

// ---------------------------------------------------------------------------
// DDS files
//
// 2D textures of every format (the eight compressed ones by FourCC, the others
// by their channel masks and pixel size) and cube maps with all six faces.
// The probe gives the kind: 0 a 2D texture, 1 a volume, 2 a cube map (read
// as a 2D image, its first face, by ImgDdsDecode). A file cut short keeps
// the levels that fit (counted on one face); a zero side or a level 0 of
// 2^31 bytes or more is refused. The decoders follow the PCX rules; the cube
// decoder refuses data that do not hold six faces of the probed levels.

bool ImgDdsProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels,
                 uint32_t* kind);
bool ImgDdsDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  const ImgLevel* bits, uint32_t* palette);
bool ImgDdsDecodeCube(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                      ImgCube cube);
// True when the data are a cube map whose six faces are all there.
bool ImgDdsCubeFits(const void* data, uint32_t bytes);
// Appends the file (2D); false for a paletted format.
bool ImgDdsEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, TArray<uint8_t>* out);

// ---------------------------------------------------------------------------
// Bicubic scaling of ARGB 8888 pictures
//
// Cubic convolution with parameter -sharpness over 4 x 4 source pixels; the
// picture tiles (samples past an edge come from the opposite edge) and colour
// is weighted by alpha unless the result is fully opaque or transparent.
// Rows are width x 4 bytes, top first.

void ImgScale(uint32_t* dest, const Coord2u& destDims, const uint32_t* source, const Coord2u& sourceDims,
              float sharpness);
// Power-of-two sides, destination exactly half the source on both axes.
void ImgScaleHalf(uint32_t* dest, const uint32_t* source, const Coord2u& sourceDims, float sharpness);
void ImgScaleGeneral(uint32_t* dest, const Coord2u& destDims, const uint32_t* source, const Coord2u& sourceDims,
                     float sharpness);

// ---------------------------------------------------------------------------
// Mip maps
//
// Every level is made from the one above in the image's own format: plain
// means of the fields ((sum + 2) / 4, (sum + 1) / 2), alpha-weighted means
// for formats with a multi-bit alpha (XRGB 8888's X byte counts as alpha),
// and for one-bit alpha the colour of the opaque pixels. Compressed levels
// are made block by block. R 32F, P 8, VU 88 and DXTN have no filter.

// True when ImgMipGenerate can make levels of the format; textures cap their
// level count to what they are given otherwise.
bool ImgMipHasFilter(EGrFormat format);
// Computes levels levelsProvided .. levelsRequested - 1 in place, each from
// the one above. pitches (may be null: tightly packed) holds the row pitch
// of every level. Asserts "shrink" for a format without filter, a side
// above 1 that is odd, and levelsProvided of 0 or above levelsRequested.
void ImgMipGenerate(const ImgLevel* bits, EGrFormat format, const Coord2u& dims, const uint32_t* pitches,
                    uint32_t levelsProvided, uint32_t levelsRequested);

// ---------------------------------------------------------------------------
// Colour adjustment
//
// One affine colour matrix, three rows of four floats in the order blue,
// green, red; column 3 is an offset in 8-bit steps:
//   blue' = m[0] B + m[1] G + m[2] R + m[3], green' = m[4..7], red' = m[8..11].
// ImgAdjust applies it in 16.16 fixed point (coefficients truncated toward
// zero and saturated to the 32-bit range), sums in 64 bits, clamps each
// result to 0..255 and drops the fraction. Alpha is never changed, except in
// AL 8 whose one byte is luminance and alpha at once. Builders compose onto
// the matrix they get: the builder called last acts last.

struct ImgAdjustMatrix {
    float m[12];
};

// Adjusts levels 0 .. levels - 1 in place. Asserts for a format without
// colour or luminance, a paletted format, 0 levels, a null matrix, and "adj"
// for R 32F.
void ImgAdjust(const ImgLevel* bits, EGrFormat format, const Coord2u& dims, uint32_t levels,
               const ImgAdjustMatrix* matrix);
void ImgAdjustMatrixIdentity(ImgAdjustMatrix* matrix);
// matrix := n applied after matrix.
void ImgAdjustMatrixConcat(const ImgAdjustMatrix& n, ImgAdjustMatrix* matrix);
// Contrast c about mid-grey and a brightness per channel: v -> c v + 128 (1 - c) + 256 b.
void ImgAdjustMatrixBrightnessContrast3(float brightness0, float brightness1, float brightness2, float contrast,
                                        ImgAdjustMatrix* matrix);
void ImgAdjustMatrixBrightnessContrast(float brightness, float contrast, ImgAdjustMatrix* matrix);
void ImgAdjustMatrixScale(float scale0, float scale1, float scale2, ImgAdjustMatrix* matrix);
// Hue rotation by `hue` radians about the grey axis, saturation scaling the
// colour plane and value scaling the grey axis.
void ImgAdjustMatrixHsv(float hue, float saturation, float value, ImgAdjustMatrix* matrix);

// ---------------------------------------------------------------------------
// Alpha sampling and unpacking

// The alpha (0..255) of the texel nearest to (u, v) in a DXT5 level; asserts
// a non-null level, the format, non-zero sides and u, v inside 0..1.
uint32_t ImgSampleAlpha(const uint8_t* bits, EGrFormat format, const Coord2u& dims, float u, float v);

enum : uint32_t {
    IMG_UNPACK_UPPER = 0,  // a' = 2 (a - 128) from 128 up, 0 below
    IMG_UNPACK_LOWER = 1,  // a' = 2 a below 128, 255 from 128 up
};
// Stretches one half of the alpha range to the whole range in every level,
// in place (ARGB 8888 and DXT5; any other format asserts "unpack"). A DXT5
// block whose alpha0 is 0 is left as it is.
void ImgUnpack(const ImgLevel* bits, EGrFormat format, const Coord2u& dims, uint32_t levels, uint32_t half);
