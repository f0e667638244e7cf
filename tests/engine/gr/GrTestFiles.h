// Files for the loader tests: one scratch archive for the whole test run
// (made the default archive once), its streams, pseudo paths and plain files.
#pragma once
#include "TestChild.h"
#include "TestWait.h"

#include "base/os/win32/exe/w9x/W9xPrivate.h"
#include "base/rtl/File.h"
#include "base/rtl/exe/ArcFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace grfix {

inline std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// One scratch archive for the whole run, made the default one from a thread
// without a property context.
inline HArchive TestArchive() {
    static HArchive archive;
    if (!archive) {
        std::wstring dir = Wide(TestTempDir("GrTestArchive")) + L"\\";
        uint32_t     error = 0;
        archive = ArchiveOpen((dir + L"Test.arc").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        std::thread([] { ArchiveSetDefault(archive); }).join();
        TestCloseArchiveAtEnd(&archive);
    }
    return archive;
}

inline void WriteStream(uint32_t fileId, uint32_t stream, const std::vector<uint8_t>& bytes) {
    uint32_t error = 0;
    HFile    file = FileOpenStream(TestArchive(), fileId, stream, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_NE(nullptr, file);
    FileWrite(file, bytes.data(), (uint32_t)bytes.size());
    HandleClose(file);
}

inline std::wstring PseudoPath(uint32_t fileId, uint32_t stream = 0) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, stream, path);
    return path;
}

// While one lives, the platform starts no queued file operation: a file
// opened meanwhile is still being read when the code under test first looks
// at it. A blocking read (FileLock) ends the hold.
struct HeldFileOps {
    HeldFileOps() { W9xHoldOps(true); }
    ~HeldFileOps() { W9xHoldOps(false); }
    HeldFileOps(const HeldFileOps&) = delete;
    HeldFileOps& operator=(const HeldFileOps&) = delete;
};

// Waits until every file read and write issued so far has completed.
inline bool FileOpsDone() { return TestWaitFor([] { return ArcGetBytesInFlight() == 0; }); }

inline void WriteTestFile(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(h);
}

}  // namespace grfix
