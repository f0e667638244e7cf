// DirectDraw Surface files: whole mip chains of 2D textures in every format of
// the library (the eight compressed ones by FourCC, the others by their
// channel masks) and cube maps with all six faces; written for 2D textures.
//
// File (little-endian): "DDS ", a header of 124 bytes (120 also read), the
// pixel data from 4 + header size: level 0 first, each level of the size
// ImgCalcLevelSize gives; a cube map holds its six faces one after the other,
// each with all its levels.
//
// The file is outside input. A file cut short keeps the levels that fit; a
// description without pixels (a zero side), one whose level 0 would not fit a
// block, and a cube map whose data do not hold six faces are refused without
// reading past the data.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <cstring>

namespace {

#pragma pack(push, 1)
struct DdsPixelFormat {
    uint32_t size;
    uint32_t flags;
    uint32_t fourCC;
    uint32_t bitCount;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
};
// Packed so that the first 128 bytes of a file can be copied straight onto it. The size field
// leaves out the magic, hence 124 for a struct of 128.
struct DdsHeader {
    uint32_t       magic;
    uint32_t       size;
    uint32_t       flags;
    uint32_t       height;
    uint32_t       width;
    uint32_t       pitchOrLinearSize;
    uint32_t       depth;
    uint32_t       mipMapCount;
    uint32_t       reserved[11];
    DdsPixelFormat pixelFormat;
    uint32_t       caps;
    uint32_t       caps2;
    uint32_t       caps3;
    uint32_t       caps4;
    uint32_t       reserved2;
};
#pragma pack(pop)
static_assert(sizeof(DdsPixelFormat) == 32, "DDS pixel format");
static_assert(sizeof(DdsHeader) == 128, "DDS header with its magic");

constexpr uint32_t DDS_MAGIC = 0x20534444;  // "DDS "
enum : uint32_t {
    DDSD_CAPS = 0x1,
    DDSD_HEIGHT = 0x2,
    DDSD_WIDTH = 0x4,
    DDSD_PITCH = 0x8,
    DDSD_PIXELFORMAT = 0x1000,
    DDSD_MIPMAPCOUNT = 0x20000,
    DDSD_LINEARSIZE = 0x80000,
    DDSD_REQUIRED = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT,
};
enum : uint32_t {
    DDPF_ALPHAPIXELS = 0x1,
    DDPF_ALPHA = 0x2,
    DDPF_FOURCC = 0x4,
    DDPF_RGB = 0x40,
    DDPF_LUMINANCE = 0x20000,
    DDPF_BUMPDUDV = 0x80000,
};
enum : uint32_t {
    DDSCAPS_COMPLEX = 0x8,
    DDSCAPS_TEXTURE = 0x1000,
    DDSCAPS_MIPMAP = 0x400000,
    DDSCAPS2_CUBEMAP = 0x200,
    DDSCAPS2_CUBEMAP_FACES = 0xFC00,
    DDSCAPS2_VOLUME = 0x200000,
};
enum : uint32_t {
    DDS_KIND_2D = 0,
    DDS_KIND_VOLUME = 1,
    DDS_KIND_CUBE = 2,
};

// The first character lands in the lowest byte, so DXT1 is 0x31545844. The casts to uint8_t keep a
// negative char from spreading its sign into the other bytes.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return (uint32_t)(uint8_t)a | (uint32_t)(uint8_t)b << 8 | (uint32_t)(uint8_t)c << 16 | (uint32_t)(uint8_t)d << 24;
}
// The order must follow the enum from GR_FORMAT_DXT1 on: FormatOf adds the index to that value,
// and ImgDdsEncode subtracts it to find the code.
constexpr uint32_t FOURCC[8] = {FourCC('D', 'X', 'T', '1'), FourCC('D', 'X', 'T', '2'), FourCC('D', 'X', 'T', '3'),
                                FourCC('D', 'X', 'T', '4'), FourCC('D', 'X', 'T', '5'), FourCC('D', 'X', 'T', 'A'),
                                FourCC('D', 'X', 'T', 'L'), FourCC('D', 'X', 'T', 'N')};

uint64_t LevelBytes(EGrFormat format, const Coord2u& dims, uint32_t level) {
    return ImgCalcLevelSize64(ImgFmtGetBitCount(format), ImgFmtGetBlockSize(format), dims, level);
}

