// Time spans and dates in words, as the promotions, the guild roster and
// the play-time notice show them: the game's own texts, so each language
// words them its way.
#include "sk/const/ConstTime.h"

#include "base/rtl/Time.h"
#include "sk/const/ConstText.h"

const wchar_t* ConstTimeFormatElapsed(uint32_t seconds, uint32_t) { return ConstTextElapsed(seconds); }

// Whole hours and the minutes past them; the seconds are dropped.
const wchar_t* ConstTimeFormatHoursMinutes(uint32_t seconds) { return ConstTextHoursMinutes(seconds / 60); }

// The long date of the server's (UTC) day. Times outside what the game's
// seconds count reads as its first or last day rather than wrapping.
const wchar_t* ConstTimeFormatDayDate(uint64_t time) {
    const uint64_t last    = TimeSecondsToFileTime(0xffffffffu);
    const uint32_t seconds = time <= TIME_EPOCH_FILETIME ? 0 : TimeFileTimeToSeconds(time < last ? time : last);
    return ConstTextDate(seconds, CONST_DATE_LONG | CONST_DATE_UTC);
}
