// BMP files.
//
// Little-endian: a 14-byte file header ("BM", file size, reserved, pixel data
// offset), an info header (size, width, height, planes, bits per pixel and,
// from 40 bytes, compression, image size, resolutions, colour counts), with
// compression 3 the red, green and blue masks (and from a 56-byte header the
// alpha mask), the palette as blue, green, red, 0, then the rows bottom row
// first, each padded to a multiple of 4 bytes. Compression 1 is the 8-bit
// run-length code of pairs: (n >= 1, v) n pixels of v; (0, 0) end of line;
// (0, 1) end of bitmap; (0, 2, dx, dy) a skip written as index 0; (0, n >= 3)
// n literal indices and a pad byte when n is odd.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr uint32_t FILE_HEADER = 14;
constexpr uint32_t INFO_HEADER = 40;
constexpr uint32_t MASK_BYTES = 12;
constexpr uint32_t COMP_NONE = 0;
constexpr uint32_t COMP_RLE8 = 1;
constexpr uint32_t COMP_MASKS = 3;
constexpr uint32_t RGB_ALIGNMENT = 4;
constexpr uint8_t  RLE_FILL = 255;

uint32_t Load16(const uint8_t* p) { return p[0] | p[1] << 8; }
// The top byte is cast before the shift because p[3] is promoted to int, where a value of 128 or
// more would reach the sign bit.
uint32_t Load32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
void Store16(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
void Store32(uint8_t* p, uint32_t v) {
    Store16(p, v);
    Store16(p + 2, v >> 16);
}

// Bytes of one stored row with its padding: 3 pixels of 24 bits are 9 bytes and take 12. The
// product is formed in 64 bits because a width close to 2^31 would overflow 32.
uint64_t RowBytes(uint32_t bitCount, uint32_t width) {
    return ((uint64_t)bitCount * width / 8 + RGB_ALIGNMENT - 1) & ~(uint64_t)(RGB_ALIGNMENT - 1);
}

struct BmpInfo {
    EGrFormat format;
    Coord2u   dims;
    // Counted in bytes from the start of the file, not in bits.
    uint32_t  offsetBits;
    uint32_t  headerSize;
    uint32_t  maskBytes;  // mask bytes that come before the palette
    uint32_t  bitCount;
    uint32_t  compression;
};

// Every size the decoder relies on is checked here: a file that passes has
// its palette, rows or run-length data inside the bytes.
bool ParseBmp(const uint8_t* data, uint32_t bytes, BmpInfo* info) {
    // 30 bytes cover the fields up to the bit count at 28, which are read whatever the header
    // size.
    if (bytes < 30 || data[0] != 'B' || data[1] != 'M')
        return false;
    uint32_t header = Load32(data + 14);
    if (header < 16 || header > bytes || (uint64_t)FILE_HEADER + header > bytes)
        return false;
    uint32_t offsetBits = Load32(data + 10);
    // The stored size must equal the bytes handed in, so a file cut short or followed by other
    // data is refused.
    if (Load32(data + 2) != bytes || Load32(data + 6) != 0 || offsetBits < (uint64_t)header + FILE_HEADER)
        return false;
    uint32_t width = Load32(data + 18), height = Load32(data + 22);
    uint32_t bitCount = Load16(data + 28);
    if (Load16(data + 26) != 1 || (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32))
        return false;
    // Top-down files (a negative height) are not read.
    if (!width || !height || (height & 0x80000000u) || (width & 0x80000000u))
        return false;
    uint32_t compression = COMP_NONE, imageSize = 0, colorsUsed = 0;
    if (header >= INFO_HEADER) {
        compression = Load32(data + 30);
        imageSize = Load32(data + 34);
        colorsUsed = Load32(data + 46);
        if (compression != COMP_NONE && compression != COMP_MASKS && !(compression == COMP_RLE8 && bitCount == 8))
            return false;
    }
    EGrFormat format = GR_FORMATS;
    uint32_t maskBytes = 0;
    // The file holds the masks as red, green, blue at 54, 58 and 62, while ImgFmtMasks starts with
    // blue. Reading those three needs 66 bytes; the alpha mask at 66 is read only with a header of
    // 56 or more, which has already proved 70 bytes present.
    if (header >= INFO_HEADER && compression == COMP_MASKS && bytes >= 66) {
        ImgFmtMasks masks = {Load32(data + 62), Load32(data + 58), Load32(data + 54),
                             header >= 56 ? Load32(data + 66) : 0};
        // After a 40-byte header the masks are extra bytes in front of the palette. Longer headers
        // count them in their own size, so adding them there would shift the palette start.
        if (header == INFO_HEADER)
            maskBytes = MASK_BYTES;
        if (bitCount == 8 && colorsUsed && !masks.blue && !masks.green && !masks.red && !masks.alpha) {
            format = GR_FORMAT_P8;
        } else {
            format = ImgFmtFromMasks(masks, false);
            // A format narrower than the file's pixel is accepted, since ImgBmpDecode copies only
            // the low bytes of each pixel. A wider one would make it read into the next pixel.
            if (format == GR_FORMATS || ImgFmtGetBitCount(format) > bitCount)
                return false;
        }
    } else {
        // Without masks a 32-bit file becomes RGB888, and its fourth byte is dropped on decoding.
        format = bitCount == 8 ? GR_FORMAT_P8 : bitCount == 16 ? GR_FORMAT_RGB555 : GR_FORMAT_RGB888;
    }
    if (format == GR_FORMAT_P8) {
        uint64_t paletteStart = (uint64_t)FILE_HEADER + header + maskBytes;
        if (header < INFO_HEADER || offsetBits < paletteStart || offsetBits - paletteStart < (uint64_t)colorsUsed * 4)
            return false;
    }
    // This also proves offsetBits <= bytes, which the subtraction below and the palette read in
    // ImgBmpDecode depend on.
    if ((uint64_t)offsetBits + imageSize > bytes)
        return false;
    uint64_t rows = (uint64_t)height * RowBytes(bitCount, width);
    if (compression != COMP_RLE8) {
        // An image size of 0 is taken as not stated; the next test then bounds the rows by the
        // file itself.
        if (imageSize && rows > imageSize)
            return false;
        if (rows > bytes - offsetBits)  // the rows themselves must be there
            return false;
    }
    Coord2u dims = {width, height};
    if (ImgMemCalcBlockBytes(format, dims, 1, true) >= IMG_MAX_BLOCK_BYTES)
        return false;
    *info = BmpInfo{format, dims, offsetBits, header, maskBytes, bitCount, compression};
    return true;
}

// The 8-bit run-length code. Bytes past the data end the bitmap; a run or
// literal that reaches the end of its line puts the rest on the first pixel
// of the next line until the next end of line; nothing is written past the
// image.
void DecodeRle(const uint8_t* data, uint32_t bytes, const BmpInfo& info, uint8_t* pixels) {
    const uint32_t width = info.dims.x, height = info.dims.y;
    // lineRow is the row on which the current line of codes began. While y equals it, x advances;
    // once the line is full, y has moved on and x stays 0 until an end of line sets lineRow to y.
    uint32_t pos = info.offsetBits, x = 0, y = 0, lineRow = 0;
    // Past the end this yields 0 and leaves pos alone, so a pair cut off by the end of the data
    // reads nothing outside it.
    auto next = [&]() -> uint8_t { return pos < bytes ? data[pos++] : 0; };
    auto put = [&](uint8_t v) {
        if (y >= height)
            return;
        pixels[(size_t)(height - 1 - y) * width + x] = v;
        if (y == lineRow && ++x == width) {
            x = 0;
            ++y;
        }
    };
    auto fillRow = [&](uint8_t v) {
        for (uint32_t row = y; y == row && y < height;)
            put(v);
    };
    auto fillRest = [&]() {
        for (; y < height; ++y, x = 0)
            memset(pixels + (size_t)(height - 1 - y) * width + x, RLE_FILL, width - x);
    };
    while (y < height) {
        if (pos >= bytes) {
            fillRest();
            break;
        }
        uint8_t n = next(), v = next();
        if (n) {
            for (uint32_t i = 0; i < n && y < height; ++i)
                put(v);
        } else if (v == 0) {
            // A full line has already moved y on, so its end of line must not use up another row:
            // at width 4, a run of 4 leaves x = 0, y = 1 and lineRow = 0, and only lineRow
            // changes. An empty line still has y == lineRow and is filled whole with RLE_FILL.
            if (x != 0 || y == lineRow)
                fillRow(RLE_FILL);
            lineRow = y;
        } else if (v == 1) {
            // This leaves y at height, which ends the outer loop.
            fillRest();
        } else if (v == 2) {
            uint32_t dx = next(), dy = next();
            uint64_t skip = dx + (uint64_t)dy * width;
            for (uint64_t i = 0; i < skip && y < height; ++i) {
                bool advancing = y == lineRow;
                put(0);
                if (!advancing)
                    break;
            }
        } else if (y == lineRow) {
            for (uint32_t i = 0; i < v; ++i)
                put(next());
            if (v & 1)
                next();
        }
    }
}

// Bytes that do not fit are dropped and full stays set, so the encoder can run on without testing
// each write and ask once at the end.
struct RleWriter {
    uint8_t* out;
    uint8_t* end;
    bool     full = false;
    void Put(uint8_t b) {
        if (out < end)
            *out++ = b;
        else
            full = true;
    }
};

// One or two indices cannot go out as a literal, because (0, 1) and (0, 2) are codes of their own;
// they are written as runs of length 1. Five indices take 8 bytes: 0, 5, the indices and a pad
// byte. With nothing pending no byte is written.
void FlushLiterals(RleWriter* w, const uint8_t* lit, uint32_t* count) {
    uint32_t n = *count;
    if (n >= 3) {
        w->Put(0);
        w->Put((uint8_t)n);
        for (uint32_t i = 0; i < n; ++i)
            w->Put(lit[i]);
        if (n & 1)
            w->Put(0);
    } else {
        for (uint32_t i = 0; i < n; ++i) {
            w->Put(1);
            w->Put(lit[i]);
        }
    }
    *count = 0;
}

// Bytes written into [out, end); false when they did not fit.
bool EncodeRle(const uint8_t* pixels, const Coord2u& dims, uint8_t* out, uint8_t* end, uint32_t* written) {
    RleWriter w{out, end};
    for (uint32_t r = 0; r < dims.y; ++r) {
        const uint8_t* row = pixels + (size_t)(dims.y - 1 - r) * dims.x;
        const uint8_t* lit = row;
        uint32_t litCount = 0;
        for (uint32_t x = 0; x < dims.x;) {
            uint32_t run = 1;
            while (run < 255 && x + run < dims.x && row[x + run] == row[x])
                ++run;
            // A run shorter than 4 joins the pending literal one pixel at a time and is measured
            // again from the next pixel. Runs stop at the end of the row, so no code spans two
            // lines.
            if (run >= 4) {
                FlushLiterals(&w, lit, &litCount);
                w.Put((uint8_t)run);
                w.Put(row[x]);
                x += run;
                continue;
            }
            if (!litCount)
                lit = row + x;
            ++x;
            // 254 fits the count byte and is even, so a stretch flushed here needs no pad byte.
            if (++litCount == 254)
                FlushLiterals(&w, lit, &litCount);
        }
        // The pending literal has to go out before the line code, as it belongs to this row. The
        // last row ends with (0, 1) in place of (0, 0).
        FlushLiterals(&w, lit, &litCount);
        w.Put(0);
        w.Put(r + 1 < dims.y ? 0 : 1);
    }
    *written = (uint32_t)(w.out - out);
    return !w.full;
}

bool Matches(const BmpInfo& info, EGrFormat format, const Coord2u& dims) {
    return info.format == format && info.dims.x == dims.x && info.dims.y == dims.y;
}

}  // namespace

