// A read-only copy of the build's development archive (bin\Sk.dat), opened
// from a temporary folder of the given name; null (with a failure) when the
// build made none.
#pragma once
#include "base/rtl/File.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

inline HArchive OpenDevArchiveCopy(const char* folderName) {
    grfix::TestArchive();
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring folder = own;
    folder              = folder.substr(0, folder.find_last_of(L'\\') + 1);
    std::wstring copy   = grfix::Wide(TestTempDir(folderName)) + L"\\Sk.dat";
    EXPECT_TRUE(CopyFileW((folder + L"Sk.dat").c_str(), copy.c_str(), FALSE)) << "the build makes bin\\Sk.dat";
    uint32_t error = 0;
    return ArchiveOpen(copy.c_str(), FILE_OPEN_READ, &error, nullptr);
}
