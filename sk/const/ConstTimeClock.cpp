// The time of day as the clock and the chat log's time stamps show it, the
// date beside it, and the running clocks' durations.
#include "sk/const/ConstTime.h"
#include "sk/const/ConstText.h"

#include "base/os/win32/OsTime.h"
#include "base/rtl/Str.h"

namespace {

constexpr uint32_t CLOCK_SERVER_TIME = 8;  // the game server's clock: shown as it is, in UTC

}  // namespace

// Hours and minutes, literally: 24-hour time, or 12-hour time with an
// am/pm marker when the user's clock has one; hours with a leading zero
// when it asks for one. The local time unless the server's time is asked.
const wchar_t* ConstTimeFormatClock(uint64_t time, uint32_t flags) {
    OsTimeDesc desc = {};
    if (flags & CLOCK_SERVER_TIME)
        OsTimeGetDesc(time, &desc);
    else
        OsTimeGetLocalDesc(time, &desc);
    uint32_t       hour   = desc.hour;
    const wchar_t* suffix = L"";
    if (!(flags & OS_TIME_FORMAT_24H)) {
        if (flags & OS_TIME_FORMAT_AMPM)
            suffix = hour < 12 ? L" AM" : L" PM";
        hour = hour % 12 ? hour % 12 : 12;
    }
    wchar_t text[16];
    StrPrintf(text, 16, (flags & OS_TIME_FORMAT_LEADING) ? L"%02u:%02u%s" : L"%u:%02u%s", hour, desc.minute, suffix);
    return ConstTextLiteral(text);
}

const wchar_t* ConstTimeFormatDate(uint64_t time, uint32_t flags) {
    OsTimeDesc desc = {};
    if (flags & CONST_DATE_LOCAL)
        OsTimeGetLocalDesc(time, &desc);
    else
        OsTimeGetDesc(time, &desc);
    wchar_t text[16];
    StrPrintf(text, 16, L"%04u-%02u-%02u", desc.year, desc.month, desc.day);
    return ConstTextLiteral(text);
}

const wchar_t* ConstTimeFormatDuration(uint32_t seconds) {
    wchar_t text[24];
    if (seconds < 3600)
        StrPrintf(text, 24, L"%u:%02u", seconds / 60, seconds % 60);
    else
        StrPrintf(text, 24, L"%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return ConstTextLiteral(text);
}
