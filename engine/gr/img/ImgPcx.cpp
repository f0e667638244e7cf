// PCX and DCX files.
//
// PCX (little-endian): a 128-byte header (PcxHeader), then per image row one
// run-length coded line per plane (red, green, blue for 3 planes): a byte of
// 192 or more is a count (low 6 bits) followed by the value to repeat, a
// smaller byte is one value. 8-bit files end with a 769-byte palette section:
// the byte 12, then 256 entries of red, green, blue. 1 plane with palette info
// 1 is P 8, with palette info 2 L 8; 3 planes are RGB 888.
//
// DCX: the 32-bit magic 0x3ADE68B1, up to 1024 32-bit page offsets ended by a
// 0 (none when all 1024 are used), then the pages, each a whole PCX file.
// Page n is mip level n: page 0's format, its dimensions halved n times.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"

#include <cstddef>
#include <cstring>

namespace {

// Copied to and from the file as raw bytes, so field order and sizes are the file layout. The
// 16-bit fields are taken in the machine's own byte order, which has to be little-endian to match
// the file.
struct PcxHeader {
    uint8_t  manufacturer;
    uint8_t  version;
    uint8_t  encoding;
    uint8_t  bitsPerPixel;
    uint16_t xMin;
    uint16_t yMin;
    uint16_t xMax;
    uint16_t yMax;
    uint16_t hRes;
    uint16_t vRes;
    uint8_t  palette16[48];
    uint8_t  reserved;
    uint8_t  planes;
    uint16_t bytesPerLine;
    uint16_t paletteInfo;
    uint8_t  filler[58];
};
static_assert(sizeof(PcxHeader) == 128, "PCX header");
static_assert(offsetof(PcxHeader, palette16) == 16 && offsetof(PcxHeader, planes) == 65, "PCX header fields");

constexpr uint32_t PCX_MANUFACTURER = 10;
constexpr uint8_t SIGNATURE2 = 12;
constexpr uint32_t PALETTE_SECTION = 769;
// The largest count six bits can hold. It serves both as the encoder's run limit and as the mask
// that extracts the count when decoding.
constexpr uint32_t MAX_RUN = 63;

constexpr uint32_t DCX_MAGIC = 0x3ADE68B1;
constexpr uint32_t DCX_MAX_PAGES = 1024;

struct PcxInfo {
    EGrFormat format;
    Coord2u   dims;
    uint32_t  planes;
    // For P 8 this stops before the palette section, so palette bytes are not decoded as pixels;
    // for the other formats it is the end of the data.
    uint32_t  dataEnd;  // end of the run-length data
};

// Built from single bytes, so the pointer needs no alignment. The cast on the top byte keeps the
// shift by 24 out of the sign bit of an int.
uint32_t Load32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
void Store32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

// Accepts only the 8-bit variants described above. The info is filled in before the last checks,
// so it means nothing when the result is false.
bool ParsePcx(const uint8_t* data, uint32_t bytes, PcxInfo* info) {
    if (bytes < sizeof(PcxHeader))
        return false;
    PcxHeader h;
    memcpy(&h, data, sizeof(h));
    if (h.manufacturer != PCX_MANUFACTURER || h.version < 5 || h.encoding != 1 || h.bitsPerPixel != 8)
        return false;
    if (h.xMin > h.xMax || h.yMin > h.yMax || h.reserved != 0)
        return false;
    if (h.planes != 1 && h.planes != 3)
        return false;
    // The bounds are inclusive: xMin 0 and xMax 319 give 320. The sum is 32-bit, so 0 to 65535
    // gives 65536 and does not wrap to 0.
    uint32_t width = (uint32_t)h.xMax - h.xMin + 1, height = (uint32_t)h.yMax - h.yMin + 1;
    // Lines with padding bytes are refused, which lets DecodePixels use the width as the line
    // length.
    if (h.bytesPerLine != width || (h.paletteInfo != 1 && h.paletteInfo != 2))
        return false;
    info->format = h.planes == 3 ? GR_FORMAT_RGB888 : h.paletteInfo == 1 ? GR_FORMAT_P8 : GR_FORMAT_L8;
    info->dims = Coord2u{width, height};
    info->planes = h.planes;
    info->dataEnd = bytes;
    // A loose lower bound of one coded byte per line and plane: 3 planes of 200 rows need 600 +
    // 128 = 728 bytes. Data that passes can still end early; DecodePixels copes with that.
    uint64_t minBytes = (uint64_t)h.planes * height + sizeof(PcxHeader);
    if (info->format == GR_FORMAT_P8) {
        // The length is tested first, so the signature byte is read from behind the header and
        // inside the data.
        if (bytes < sizeof(PcxHeader) + PALETTE_SECTION || data[bytes - PALETTE_SECTION] != SIGNATURE2)
            return false;
        info->dataEnd = bytes - PALETTE_SECTION;
        minBytes += PALETTE_SECTION;
    }
    if (bytes < minBytes)
        return false;
    // Refused before any block is made for it.
    return ImgMemCalcBlockBytes(info->format, info->dims, 1, true) < IMG_MAX_BLOCK_BYTES;
}

// Writes rows without gaps, planes bytes per pixel. The caller's buffer must fit info.dims, as
// nothing here checks its size.
void DecodePixels(const uint8_t* data, const PcxInfo& info, uint8_t* pixels) {
    uint32_t pos = sizeof(PcxHeader);
    // Past the end of the data it supplies zeros. Each 0 counts as one pixel, so truncated data
    // leaves the rest black or index 0 and the line loop still ends.
    auto next = [&]() -> uint8_t { return pos < info.dataEnd ? data[pos++] : 0; };
    uint32_t width = info.dims.x, planes = info.planes;
    for (uint32_t y = 0; y < info.dims.y; ++y) {
        uint8_t* row = pixels + (size_t)y * width * planes;
        for (uint32_t p = 0; p < planes; ++p) {
            // Planes come red first but are stored in reverse: with 3 planes, red goes to byte 2
            // of the pixel, green to 1 and blue to 0.
            uint8_t* out = row + (planes - 1 - p);
            for (uint32_t x = 0; x < width;) {
                uint8_t b = next();
                uint32_t count = 1;
                // The bytes C5 07 write five 7s. A count of 0 (C0) uses up its value byte and
                // writes nothing.
                if (b >= 0xC0) {
                    count = b & MAX_RUN;
                    b = next();
                }
                // A run still open at the end of the line is dropped.
                for (; count && x < width; --count, ++x)
                    out[(size_t)x * planes] = b;
            }
        }
    }
}

bool Matches(const PcxInfo& info, EGrFormat format, const Coord2u& dims) {
    return info.format == format && info.dims.x == dims.x && info.dims.y == dims.y;
}

// Run-length codes one line of `count` values `stride` bytes apart.
uint8_t* EncodeLine(uint8_t* out, const uint8_t* values, uint32_t count, uint32_t stride) {
    // Writes at most two bytes per value, the bound ImgPcxEncode sizes its buffer by, and returns
    // the position after the last one.
    for (uint32_t i = 0; i < count;) {
        uint8_t v = values[(size_t)i * stride];
        uint32_t run = 1;
        while (i + run < count && run < MAX_RUN && values[(size_t)(i + run) * stride] == v)
            ++run;
        // A single value of C0 or more needs a count as well, or it would be read back as one: FF
        // becomes C1 FF. A run of 100 equal values v is split into 63 and 37, FF v E5 v.
        if (run > 1 || v >= 0xC0)
            *out++ = (uint8_t)(0xC0 | run);
        *out++ = v;
        i += run;
    }
    return out;
}

// Page spans of a DCX file, at most the full chain of page 0 (later pages
// are ignored). The offset table is never read past the data.
struct DcxPages {
    // Offsets from the start of the DCX data; end is exclusive.
    uint32_t start[DCX_MAX_PAGES];
    uint32_t end[DCX_MAX_PAGES];
    uint32_t count;
    PcxInfo  first;
};

// Works in three passes: read the offset table, check all spans, then parse the pages. No page is
// touched before every span is known to lie inside the data.
bool ParseDcx(const uint8_t* data, uint32_t bytes, DcxPages* pages) {
    pages->count = 0;
    // The smallest table is the magic, one offset and the closing 0, 12 bytes.
    if (bytes <= 11 || Load32(data) != DCX_MAGIC)
        return false;
    uint32_t n = 0;
    for (; n < DCX_MAX_PAGES; ++n) {
        uint64_t pos = 4 + 4 * (uint64_t)n;
        if (pos + 4 > bytes)
            return false;  // the table runs into the end of the data
        uint32_t offset = Load32(data + pos);
        if (!offset)
            break;
        // Offsets must strictly rise, because each page is taken to end where the next one starts.
        if (n && offset <= pages->start[n - 1])
            return false;
        pages->start[n] = offset;
    }
    if (!n)
        return false;
    uint64_t tableEnd = 4 + 4 * (uint64_t)n;
    for (uint32_t i = 0; i < n; ++i) {
        pages->end[i] = i + 1 < n ? pages->start[i + 1] : bytes;
        if (pages->start[i] < tableEnd || pages->end[i] > bytes || pages->start[i] >= pages->end[i])
            return false;
    }
    Coord2u dims{};
    uint32_t levels = 0;
    // Page 0 is parsed unconditionally, since levels is known only from its dimensions. One bad
    // page within the chain fails the whole file, while a chain that stops early is accepted with
    // a smaller count.
    for (uint32_t i = 0; i < n && (!i || i < levels); ++i) {
        PcxInfo info;
        if (!ParsePcx(data + pages->start[i], pages->end[i] - pages->start[i], &info))
            return false;
        if (!i) {
            pages->first = info;
            dims = info.dims;
            levels = ImgCalcLevelCount(dims);
        } else {
            // A side stops at 1: 5 x 1 is followed by 2 x 1, then 1 x 1.
            dims = Coord2u{dims.x > 1 ? dims.x >> 1 : 1, dims.y > 1 ? dims.y >> 1 : 1};
            if (!Matches(info, pages->first.format, dims))
                return false;
        }
        pages->count = i + 1;
    }
    return true;
}

}  // namespace

