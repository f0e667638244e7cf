// Name and chat text checks: the rule tables per mode and kind with their
// marked copies, lengths counted in wide units, and the chat levels.
#include "net/gamelib/GmName.h"

#include "base/services/NameChars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// n unified ideographs that names of the mode accept (flag bit given).
std::wstring Ideographs(uint8_t flag, uint32_t n) {
    std::wstring text;
    // Walks upwards from the first ideograph, so the result is the same on each run and its
    // characters are distinct. It can be shorter than n if the range ends first.
    for (wchar_t c = IDEOGRAPH_FIRST; text.size() < n && c <= IDEOGRAPH_LAST; ++c) {
        if (StrIdeographFlags(c) & flag)
            text += c;
    }
    return text;
}

// One row for Check: what goes into a validator and the three results expected back.
struct NameCase {
    uint32_t     kind;  // 0, 1 or 2
    uint32_t     mode;
    std::wstring src;
    // A bit mask, so several broken rules add up: MaryAnn gives 0x18, which is 0x10 for the
    // capital inside a word plus 0x08 for the absent second word.
    uint32_t     failed;
    std::wstring marked;
    // Units still free below the limit, reported for refused names too. Kind 0 in English holds
    // 19, so the 8 characters of Mary Ann leave 11, and a name over the limit leaves 0.
    uint32_t     vacant;
};

void Check(const NameCase& c) {
    wchar_t  dest[40];
    // Filled with a value no row expects, so a validator that leaves either output unwritten fails
    // even where 0 is the right answer.
    uint32_t failed = 0xdead, vacant = 0xdead;
    // The three validators share one signature, which lets a single call below serve each kind;
    // any kind other than 0 or 1 falls to the short one.
    auto     validate = c.kind == 0 ? GmNameValidate : c.kind == 1 ? GmNameValidateLong : GmNameValidateShort;
    validate(dest, c.src.c_str(), 40, c.mode, &failed, &vacant);
    // Narrows the name one character at a time for the failure message, so only ASCII names stay
    // readable there.
    EXPECT_EQ(c.failed, failed) << c.kind << "/" << c.mode << " " << std::string(c.src.begin(), c.src.end());
    EXPECT_EQ(c.marked, std::wstring(dest)) << c.kind << "/" << c.mode;
    EXPECT_EQ(c.vacant, vacant) << c.kind << "/" << c.mode;
}

}  // namespace

// The name is rewritten in place, so each row works on its own writable copy of the literal. A
// name that shrinks to one character or none is still written back, along with the too-short
// result.
TEST(GmName, NormalizeCollapsesSpacesAndCapitalisesWords) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
        uint32_t       result;
    } cases[] = {
        {L"  mARY \t  aNN  ", L"Mary Ann", 0},
        {L"x", L"X", GM_NAME_TOO_SHORT},
        {L"   ", L"", GM_NAME_TOO_SHORT},
        {L"a b", L"A B", 0},
    };
    for (const Case& c : cases) {
        std::wstring name = c.in;
        EXPECT_EQ(c.result, GmNameNormalize(&name[0]));
        // Reads through c_str() to stop at the new terminator: the first name shrinks from 15
        // characters to 8, but the string object still has its old size.
        EXPECT_EQ(std::wstring(c.out), std::wstring(name.c_str()));
    }
}

