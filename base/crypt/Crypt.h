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
