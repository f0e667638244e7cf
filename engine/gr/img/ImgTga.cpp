// TGA files.
//
// An 18-byte little-endian header (id length, colour map type, image type,
// first map entry, map length, map entry bits, origin, width, height, pixel
// depth, descriptor: bits 0-3 alpha bits, bit 4 right-to-left, bit 5
// top-to-bottom), the image id, the colour map, the pixels and optionally a
// 26-byte footer (extension and developer offsets, "TRUEVISION-XFILE." and a
// zero). Image type 1 is colour-mapped, 2 true-colour, 3 greyscale; bit 3
// marks run-length packets: a header h >= 128 repeats the next pixel h - 127
// times, a smaller one copies the next h + 1 pixels; packets run across rows.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr uint32_t HEADER = 18;
constexpr uint32_t FOOTER = 26;
constexpr char     SIGNATURE[] = "TRUEVISION-XFILE.";  // 18 bytes with its zero
constexpr uint32_t TYPE_MAPPED = 1;
constexpr uint32_t TYPE_TRUE = 2;
constexpr uint32_t TYPE_GREY = 3;
constexpr uint32_t TYPE_RLE = 8;
constexpr uint32_t DESC_RIGHT_TO_LEFT = 0x10;
constexpr uint32_t DESC_TOP_TO_BOTTOM = 0x20;
// A packet header keeps the pixel count less one in its low 7 bits, so 128 is the most it can
// express.
constexpr uint32_t MAX_PACKET = 128;

