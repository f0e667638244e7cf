#include <gtest/gtest.h>
#include "base/os/win32/OsStr.h"

#include <cstring>

TEST(OsStr, ConversionsCutAndTerminate) {
    char n[16];
    memset(n, '#', sizeof(n));
    EXPECT_EQ(3u, OsStrToNarrow(n, L"0123456789", 4));
    EXPECT_STREQ("012", n);
    EXPECT_EQ(10u, OsStrToNarrow(n, L"0123456789", 16));
    EXPECT_STREQ("0123456789", n);
    memset(n, '#', sizeof(n));
    EXPECT_EQ(0u, OsStrToNarrow(n, L"abc", 0));
    EXPECT_EQ('#', n[0]);

    wchar_t w[16];
    EXPECT_EQ(3u, OsStrToWide(w, "0123456789", 4));
    EXPECT_STREQ(L"012", w);
    EXPECT_EQ(0u, OsStrToWide(w, "", 16));
    EXPECT_STREQ(L"", w);
    EXPECT_EQ(5u, OsStrToWide(w, "hello", 6));
    EXPECT_STREQ(L"hello", w);
}