bool ImgBmpProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels) {
    BmpInfo info;
    if (!data || !ParseBmp((const uint8_t*)data, bytes, &info))
        return false;
    *format = info.format;
    *dims = info.dims;
    *levels = 1;
    return true;
}

bool ImgBmpDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  const ImgLevel* bits, uint32_t* palette) {
    ASSERT(levels == 1);
    const uint8_t* in = (const uint8_t*)data;
    BmpInfo info;
    // The file is parsed again and compared because the rows are written by the file's own size:
    // bits[0] must hold dims in this format, and a larger image would run past it.
    if (!in || !ParseBmp(in, bytes, &info) || !Matches(info, format, dims)) {
        LogMsg(2, "BMP image does not match its description (%u bytes)", bytes);
        return false;
    }
    if (palette) {
        uint32_t start = FILE_HEADER + info.headerSize + info.maskBytes;
        // The entry count comes from the gap before the pixel data, not from the stored colour
        // count. With a 40-byte header the palette starts at 54, and pixel data at 1078 give (1078
        // - 54) / 4 = 256 entries. Entries the file lacks become opaque black.
        uint32_t n = info.offsetBits > start ? (info.offsetBits - start) / 4 : 0;
        if (n > IMG_PALETTE_ENTRIES)
            n = IMG_PALETTE_ENTRIES;
        for (uint32_t i = 0; i < IMG_PALETTE_ENTRIES; ++i) {
            const uint8_t* e = in + start + 4 * i;
            palette[i] = i < n ? 0xFF000000u | (uint32_t)e[2] << 16 | (uint32_t)e[1] << 8 | e[0] : 0xFF000000u;
        }
    }
    uint32_t sourceBpp = info.bitCount / 8, destBpp = ImgFmtGetBitCount(format) / 8;
    if (info.compression == COMP_RLE8) {
        DecodeRle(in, bytes, info, bits[0]);
        return true;
    }
    // ParseBmp proved that all rows lie inside a file of 32-bit size, so the cast loses nothing.
    // That proof does not cover run-length files, which have returned above.
    uint32_t rowBytes = (uint32_t)RowBytes(info.bitCount, dims.x);
    const uint8_t* row = in + info.offsetBits;
    for (uint32_t y = 0; y < dims.y; ++y, row += rowBytes) {
        uint8_t* dest = bits[0] + (size_t)(dims.y - 1 - y) * dims.x * destBpp;
        if (sourceBpp == destBpp) {
            memcpy(dest, row, (size_t)dims.x * destBpp);
        } else {
            for (uint32_t x = 0; x < dims.x; ++x)
                memcpy(dest + (size_t)x * destBpp, row + (size_t)x * sourceBpp, destBpp);
        }
    }
    return true;
}

