// Signature check of program images: RSA-2048 PKCS#1 v1.5 over SHA-256,
// carried in a trailer behind the image.
#include "base/os/win32/OsPatch.h"
#include "base/os/win32/OsLog.h"
#include "base/crypt/Crypt.h"
#include "base/services/BigNum.h"

#include <cstring>

// The publisher's public key (the signing key never leaves the publisher).
static const uint8_t s_publisherModulus[OS_PATCH_KEY_BYTES] = {
    0xBE, 0x6F, 0x3A, 0xBC, 0x21, 0xA0, 0x89, 0x48, 0x4A, 0x81, 0xCC, 0xBD, 0x16, 0x1E, 0xE8, 0x67,
    0xA5, 0x3F, 0x89, 0x26, 0x10, 0xB9, 0x34, 0x5A, 0x25, 0x2A, 0x6E, 0x39, 0x4A, 0x55, 0xB0, 0xDA,
    0xEE, 0x5E, 0x05, 0x4A, 0x7A, 0xD8, 0xD2, 0xF9, 0xE2, 0x57, 0x8E, 0x58, 0x4D, 0xA4, 0x0E, 0x2F,
    0xAF, 0x60, 0x7E, 0x1F, 0x9A, 0x47, 0xAF, 0x4C, 0x40, 0x77, 0xC5, 0x21, 0x88, 0xC8, 0xB5, 0x34,
    0xD8, 0xDD, 0x92, 0x20, 0xD8, 0x06, 0xD7, 0x12, 0x2B, 0xF3, 0x31, 0x45, 0x4B, 0x6B, 0x8E, 0x06,
    0xC4, 0xD7, 0xAE, 0x2F, 0x39, 0x70, 0xA3, 0x70, 0xEC, 0x7F, 0x70, 0x6E, 0xED, 0x7E, 0x87, 0x8F,
    0xD7, 0x56, 0x06, 0x2A, 0x0C, 0x22, 0xDE, 0x89, 0x3E, 0x49, 0xE5, 0x7B, 0x54, 0xDF, 0xD6, 0x2D,
    0xC1, 0xC0, 0x46, 0x58, 0x27, 0xE3, 0x4B, 0x84, 0xFE, 0x7A, 0xF9, 0xAF, 0x42, 0xF3, 0x20, 0xB4,
    0x96, 0x4D, 0xFA, 0x5E, 0xFD, 0xC9, 0xBA, 0x23, 0xE0, 0x3C, 0xC7, 0x71, 0x65, 0xFD, 0x0E, 0xD7,
    0x26, 0x9F, 0xE8, 0x8E, 0x4A, 0x91, 0xFA, 0xB0, 0x01, 0x74, 0xE2, 0x8F, 0x4A, 0x3A, 0x31, 0x82,
    0xAA, 0x15, 0x04, 0x38, 0x83, 0x4F, 0xE0, 0xAE, 0xA6, 0x85, 0xCB, 0x0B, 0x3E, 0x18, 0xAD, 0xC6,
    0x88, 0x7D, 0x12, 0xF7, 0xEF, 0xA7, 0xBF, 0x95, 0x2A, 0x0A, 0xD5, 0x1C, 0x47, 0xDB, 0x52, 0xAF,
    0x75, 0xD6, 0x75, 0x2C, 0x3F, 0x7C, 0xEB, 0x17, 0x6E, 0x50, 0xEA, 0xC6, 0x48, 0xFA, 0xDD, 0xBA,
    0xBB, 0xCA, 0x81, 0xDA, 0x2A, 0x40, 0x2E, 0x16, 0xE8, 0x85, 0xA1, 0x44, 0xE7, 0x9D, 0xD6, 0x01,
    0xBF, 0x49, 0x90, 0xC8, 0xF6, 0x24, 0x3D, 0x62, 0xEA, 0x42, 0x01, 0xEC, 0x65, 0xC1, 0x67, 0xFB,
    0xE3, 0xC7, 0x48, 0xB9, 0xA7, 0x89, 0x82, 0xF3, 0xDE, 0x78, 0xFD, 0x40, 0x55, 0x3C, 0x35, 0x89,};
constexpr uint32_t PUBLISHER_EXPONENT = 65537;

// The key in force (the publisher's unless a test set its own).
static struct {
    uint8_t  modulus[OS_PATCH_KEY_BYTES];
    uint32_t exponent;
    bool     custom;
} s_key;

