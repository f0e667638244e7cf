// Reference digests and cipher from libgcrypt for the crypt and big-number tests.
#pragma once
#include <gcrypt.h>

#include <cstdint>
#include <vector>

// Computes libgcrypt digests and repeatable pseudo-random bytes for tests to compare against. The
// library is initialised once, ahead of the first digest.
inline void RefInit() {
    static bool s_done = false;
    if (!s_done) {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        s_done = true;
    }
}

inline std::vector<uint8_t> RefDigest(int algo, const void* data, size_t bytes) {
    RefInit();
    std::vector<uint8_t> out(gcry_md_get_algo_dlen(algo));
    gcry_md_hash_buffer(algo, out.data(), data, bytes);
    return out;
}

// Deterministic test bytes.
inline std::vector<uint8_t> TestBytes(size_t bytes, uint32_t seed) {
    std::vector<uint8_t> v(bytes);
    // The + 1 keeps seed 0 from starting at zero, a state the shifts below would never leave.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = (uint8_t)(x >> 8);
    }
    return v;
}
