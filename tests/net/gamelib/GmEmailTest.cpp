// The local e-mail address check: patterns, refused characters and lengths.
#include "net/gamelib/GmEmail.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row goes once through ValidateEmail, which writes a lower-case copy with refused characters
// turned into # and returns a single code. A missing part can outrank a refused character:
// player\domain with flags 2 gives INCOMPLETE although its backslash is marked, while player@ with
// flags 2 gives BAD_CHAR. The plus sign passes before the @ and is refused after it.
TEST(GmEmail, PatternsCharactersAndLengthsGiveTheirCodesAndAMarkedCopy) {
    struct Case {
        const wchar_t* src;
        uint32_t       flags;
        uint32_t       max;
        uint32_t       code;
        const wchar_t* copy;
    } cases[] = {
        {L"Player@Example.COM", 0, 64, VALIDATE_EMAIL_OK, L"player@example.com"},
        {L"player@example", 0, 64, VALIDATE_EMAIL_INCOMPLETE, L"player@example"},
        {L"player@example", 6, 64, VALIDATE_EMAIL_OK, L"player@example"},
        {L"player\\domain", 6, 64, VALIDATE_EMAIL_OK, L"player\\domain"},
        {L"player\\domain", 2, 64, VALIDATE_EMAIL_INCOMPLETE, L"player#domain"},
        {L"player", 6, 64, VALIDATE_EMAIL_INCOMPLETE, L"player"},
        {L"@example.com", 0, 64, VALIDATE_EMAIL_INCOMPLETE, L"@example.com"},
        {L"player@", 2, 64, VALIDATE_EMAIL_BAD_CHAR, L"player#"},
        {L"player@.com", 0, 64, VALIDATE_EMAIL_BAD_CHAR, L"player@#com"},
        {L"player@example.", 0, 64, VALIDATE_EMAIL_BAD_CHAR, L"player@example#"},
        {L"a@b.c", 0, 64, VALIDATE_EMAIL_OK, L"a@b.c"},
        {L"a@b", 0, 64, VALIDATE_EMAIL_INCOMPLETE, L"a@b"},
        {L"a..b@c.d", 0, 64, VALIDATE_EMAIL_BAD_CHAR, L"a.#b@c.d"},
        {L"a@b.c.", 0, 64, VALIDATE_EMAIL_BAD_CHAR, L"a@b.c#"},
        {L"a+b@c.d", 0, 64, VALIDATE_EMAIL_OK, L"a+b@c.d"},
        {L"a@b+c.d", 0, 64, VALIDATE_EMAIL_BAD_CHAR, L"a@b#c.d"},
        {L"a@b@c.d", 0, 64, VALIDATE_EMAIL_BAD_CHAR, L"a@b#c.d"},
        {L"pl ayer@x.y", 0, 64, VALIDATE_EMAIL_BAD_CHAR, L"pl#ayer@x.y"},
        {L"a;b@x.y", 4, 64, VALIDATE_EMAIL_OK, L"a;b@x.y"},
        {L"\x00e9@x.y", 0, 64, VALIDATE_EMAIL_BAD_CHAR, L"#@x.y"},
        {L"", 0, 64, VALIDATE_EMAIL_INCOMPLETE, L""},
        {L"abcd@x.yz", 0, 9, VALIDATE_EMAIL_TOO_LONG, L"abcd@x.y"},
        {L"abcd@x.y", 0, 9, VALIDATE_EMAIL_OK, L"abcd@x.y"},
    };
    for (const Case& c : cases) {
        // Must hold at least the largest max in the table, 64.
        wchar_t dest[64];
        EXPECT_EQ(c.code, ValidateEmail(dest, c.src, c.max, c.flags)) << c.flags << " " << std::wstring(c.src).size();
        EXPECT_EQ(std::wstring(c.copy), std::wstring(dest));
    }
}

}  // namespace
