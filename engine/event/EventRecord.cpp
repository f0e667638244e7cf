// Event record files: the writer that records what a context handles, the
// record parser, and the playback reader that feeds a file to a context.
//
// File layout (little-endian, no padding):
//   0  u32 magic 0x65767472 ("rtve")
//   4  u32 build id of the program that wrote it
//   8  records to the end of the file: u8 id (bits 0-6 the event id, below
//      42; bit 7 a source event), a u16 payload length for the ids of
//      variable size only, then the payload (that length, or the id's fixed
//      size).
//
// The writer keeps records in memory blocks of 8192 bytes (a larger record
// gets a block of its size rounded up to 1024) and stops at its byte limit;
// the file is written only when the context ends.
#include "engine/event/EventPrivate.h"

#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Product.h"
#include "base/rtl/Str.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t BLOCK_BYTES = 8192;
constexpr uint32_t BLOCK_ROUND = 1024;
constexpr uint32_t HDR_ID_FLAG_SOURCE = 0x80;
constexpr uint32_t ANSI_NAME_CHARS = 260;

struct RecordFileHeader {
    uint32_t magic;
    uint32_t buildId;
};
static_assert(sizeof(RecordFileHeader) == 8, "record file header");

template <class T, size_t N>
constexpr size_t arrsize(const T (&)[N]) {
    return N;
}

bool IsVariable(uint32_t id) {
    return s_sizeof[id] == -1;
}

uint32_t Read16(const uint8_t* at) {
    return (uint32_t)at[0] | ((uint32_t)at[1] << 8);
}

uint32_t Read32(const uint8_t* at) {
    return Read16(at) | (Read16(at + 2) << 16);
}

void Write32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = (uint8_t)(value >> (8 * i));
}

}  // namespace

struct EventRecBlock {
    TLink<EventRecBlock> link;
    uint32_t             used;
    uint32_t             size;
    uint8_t*             Data() { return (uint8_t*)(this + 1); }
};

EventRecWriter::EventRecWriter() : flags(0), written(0), limit(0), blocks(LIST_OFFSET(EventRecBlock, link)) {}

EventRecWriter::~EventRecWriter() {
    EventRecFree(this);
}

uint32_t EventRecWrite(EventRecWriter* writer, uint32_t id, uint32_t bytes, const void* payload, bool source) {
    ASSERT(id < arrsize(s_sizeof));
    ASSERT(s_sizeof[id] == (int32_t)-1 || (uint32_t)s_sizeof[id] == bytes);
    ASSERT(!bytes || payload);
    ASSERT(bytes <= 0xFFFF);
    uint32_t size = 1 + (IsVariable(id) ? 2 : 0) + bytes;
    if ((uint64_t)writer->written + size > writer->limit)
        return 0;
    EventRecBlock* block = writer->blocks.Tail();
    if (!block || block->size - block->used < size) {
        uint32_t dataSize = size > BLOCK_BYTES ? (size + BLOCK_ROUND - 1) / BLOCK_ROUND * BLOCK_ROUND : BLOCK_BYTES;
        block = new (MEMALLOC(sizeof(EventRecBlock) + dataSize, 0)) EventRecBlock;
        block->used = 0;
        block->size = dataSize;
        writer->blocks.Link(block, LIST_LINK_BEFORE, nullptr);
    }
    ASSERT(id < HDR_ID_FLAG_SOURCE);
    uint8_t* at = block->Data() + block->used;
    *at++ = (uint8_t)(id | (source ? HDR_ID_FLAG_SOURCE : 0));
    if (IsVariable(id)) {
        *at++ = (uint8_t)bytes;
        *at++ = (uint8_t)(bytes >> 8);
    }
    if (bytes)
        memcpy(at, payload, bytes);
    block->used += size;
    writer->written += size;
    return 1;
}

void EventRecSave(EventRecWriter* writer, const wchar_t* filename) {
    ASSERT(filename);
    char ansi[ANSI_NAME_CHARS];
    OsStrToNarrow(ansi, filename, ANSI_NAME_CHARS);
    FILE* file = fopen(ansi, "wb");
    if (!file) {
        LogMsg(2, "Event: cannot write the record file '%s'", ansi);
        return;
    }
    uint8_t header[sizeof(RecordFileHeader)];
    Write32(header, EVENT_RECORD_MAGIC);
    Write32(header + 4, ProductGetBuildId());
    bool ok = fwrite(header, 1, sizeof(header), file) == sizeof(header);
    for (EventRecBlock* b = writer->blocks.Head(); ok && b; b = writer->blocks.Next(b))
        ok = fwrite(b->Data(), 1, b->used, file) == b->used;
    fclose(file);
}

