// The platform's string conversions: cut and terminated.
#include <gtest/gtest.h>
#include "base/os/OsString.h"

#include <cstring>
#include <string>

TEST(OsString, ConversionsCutAndTerminate) {
    char narrow[64];
    memset(narrow, 'x', sizeof(narrow));
    EXPECT_EQ(3u, OsStrToNarrow(narrow, L"abcdefghij", 4));
    EXPECT_STREQ("abc", narrow);
    EXPECT_EQ(10u, OsStrToNarrow(narrow, L"abcdefghij", sizeof(narrow)));
    EXPECT_STREQ("abcdefghij", narrow);
    narrow[0] = 'q';
    EXPECT_EQ(0u, OsStrToNarrow(narrow, L"abc", 0));
    EXPECT_EQ('q', narrow[0]);
    EXPECT_EQ(0u, OsStrToNarrow(narrow, nullptr, 8));
    EXPECT_STREQ("", narrow);

    wchar_t wide[64];
    EXPECT_EQ(3u, OsStrToWide(wide, "abcdefghij", 4));
    EXPECT_EQ(std::wstring(L"abc"), wide);
    EXPECT_EQ(5u, OsStrToWide(wide, "hello", 64));
    EXPECT_EQ(std::wstring(L"hello"), wide);
    EXPECT_EQ(1u, OsStrToWide(wide, "hello", 2));
    EXPECT_EQ(std::wstring(L"h"), wide);
}
