// Chunk container: parse, chunk locks, writes and serialisation.
#include "base/services/Riff.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Hash.h"
#include "base/rtl/Log.h"
#include "base/rtl/Offset.h"

#include <cstring>

// Keeps chunks by id, built by parsing a block of bytes or by writing them one at a time, and
// flattens them into one buffer. A parsed chunk points into the container's copy or, in place,
// into the caller's bytes; a written one points into its own write buffer. Read locks are counted,
// a write lock is a flag, and assertions keep the two apart on a chunk. A write is begun, filled
// and ended before the chunk can be read. A running total of the serialised size follows these
// changes, because serialising reserves exactly that much.
enum : uint32_t {
    CHUNK_FLAG_WRITE_LOCK = 1,
};

struct RiffChunk {
    uint32_t              id       = 0;
    uint32_t              flags    = 0;
    uint32_t              readLock = 0;
    // Borrowed, never freed through this pointer: it lies in the parsed bytes or in writeBuffer.
    const uint8_t*        data     = nullptr;
    // Zero means no content: the chunk stays in the table but is not serialised or counted in
    // m_bytes, and a read lock on it gives null.
    uint32_t              bytes    = 0;
    TArray<uint8_t>       writeBuffer;
    THashLink<RiffChunk>  link;

    bool operator==(uint32_t key) const { return id == key; }
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(RiffChunk) == 56, "RiffChunk");
#endif

class RiffContainer : public CRefObject {
public:
    RiffContainer(uint8_t type, uint32_t flags)
        : m_type(type), m_flags(flags), m_bytes(sizeof(RiffHdr)), m_owned(nullptr),
          m_chunks(RtlMemberOffset(&RiffChunk::link)) {}
    ~RiffContainer() override {
        if (!(m_flags & RIFF_CREATE_IN_PLACE))
            MemFree(m_owned);
        m_chunks.DeleteAll();
    }

    RiffChunk* Find(uint32_t id) const { return m_chunks.Find(id); }
    RiffChunk* Create(uint32_t id) {
        RiffChunk* chunk = new RiffChunk;
        chunk->id        = id;
        m_chunks.Add(chunk, HashKeyGetHash(id));
        return chunk;
    }

    uint8_t                         m_type;
    uint32_t                        m_flags;
    // The RiffHdr plus, for each chunk with content, a ChunkHdr and its data. Chunks of 10 and 6
    // bytes add 16 and two ChunkHdr sizes.
    uint32_t                        m_bytes; // serialised size
    // Null when the container was created empty or works in place; in-place bytes must outlive
    // their use through the container.
    uint8_t*                        m_owned; // the copy of the parsed bytes
    THashTable<RiffChunk, uint32_t> m_chunks;
};

static RiffContainer* RiffGet(HRiff riffHandle) {
    RiffContainer* riff = (RiffContainer*)HandleGetObject(riffHandle, 0);
    ASSERT(riff);
    return riff;
}

uint8_t RiffGetType(uint32_t bytes, const void* data) {
    ASSERT(data);
    if (bytes < sizeof(RiffHdr))
        return RIFF_TYPE_INVALID;
    RiffHdr hdr;
    memcpy(&hdr, data, sizeof(hdr));
    if (hdr.signature != RIFF_SIGNATURE || hdr.type >= RIFF_TYPES)
        return RIFF_TYPE_INVALID;
    return hdr.type;
}

HRiff RiffCreateFromData(uint32_t flags, uint32_t bytes, const void* data) {
    if (!data || !bytes)
        return nullptr;
    // The bytes come from a file: a bad header is an error, not an assertion.
    uint8_t type = RiffGetType(bytes, data);
    if (type == RIFF_TYPE_INVALID) {
        LogMsg(2, "Riff: Not a chunk container (%u bytes)", bytes);
        return nullptr;
    }
    RiffContainer* riff = new RiffContainer(type, flags);
    const uint8_t* base = (const uint8_t*)data;
    if (!(flags & RIFF_CREATE_IN_PLACE)) {
        riff->m_owned = (uint8_t*)MemAllocCopy(data, bytes, 0, __FILE__, __LINE__);
        base          = riff->m_owned;
    }
    // Every bound is checked against the bytes that remain, so no count can
    // wrap past the end of the data.
    uint32_t offset = sizeof(RiffHdr);
    // RiffGetType has checked that bytes covers the RiffHdr, and each step adds no more than what
    // remains, so this unsigned subtraction cannot wrap.
    while (bytes - offset >= sizeof(ChunkHdr)) {
        ChunkHdr hdr;
        memcpy(&hdr, base + offset, sizeof(hdr));
        uint32_t remaining = bytes - offset - (uint32_t)sizeof(ChunkHdr);
        // A size past the end stops the walk, but the chunks already read are kept and a handle is
        // still returned. With 20 bytes remaining, 20 is accepted and 21 stops.
        if (hdr.bytes > remaining)
            break;
        const uint8_t* chunkData = base + offset + sizeof(ChunkHdr);
        // Advances before the zero-size test, so that its continue moves on to the next header.
        offset += (uint32_t)sizeof(ChunkHdr) + hdr.bytes;
        if (!hdr.bytes) {
            LogMsg(1, "Riff: Discarding zero byte chunk %u", hdr.id);
            continue;
        }
        RiffChunk* chunk = riff->Find(hdr.id);
        if (!chunk)
            chunk = riff->Create(hdr.id);
        else if (chunk->bytes)
            riff->m_bytes -= (uint32_t)sizeof(ChunkHdr) + chunk->bytes; // only the later one is kept
        chunk->data  = chunkData;
        chunk->bytes = hdr.bytes;
        riff->m_bytes += (uint32_t)sizeof(ChunkHdr) + hdr.bytes;
    }
    return (HRiff)HandleCreate(riff, "HRiff", 0, nullptr, nullptr);
}

