// The sound library's string helpers: comparisons, copies, searches, moves and
// duplicates from the pool.
#include "External/Src/Aural/src/aural_string.h"

#include <gtest/gtest.h>

#include <cstring>

#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"

using namespace Aural;

namespace {
// The comparison functions are checked only for the sign of their result, not its size.
int Sign(int v) {
    return (v > 0) - (v < 0);
}
}  // namespace

TEST(AuralString, Comparisons) {
    struct Case {
        const char* a;
        const char* b;
        int         n;
        // Expected signs for StrCmp, StrNCmp, StrICmp and StrNICmp in turn; `n` limits the second
        // and fourth only.
        int         cmp, ncmp, icmp, nicmp;  // signs
    };
    // "abc" and "abd" are equal within 2 characters. A limit of 5 on "ab" still stops at the
    // terminator. 0xE9 must rank above 0x41, which holds only if characters compare as unsigned.
    const Case cases[] = {
        {"abc", "abc", 3, 0, 0, 0, 0},     {"abc", "abd", 2, -1, 0, -1, 0},  {"ABC", "abc", 3, -1, -1, 0, 0},
        {"ab", "abc", 5, -1, -1, -1, -1},  {"b", "a", 1, 1, 1, 1, 1},        {"x\xe9", "x\x41", 2, 1, 1, 1, 1},
        {"Hello", "hELLO world", 5, -1, -1, -1, 0}, {"", "", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cmp, Sign(StrCmp(c.a, c.b))) << c.a << " " << c.b;
        EXPECT_EQ(c.ncmp, Sign(StrNCmp(c.a, c.b, c.n))) << c.a << " " << c.b;
        EXPECT_EQ(c.icmp, Sign(StrICmp(c.a, c.b))) << c.a << " " << c.b;
        EXPECT_EQ(c.nicmp, Sign(StrNICmp(c.a, c.b, c.n))) << c.a << " " << c.b;
    }
    EXPECT_EQ('a', ToLower('A'));
    EXPECT_EQ('z', ToLower('Z'));
    // '[' comes right after 'Z' in ASCII, and 0xC9 lies outside it; both must stay as they are.
    EXPECT_EQ('[', ToLower('['));
    EXPECT_EQ(0xC9, ToLower(0xC9));
    // The strings differ only behind a zero byte, so MemCmp must not stop there.
    EXPECT_EQ(0, MemCmp("ab\0c", "ab\0c", 4));
    EXPECT_GT(MemCmp("ab\0d", "ab\0c", 4), 0);
}

TEST(AuralString, CopiesAndAppends) {
    char buffer[16];
    // The '#' filling shows which bytes a copy has touched.
    memset(buffer, '#', sizeof(buffer));
    StrCopyN(buffer, "sixsix", 4);
    EXPECT_EQ(0, memcmp(buffer, "sixs#", 5));  // no terminator
    memset(buffer, '#', sizeof(buffer));
    StrCopyN(buffer, "ab", 8);
    EXPECT_EQ(0, memcmp(buffer, "ab\0#", 4));  // stops after the terminator

    StrCopy(buffer, "one");
    EXPECT_EQ(3, StrLen(buffer));
    StrCat(buffer, "two");
    EXPECT_STREQ("onetwo", buffer);
    StrCatN(buffer, "three", 2);
    EXPECT_STREQ("onetwoth", buffer);
    StrCatN(buffer, "xyz", 0);
    EXPECT_STREQ("onetwoth", buffer);
    // A limit above the source length appends just the two characters and the terminator.
    StrCatN(buffer, "ab", 9);
    EXPECT_STREQ("onetwothab", buffer);
}

TEST(AuralString, SearchesAndSkips) {
    const char* text = "find the needle";
    EXPECT_EQ(text + 9, StrStr(text, "needle"));
    EXPECT_EQ(text, StrStr(text, ""));
    // The text ends one character before this match would be complete.
    EXPECT_EQ(nullptr, StrStr(text, "needles"));
    EXPECT_EQ(nullptr, StrStr("", "a"));
    const char* padded = " \t\n\r x";
    // Space, tab and newline are skipped, but a carriage return stops the search.
    EXPECT_EQ(padded + 3, SkipWhitespace(padded));
}

TEST(AuralString, MoveHandlesOverlapBothWays) {
    char up[] = "abcdef";
    // The target lies above the source, so copying forwards would overwrite "cd" before reading it
    // and give "ababab". The second move is the mirror case.
    MemMove(up + 2, up, 4);
    EXPECT_STREQ("ababcd", up);
    char down[] = "abcdef";
    MemMove(down, down + 2, 4);
    EXPECT_STREQ("cdefef", down);
}

TEST(AuralString, DupComesFromThePool) {
    int   before = gGlobal->memPool->bytesInUse();
    char* copy   = StrDup("pooled");
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("pooled", copy);
    // Six characters and the terminator.
    EXPECT_EQ(before + 7, gGlobal->memPool->bytesInUse());
    // The copy belongs to the caller and goes back to the pool it came from.
    gGlobal->memPool->free(copy, "test", __LINE__);
}