// Case is judged by position within a word, and each offender gets its own #: in "Mary aNN" the
// small a opens a word and both capitals sit inside it, giving ###. Rules about the whole name,
// such as 0x08 for Maryann, set a bit without marking anything.
TEST(GmName, EnglishRulesMarkTheOffendingCharacters) {
    const NameCase cases[] = {
        {0, NAME_MODE_ENGLISH, L"Mary Ann", 0, L"Mary Ann", 11},
        {0, NAME_MODE_ENGLISH, L"mary Ann", 0x10, L"#ary Ann", 11},
        {0, NAME_MODE_ENGLISH, L"Mary aNN", 0x10, L"Mary ###", 11},
        {0, NAME_MODE_ENGLISH, L"MaryAnn", 0x18, L"Mary#nn", 12},
        {0, NAME_MODE_ENGLISH, L"Maryann", 0x08, L"Maryann", 12},
        {0, NAME_MODE_ENGLISH, L"Mary  Ann", 0x10, L"Mary #Ann", 10},
        {0, NAME_MODE_ENGLISH, L"Mary Ann2", 0x20, L"Mary Ann#", 10},
        {0, NAME_MODE_ENGLISH, L"Mary Ann ", 0x10, L"Mary Ann#", 10},
        {0, NAME_MODE_ENGLISH, L"Ma", 0x0a, L"Ma", 17},
        {0, NAME_MODE_ENGLISH, L"", 0x0a, L"", 19},
        {0, NAME_MODE_ENGLISH, L"M\x00e9ry Ann", 0x10, L"M#ry Ann", 11},
        // 20 characters: one too many for kind 0, fine for the long kind.
        {0, NAME_MODE_ENGLISH, L"Abcdefghij Klmnopqrs", 0x01, L"Abcdefghij Klmnopqr#", 0},
        {1, NAME_MODE_ENGLISH, L"Abcdefghij Klmnopqrs", 0, L"Abcdefghij Klmnopqrs", 11},
        // The short kind: letters of either case, no spaces.
        {2, NAME_MODE_ENGLISH, L"aBc", 0, L"aBc", 1},
        {2, NAME_MODE_ENGLISH, L"ab c", 0x40, L"ab#c", 0},
        {2, NAME_MODE_ENGLISH, L"abcde", 0x01, L"abcd#", 0},
    };
    for (const NameCase& c : cases)
        Check(c);
}

// In the Chinese and Japanese modes kind 0 holds 16 units and a wide character takes two. Eight
// ideographs fill it exactly, the ninth is marked, and a lone one leaves 14 and is still too
// short.
TEST(GmName, WideCharactersCountTwiceInTheEastAsianModes) {
    std::wstring chs = Ideographs(0x40, 9), jpn = Ideographs(0x04, 2);
    const NameCase cases[] = {
        {0, NAME_MODE_CHS, chs.substr(0, 8), 0, chs.substr(0, 8), 0},
        {0, NAME_MODE_CHS, chs, 0x01, chs.substr(0, 8) + L"#", 0},
        {0, NAME_MODE_CHS, chs.substr(0, 1), 0x02, chs.substr(0, 1), 14},
        {0, NAME_MODE_CHS, L"Ab", 0x06, L"Ab", 14},
        {0, NAME_MODE_CHS, chs.substr(0, 2) + L" 1", 0x60, chs.substr(0, 2) + L"##", 10},
        // The short kind counts them once.
        {2, NAME_MODE_CHS, chs.substr(0, 4), 0, chs.substr(0, 4), 0},
        // Kana, the middle dot between words, the prolonged sound mark after kana.
        {0, NAME_MODE_JPN, L"\x30ab\x30fc\x30c9\x30fb" + jpn, 0, L"\x30ab\x30fc\x30c9\x30fb" + jpn, 4},
        {0, NAME_MODE_JPN, L"\x30fc\x30ab\x30c9", 0x10, L"#\x30ab\x30c9", 10},
        {0, NAME_MODE_JPN, jpn + L"\x30fb", 0x10, jpn + L"#", 10},
        {0, NAME_MODE_JPN, L"Abcd", 0x04, L"Abcd", 12},
    };
    for (const NameCase& c : cases)
        Check(c);
}

// Hangul syllables count once here: three of them leave 16 of 19, just as Abc does. The digit and
// the inner space that kind 0 accepts are refused by the short kind as 0x20 and 0x40, together
// 0x60.
TEST(GmName, KoreanNamesAllowDigitsAndOneSpace) {
    const NameCase cases[] = {
        {0, NAME_MODE_KOREAN, L"\xae40\xbbfc\xc218", 0, L"\xae40\xbbfc\xc218", 16},
        {0, NAME_MODE_KOREAN, L"\xae40\xbbfc 7", 0, L"\xae40\xbbfc 7", 15},
        {0, NAME_MODE_KOREAN, L"\xae40\xbbfc\xc218 ", 0x10, L"\xae40\xbbfc\xc218#", 15},
        {0, NAME_MODE_KOREAN, L"Abc", 0x04, L"Abc", 16},
        {2, NAME_MODE_KOREAN, L"\xae40 1", 0x60, L"\xae40##", 1},
    };
    for (const NameCase& c : cases)
        Check(c);
}

