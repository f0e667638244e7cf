// The system services: error mapping, performance counters, file attributes and
// the topmost pop-up.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/os/win32/exe/ExeSys.h"
#include "base/rtl/Log.h"

#include <string>
#include <windows.h>

static uint32_t CountLogLines(uint32_t win32Error, uint32_t* result) {
    LogQueue* q = LogQueueOpen(0);
    *result = ExeMapWin32ErrorCode(win32Error);
    uint32_t lines = 0, severity;
    while (const wchar_t* text = LogQueueRead(q, &severity)) {
        EXPECT_EQ(1u, severity);
        EXPECT_NE(nullptr, wcsstr(text, L"Unexpected Win32 error [0x"));
        ++lines;
    }
    LogQueueClose(q);
    return lines;
}

TEST(ExeSys, Win32ErrorMapping) {
    struct Case { uint32_t win32, mapped, logLines; };
    const Case cases[] = {
        {0, 0, 0},  {2, 2, 0},  {3, 3, 0},    {53, 3, 0},   {67, 3, 0},   {123, 3, 0}, {1231, 3, 0},
        {1232, 3, 0}, {1351, 3, 0}, {5, 4, 0}, {80, 4, 0},  {183, 4, 0},  {32, 5, 0},  {87, 3, 1},
        {0x20000001, 3, 1},
    };
    for (const Case& c : cases) {
        uint32_t mapped;
        EXPECT_EQ(c.logLines, CountLogLines(c.win32, &mapped)) << c.win32;
        EXPECT_EQ(c.mapped, mapped) << c.win32;
    }
    SetLastError(ERROR_SHARING_VIOLATION);
    EXPECT_EQ(5u, ExeMapWin32Error());
}

TEST(ExeSys, PerfCounters) {
    uint32_t before = IoGetPerfCounter(IOPERF_LOOKUPS_STARTED);
    IoPerfCounterAdd(IOPERF_LOOKUPS_STARTED, 2);
    IoPerfCounterAdd(IOPERF_LOOKUPS_STARTED, -1);
    EXPECT_EQ(before + 1, IoGetPerfCounter(IOPERF_LOOKUPS_STARTED));
    EXPECT_EQ(0u, IoGetPerfCounter(16));
}

TEST(ExeSysChild, DISABLED_CounterOutOfRange) { IoGetPerfCounter(17); }

TEST(ExeSys, CounterOutOfRangeFails) {
    TestChildResult r = TestRunChild("ExeSysChild.DISABLED_CounterOutOfRange");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("id < NUM_IOPERF_COUNTERS")) << r.output;
}

TEST(ExeSys, FileAttributes) {
    std::string dir = TestTempDir("ExeSys");
    std::wstring path(dir.begin(), dir.end());
    path += L"\\attr.txt";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);
    EXPECT_TRUE(OsFileSetAttributes(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(OsFileSetAttributes(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(OsFileSetAttributes((path + L".missing").c_str(), FILE_ATTRIBUTE_NORMAL));
    ExeHideTopmostWindow();  // no active window here: nothing happens
}

TEST(ExeSys, TopmostPopupIsHidden) {
    struct Case { DWORD style, exStyle; bool hidden; };
    const Case cases[] = {
        {WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, true},
        {WS_POPUP | WS_VISIBLE, 0, false},
        {WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_TOPMOST, false},
    };
    for (const Case& c : cases) {
        HWND w = CreateWindowExW(c.exStyle, L"STATIC", L"sk-test", c.style, 0, 0, 64, 64, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, w);
        SetActiveWindow(w);
        if (GetActiveWindow() != w) {
            DestroyWindow(w);
            GTEST_SKIP() << "no active window on this desktop";
        }
        ExeHideTopmostWindow();
        EXPECT_EQ(c.hidden, !IsWindowVisible(w)) << c.style;
        if (c.hidden) {
            EXPECT_FALSE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
        }
        DestroyWindow(w);
    }
}
