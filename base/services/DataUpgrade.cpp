// Versioned data upgrade over two alternating byte arrays.
#include "base/services/DataUpgrade.h"

#include <cstring>

uint32_t DataUpgrade(uint32_t bytes, const void* data, uint32_t from, uint32_t to,
                     const DataUpgradeProc converters[], void* context, TArray<uint8_t>* output) {
    ASSERT(output);
    ASSERT(data || !bytes);
    TArray<uint8_t>  scratch;
    TArray<uint8_t>* receive  = output;
    const void*      current  = data;
    uint32_t         currSize = bytes;
    bool             inOutput = false;
    uint32_t         version  = from;
    for (; version < to; ++version) {
        receive->Trim(0);
        if (!converters[version] || !converters[version](currSize, current, context, receive))
            break;
        current  = receive->Ptr();
        currSize = receive->Count();
        inOutput = receive == output;
        receive  = inOutput ? &scratch : output;
    }
    if (!inOutput)
        output->Assign((const uint8_t*)current, currSize);
    return version;
}