// With 32-bit pixels in 1 by 1 blocks, 4 by 2 takes 32 + 8 + 4 = 44 bytes for three levels. A
// level is never larger than the one before, so a bound on level 0 also bounds each later term of
// the sum.
uint64_t ChainBytes(EGrFormat format, const Coord2u& dims, uint32_t levels) {
    uint64_t total = 0;
    for (uint32_t n = 0; n < levels; ++n)
        total += LevelBytes(format, dims, n);
    return total;
}

// The first flag that matches, in the order FourCC, bump, alpha, luminance, colour, decides which
// fields count; the others may hold anything. The format is written only when the result is true.
bool FormatOf(const DdsPixelFormat& pf, EGrFormat* format) {
    if (pf.flags & DDPF_FOURCC) {
        for (uint32_t k = 0; k < 8; ++k) {
            if (pf.fourCC == FOURCC[k]) {
                *format = (EGrFormat)(GR_FORMAT_DXT1 + k);
                return true;
            }
        }
        return false;
    }
    if (pf.flags & DDPF_BUMPDUDV) {
        if (pf.bitCount == 16 && pf.redMask == 0xFF && pf.greenMask == 0xFF00) {
            *format = GR_FORMAT_VU88;
            return true;
        }
        return false;
    }
    ImgFmtMasks masks = {0, 0, 0, 0};
    bool        luminance = (pf.flags & DDPF_LUMINANCE) != 0;
    if (pf.flags & DDPF_ALPHA) {
    } else if (luminance) {
        // A luminance file keeps its single mask in the red field.
        masks.red = pf.redMask;
    } else {
        masks.blue = pf.blueMask;
        masks.green = pf.greenMask;
        masks.red = pf.redMask;
    }
    // The alpha mask counts only when a flag announces it, so a leftover value in that field does
    // not turn an opaque format into one with alpha.
    if (pf.flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA))
        masks.alpha = pf.alphaMask;
    EGrFormat found = ImgFmtFromMasks(masks, luminance);
    if (found >= GR_FORMATS)
        return false;
    // Formats of one family may share masks (8-8-8 colour in 24 and 32 bits):
    // the file's pixel size picks among them.
    if (ImgFmtGetBitCount(found) != pf.bitCount) {
        uint32_t family = luminance ? IMG_FMT_PACKED_LUMINANCE : IMG_FMT_PACKED_COLOR;
        for (uint32_t f = 0; f < GR_FORMATS; ++f) {
            ImgFmtMasks m = ImgFmtGetMasks((EGrFormat)f);
            if ((ImgFmtClassify((EGrFormat)f) & family) && ImgFmtGetBitCount((EGrFormat)f) == pf.bitCount &&
                !memcmp(&m, &masks, sizeof(m))) {
                found = (EGrFormat)f;
                break;
            }
        }
    }
    *format = found;
    return true;
}

// The probe with the data's offset and its kind.
bool Probe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels, uint32_t* kind,
           uint64_t* dataOffset) {
    if (!data || bytes < sizeof(DdsHeader))
        return false;
    DdsHeader h;
    memcpy(&h, data, sizeof(h));
    // A header of 120 bytes ends before reserved2, so that field then holds the first pixel bytes;
    // it is never read. The copy above still requires 128 bytes in total.
    if (h.magic != DDS_MAGIC || (h.size < 124 && h.size != 120))
        return false;
    if ((h.flags & DDSD_REQUIRED) != DDSD_REQUIRED)
        return false;
    if ((h.flags & DDSD_MIPMAPCOUNT) && !h.mipMapCount)
        return false;
    if (h.pixelFormat.size != 32)
        return false;
    // The FourCC flag and a nonzero code must come together; either one alone is refused.
    if (((h.pixelFormat.flags & DDPF_FOURCC) != 0) != (h.pixelFormat.fourCC != 0))
        return false;
    uint32_t fileKind = DDS_KIND_2D;
    if (h.caps2 & DDSCAPS2_CUBEMAP) {
        // A cube map that lacks the flag of any face is refused here, before its data are looked
        // at.
        if ((h.caps2 & DDSCAPS2_CUBEMAP_FACES) != DDSCAPS2_CUBEMAP_FACES)
            return false;
        fileKind = DDS_KIND_CUBE;
    } else if (h.caps2 & DDSCAPS2_VOLUME) {
        fileKind = DDS_KIND_VOLUME;
    }
    EGrFormat fileFormat = GR_FORMATS;
    if (!FormatOf(h.pixelFormat, &fileFormat))
        return false;
    Coord2u fileDims = {h.width, h.height};
    if (!fileDims.x || !fileDims.y)
        return false;
    // This has to come before the chain sums below: LevelBytes saturates at UINT64_MAX for huge
    // sides, and adding to that would wrap.
    if (LevelBytes(fileFormat, fileDims, 0) >= IMG_MAX_BLOCK_BYTES)
        return false;
    uint32_t chain = ImgCalcLevelCount(fileDims);
    // Without the flag the stored count is ignored and the file has one level. A count beyond the
    // full chain is cut to it, which also limits the loop below.
    uint32_t fileLevels = (h.flags & DDSD_MIPMAPCOUNT) ? h.mipMapCount : 1;
    if (fileLevels > chain)
        fileLevels = chain;
    // Taken in 64 bits, because the size field may be close to 2^32 and the sum would wrap to a
    // small offset.
    uint64_t offset = 4 + (uint64_t)h.size;
    // Levels are dropped from the small end until the rest fits. For the 44-byte chain of a 4 by 2
    // image at offset 128, a file of 170 bytes keeps two levels, which end at 168. For a cube map
    // this measures one face only; ImgDdsCubeFits and ImgDdsDecodeCube test all six.
    while (fileLevels && bytes < offset + ChainBytes(fileFormat, fileDims, fileLevels))
        --fileLevels;
    if (!fileLevels)
        return false;
    // The outputs are written only after every test has passed, and each may be null.
    if (format)
        *format = fileFormat;
    if (dims)
        *dims = fileDims;
    if (levels)
        *levels = fileLevels;
    if (kind)
        *kind = fileKind;
    if (dataOffset)
        *dataOffset = offset;
    return true;
}

