// Public-key encryption of a credential pair: "first:second" in UTF-8,
// padded with OAEP (SHA-1, MGF1 with SHA-1, empty label) and encrypted with
// the login server's 2048-bit public key (exponent 65537).
//
// The padding seed comes from the entropy pool, so two encryptions of one
// pair differ. Texts over 214 UTF-8 bytes and destinations under 256 bytes are
// failed assertions: the callers' texts are bounded by their forms. The
// plain text is wiped from the stack before returning.
#pragma once
#include <cstdint>

constexpr uint32_t RSA_OAEP_MODULUS_BYTES = 256;
constexpr uint32_t RSA_OAEP_HASH_LEN      = 20;
constexpr uint32_t RSA_OAEP_MAX_MESSAGE   = RSA_OAEP_MODULUS_BYTES - 2 * RSA_OAEP_HASH_LEN - 2;

// Writes the cipher text (most significant byte first) and returns its size
// (256).
uint32_t RsaOaepEncryptPair(uint32_t dstBytes, void* dst, const wchar_t* first, const wchar_t* second);
// XORs the MGF1-SHA-1 mask of the seed over the target.
void     RsaOaepMaskXor(const void* seed, uint32_t seedBytes, void* target, uint32_t targetBytes);

// Test seam: another public modulus (256 bytes, least significant first; null
// restores the product's).
void     RsaOaepSetModulusForTest(const uint8_t* modulus);
