// Dictionary coder: the symbol streams of both compression methods.
//
// Method 0 codes literals and matches within the last 32768 bytes (lazy
// evaluation over hash chains); method 1 adds matches that copy from an old
// version of the data at an offset from a predicted position. Every block is
// handed to the Huffman coder. The decoders are the exact inverse and fail
// (return false) on any stream that would read or write outside its buffers.
// Private to base/compress; reentrant.
#pragma once
#include <cstdint>

#include "base/compress/CmpIo.h"

// Method 0 body: the minimum length field and all blocks.
void CmpDictEncode(CmpBitWriter* writer, const void* source, uint32_t sourceBytes);
// Method 1 body: the two minimum length fields and all blocks.
void CmpDictEncodeDelta(CmpBitWriter* writer, const void* source, uint32_t sourceBytes, const void* oldSource,
                        uint32_t oldSourceBytes);

bool CmpDictDecode(void* output, uint32_t outputBytes, CmpBitReader* reader);
bool CmpDictDecodeDelta(void* output, uint32_t outputBytes, CmpBitReader* reader, const void* oldSource,
                        uint32_t oldSourceBytes);
