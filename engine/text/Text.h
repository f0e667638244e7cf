// The coded-string text layer.
#pragma once
#include <cstdint>

// Game thread, once before any text is encoded: the number of string ids and
// the bit array of enciphered strings (the caller keeps the array).
void TextSetStringCount(uint32_t count, const uint8_t* securityBits);
