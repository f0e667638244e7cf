// A fresh writable archive in the test's own temporary folder.
#pragma once
#include "base/rtl/File.h"
#include "TestChild.h"

#include <string>

// Each call gets a folder of its own: an archive that was the default one may
// outlive its handle.
inline HArchive FcTestOpenArchive(const char* name) {
    static int   s_count = 0;
    std::string  dir = TestTempDir((std::string(name) + std::to_string(++s_count)).c_str()) + "\\";
    std::wstring path(dir.begin(), dir.end());
    path += L"Test.arc";
    uint32_t error = 0;
    return ArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
}
