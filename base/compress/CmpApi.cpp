// Compression entry points: method choice, the stored form and the checks on
// the caller's buffers.
//
// Stream layout: 4 bits method (0 window, 1 delta), the method's minimum
// length fields, then blocks of code tables, a 4-bit size and the symbols
// (see CmpDict.cpp and CmpHuff.cpp).
#include "base/compress/Cmp.h"
#include "base/compress/CmpDict.h"
#include "base/compress/CmpIo.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <cstring>

typedef uintptr_t unsigned_ptr;

enum : uint32_t {
    CMP_METHOD_WINDOW = 0,
    CMP_METHOD_DELTA  = 1,
};

// A stream must save at least this much to be worth keeping.
constexpr uint32_t MIN_SAVING = 4;

static bool Disjoint(const void* a, uint32_t aBytes, const void* b, uint32_t bBytes) {
    return (unsigned_ptr)a + aBytes <= (unsigned_ptr)b || (unsigned_ptr)b + bBytes <= (unsigned_ptr)a;
}

void CmpCompress(void* outputData, uint32_t* outputBytes, const void* sourceData, uint32_t sourceBytes,
                 const void* oldSourceData, uint32_t oldSourceBytes, uint32_t flags) {
    if (!(((unsigned_ptr)outputData + sourceBytes <= (unsigned_ptr)sourceData) ||
          ((unsigned_ptr)sourceData + sourceBytes <= (unsigned_ptr)outputData)))
        ErrAssert("((unsigned_ptr)outputData + sourceBytes <= (unsigned_ptr)sourceData) || "
                  "((unsigned_ptr)sourceData + sourceBytes <= (unsigned_ptr)outputData)",
                  __FILE__, __LINE__);
    if (oldSourceData && !(((unsigned_ptr)outputData + sourceBytes <= (unsigned_ptr)oldSourceData) ||
                           ((unsigned_ptr)oldSourceData + oldSourceBytes <= (unsigned_ptr)outputData)))
        ErrAssert("((unsigned_ptr)outputData + sourceBytes <= (unsigned_ptr)oldSourceData) || "
                  "((unsigned_ptr)oldSourceData + oldSourceBytes <= (unsigned_ptr)outputData)",
                  __FILE__, __LINE__);
    ASSERT(!flags);
    ASSERT(outputBytes);

    uint32_t written = 0;
    // Below 8 bytes no stream can save 4 bytes: skip the coder.
    if (sourceBytes >= 2 * MIN_SAVING) {
        bool delta = oldSourceData && uint64_t(oldSourceBytes) * 2 >= sourceBytes &&
                     uint64_t(sourceBytes) * 2 >= oldSourceBytes;
        CmpBitWriter writer;
        writer.Init(outputData, sourceBytes);
        writer.Write(4, delta ? CMP_METHOD_DELTA : CMP_METHOD_WINDOW);
        if (delta)
            CmpDictEncodeDelta(&writer, sourceData, sourceBytes, oldSourceData, oldSourceBytes);
        else
            CmpDictEncode(&writer, sourceData, sourceBytes);
        written = writer.Flush();
        if (writer.Overflowed())
            written = sourceBytes;
    }
    *outputBytes = written;
    ASSERT(*outputBytes <= sourceBytes);
    if (sourceBytes < 2 * MIN_SAVING || uint64_t(written) + MIN_SAVING > sourceBytes) {
        if (sourceBytes)
            memcpy(outputData, sourceData, sourceBytes);
        *outputBytes = sourceBytes;
    }
}

bool CmpDecompressQuiet(void* outputData, uint32_t outputBytes, const void* compressedData,
                        uint32_t compressedBytes, const void* oldSourceData, uint32_t oldSourceBytes) {
    ASSERT(oldSourceData || !oldSourceBytes);
    ASSERT(Disjoint(outputData, outputBytes, compressedData, compressedBytes));
    ASSERT(!oldSourceData || Disjoint(outputData, outputBytes, oldSourceData, oldSourceBytes));
    // The sizes come from stored files: a pair that cannot be right is corrupt
    // data, not a broken caller.
    if (compressedBytes > outputBytes)
        return false;
    if (compressedBytes == outputBytes) {
        if (outputBytes)
            memcpy(outputData, compressedData, outputBytes);
        return true;
    }
    CmpBitReader reader;
    reader.Init(compressedData, compressedBytes);
    bool decoded;
    switch (reader.Read(4)) {
        case CMP_METHOD_WINDOW:
            decoded = CmpDictDecode(outputData, outputBytes, &reader);
            break;
        case CMP_METHOD_DELTA:
            decoded = CmpDictDecodeDelta(outputData, outputBytes, &reader, oldSourceData, oldSourceBytes);
            break;
        default:
            decoded = false;
            break;
    }
    return decoded;
}

bool CmpDecompress(void* outputData, uint32_t outputBytes, const void* compressedData, uint32_t compressedBytes,
                   const void* oldSourceData, uint32_t oldSourceBytes) {
    if (CmpDecompressQuiet(outputData, outputBytes, compressedData, compressedBytes, oldSourceData, oldSourceBytes))
        return true;
    LogMsg(2, "CmpDecompress(): corrupt data");
    return false;
}
