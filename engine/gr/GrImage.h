// Image front end: the one door through which the program handles pictures in
// system memory. It allocates and frees images, converts them between pixel
// formats, decodes image files held in memory or on disk and encodes images
// into files whose format is chosen by an extension. The formats themselves
// live in the image library (Img.h); this module settles the order in which
// files are recognised, the table of extensions, when a paletted image becomes
// true-colour and how level counts are capped.
//
// Recognised files, probed in this order: the own texture container ("ATEX",
// "ATTX"), DDS, BMP, DCX, PCX, PSD, TGA. Written extensions: "atex", "attx",
// "bmp", "dcx", "dds", "jpg" (written only), "pcx", "psd", "raw", "rle",
// "tga".
// Cube maps come from DDS files only.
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
// 1 when the data is a DDS cube map: *cube (may be null) gets a block of six
// faces (ImgMemAllocCube layout, the full chain; *levels is the number the
// file held), freed with GrImageFree. 0 for anything else, every output
// reset; a cube map without all six faces' data or too large for a block is
// refused too.
uint32_t GrImageDecodeCube(uint32_t bytes, const void* data, ImgCube* cube, EGrFormat* format, Coord2u* dims,
                           uint32_t* levels);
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
// Creates levels levelsProvided .. levels - 1 (0: the full chain) in place,
// each scaled from the one above with the bicubic scaler.
void GrImageBuildMips(const ImgLevel* bits, uint32_t* palette, EGrFormat format, Coord2u dims,
                      uint32_t levelsProvided, uint32_t levels, float sharpness);
// Resizes one level (dest and source are level-0 pixels of their images).
void GrImageScale(ImgLevel dest, uint32_t* destPalette, EGrFormat destFormat, const Coord2u& destDims,
                  const uint8_t* source, const uint32_t* sourcePalette, EGrFormat sourceFormat,
                  const Coord2u& sourceDims, float sharpness);
// Expands an "ATEX" file that holds its top level only (any level count for
// DXTN) into a file of the full chain in fileData. With state (a pointer the
// caller keeps, null at the start) each call does one step and returns 1
// until the call that encodes, which clears the state; without, one call does
// everything. 0 for anything but such a file ("ATTX" included), the state
// cleared.
uint32_t GrImageBloat(uint32_t bytes, const void* data, TArray<uint8_t>* fileData, void** state);
// The expansion behind GrImageBloat for an "ATEX" file of one level (any
// number for DXTN): the file of its full chain, each new level scaled from the
// one above with sharpness 1. With a state pointer each call does one step
// (the decode, the copy into ARGB 8888, one level made, one level converted
// back) and returns 1, the last one encodes, frees the state, clears the
// pointer and returns the encoding's result; without one, one call does it
// all. Data that do not decode, or decode into several levels of another
// format, give 0 with the state freed and cleared.
uint32_t IGrImageAtexBloat(uint32_t bytes, const void* data, TArray<uint8_t>* out, void** state);
// 1 when the file was written; no file for an unknown extension.
uint32_t GrImageSave(const wchar_t* path, const ImgLevel* bits, const uint32_t* palette, EGrFormat format,
                     const Coord2u& dims, uint32_t maxLevels);
