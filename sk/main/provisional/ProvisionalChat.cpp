// Stand-ins for what the chat window reads of modules that are not in the
// program yet: template codes, the map's chat
// rule and the clock format of the constant tables. Each logs once.
#include "base/os/win32/OsTime.h"
#include "base/rtl/Str.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/agentview/AgentView.h"
#include "sk/const/ConstTime.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/mission/MissionCli.h"

// --- Account client: template codes ----------------------------------------------------------

// No text is a template code yet: chat links stay plain text.
uint32_t AccountCliTemplateGetType(const wchar_t*) {
    NOT_YET("AccountCliTemplateGetType");
    return ACCOUNT_TEMPLATE_TYPES;
}

// --- Mission client: the map's chat rule ---------------------------------------------------

// The district's character classes apply everywhere.
bool MissionCliIsTextUnrestricted() {
    NOT_YET("MissionCliIsTextUnrestricted");
    return false;
}

// --- Constant tables: the time of day --------------------------------------------------------

// The local time as hours and minutes, literally, in the user's clock.
const wchar_t* ConstTimeFormatClock(uint64_t time, uint32_t flags) {
    NOT_YET("ConstTimeFormatClock");
    OsTimeDesc desc = {};
    OsTimeGetLocalDesc(time, &desc);
    uint32_t hour = desc.hour;
    const wchar_t* suffix = L"";
    if (!(flags & OS_TIME_FORMAT_24H) && (flags & OS_TIME_FORMAT_AMPM)) {
        suffix = hour < 12 ? L" AM" : L" PM";
        hour   = hour % 12 ? hour % 12 : 12;
    }
    wchar_t text[16];
    StrPrintf(text, 16, (flags & OS_TIME_FORMAT_LEADING) ? L"%02u:%02u%s" : L"%u:%02u%s", hour, desc.minute, suffix);
    return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)});
}
