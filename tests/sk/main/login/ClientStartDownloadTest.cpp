// The start-up download end to end, where it must not hang: Sk.exe, started
// as the installation with its file server named as a host that cannot be
// found, shows the start-up window (titled with the product's name, its
// connection failure page) and never the game's, and waits there; closing
// that window ends the program by itself.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "ClientScreen.h"
#include "TestProduct.h"
#include "TestWait.h"

#include <windows.h>
#include <cstring>
#include <string>

namespace {

struct Found {
    DWORD pid;
    HWND  window;
};

// A visible top-level window of the process that is not the game's window.
HWND StartUpWindow(DWORD pid) {
    Found found = {pid, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            Found* f = (Found*)param;
            DWORD  owner = 0;
            char   name[64] = {};
            GetWindowThreadProcessId(window, &owner);
            GetClassNameA(window, name, sizeof(name));
            if (owner == f->pid && IsWindowVisible(window) && strcmp(name, "Corvane_Dx_Window_Class") != 0) {
                f->window = window;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&found);
    return found.window;
}

}  // namespace

TEST(ClientStartDownload, AFileServerThatCannotBeFoundShowsTheStartUpWindowAndClosingItEndsTheProgram) {
    const std::wstring bin = OwnFolder();
    const std::wstring sk = bin + L"Sk.exe";
    if (GetFileAttributesW(sk.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "Sk.exe is not built";
    std::wstring folder;
    for (char c : TestTempDir("client-start-download"))
        folder += (wchar_t)c;
    folder += L"\\";
    ASSERT_TRUE(CopyFileW((bin + L"Sk.dat").c_str(), (folder + L"Sk.dat").c_str(), FALSE));
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(TestStartProduct(sk, folder, L"-authsrv=127.0.0.1:1 -filesrv=files.invalid", &pi));
    HWND window = nullptr;
    EXPECT_TRUE(TestWaitFor([&] { return (window = StartUpWindow(pi.dwProcessId)) != nullptr; }))
        << "no start-up window; " << TestProductLockHolder();
    if (window) {
        wchar_t title[64] = {};
        GetWindowTextW(window, title, 64);
        EXPECT_STREQ(L"Skarnhold", title);
        EXPECT_EQ(nullptr, TestFindProductWindow(pi, 2000)) << "the game's window came up without its content";
        EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(pi.hProcess, 0)) << "the page waits for the player";
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    EXPECT_NE(0xFFFFFFFFu, TestWaitCopy(pi, 60000)) << "the program did not end once its window was closed";
}
