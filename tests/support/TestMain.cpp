// Entry of every test executable.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <process.h>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "TestChild.h"
#include "base/os/win32/OsUserData.h"
#include "base/os/Err.h"

// A fatal path shows the error dialog (a dialog of the standard dialog class
// titled with the program's file name): answer it with its cancel button so
// that no test waits on a person, in a child or in the test process itself.
static DWORD WINAPI DismissErrorDialogs(void*) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    path[n < MAX_PATH ? n : MAX_PATH - 1] = 0;
    const char* title = strrchr(path, '\\');
    title = title ? title + 1 : path;
    for (;;) {
        if (HWND dialog = FindWindowA("#32770", title))
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        Sleep(50);
    }
}

// Crash reports go to SK_TEST_USER_DATA (or a shared scratch folder), and no
// minidump is written unless SK_TEST_MINIDUMP is set.
static void PrepareFatalPath() {
    wchar_t dir[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"SK_TEST_USER_DATA", dir, MAX_PATH);
    if (!n || n >= MAX_PATH) {
        n = GetTempPathW(MAX_PATH - 32, dir);
        if (!n || n >= MAX_PATH - 32)
            dir[0] = 0;
        wcscat(dir, L"sk-test-userdata");
    }
    OsSetUserDataPath(dir);
    if (!GetEnvironmentVariableW(L"SK_TEST_MINIDUMP", nullptr, 0))
        ErrSetMiniDumpEnabled(false);
}

// Under wine on a display without a window manager, every closed top-level
// window waits two seconds for the manager; windows that wine leaves unmanaged
// close at once. Set before this process creates its first window, and
// inherited through the prefix by the children.
static void UseUnmanagedWindowsUnderWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version"))
        return;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        RegSetValueExA(key, "Managed", 0, REG_SZ, (const BYTE*)"N", 2);
        RegCloseKey(key);
    }
}

// In a child that runs several misuse cases at once, a failed assertion on
// the test's own thread ends just that test: it throws, and the framework
// reports the text as the test's failure and goes on with the next case.
static DWORD s_testThread;
static void ThrowAssertion(const char* expression, const char* file, int line) {
    if (GetCurrentThreadId() != s_testThread)
        return;
    throw std::runtime_error(std::string("Assertion: ") + expression + "\n" + file + "(" + std::to_string(line) + ")");
}

// A test that stopped at a failed assertion before it waited for a program
// copy it started would leave the copy running into the tests after it:
// such copies end with their test.
class EndCopiesAfterEachTest : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& test) override {
        if (uint32_t running = TestEndCopies())
            printf("%s.%s left %u program copies running: ended them\n", test.test_suite_name(), test.name(),
                   (unsigned)running);
    }
};

int main(int argc, char** argv) {
    // A child runs exactly the tests its filter names, whichever shard of
    // its parent started it.
    if (TestIsChild()) {
        for (const char* name : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE"}) {
            SetEnvironmentVariableA(name, nullptr);
            _putenv((std::string(name) + "=").c_str());
        }
    }
    if (GetEnvironmentVariableA("SK_TEST_ASSERT_THROWS", nullptr, 0)) {
        s_testThread = GetCurrentThreadId();
        ErrSetAssertHook(ThrowAssertion);
    }
    UseUnmanagedWindowsUnderWine();
    // No system error boxes: a crash must end the test process, not wait for a person.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    PrepareFatalPath();
    if (HANDLE thread = CreateThread(nullptr, 0, DismissErrorDialogs, nullptr, 0, nullptr))
        CloseHandle(thread);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new EndCopiesAfterEachTest);
    int result = RUN_ALL_TESTS();
    if (result == 0)
        TestRemoveTempDirs();
    // The program's own ending (atexit procedures, static destructors,
    // flushed streams), then the process ends at once. Under wine, a process
    // that ends the usual way runs its host libraries' exit code after the
    // wine server counts it as gone, and on a loaded machine the server kills
    // it before that is done: the exit code would be lost to the kill.
    _cexit();
    TerminateProcess(GetCurrentProcess(), (UINT)result);
    return result;
}
