// Public-key encryption of a credential pair (see RsaOaep.h).
#include "net/gamelib/RsaOaep.h"
#include "base/crypt/Crypt.h"
#include "base/os/Err.h"
#include "base/rtl/Str.h"
#include "base/services/BigNum.h"
#include "net/gamelib/Gm.h"

#include <cstring>

// The login server's public modulus, least significant byte first.
static const uint8_t s_modulus[RSA_OAEP_MODULUS_BYTES] = {
    0x55, 0x09, 0xdb, 0x05, 0xf2, 0xad, 0x35, 0x25, 0xf2, 0x25, 0x60, 0xd3, 0x90, 0xcc, 0x96, 0x88,
    0x0c, 0x52, 0xa9, 0xdf, 0x92, 0x35, 0x63, 0x2d, 0x96, 0xa6, 0x89, 0x4c, 0x30, 0x70, 0x2f, 0x14,
    0xb1, 0xd9, 0x17, 0xdc, 0x60, 0xfb, 0xe6, 0xf0, 0x87, 0x48, 0x9a, 0x56, 0xee, 0x6e, 0xf3, 0xc5,
    0x59, 0x33, 0x99, 0xe0, 0xe1, 0x66, 0x86, 0x91, 0x87, 0x48, 0x0d, 0x37, 0x13, 0x41, 0x9f, 0x81,
    0x0c, 0x91, 0x96, 0x89, 0xaa, 0xf8, 0x97, 0xb4, 0xe3, 0xe7, 0x71, 0x3c, 0xb5, 0x86, 0x46, 0xc4,
    0x9c, 0x3f, 0xb2, 0xed, 0xef, 0x06, 0xc8, 0xf8, 0x42, 0x18, 0x23, 0x15, 0x96, 0xd0, 0xb9, 0x32,
    0xde, 0x30, 0x49, 0x70, 0x7b, 0x4a, 0x49, 0x30, 0x6e, 0xb8, 0x2d, 0x75, 0x59, 0x33, 0x1f, 0xb6,
    0xff, 0x72, 0x65, 0xd6, 0xe1, 0xfd, 0x28, 0x62, 0x68, 0x33, 0x80, 0xb0, 0x06, 0x00, 0xff, 0x6f,
    0x0f, 0x66, 0xb7, 0xc7, 0xe4, 0x0f, 0x5e, 0x74, 0x87, 0x8b, 0x0a, 0xd3, 0x3c, 0x1e, 0x2a, 0x49,
    0x6a, 0x1f, 0x2c, 0x5a, 0xa6, 0xc2, 0xaf, 0xa0, 0x85, 0x6e, 0x19, 0x25, 0x97, 0x58, 0x07, 0x20,
    0xd1, 0x71, 0x7a, 0x54, 0xb3, 0xaf, 0xfe, 0x9a, 0x81, 0x3d, 0xae, 0xc0, 0x88, 0x74, 0x9f, 0xd8,
    0xdd, 0x4f, 0xd5, 0x73, 0x59, 0xda, 0x2a, 0x25, 0xc7, 0xda, 0x6c, 0x15, 0x2a, 0x38, 0x06, 0x48,
    0xc6, 0xd0, 0x23, 0x03, 0x97, 0xd9, 0xf6, 0x5a, 0xa4, 0x8e, 0xfa, 0x62, 0x0f, 0x27, 0xa5, 0xd5,
    0xc2, 0x64, 0x76, 0x5c, 0x0b, 0xe7, 0xa4, 0x39, 0xfe, 0x6f, 0xc3, 0x07, 0xb7, 0xd1, 0xe0, 0x83,
    0x51, 0xfe, 0xe1, 0x95, 0x34, 0xb9, 0xa1, 0x1b, 0x42, 0xbb, 0x9b, 0xf2, 0xc2, 0x2c, 0x8d, 0x33,
    0x98, 0xae, 0xb1, 0xdb, 0xf9, 0x65, 0xd4, 0xdc, 0x2f, 0x74, 0xa3, 0xb6, 0x55, 0x0e, 0xaa, 0xb5
};
// Reads the same in either byte order, unlike the modulus.
static const uint8_t s_exponent[3] = {0x01, 0x00, 0x01};

// SHA-1 of the empty label, in the standard byte order.
static const uint8_t s_labelHash[RSA_OAEP_HASH_LEN] = {
    0xda, 0x39, 0xa3, 0xee, 0x5e, 0x6b, 0x4b, 0x0d, 0x32, 0x55,
    0xbf, 0xef, 0x95, 0x60, 0x18, 0x90, 0xaf, 0xd8, 0x07, 0x09,
};

// Null selects the built-in modulus.
static const uint8_t* s_testModulus;

// Keeps the pointer, not a copy, so the 256 bytes must stay valid until another modulus or null is
// set.
void RsaOaepSetModulusForTest(const uint8_t* modulus) {
    s_testModulus = modulus;
}

// SHA-1 in the standard byte order (the crypt module gives its five state
// words least significant byte first).
static void Sha1(const void* data, uint32_t bytes, uint8_t digest[RSA_OAEP_HASH_LEN]) {
    uint8_t words[RSA_OAEP_HASH_LEN];
    CryptHash(CRYPT_ALG_SHA1, words, bytes, data);
    // Reverses the bytes inside each word but keeps the word order: digest[0] comes from words[3],
    // digest[4] from words[7]. The masks must be in the standard order, or the holder of the
    // private key could not undo the padding.
    for (uint32_t w = 0; w < RSA_OAEP_HASH_LEN; w += 4) {
        for (uint32_t b = 0; b < 4; ++b)
            digest[w + b] = words[w + 3 - b];
    }
}