// The outputs are written only on success.
bool ImgPcxProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels) {
    PcxInfo info;
    if (!ParsePcx((const uint8_t*)data, bytes, &info))
        return false;
    *format = info.format;
    *dims = info.dims;
    *levels = 1;
    return true;
}

bool ImgPcxDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  const ImgLevel* bits, uint32_t* palette) {
    ASSERT(levels == 1);
    const uint8_t* in = (const uint8_t*)data;
    PcxInfo info;
    // The data is parsed again and compared with the caller's description, because the level
    // buffer was sized from that description and not from this header.
    if (!ParsePcx(in, bytes, &info) || !Matches(info, format, dims)) {
        LogMsg(2, "PCX image does not match its description (%u bytes)", bytes);
        return false;
    }
    DecodePixels(in, info, bits[0]);
    if (format == GR_FORMAT_P8 && palette) {
        // Skips the signature byte; the entries are the last 768 bytes. The file has no alpha, so
        // every entry becomes opaque.
        const uint8_t* rgb = in + bytes - PALETTE_SECTION + 1;
        for (uint32_t i = 0; i < IMG_PALETTE_ENTRIES; ++i, rgb += 3)
            palette[i] = 0xFF000000u | (uint32_t)rgb[0] << 16 | (uint32_t)rgb[1] << 8 | rgb[2];
    }
    return true;
}

