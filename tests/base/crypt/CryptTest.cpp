// The hashes against the reference library: standard vectors, padding, splits,
// unaligned and random inputs, and misuse.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "CryptRef.h"
#include "base/crypt/Crypt.h"
#include "base/crypt/CptPriv.h"

#include <algorithm>
#include <cstring>
#include <string>

static std::vector<uint8_t> Sha1(const void* data, uint32_t bytes) {
    std::vector<uint8_t> d(CRYPT_SHA1_BYTES);
    CryptHash(CRYPT_ALG_SHA1, d.data(), bytes, data);
    return d;
}

static std::vector<uint8_t> Sha256(const void* data, uint32_t bytes) {
    std::vector<uint8_t> d(CRYPT_SHA256_BYTES);
    CryptHash(CRYPT_ALG_SHA256, d.data(), bytes, data);
    return d;
}

// The stored SHA-1 digest is the standard one with every 4-byte group reversed.
static std::vector<uint8_t> ReverseGroups(std::vector<uint8_t> d) {
    for (size_t k = 0; k < d.size(); k += 4) {
        std::swap(d[k], d[k + 3]);
        std::swap(d[k + 1], d[k + 2]);
    }
    return d;
}

static std::string Hex(const std::vector<uint8_t>& d) {
    static const char s_digits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : d) {
        s += s_digits[b >> 4];
        s += s_digits[b & 15];
    }
    return s;
}

// Every digest case runs on the processor's SHA extensions (where present)
// and on the portable code.
class CryptDigest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ShaNiAllow(GetParam()); }
    void TearDown() override { ShaNiAllow(true); }
};
INSTANTIATE_TEST_SUITE_P(Paths, CryptDigest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Extensions" : "Portable";
                         });

TEST_P(CryptDigest, StandardVectors) {
    EXPECT_EQ("363e99a9" "6a810647" "71253eba" "6cc25078" "9dd8d09c", Hex(Sha1("abc", 3)));
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", Hex(Sha256("abc", 3)));
    EXPECT_EQ(ReverseGroups(RefDigest(GCRY_MD_SHA1, "", 0)), Sha1(nullptr, 0));
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", Hex(Sha256(nullptr, 0)));
    std::string m(1000000, 'a');
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
              Hex(Sha256(m.data(), (uint32_t)m.size())));
    EXPECT_EQ(ReverseGroups({0x34, 0xaa, 0x97, 0x3c, 0xd4, 0xc4, 0xda, 0xa4, 0xf6, 0x1e,
                             0xeb, 0x2b, 0xdb, 0xad, 0x27, 0x31, 0x65, 0x34, 0x01, 0x6f}),
              Sha1(m.data(), (uint32_t)m.size()));
}

TEST_P(CryptDigest, PaddingBoundariesMatchReference) {
    for (uint32_t bytes : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u, 100003u}) {
        std::vector<uint8_t> data = TestBytes(bytes, bytes);
        EXPECT_EQ(ReverseGroups(RefDigest(GCRY_MD_SHA1, data.data(), bytes)), Sha1(data.data(), bytes))
            << bytes;
        EXPECT_EQ(RefDigest(GCRY_MD_SHA256, data.data(), bytes), Sha256(data.data(), bytes)) << bytes;
    }
}

// Splitting the input at any point gives the digest of the whole, for both
// algorithms (partial blocks carried between buffers).
TEST_P(CryptDigest, BuffersConcatenate) {
    std::vector<uint8_t> data = TestBytes(300, 7);
    std::vector<uint8_t> whole1 = Sha1(data.data(), 300), whole256 = Sha256(data.data(), 300);
    for (uint32_t split : {0u, 1u, 2u, 63u, 64u, 65u, 130u, 299u, 300u}) {
        const uint32_t    lens[3] = {split, 0, 300 - split};
        const void* const bufs[3] = {data.data(), nullptr, data.data() + split};
        std::vector<uint8_t> d1(20), d256(32);
        CryptHashBuffers(CRYPT_ALG_SHA1, d1.data(), 3, lens, bufs);
        CryptHashBuffers(CRYPT_ALG_SHA256, d256.data(), 3, lens, bufs);
        EXPECT_EQ(whole1, d1) << split;
        EXPECT_EQ(whole256, d256) << split;
    }
    const uint32_t    lens[2] = {2, 1};
    const void* const bufs[2] = {"ab", "c"};
    std::vector<uint8_t> d(20);
    CryptHashBuffers(CRYPT_ALG_SHA1, d.data(), 2, lens, bufs);
    EXPECT_EQ(Sha1("abc", 3), d);
}