HRiff RiffCreate(uint8_t type) {
    ASSERT(type != RIFF_TYPE_INVALID && type < RIFF_TYPES);
    RiffContainer* riff = new RiffContainer(type, RIFF_CREATE_WRITE);
    return (HRiff)HandleCreate(riff, "HRiff", 0, nullptr, nullptr);
}

const void* RiffChunkLock(HRiff riffHandle, uint32_t id, uint32_t* bytes) {
    RiffContainer* riff = RiffGet(riffHandle);
    ASSERT(bytes);
    *bytes = 0;
    RiffChunk* chunk = riff->Find(id);
    if (!chunk)
        return nullptr;
    ASSERT(!(chunk->flags & CHUNK_FLAG_WRITE_LOCK));
    if (!chunk->bytes)
        return nullptr;
    // Only a non-null result takes a lock and needs an unlock; the count must be back at zero
    // before the chunk is rewritten.
    ++chunk->readLock;
    *bytes = chunk->bytes;
    return chunk->data;
}

void RiffChunkUnlock(HRiff riffHandle, uint32_t id) {
    RiffContainer* riff  = RiffGet(riffHandle);
    RiffChunk*     chunk = riff->Find(id);
    ASSERT(chunk);
    ASSERT(chunk->readLock);
    ASSERT(!(chunk->flags & CHUNK_FLAG_WRITE_LOCK));
    --chunk->readLock;
}

TArray<uint8_t>* RiffChunkBeginWrite(HRiff riffHandle, uint32_t id) {
    RiffContainer* riff = RiffGet(riffHandle);
    ASSERT(riff->m_flags & (RIFF_CREATE_WRITE | RIFF_CREATE_APPEND));
    RiffChunk* chunk = riff->Find(id);
    if (chunk) {
        // In append mode an id that already exists is refused; only new ids can be written.
        ASSERT(!(riff->m_flags & RIFF_CREATE_APPEND));
        ASSERT(!(chunk->flags & CHUNK_FLAG_WRITE_LOCK));
        ASSERT(!chunk->readLock);
        if (chunk->bytes) {
            ASSERT(riff->m_bytes > chunk->bytes + sizeof(ChunkHdr));
            riff->m_bytes -= chunk->bytes + (uint32_t)sizeof(ChunkHdr);
        }
        // Emptied until the write ends, so that serialising meanwhile skips this chunk and still
        // agrees with m_bytes.
        chunk->data  = nullptr;
        chunk->bytes = 0;
    } else {
        chunk = riff->Create(id);
    }
    chunk->flags |= CHUNK_FLAG_WRITE_LOCK;
    chunk->writeBuffer.Trim(0);
    return &chunk->writeBuffer;
}

void RiffChunkEndWrite(HRiff riffHandle, uint32_t id) {
    RiffContainer* riff  = RiffGet(riffHandle);
    RiffChunk*     chunk = riff->Find(id);
    ASSERT(chunk);
    ASSERT(chunk->flags & CHUNK_FLAG_WRITE_LOCK);
    ASSERT(riff->m_flags & (RIFF_CREATE_WRITE | RIFF_CREATE_APPEND));
    chunk->flags &= ~CHUNK_FLAG_WRITE_LOCK;
    // Taken only now, since the buffer can move while it grows. An empty buffer leaves a chunk
    // without content.
    chunk->data  = chunk->writeBuffer.Ptr();
    chunk->bytes = chunk->writeBuffer.Count();
    if (chunk->bytes)
        riff->m_bytes += (uint32_t)sizeof(ChunkHdr) + chunk->bytes;
}

void RiffSerialize(HRiff riffHandle, TArray<uint8_t>* buffer) {
    RiffContainer* riff = RiffGet(riffHandle);
    ASSERT(buffer);
    RiffHdr hdr = {RIFF_SIGNATURE, riff->m_type};
    uint8_t* ptr  = buffer->New(riff->m_bytes);
    uint8_t* term = ptr + riff->m_bytes;
    memcpy(ptr, &hdr, sizeof(hdr));
    ptr += sizeof(hdr);
    for (RiffChunk* chunk = riff->m_chunks.Head(); chunk; chunk = riff->m_chunks.Next(chunk)) {
        if (!chunk->bytes)
            continue;
        uint8_t* chunkTerm = ptr + sizeof(ChunkHdr) + chunk->bytes;
        ASSERT(chunkTerm <= term);
        ChunkHdr chunkHdr = {chunk->id, chunk->bytes};
        memcpy(ptr, &chunkHdr, sizeof(chunkHdr));
        memcpy(ptr + sizeof(chunkHdr), chunk->data, chunk->bytes);
        ptr = chunkTerm;
    }
    // Fails when m_bytes and the sum of the chunk sizes have drifted apart.
    ASSERT(ptr == term);
}

const wchar_t* StrNextInBlock(const wchar_t** cursor, const wchar_t* end) {
    const wchar_t* start = *cursor;
    // Measured in bytes, so that a partial character at the end is not read: with a 2-byte
    // wchar_t, 5 bytes give two characters.
    for (const wchar_t* p = start; (const char*)end - (const char*)p >= (ptrdiff_t)sizeof(wchar_t); ++p) {
        if (!*p) {
            *cursor = p + 1;
            return start;
        }
    }
    return nullptr;
}

const char* StrNextInBlock(const char** cursor, const char* end) {
    const char* start = *cursor;
    for (const char* p = start; p < end; ++p) {
        // Two zeros in a row give an empty string, not the end. Text after the last zero gives
        // null and leaves the cursor where it was.
        if (!*p) {
            *cursor = p + 1;
            return start;
        }
    }
    return nullptr;
}
