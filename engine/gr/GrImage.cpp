// Image front end (see GrImage.h).
#include "engine/gr/GrImage.h"
#include "engine/gr/GrInt.h"

#include "base/os/Err.h"
#include "base/os/win32/OsPath.h"
#include "base/os/Mem.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Math.h"
#include "base/rtl/Str.h"

namespace {

// Fills format, dims and levels when it recognises the data. GrImageDecode hands these values
// unchanged to the decoder of the same table row.
typedef bool (*ImgProbeProc)(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels);
typedef bool (*ImgDecodeProc)(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims,
                              uint32_t levels, const ImgLevel* bits, uint32_t* palette);
// Takes an exact level count; the cap and the meaning of 0 are settled by CappedLevels before the
// call.
typedef bool (*ImgEncodeProc)(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                              uint32_t levels, TArray<uint8_t>* out);

// A probe and decoder of one format. The table is walked in order and the first probe that accepts
// wins, so a row's position matters as much as its contents.
struct GrImageReader {
    ImgProbeProc  probe;
    ImgDecodeProc decode;
};

// The DDS probe without its kind: a cube map reads as its first face.
bool DdsProbe(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels) {
    return ImgDdsProbe(data, bytes, format, dims, levels, nullptr);
}

// DCX before PCX: a DCX page is a PCX file. TGA has no signature: last.
const GrImageReader GR_IMAGE_READERS[] = {
    {ImgAtexProbe, ImgAtexDecode},
    {DdsProbe, ImgDdsDecode},
    {ImgBmpProbe, ImgBmpDecode},
    {ImgDcxProbe, ImgDcxDecode},
    {ImgPcxProbe, ImgPcxDecode},
    {ImgPsdProbe, ImgPsdDecode},
    {ImgTgaProbe, ImgTgaDecode},
};

struct GrImageWriter {
    const wchar_t* extension;
    ImgEncodeProc  encode;
};

// FindWriter compares these names without regard to case. Two extensions may share a container and
// differ in the encoder, as "bmp" and "rle" do.
const GrImageWriter GR_IMAGE_WRITERS[] = {
    {L"atex", ImgAtexEncodeAtex},
    {L"attx", ImgAtexEncodeAttx},
    {L"bmp", ImgBmpEncodeBmp},
    {L"dcx", ImgDcxEncode},
    {L"dds", ImgDdsEncode},
    {L"jpg", ImgJpegEncode},
    {L"pcx", ImgPcxEncode},
    {L"psd", ImgPsdEncode},
    {L"raw", ImgRawEncode},
    {L"rle", ImgBmpEncodeRle},
    {L"tga", ImgTgaEncode},
};

bool IsPaletted(EGrFormat format) { return (ImgFmtClassify(format) & IMG_FMT_PALETTED) != 0; }

// The full chain of dims cut to maxLevels when that is non-zero.
uint32_t CappedLevels(const Coord2u& dims, uint32_t maxLevels) {
    // With a chain of 9 levels, a maxLevels of 4 gives 4, while 0 or 12 gives 9.
    uint32_t levels = ImgCalcLevelCount(dims);
    return (maxLevels && maxLevels < levels) ? maxLevels : levels;
}

// A block the front end may make for that description.
bool BlockFits(EGrFormat format, const Coord2u& dims, bool withPalette) {
    // A zero side is refused before the size is worked out. The size is that of the full chain,
    // whatever number of levels the file holds, because that is what gets allocated.
    return dims.x && dims.y && ImgMemCalcBlockBytes(format, dims, 0, withPalette) <= GR_IMAGE_MAX_BLOCK_BYTES;
}

// Turns a decoded P 8 block into true colour; *format gets the new format.
// With bits null only the format is found.
void Depalettize(ImgBits* bits, const uint32_t* palette, EGrFormat* format, const Coord2u& dims, uint32_t levels) {
    // The palette alone decides the format, so a caller that wants only the format needs a decoded
    // palette but no second block.
    EGrFormat trueColor = ImgPalHasAlpha(palette) ? GR_FORMAT_ARGB8888 : GR_FORMAT_RGB888;
    if (bits) {
        // The new block has room for the full chain, but only the given levels are converted; the
        // rest stay undefined.
        ImgBits  block = ImgMemAlloc(trueColor, dims, 0, nullptr);
        uint32_t passes = 0;
        ImgBlt(block, nullptr, trueColor, nullptr, *bits, palette, GR_FORMAT_P8, nullptr, dims, levels, 0, &passes);
        if (passes > 1)
            GrPerfReportSlowBlit(__FILE__, __LINE__, "Depalettize()", trueColor, GR_FORMAT_P8, 0);
        // The palette was allocated along with the old block, so it has to be read by the blit
        // first, and the caller must drop its palette pointer afterwards.
        MemFree(*bits);
        *bits = block;
    }
    *format = trueColor;
}

// The extension of a path or a bare extension, without one leading dot.
const wchar_t* ExtensionOf(const wchar_t* pathOrExtension) {
    // An empty result means that no extension was found, and the whole string is then taken as
    // one: "shot.tga", ".tga" and "tga" all end as "tga". A file name without an extension
    // normally matches no writer.
    const wchar_t* extension = PathGetExtension(pathOrExtension);
    if (!*extension)
        extension = pathOrExtension;
    if (*extension == L'.')
        ++extension;
    return extension;
}

const GrImageWriter* FindWriter(const wchar_t* pathOrExtension) {
    const wchar_t* extension = ExtensionOf(pathOrExtension);
    for (const GrImageWriter& writer : GR_IMAGE_WRITERS)
        if (!StrCmpI(extension, writer.extension))
            return &writer;
    return nullptr;
}

}  // namespace

