// Image front end: the one door through which the program handles pictures in
// system memory. It allocates and frees images, converts them between pixel
// formats, decodes image files held in memory or on disk and encodes images
// into files whose format is chosen by an extension. The formats themselves
// live in the image library (Img.h); this module settles the order in which
// files are recognised, the table of extensions, when a paletted image becomes
// true-colour and how level counts are capped.
//
// Recognised files, probed in this order: the own texture container ("ATEX",
// "ATTX"), DCX, PCX. Written extensions: "atex", "attx", "dcx", "pcx". Other
// formats join the two tables with their readers and writers.
//
// Cube maps come from one file format only, DDS, whose reader the image
// library does not have yet: its cube reader is the one slot of
// GrImageDecodeCube, empty until it joins, so no data decodes as a cube map
// meanwhile (the own texture container holds one 2D chain and no faces).
//
// File bytes are outside input. A probe that accepts data does not make it
// good: a decoder that finds the data short or lying makes GrImageDecode
// answer 0 with every output reset and the block freed. An image whose block
// would exceed GR_IMAGE_MAX_BLOCK_BYTES (256 MiB) is refused before anything
// is allocated, since the allocator treats running out of memory as fatal.
//
// No state is kept between calls; game thread.
#pragma once
#include "base/rtl/Array.h"
#include "engine/gr/img/Img.h"

#include <cstdint>

constexpr uint64_t GR_IMAGE_MAX_BLOCK_BYTES = 256ull << 20;

// A new block of the full chain (levels 0) or of levels levels; a paletted
// format stores its palette's address through palette when given.
ImgBits  GrImageAlloc(EGrFormat format, const Coord2u& dims, uint32_t levels, uint32_t** palette);
// Frees a block of GrImageAlloc or GrImageDecode (null allowed).
void     GrImageFree(ImgBits bits);
uint32_t GrImageCalcLevelCount(const Coord2u& dims);

// Whole levels (the full chain of dims, cut to maxLevels when non-zero).
void GrImageBlt(const ImgLevel* dest, uint32_t* destPalette, EGrFormat destFormat, const ImgLevel* source,
                const uint32_t* sourcePalette, EGrFormat sourceFormat, const Coord2u& dims, uint32_t maxLevels,
                uint32_t flags);
// sourceRect of the source to destPos of every level. Power-of-two sides;
// a compressed destination needs every position, edge and side a multiple of 4.
void GrImageBltRect(const ImgLevel* dest, uint32_t* destPalette, EGrFormat destFormat, const Coord2u& destPos,
                    const Coord2u& destDims, const ImgLevel* source, const uint32_t* sourcePalette,
                    EGrFormat sourceFormat, const ImgRect& sourceRect, const Coord2u& sourceDims, uint32_t maxLevels,
                    uint32_t flags);

// 1 when the data is a readable image. Every output may be null; a palette
// may only be asked for together with the bits. A paletted image asked for
// without a palette comes back as ARGB 8888 when a palette entry has alpha
// below 255, else as RGB 888. The block holds the full chain; *levels is the
// number of levels the file held (the others are undefined).
uint32_t GrImageDecode(uint32_t bytes, const void* data, ImgBits* bits, uint32_t** palette, EGrFormat* format,
                       Coord2u* dims, uint32_t* levels);
// 1 when the data is a cube map: *cube (may be null) gets a block of six
// faces (ImgMemAllocCube layout, the full chain; *levels is the number the
// file held), freed with GrImageFree. 0 for anything else, every output
// reset; a paletted cube map or one too large for a block is refused too.
uint32_t GrImageDecodeCube(uint32_t bytes, const void* data, ImgCube* cube, EGrFormat* format, Coord2u* dims,
                           uint32_t* levels);
// The reader of cube-map files: a probe that accepts the data and gives its
// description, and a decoder that fills the faces of a block made for it
// (false when the data lies). Tests install one; null for none.
struct GrImageCubeReader {
    bool (*probe)(const void* data, uint32_t bytes, EGrFormat* format, Coord2u* dims, uint32_t* levels);
    bool (*decode)(const void* data, uint32_t bytes, EGrFormat format, const Coord2u& dims, uint32_t levels,
                   ImgCube cube);
};
void GrImageSetCubeReaderForTest(const GrImageCubeReader* reader);
// GrImageDecode of a file's contents; 0 when the file does not open.
uint32_t GrImageLoadFile(const wchar_t* path, ImgBits* bits, uint32_t** palette, EGrFormat* format, Coord2u* dims,
                         uint32_t* levels);

// Replaces the array's contents by the file of the extension (a bare
// extension, the same behind a dot, or a path ending in it; any case).
// Non-zero when written; 0 for an unknown extension, the array untouched.
uint32_t GrImageEncode(TArray<uint8_t>* fileData, const wchar_t* pathOrExtension, const ImgLevel* bits,
                       const uint32_t* palette, EGrFormat format, const Coord2u& dims, uint32_t maxLevels);
// The extension dispatch of GrImageEncode with levels taken as given.
uint32_t IGrImageEncode(const wchar_t* pathOrExtension, const ImgLevel* bits, const uint32_t* palette,
                        EGrFormat format, const Coord2u& dims, uint32_t levels, TArray<uint8_t>* fileData);
// 1 when the file was written; no file for an unknown extension.
uint32_t GrImageSave(const wchar_t* path, const ImgLevel* bits, const uint32_t* palette, EGrFormat format,
                     const Coord2u& dims, uint32_t maxLevels);
