// Local time through the system's time-zone settings.
#include "base/os/win32/OsLocalTime.h"
#include "base/rtl/Log.h"

#include <windows.h>

uint64_t OsFileTimeToLocal(uint64_t fileTime) {
    FILETIME utc = {(DWORD)fileTime, (DWORD)(fileTime >> 32)};
    FILETIME local;
    if (!FileTimeToLocalFileTime(&utc, &local)) {
        LOG_MSG_ONCE(2, "FileTimeToLocalFileTime failed (%lu)", GetLastError());
        return fileTime;
    }
    return (uint64_t)local.dwHighDateTime << 32 | local.dwLowDateTime;
}
