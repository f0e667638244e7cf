// Sub-chunk framing of the layer chunks of a map file.
//
// A layer chunk is a list of tagged records. In the Raw (0) and Bloated (2)
// stages each record is {u8 tag, u32 length, body}; in the Stripped stage (1,
// and any other stage value) it is {u8 tag, body} and the reader knows the
// body's size from the body. Tag 255 with an empty body ends a list.
//
// Readers work on a cursor and an end pointer and never read past the end:
// every data fault is a false result. MsChunkRead and MsChunkReadAny move the
// cursor behind the header as soon as the header fits, whatever the tag test
// or the body says; the body is the caller's to read. Writers append to a
// byte array and keep the offset of a length field, never a pointer, since
// the array may move. Misuse (a tag of 256 or more, a length asked for or
// patched in the Stripped stage) is an assertion.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/ByteReader.h"

#include <cstdint>

enum : uint32_t {
    MAP_STAGE_RAW     = 0,
    MAP_STAGE_STRIP   = 1,
    MAP_STAGE_BLOATED = 2,
    MAP_STAGES        = 3,
};

constexpr uint32_t MS_CHUNK_END_TAG = 255;

// Reads one header and tests its tag; true when it matches and, outside the
// Stripped stage, the whole body fits. bytes must be null in the Stripped stage.
bool MsChunkRead(uint32_t stage, const uint8_t** cursor, const uint8_t* end, uint32_t tag, uint32_t* bytes);
// Reads one header whatever its tag.
bool MsChunkReadAny(uint32_t stage, const uint8_t** cursor, const uint8_t* end, uint32_t* tag, uint32_t* bytes);
// Skips one whole record (not in the Stripped stage); the cursor ends behind
// the body even when the body runs past the end (false then).
bool MsChunkSkip(uint32_t stage, const uint8_t** cursor, const uint8_t* end);
// Appends a header. Outside the Stripped stage *place (when given) gets the
// offset of the length field for MsChunkEnd.
void MsChunkWrite(uint32_t stage, uint32_t tag, uint32_t bytes, uint32_t* place, TArray<uint8_t>* buffer);
// Patches the length at place to every byte appended after the length field.
void MsChunkEnd(uint32_t stage, uint32_t place, TArray<uint8_t>* buffer);
// The last step of step-table readers: the end record at the state's stage.
// The reading state's first field is the stage.
bool MsChunkReadEnd(const void* state, const uint8_t** cursor, const uint8_t* end);
// A layer chunk's leading {u32 magic, u32 version}: true when both match.
bool MsChunkReadHeader(const uint8_t** cursor, const uint8_t* end, uint32_t magic, uint32_t version);

// The readers above on a byte reader.
bool MsChunkRead(uint32_t stage, ByteReader* reader, uint32_t tag, uint32_t* bytes);
bool MsChunkReadAny(uint32_t stage, ByteReader* reader, uint32_t* tag, uint32_t* bytes);
bool MsChunkSkip(uint32_t stage, ByteReader* reader);
bool MsChunkReadEnd(const void* state, ByteReader* reader);
bool MsChunkReadHeader(ByteReader* reader, uint32_t magic, uint32_t version);
// One record with the tag (not in the Stripped stage): body reads its body,
// and the reader steps behind it.
bool MsChunkReadBody(uint32_t stage, ByteReader* reader, uint32_t tag, ByteReader* body);
