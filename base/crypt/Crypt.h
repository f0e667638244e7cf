// Message digests and the stream cipher.
//
// The caller names the algorithm by number: the digests accept CRYPT_ALG_SHA1
// and CRYPT_ALG_SHA256, key creation and key derivation CRYPT_ALG_RC4 only;
// any other number fails the assertion on 'algorithm'. Everything works on
// caller memory; hashing allocates nothing. Nothing is locked: a key carries
// its stream position and serves one thread at a time.
//
// Digest layouts:
//   SHA-1   20 bytes: the chaining words H0..H4, each least significant byte
//           first (the standard digest with every 4-byte group reversed).
//   SHA-256 32 bytes: the standard digest.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"

#include <cstdint>

enum : uint32_t {
    CRYPT_ALG_SHA1   = 0,
    CRYPT_ALG_SHA256 = 1,
    CRYPT_ALG_RC4    = 2,
};

constexpr uint32_t CRYPT_SHA1_BYTES   = 20;
constexpr uint32_t CRYPT_SHA256_BYTES = 32;
constexpr uint32_t CRYPT_RC4_DERIVED_KEY_BYTES = 20;

// The digest of one buffer. A null buffer is allowed with 0 bytes.
void CryptHash(uint32_t algorithm, void* digest, uint32_t bytes, const void* buffer);

// The digest of the concatenation of count buffers, given as two parallel
// arrays of lengths and pointers.
void CryptHashBuffers(uint32_t algorithm, void* digest, uint32_t count, const uint32_t bytes[],
                      const void* const buffers[]);

// Fills the buffer from the operating system's secure random source (for key
// material). Any thread.
void CryptRandomFill(void* buffer, uint32_t bytes);

// An RC4 key scheduled from bytes (at least 1) key bytes. The caller closes it
// with HandleClose.
HANDLE_DECLARE(HCryptKey);
HCryptKey CryptKeyCreate(uint32_t algorithm, uint32_t bytes, const void* data);

// Sets output's count to bytes and writes input XOR keystream into it; the
// key's stream position advances by bytes. Input may be output's own memory.
void CryptProcess(HCryptKey key, TArray<uint8_t>* output, uint32_t bytes, const void* input);

// The 20-byte RC4 key derived from a seed of at least one byte; output holds
// exactly those 20 bytes afterwards.
void CryptDeriveKey(uint32_t algorithm, uint32_t bytes, const void* seed, TArray<uint8_t>* output);

// The key mixing of CryptDeriveKey, on its own for callers that schedule RC4
// themselves: the 20 bytes are read as five words P0..P4 (each least
// significant byte first) and used as the message words of the first five
// steps of the SHA-1 compression, started from SHA-1's initial values (the
// choice function and the constant 0x5A827999 in every step); each word then
// gains its working word (P0 += a ... P4 += e, modulo 2^32) and the words are
// stored back in place. Deterministic and keyless: it spreads every key byte
// over the key, it adds no secret.
void CryptMixKey(uint8_t key[CRYPT_RC4_DERIVED_KEY_BYTES]);

// An RC4 state of the caller's own: the permutation and the two indexes. The
// message connections keep theirs in their own records; everything else uses
// HCryptKey.
struct Rc4State {
    uint32_t i;
    uint32_t j;
    uint8_t  s[256];
};
static_assert(sizeof(Rc4State) == 264, "i, j, permutation");

// The RC4 key schedule over a key of at least one byte; i and j start at 0.
void Rc4Schedule(Rc4State* state, uint32_t bytes, const void* data);
// Writes input XOR keystream to output (may be the input) and advances the state.
void Rc4Process(Rc4State* state, uint8_t* output, uint32_t bytes, const uint8_t* input);