uint32_t Load16(const uint8_t* p) { return p[0] | p[1] << 8; }
// The cast on the top byte keeps a value of 128 or more from being shifted into the sign bit of an
// int.
uint32_t Load32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
void Store16(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

struct TgaInfo {
    EGrFormat format;
    Coord2u   dims;
    uint32_t  mapStart;    // offset of the colour map
    // Palette index that the first stored map entry fills; entries outside the map get a default
    // in ImgTgaDecode.
    uint32_t  mapFirst;
    uint32_t  mapLength;   // 0 without a map
    uint32_t  mapBits;
    uint32_t  pixelStart;  // offset of the image data
    uint32_t  termOffset;  // end of the image data
    uint32_t  descriptor;
    bool      rle;
};

// The signature is compared with its closing zero, and letters match in either case because the
// file's bytes are raised to upper case first.
bool HasFooter(const uint8_t* data, uint32_t bytes) {
    if (bytes <= FOOTER)
        return false;
    const uint8_t* sig = data + bytes - sizeof(SIGNATURE);
    for (uint32_t i = 0; i < sizeof(SIGNATURE); ++i) {
        uint8_t a = sig[i], b = (uint8_t)SIGNATURE[i];
        if (a >= 'a' && a <= 'z')
            a = (uint8_t)(a - 'a' + 'A');
        if (a != b)
            return false;
    }
    return true;
}

// Fills info only on success. Both the probe and the decoder go through here, so they agree on
// what a file holds, and the decoder can rely on the ranges checked below.
bool ParseTga(const uint8_t* data, uint32_t bytes, TgaInfo* info) {
    if (bytes <= 17)
        return false;
    uint32_t type = data[2] & 7, depth = data[16], alphaBits = data[17] & 0xF;
    bool mapped = (data[1] & 1) != 0;
    if (type == TYPE_MAPPED) {
        if (!mapped || depth != 8)
            return false;
    } else if (type == TYPE_TRUE) {
        if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
            return false;
    } else if (type == TYPE_GREY) {
        if (depth != 8)
            return false;
    } else {
        return false;
    }
    // At most one alpha bit is accepted for 15, 16 and 24 bits; at 16 it decides between RGB555
    // and ARGB1555 below.
    if (alphaBits > depth || alphaBits > 8 || ((depth == 15 || depth == 16 || depth == 24) && alphaBits > 1))
        return false;
    uint32_t mapFirst = Load16(data + 3), mapLength = Load16(data + 5), mapBits = data[7];
    uint64_t mapBytes = 0;
    // A map may also accompany a true-colour or grey image. It is then still validated and
    // counted, because the pixels start after it.
    if (mapped) {
        if (!mapLength || mapFirst + mapLength > IMG_PALETTE_ENTRIES)
            return false;
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return false;
        // Entries take whole bytes, so 15 bits need (15 + 7) / 8 = 2.
        mapBytes = (uint64_t)mapLength * ((mapBits + 7) / 8);
    } else {
        mapLength = 0;
    }
    uint32_t width = Load16(data + 12), height = Load16(data + 14);
    if (!width || !height)
        return false;
    bool rle = (data[2] & TYPE_RLE) != 0;
    uint64_t mapStart = HEADER + (uint64_t)data[0], pixelStart = mapStart + mapBytes;
    // The size of run-length data is not known before decoding, so only the start of the pixels is
    // required here; ImgTgaDecode guards the rest.
    uint64_t need = pixelStart + (rle ? 0 : (uint64_t)width * height * ((depth + 7) / 8));
    if (need > bytes)
        return false;
    uint32_t term = bytes;
    if (HasFooter(data, bytes)) {
        uint32_t footer = bytes - FOOTER;
        if (need + FOOTER > bytes)
            return false;
        uint32_t ext = Load32(data + footer), dev = Load32(data + footer + 4);
        for (uint32_t offset : {ext, dev}) {
            // An offset of 0 means the area is absent. Any other must lie inside the file and not
            // before the end of the data known to be needed.
            if (offset >= bytes || (offset && offset < need))
                return false;
        }
        // The image data end at whichever comes first: the footer or an area it points to. In a
        // 1000-byte file the footer is at 974; with offsets 900 and 0 the data end at 900.
        term = footer;
        for (uint32_t offset : {ext, dev}) {
            if (offset && offset < term)
                term = offset;
        }
    }
    EGrFormat format;
    if (type == TYPE_MAPPED)
        format = GR_FORMAT_P8;
    else if (depth == 8)
        format = alphaBits == 8 ? GR_FORMAT_A8 : GR_FORMAT_L8;
    else if (depth == 15 || (depth == 16 && !alphaBits))
        format = GR_FORMAT_RGB555;
    else if (depth == 16)
        format = GR_FORMAT_ARGB1555;
    else if (depth == 24)
        format = GR_FORMAT_RGB888;
    else
        format = GR_FORMAT_ARGB8888;
    Coord2u dims = {width, height};
    // Sizes are bounded before a caller allocates from the reported dimensions.
    if (ImgMemCalcBlockBytes(format, dims, 1, true) >= IMG_MAX_BLOCK_BYTES)
        return false;
    *info = TgaInfo{format, dims, (uint32_t)mapStart, mapFirst, mapLength, mapBits, (uint32_t)pixelStart, term,
                    data[17], rle};
    return true;
}

// Returns an entry as 0xAARRGGBB. Five-bit channels are widened through the precision table, so 31
// becomes 255. 15-bit and 24-bit entries are opaque, 16-bit ones take their alpha from the top
// bit, and 32-bit ones are kept as stored.
uint32_t MapEntry(const uint8_t* e, uint32_t bits) {
    switch (bits) {
    case 15:
    case 16: {
        uint32_t v = Load16(e);
        uint32_t c = g_imgPrecTable[IMG_PREC_5TO8 + (v & 31)] | g_imgPrecTable[IMG_PREC_5TO8 + (v >> 5 & 31)] << 8 |
                     g_imgPrecTable[IMG_PREC_5TO8 + (v >> 10 & 31)] << 16;
        return c | ((bits == 15 || (v & 0x8000)) ? 0xFF000000u : 0);
    }
    case 24: return 0xFF000000u | (uint32_t)e[2] << 16 | (uint32_t)e[1] << 8 | e[0];
    default: return Load32(e);
    }
}

bool Matches(const TgaInfo& info, EGrFormat format, const Coord2u& dims) {
    return info.format == format && info.dims.x == dims.x && info.dims.y == dims.y;
}

// Pixel i of the file (file order) lands here in the image.
size_t Place(const TgaInfo& info, uint64_t i) {
    // Files run bottom row first unless the descriptor says otherwise. For a 4 x 2 image with
    // neither bit set, i = 5 is file row 1, column 1, which lands in image row 0 at index 1.
    uint32_t fileRow = (uint32_t)(i / info.dims.x), fileCol = (uint32_t)(i % info.dims.x);
    uint32_t row = (info.descriptor & DESC_TOP_TO_BOTTOM) ? fileRow : info.dims.y - 1 - fileRow;
    uint32_t col = (info.descriptor & DESC_RIGHT_TO_LEFT) ? info.dims.x - 1 - fileCol : fileCol;
    return (size_t)row * info.dims.x + col;
}

}  // namespace

