// A fresh writable archive in the test's own temporary folder.
#pragma once
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "TestChild.h"

#include <cstdio>
#include <string>
#include <vector>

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

// "lo-hi" of the ids linked with id, or "none".
inline std::string FcTestRange(HArchive archive, uint32_t id) {
    uint32_t lo = 0, hi = 0;
    if (!FileGetIdRange(archive, id, &lo, &hi))
        return "none";
    char text[32];
    snprintf(text, sizeof(text), "%x-%x", lo, hi);
    return text;
}

// The bytes of a stream, or "none".
inline std::string FcTestContent(HArchive archive, uint32_t id, uint32_t stream = 0) {
    uint32_t error = 0;
    HFile    file = FileOpenStream(archive, id, stream, FILE_OPEN_READ, &error);
    if (!file)
        return "none";
    uint32_t    bytes = 0;
    const void* data = FileLock(file, &bytes);
    std::string text((const char*)data, bytes);
    FileUnlock(file, data);
    HandleClose(file);
    return text;
}

// Links and both streams of each id, to compare an archive before and after.
inline std::string FcTestSnapshot(HArchive archive, const std::vector<uint32_t>& ids) {
    std::string text;
    for (uint32_t id : ids)
        text += FcTestRange(archive, id) + "=" + FcTestContent(archive, id) + "/" +
                FcTestContent(archive, id, 0xFF) + ";";
    return text;
}
