// Chunk container: the "ffcv" file format of maps, models, terrain textures,
// mission data and music, read from memory into an HRiff, with chunks given
// by id, written or replaced, and serialised back into bytes.
//
// Layout (little-endian): "ffcv", one type byte (1..8), then chunks back to
// back to the end of the data, each {u32 id, u32 bytes} followed by its bytes.
// Chunks of 0 bytes are dropped (logged when read); a truncated last chunk is
// ignored. A chunk id met twice keeps the later chunk's data in the first
// one's place.
//
// A chunk is free, read-locked (RiffChunkLock, counted) or write-locked
// (between RiffChunkBeginWrite and RiffChunkEndWrite). Lock misuse is an
// assertion. A container belongs to the thread that made it.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"

#include <cstdint>

HANDLE_DECLARE(HRiff);

constexpr uint32_t RIFF_SIGNATURE    = 0x76636666; // "ffcv"
constexpr uint8_t  RIFF_TYPE_INVALID = 0;
constexpr uint8_t  RIFF_TYPES        = 9;

enum : uint32_t {
    RIFF_CREATE_IN_PLACE = 1, // the parsed bytes are the caller's and stay where they are
    RIFF_CREATE_WRITE    = 2, // chunks may be written
    RIFF_CREATE_APPEND   = 4, // chunks may be added but not rewritten
};

#pragma pack(push, 1)
struct RiffHdr {
    uint32_t signature;
    uint8_t  type;
};
#pragma pack(pop)
static_assert(sizeof(RiffHdr) == 5, "RiffHdr");

struct ChunkHdr {
    uint32_t id;
    uint32_t bytes;
};
static_assert(sizeof(ChunkHdr) == 8, "ChunkHdr");

// The container type of data (1..8), or 0 when it is not a container.
uint8_t RiffGetType(uint32_t bytes, const void* data);

// A container read from data; null for empty input and, with a log line, for
// data that is not a container. Without RIFF_CREATE_IN_PLACE the bytes are
// copied; with it they must outlive the container.
HRiff RiffCreateFromData(uint32_t flags, uint32_t bytes, const void* data);
// An empty container of a type (1..8) for writing.
HRiff RiffCreate(uint8_t type);

// The bytes of a chunk (read-locked until RiffChunkUnlock), or null and 0
// bytes when there is no such chunk or it is empty.
const void* RiffChunkLock(HRiff riff, uint32_t id, uint32_t* bytes);
void        RiffChunkUnlock(HRiff riff, uint32_t id);

// The chunk's write buffer, emptied, for the caller to append to; the chunk
// is created when missing. RiffChunkEndWrite makes the buffer the chunk's data.
TArray<uint8_t>* RiffChunkBeginWrite(HRiff riff, uint32_t id);
void             RiffChunkEndWrite(HRiff riff, uint32_t id);

// Appends the serialised container to buffer.
void RiffSerialize(HRiff riff, TArray<uint8_t>* buffer);

// The next zero-terminated string in a block: the string at *cursor, with the
// cursor moved past its terminator; null (cursor unchanged) when no
// terminator lies before end.
const wchar_t* StrNextInBlock(const wchar_t** cursor, const wchar_t* end);
const char*    StrNextInBlock(const char** cursor, const char* end);
