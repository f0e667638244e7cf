// What storing does to a received file's bytes before the archive sees them:
// the saved-download layout of stream 0xFF, the expansion against the held
// older version with its CRC check, and the ids a new dependency table makes
// obsolete.
//
// Saved layout: the data (the transfer bytes as received, or the expanded
// output when transfer bytes is 0), zero bytes up to a multiple of 4, then
// u32 CRC word, u32 output bytes, u32 transfer bytes.
//
// The CRC word is the CRC-32 of the expanded file continued over its 4-byte
// file id. Saved data that is already expanded is checked against it as
// well, so a damaged stream is never stored as the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t FC_SAVED_STREAM       = 0xFF;
constexpr uint32_t FC_SAVED_TRAILER_BYTES = 12;

struct FcSavedFile {
    uint32_t             crc = 0;
    uint32_t             outputBytes = 0;
    uint32_t             transferBytes = 0;  // 0: data is the expanded output
    std::vector<uint8_t> data;
};

// Bytes a buffer of `dataBytes` needs to become a saved stream in place.
size_t FcSavedCapacity(uint32_t dataBytes);
// Makes data (the transfer bytes, or the output when transfer bytes is 0)
// the stream 0xFF bytes in place: zero bytes to a multiple of 4, then the
// trailer. false, and the data as it was, when there is nothing to save or no
// memory to grow it (a buffer with FcSavedCapacity bytes of room needs none).
bool FcSavedAppendTrailer(std::vector<uint8_t>* data, uint32_t crc, uint32_t outputBytes, uint32_t transferBytes);
// Reads a saved stream; false (logged) when it is too short, its sizes are
// out of range or do not fit before the trailer, expanded data fails its CRC,
// or there is no memory for its data.
bool FcSavedParse(uint32_t fileId, const void* bytes, uint32_t size, FcSavedFile* file);

// The CRC word of an expanded file.
uint32_t FcFileCrc(uint32_t fileId, const void* data, uint32_t bytes);
// Rebuilds the output bytes from the transfer bytes (against the held
// version when one is given) and checks the CRC word. false (logged) on a
// decompression failure, a size out of range, no memory for the output or a
// CRC mismatch; *output is then empty.
bool FcExpandReceived(uint32_t fileId, uint32_t crc, uint32_t outputBytes, const void* transfer,
                      uint32_t transferBytes, const void* held, uint32_t heldBytes, std::vector<uint8_t>* output);

// Every id of an old table's record whose base id the new table no longer
// has: the file id, the base id and both with bit 31. false when either
// table is malformed (nothing is listed then).
bool FcDepObsoleteIds(const void* oldTable, uint32_t oldBytes, const void* newTable, uint32_t newBytes,
                      std::vector<uint32_t>* ids);
