// Maps: the services the rest of the client uses.
#pragma once
#include <cstdint>

template <typename T> class TArray;

// Expands a downloaded map data file (chunk container type 3); runs on the
// client's property context. Nonzero on success.
uint32_t MapBloatData(uint32_t fileId, uint32_t bytes, const void* data, uint32_t reserved0, uint32_t reserved1,
                      uint32_t reserved2);
// Converts an "ATTX" terrain texture file (256 x 256) into a DXT3 chunk
// container in newData. Nonzero on success.
uint32_t MapConvertAttx(uint32_t bytes, const void* data, TArray<uint8_t>* newData);

// Map detail preferences: 1 reflections, 2 terrain quality, 3 no level of
// detail. MapApplyPrefs makes the set values take effect.
void MapSetPref(uint32_t pref, uint32_t value);
void MapApplyPrefs();
