// The local e-mail address check.
#include "net/gamelib/GmEmail.h"
#include "base/os/Err.h"
#include "base/services/NameChars.h"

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

// The address is matched against "*@*" or "*@*.*": a character equal to the
// pattern's next literal matches it, any other belongs to the current star.
uint32_t ValidateEmail(wchar_t* dest, const wchar_t* src, uint32_t cchMaxDst, uint32_t flags) {
    ASSERT(cchMaxDst);
    ASSERT(dest);
    if (!src)
        src = L"";
    const wchar_t* literals = (flags & VALIDATE_EMAIL_SHORT_PATTERN) ? L"@" : L"@.";
    uint32_t       next     = 0;   // index of the next literal to match
    uint32_t       part     = 0;   // characters of the current star
    uint32_t       result   = VALIDATE_EMAIL_OK;
    wchar_t        prev     = 0;
    auto isAt = [flags](wchar_t c) { return c == L'@' || (c == L'\\' && (flags & VALIDATE_EMAIL_BACKSLASH)); };
    auto isSeparator = [&](wchar_t c) { return c == L'.' || isAt(c); };
    uint32_t length = 0;
    for (; src[length]; ++length) {
        if (length + 1 >= cchMaxDst) {
            dest[length] = 0;
            return VALIDATE_EMAIL_TOO_LONG;
        }
        wchar_t c = StrCharToLowerAscii(src[length]);
        bool    literal = literals[next] && (c == literals[next] || (literals[next] == L'@' && isAt(c)));
        if (literal && part == 0)
            result = VALIDATE_EMAIL_INCOMPLETE;  // nothing before the literal
        bool bad = !ValidateEmailChar(c, flags);
        bad      = bad || (!src[length + 1] && !(c >= L'0' && c <= L'9') && !StrIsLetter(c));
        bad      = bad || (c == L'+' && next > 0);
        bad      = bad || (!literal && isAt(c));
        bad      = bad || (isSeparator(c) && prev && isSeparator(prev));
        if (literal) {
            ++next;
            part = 0;
        } else {
            ++part;
        }
        if (bad)
            result = VALIDATE_EMAIL_BAD_CHAR;
        dest[length] = bad ? L'#' : c;
        prev         = c;
    }
    dest[length] = 0;
    return literals[next] ? VALIDATE_EMAIL_INCOMPLETE : result;
}
