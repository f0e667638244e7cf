// The development archive beside the test programs (bin\Sk.dat, made by
// the build): its files copied into the tests' own archives.
#pragma once
#include "base/rtl/File.h"
#include "base/rtl/exe/ArcFile.h"

#include "TestChild.h"
#include "TestWait.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace maptest {

// The development archive beside the test program, read from a copy in the
// named temporary folder: an archive held open by another test program
// cannot be copied, so the copy waits until it is closed. Null when there
// is none; the caller closes it.
inline HArchive OpenDevArchiveCopy(const char* folder) {
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path = own;
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"Sk.dat";
    std::string  dir = TestTempDir(folder);
    std::wstring copy = std::wstring(dir.begin(), dir.end()) + L"\\Sk.dat";
    if (!TestWaitFor([&] { return CopyFileW(path.c_str(), copy.c_str(), FALSE) != 0; }))
        return nullptr;
    uint32_t error = 0;
    return ArchiveOpen(copy.c_str(), FILE_OPEN_READ, &error, nullptr);
}

// A file's stream of the development archive beside the test program.
inline std::vector<uint8_t> DevStream(HArchive archive, uint32_t fileId, uint32_t stream) {
    uint32_t error = 0;
    HFile    file = FileOpenStream(archive, fileId, stream, FILE_OPEN_READ, &error);
    EXPECT_NE(nullptr, file) << fileId;
    if (!file)
        return {};
    uint32_t             bytes = 0;
    const uint8_t*       data = (const uint8_t*)FileLock(file, &bytes);
    std::vector<uint8_t> copy(data, data + bytes);
    FileUnlock(file, data);
    HandleClose(file);
    return copy;
}

}  // namespace maptest