// Appends one file to the array. All refusals come before the array grows, so it is unchanged when
// the result is false.
bool ImgPcxEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, TArray<uint8_t>* out) {
    if (levels != 1 || (format != GR_FORMAT_RGB888 && format != GR_FORMAT_L8 && format != GR_FORMAT_P8))
        return false;
    if (!dims.x || !dims.y || dims.x > 0x10000 || dims.y > 0x10000)
        return false;
    if (format == GR_FORMAT_P8)
        ASSERT(palette);
    uint32_t planes = ImgFmtGetBitCount(format) / 8;
    // Two bytes per value plus the palette section, counted for RGB too although none is written
    // there: 4 x 4 RGB gives 128 + 96 + 769 = 993.
    uint64_t worst = sizeof(PcxHeader) + 2 * (uint64_t)dims.x * dims.y * planes + PALETTE_SECTION;
    // The second test keeps the array's 32-bit count from overflowing.
    if (worst >= IMG_MAX_BLOCK_BYTES || worst > 0xFFFFFFFFu - out->Count())
        return false;

    uint32_t start = out->Count();
    uint8_t* file = out->New((uint32_t)worst);
    PcxHeader h = {};
    h.manufacturer = PCX_MANUFACTURER;
    h.version = 5;
    h.encoding = 1;
    h.bitsPerPixel = 8;
    h.xMax = (uint16_t)(dims.x - 1);
    h.yMax = (uint16_t)(dims.y - 1);
    h.hRes = 72;
    h.vRes = 72;
    h.planes = (uint8_t)planes;
    h.bytesPerLine = (uint16_t)dims.x;
    h.paletteInfo = format == GR_FORMAT_L8 ? 2 : 1;

    uint8_t* p = file + sizeof(PcxHeader);
    for (uint32_t y = 0; y < dims.y; ++y) {
        const uint8_t* row = bits[0] + (size_t)y * dims.x * planes;
        // Mirrors DecodePixels: plane 0 (red) is read from byte 2 of each RGB pixel.
        for (uint32_t plane = 0; plane < planes; ++plane)
            p = EncodeLine(p, row + (planes - 1 - plane), dims.x, planes);
    }
    if (planes == 1) {
        *p++ = SIGNATURE2;
        for (uint32_t i = 0; i < IMG_PALETTE_ENTRIES; ++i, p += 3) {
            // L 8 gets a grey ramp, entry 128 being 0x808080. The alpha of a P 8 palette is
            // dropped.
            uint32_t c = format == GR_FORMAT_P8 ? palette[i] : i * 0x010101u;
            p[0] = (uint8_t)(c >> 16);
            p[1] = (uint8_t)(c >> 8);
            p[2] = (uint8_t)c;
        }
        memcpy(h.palette16, p - 16 * 3, sizeof(h.palette16));
    }
    // Copied last, since palette16 is filled only once the palette section has been written.
    memcpy(file, &h, sizeof(h));
    // Gives back the part of the worst-case space that was not used.
    out->Trim(start + (uint32_t)(p - file));
    return true;
}

