// Saved downloads, expansion against the held version, and table comparison.
#include "net/filecli/FcStoreData.h"
#include "net/filecli/FcDep.h"
#include "net/filecli/FcSrv.h"
#include "base/compress/Cmp.h"
#include "base/rtl/Crc.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"

#include <algorithm>
#include <cstring>

uint32_t FcFileCrc(uint32_t fileId, const void* data, uint32_t bytes) {
    return CrcCompute(CrcCompute(0, data, bytes), &fileId, 4);
}

size_t FcSavedCapacity(uint32_t dataBytes) { return ((size_t)dataBytes + 3) / 4 * 4 + FC_SAVED_TRAILER_BYTES; }

bool FcSavedAppendTrailer(std::vector<uint8_t>* data, uint32_t crc, uint32_t outputBytes, uint32_t transferBytes) {
    uint32_t n = transferBytes ? transferBytes : outputBytes;
    if (!n || n != data->size() || !FcSrvSizeBuffer(data, FcSavedCapacity(n)))
        return false;
    const uint32_t trailer[3] = { crc, outputBytes, transferBytes };
    memcpy(data->data() + data->size() - FC_SAVED_TRAILER_BYTES, trailer, FC_SAVED_TRAILER_BYTES);
    return true;
}

bool FcSavedParse(uint32_t fileId, const void* bytes, uint32_t size, FcSavedFile* file) {
    const uint8_t* p = (const uint8_t*)bytes;
    if (!p || size <= FC_SAVED_TRAILER_BYTES) {
        LogMsg(1, "file %#x: saved download of %u bytes is too short", fileId, size);
        return false;
    }
    uint32_t trailer[3];
    memcpy(trailer, p + size - FC_SAVED_TRAILER_BYTES, sizeof(trailer));
    uint32_t n = trailer[2] ? trailer[2] : trailer[1];
    if (!n || n > size - FC_SAVED_TRAILER_BYTES || trailer[1] < 1 || trailer[1] > FC_FILE_MAX_BYTES ||
        trailer[2] > FC_FILE_MAX_BYTES) {
        LogMsg(1, "file %#x: saved download has a damaged trailer", fileId);
        return false;
    }
    if (!trailer[2] && FcFileCrc(fileId, p, n) != trailer[0]) {
        LogMsg(1, "file %#x: saved download fails its CRC", fileId);
        return false;
    }
    std::vector<uint8_t>().swap(file->data);
    if (!FcSrvSizeBuffer(&file->data, n, FcSavedCapacity(n))) {
        LogMsg(1, "file %#x: no memory to read its saved download of %u bytes", fileId, n);
        return false;
    }
    memcpy(file->data.data(), p, n);
    file->crc = trailer[0];
    file->outputBytes = trailer[1];
    file->transferBytes = trailer[2];
    return true;
}

bool FcExpandReceived(uint32_t fileId, uint32_t crc, uint32_t outputBytes, const void* transfer,
                      uint32_t transferBytes, const void* held, uint32_t heldBytes, std::vector<uint8_t>* output) {
    output->clear();
    if (!outputBytes || outputBytes > FC_FILE_MAX_BYTES || !transferBytes || !transfer ||
        outputBytes > CmpMaxDecompressedBytes(transferBytes)) {
        LogMsg(1, "file %#x: %u bytes cannot expand to %u", fileId, transferBytes, outputBytes);
        return false;
    }
    if (!FcSrvSizeBuffer(output, outputBytes, FcSavedCapacity(outputBytes))) {
        LogMsg(1, "file %#x: no memory to expand it to %u bytes", fileId, outputBytes);
        return false;
    }
    if (!CmpDecompress(output->data(), outputBytes, transfer, transferBytes, held, held ? heldBytes : 0)) {
        LogMsg(1, "file %#x: the received data does not expand", fileId);
        output->clear();
        return false;
    }
    if (FcFileCrc(fileId, output->data(), outputBytes) != crc) {
        LogMsg(1, "file %#x: CRC mismatch, requesting it again", fileId);
        output->clear();
        return false;
    }
    return true;
}

bool FcDepObsoleteIds(const void* oldTable, uint32_t oldBytes, const void* newTable, uint32_t newBytes,
                      std::vector<uint32_t>* ids) {
    std::vector<FcDepPair> oldPairs, newPairs;
    if (!FcDepParsePairs(oldBytes, oldTable, &oldPairs) || !FcDepParsePairs(newBytes, newTable, &newPairs))
        return false;
    auto byBase = [](const FcDepPair& a, const FcDepPair& b) { return a.baseId < b.baseId; };
    std::sort(oldPairs.begin(), oldPairs.end(), byBase);
    std::sort(newPairs.begin(), newPairs.end(), byBase);
    for (const FcDepPair& pair : oldPairs) {
        if (std::binary_search(newPairs.begin(), newPairs.end(), pair, byBase))
            continue;
        for (uint32_t id : { pair.fileId, pair.baseId })
            for (uint32_t kept : { id, id | FILE_ID_RESERVED_BIT })
                if (std::find(ids->begin(), ids->end(), kept) == ids->end())
                    ids->push_back(kept);
    }
    return true;
}
