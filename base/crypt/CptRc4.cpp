// RC4 key schedule and keystream, and the derivation of a 20-byte RC4 key
// from a short seed.
#include "base/crypt/CptPriv.h"
#include "base/os/Err.h"

#include <cstring>

void Rc4Schedule(Rc4State* state, uint32_t bytes, const void* data) {
    ASSERT(bytes);
    ASSERT(data);
    const uint8_t* key = (const uint8_t*)data;
    for (uint32_t k = 0; k < 256; ++k)
        state->s[k] = (uint8_t)k;
    uint32_t index1 = 0;
    uint8_t  j      = 0;
    for (uint32_t k = 0; k < 256; ++k) {
        ASSERT(index1 < bytes);
        uint8_t t = state->s[k];
        j = (uint8_t)(j + t + key[index1]);
        state->s[k] = state->s[j];
        state->s[j] = t;
        if (++index1 == bytes)
            index1 = 0;
    }
    state->i = 0;
    state->j = 0;
}

// One step of the keystream over permutation s (entries of type T): advances
// i and j, swaps and returns the keystream byte.
#define RC4_STEP(T, s, i, j, key)                     \
    {                                                 \
        i = (i + 1) & 255;                            \
        T si = s[i];                                  \
        j = (j + si) & 255;                           \
        T sj = s[j];                                  \
        s[i] = sj;                                    \
        s[j] = si;                                    \
        key = s[(si + sj) & 255];                     \
    }

// j = (j + si) mod 256 for j below 256: on x86 one byte-wide add, which
// leaves j's upper bits zero, so that j indexes the table as it is with one
// step less on the serial chain through j.
static inline void AddModulo256(uint32_t& j, uint32_t si) {
#if defined(__i386__) || defined(__x86_64__)
    asm("addb %b1, %b0" : "+q"(j) : "q"(si));
#else
    j = (j + si) & 255;
#endif
}

// Long runs copy the permutation into word-wide entries (no byte merges on
// the serial chain through j) and gather eight keystream bytes before one
// wide XOR; the permutation goes back into the state at the end. Single steps
// first bring i to 7 modulo 8, so that each run of eight steps reads s[i + 1]
// to s[i + 8] at fixed offsets from one base, with no wrap inside the run.
static void Rc4ProcessWide(Rc4State* state, uint8_t* output, uint32_t bytes, const uint8_t* input) {
    uint32_t s[256];
    for (uint32_t k = 0; k < 256; ++k)
        s[k] = state->s[k];
    uint32_t i = state->i & 255, j = state->j & 255, k = 0;
    for (; k < bytes && (i & 7) != 7; ++k) {
        uint32_t key;
        RC4_STEP(uint32_t, s, i, j, key)
        output[k] = (uint8_t)(input[k] ^ key);
    }
    for (; k + 8 <= bytes; k += 8) {
        uint32_t* run = s + ((i + 1) & 255);
        uint64_t  stream = 0;
#pragma GCC unroll 8
        for (uint32_t n = 0; n < 8; ++n) {
            uint32_t si = run[n];
            AddModulo256(j, si);
            uint32_t sj = s[j];
            run[n] = sj;
            s[j] = si;
            stream |= (uint64_t)s[(si + sj) & 255] << (8 * n);
        }
        i = (i + 8) & 255;
        uint64_t data;
        memcpy(&data, input + k, 8);
        data ^= stream;
        memcpy(output + k, &data, 8);
    }
    for (; k < bytes; ++k) {
        uint32_t key;
        RC4_STEP(uint32_t, s, i, j, key)
        output[k] = (uint8_t)(input[k] ^ key);
    }
    for (uint32_t n = 0; n < 256; ++n)
        state->s[n] = (uint8_t)s[n];
    state->i = i;
    state->j = j;
}

// From this length on a call takes the wide path.
static const uint32_t RC4_WIDE_MIN_BYTES = 256;

void Rc4Process(Rc4State* state, uint8_t* output, uint32_t bytes, const uint8_t* input) {
    // Copying the permutation twice pays from a few hundred bytes on.
    if (bytes >= RC4_WIDE_MIN_BYTES) {
        Rc4ProcessWide(state, output, bytes, input);
        return;
    }
    // Byte-wide indexes wrap by themselves; four bytes per round keep the
    // loop overhead off the serial chain through j.
    uint8_t i = (uint8_t)state->i;
    uint8_t j = (uint8_t)state->j;
    // The permutation never overlaps the data (which may be in place).
    uint8_t* __restrict s = state->s;
    uint32_t k = 0;
    uint8_t  key;
    for (; k + 4 <= bytes; k += 4) {
#pragma GCC unroll 4
        for (uint32_t n = 0; n < 4; ++n) {
            RC4_STEP(uint8_t, s, i, j, key)
            output[k + n] = (uint8_t)(input[k + n] ^ key);
        }
    }
    for (; k < bytes; ++k) {
        RC4_STEP(uint8_t, s, i, j, key)
        output[k] = (uint8_t)(input[k] ^ key);
    }
    state->i = i;
    state->j = j;
}
#undef RC4_STEP

static inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void CryptMixKey(uint8_t key[CRYPT_RC4_DERIVED_KEY_BYTES]) {
    uint32_t p[5];
    for (int k = 0; k < 5; ++k)
        p[k] = (uint32_t)key[4 * k] | ((uint32_t)key[4 * k + 1] << 8) |
               ((uint32_t)key[4 * k + 2] << 16) | ((uint32_t)key[4 * k + 3] << 24);
    uint32_t a = 0x67452301, b = 0xEFCDAB89, c = 0x98BADCFE, d = 0x10325476, e = 0xC3D2E1F0;
    for (int t = 0; t < 5; ++t) {
        uint32_t temp = Rotl(a, 5) + ((b & c) | (~b & d)) + e + 0x5A827999 + p[t];
        e = d;
        d = c;
        c = Rotl(b, 30);
        b = a;
        a = temp;
    }
    p[0] += a;
    p[1] += b;
    p[2] += c;
    p[3] += d;
    p[4] += e;
    for (int k = 0; k < 5; ++k)
        for (int n = 0; n < 4; ++n)
            key[4 * k + n] = (uint8_t)(p[k] >> (8 * n));
}

void CryptDeriveKeyBytes(uint32_t bytes, const uint8_t* seed, uint8_t key[20]) {
    ASSERT(bytes);
    ASSERT(seed);
    for (uint32_t k = 0; k < 20; ++k)
        key[k] = seed[k % bytes];
    for (uint32_t k = 20; k < bytes; ++k)
        key[k % 20] ^= seed[k];
    CryptMixKey(key);
}
