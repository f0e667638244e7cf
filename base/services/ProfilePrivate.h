// What the profile module shows its tests: the parser on text in memory.
#pragma once
#include "base/services/Profile.h"

// Parses zero-terminated UTF-16 text into the profile (pending files first).
// Text without the mark U+FEFF first is refused with a log line.
void ProfileParseText(HProfile profile, const wchar_t* text);
