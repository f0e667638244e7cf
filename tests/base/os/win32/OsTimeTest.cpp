// Packed dates, broken-down dates, the clock format and the counter
// conversions.
#include <gtest/gtest.h>
#include "base/os/win32/OsTime.h"

#include <windows.h>

TEST(OsTime, PackedDatesBreakDown) {
    struct {
        uint32_t packed;
        uint32_t year, month, day, dayOfWeek, hour, minute;
    } cases[] = {
        {0, 1900, 1, 1, 1, 0, 0},                        // a Monday
        {1 | 90u << 16, 1900, 1, 2, 2, 1, 30},
        {36523 | (23u * 60 + 59) << 16, 1999, 12, 31, 5, 23, 59},
        {0xFFFF, 2079, 6, 6, 2, 0, 0},
    };
    for (const auto& c : cases) {
        OsTimeDesc desc;
        uint64_t   fileTime = OsTimeFromPacked(c.packed);
        OsTimeGetDesc(fileTime, &desc);
        EXPECT_EQ(c.year, desc.year) << c.packed;
        EXPECT_EQ(c.month, desc.month) << c.packed;
        EXPECT_EQ(c.day, desc.day) << c.packed;
        EXPECT_EQ(c.dayOfWeek, desc.dayOfWeek) << c.packed;
        EXPECT_EQ(c.hour, desc.hour) << c.packed;
        EXPECT_EQ(c.minute, desc.minute) << c.packed;
        EXPECT_EQ(0u, desc.second);
        EXPECT_EQ(fileTime, OsTimeFromDesc(&desc)) << c.packed;
    }
}

TEST(OsTime, InvalidDatesGiveZero) {
    OsTimeDesc bad[] = {
        {2001, 2, 29, 0, 0, 0, 0}, {2000, 13, 1, 0, 0, 0, 0}, {2000, 0, 1, 0, 0, 0, 0},
        {2000, 1, 1, 0, 24, 0, 0}, {2000, 1, 1, 0, 0, 60, 0}, {70000, 1, 1, 0, 0, 0, 0},
        {1900, 2, 29, 0, 0, 0, 0}, {2000, 4, 31, 0, 0, 0, 0}, {2000, 1, 0, 0, 0, 0, 0},
    };
    for (const auto& d : bad)
        EXPECT_EQ(0u, OsTimeFromDesc(&d)) << d.year << "-" << d.month << "-" << d.day;
    OsTimeDesc leap = {2000, 2, 29, 6, 12, 0, 0};
    EXPECT_NE(0u, OsTimeFromDesc(&leap));
}

TEST(OsTime, LocalDescFollowsTheTimeZone) {
    uint64_t fileTime = OsTimeFromPacked(40000 | 600u << 16);
    FILETIME utc = {(DWORD)fileTime, (DWORD)(fileTime >> 32)}, local;
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    OsTimeDesc expected, got;
    OsTimeGetDesc((uint64_t)local.dwHighDateTime << 32 | local.dwLowDateTime, &expected);
    OsTimeGetLocalDesc(fileTime, &got);
    EXPECT_EQ(0, memcmp(&expected, &got, sizeof(got)));
}

TEST(OsTime, FormatFlags) {
    struct {
        const wchar_t* format;
        uint32_t       flags;
    } cases[] = {
        {L"HH:mm:ss", 5}, {L"H:mm:ss", 1}, {L"h:mm:ss tt", 2}, {L"hh:mm:ss tt", 6}, {L"mm:ss", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.flags, OsTimeFormatFlagsFromText(c.format));
    EXPECT_LE(OsTimeGetClockFlags(), 7u);
}

TEST(OsTime, CounterConversionsDoNotOverflow) {
    const uint64_t tenMhz = 10000000;
    struct {
        uint64_t ticks, frequency;
        uint32_t us, ms;
    } cases[] = {
        {0, tenMhz, 0, 0},
        {15, tenMhz, 1, 0},
        {tenMhz, tenMhz, 1000000, 1000},
        // Three weeks at 10 MHz: ticks × 10^6 would pass 2^64.
        {21ull * 86400 * tenMhz, tenMhz, (uint32_t)(21ull * 86400 * 1000000), 21u * 86400 * 1000},
        {UINT64_MAX, 3000000000ull, 3287081637u, 0},  // exact, then cut to 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.us, OsTimeTicksToUnits(c.ticks, c.frequency, 1000000)) << c.ticks;
        if (c.ms || !c.ticks) {
            EXPECT_EQ(c.ms, OsTimeTicksToUnits(c.ticks, c.frequency, 1000)) << c.ticks;
        }
    }
    uint64_t a = OsTimeGetPerfCounter();
    Sleep(20);
    uint64_t b = OsTimeGetPerfCounter();
    EXPECT_GE(OsTimePerfToMs(b - a), 15u);
    EXPECT_GE(OsTimePerfToUs(b - a), 15000u);
}
