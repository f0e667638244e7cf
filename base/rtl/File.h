// File API: names of files, open flags, error codes and the CRC.
//
// A file is named either by an ordinary path or by an archive file id, which
// travels through the same path arguments as a pseudo path: two or three wide
// characters, each at least 256, then the terminator. No ordinary path is read
// as a file id unless it is made only of two or three such characters (a short
// name in a non-Latin script would be; there is no escape for it).
//
// Pseudo path of (fileId, stream): unit 0 = (fileId - 1) mod 65280 + 256,
// unit 1 = (fileId - 1) div 65280 + 256, then for stream s > 0 the unit
// 0x100 + s, then 0. Every function here is pure and safe on every thread.
#pragma once
#include <cstdint>

#include "base/rtl/Crc.h"

// Open flags.
enum : uint32_t {
    FILE_OPEN_READ          = 1,
    FILE_OPEN_WRITE         = 2,
    FILE_OPEN_ORDERED_WRITE = 4,  // stand-alone files: ordered writes
    FILE_OPEN_SHARED        = 8,  // stand-alone files: shared reading, no exclusive attempt
};

// Codes written to a caller's error out.
enum FileError : uint32_t {
    FILE_SUCCESS             = 0,
    FILE_ERROR_NO_ARCHIVE    = 1,  // no default archive or no path; a pseudo path given to ArchiveOpen
    FILE_ERROR_NOT_FOUND     = 2,
    FILE_ERROR_BAD_PATH      = 3,  // no full path could be made, or a path or network-name error
    FILE_ERROR_ACCESS        = 4,  // access denied, the file exists, or a delete failed
    FILE_ERROR_IN_USE        = 5,  // sharing violation, or the path is open in another way
    FILE_ERROR_ARCHIVE_LOAD  = 6,  // the archive failed to load and was not created
};

constexpr uint32_t FILE_ID_UNUSED       = 0;
constexpr uint32_t FILE_ID_RESERVED_BIT = 0x80000000;  // temporary ids during archive copies
constexpr uint32_t FILE_ID_MAX          = 65280u * 65280u;  // the largest id a pseudo path can hold
constexpr uint32_t FILE_ID_MAX_PATH     = 4;           // wide characters of the longest pseudo path
constexpr uint32_t FILE_STREAM_MAX      = 255;

// Writes the pseudo path of fileId (1..FILE_ID_MAX) and stream (0..255) into
// buffer, which holds at least FILE_ID_MAX_PATH characters.
void EmbedArchiveFileId(uint32_t fileId, uint32_t stream, wchar_t* buffer);

// The file id a path names, with its stream in *stream when stream is not
// null; 0 (and stream 0) for an ordinary path.
uint32_t ExtractArchiveFileId(const wchar_t* path, uint32_t* stream);
