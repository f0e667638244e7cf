// Registry values by type and size, the product lookup and the clipboard.
#include <gtest/gtest.h>
#include "base/os/win32/OsReg.h"
#include "base/os/OsString.h"

#include <windows.h>
#include <string>

namespace {
struct RegScratch {
    std::wstring name = L"Software\\SkOsRegTest" + std::to_wstring(GetCurrentProcessId());
    OsRegKey     key  = OsRegCreateKey(OsRegRootCurrentUser(), name.c_str(), OS_REG_ALL);
    ~RegScratch() {
        OsRegCloseKey(key);
        OsRegKey software = OsRegOpenKey(OsRegRootCurrentUser(), L"Software", OS_REG_ALL);
        OsRegDeleteKey(software, name.c_str() + wcslen(L"Software\\"));
        OsRegCloseKey(software);
    }
};
}  // namespace

TEST(OsReg, ValuesReadOnlyAsTheirTypeAndSize) {
    RegScratch scratch;
    ASSERT_NE(nullptr, scratch.key);
    OsRegSetString(scratch.key, L"Text", L"abc");
    OsRegSetDword(scratch.key, L"Number", 0x12345678);

    wchar_t text[8];
    uint32_t value = 7;
    OsRegGetString(scratch.key, L"Text", 8, text);
    EXPECT_STREQ(L"abc", text);
    OsRegGetString(scratch.key, L"Text", 4, text);   // exactly fits with its terminator
    EXPECT_STREQ(L"abc", text);
    OsRegGetString(scratch.key, L"Text", 3, text);   // one character too long
    EXPECT_STREQ(L"", text);
    OsRegGetString(scratch.key, L"Number", 8, text);
    EXPECT_STREQ(L"", text);
    OsRegGetString(scratch.key, L"Missing", 8, text);
    EXPECT_STREQ(L"", text);
    EXPECT_EQ(1u, OsRegGetDword(scratch.key, L"Number", &value));
    EXPECT_EQ(0x12345678u, value);
    EXPECT_EQ(0u, OsRegGetDword(scratch.key, L"Text", &value));
    EXPECT_EQ(0u, value);

    // A stored text without its terminator still reads when there is room.
    RegSetValueExW((HKEY)scratch.key, L"Bare", 0, REG_SZ, (const BYTE*)L"xyz", 6);
    OsRegGetString(scratch.key, L"Bare", 4, text);
    EXPECT_STREQ(L"xyz", text);
    OsRegGetString(scratch.key, L"Bare", 3, text);
    EXPECT_STREQ(L"", text);

    OsRegDeleteValue(scratch.key, L"Text");
    OsRegGetString(scratch.key, L"Text", 8, text);
    EXPECT_STREQ(L"", text);
}

TEST(OsReg, NullKeyDoesNothing) {
    wchar_t  text[4] = L"x";
    uint32_t value   = 5;
    OsRegSetString(nullptr, L"A", L"b");
    OsRegSetDword(nullptr, L"A", 1);
    OsRegDeleteValue(nullptr, L"A");
    EXPECT_EQ(0, OsRegDeleteKey(nullptr, L"A"));
    OsRegGetString(nullptr, L"A", 4, text);
    EXPECT_STREQ(L"", text);
    EXPECT_EQ(0u, OsRegGetDword(nullptr, L"A", &value));
    EXPECT_EQ(0u, value);
    EXPECT_EQ(nullptr, OsRegOpenKey(OsRegRootCurrentUser(), L"Software\\SkNoSuchKey\\Deeper", OS_REG_READ));
}

TEST(OsReg, ProductStringFallsBackToTheUser) {
    RegScratch scratch;
    OsRegSetString(scratch.key, L"MusicPath", L"C:\\music");
    wchar_t text[32];
    OsRegGetProductString(scratch.name.c_str() + wcslen(L"Software\\"), L"MusicPath", text, 32);
    EXPECT_STREQ(L"C:\\music", text);
    OsRegGetProductString(L"SkNoSuchProduct", L"MusicPath", text, 32);
    EXPECT_STREQ(L"", text);
}

TEST(OsClipboard, TextRoundTripAndCapacity) {
    TArray<wchar_t> one;
    EXPECT_STREQ(L"", OsClipboardGetText(1, &one));
    OsClipboardSetText(L"clip text");
    TArray<wchar_t> all, cut;
    const wchar_t* got = OsClipboardGetText(64, &all);
    if (!got[0])
        GTEST_SKIP() << "no clipboard on this display";
    EXPECT_STREQ(L"clip text", got);
    EXPECT_STREQ(L"clip", OsClipboardGetText(5, &cut));
}

TEST(OsReg, AnsiCallsKeepTheSameRules) {
    RegScratch scratch;
    ASSERT_NE(nullptr, scratch.key);
    OsSetAnsiOnly(1);
    OsRegSetString(scratch.key, L"Text", L"abc");
    OsRegSetDword(scratch.key, L"Number", 42);
    wchar_t  text[8];
    uint32_t value = 0;
    OsRegGetString(scratch.key, L"Text", 4, text);
    EXPECT_STREQ(L"abc", text);
    OsRegGetString(scratch.key, L"Text", 3, text);   // one character too long
    EXPECT_STREQ(L"", text);
    OsRegGetString(scratch.key, L"Number", 8, text);
    EXPECT_STREQ(L"", text);
    EXPECT_EQ(1u, OsRegGetDword(scratch.key, L"Number", &value));
    EXPECT_EQ(42u, value);
    EXPECT_EQ(0u, OsRegGetDword(scratch.key, L"Text", &value));
    OsRegKey sub = OsRegCreateKey(scratch.key, L"Sub", OS_REG_ALL);
    EXPECT_NE(nullptr, sub);
    OsRegCloseKey(sub);
    EXPECT_EQ(0, OsRegDeleteKey(scratch.key, L"Sub"));
    OsSetAnsiOnly(0);
    // What the ANSI calls wrote reads the same through the wide ones.
    OsRegGetString(scratch.key, L"Text", 8, text);
    EXPECT_STREQ(L"abc", text);
    EXPECT_EQ(nullptr, OsRegOpenKey(scratch.key, L"Sub", OS_REG_READ));
}
