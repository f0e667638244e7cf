// The sound library's Win32 services: files, the time counter, the driver list,
// libraries and locks.
#include "External/Src/Aural/src/aural_os_misc.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "External/Src/Aural/src/aural_globals.h"

using namespace Aural;

namespace {

// A 140-byte file of known contents in the temporary folder.
class AuralOsFile : public testing::Test {
protected:
    // The process id in the name keeps test programs that run side by side off each other's file.
    // Each byte equals its offset, so a value that is read back tells where it came from. The
    // handle is closed here because it shares nothing and would block the opens in the tests.
    void SetUp() override {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        mPath = std::string(dir) + "aural-os-file-" + std::to_string(GetCurrentProcessId()) + ".bin";
        HANDLE file = CreateFileA(mPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        char data[140];
        for (int i = 0; i < 140; ++i)
            data[i] = (char)i;
        DWORD written = 0;
        WriteFile(file, data, sizeof(data), &written, nullptr);
        CloseHandle(file);
    }
    void TearDown() override { DeleteFileA(mPath.c_str()); }

    std::string mPath;
};

// The device count function takes no arguments, so the test passes the number through this
// variable.
int sDeviceCount = 0;
int FakeDeviceCount() {
    return sDeviceCount;
}

}  // namespace

TEST_F(AuralOsFile, OpenReportsMissingAndUnsharedFiles) {
    unsigned int size   = 0;
    void*        handle = nullptr;
    std::string  missing = mPath + ".missing";
    // size and handle are both outputs. handle starts as null, so finding INVALID_HANDLE_VALUE
    // proves that the failed open wrote it. Windows reports a missing file and a missing folder as
    // different errors, and both must give the same result here.
    EXPECT_EQ(AURAL_RESULT_FILE_NOT_FOUND, OsFileOpen(missing.c_str(), nullptr, 0, &size, &handle));
    EXPECT_EQ(INVALID_HANDLE_VALUE, handle);
    std::string noFolder = mPath + ".dir\\file.bin";
    EXPECT_EQ(AURAL_RESULT_FILE_NOT_FOUND, OsFileOpen(noFolder.c_str(), nullptr, 0, &size, &handle));

    // A share mode of 0 refuses every other open while this handle lives. The file exists, so the
    // result must be FILE_BAD and not FILE_NOT_FOUND. handle is set back to null first, as the
    // failures above left it invalid.
    HANDLE held = CreateFileA(mPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    handle = nullptr;
    EXPECT_EQ(AURAL_RESULT_FILE_BAD, OsFileOpen(mPath.c_str(), nullptr, 0, &size, &handle));
    EXPECT_EQ(INVALID_HANDLE_VALUE, handle);
    CloseHandle(held);

    EXPECT_EQ(AURAL_RESULT_FILE_BAD, OsFileClose(INVALID_HANDLE_VALUE));
}

TEST_F(AuralOsFile, ReadPastTheEndGivesEofWithTheBytesThere) {
    std::wstring wide(mPath.begin(), mPath.end());
    unsigned int size   = 0;
    void*        handle = nullptr;
    // With 1 as the third argument the name is taken as UTF-16, although it is passed as a char
    // pointer.
    ASSERT_EQ(AURAL_RESULT_OK, OsFileOpen((const char*)wide.c_str(), nullptr, 1, &size, &handle));
    EXPECT_EQ(140u, size);

    unsigned char buffer[100];
    unsigned int  read = 0;
    EXPECT_EQ(AURAL_RESULT_OK, OsFileRead(handle, buffer, 10, &read));
    EXPECT_EQ(10u, read);
    EXPECT_EQ(9, buffer[9]);
    ASSERT_EQ(AURAL_RESULT_OK, OsFileSeek(handle, 100));
    // From offset 100 only 140 - 100 = 40 bytes remain of the 100 asked for. The end of the file
    // is reported as a result of its own, but the 40 bytes and their count are still delivered, so
    // callers must not drop the data on EOF.
    EXPECT_EQ(AURAL_RESULT_FILE_EOF, OsFileRead(handle, buffer, 100, &read));
    EXPECT_EQ(40u, read);
    EXPECT_EQ(100, buffer[0]);
    EXPECT_EQ(139, buffer[39]);
    EXPECT_EQ(AURAL_RESULT_OK, OsFileClose(handle));
}

// Multiplying the counter by 1000000 first would overflow 64 bits for large counters. Splitting it
// avoids that: 15 ticks at 10 Hz are 1 second and 5 ticks, 1000000 + 500000 us. Only the low 32
// bits are returned, so the value wraps about every 71.6 minutes. A frequency of 0 gives 0 instead
// of a division by zero.
TEST(AuralOsTime, CounterToMicrosecondsDoesNotOverflow) {
    struct Case {
        uint64_t counter, frequency;
        uint32_t us;
    };
    const Case cases[] = {
        {0, 10000000, 0},
        {10000000, 10000000, 1000000},
        {15, 10, 1500000},
        {3579545 * 3ull + 1, 3579545, 3000000},
        // About 14,600 years at 10 MHz: whole seconds and the rest apart stay exact.
        {1ull << 62, 10000000, (uint32_t)((1ull << 62) / 10)},
        {~0ull, 1000000, (uint32_t)~0ull},
        {12345, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.us, OsTimeCounterToUs(c.counter, c.frequency)) << c.counter << " / " << c.frequency;
    // The clock's values cannot be predicted, so only the results are checked.
    unsigned int us = 0, ms = 0;
    EXPECT_EQ(AURAL_RESULT_OK, OsTimeGetUs(&us));
    EXPECT_EQ(AURAL_RESULT_OK, OsTimeGetMs(&ms));
}

TEST(AuralOsDriverList, FirstCallSeesNoChange) {
    OsSetDeviceCountFunction(FakeDeviceCount);
    // Each count is compared with the one from the call before: 2 to 3 is a change, the second 3
    // is not because the first was remembered, and 3 to 1 shows that a removed device counts too.
    const struct {
        int  devices;
        bool changed;
    } steps[] = {{2, false}, {2, false}, {3, true}, {3, false}, {1, true}};
    for (const auto& step : steps) {
        sDeviceCount = step.devices;
        // Starts as the opposite of the expected answer, so a call that does not write it fails.
        bool changed = !step.changed;
        EXPECT_EQ(AURAL_RESULT_OK, OsCheckDriverListChanged(&changed, false));
        EXPECT_EQ(step.changed, changed) << step.devices;
    }
    OsSetDeviceCountFunction(nullptr);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, OsCheckDriverListChanged(nullptr, false));
}

TEST(AuralOsLibrary, LoadsSystemLibrariesAndFindsExports) {
    void* library = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, OsLibraryLoad("kernel32.dll", &library));
    // kernel32 is loaded in every Windows process, so loading it must return the handle that is
    // already there.
    EXPECT_EQ((void*)GetModuleHandleA("kernel32.dll"), library);
    void* address = nullptr;
    EXPECT_EQ(AURAL_RESULT_OK, OsLibraryGetProcAddress(library, "GetTickCount", &address));
    EXPECT_EQ((void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount"), address);
    EXPECT_EQ(AURAL_RESULT_FORMAT, OsLibraryGetProcAddress(library, "NoSuchExportHere", &address));
    // address still held GetTickCount's address, so null shows that a failed lookup clears it.
    EXPECT_EQ(nullptr, address);
    EXPECT_EQ(AURAL_RESULT_OK, OsLibraryFree(library));

    EXPECT_EQ(AURAL_RESULT_FILE_NOT_FOUND, OsLibraryLoad("aural-no-such-library.dll", &library));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, OsLibraryLoad(nullptr, &library));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, OsLibraryLoad("kernel32.dll", nullptr));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, OsLibraryGetProcAddress(nullptr, "x", &address));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, OsLibraryFree(nullptr));
}

