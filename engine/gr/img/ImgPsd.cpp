// PSD and raw pixel files.
//
// PSD (big-endian): "8BPS", version 1, 6 reserved bytes, channels, height,
// width, depth 8, colour mode (1 greyscale, 2 indexed, 3 RGB), the colour
// mode data (for indexed 256 red, 256 green, 256 blue values), the image
// resources and the layer and mask information (each a length and its
// bytes, skipped), the compression (0 raw, 1 PackBits) and the channels one
// after the other, height rows of width bytes each. PackBits data start with
// a table of 16-bit byte counts, one per row of every channel; a row header
// h < 128 copies the next h + 1 bytes, h >= 128 repeats the next byte 257 - h
// times. File channels 0-3 are red, green, blue, alpha: bytes 2, 1, 0, 3 of
// a pixel; a one-channel image uses byte 0.
//
// Raw: level 0's bytes, rows top to bottom, no header.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr uint32_t PSD_COMP_RAW = 0;
constexpr uint32_t PSD_COMP_RLE = 1;
constexpr uint32_t MODE_GREY = 1;
constexpr uint32_t MODE_INDEXED = 2;
constexpr uint32_t MODE_RGB = 3;
constexpr uint32_t COLOR_MODE_PALETTE = 0x300;
constexpr uint32_t HEADER = 26;
constexpr uint32_t MAX_CHANNELS = 56;

uint32_t Load16(const uint8_t* p) { return (uint32_t)p[0] << 8 | p[1]; }
uint32_t Load32(const uint8_t* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
void Store16(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}
void Store32(uint8_t* p, uint32_t v) {
    Store16(p, v >> 16);
    Store16(p + 2, v);
}

// The byte of a pixel that file channel c fills, for an image of n channels.
uint32_t ChannelByte(uint32_t c, uint32_t n) {
    static const uint32_t ORDER[4] = {2, 1, 0, 3};
    return n == 1 ? 0 : ORDER[c];
}

struct PsdInfo {
    EGrFormat format;
    Coord2u   dims;
    uint32_t  channels;      // in the file
    uint32_t  read;          // channels read
    uint32_t  colorModeData; // offset of the colour mode data
    uint32_t  colorModeLength;
    uint32_t  compression;
    uint32_t  imageData;     // offset after the compression word
};

// The sections are followed to the image data; raw data must be all there,
// and a PackBits count table too (its rows are checked while decoding).
bool ParsePsd(const uint8_t* data, uint32_t bytes, PsdInfo* info) {
    if (bytes <= 25 || memcmp(data, "8BPS", 4) || Load16(data + 4) != 1 || Load16(data + 22) != 8)
        return false;
    uint32_t channels = Load16(data + 12), height = Load32(data + 14), width = Load32(data + 18);
    uint32_t mode = Load16(data + 24);
    EGrFormat format;
    if (mode == MODE_GREY && channels >= 1)
        format = GR_FORMAT_L8;
    else if (mode == MODE_INDEXED && channels == 1)
        format = GR_FORMAT_P8;
    else if (mode == MODE_RGB && channels == 3)
        format = GR_FORMAT_RGB888;
    else if (mode == MODE_RGB && channels >= 4)
        format = GR_FORMAT_ARGB8888;
    else
        return false;
    if (channels > MAX_CHANNELS || !width || !height)
        return false;
    Coord2u dims = {width, height};
    if (ImgMemCalcBlockBytes(format, dims, 1, true) >= IMG_MAX_BLOCK_BYTES)
        return false;
    uint64_t offset = HEADER;
    if (offset + 4 > bytes)
        return false;
    uint32_t colorModeLength = Load32(data + offset);
    if (format == GR_FORMAT_P8 && colorModeLength != COLOR_MODE_PALETTE)
        return false;
    uint64_t colorModeData = offset + 4;
    offset = colorModeData + colorModeLength;
    for (int section = 0; section < 2; ++section) {  // image resources, layer and mask information
        if (offset + 4 > bytes)
            return false;
        offset += 4 + (uint64_t)Load32(data + offset);
    }
    if (offset + 2 > bytes)
        return false;
    uint32_t compression = Load16(data + offset);
    offset += 2;
    uint32_t read = format == GR_FORMAT_L8 ? 1 : channels < 4 ? channels : 4;
    uint64_t plane = (uint64_t)width * height;
    if (compression == PSD_COMP_RAW) {
        if (offset + plane * read > bytes)
            return false;
    } else if (compression == PSD_COMP_RLE) {
        if (offset + 2ull * channels * height > bytes)
            return false;
    } else {
        return false;
    }
    *info = PsdInfo{format, dims, channels, read, (uint32_t)colorModeData, colorModeLength, compression,
                    (uint32_t)offset};
    return true;
}

// One PackBits row of `count` bytes into width pixels `step` bytes apart.
// Bytes past the row's width are dropped; a packet that runs past the row's
// count is refused.
bool DecodeRow(const uint8_t* in, uint32_t count, uint8_t* out, uint32_t width, uint32_t step) {
    uint32_t pos = 0, x = 0;
    auto put = [&](uint8_t v) {
        if (x < width)
            out[(size_t)x++ * step] = v;
    };
    while (pos < count) {
        uint32_t h = in[pos++];
        if (h < 128) {
            if (h + 1 > count - pos)
                return false;
            for (uint32_t i = 0; i <= h; ++i)
                put(in[pos++]);
        } else {
            if (pos >= count)
                return false;
            uint8_t v = in[pos++];
            for (uint32_t i = 0; i < 257 - h; ++i)
                put(v);
        }
    }
    return true;
}

bool Matches(const PsdInfo& info, EGrFormat format, const Coord2u& dims) {
    return info.format == format && info.dims.x == dims.x && info.dims.y == dims.y;
}

}  // namespace

