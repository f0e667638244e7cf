// A 64-bit FNV-1a digest of bytes, for tests that pin an encoder's output
// byte for byte without keeping the output itself. Independent of the code
// under test (the product's own digests and CRC are tested elsewhere).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

inline uint64_t TestDigest(const void* data, size_t bytes, uint64_t digest = 14695981039346656037ull) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i)
        digest = (digest ^ p[i]) * 1099511628211ull;
    return digest;
}

// "0x0123456789abcdef", for messages that show the value to pin.
inline std::string TestDigestText(uint64_t digest) {
    char text[24];
    snprintf(text, sizeof(text), "0x%016llx", static_cast<unsigned long long>(digest));
    return text;
}