void EventRecFree(EventRecWriter* writer) {
    while (EventRecBlock* block = writer->blocks.Head()) {
        writer->blocks.Unlink(block);
        block->~EventRecBlock();
        MemFree(block);
    }
    writer->written = 0;
}

const void* EventRecParse(const uint8_t** ptr, const uint8_t* term, uint32_t* id, uint32_t* bytes, bool* source) {
    ASSERT(ptr && *ptr);
    ASSERT(term);
    ASSERT(id);
    ASSERT(bytes);
    const uint8_t* at = *ptr;
    if (at >= term)
        return nullptr;
    uint32_t recordId = *at & 0x7F;
    if (recordId >= EVENT_IDS) {
        LogMsg(2, "Event log file invalid");
        return nullptr;
    }
    ++at;
    uint32_t length;
    if (IsVariable(recordId)) {
        if (term - at < 2)
            return nullptr;
        length = Read16(at);
        at += 2;
    } else {
        length = (uint32_t)s_sizeof[recordId];
    }
    if ((size_t)(term - at) < length)
        return nullptr;
    *id = recordId;
    *bytes = length;
    if (source)
        *source = (**ptr & HDR_ID_FLAG_SOURCE) != 0;
    *ptr = at + length;
    return at;
}

uint32_t EventRecCheckHeader(const uint8_t** ptr, const uint8_t* term, uint32_t* buildId) {
    ASSERT(buildId);
    if (term - *ptr < (ptrdiff_t)sizeof(RecordFileHeader))
        return 0;
    const uint8_t* at = *ptr;
    *ptr += sizeof(RecordFileHeader);
    *buildId = Read32(at + 4);
    return Read32(at) == EVENT_RECORD_MAGIC;
}

// --- Playback reader ------------------------------------------------------------

struct EventPlayback {
    EventContext*  m_context = nullptr;
    HFile          m_file = nullptr;
    const uint8_t* m_data = nullptr;
    const uint8_t* m_curr = nullptr;
    const uint8_t* m_term = nullptr;
    wchar_t        m_name[ANSI_NAME_CHARS] = {};
};

namespace {

[[noreturn]] void PlaybackFatal(const char* format, const wchar_t* name, uint32_t found = 0, uint32_t expected = 0) {
    char text[256];
    StrPrintf(text, sizeof(text), format, name, found, expected);
    ErrAssert(text, __FILE__, __LINE__);
}

}  // namespace

EventPlayback* EventPlaybackCreate(const wchar_t* fileName) {
    EventPlayback* reader = new (MEMALLOC(sizeof(EventPlayback), 0)) EventPlayback;
    StrCopy(reader->m_name, fileName, ANSI_NAME_CHARS);
    return reader;
}

void EventPlaybackAttach(EventPlayback* reader, EventContext* context) {
    ASSERT(!reader->m_context);
    ASSERT(!reader->m_file);
    reader->m_context = context;
    uint32_t error = 0;
    reader->m_file = FileOpen(reader->m_name, FILE_OPEN_READ, &error);
    if (!reader->m_file)
        PlaybackFatal("Failed to open playback file '%S'", reader->m_name);
    uint32_t bytes = 0;
    reader->m_data = (const uint8_t*)FileLock(reader->m_file, &bytes);
    ASSERT(reader->m_data);
    reader->m_curr = reader->m_data;
    reader->m_term = reader->m_data + bytes;
    uint32_t buildId = 0;
    if (!EventRecCheckHeader(&reader->m_curr, reader->m_term, &buildId))
        PlaybackFatal("Invalid playback file '%S'", reader->m_name);
    if (buildId != ProductGetBuildId())
        PlaybackFatal("Incorrect build id for playback file '%S': found %u, expected %u", reader->m_name, buildId,
                      ProductGetBuildId());
    EventContextSetFlags(context, EVENT_CONTEXT_PLAYBACK_FAST);
}

uint32_t EventPlaybackRefill(EventPlayback* reader) {
    ASSERT(reader->m_context);
    ASSERT(reader->m_file);
    uint32_t bytes = (uint32_t)(reader->m_term - reader->m_curr);
    if (!bytes)
        return 0;
    EventStreamAppend(reader->m_context, reader->m_curr, &bytes);
    reader->m_curr += bytes;
    ASSERT(reader->m_curr <= reader->m_term);
    // The whole file was offered: what is left is a cut or invalid record,
    // which no later call could decode (nor should log again).
    uint32_t used = bytes;
    reader->m_curr = reader->m_term;
    return used != 0;
}

void EventPlaybackDestroy(EventPlayback* reader) {
    if (!reader)
        return;
    if (reader->m_file) {
        if (reader->m_data)
            FileUnlock(reader->m_file, reader->m_data);
        HandleClose(reader->m_file);
    }
    reader->~EventPlayback();
    MemFree(reader);
}