bool ImgTgaProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels) {
    TgaInfo info;
    if (!data || !ParseTga((const uint8_t*)data, bytes, &info))
        return false;
    *format = info.format;
    *dims = info.dims;
    *levels = 1;
    return true;
}

// The file is parsed again and must still give the caller's format and dimensions, since the
// buffer behind bits[0] was sized from them.
bool ImgTgaDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  const ImgLevel* bits, uint32_t* palette) {
    ASSERT(levels == 1);
    const uint8_t* in = (const uint8_t*)data;
    TgaInfo info;
    if (!in || !ParseTga(in, bytes, &info) || !Matches(info, format, dims)) {
        LogMsg(2, "TGA image does not match its description (%u bytes)", bytes);
        return false;
    }
    uint32_t pixelBytes = ImgFmtGetBitCount(format) / 8;
    uint64_t count = (uint64_t)dims.x * dims.y;
    if (!info.rle && info.pixelStart + count * pixelBytes > info.termOffset) {
        LogMsg(2, "TGA image data runs past its end (%u bytes)", bytes);
        return false;
    }
    if (palette) {
        uint32_t entryBytes = (info.mapBits + 7) / 8;
        for (uint32_t i = 0; i < IMG_PALETTE_ENTRIES; ++i) {
            // Entries the map does not cover become opaque black, so all 256 are defined even
            // without a map.
            bool inMap = i >= info.mapFirst && i < info.mapFirst + info.mapLength;
            palette[i] = inMap ? MapEntry(in + info.mapStart + (i - info.mapFirst) * entryBytes, info.mapBits)
                               : 0xFF000000u;
        }
    }
    uint8_t* out = bits[0];
    uint32_t pos = info.pixelStart;
    if (!info.rle) {
        for (uint64_t i = 0; i < count; ++i, pos += pixelBytes)
            memcpy(out + Place(info, i) * pixelBytes, in + pos, pixelBytes);
        return true;
    }
    // Packets never read past the term offset; pixels after the data are 0.
    uint8_t pixel[4] = {};
    // Past the end this yields zeros and leaves pos alone; a pixel cut off in the middle keeps the
    // bytes it has and gets zeros for the rest.
    auto readPixel = [&]() {
        for (uint32_t b = 0; b < pixelBytes; ++b)
            pixel[b] = pos < info.termOffset ? in[pos++] : 0;
    };
    for (uint64_t i = 0; i < count;) {
        // With no data left the header reads as 0, a literal packet of one pixel. Each turn then
        // writes one zero pixel, so the loop still ends at count.
        uint32_t h = pos < info.termOffset ? in[pos++] : 0;
        uint32_t n = h >= 128 ? h - 127 : h + 1;
        if (h >= 128)
            readPixel();
        // The test on i cuts off a packet that would run beyond the last pixel.
        for (uint32_t k = 0; k < n && i < count; ++k, ++i) {
            if (h < 128)
                readPixel();
            memcpy(out + Place(info, i) * pixelBytes, pixel, pixelBytes);
        }
    }
    return true;
}