// Copies levels levels of one face from *offset on; false when the data end first.
bool CopyFace(const uint8_t* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
              const ImgLevel* bits, uint64_t* offset) {
    // bits[n] must have room for the whole of level n. The offset is left behind the last level
    // copied, so the next call goes on from there.
    for (uint32_t n = 0; n < levels; ++n) {
        uint64_t size = LevelBytes(format, dims, n);
        if (*offset + size > bytes)
            return false;
        memcpy(bits[n], data + *offset, (size_t)size);
        *offset += size;
    }
    return true;
}

// The description decode is asked for must be the one the probe gives.
bool Matches(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
             uint32_t* kind, uint64_t* offset) {
    EGrFormat fileFormat;
    Coord2u   fileDims;
    uint32_t  fileLevels;
    if (!Probe(data, bytes, &fileFormat, &fileDims, &fileLevels, kind, offset))
        return false;
    // Fewer levels than the file holds may be asked for, counted from level 0; zero levels are
    // refused.
    return fileFormat == format && fileDims.x == dims.x && fileDims.y == dims.y && levels && levels <= fileLevels;
}

}  // namespace

bool ImgDdsProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels,
                 uint32_t* kind) {
    return Probe(data, bytes, format, dims, levels, kind, nullptr);
}

bool ImgDdsDecode(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  const ImgLevel* bits, uint32_t* palette) {
    // No palette comes out of this decoder, so callers must pass null.
    ASSERT(!palette);
    uint32_t kind = 0;
    uint64_t offset = 0;
    if (!Matches(data, bytes, format, dims, levels, &kind, &offset)) {
        LogMsg(2, "DDS image does not match its description (%u bytes)", bytes);
        return false;
    }
    // The kind is not compared, so for a cube map this copies the face stored first.
    return CopyFace((const uint8_t*)data, bytes, format, dims, levels, bits, &offset);
}

bool ImgDdsDecodeCube(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                      ImgCube cube) {
    uint32_t kind = 0;
    uint64_t offset = 0;
    if (!Matches(data, bytes, format, dims, levels, &kind, &offset) || kind != DDS_KIND_CUBE) {
        LogMsg(2, "DDS cube map does not match its description (%u bytes)", bytes);
        return false;
    }
    // The size of all six faces is tested before the first copy, so a short file leaves the cube
    // untouched.
    if (offset + IMG_CUBE_FACES * ChainBytes(format, dims, levels) > bytes) {
        LogMsg(2, "DDS cube map holds fewer than six faces (%u bytes)", bytes);
        return false;
    }
    for (uint32_t face = 0; face < IMG_CUBE_FACES; ++face)
        if (!CopyFace((const uint8_t*)data, bytes, format, dims, levels, cube[face], &offset))
            return false;
    return true;
}

