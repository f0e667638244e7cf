// The single-instance check: the first, a second and an abandoned instance.
#include <gtest/gtest.h>
#include "base/os/win32/OsInstance.h"

#include <windows.h>
#include <string>
#include <thread>

TEST(OsInstance, FirstSecondAndAbandoned) {
    std::wstring name = L"SkInstanceTest-" + std::to_wstring(GetCurrentProcessId());
    uint32_t first = 9, timedOut = 9;
    // The first instance holds the mutex until its thread ends (abandoned).
    std::thread([&] { first = OsAcquireSingleInstance(name.c_str(), &timedOut); }).join();
    EXPECT_EQ(0u, first);
    EXPECT_EQ(0u, timedOut);
    EXPECT_EQ(0u, OsAcquireSingleInstance(name.c_str(), &timedOut));  // takes over the abandoned mutex
    EXPECT_EQ(0u, timedOut);

    // Another instance finds the first one's window and returns at once.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "Corvane_Instance_Test";
    RegisterClassA(&wc);
    HWND window = CreateWindowW(L"Corvane_Instance_Test", name.c_str(), WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    uint32_t second = 9;
    DWORD start = GetTickCount();
    volatile bool done = false;
    std::thread other([&] {
        second = OsAcquireSingleInstance(name.c_str(), &timedOut);
        done = true;
    });
    // The window's thread answers the other thread's title query.
    while (!done) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(5);
    }
    other.join();
    EXPECT_EQ(1u, second);
    EXPECT_EQ(0u, timedOut);
    EXPECT_LT(GetTickCount() - start, 30000u) << "at once, not after the 60 s wait";
    DestroyWindow(window);
}