// Appends a complete file to out. Space is reserved for the uncompressed form, run-length packets
// are tried within it, and the raw rows replace them if they do not come out smaller.
bool ImgTgaEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, TArray<uint8_t>* out) {
    if (levels != 1)
        return false;
    if (format != GR_FORMAT_ARGB8888 && format != GR_FORMAT_ARGB1555 && format != GR_FORMAT_RGB888 &&
        format != GR_FORMAT_RGB555 && format != GR_FORMAT_L8 && format != GR_FORMAT_A8 && format != GR_FORMAT_P8)
        return false;
    // The header stores width and height in 16 bits each.
    if (!dims.x || !dims.y || dims.x > 0xFFFF || dims.y > 0xFFFF)
        return false;
    bool paletted = format == GR_FORMAT_P8;
    if (paletted)
        ASSERT(palette);
    uint32_t bitCount = ImgFmtGetBitCount(format), pixelBytes = bitCount / 8;
    // 24-bit entries suffice when no palette entry needs its alpha, since MapEntry reads them back
    // as opaque.
    uint32_t mapBits = paletted ? (ImgPalHasAlpha(palette) ? 32 : 24) : 0;
    uint32_t mapBytes = paletted ? IMG_PALETTE_ENTRIES * mapBits / 8 : 0;
    uint64_t rawBytes = (uint64_t)dims.x * dims.y * pixelBytes;
    uint64_t total = HEADER + mapBytes + rawBytes + FOOTER;
    // The second test keeps the array's 32-bit count from overflowing when the file is added to
    // what out already holds.
    if (total >= IMG_MAX_BLOCK_BYTES || total > 0xFFFFFFFFu - out->Count())
        return false;

    // Taken before New enlarges the array, for the final Trim.
    uint32_t start = out->Count();
    uint8_t* file = out->New((uint32_t)total);
    memset(file, 0, HEADER);
    file[1] = paletted ? 1 : 0;
    file[2] = (uint8_t)(paletted ? TYPE_MAPPED : bitCount == 8 ? TYPE_GREY : TYPE_TRUE);
    if (paletted) {
        Store16(file + 5, IMG_PALETTE_ENTRIES);
        file[7] = (uint8_t)mapBits;
    }
    Store16(file + 12, dims.x);
    Store16(file + 14, dims.y);
    file[16] = (uint8_t)bitCount;
    // The alpha bits let ParseTga tell A8 from L8 and ARGB1555 from RGB555, which share a pixel
    // depth.
    file[17] = (uint8_t)(paletted ? 8 : ImgFmtGetAlphaBits(format));
    uint8_t* p = file + HEADER;
    for (uint32_t i = 0; paletted && i < IMG_PALETTE_ENTRIES; ++i) {
        // Low byte first gives blue, green, red and then alpha, the order MapEntry expects.
        for (uint32_t b = 0; b < mapBits / 8; ++b)
            *p++ = (uint8_t)(palette[i] >> (8 * b));
    }

    // Pixel i in file order: bottom row first.
    uint64_t count = (uint64_t)dims.x * dims.y;
    auto pixelAt = [&](uint64_t i) {
        uint32_t row = dims.y - 1 - (uint32_t)(i / dims.x), col = (uint32_t)(i % dims.x);
        return bits[0] + ((size_t)row * dims.x + col) * pixelBytes;
    };
    uint8_t* data = p;
    // Packets may use no more room than the raw pixels, which also leaves the footer's 26 bytes
    // free.
    uint8_t* end = p + rawBytes;
    bool fits = true;
    uint8_t* literal = nullptr;  // header of the open literal packet
    for (uint64_t i = 0; i < count && fits;) {
        uint32_t run = 1;
        // Neighbours are compared in file order, so a run may continue from one row into the next.
        while (run < MAX_PACKET && i + run < count && !memcmp(pixelAt(i + run), pixelAt(i), pixelBytes))
            ++run;
        if (run >= 2) {
            if (end - p < 1 + (ptrdiff_t)pixelBytes) {
                fits = false;
                break;
            }
            *p++ = (uint8_t)(0x80 | (run - 1));
            memcpy(p, pixelAt(i), pixelBytes);
            p += pixelBytes;
            // A repeat packet closes the literal one; the next single pixel needs a new header.
            // With 4-byte pixels, A B B B C becomes header 0 and A, header 0x82 and B, header 0
            // and C: 15 bytes against 20 raw.
            literal = nullptr;
            i += run;
            continue;
        }
        // The header counts pixels less one, so it may grow to 127, which is 128 pixels.
        if (literal && *literal < MAX_PACKET - 1) {
            ++*literal;
        } else {
            if (end - p < 1) {
                fits = false;
                break;
            }
            literal = p;
            *p++ = 0;
        }
        if (end - p < (ptrdiff_t)pixelBytes) {
            fits = false;
            break;
        }
        memcpy(p, pixelAt(i), pixelBytes);
        p += pixelBytes;
        ++i;
    }
    // Equal size does not count as a gain, so such an image is stored raw.
    if (fits && p < end) {
        file[2] |= TYPE_RLE;
    } else {
        // Starts over at the first pixel byte, overwriting any packets. Columns run left to right
        // in pixelAt, so a whole row can be copied at once.
        p = data;
        for (uint64_t i = 0; i < count; i += dims.x, p += (size_t)dims.x * pixelBytes)
            memcpy(p, pixelAt(i), (size_t)dims.x * pixelBytes);
    }
    // Both footer offsets are 0, as there are no extension or developer areas.
    memset(p, 0, 8);
    memcpy(p + 8, SIGNATURE, sizeof(SIGNATURE));
    p += FOOTER;
    // Gives back the reserved bytes that the packets saved; earlier contents of out stay in front
    // of the file.
    out->Trim(start + (uint32_t)(p - file));
    return true;
}
