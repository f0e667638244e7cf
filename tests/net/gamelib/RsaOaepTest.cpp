// The credential pair encryption, decrypted with the private half of the
// product's key by the reference library.
#include "net/gamelib/RsaOaep.h"
#include "TestChild.h"

#include "RsaOaepTestKey.h"
#include <gtest/gtest.h>

#include <string>

namespace {

// The plain text is both strings in UTF-8 joined by a colon, which stays even when both are empty.
// Equal input gives different ciphertext each time, so the bytes cannot be compared with a fixed
// result and are decrypted instead.
TEST(RsaOaep, PairsDecryptUnderTheStandardWithFreshSeeds) {
    struct {
        const wchar_t* first;
        const wchar_t* second;
        std::string    plain;
    } cases[] = {
        { L"", L"", ":" },
        { L"4111111111111111", L"123", "4111111111111111:123" },
        { L"\u00e9t\u00e9", L"\u20ac", "\xc3\xa9t\xc3\xa9:\xe2\x82\xac" },
    };
    for (const auto& c : cases) {
        uint8_t a[256], b[256];
        EXPECT_EQ(256u, RsaOaepEncryptPair(sizeof(a), a, c.first, c.second));
        EXPECT_EQ(256u, RsaOaepEncryptPair(sizeof(b), b, c.first, c.second));
        EXPECT_NE(0, memcmp(a, b, 256)) << "a fresh seed each time";
        EXPECT_EQ(c.plain, RsaTestDecrypt(a));
        EXPECT_EQ(c.plain, RsaTestDecrypt(b));
    }
}

// The colon counts too: 213 letters plus it make 214 bytes, which is 256 - 2 * 20 - 2, the most
// that fits.
TEST(RsaOaep, TheLongestTextFits) {
    std::wstring first(213, L'a');
    uint8_t out[256];
    RsaOaepEncryptPair(sizeof(out), out, first.c_str(), L"");
    EXPECT_EQ(std::string(213, 'a') + ":", RsaTestDecrypt(out));
}

// One letter more gives 215 bytes. The DISABLED_ prefix keeps this out of an ordinary run.
TEST(RsaOaepChild, DISABLED_TooLong) {
    std::wstring first(214, L'a');
    uint8_t out[256];
    RsaOaepEncryptPair(sizeof(out), out, first.c_str(), L"");
}

TEST(RsaOaepChild, DISABLED_ShortDestination) {
    // One byte short of the 256 that a result takes.
    uint8_t out[255];
    RsaOaepEncryptPair(sizeof(out), out, L"a", L"b");
}

TEST(RsaOaep, OverlongTextsAndShortDestinationsAreAssertions) {
    // Pairs a disabled test with the text of the assertion it must hit, so renaming either test
    // means changing its row.
    static const TestAssertCase cases[] = {
        { "RsaOaepChild.DISABLED_TooLong", "k - 2 * RSA_OAEP_HASH_LEN - 2" },
        { "RsaOaepChild.DISABLED_ShortDestination", "dstBytes >= k" },
    };
    TestExpectAssertions(cases);
}

}  // namespace
