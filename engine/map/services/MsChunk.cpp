// Sub-chunk framing: headers of 1 byte (Stripped) or 5 bytes (Raw, Bloated).
#include "engine/map/services/MsChunk.h"

#include <cstring>

// Reads and writes the tagged headers that frame sub-chunks, with a 4-byte body length after the
// tag only in the stages this test accepts. The readers work on a cursor and an end pointer, and
// the ByteReader overloads run the same code through OnReader. A writer calls MsChunkWrite,
// appends the body, then calls MsChunkEnd to fill in the real length. A failed read may still have
// moved the cursor past the header.
static bool HasLength(uint32_t stage) { return stage == MAP_STAGE_RAW || stage == MAP_STAGE_BLOATED; }

// Compares the size with the bytes left instead of adding it to the cursor, so a length such as
// 0xFFFFFFFF cannot wrap the pointer. The cursor test comes first because a negative difference
// would turn into a huge unsigned one.
static bool Fits(const uint8_t* cursor, const uint8_t* end, uint64_t bytes) {
    return cursor <= end && bytes <= (uint64_t)(end - cursor);
}

// With too few bytes for the header nothing is written or moved. Once the header is there, tag,
// length and cursor are set even if the body is cut short and the result is false.
bool MsChunkReadAny(uint32_t stage, const uint8_t** cursor, const uint8_t* end, uint32_t* tag, uint32_t* bytes) {
    if (!cursor || !*cursor)
        return false;
    const uint8_t* p = *cursor;
    if (!HasLength(stage)) {
        ASSERT(bytes == NULL);
        if (!Fits(p, end, 1))
            return false;
        *tag = p[0];
        *cursor = p + 1;
        return true;
    }
    if (!Fits(p, end, 5))
        return false;
    uint32_t length;
    memcpy(&length, p + 1, 4);
    *tag = p[0];
    *cursor = p + 5;
    if (bytes)
        *bytes = length;
    return Fits(p + 5, end, length);
}

// A header with another tag is consumed as well, so a caller that wants to try a second tag must
// keep its own copy of the cursor.
bool MsChunkRead(uint32_t stage, const uint8_t** cursor, const uint8_t* end, uint32_t tag, uint32_t* bytes) {
    ASSERT(tag < 256);
    uint32_t found = 0;
    if (!HasLength(stage)) {
        ASSERT(bytes == NULL);
        return MsChunkReadAny(stage, cursor, end, &found, nullptr) && found == tag;
    }
    if (!cursor || !*cursor || !Fits(*cursor, end, 5))
        return false;
    bool fits = MsChunkReadAny(stage, cursor, end, &found, bytes);
    return fits && found == tag;
}

// Steps over header and body whatever the tag is. With length 10 and 15 bytes left the cursor
// lands exactly on the end and the result is true; with 14 left it also goes to the end, but the
// result is false.
bool MsChunkSkip(uint32_t stage, const uint8_t** cursor, const uint8_t* end) {
    ASSERT(stage != MAP_STAGE_STRIP);
    if (!cursor || !*cursor || !Fits(*cursor, end, 5))
        return false;
    uint32_t length;
    memcpy(&length, *cursor + 1, 4);
    bool fits = Fits(*cursor + 5, end, length);
    // A body past the end leaves the cursor on the end: nothing more reads.
    *cursor = fits ? *cursor + 5 + length : end;
    return fits;
}

void MsChunkWrite(uint32_t stage, uint32_t tag, uint32_t bytes, uint32_t* place, TArray<uint8_t>* buffer) {
    ASSERT(tag < 256);
    uint8_t byte = (uint8_t)tag;
    if (!HasLength(stage)) {
        buffer->Add(byte);
        return;
    }
    // An index rather than a pointer, so it stays valid when the buffer grows. In a buffer of 10
    // bytes the tag goes to 10, the length to 11 and the body starts at 15.
    if (place)
        *place = buffer->Count() + 1;
    buffer->Add(byte);
    buffer->Append((const uint8_t*)&bytes, 4);
}

void MsChunkEnd(uint32_t stage, uint32_t place, TArray<uint8_t>* buffer) {
    ASSERT(stage != MAP_STAGE_STRIP);
    ASSERT(place + 4 <= buffer->Count());
    // Everything after the length field counts as body, so call this before anything that follows
    // the chunk is appended; nested chunks are included. With place 11 and 35 bytes in the buffer
    // the length is 20.
    uint32_t length = buffer->Count() - place - 4;
    memcpy(buffer->Ptr() + place, &length, 4);
}

// state must begin with the 32-bit stage, as only its first four bytes are read.
bool MsChunkReadEnd(const void* state, const uint8_t** cursor, const uint8_t* end) {
    uint32_t stage;
    memcpy(&stage, state, 4);
    return MsChunkRead(stage, cursor, end, MS_CHUNK_END_TAG, nullptr);
}

// Fewer than 8 bytes leave the cursor in place, while a wrong magic or version still moves it past
// the header. Unlike the tag readers it does not test for a null cursor.
bool MsChunkReadHeader(const uint8_t** cursor, const uint8_t* end, uint32_t magic, uint32_t version) {
    if (end - *cursor < 8)
        return false;
    uint32_t header[2];
    memcpy(header, *cursor, 8);
    *cursor += 8;
    return header[0] == magic && header[1] == version;
}

// A pointer reader run on the reader's bytes from its position; the reader
// steps as far as the cursor moved. A failed reader reads nothing.
template <class Read>
static bool OnReader(ByteReader* reader, Read read) {
    if (!reader->Ok())
        return false;
    const uint8_t* cursor = reader->Here();
    bool           ok = read(&cursor, reader->End());
    // Runs on failure too, so the reader ends up where the pointer version would have left its
    // cursor.
    reader->SkipTo(cursor);
    return ok;
}

bool MsChunkRead(uint32_t stage, ByteReader* reader, uint32_t tag, uint32_t* bytes) {
    return OnReader(reader,
                    [&](const uint8_t** c, const uint8_t* end) { return MsChunkRead(stage, c, end, tag, bytes); });
}

bool MsChunkReadAny(uint32_t stage, ByteReader* reader, uint32_t* tag, uint32_t* bytes) {
    return OnReader(reader,
                    [&](const uint8_t** c, const uint8_t* end) { return MsChunkReadAny(stage, c, end, tag, bytes); });
}

bool MsChunkSkip(uint32_t stage, ByteReader* reader) {
    return OnReader(reader, [&](const uint8_t** c, const uint8_t* end) { return MsChunkSkip(stage, c, end); });
}

bool MsChunkReadEnd(const void* state, ByteReader* reader) {
    return OnReader(reader, [&](const uint8_t** c, const uint8_t* end) { return MsChunkReadEnd(state, c, end); });
}

bool MsChunkReadHeader(ByteReader* reader, uint32_t magic, uint32_t version) {
    return OnReader(reader,
                    [&](const uint8_t** c, const uint8_t* end) { return MsChunkReadHeader(c, end, magic, version); });
}

// Needs a stage with lengths, since MsChunkRead asserts a null bytes pointer in the others. On a
// wrong tag or a cut body, Sub is not called and body stays untouched.
bool MsChunkReadBody(uint32_t stage, ByteReader* reader, uint32_t tag, ByteReader* body) {
    uint32_t bytes = 0;
    return MsChunkRead(stage, reader, tag, &bytes) && reader->Sub(bytes, body);
}