// Messages around one and two blocks, cut in two at every offset and fed in
// equal pieces of every size up to past a block: buffered bytes, a block
// completed from the buffer, whole blocks straight from the caller and the
// padding block all meet at each of these cuts.
TEST_P(CryptDigest, SplitsAtEveryOffsetMatchReference) {
    for (uint32_t bytes : {55u, 63u, 64u, 65u, 119u, 127u, 128u, 129u, 200u}) {
        std::vector<uint8_t> data = TestBytes(bytes, bytes + 11);
        const std::vector<uint8_t> ref1 = ReverseGroups(RefDigest(GCRY_MD_SHA1, data.data(), bytes));
        const std::vector<uint8_t> ref256 = RefDigest(GCRY_MD_SHA256, data.data(), bytes);
        for (uint32_t split = 0; split <= bytes; ++split) {
            const uint32_t    lens[2] = {split, bytes - split};
            const void* const bufs[2] = {data.data(), data.data() + split};
            std::vector<uint8_t> d1(20), d256(32);
            CryptHashBuffers(CRYPT_ALG_SHA1, d1.data(), 2, lens, bufs);
            CryptHashBuffers(CRYPT_ALG_SHA256, d256.data(), 2, lens, bufs);
            ASSERT_EQ(ref1, d1) << bytes << " split at " << split;
            ASSERT_EQ(ref256, d256) << bytes << " split at " << split;
        }
        for (uint32_t piece = 1; piece <= 70; ++piece) {
            std::vector<uint32_t> lens;
            std::vector<const void*> bufs;
            for (uint32_t at = 0; at < bytes; at += piece) {
                lens.push_back(std::min(piece, bytes - at));
                bufs.push_back(data.data() + at);
            }
            std::vector<uint8_t> d1(20), d256(32);
            CryptHashBuffers(CRYPT_ALG_SHA1, d1.data(), (uint32_t)lens.size(), lens.data(), bufs.data());
            CryptHashBuffers(CRYPT_ALG_SHA256, d256.data(), (uint32_t)lens.size(), lens.data(), bufs.data());
            ASSERT_EQ(ref1, d1) << bytes << " in pieces of " << piece;
            ASSERT_EQ(ref256, d256) << bytes << " in pieces of " << piece;
        }
    }
}

// The context's buffer and the caller's bytes need no alignment: whole
// blocks read from every offset of a buffer give the same digest.
TEST_P(CryptDigest, UnalignedInputMatchesReference) {
    std::vector<uint8_t> data = TestBytes(64 * 9 + 16, 3);
    for (uint32_t offset = 0; offset < 16; ++offset) {
        const uint8_t* p = data.data() + offset;
        EXPECT_EQ(ReverseGroups(RefDigest(GCRY_MD_SHA1, p, 64 * 9)), Sha1(p, 64 * 9)) << offset;
        EXPECT_EQ(RefDigest(GCRY_MD_SHA256, p, 64 * 9), Sha256(p, 64 * 9)) << offset;
    }
}

TEST_P(CryptDigest, RandomInputsMatchReference) {
    uint32_t x = 12345;
    for (int n = 0; n < 40; ++n) {
        x = x * 1103515245 + 12345;
        uint32_t bytes = (x >> 8) % 5000;
        std::vector<uint8_t> data = TestBytes(bytes, x);
        EXPECT_EQ(ReverseGroups(RefDigest(GCRY_MD_SHA1, data.data(), bytes)), Sha1(data.data(), bytes));
        EXPECT_EQ(RefDigest(GCRY_MD_SHA256, data.data(), bytes), Sha256(data.data(), bytes));
    }
}

TEST(CryptChild, DISABLED_HashWithCipherNumber) {
    uint8_t d[32];
    CryptHash(CRYPT_ALG_RC4, d, 3, "abc");
}

TEST(CryptChild, DISABLED_NullBufferWithLength) {
    uint8_t d[20];
    CryptHash(CRYPT_ALG_SHA1, d, 3, nullptr);
}

TEST(CryptHashMisuse, FailsItsAssertion) {
    const TestAssertCase cases[] = {
        {"CryptChild.DISABLED_HashWithCipherNumber", "No valid case for switch variable 'algorithm'"},
        {"CryptChild.DISABLED_NullBufferWithLength", "buffer || !bytes"},
    };
    TestExpectAssertions(cases);
}