// Hashes the seed followed by a four-byte counter, most significant byte first, and uses 20 mask
// bytes per round. A 235-byte target takes 12 rounds, the last using 15 bytes. Because it is an
// XOR, a second call with the same seed restores the target.
void RsaOaepMaskXor(const void* seed, uint32_t seedBytes, void* target, uint32_t targetBytes) {
    ASSERT(seed && seedBytes <= RSA_OAEP_MODULUS_BYTES);
    ASSERT(target || !targetBytes);
    uint8_t  input[RSA_OAEP_MODULUS_BYTES + 4];
    uint8_t* out = (uint8_t*)target;
    memcpy(input, seed, seedBytes);
    for (uint32_t counter = 0; targetBytes; ++counter) {
        input[seedBytes + 0] = (uint8_t)(counter >> 24);
        input[seedBytes + 1] = (uint8_t)(counter >> 16);
        input[seedBytes + 2] = (uint8_t)(counter >> 8);
        input[seedBytes + 3] = (uint8_t)counter;
        uint8_t h[RSA_OAEP_HASH_LEN];
        Sha1(input, seedBytes + 4, h);
        uint32_t take = targetBytes < RSA_OAEP_HASH_LEN ? targetBytes : RSA_OAEP_HASH_LEN;
        for (uint32_t i = 0; i < take; ++i)
            out[i] ^= h[i];
        out += take;
        targetBytes -= take;
    }
}

uint32_t RsaOaepEncryptPair(uint32_t dstBytes, void* dst, const wchar_t* first, const wchar_t* second) {
    ASSERT(dst && first && second);
    const uint32_t k = RSA_OAEP_MODULUS_BYTES;
    ASSERT(dstBytes >= k);

    // The message "first:second": its size is checked before anything is
    // copied.
    uint32_t firstBytes = StrUtf8Bytes(first) - 1;
    // StrUtf8Bytes counts the terminator, hence the subtractions. "user" and "pw" give 4 + 1 + 2 =
    // 7 bytes.
    uint32_t m = firstBytes + 1 + StrUtf8Bytes(second) - 1;
    ASSERT(m <= k - 2 * RSA_OAEP_HASH_LEN - 2);
    char text[RSA_OAEP_MAX_MESSAGE + 1];
    StrToUtf8(text, first, sizeof(text));
    // Overwrites the terminator left by the first conversion, so the second text continues the
    // same string.
    text[firstBytes] = ':';
    StrToUtf8(text + firstBytes + 1, second, sizeof(text) - firstBytes - 1);

    // The block is a zero byte, the 20-byte seed and the 235-byte data block. The leading zero
    // keeps its value below the modulus, as RSA requires.
    uint8_t em[RSA_OAEP_MODULUS_BYTES] = {};
    uint8_t* seed = em + 1;
    uint8_t* db = em + 1 + RSA_OAEP_HASH_LEN;
    const uint32_t dbBytes = k - RSA_OAEP_HASH_LEN - 1;
    memcpy(db, s_labelHash, RSA_OAEP_HASH_LEN);
    // The 0x01 marks where the zero filling ends and the message begins. For 7 message bytes it
    // stands at index 227; for the full 214 it stands at 20, directly after the label hash.
    db[dbBytes - m - 1] = 0x01;
    memcpy(db + dbBytes - m, text, m);
    memset(text, 0, sizeof(text));

    GmRandomBytes(RSA_OAEP_HASH_LEN, seed);
    // The order matters: the data block is masked with the plain seed, then the seed with the
    // masked block. Decryption recovers the seed first and the data block second.
    RsaOaepMaskXor(seed, RSA_OAEP_HASH_LEN, db, dbBytes);
    RsaOaepMaskXor(db, dbBytes, seed, RSA_OAEP_HASH_LEN);

    // The big-number class reads little-endian bytes.
    uint8_t reversed[RSA_OAEP_MODULUS_BYTES];
    for (uint32_t i = 0; i < k; ++i)
        reversed[i] = em[k - 1 - i];
    // The masking uses no key, so anyone holding this block could recover the text. That is why
    // it, its reversed copy and the big number's words are all cleared.
    memset(em, 0, sizeof(em));
    CBigNum base(k, reversed);
    memset(reversed, 0, sizeof(reversed));
    CBigNum modulus(k, s_testModulus ? s_testModulus : s_modulus);
    CBigNum exponent(sizeof(s_exponent), s_exponent);
    CBigNum result;
    result.PowMod(base, exponent, modulus);
    if (base.Count())
        memset(base.Ptr(), 0, base.Count() * sizeof(Val));

    uint32_t bytes;
    const uint8_t* data = (const uint8_t*)result.GetData(&bytes);
    uint8_t* out = (uint8_t*)dst;
    // The result can be shorter than 256 bytes when its top bytes are zero. Missing bytes are
    // written as zeros at the front: with 255 bytes, out[0] is 0. The size returned is therefore
    // constant.
    for (uint32_t i = 0; i < k; ++i)
        out[k - 1 - i] = i < bytes ? data[i] : 0;
    return k;
}
