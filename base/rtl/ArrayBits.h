// Bits in a plain word array (TArray<uint32_t>): bit b is bit b mod 32 of
// word b / 32; words past the count read as zero to the array's users.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

// Sets bit b: when the array is shorter than word b / 32 + 1 it grows by its
// growth policy and the new words are zero. Returns the new value of the
// word that holds the bit. The caller bounds b: the array grows to hold it.
uint32_t BitArraySet(TArray<uint32_t>& array, uint32_t bit);
