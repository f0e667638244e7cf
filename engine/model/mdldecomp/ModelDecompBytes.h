// Unaligned little-endian reads and appends of the expansion's byte arrays.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ModelDecompBytes {

template <class T>
T Load(const uint8_t* p) {
    T v;
    memcpy(&v, p, sizeof(T));
    return v;
}

inline void Append(std::vector<uint8_t>* out, const void* data, size_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + bytes);
}

template <class T>
void Put(std::vector<uint8_t>* out, T v) {
    Append(out, &v, sizeof(T));
}

}  // namespace ModelDecompBytes