TEST(GmName, ModesAndLimitsByRegion) {
    struct Case {
        uint32_t                  region;
        // The order matters in the comparison. In these rows the native mode comes first, and mode
        // 2 follows where it is not itself the native one.
        std::vector<uint32_t>     modes, native;
    } cases[] = {
        {0, {2}, {2}}, {1, {4, 2}, {4}}, {3, {1, 2}, {1}}, {4, {3, 2}, {3}}, {6, {0, 2}, {0}}, {7, {2}, {2}},
    };
    for (const Case& c : cases) {
        uint32_t        count = 0;
        const uint32_t* modes = GmNameGetModes(c.region, &count);
        EXPECT_EQ(c.modes, std::vector<uint32_t>(modes, modes + count)) << c.region;
        modes = GmNameGetNativeModes(c.region, &count);
        EXPECT_EQ(c.native, std::vector<uint32_t>(modes, modes + count)) << c.region;
    }
    uint32_t lo = 1, hi = 1;
    GmNameGetLongLimits(NAME_MODE_ENGLISH, &lo, &hi);
    EXPECT_EQ(3u, lo);
    EXPECT_EQ(31u, hi);
    // Mode 5 lies past the modes used here and must yield zero limits. The 3 and 31 left from the
    // call above would show up if the outputs were not written.
    GmNameGetLimits(5, &lo, &hi);
    EXPECT_EQ(0u, lo + hi);
    // 0x3b is 0x20, 0x10, 0x08, 0x02 and 0x01 together, so neither 0x04 nor 0x40 applies to
    // English names.
    EXPECT_EQ(0x3bu, GmNameGetRules(NAME_MODE_ENGLISH));
    EXPECT_EQ(0u, GmNameGetRules(5));
}

TEST(GmChatText, LevelsAllowTheirRegionsRanges) {
    std::wstring chs = Ideographs(0x40, 1);
    struct Case {
        uint32_t     level;
        bool         unrestricted;
        // The literal holding \xac00 is split in two because a hex escape would otherwise swallow
        // the following b as another digit.
        std::wstring text;
        uint32_t     failed;
        std::wstring marked;
    } cases[] = {
        {0, false, L"hello, world", 0, L"hello, world"},
        {0, false, L"a\xac00" L"b\x0001", 0x0a, L"a#b#"},
        {9, false, L"\xac00", 0x08, L"#"},  // above 7 reads as 0
        {1, false, L"\xac00", 0, L"\xac00"},
        {5, false, chs, 0, chs},
        {3, false, L"\x3042", 0x08, L"#"},
        {4, false, L"\x3042", 0, L"\x3042"},
        {0, true, L"\xac00" + chs, 0, L"\xac00" + chs},
        {7, false, L"\x0378", 0x02, L"#"},  // outside every range
    };
    for (const Case& c : cases) {
        wchar_t  dest[32];
        uint32_t failed = 0xdead;
        uint32_t result = GmChatTextValidate(dest, c.text.c_str(), 32, c.level, c.unrestricted, &failed);
        EXPECT_EQ(c.failed, failed) << c.level;
        // The return value is one general error whichever bits are set; the detail is only in
        // failed.
        EXPECT_EQ(c.failed ? GM_CHAT_TEXT_ERROR : 0u, result) << c.level;
        EXPECT_EQ(c.marked, std::wstring(dest)) << c.level;
    }
    // Room for three characters and the terminator, so abcdef is cut to abc with bit 0x01 and no #
    // is added.
    wchar_t  small[4];
    uint32_t failed = 0;
    EXPECT_EQ(GM_CHAT_TEXT_ERROR, GmChatTextValidate(small, L"abcdef", 4, 0, false, &failed));
    EXPECT_EQ(0x01u, failed);
    EXPECT_EQ(std::wstring(L"abc"), std::wstring(small));
}
