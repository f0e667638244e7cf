// Locale ids, the system record and the small system queries.
#include <gtest/gtest.h>
#include "base/os/win32/OsSysInfo.h"

#include <windows.h>
#include <cstring>

TEST(OsSysInfo, LanguageFromLocale) {
    struct {
        uint32_t lcid, language;
    } cases[] = {
        {0x0409, 0},  {0x0c07, 3},  {0x0407, 3},  {0x040c, 2}, {0x0410, 4},  {0x0411, 8},
        {0x0412, 1},  {0x0415, 9},  {0x0419, 10}, {0x0403, 5}, {0x0c0a, 5},  {0x042d, 5},
        {0x0456, 5},  {0x0404, 6},  {0x0c04, 6},  {0x1404, 6}, {0x0804, 7},  {0x1004, 7},
        {0x0004, 0},  {0x0413, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.language, OsLanguageFromLocale(c.lcid)) << std::hex << c.lcid;
    EXPECT_LE(OsGetSystemLanguage(), 10u);
}

TEST(OsSysInfo, CodePageRegion) {
    uint32_t pages[][2] = {{932, 5}, {936, 4}, {949, 2}, {950, 3}, {1250, 6}, {1251, 7}, {1252, 1}, {437, 0}};
    for (const auto& p : pages)
        EXPECT_EQ(p[1], OsCodePageRegionFromCodePage(p[0])) << p[0];
    EXPECT_EQ(OsCodePageRegionFromCodePage(GetACP()), OsGetCodePageRegion());
}

TEST(OsSysInfo, RecordHeadAndProcessor) {
    OsSystemInfoSetSound("A sound output name that is far too long", "KindTooLongForItsField", 2, 3, 1);
    OsSystemInfoRecord info;
    memset(&info, 0xCC, sizeof(info));
    OsSystemInfo(&info);
    EXPECT_EQ(3, info.version);
    EXPECT_EQ(92, info.size);
    EXPECT_GE(info.processorCount, 1);
    EXPECT_EQ(0, info.reserved5);
    EXPECT_NE(0, info.processorFeatures & OS_CPU_SSE2);   // every x86-64 processor
    EXPECT_GT(info.processorMhz, 0);
    EXPECT_GE(info.windowsMajor, 5);
    EXPECT_GT(info.memoryMb, 0);
    EXPECT_EQ(0u, info.flags & ~15u);
    EXPECT_EQ(0, info.soundName[23]);
    EXPECT_EQ(0, memcmp(info.soundName, "A sound output name tha", 23));
    EXPECT_EQ(0, info.soundKind[15]);
    EXPECT_EQ(1u | 2u << 4 | 3u << 16, info.soundWord);
}

TEST(OsSysInfo, VersionComparison) {
    uint32_t v4[2] = {(4u << 16) | 8, (1u << 16) | 881};
    uint32_t v5[2] = {(5u << 16) | 1, (2600u << 16) | 901};
    EXPECT_FALSE(OsVersionAtLeast(v4, 5, 1, 2600, 881));
    EXPECT_TRUE(OsVersionAtLeast(v4, 4, 8, 1, 881));
    EXPECT_FALSE(OsVersionAtLeast(v4, 4, 8, 1, 901));
    EXPECT_TRUE(OsVersionAtLeast(v5, 5, 1, 2600, 901));
    EXPECT_TRUE(OsVersionAtLeast(v5, 5, 0, 9999, 9999));
    uint32_t none[2] = {1, 1};
    EXPECT_EQ(0u, OsGetFileVersion(L"C:\\no\\such\\file.dll", none));
    EXPECT_EQ(0u, none[0] | none[1]);
}

TEST(OsSysInfo, GuidsAndNames) {
    uint8_t a[16], b[16];
    ASSERT_EQ(1u, OsCreateGuid(a));
    ASSERT_EQ(1u, OsCreateGuid(b));
    EXPECT_NE(0, memcmp(a, b, 16));
    wchar_t name[16] = L"x";
    OsGetComputerName(16, name);
    EXPECT_LE(wcslen(name), 15u);
    wchar_t user[4] = L"x";
    OsGetUserName(4, user);   // cut to the buffer, never beyond
    EXPECT_LE(wcslen(user), 3u);
}

TEST(OsSysInfo, MegabytesSaturate) {
    struct {
        uint64_t bytes;
        uint16_t mb;
    } cases[] = {
        {0, 0}, {0x7FFFF, 0}, {0x80000, 1}, {4095ull << 20, 4095},
        {(0xFFFFull << 20), 0xFFFF}, {64ull << 30, 0xFFFF}, {1ull << 40, 0xFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mb, OsSysInfoMegabytes(c.bytes)) << c.bytes;
}
