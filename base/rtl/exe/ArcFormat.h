// The data archive's file format.
//
// All integers are little-endian; offsets are 64-bit, sizes 32-bit; "CRC" is
// CrcCompute with seed 0. The header fills the first block; every other byte
// below the end of data belongs to an extent (a stream, the directory or the
// MFT) or to a free gap. Extents start at multiples of the block size B and
// occupy whole blocks. No free-space list is stored.
//
//   ArchiveHeader (32 bytes at offset 0)
//     0  u32 magic        ARCHIVE_MAGIC, bytes 33 43 56 1A
//     4  u32 headerSize   32 when written; 32 or more accepted
//     8  u32 blockSize    a power of two, 1..65536 (512 when created)
//    12  u32 headerCrc    CRC of bytes 0..11
//    16  u64 mftOffset    } the second half: always rewritten as one
//    24  u32 mftBytes     } 16-byte write at offset 16
//    28  u32 flags        HEADER_FLAG_*
//
//   MFT: an array of MftEntry (24 bytes). Entry 0 is the MftDescriptor,
//   1 the header's extent, 2 the directory's, 3 the MFT's own (its crc is the
//   MFT CRC: bytes 0..71 then 96..end, entry 3 left out); 4..15 are zero;
//   file streams from 16. A file's streams chain through nextStream from its
//   first-stream entry (first, newest, ..., oldest).
//
//   Directory: an array of DirEntry {fileId, mftIndex}; fileId 0 is a free
//   slot. Several ids may name one first-stream entry (linked files).
//
//   Stored stream: payload then a trailer of extraBytes bytes made of
//   StreamTrailerRec {u16 length, u16 type} records each followed by data.
//   TRAILER_TYPE_COMPRESSED (length 8) carries the u32 uncompressed size of a
//   compressed payload; other types below 0x8000 are skipped; any other type
//   from 0x8000 makes the stream unusable.
#pragma once
#include "base/rtl/File.h"

#include <cstddef>
#include <cstdint>

// The magic is the base plus the program id (1 in this program).
constexpr uint32_t ARCHIVE_MAGIC_BASE = 0x1A564332;
constexpr uint32_t ARCHIVE_PROGRAM_ID = 1;
constexpr uint32_t ARCHIVE_MAGIC      = ARCHIVE_MAGIC_BASE + ARCHIVE_PROGRAM_ID;

constexpr uint32_t ARCHIVE_BLOCK_SIZE     = 512;    // block size of a new archive
constexpr uint32_t ARCHIVE_MAX_BLOCK_SIZE = 65536;

enum : uint32_t {
    HEADER_FLAG_MODIFYING = 1, // a modification began and its final header write has not happened
    HEADER_FLAG_CHECK     = 2, // verify every stream at the next open
};

struct ArchiveHeader {
    uint32_t magic;
    uint32_t headerSize;
    uint32_t blockSize;
    uint32_t headerCrc;
    uint64_t mftOffset;
    uint32_t mftBytes;
    uint32_t flags;
};
static_assert(sizeof(ArchiveHeader) == 32, "ArchiveHeader is 32 bytes");
static_assert(offsetof(ArchiveHeader, headerCrc) == 12, "header CRC at 12");
static_assert(offsetof(ArchiveHeader, mftOffset) == 16, "second half at 16");
static_assert(offsetof(ArchiveHeader, flags) == 28, "flags at 28");

constexpr uint32_t ARCHIVE_HEADER_BYTES      = 32;
constexpr uint32_t ARCHIVE_HEADER_CRC_BYTES  = 12; // the CRC covers bytes 0..11
constexpr uint32_t ARCHIVE_HEADER_HALF       = 16; // offset and size of the rewritten half

enum : uint8_t {
    FLAG_ENTRY_USED   = 1,
    FLAG_FIRST_STREAM = 2,
};

struct MftEntry {
    uint64_t offset;     // start of the extent (multiple of B); 0 without data
    uint32_t size;       // stored bytes, trailer included; 0 = no extent
    uint16_t extraBytes; // trailer bytes at the end of the stored bytes
    uint8_t  flags;      // FLAG_ENTRY_USED, FLAG_FIRST_STREAM
    uint8_t  stream;     // stream number 0..255
    uint32_t nextStream; // MFT index of the next stream of the file; 0 ends the chain
    uint32_t crc;        // CRC of the stored bytes; 0 = unchecked
};
static_assert(sizeof(MftEntry) == 24, "MftEntry is 24 bytes");
static_assert(offsetof(MftEntry, size) == 8, "size at 8");
static_assert(offsetof(MftEntry, extraBytes) == 12, "extraBytes at 12");
static_assert(offsetof(MftEntry, flags) == 14, "flags at 14");
static_assert(offsetof(MftEntry, stream) == 15, "stream at 15");
static_assert(offsetof(MftEntry, nextStream) == 16, "nextStream at 16");
static_assert(offsetof(MftEntry, crc) == 20, "crc at 20");

// Entry 0 of the MFT.
struct MftDescriptor {
    uint32_t signature;  // MFT_SIGNATURE
    uint32_t counter;    // commit counter: 0 in a new table, never 0 once committed
    uint32_t zero;
    uint32_t entryCount; // MFT bytes / 24, at least 16
    uint32_t zero2[2];
};
static_assert(sizeof(MftDescriptor) == sizeof(MftEntry), "the descriptor is an MFT entry");

constexpr uint32_t MFT_SIGNATURE = 0x1A74664D; // "Mft" 0x1A

enum : uint32_t {
    INDEX_DESCRIPTOR = 0,
    INDEX_HEADER     = 1,
    INDEX_DIRECTORY  = 2,
    INDEX_MFT        = 3,
    INDEX_FIRST_FILE = 16,
};
constexpr uint32_t MFT_MIN_BYTES = INDEX_FIRST_FILE * sizeof(MftEntry); // 384
// The MFT CRC leaves out entry 3's own bytes 72..95.
constexpr uint32_t MFT_CRC_SKIP_START = INDEX_MFT * sizeof(MftEntry);
constexpr uint32_t MFT_CRC_SKIP_END   = (INDEX_MFT + 1) * sizeof(MftEntry);

struct DirEntry {
    uint32_t fileId;   // FILE_ID_UNUSED for a free slot
    uint32_t mftIndex; // first-stream entry of the file
};
static_assert(sizeof(DirEntry) == 8, "DirEntry is 8 bytes");

struct StreamTrailerRec {
    uint16_t length; // of the whole record, this header included
    uint16_t type;
};
static_assert(sizeof(StreamTrailerRec) == 4, "StreamTrailerRec is 4 bytes");

constexpr uint16_t TRAILER_TYPE_COMPRESSED    = 0x8001;
constexpr uint16_t TRAILER_TYPE_REQUIRED      = 0x8000; // types from here must be understood
constexpr uint16_t TRAILER_COMPRESSED_BYTES   = 8;      // 08 00 01 80, then the u32 size

// One stream of a listing (ArchiveMgrListFiles); not stored in the archive.
struct ArcFileRec {
    uint64_t offset;       // of the stream's extent
    uint32_t bytes;        // stored size plus extraBytes (progress accounting only)
    uint8_t  stream;
    uint8_t  copyFlags;    // 0 when listed; set by an archive copy
    uint16_t zero;
    uint32_t lowestFileId; // of the linked group
    uint32_t highestFileId;
};
static_assert(sizeof(ArcFileRec) == 24, "ArcFileRec is 24 bytes");
