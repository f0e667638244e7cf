// The local check of an account e-mail address, before anything is sent.
#pragma once
#include <cstdint>

enum : uint32_t {
    VALIDATE_EMAIL_OK         = 0,
    VALIDATE_EMAIL_INCOMPLETE = 27,  // the pattern does not match
    VALIDATE_EMAIL_BAD_CHAR   = 28,
    VALIDATE_EMAIL_TOO_LONG   = 30,
};
// Flags: 2 the pattern "*@*" (else "*@*.*"); 4 a backslash counts as the at
// sign and ';' is accepted.
enum : uint32_t {
    VALIDATE_EMAIL_SHORT_PATTERN = 0x2,
    VALIDATE_EMAIL_BACKSLASH     = 0x4,
};

// 1 for a-z, 0-9, '+', '-', '.', '@', '_' (with flag 4 also ';' and '\').
uint32_t ValidateEmailChar(wchar_t ch, uint32_t flags);
// Lower-cases src (ASCII) and checks it against the pattern. dest (cchMaxDst
// characters with the terminator, never 0) receives the checked text with each
// refused character shown as '#', cut to fit. Refused: a character that may
// not appear in an address, a last character that is not a letter or digit,
// '+' after the at sign, a second at sign, and a dot or at sign right after
// another. A part of the pattern left empty or unmatched is incomplete; a
// refused character wins over an empty part, an unmatched literal over both,
// and a text too long for dest over everything.
uint32_t ValidateEmail(wchar_t* dest, const wchar_t* src, uint32_t cchMaxDst, uint32_t flags);