bool ImgDcxProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels) {
    DcxPages* pages = (DcxPages*)MEMALLOC(sizeof(DcxPages), 0);
    bool ok = ParseDcx((const uint8_t*)data, bytes, pages);
    if (ok) {
        *format = pages->first.format;
        *dims = pages->first.dims;
        *levels = pages->count;
    }
    MemFree(pages);
    return ok;
}

// Decodes the first levels pages, which may be fewer than the file holds. On failure, levels
// already decoded stay written.
bool ImgDcxDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  const ImgLevel* bits, uint32_t* palette) {
    const uint8_t* in = (const uint8_t*)data;
    DcxPages* pages = (DcxPages*)MEMALLOC(sizeof(DcxPages), 0);
    // The order matters: first and count are valid only after ParseDcx has succeeded.
    bool ok = ParseDcx(in, bytes, pages) && Matches(pages->first, format, dims) && levels && levels <= pages->count;
    if (!ok)
        LogMsg(2, "DCX image does not match its description (%u bytes)", bytes);
    Coord2u size = dims;
    for (uint32_t i = 0; ok && i < levels; ++i) {
        // Each P 8 page writes the same palette array, so the entries of the last decoded page
        // remain.
        ok = ImgPcxDecode(in + pages->start[i], pages->end[i] - pages->start[i], format, size, 1, bits + i, palette);
        size = Coord2u{size.x > 1 ? size.x >> 1 : 1, size.y > 1 ? size.y >> 1 : 1};
    }
    MemFree(pages);
    return ok;
}

bool ImgDcxEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, TArray<uint8_t>* out) {
    if (!levels || levels > DCX_MAX_PAGES)
        return false;
    uint32_t start = out->Count();
    // Three levels take 4 + 12 + 4 = 20 bytes. The table is zeroed, so the slot after the last
    // offset is already the closing 0; with 1024 levels there is none.
    uint32_t tableBytes = 4 + 4 * levels + (levels < DCX_MAX_PAGES ? 4 : 0);
    memset(out->New(tableBytes), 0, tableBytes);
    Store32(out->Ptr() + start, DCX_MAGIC);
    Coord2u size = dims;
    for (uint32_t i = 0; i < levels; ++i) {
        // Taken before the page is appended, and relative to start because the array may already
        // hold other bytes.
        uint32_t offset = out->Count() - start;
        if (!ImgPcxEncode(bits + i, palette, format, size, 1, out)) {
            // Removes the table and the pages written so far, leaving the array as it was on
            // entry.
            out->Trim(start);
            return false;
        }
        // The pointer is fetched anew, as appending the page has grown the array.
        Store32(out->Ptr() + start + 4 + 4 * i, offset);
        size = Coord2u{size.x > 1 ? size.x >> 1 : 1, size.y > 1 ? size.y >> 1 : 1};
    }
    return true;
}