ImgBits GrImageAlloc(EGrFormat format, const Coord2u& dims, uint32_t levels, uint32_t** palette) {
    return ImgMemAlloc(format, dims, levels, palette);
}

void GrImageFree(ImgBits bits) { MemFree(bits); }

uint32_t GrImageCalcLevelCount(const Coord2u& dims) { return ImgCalcLevelCount(dims); }

void GrImageBlt(const ImgLevel* dest, uint32_t* destPalette, EGrFormat destFormat, const ImgLevel* source,
                const uint32_t* sourcePalette, EGrFormat sourceFormat, const Coord2u& dims, uint32_t maxLevels,
                uint32_t flags) {
    // A paletted format on either side needs its palette; true-colour formats may pass null.
    ASSERT(destPalette || !IsPaletted(destFormat));
    ASSERT(sourcePalette || !IsPaletted(sourceFormat));
    uint32_t passes = 0;
    ImgBlt(dest, destPalette, destFormat, nullptr, source, sourcePalette, sourceFormat, nullptr, dims,
           CappedLevels(dims, maxLevels), flags, &passes);
    // The conversion is already complete here; more than one pass only means that it took
    // intermediate steps, which is reported as a performance matter.
    if (passes > 1)
        GrPerfReportSlowBlit(__FILE__, __LINE__, "GrImageBlt()", destFormat, sourceFormat, flags);
}

