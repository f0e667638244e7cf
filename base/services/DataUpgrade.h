// Versioned data upgrade: runs a chain of converters, one per version step,
// over a byte buffer.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

// Converts data of version v into version v + 1, writing the bytes into output
// (found empty). Returns non-zero on success, 0 on failure.
typedef int (*DataUpgradeProc)(uint32_t bytes, const void* data, void* context, TArray<uint8_t>* output);

// Runs converters[from], converters[from + 1] ... while the version is below
// to; a null entry or a failed step ends the chain. output receives the bytes
// of the version reached (a copy of the input when no step ran), which is
// returned. The table must hold an entry for every version from..to - 1.
uint32_t DataUpgrade(uint32_t bytes, const void* data, uint32_t from, uint32_t to,
                     const DataUpgradeProc converters[], void* context, TArray<uint8_t>* output);