TEST(AuralOsLock, CriticalSectionsAndSemaphoresRejectMissingObjects) {
    OsCriticalSection* section = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, OsCriticalSectionCreate(&section, false));
    EXPECT_EQ(AURAL_RESULT_OK, OsCriticalSectionEnter(section));
    // The same thread may enter again without blocking, but each enter needs its own leave before
    // the section is freed.
    EXPECT_EQ(AURAL_RESULT_OK, OsCriticalSectionEnter(section));  // recursive
    EXPECT_EQ(AURAL_RESULT_OK, OsCriticalSectionLeave(section));
    EXPECT_EQ(AURAL_RESULT_OK, OsCriticalSectionLeave(section));
    EXPECT_EQ(AURAL_RESULT_OK, OsCriticalSectionFree(section));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, OsCriticalSectionCreate(nullptr, false));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, OsCriticalSectionEnter(nullptr));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, OsCriticalSectionFree(nullptr));

    // All bits set is the value of INVALID_HANDLE_VALUE, which has to be refused just as null is
    // elsewhere.
    OsSemaphore* invalid = (OsSemaphore*)~(uintptr_t)0;
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, OsSemaphoreSignal(invalid));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, OsSemaphoreWait(invalid));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, OsSemaphoreFree(invalid));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, OsSemaphoreCreate(nullptr));

    OsSemaphore* semaphore = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, OsSemaphoreCreate(&semaphore));
    // Signalled before the wait, since this single thread would otherwise have nobody to wake it.
    EXPECT_EQ(AURAL_RESULT_OK, OsSemaphoreSignal(semaphore));
    EXPECT_EQ(AURAL_RESULT_OK, OsSemaphoreWait(semaphore));
    EXPECT_EQ(AURAL_RESULT_OK, OsSemaphoreFree(semaphore));
}

TEST(AuralOsLibrary, BareNamesAreNotSearchedInTheCurrentDirectory) {
    // A loadable copy of a system library, in a folder that becomes the current one.
    char temp[MAX_PATH], system[MAX_PATH], saved[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    GetSystemDirectoryA(system, MAX_PATH);
    // The current directory belongs to the whole process, so it is saved here and put back for the
    // tests that follow.
    GetCurrentDirectoryA(MAX_PATH, saved);
    std::string dir  = std::string(temp) + "aural-cwd-" + std::to_string(GetCurrentProcessId());
    std::string copy = dir + "\\aural-cwd-probe.dll";
    CreateDirectoryA(dir.c_str(), nullptr);
    // A real system library is copied so that a failed load can only come from the search, and
    // under a name that no system folder holds. A copy left by an earlier run is overwritten.
    ASSERT_TRUE(CopyFileA((std::string(system) + "\\version.dll").c_str(), copy.c_str(), FALSE));
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));

    void* library = nullptr;
    EXPECT_EQ(AURAL_RESULT_FILE_NOT_FOUND, OsLibraryLoad("aural-cwd-probe.dll", &library));
    EXPECT_EQ(AURAL_RESULT_OK, OsLibraryLoad(copy.c_str(), &library));  // by its path it loads
    // A loaded library's file cannot be deleted, so it is freed before the cleanup.
    if (library)
        OsLibraryFree(library);

    // The order matters: Windows does not remove a folder that is the current directory, nor one
    // that still contains a file.
    SetCurrentDirectoryA(saved);
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(dir.c_str());
}
