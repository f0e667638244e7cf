// The user data folder: set once, with its trailing separator.
#include <gtest/gtest.h>
#include "base/os/win32/OsUserData.h"

#include <windows.h>
#include <string>

TEST(OsUserData, SetOnceWithTrailingSeparator) {
    // The test entry has already chosen the folder; later calls change nothing.
    wchar_t before[MAX_PATH];
    OsGetUserDataPath(MAX_PATH, before);
    std::wstring dir = before;
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(L'\\', dir.back());
    DWORD attr = GetFileAttributesW(before);
    EXPECT_TRUE(attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY));
    OsSetUserDataPath(L"C:\\somewhere\\else");
    wchar_t after[MAX_PATH];
    OsGetUserDataPath(MAX_PATH, after);
    EXPECT_EQ(dir, after);
    wchar_t small[4];
    OsGetUserDataPath(4, small);
    EXPECT_EQ(dir.substr(0, 3), small);

    EXPECT_EQ(0u, OsGetReportFlag());
    OsSetReportFlag(5);
    EXPECT_EQ(5u, OsGetReportFlag());
    OsSetReportFlag(0);
}
