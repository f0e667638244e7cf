// The codecs of the stored (compact) model chunks: two variable-length delta
// codes, the packed unit vector, the run-length coded texture coordinates,
// the rotation key code, the widened sequence and sound effect records, and
// the checksum that a failed expansion reports.
//
// Every decoder reads from a cursor with an end limit; a read past the end
// fails the decoder (and the caller fails the whole chunk). Stored bytes are
// outside input: nothing here asserts on them.
#pragma once
#include "base/rtl/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The decoders' cursor over stored bytes: the bounded byte reader.
using ModelCodecCursor = ByteReader;

// One 16-bit value of a signed delta stream whose previous value is *prev;
// *prev becomes the value. False (one log line) when the bytes end or the
// third byte is above 7.
bool ExpandSignedDeltaVLEToWord(ModelCodecCursor* c, uint16_t* prev);

// count 32-bit values of a delta-delta stream (values that never decrease)
// appended to out. False (log lines) when the bytes end, a fifth byte has
// bits 5-7 set, or a value falls below the one before.
bool ExpandUnsignedDeltaDeltaVLEToDword(ModelCodecCursor* c, uint32_t count, std::vector<uint32_t>* out);

// A packed unit vector {u16 X, u16 Y} as three floats.
void ModelUnpackVector(uint16_t x, uint16_t y, float out[3]);

// The texture coordinate block of a stored geoset for sets x vertices pairs
// (set 0's vertices first): run counts, run lengths, integer parts, then the
// fractions. Appends 2 x sets x vertices floats (u, v pairs).
bool ModelDecodeTexCoords(ModelCodecCursor* c, uint32_t sets, uint32_t vertices, std::vector<float>* out);

// count rotation keys: their times (delta-delta stream), then three signed
// delta words a key; appends the times to times and the quaternions (x, y,
// z, w) to quats.
bool ModelDecodeRotationKeys(ModelCodecCursor* c, uint32_t count, std::vector<uint32_t>* times,
                             std::vector<float>* quats);
// The quaternion of the three angle words of one rotation key (not yet
// sign-aligned with the key before).
void ModelRotationWordsToQuat(const uint16_t words[3], float quat[4]);

// A 22-byte stored sequence widened to its 23-byte run-time record: a
// leading skeleton index 0, and rate and loop start change places.
void ModelWidenSequence(const uint8_t stored[22], uint8_t out[23]);

// A 20-byte stored sound effect record widened to the 21-byte form (the
// variant byte zero-extended).
void ModelWidenSoundEffect(const uint8_t stored[20], uint8_t out[21]);

// The checksum of stored bytes that a failed expansion logs.
uint32_t ModelDecompChecksum(const void* data, size_t bytes);
