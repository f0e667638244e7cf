// A fresh writable archive in the test's own temporary folder.
#pragma once
#include "base/rtl/File.h"
#include "TestChild.h"

#include <string>

inline HArchive FcTestOpenArchive(const char* name) {
    std::string  dir = TestTempDir(name) + "\\";
    std::wstring path(dir.begin(), dir.end());
    path += L"Test.arc";
    uint32_t error = 0;
    return ArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
}