void GrImageBltRect(const ImgLevel* dest, uint32_t* destPalette, EGrFormat destFormat, const Coord2u& destPos,
                    const Coord2u& destDims, const ImgLevel* source, const uint32_t* sourcePalette,
                    EGrFormat sourceFormat, const ImgRect& sourceRect, const Coord2u& sourceDims, uint32_t maxLevels,
                    uint32_t flags) {
    // Low bits that must be zero when the destination is compressed, 0 otherwise. OR-ing the
    // values tests them together: a position of 8 with a side of 64 passes, a position of 6 leaves
    // 6 & 3 = 2 and asserts. The source edges are held to the destination's rule too.
    uint32_t mask = (ImgFmtClassify(destFormat) & IMG_FMT_COMPRESSED) ? 3 : 0;
    ASSERT(destPalette || !IsPaletted(destFormat));
    ASSERT(sourcePalette || !IsPaletted(sourceFormat));
    ASSERT(!((destPos.x | destDims.x) & mask));
    ASSERT(!((destPos.y | destDims.y) & mask));
    ASSERT(!((sourceRect.x0 | sourceRect.x1 | sourceDims.x) & mask));
    ASSERT(!((sourceRect.y0 | sourceRect.y1 | sourceDims.y) & mask));
    ASSERT(MathIsPow2(destDims.x));
    ASSERT(MathIsPow2(destDims.y));
    ASSERT(MathIsPow2(sourceDims.x));
    ASSERT(MathIsPow2(sourceDims.y));
    uint32_t destLevels = ImgCalcLevelCount(destDims), sourceLevels = ImgCalcLevelCount(sourceDims);
    // The copy stops where the shorter chain ends: with 9 destination and 7 source levels, 7 are
    // copied, or fewer if maxLevels says so.
    uint32_t levels = destLevels < sourceLevels ? destLevels : sourceLevels;
    if (maxLevels && maxLevels < levels)
        levels = maxLevels;
    uint32_t passes = 0;
    ImgBltRect(dest, destPalette, destFormat, destPos, destDims, nullptr, source, sourcePalette, sourceFormat,
               sourceRect, sourceDims, nullptr, levels, flags, &passes);
    if (passes > 1)
        GrPerfReportSlowBlit(__FILE__, __LINE__, "GrImageBlt()", destFormat, sourceFormat, flags);
}

void GrImageBuildMips(const ImgLevel* bits, uint32_t* palette, EGrFormat format, Coord2u dims,
                      uint32_t levelsProvided, uint32_t levels, float sharpness) {
    ASSERT(format < GR_FORMATS);
    ASSERT(levelsProvided);
    uint32_t chain = ImgCalcLevelCount(dims);
    // A count of 0 or one beyond the chain becomes the full chain. If the image already has that
    // many levels, nothing is touched.
    uint32_t count = (levels && levels < chain) ? levels : chain;
    if (levelsProvided >= count)
        return;
    // The scaler works on ARGB 8888. An image in that format is extended in place; others go
    // through a scratch block that holds count levels.
    const ImgLevel* work = bits;
    ImgBits         block = nullptr;
    if (format != GR_FORMAT_ARGB8888) {
        block = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, count, nullptr);
        // Only the provided levels hold pixels yet, so only they are converted; the loop below
        // fills the others.
        ImgBlt(block, nullptr, GR_FORMAT_ARGB8888, nullptr, bits, palette, format, nullptr, dims, levelsProvided, 0,
               nullptr);
        work = block;
    }
    // Has to run upwards, because each level is scaled from the one made just before it. The
    // assert on levelsProvided keeps l - 1 from going below level 0.
    for (uint32_t l = levelsProvided; l < count; ++l) {
        // A side that shifts down to 0 is held at 1: level 3 of a 16 x 4 image is 2 x 1, scaled
        // from a level 2 of 4 x 1.
        Coord2u to = {dims.x >> l ? dims.x >> l : 1, dims.y >> l ? dims.y >> l : 1};
        Coord2u from = {dims.x >> (l - 1) ? dims.x >> (l - 1) : 1, dims.y >> (l - 1) ? dims.y >> (l - 1) : 1};
        ImgScale((uint32_t*)work[l], to, (const uint32_t*)work[l - 1], from, sharpness);
    }
    if (block) {
        // The blit back starts at the first new level, so its dims must be that level's and not
        // the image's: 64 x 16 with 2 levels provided gives 16 x 4. The provided levels are not
        // written again, which spares them a second conversion.
        Coord2u first = {dims.x >> levelsProvided ? dims.x >> levelsProvided : 1,
                         dims.y >> levelsProvided ? dims.y >> levelsProvided : 1};
        ImgBlt(bits + levelsProvided, palette, format, nullptr, block + levelsProvided, nullptr, GR_FORMAT_ARGB8888,
               nullptr, first, count - levelsProvided, 0, nullptr);
        MemFree(block);
    }
}

