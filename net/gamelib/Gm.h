// Small shared services of the network layer: the process-wide entropy pool,
// the digests that stand for an account password on the wire, the password
// length rule, the effective account access masks and the district tables.
//
// The pool is not locked: it serves the game thread. Digests are in the crypt
// module's SHA-1 form (five state words, each least significant byte first).
#pragma once
#include <cstdint>

constexpr uint32_t GM_POOL_BYTES   = 20;
constexpr uint32_t GM_DIGEST_BYTES = 20;
constexpr uint32_t GM_DISTRICT_REGIONS = 7;
constexpr int32_t  GM_REGION_ANY   = -2;

// Mixes the buffer's current bytes into the pool and XORs fresh random bytes
// over all `bytes` of it (callers pass 20 or more; the buffer may be
// uninitialised). Besides the clocks and counters, every call stirs in 20
// bytes of the operating system's secure random source.
void GmRandomBytes(uint32_t bytes, void* buffer);
void GmRandomDword(void* dword);

// SHA-1 over the password (at most 100 characters) followed by the account
// name (at most 63, ASCII letters folded to lower case), 16-bit characters
// without terminators.
void GmHashAccountPassword(const wchar_t* accountName, const wchar_t* password, uint8_t digest[GM_DIGEST_BYTES]);
// SHA-1 over a, b (u32 each) and the 20 digest bytes.
void GmHashWithChallenge(uint32_t a, uint32_t b, const uint8_t digest[GM_DIGEST_BYTES],
                         uint8_t out[GM_DIGEST_BYTES]);
// Non-zero when the password has more than 6 characters.
uint32_t GmPasswordIsLongEnough(const wchar_t* password);

// Adjusts the effective content and unlock masks in place when the content
// mask grants all access (bit 62).
void GmAccountApplyAllAccess(uint64_t* contentMask, uint64_t* unlockMask, uint32_t accountValue);

// District regions 0..6 and their languages. Region b may be GM_REGION_ANY.
uint32_t        GmRegionsAreCompatible(int32_t regionA, int32_t regionB);
// The language when the region offers a choice of it, else 0.
uint32_t        GmDistrictLanguageIsValid(int32_t region, uint32_t language);
const uint32_t* GmDistrictGetLanguages(int32_t region, uint32_t* count);