void OsPatchSetPublicKey(const uint8_t* modulus, uint32_t exponent) {
    s_key.custom = modulus != nullptr;
    if (modulus) {
        memcpy(s_key.modulus, modulus, OS_PATCH_KEY_BYTES);
        s_key.exponent = exponent;
    }
}

// DER prefix of the DigestInfo of a SHA-256 digest.
static const uint8_t s_sha256DigestInfo[19] = {0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                               0x65, 0x03, 0x04, 0x02, 0x01, 0x05, 0x00, 0x04, 0x20};

static void ReverseBytes(uint8_t* dst, const uint8_t* src, uint32_t bytes) {
    for (uint32_t k = 0; k < bytes; ++k)
        dst[k] = src[bytes - 1 - k];
}

// The encoded message a signature over the digest must open to (big-endian):
// 00 01 FF .. FF 00 DigestInfo digest.
static void BuildEncodedMessage(const uint8_t digest[CRYPT_SHA256_BYTES], uint8_t em[OS_PATCH_KEY_BYTES]) {
    uint32_t tail = sizeof(s_sha256DigestInfo) + CRYPT_SHA256_BYTES;
    memset(em, 0xFF, OS_PATCH_KEY_BYTES);
    em[0] = 0x00;
    em[1] = 0x01;
    em[OS_PATCH_KEY_BYTES - tail - 1] = 0x00;
    memcpy(em + OS_PATCH_KEY_BYTES - tail, s_sha256DigestInfo, sizeof(s_sha256DigestInfo));
    memcpy(em + OS_PATCH_KEY_BYTES - CRYPT_SHA256_BYTES, digest, CRYPT_SHA256_BYTES);
}

static bool VerifySignature(const uint8_t digest[CRYPT_SHA256_BYTES], const uint8_t signature[OS_PATCH_KEY_BYTES]) {
    const uint8_t* modulusBytes = s_key.custom ? s_key.modulus : s_publisherModulus;
    uint32_t       exponentValue = s_key.custom ? s_key.exponent : PUBLISHER_EXPONENT;
    uint8_t        le[OS_PATCH_KEY_BYTES];
    ReverseBytes(le, modulusBytes, OS_PATCH_KEY_BYTES);
    CBigNum modulus(OS_PATCH_KEY_BYTES, le);
    ReverseBytes(le, signature, OS_PATCH_KEY_BYTES);
    CBigNum value(OS_PATCH_KEY_BYTES, le);
    if (!modulus.Count() || value.Compare(modulus) >= 0)
        return false;
    CBigNum opened;
    opened.PowMod(value, CBigNum(exponentValue), modulus);
    uint32_t       bytes = 0;
    const uint8_t* data  = (const uint8_t*)opened.GetData(&bytes);
    uint8_t        got[OS_PATCH_KEY_BYTES] = {};
    if (bytes > OS_PATCH_KEY_BYTES)
        return false;
    memcpy(got, data, bytes);
    uint8_t em[OS_PATCH_KEY_BYTES], emLe[OS_PATCH_KEY_BYTES];
    BuildEncodedMessage(digest, em);
    ReverseBytes(emLe, em, OS_PATCH_KEY_BYTES);
    return memcmp(got, emLe, OS_PATCH_KEY_BYTES) == 0;
}

uint32_t OsPatchVerifyImage(const void* image, uint32_t count, uint32_t* signedBytes) {
    if (signedBytes)
        *signedBytes = 0;
    if (!image || count <= OS_PATCH_TRAILER_BYTES) {
        OsLogError("OsPatch: the image (%u bytes) carries no signature", count);
        return 0;
    }
    const uint8_t* bytes = (const uint8_t*)image;
    uint32_t       body  = count - OS_PATCH_TRAILER_BYTES;
    uint32_t       length, magic;
    memcpy(&length, bytes + count - 8, 4);
    memcpy(&magic, bytes + count - 4, 4);
    if (magic != OS_PATCH_TRAILER_MAGIC || length != OS_PATCH_KEY_BYTES) {
        OsLogError("OsPatch: the image (%u bytes) carries no signature", count);
        return 0;
    }
    uint8_t digest[CRYPT_SHA256_BYTES];
    CryptHash(CRYPT_ALG_SHA256, digest, body, bytes);
    if (!VerifySignature(digest, bytes + body)) {
        OsLogError("OsPatch: the image's signature does not match the publisher's key");
        return 0;
    }
    if (signedBytes)
        *signedBytes = body;
    return 1;
}