void GrImageScale(ImgLevel dest, uint32_t* destPalette, EGrFormat destFormat, const Coord2u& destDims,
                  const uint8_t* source, const uint32_t* sourcePalette, EGrFormat sourceFormat,
                  const Coord2u& sourceDims, float sharpness) {
    ASSERT(destFormat < GR_FORMATS);
    ASSERT(destDims.x);
    ASSERT(destDims.y);
    ASSERT(sourceFormat < GR_FORMATS);
    ASSERT(sourceDims.x);
    ASSERT(sourceDims.y);
    // ImgBlt takes tables of level pointers, so each single level is wrapped in a table of one
    // entry.
    ImgLevel destTable[1] = {dest};
    ImgLevel sourceTable[1] = {(ImgLevel)source};
    ImgBits  sourceBlock = nullptr, destBlock = nullptr;
    // Both start at the caller's own pixels and move to a scratch block only where the format is
    // not ARGB 8888. With that format on both sides, the scaler works directly from source to
    // dest.
    const uint32_t* from = (const uint32_t*)source;
    uint32_t*       to = (uint32_t*)dest;
    if (sourceFormat != GR_FORMAT_ARGB8888) {
        sourceBlock = ImgMemAlloc(GR_FORMAT_ARGB8888, sourceDims, 1, nullptr);
        ImgBlt(sourceBlock, nullptr, GR_FORMAT_ARGB8888, nullptr, sourceTable, sourcePalette, sourceFormat, nullptr,
               sourceDims, 1, 0, nullptr);
        from = (const uint32_t*)sourceBlock[0];
    }
    if (destFormat != GR_FORMAT_ARGB8888) {
        // Needs no conversion beforehand, as the scaler writes the pixels; the result is converted
        // into dest afterwards.
        destBlock = ImgMemAlloc(GR_FORMAT_ARGB8888, destDims, 1, nullptr);
        to = (uint32_t*)destBlock[0];
    }
    ImgScale(to, destDims, from, sourceDims, sharpness);
    // Null when the source needed no conversion.
    MemFree(sourceBlock);
    if (destBlock) {
        ImgBlt(destTable, destPalette, destFormat, nullptr, destBlock, nullptr, GR_FORMAT_ARGB8888, nullptr, destDims,
               1, 0, nullptr);
        MemFree(destBlock);
    }
}

uint32_t GrImageDecode(uint32_t bytes, const void* data, ImgBits* bits, uint32_t** palette, EGrFormat* format,
                       Coord2u* dims, uint32_t* levels) {
    ASSERT(bits || !palette);
    // All outputs are reset before the first return, so a failure below can simply return 0. They
    // are filled again only at the end, after the last check; a new output has to follow the same
    // pattern.
    if (bits)
        *bits = nullptr;
    if (palette)
        *palette = nullptr;
    if (format)
        *format = GR_FORMATS;
    if (dims)
        *dims = Coord2u{0, 0};
    if (levels)
        *levels = 0;
    if (!bytes || !data)
        return 0;

    const GrImageReader* reader = nullptr;
    EGrFormat            fileFormat = GR_FORMATS;
    Coord2u              fileDims = {0, 0};
    uint32_t             fileLevels = 0;
    // The choice is final: if the chosen decoder fails later, the remaining readers are not tried.
    for (const GrImageReader& candidate : GR_IMAGE_READERS) {
        if (candidate.probe(data, bytes, &fileFormat, &fileDims, &fileLevels)) {
            reader = &candidate;
            break;
        }
    }
    if (!reader)
        return 0;

    bool      paletted = IsPaletted(fileFormat);
    uint32_t* filePalette = nullptr;
    // A paletted file is decoded even when only its format is asked for, because the answer, ARGB
    // or RGB, depends on the palette entries. In the other cases without bits, the probe's word is
    // enough and no pixels are read.
    if (bits || (format && paletted)) {
        if (!BlockFits(fileFormat, fileDims, paletted))
            return 0;
        // Level count 0 makes room for the full chain, even if the file holds fewer levels.
        ImgBits block = ImgMemAlloc(fileFormat, fileDims, 0, paletted ? &filePalette : nullptr);
        if (!reader->decode(data, bytes, fileFormat, fileDims, fileLevels, block, filePalette)) {
            MemFree(block);
            return 0;
        }
        if (paletted && !palette) {
            // True colour needs a larger block, so the limit is checked again: an 8192 x 8192 P 8
            // image takes about 85 MiB with its chain, but about 341 MiB as ARGB 8888, and is
            // refused. ARGB 8888 is assumed even if the palette turns out opaque. Without bits no
            // second block is made, so the check is skipped.
            if (bits && !BlockFits(GR_FORMAT_ARGB8888, fileDims, false)) {
                MemFree(block);
                return 0;
            }
            Depalettize(bits ? &block : nullptr, filePalette, &fileFormat, fileDims, fileLevels);
            // With bits, the old block and its palette are gone by now. The null also means that
            // *palette could not be set from freed memory.
            filePalette = nullptr;
        }
        if (bits) {
            *bits = block;
        } else {
            // The block was needed only to learn the format.
            MemFree(block);
            filePalette = nullptr;
        }
    }
    // Null for a true-colour file. For a paletted one it belongs to the block in *bits and is
    // released with it.
    if (palette)
        *palette = filePalette;
    // Already the true-colour format if the palette was resolved above.
    if (format)
        *format = fileFormat;
    if (dims)
        *dims = fileDims;
    if (levels)
        *levels = fileLevels;
    return 1;
}

