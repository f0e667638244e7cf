// The character ranges of names: letters, case and ideographs.
#include <gtest/gtest.h>
#include "base/services/NameChars.h"

#include <map>

TEST(NameChars, FindCharRange) {
    struct Case {
        wchar_t ch;
        int     range;
    } cases[] = {
        {0x0000, 0},  {0x001F, 0},  {0x0020, 1},  {0x007E, 1},  {0x007F, -1}, {0x00A0, -1},
        {0x00A1, 2},  {0x0390, -1}, {0x0391, 3},  {0x3030, -1}, {0x4E00, 11}, {0x9FA5, 11},
        {0x9FA6, -1}, {0xFF64, 14}, {0xFF65, 15}, {0xFFE6, 16}, {0xFFE7, -1}, {0xFFFF, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.range, StrFindCharRange(c.ch)) << std::hex << (int)c.ch;
}

TEST(NameChars, LettersAndCase) {
    const wchar_t letters[]    = {L'A', L'z', 0x00C0, 0x00D7, 0x017F, 0x3041, 0xAC00, 0xFF21, 0xFF5A};
    const wchar_t nonLetters[] = {L'0', L'@', L'[', 0x00BF, 0x0180, 0x3040, 0xFF10, 0xFF19, 0xFF3B};
    for (wchar_t ch : letters)
        EXPECT_EQ(1, StrIsLetter(ch)) << std::hex << (int)ch;
    for (wchar_t ch : nonLetters)
        EXPECT_EQ(0, StrIsLetter(ch)) << std::hex << (int)ch;
    EXPECT_EQ(L'a', StrCharToLowerAscii(L'A'));
    EXPECT_EQ(L'[', StrCharToLowerAscii(L'['));
    EXPECT_EQ((wchar_t)0x00C0, StrCharToLowerAscii(0x00C0));
    EXPECT_EQ(L'Z', StrCharToUpperAscii(L'z'));
    EXPECT_EQ(L'{', StrCharToUpperAscii(L'{'));
}

// The table is generated from the East Asian code pages; these figures hold
// it to that derivation (first entries, the order of the commonest values,
// no empty entry) so an accidental edit shows.
TEST(NameChars, IdeographFlagTable) {
    const uint8_t first[] = {0x55, 0x55, 0x80, 0x55, 0x80, 0x80, 0x80, 0x55};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(first[k], StrIdeographFlags((wchar_t)(0x4E00 + k))) << k;
    std::map<uint8_t, int> counts;
    for (uint32_t ch = IDEOGRAPH_FIRST; ch <= IDEOGRAPH_LAST; ++ch)
        ++counts[StrIdeographFlags((wchar_t)ch)];
    EXPECT_EQ(0u, counts.count(0));
    EXPECT_EQ(10136, counts[0x80]);
    EXPECT_EQ(2840, counts[0x40]);
    EXPECT_EQ(1694, counts[0x55]);
    EXPECT_EQ(0, StrIdeographFlags(0x4DFF));
    EXPECT_EQ(0, StrIdeographFlags(0x9FA6));
    EXPECT_EQ(0, StrIdeographFlags(L'A'));
}
