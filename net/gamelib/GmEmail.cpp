// The local e-mail address check.
#include "net/gamelib/GmEmail.h"
#include "base/os/win32/exe/Err.h"

uint32_t ValidateEmailChar(wchar_t ch, uint32_t flags) {
    if ((ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9'))
        return 1;
    switch (ch) {
    case L'+':
    case L'-':
    case L'.':
    case L'@':
    case L'_':
        return 1;
    case L';':
    case L'\\':
        return (flags & VALIDATE_EMAIL_BACKSLASH) ? 1 : 0;
    default:
        return 0;
    }
}

// "*@*" or "*@*.*" with non-empty stars; the at sign is the first one, the
// dot any one after it.
static bool MatchesPattern(const wchar_t* text, uint32_t length, uint32_t flags) {
    auto isAt = [flags](wchar_t c) { return c == L'@' || (c == L'\\' && (flags & VALIDATE_EMAIL_BACKSLASH)); };
    uint32_t at = 0;
    while (at < length && !isAt(text[at]))
        ++at;
    if (at == 0 || at + 1 >= length)
        return false;
    if (flags & VALIDATE_EMAIL_SHORT_PATTERN)
        return true;
    for (uint32_t dot = at + 2; dot + 1 < length; ++dot) {
        if (text[dot] == L'.')
            return true;
    }
    return false;
}

uint32_t ValidateEmail(wchar_t* dest, const wchar_t* src, uint32_t cchMaxDst, uint32_t flags) {
    ASSERT(cchMaxDst);
    ASSERT(dest);
    if (!src)
        src = L"";
    uint32_t length = 0;
    bool     bad    = false;
    for (; src[length]; ++length) {
        if (length + 1 >= cchMaxDst)
            break;
        wchar_t c = src[length];
        if (c >= L'A' && c <= L'Z')
            c = (wchar_t)(c + (L'a' - L'A'));
        if (!ValidateEmailChar(c, flags)) {
            c   = L'#';
            bad = true;
        }
        dest[length] = c;
    }
    dest[length] = 0;
    if (src[length])
        return VALIDATE_EMAIL_TOO_LONG;
    if (bad)
        return VALIDATE_EMAIL_BAD_CHAR;
    return MatchesPattern(dest, length, flags) ? VALIDATE_EMAIL_OK : VALIDATE_EMAIL_INCOMPLETE;
}
