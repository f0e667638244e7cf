// RC4 against the reference library, key derivation, and the key calls' misuse.
#include <gtest/gtest.h>
#include "CryptRef.h"
#include "base/crypt/CptPriv.h"
#include "base/crypt/Crypt.h"

#include "TestChild.h"

#include <cstring>
#include <string>

static std::vector<uint8_t> RefArcfour(const std::vector<uint8_t>& key, const std::vector<uint8_t>& in) {
    RefInit();
    gcry_cipher_hd_t h;
    gcry_cipher_open(&h, GCRY_CIPHER_ARCFOUR, GCRY_CIPHER_MODE_STREAM, 0);
    gcry_cipher_setkey(h, key.data(), key.size());
    std::vector<uint8_t> out(in.size());
    gcry_cipher_encrypt(h, out.data(), out.size(), in.data(), in.size());
    gcry_cipher_close(h);
    return out;
}

TEST(Rc4, KeystreamMatchesReference) {
    // Key lengths from the shortest libgcrypt accepts, including one that
    // does not divide 256, so the key index wraps mid-schedule.
    for (uint32_t keyBytes : {5u, 7u, 16u, 20u, 256u}) {
        std::vector<uint8_t> key = TestBytes(keyBytes, keyBytes), in = TestBytes(1000, 99);
        Rc4State st;
        Rc4Schedule(&st, keyBytes, key.data());
        std::vector<uint8_t> out(in.size());
        Rc4Process(&st, out.data(), (uint32_t)in.size(), in.data());
        EXPECT_EQ(RefArcfour(key, in), out) << keyBytes;
    }
}