uint32_t GrImageDecodeCube(uint32_t bytes, const void* data, ImgCube* cube, EGrFormat* format, Coord2u* dims,
                           uint32_t* levels) {
    // Reset first, as in GrImageDecode, so that each refusal below can return at once.
    if (cube)
        *cube = nullptr;
    if (format)
        *format = GR_FORMATS;
    if (dims)
        *dims = Coord2u{0, 0};
    if (levels)
        *levels = 0;
    if (!bytes || !data)
        return 0;
    EGrFormat fileFormat = GR_FORMATS;
    Coord2u   fileDims = {0, 0};
    uint32_t  fileLevels = 0, kind = 0;
    if (!ImgDdsProbe(data, bytes, &fileFormat, &fileDims, &fileLevels, &kind) || kind != 2)
        return 0;
    // Runs even when cube is null, so a caller that asks only for the dims is also refused if
    // faces are missing.
    if (IsPaletted(fileFormat) || !ImgDdsCubeFits(data, bytes))
        return 0;
    if (cube) {
        // Counts the full chain of the six faces, since that is what the next call allocates.
        if (ImgMemCalcCubeBytes(fileFormat, fileDims, 0) > GR_IMAGE_MAX_BLOCK_BYTES)
            return 0;
        ImgCube block = ImgMemAllocCube(fileFormat, fileDims, 0);
        // Decodes into a local block; *cube is set only on success, so the caller never holds a
        // block that was freed.
        if (!ImgDdsDecodeCube(data, bytes, fileFormat, fileDims, fileLevels, block)) {
            MemFree(block);
            return 0;
        }
        *cube = block;
    }
    if (format)
        *format = fileFormat;
    if (dims)
        *dims = fileDims;
    if (levels)
        *levels = fileLevels;
    return 1;
}

uint32_t GrImageLoadFile(const wchar_t* path, ImgBits* bits, uint32_t** palette, EGrFormat* format, Coord2u* dims,
                         uint32_t* levels) {
    uint32_t error = 0;
    HFile file = FileOpen(path, FILE_OPEN_READ, &error);
    // Decoding nothing resets the outputs and returns 0, so a file that does not open leaves the
    // caller with the same state as an unreadable one.
    if (!file)
        return GrImageDecode(0, nullptr, bits, palette, format, dims, levels);
    uint32_t    bytes = 0;
    const void* data = FileLock(file, &bytes);
    // Has to finish before FileUnlock, as data belongs to the lock. What it returns lives in its
    // own block and outlasts the file.
    uint32_t    result = GrImageDecode(bytes, data, bits, palette, format, dims, levels);
    FileUnlock(file, data);
    HandleClose(file);
    return result;
}