bool ImgBmpEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, bool runLength, TArray<uint8_t>* out) {
    if (levels != 1)
        return false;
    if (format != GR_FORMAT_XRGB8888 && format != GR_FORMAT_RGB888 && format != GR_FORMAT_RGB565 &&
        format != GR_FORMAT_RGB555 && format != GR_FORMAT_P8)
        return false;
    if (!dims.x || !dims.y || (dims.x | dims.y) & 0x80000000u)
        return false;
    uint32_t bitCount = ImgFmtGetBitCount(format);
    // These two formats need masks to survive a round trip: without them ParseBmp reads 32 bits
    // per pixel as RGB888 and 16 bits as RGB555.
    bool paletted = bitCount == 8, masks = format == GR_FORMAT_XRGB8888 || format == GR_FORMAT_RGB565;
    if (paletted)
        ASSERT(palette);
    runLength = runLength && paletted;
    uint32_t h = FILE_HEADER + INFO_HEADER + (paletted ? IMG_PALETTE_BYTES : 0) + (masks ? MASK_BYTES : 0);
    // Pixel data start on a multiple of 4: 54 header bytes become 56, and 66 with masks become 68.
    uint32_t pixelOffset = (h + RGB_ALIGNMENT - 1) & ~(RGB_ALIGNMENT - 1);
    uint64_t rowBytes = RowBytes(bitCount, dims.x);
    uint64_t total64 = pixelOffset + dims.y * rowBytes;
    // Both refusals come before out is changed. The second keeps the new element count within 32
    // bits, since the file is appended to what out already holds.
    if (total64 >= IMG_MAX_BLOCK_BYTES || total64 > 0xFFFFFFFFu - out->Count())
        return false;
    uint32_t total = (uint32_t)total64;

    uint32_t start = out->Count();
    uint8_t* file = out->New(total);
    // Only the part before the pixels is cleared, which leaves the fields not set below at 0. The
    // row loop writes its own padding.
    memset(file, 0, pixelOffset);
    file[0] = 'B';
    file[1] = 'M';
    Store32(file + 14, INFO_HEADER);
    Store32(file + 18, dims.x);
    Store32(file + 22, dims.y);
    Store16(file + 26, 1);
    Store16(file + 28, bitCount);
    uint8_t* p = file + FILE_HEADER + INFO_HEADER;
    if (paletted) {
        Store32(file + 46, IMG_PALETTE_ENTRIES);
        Store32(file + 50, IMG_PALETTE_ENTRIES);
        for (uint32_t i = 0; i < IMG_PALETTE_ENTRIES; ++i, p += 4) {
            p[0] = (uint8_t)palette[i];
            p[1] = (uint8_t)(palette[i] >> 8);
            p[2] = (uint8_t)(palette[i] >> 16);
            p[3] = 0;
        }
    }
    if (masks) {
        ImgFmtMasks m = ImgFmtGetMasks(format);
        Store32(p, m.red);
        Store32(p + 4, m.green);
        Store32(p + 8, m.blue);
    }

    uint32_t compression = masks ? COMP_MASKS : COMP_NONE, offsetBits = pixelOffset, size = total;
    uint32_t coded = 0;
    // The run-length form is tried in the space reserved for plain rows and kept only when it is
    // smaller. Otherwise the rows are written over it. It starts at h, without the alignment gap.
    if (runLength && EncodeRle(bits[0], dims, file + h, file + total, &coded) && h + coded < total) {
        compression = COMP_RLE8;
        offsetBits = h;
        size = h + coded;
    } else {
        uint32_t lineBytes = dims.x * (bitCount / 8);
        uint8_t* dest = file + pixelOffset;
        // Rows are written from the last one up, the reverse of the flip in ImgBmpDecode.
        for (uint32_t y = dims.y; y-- > 0; dest += rowBytes) {
            memcpy(dest, bits[0] + (size_t)y * lineBytes, lineBytes);
            memset(dest + lineBytes, 0, (size_t)(rowBytes - lineBytes));
        }
    }
    // The pointer is taken again after the trim. The size, offset and compression fields wait
    // until here because they depend on which form was kept.
    out->Trim(start + size);
    file = out->Ptr() + start;
    Store32(file + 2, size);
    Store32(file + 10, offsetBits);
    Store32(file + 30, compression);
    Store32(file + 34, size - offsetBits);
    return true;
}

bool ImgBmpEncodeBmp(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                     uint32_t levels, TArray<uint8_t>* out) {
    return ImgBmpEncode(bits, palette, format, dims, levels, false, out);
}

// Only P8 is run-length coded; the other accepted formats come out as plain rows.
bool ImgBmpEncodeRle(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                     uint32_t levels, TArray<uint8_t>* out) {
    return ImgBmpEncode(bits, palette, format, dims, levels, true, out);
}
