// Shared by the crypt module's own files: the digest contexts and the RC4 state.
#pragma once
#include "base/crypt/Crypt.h"

#include <cstdint>

// SHA-1 context. The five chaining words are not here: they live in the
// caller's 20-byte digest from initialisation to the end.
struct ShsInfo {
    uint32_t countLo;  // bit count, low word
    uint32_t countHi;  // bit count, high word
    uint8_t  data[64]; // block buffer
};
static_assert(sizeof(ShsInfo) == 72, "ShsInfo");

struct Sha256Info {
    uint32_t countLo;
    uint32_t countHi;
    uint32_t pending;  // bytes in data, 0..63
    uint32_t state[8];
    uint8_t  data[64];
};
static_assert(sizeof(Sha256Info) == 108, "Sha256Info");

void ShaInit(ShsInfo* shsInfo, uint32_t digest[5]);
void ShaUpdate(ShsInfo* shsInfo, uint32_t digest[5], const void* buffer, uint32_t bytes);
void ShaFinal(ShsInfo* shsInfo, uint32_t digest[5]);

// SHA-256 round constants (16-byte aligned).
extern const uint32_t SHA256_K[64];

void Sha256Init(Sha256Info* info);
void Sha256Update(Sha256Info* info, const void* buffer, uint32_t bytes);
void Sha256Final(Sha256Info* info, uint8_t digest[32]);

// A whole message in one call: the caller's whole blocks, then the padded
// tail, with the chaining state kept in registers from the first block to
// the last. Same digests as init, one update and final.
void ShaDigest(uint32_t digest[5], const void* buffer, uint32_t bytes);
void Sha256Digest(uint8_t digest[32], const void* buffer, uint32_t bytes);

// Block functions on the processor's SHA extensions, used when available.
// ShaNiAllow(false) makes every digest take the portable code (tests). The
// blocks at data come first, then those at tail (none when tailBlocks is 0).
bool ShaNiAvailable();
void ShaNiAllow(bool allow);
void ShaNiTransform(uint32_t digest[5], const uint8_t* data, uint32_t blocks, const uint8_t* tail = nullptr,
                    uint32_t tailBlocks = 0);
void Sha256NiTransform(uint32_t state[8], const uint8_t* data, uint32_t blocks, const uint8_t* tail = nullptr,
                       uint32_t tailBlocks = 0);

// The 20-byte key that CryptDeriveKey builds from a seed of at least one byte.
void CryptDeriveKeyBytes(uint32_t bytes, const uint8_t* seed, uint8_t key[20]);
