// Compression of buffers into the stream format of the data archive and the
// file servers.
//
// Method 0 codes a buffer by itself (a dictionary coder over the last 32768
// bytes with canonical Huffman codes); method 1 codes a new version of a buffer
// against an old version given by the caller. A compressed stream whose size
// equals the uncompressed size is the bytes themselves (stored form). The
// stream does not hold its uncompressed size: the caller keeps it beside the
// data. Both calls are reentrant and may run on any thread.
#pragma once
#include <cstdint>

// Compresses source into output, which has room for at least sourceBytes
// bytes and overlaps neither source nor oldSource. With an old source whose
// size is within a factor of 2 of sourceBytes the delta method is used. Never
// fails: anything that does not shrink by 4 bytes or more is stored, so
// *outputBytes <= sourceBytes. flags must be 0.
void CmpCompress(void* outputData, uint32_t* outputBytes, const void* sourceData, uint32_t sourceBytes,
                 const void* oldSourceData, uint32_t oldSourceBytes, uint32_t flags);

// The most bytes a compressed stream of compressedBytes can rebuild, for
// bounding a size kept beside the data before allocating it. A block of the
// stream takes at least 37 bits (table sizes, a one-symbol literal table and
// its symbol count) and yields at most 65536 symbols of at most 271 bytes; the
// decoder refuses a stream that needs bits past its end. So a byte of stream
// rebuilds at most 65536 * 271 * 8 / 37 bytes, rounded up: CMP_MAX_EXPANSION.
// The stored form (equal sizes) is within the bound.
constexpr uint64_t CMP_MAX_EXPANSION = 3840056;
inline uint64_t CmpMaxDecompressedBytes(uint32_t compressedBytes) {
    return (uint64_t)compressedBytes * CMP_MAX_EXPANSION;
}

// Rebuilds outputBytes bytes (the size the caller kept) from compressed data,
// with the old source a delta stream was made against (null when none).
// Returns false for corrupt data (logged once); the output's contents are then
// undefined, but nothing is ever written past outputBytes or read outside the
// given buffers. compressedBytes == outputBytes is the stored form.
bool CmpDecompress(void* outputData, uint32_t outputBytes, const void* compressedData, uint32_t compressedBytes,
                   const void* oldSourceData, uint32_t oldSourceBytes);
// The same without the log line, for a caller whose failure is reported
// elsewhere (a background attempt that a later call repeats).
bool CmpDecompressQuiet(void* outputData, uint32_t outputBytes, const void* compressedData,
                        uint32_t compressedBytes, const void* oldSourceData, uint32_t oldSourceBytes);