uint32_t IGrImageEncode(const wchar_t* pathOrExtension, const ImgLevel* bits, const uint32_t* palette,
                        EGrFormat format, const Coord2u& dims, uint32_t levels, TArray<uint8_t>* fileData) {
    // Looked up before the array is emptied, which is what keeps it untouched for an unknown
    // extension. An encoder that fails returns 0 with the old contents already gone.
    const GrImageWriter* writer = FindWriter(pathOrExtension);
    if (!writer)
        return 0;
    fileData->Trim(0);
    return writer->encode(bits, palette, format, dims, levels, fileData) ? 1 : 0;
}

uint32_t GrImageEncode(TArray<uint8_t>* fileData, const wchar_t* pathOrExtension, const ImgLevel* bits,
                       const uint32_t* palette, EGrFormat format, const Coord2u& dims, uint32_t maxLevels) {
    ASSERT(fileData);
    ASSERT(palette || !IsPaletted(format));
    // Turns a maxLevels of 0 into the full count, because IGrImageEncode passes its levels
    // straight to the encoder.
    return IGrImageEncode(pathOrExtension, bits, palette, format, dims, CappedLevels(dims, maxLevels), fileData);
}

uint32_t GrImageSave(const wchar_t* path, const ImgLevel* bits, const uint32_t* palette, EGrFormat format,
                     const Coord2u& dims, uint32_t maxLevels) {
    ASSERT(palette || !IsPaletted(format));
    TArray<uint8_t> fileData;
    // The file is built in memory before the path is opened for writing. An unknown extension or a
    // failed encoding therefore leaves a file already at that path as it was.
    if (!IGrImageEncode(path, bits, palette, format, dims, CappedLevels(dims, maxLevels), &fileData))
        return 0;
    uint32_t error = 0;
    HFile file = FileOpen(path, FILE_OPEN_WRITE, &error);
    if (!file)
        return 0;
    FileWrite(file, fileData.Ptr(), fileData.Count());
    HandleClose(file);
    return 1;
}

// ---------------------------------------------------------------------------
// The frame system's capture calls (Gr.h): the same operations on its opaque
// image type, with sizes as two words.

GrImage* GrImageAlloc(uint32_t format, const uint32_t size[2], uint32_t levels, const void* palette) {
    // palette: null, or where a paletted format's palette address goes.
    return (GrImage*)GrImageAlloc((EGrFormat)format, Coord2u{size[0], size[1]}, levels, (uint32_t**)palette);
}

// A GrImage pointer is the level table under another type, so the casts change no data. The size
// words become x and y in that order.
void GrImageBlt(GrImage* dst, const void* dstPalette, uint32_t dstFormat, const GrImage* src, const void* srcPalette,
                uint32_t srcFormat, const uint32_t size[2], uint32_t levels, uint32_t flags) {
    GrImageBlt((const ImgLevel*)dst, (uint32_t*)dstPalette, (EGrFormat)dstFormat, (const ImgLevel*)src,
               (const uint32_t*)srcPalette, (EGrFormat)srcFormat, Coord2u{size[0], size[1]}, levels, flags);
}

void GrImageFree(GrImage* image) { MemFree(image); }

void GrImageReadBackBuffer(HGrDevice device, uint32_t format, const uint32_t size[2], GrImage* image) {
    ASSERT(image);
    // The first entry of the table is the address of the level 0 pixels. The device is given that
    // address and not the table, so only the top level is filled.
    GrDeviceReadPixels(device, format, size, (GrImage*)((const ImgLevel*)image)[0]);
}

bool GrImageSave(const wchar_t* path, const GrImage* image, const void* palette, uint32_t format,
                 const uint32_t size[2], uint32_t levels) {
    return GrImageSave(path, (const ImgLevel*)image, (const uint32_t*)palette, (EGrFormat)format,
                       Coord2u{size[0], size[1]}, levels) != 0;
}