TEST(Rc4, StreamContinuesAcrossCallsAndInPlace) {
    const uint8_t key[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    std::vector<uint8_t> in = TestBytes(10, 3), whole(10), parts(10);
    Rc4State a, b;
    Rc4Schedule(&a, sizeof(key), key);
    Rc4Schedule(&b, sizeof(key), key);
    Rc4Process(&a, whole.data(), 10, in.data());
    Rc4Process(&b, parts.data(), 5, in.data());
    Rc4Process(&b, parts.data() + 5, 5, in.data() + 5);
    EXPECT_EQ(whole, parts);
    // Deciphering in place with a fresh key gives the input back.
    Rc4Schedule(&a, sizeof(key), key);
    Rc4Process(&a, whole.data(), 10, whole.data());
    EXPECT_EQ(in, whole);

    // Short and long calls in turn (long ones take the word-wide path) go on
    // with one stream, also in place.
    std::vector<uint8_t> longIn = TestBytes(3000, 5), longWhole(3000), longParts(longIn);
    Rc4Schedule(&a, sizeof(key), key);
    Rc4Schedule(&b, sizeof(key), key);
    Rc4Process(&a, longWhole.data(), 3000, longIn.data());
    uint32_t at = 0;
    for (uint32_t piece : {3u, 701u, 13u, 256u, 255u, 1771u, 1u}) {
        Rc4Process(&b, longParts.data() + at, piece, longParts.data() + at);
        at += piece;
    }
    ASSERT_EQ(3000u, at);
    EXPECT_EQ(longWhole, longParts);
}

TEST(Rc4, OneByteKeyUsesThatByteAtEveryStep) {
    const uint8_t one = 0x5C;
    std::vector<uint8_t> repeated(256, one), zeros(64, 0), out(64);
    Rc4State st;
    Rc4Schedule(&st, 1, &one);
    Rc4Process(&st, out.data(), 64, zeros.data());
    Rc4State ref;
    Rc4Schedule(&ref, 256, repeated.data());
    std::vector<uint8_t> refOut(64);
    Rc4Process(&ref, refOut.data(), 64, zeros.data());
    EXPECT_EQ(refOut, out);
}

TEST(CryptDeriveKey, FillFoldAndMix) {
    const uint8_t seed8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t key[20];
    CryptDeriveKeyBytes(8, seed8, key);
    const uint8_t expected[20] = {0xa0, 0xcd, 0xe7, 0xaf, 0x29, 0x18, 0x5c, 0xee, 0x8e, 0xbf,
                                  0xa0, 0x85, 0x6e, 0xd0, 0x71, 0xc1, 0xae, 0xe8, 0xf0, 0x2c};
    EXPECT_EQ(0, memcmp(expected, key, 20));

    // A short seed repeats: the 20-byte seed 1..8 1..8 1..4 gives the same key.
    uint8_t seed20[20], key20[20];
    for (int k = 0; k < 20; ++k)
        seed20[k] = seed8[k % 8];
    CryptDeriveKeyBytes(20, seed20, key20);
    EXPECT_EQ(0, memcmp(key, key20, 20));

    // A long seed folds: bytes 20..39 onto 0..19 and 40..44 onto 0..4.
    std::vector<uint8_t> seed45 = TestBytes(45, 45);
    uint8_t folded[20], keyFolded[20], key45[20];
    for (int k = 0; k < 20; ++k)
        folded[k] = seed45[k] ^ seed45[k + 20] ^ (k < 5 ? seed45[k + 40] : 0);
    CryptDeriveKeyBytes(45, seed45.data(), key45);
    CryptDeriveKeyBytes(20, folded, keyFolded);
    EXPECT_EQ(0, memcmp(keyFolded, key45, 20));

    // Through the public form: the array holds exactly the 20 key bytes.
    TArray<uint8_t> out;
    out.Assign(seed20, 3);
    CryptDeriveKey(CRYPT_ALG_RC4, 8, seed8, &out);
    ASSERT_EQ(20u, out.Count());
    EXPECT_EQ(0, memcmp(expected, out.Ptr(), 20));
}

// The text layer's order: derive a key from an 8-byte seed into a scratch
// array, create the key from it, empty the array and decipher into it.
TEST(CryptKey, DeriveCreateProcessAndClose) {
    const uint8_t seed[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    std::vector<uint8_t> plain = TestBytes(37, 1);
    TArray<uint8_t> scratch;
    CryptDeriveKey(CRYPT_ALG_RC4, 8, seed, &scratch);
    std::vector<uint8_t> keyBytes(scratch.Ptr(), scratch.Ptr() + 20);
    HCryptKey key = CryptKeyCreate(CRYPT_ALG_RC4, scratch.Count(), scratch.Ptr());
    scratch.Trim(0);
    CryptProcess(key, &scratch, 37, plain.data());
    HandleClose(key);
    ASSERT_EQ(37u, scratch.Count());
    EXPECT_EQ(RefArcfour(keyBytes, plain), std::vector<uint8_t>(scratch.Ptr(), scratch.Ptr() + 37));

    // Deciphering in place in the same array, in two calls, gives the text back.
    key = CryptKeyCreate(CRYPT_ALG_RC4, 20, keyBytes.data());
    TArray<uint8_t> part;
    CryptProcess(key, &part, 5, scratch.Ptr());
    std::vector<uint8_t> back(part.Ptr(), part.Ptr() + 5);
    CryptProcess(key, &scratch, 32, scratch.Ptr() + 5);
    EXPECT_EQ(32u, scratch.Count());
    back.insert(back.end(), scratch.Ptr(), scratch.Ptr() + 32);
    EXPECT_EQ(plain, back);
    HandleClose(key);
}

TEST(CryptChild, DISABLED_KeyWithDigestNumber) {
    CryptKeyCreate(CRYPT_ALG_SHA1, 3, "abc");
}

TEST(CryptChild, DISABLED_EmptyKey) {
    CryptKeyCreate(CRYPT_ALG_RC4, 0, "abc");
}

TEST(CryptChild, DISABLED_WrongHandleType) {
    class CThing : public CRefObject {};
    HandleRec* other = HandleCreate(new CThing, "HThing", HandleKey("thng"), nullptr, nullptr);
    TArray<uint8_t> out;
    CryptProcess((HCryptKey)other, &out, 1, "a");
}

TEST(CryptKey, MisuseFailsItsAssertion) {
    const TestAssertCase cases[] = {
        {"CryptChild.DISABLED_KeyWithDigestNumber", "No valid case for switch variable 'algorithm'"},
        {"CryptChild.DISABLED_EmptyKey", "bytes"},
        {"CryptChild.DISABLED_WrongHandleType", "accessKey (0x63727970) != rec->accessKey (0x74686e67)"},
    };
    TestExpectAssertions(cases);
}