bool ImgPsdProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels) {
    PsdInfo info;
    if (!data || !ParsePsd((const uint8_t*)data, bytes, &info))
        return false;
    *format = info.format;
    *dims = info.dims;
    *levels = 1;
    return true;
}

bool ImgPsdDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  const ImgLevel* bits, uint32_t* palette) {
    ASSERT(levels == 1);
    const uint8_t* in = (const uint8_t*)data;
    PsdInfo info;
    if (!in || !ParsePsd(in, bytes, &info) || !Matches(info, format, dims)) {
        LogMsg(2, "PSD image does not match its description (%u bytes)", bytes);
        return false;
    }
    if (palette) {
        const uint8_t* map = in + info.colorModeData;
        for (uint32_t i = 0; i < IMG_PALETTE_ENTRIES; ++i)
            palette[i] = 0xFF000000u | (uint32_t)map[i] << 16 | (uint32_t)map[256 + i] << 8 | map[512 + i];
    }
    const uint32_t n = info.read, width = dims.x, height = dims.y;
    const uint64_t plane = (uint64_t)width * height;
    uint8_t* out = bits[0];
    if (info.compression == PSD_COMP_RAW) {
        const uint8_t* source = in + info.imageData;
        for (uint32_t c = 0; c < n; ++c, source += plane) {
            uint8_t* dest = out + ChannelByte(c, n);
            for (uint64_t i = 0; i < plane; ++i)
                dest[i * n] = source[i];
        }
        return true;
    }
    memset(out, 0, (size_t)(plane * n));
    const uint8_t* counts = in + info.imageData;
    uint64_t row = info.imageData + 2ull * info.channels * height;
    for (uint32_t c = 0; c < n; ++c) {
        for (uint32_t y = 0; y < height; ++y) {
            uint32_t count = Load16(counts + 2 * ((size_t)c * height + y));
            if (row + count > bytes ||
                !DecodeRow(in + row, count, out + (size_t)y * width * n + ChannelByte(c, n), width, n)) {
                LogMsg(2, "PSD run-length row %u of channel %u runs past its data", y, c);
                return false;
            }
            row += count;
        }
    }
    return true;
}

bool ImgPsdEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, TArray<uint8_t>* out) {
    if (levels != 1)
        return false;
    if (format != GR_FORMAT_ARGB8888 && format != GR_FORMAT_RGB888 && format != GR_FORMAT_L8 &&
        format != GR_FORMAT_P8)
        return false;
    if (!dims.x || !dims.y)
        return false;
    bool paletted = format == GR_FORMAT_P8;
    if (paletted)
        ASSERT(palette);
    uint32_t n = ImgFmtGetBitCount(format) / 8;
    uint64_t plane = (uint64_t)dims.x * dims.y;
    uint64_t total = 40 + (paletted ? COLOR_MODE_PALETTE : 0) + plane * n;
    if (total >= IMG_MAX_BLOCK_BYTES || total > 0xFFFFFFFFu - out->Count())
        return false;
    uint8_t* p = out->New((uint32_t)total);
    memset(p, 0, HEADER);
    memcpy(p, "8BPS", 4);
    Store16(p + 4, 1);
    Store16(p + 12, n);
    Store32(p + 14, dims.y);
    Store32(p + 18, dims.x);
    Store16(p + 22, 8);
    Store16(p + 24, paletted ? MODE_INDEXED : format == GR_FORMAT_L8 ? MODE_GREY : MODE_RGB);
    Store32(p + 26, paletted ? COLOR_MODE_PALETTE : 0);
    p += 30;
    if (paletted) {
        for (uint32_t i = 0; i < IMG_PALETTE_ENTRIES; ++i) {
            p[i] = (uint8_t)(palette[i] >> 16);
            p[256 + i] = (uint8_t)(palette[i] >> 8);
            p[512 + i] = (uint8_t)palette[i];
        }
        p += COLOR_MODE_PALETTE;
    }
    memset(p, 0, 10);  // resources, layers, compression 0
    p += 10;
    for (uint32_t c = 0; c < n; ++c) {
        const uint8_t* source = bits[0] + ChannelByte(c, n);
        for (uint64_t i = 0; i < plane; ++i)
            *p++ = source[i * n];
    }
    return true;
}

bool ImgRawEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                  uint32_t levels, TArray<uint8_t>* out) {
    (void)palette;
    if (levels != 1 || (ImgFmtClassify(format) & IMG_FMT_PALETTED) || !dims.x || !dims.y)
        return false;
    uint64_t size = (uint64_t)dims.x * dims.y * ImgFmtGetBitCount(format) / 8;
    uint64_t level = ImgCalcLevelSize64(ImgFmtGetBitCount(format), ImgFmtGetBlockSize(format), dims, 0);
    if (size > level)
        size = level;
    if (size >= IMG_MAX_BLOCK_BYTES || size > 0xFFFFFFFFu - out->Count())
        return false;
    memcpy(out->New((uint32_t)size), bits[0], (size_t)size);
    return true;
}
