// The user's locale as the game's territories see it.
#include "base/os/win32/OsLocale.h"

#include <windows.h>

int32_t OsGetLocaleTerritory() {
    wchar_t code[8] = {};
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, code, 8))
        return -1;
    uint32_t number = 0;
    for (const wchar_t* c = code; *c >= L'0' && *c <= L'9' && number < 100000; ++c)
        number = number * 10 + (uint32_t)(*c - L'0');
    if (number == 1 || number == 2)
        return 0;
    return number == 82 ? 1 : -1;
}
