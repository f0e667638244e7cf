// The entropy pool, password digests and rules, access masks and districts.
#include "base/crypt/Crypt.h"
#include "net/gamelib/Gm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Both buffers start as zeros, so a difference between them can only come from state that moves on
// between calls, not from what the caller passed in. The dword check would fail by chance about
// once in four thousand million runs if the values are evenly spread.
TEST(GmRandom, EveryDrawDiffersEvenFromTheSameBuffer) {
    uint8_t a[20] = {};
    uint8_t b[20] = {};
    GmRandomBytes(sizeof(a), a);
    GmRandomBytes(sizeof(b), b);
    EXPECT_NE(0, memcmp(a, b, sizeof(a)));
    uint8_t zero[32] = {};
    uint8_t big[32] = {};
    GmRandomBytes(sizeof(big), big);
    EXPECT_NE(0, memcmp(zero, big, sizeof(big)));
    uint32_t d1 = 0, d2 = 0;
    GmRandomDword(&d1);
    GmRandomDword(&d2);
    EXPECT_NE(d1, d2);
}

TEST(GmHash, AccountCaseFoldsButPasswordCaseCounts) {
    uint8_t lower[20], upper[20], otherPassword[20];
    GmHashAccountPassword(L"player@example", L"secret1", lower);
    GmHashAccountPassword(L"PLAYER@Example", L"secret1", upper);
    GmHashAccountPassword(L"player@example", L"Secret1", otherPassword);
    EXPECT_EQ(0, memcmp(lower, upper, 20));
    EXPECT_NE(0, memcmp(lower, otherPassword, 20));

    // The digest covers password then name as 16-bit characters.
    const wchar_t text[] = L"secret1player@example";
    // Seven password characters and fourteen of the name make 21, or 42 bytes, with no separator
    // or terminator. They are laid out by hand, low byte first, because wchar_t is wider than 16
    // bits on some platforms.
    uint8_t       buffer[42];
    for (int k = 0; k < 21; ++k) {
        buffer[2 * k] = (uint8_t)text[k];
        buffer[2 * k + 1] = 0;
    }
    uint8_t expected[20];
    CryptHash(CRYPT_ALG_SHA1, expected, sizeof(buffer), buffer);
    EXPECT_EQ(0, memcmp(expected, lower, 20));

    uint8_t challenged[20], manual[20];
    GmHashWithChallenge(1, 2, lower, challenged);
    // The two challenge values as little-endian 32-bit words, followed by the 20-byte account
    // digest: 8 + 20 = 28 bytes.
    uint8_t input[28] = { 1, 0, 0, 0, 2, 0, 0, 0 };
    memcpy(input + 8, lower, 20);
    CryptHash(CRYPT_ALG_SHA1, manual, sizeof(input), input);
    EXPECT_EQ(0, memcmp(manual, challenged, 20));
}

// The limit is exclusive: six characters fail and seven pass. Only zero or non-zero is checked for
// a pass.
TEST(GmPassword, MoreThanSixCharactersIsEnough) {
    EXPECT_EQ(0u, GmPasswordIsLongEnough(L""));
    EXPECT_EQ(0u, GmPasswordIsLongEnough(L"123456"));
    EXPECT_NE(0u, GmPasswordIsLongEnough(L"1234567"));
}

// The rows with bit 62 set in content gain further bits chosen by value, while the row without it
// comes back unchanged. Bits are added to those present: with value 3 the unlock mask keeps its 4.
TEST(GmAccess, AllAccessWidensTheMasks) {
    struct Case {
        uint64_t content, unlock;
        uint32_t value;
        uint64_t wantContent, wantUnlock;
    } cases[] = {
        { 0x1, 0x0, 0, 0x1, 0x0 },
        { 1ull << 62, 0, 10, (1ull << 62) | 0x2d, 0 },
        { 1ull << 62, 0, 12, (1ull << 62) | 0x2d, 0 },
        { 1ull << 62, 4, 3, (1ull << 62) | 0x3f, 4 | 0x20000 | (1ull << 32) },
    };
    for (const Case& c : cases) {
        // Copies, because the call changes both masks in place.
        uint64_t content = c.content, unlock = c.unlock;
        GmAccountApplyAllAccess(&content, &unlock, c.value);
        EXPECT_EQ(c.wantContent, content);
        EXPECT_EQ(c.wantUnlock, unlock);
    }
}

// Negative regions are accepted as input and do not match everything: -2 goes with 4 but not with
// 5.
TEST(GmDistrict, RegionsAndLanguages) {
    struct Case {
        int32_t  a, b;
        uint32_t compatible;
    } cases[] = { { 1, 4, 1 }, { 1, 5, 0 }, { 5, -2, 0 }, { 4, -2, 1 }, { 7, 0, 0 },
                  { 5, 5, 1 }, { 5, 6, 0 }, { 0, 7, 0 },  { -1, 0, 0 }, { 0, -3, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(c.compatible, GmRegionsAreCompatible(c.a, c.b)) << c.a << " " << c.b;

    uint32_t        count;
    const uint32_t* languages = GmDistrictGetLanguages(2, &count);
    // Stops the test on a wrong count, since index 6 below is only valid with seven entries.
    ASSERT_EQ(7u, count);
    EXPECT_EQ(10u, languages[6]);
    GmDistrictGetLanguages(3, &count);
    EXPECT_EQ(1u, count);
    // A valid language is returned as itself, not as 1.
    EXPECT_EQ(9u, GmDistrictLanguageIsValid(2, 9));
    EXPECT_EQ(0u, GmDistrictLanguageIsValid(2, 1));
    EXPECT_EQ(0u, GmDistrictLanguageIsValid(1, 9));
}

}  // namespace