// Makes the same size test as ImgDdsDecodeCube, with all the levels the probe reports, but copies
// and logs nothing.
bool ImgDdsCubeFits(const void* data, uint32_t bytes) {
    EGrFormat format;
    Coord2u   dims;
    uint32_t  levels, kind;
    uint64_t  offset;
    if (!Probe(data, bytes, &format, &dims, &levels, &kind, &offset) || kind != DDS_KIND_CUBE)
        return false;
    return offset + IMG_CUBE_FACES * ChainBytes(format, dims, levels) <= bytes;
}

bool ImgDdsEncode(const ImgLevel* bits, const uint32_t*, EGrFormat format, const Coord2u& dims, uint32_t levels,
                  TArray<uint8_t>* out) {
    uint32_t cls = ImgFmtClassify(format);
    // Paletted formats are refused before out is touched; the palette argument has no name because
    // no other format needs it.
    if (cls & IMG_FMT_PALETTED)
        return false;
    ASSERT(levels);
    DdsHeader h;
    memset(&h, 0, sizeof(h));
    h.magic = DDS_MAGIC;
    h.size = 124;
    h.flags = DDSD_CAPS | DDSD_REQUIRED;
    h.height = dims.y;
    h.width = dims.x;
    h.caps = DDSCAPS_TEXTURE;
    uint32_t bitCount = ImgFmtGetBitCount(format);
    if (cls & IMG_FMT_COMPRESSED) {
        h.flags |= DDSD_LINEARSIZE;
        // Compressed formats store the byte size of level 0 in this field, the others the bytes of
        // one row. Probe does not read it.
        h.pitchOrLinearSize = ImgCalcFormatLevelSize(format, dims, 0);
    } else {
        h.flags |= DDSD_PITCH;
        h.pitchOrLinearSize = dims.x * bitCount / 8;
    }
    if (levels > 1) {
        // A single level is written without the flag and with a count of 0. Probe takes the
        // missing flag as one level, while the flag with a count of 0 would be refused.
        h.flags |= DDSD_MIPMAPCOUNT;
        h.caps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
        h.mipMapCount = levels;
    }
    h.pixelFormat.size = 32;
    if (cls & IMG_FMT_COMPRESSED) {
        h.pixelFormat.flags = DDPF_FOURCC;
        h.pixelFormat.fourCC = FOURCC[format - GR_FORMAT_DXT1];
    } else {
        if (format == GR_FORMAT_VU88)
            h.pixelFormat.flags = DDPF_BUMPDUDV;
        else if ((cls & IMG_FMT_ALPHA) && !(cls & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE)))
            h.pixelFormat.flags = DDPF_ALPHA;
        else {
            // The bits combine, so luminance with alpha gets both flags. FormatOf needs
            // ALPHAPIXELS to look at the alpha mask and LUMINANCE to take the red field alone.
            h.pixelFormat.flags = 0;
            if (cls & IMG_FMT_COLOR)
                h.pixelFormat.flags |= DDPF_RGB;
            if (cls & IMG_FMT_ALPHA)
                h.pixelFormat.flags |= DDPF_ALPHAPIXELS;
            if (cls & IMG_FMT_LUMINANCE)
                h.pixelFormat.flags |= DDPF_LUMINANCE;
        }
        ImgFmtMasks masks = ImgFmtGetMasks(format);
        h.pixelFormat.bitCount = bitCount;
        h.pixelFormat.redMask = masks.red;
        h.pixelFormat.greenMask = masks.green;
        h.pixelFormat.blueMask = masks.blue;
        h.pixelFormat.alphaMask = masks.alpha;
    }
    uint64_t total = sizeof(h) + ChainBytes(format, dims, levels);
    // The caller must keep the chain below this limit; it also makes the casts to 32 bits below
    // exact.
    ASSERT(total < IMG_MAX_BLOCK_BYTES);
    uint32_t start = out->Count();
    out->SetCount(start + (uint32_t)total);
    // The file is appended, so the pointer is taken after out has grown, and offset counts from
    // the start of this file, not of out.
    uint8_t* p = out->Ptr() + start;
    memcpy(p, &h, sizeof(h));
    uint32_t offset = sizeof(h);
    for (uint32_t n = 0; n < levels; ++n) {
        uint32_t size = ImgCalcFormatLevelSize(format, dims, n);
        ASSERT(offset + size <= total);
        memcpy(p + offset, bits[n], size);
        offset += size;
    }
    return true;
}
