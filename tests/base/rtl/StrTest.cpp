// The string helpers: comparison, copies, searches, formatting, tokens, numbers,
// UTF-8 and hashes.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/HashKey.h"
#include "base/rtl/Str.h"
#include "base/os/Mem.h"

#include <cstring>
#include <string>
#include <vector>

TEST(Str, CompareWidthsAndCase) {
    // narrow is the expected result of StrCmp and folded that of StrCmpI; n limits how many
    // characters are compared.
    struct Case { const char* a; const char* b; uint32_t n; int narrow; int folded; };
    // Results are exactly -1, 0 or 1, not just a sign. A limit of 0 makes any two strings equal. Z
    // is 0x5A and sorts below [ at 0x5B, but folded to z, 0x7A, it sorts above, so the folding has
    // to be towards lower case.
    const Case cases[] = {
        {"abc", "abc", STR_UNBOUNDED, 0, 0},
        {"abc", "abd", STR_UNBOUNDED, -1, -1},
        {"abd", "abc", STR_UNBOUNDED, 1, 1},
        {"abc", "abd", 2, 0, 0},
        {"abc", "xyz", 0, 0, 0},
        {"ab", "abc", STR_UNBOUNDED, -1, -1},
        {"ABC", "abc", STR_UNBOUNDED, -1, 0},
        {"a[", "A[", STR_UNBOUNDED, 1, 0},
        {"Z", "[", STR_UNBOUNDED, -1, 1},   // '[' sorts between the capitals and the folded letters
        {"a", "\xE9", STR_UNBOUNDED, 1, 1}, // narrow characters are signed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.narrow, StrCmp(c.a, c.b, c.n)) << c.a << " vs " << c.b;
        EXPECT_EQ(c.folded, StrCmpI(c.a, c.b, c.n)) << c.a << " vs " << c.b;
    }
    // Wide units are unsigned: 0xE9 is above 'a'.
    EXPECT_EQ(-1, StrCmp(L"a", L"\u00E9"));
    // Read as a signed 16-bit number 0xFFFF would be -1 and sort below a.
    EXPECT_EQ(1, StrCmp(L"\xFFFF", L"a"));
    EXPECT_EQ(0, StrCmpI(L"Hello World", L"hELLO wORLD"));
    EXPECT_EQ(-1, StrCmpI(L"\u00C9", L"\u00E9")); // folding is A-Z only
}

TEST(Str, CopyAndAppendStayTerminatedWithinBounds) {
    wchar_t buf[8];
    // The filler shows which characters a call has written and which it has left alone.
    wmemset(buf, L'#', 8);
    // The size counts the terminator: 0 allows no write at all, 1 allows only the terminator.
    StrCopy(buf, L"abc", 0);
    EXPECT_EQ(L'#', buf[0]);
    StrCopy(buf, L"abc", 1);
    EXPECT_EQ(0, buf[0]);
    EXPECT_EQ(L'#', buf[1]);
    EXPECT_EQ(3u, StrCopyLen(buf, L"abc", 8));
    // The return value is the length that was stored, not the length of the source: 4 out of 8.
    // The filler at index 5 also shows that the rest of the buffer isn't padded with zeros.
    EXPECT_EQ(4u, StrCopyLen(buf, L"abcdefgh", 5));
    EXPECT_STREQ(L"abcd", buf);
    EXPECT_EQ(L'#', buf[5]);

    StrCopy(buf, L"ab", 8);
    // The size is that of the whole buffer, not of the free part: two characters are there, five
    // more fit, and the eighth place is the terminator.
    StrAppend(buf, L"cdefghij", 8);
    EXPECT_STREQ(L"abcdefg", buf);
    // A destination without a terminator is cut at chars - 1.
    wchar_t raw[4] = {L'x', L'y', L'z', L'w'};
    StrAppend(raw, L"q", 4);
    EXPECT_STREQ(L"xyz", raw);

    char n[6];
    StrCopy(n, "hi", 6);
    StrAppend(n, " there", 6);
    EXPECT_STREQ("hi th", n);

    StrCopyLower(buf, L"MiXeD\u00C9", 8);
    EXPECT_STREQ(L"mixed\u00C9", buf);
    wchar_t low[] = L"ABCDEF";
    // The limit counts like a buffer size, so 4 lowers three characters and leaves the fourth as
    // it was.
    StrLower(low, 4);
    EXPECT_STREQ(L"abcDEF", low);

    EXPECT_EQ(3u, StrLen(L"abc"));
    // Byte sizes include the terminator: four wide characters of two bytes each are 8.
    EXPECT_EQ(8u, StrBytes(L"abc"));
    EXPECT_EQ(4u, StrBytes("abc"));
}

TEST(Str, Search) {
    const wchar_t* s = L"a.b.c";
    EXPECT_EQ(s + 1, StrChr(s, L'.'));
    // The limit of 4 covers indexes 0 to 3, and the c stands at 4.
    EXPECT_EQ(nullptr, StrChr(s, L'c', 4));
    // The forward search can find the terminator, while the backward search never matches it.
    EXPECT_EQ(s + 5, StrChr(s, L'\0'));
    EXPECT_EQ(s + 3, StrRChr(s, L'.'));
    EXPECT_EQ(nullptr, StrRChr(s, L'\0'));
    EXPECT_EQ(nullptr, StrRChr(L"", L'a'));
    EXPECT_EQ(s, StrStr(s, L""));
    EXPECT_EQ(s + 2, StrStr(s, L"b.c"));
    EXPECT_EQ(nullptr, StrStr(s, L"c.d"));
    EXPECT_EQ(nullptr, StrStr(L"", L"a"));
    const char* t = "Path\\To\\File.TXT";
    EXPECT_EQ(t + 12, StrStrI(t, ".txt"));
    EXPECT_EQ(nullptr, StrStr(t, ".txt"));
    EXPECT_EQ(t + 7, StrRChr(t, '\\'));
}

TEST(Str, DupAndCharHelpers) {
    wchar_t* d = StrDup(L"copy me");
    EXPECT_STREQ(L"copy me", d);
    // Seven characters and the terminator take 16 bytes. The copy belongs to the caller, who
    // releases it with MemFree; that holds for the empty string too.
    EXPECT_GE(MemSize(d), 16u);
    MemFree(d);
    char* n = StrDup("");
    EXPECT_STREQ("", n);
    MemFree(n);

    struct Case { uint16_t in, out; };
    // This function also lowers accented Latin-1 letters, unlike StrLower and StrCmpI, which fold
    // only A to Z. 0xD7, 0xD8 and 0xDE lie within the range and stay unchanged.
    const Case lower[] = {{0x41, 0x61}, {0x5A, 0x7A}, {0x40, 0x40}, {0xC0, 0xE0}, {0xC9, 0xE9}, {0xD6, 0xF6},
                          {0xD7, 0xD7}, {0xD8, 0xD8}, {0xD9, 0xF9}, {0xDD, 0xFD}, {0xDE, 0xDE}, {0x100, 0x100}};
    for (const Case& c : lower)
        EXPECT_EQ(c.out, (uint16_t)StrCharToLower(wchar_t(c.in))) << std::hex << c.in;
    // Only the low four bits count: 0x30 gives the digit for 0 and 0xFF the digit for 15.
    EXPECT_EQ('0', StrHexDigit(0x30));
    EXPECT_EQ('F', StrHexDigit(0xFF));
}

TEST(Str, PrintfCutsAndReturnsCharsMinusOne) {
    char n[32];
    memset(n, '#', sizeof(n));
    // A cut result returns size - 1, here 7. The same 7 comes back for a text of seven characters
    // that fits, so the return value alone doesn't tell a caller that text was lost.
    EXPECT_EQ(7, StrPrintf(n, 8, "%s", "01234567890123456789"));
    EXPECT_STREQ("0123456", n);
    EXPECT_EQ('#', n[8]);
    // Exactly the size without room for the terminator is a cut too.
    EXPECT_EQ(7, StrPrintf(n, 8, "%s", "abcdefgh"));
    EXPECT_STREQ("abcdefg", n);
    EXPECT_EQ(7, StrPrintf(n, 32, "%s", "abcdefg"));
    EXPECT_EQ(0, StrPrintf(n, 0, "%s", "abc"));
    // One character of space goes to the terminator, so the text is empty but still terminated.
    EXPECT_EQ(0, StrPrintf(n, 1, "%s", "abc"));
    EXPECT_EQ(0, n[0]);

    wchar_t w[8];
    EXPECT_EQ(7, StrPrintf(w, 8, L"%d-%d", 12345, 67890));
    EXPECT_STREQ(L"12345-6", w);
}

TEST(Str, PrintfFollowsRunTimeWidthRules) {
    // Wide format: %s is wide, %S narrow. Narrow format: %s narrow, %S wide.
    wchar_t w[64];
    EXPECT_EQ(10, StrPrintf(w, 64, L"%s|%S", L"wide\u00E9", "narr"));
    EXPECT_STREQ(L"wide\u00E9|narr", w);
    char n[64];
    EXPECT_EQ(9, StrPrintf(n, 64, "%s|%S", "narr", L"wide"));
    EXPECT_STREQ("narr|wide", n);
    // The length is 8 + 1 + 10 + 1 + 2 = 22. The value 4000000000 is above the signed range and
    // must print as unsigned.
    EXPECT_EQ(22, StrPrintf(n, 64, "%08x %u %d", 0xBEEFu, 4000000000u, -5));
    EXPECT_STREQ("0000beef 4000000000 -5", n);
    // Text passed as an argument is never interpreted.
    EXPECT_EQ(5, StrPrintf(w, 64, L"%s", L"100%d"));
    EXPECT_STREQ(L"100%d", w);
}

TEST(Str, Tokenize) {
    struct Case { const wchar_t* input; const wchar_t* seps; uint32_t chars; std::wstring expected; };
    // Quotes group text only when the quote is itself among the separators. A token longer than
    // its buffer is cut and its rest skipped, so toolongtoken gives too and not a second token
    // made of the remainder.
    const Case cases[] = {
        {L"alpha \"beta gamma\"", L" \"", 64, L"[alpha][beta gamma]"},
        {L"  a  b ", L" ", 64, L"[a][b]"},
        {L"a,\"b,c\",d", L",", 64, L"[a][\"b][c\"][d]"},   // a quote outside the set is plain
        {L"\"\" x", L" \"", 64, L"[][x]"},                  // empty quoted token
        {L"\"open ended", L" \"", 64, L"[open ended]"},
        {L"toolongtoken next", L" ", 4, L"[too][nex]"},
        {L"", L" ", 8, L""},
        {L"   ", L" ", 8, L""},
    };
    for (const Case& c : cases) {
        const wchar_t* p = c.input;
        wchar_t tok[64];
        std::wstring got;
        // Ends the loop after nine tokens if the cursor ever stops moving, so a mistake gives a
        // failed comparison instead of a hang.
        int guard = 0;
        while (StrTokenize(&p, tok, c.chars, c.seps) && ++guard < 10)
            got += L"[" + std::wstring(tok) + L"]";
        EXPECT_EQ(c.expected, got) << "input " << testing::PrintToString(std::wstring(c.input));
        // When no token is left the cursor must have reached the end of the input, trailing
        // separators included.
        EXPECT_EQ(0, *p);
    }
    // The cursor stops after the closing quote.
    const wchar_t* p = L"\"ab\"cd";
    wchar_t tok[8];
    EXPECT_EQ(1, StrTokenize(&p, tok, 8, L"\""));
    EXPECT_STREQ(L"cd", p);
}

TEST(Str, NumberConversions) {
    wchar_t* we;
    // Receives the place where parsing stopped, here the first character that is no digit.
    EXPECT_EQ(-42, StrToInt(L"-42z", &we, 10));
    EXPECT_EQ(L'z', *we);
    char* ne;
    EXPECT_EQ(255, StrToInt("ff", &ne, 16));
    EXPECT_EQ(0xFFFFFFFFu, StrToUnsigned("4294967295", &ne, 10));
    // Base 0 takes the base from the prefix, so 0x10 is read as 16.
    EXPECT_EQ(0x10u, StrToUnsigned(L"0x10", &we, 0));
    EXPECT_FLOAT_EQ(1.5f, StrToFloat("1.5", &ne));
}

TEST(Str, Utf8Encode) {
    char buf[16];
    memset(buf, '#', sizeof(buf));
    // The euro sign takes three bytes and the terminator a fourth, so a size of 3 stores nothing
    // but the terminator.
    EXPECT_EQ(0u, StrToUtf8(buf, L"\u20AC", 3));
    EXPECT_EQ(0, buf[0]);
    EXPECT_EQ(3u, StrToUtf8(buf, L"\u20AC", 4));
    EXPECT_EQ("\xE2\x82\xAC", std::string(buf));
    EXPECT_EQ(6u, StrToUtf8(buf, L"A\u00E9\u4E2D", 16));
    EXPECT_EQ("A\xC3\xA9\xE4\xB8\xAD", std::string(buf));
    // A character that does not fit stops the encoding; no partial form.
    memset(buf, '#', sizeof(buf));
    // The first two characters take 1 + 2 = 3 bytes. The third would need three more plus the
    // terminator, 7 in all, and only 6 are there.
    EXPECT_EQ(3u, StrToUtf8(buf, L"A\u00E9\u4E2D", 6));
    EXPECT_EQ("A\xC3\xA9", std::string(buf));
    // Surrogates are encoded one by one.
    EXPECT_EQ(6u, StrToUtf8(buf, L"\xD83D\xDE00", 16));
    EXPECT_EQ("\xED\xA0\xBD\xED\xB8\x80", std::string(buf));
    memset(buf, '#', sizeof(buf));
    EXPECT_EQ(0u, StrToUtf8(buf, L"abc", 0));
    EXPECT_EQ('#', buf[0]);

    // The result is a buffer size, so it counts the terminator: 1 + 2 + 3 + 1 = 7. The limit
    // counts characters, not bytes: two of them need 1 + 2 + 1 = 4.
    EXPECT_EQ(7u, StrUtf8Bytes(L"A\u00E9\u4E2D"));
    EXPECT_EQ(1u, StrUtf8Bytes(L"A\u00E9\u4E2D", 0));
    EXPECT_EQ(4u, StrUtf8Bytes(L"A\u00E9\u4E2D", 2));
}

TEST(Str, Utf8DecodeHandlesMalformedInput) {
    struct Case { const char* in; uint32_t chars; std::u16string out; };
    // The output is whatever bits were gathered when a form ends early. 0xE4 alone leaves its low
    // four bits, 4; with 0xB8 behind it the value is 4 x 64 + 0x38 = 0x138. chars includes the
    // terminator, so 4 keeps three letters of abcdef and 1 keeps none.
    const Case cases[] = {
        {"\xC3\xA9", 8, u"\u00E9"},
        {"\xA9", 8, u""},                        // stray continuation byte skipped
        {"\xE4", 8, u"\u0004"},                  // terminator inside a form ends the input
        {"\xE4\xB8", 8, u"\u0138"},
        {"\xE4\xB8\xAD!", 8, u"\u4E2D!"},
        {"\xF0\x9F\x98\x80", 8, u""},            // 4-byte lead and its continuations skipped
        {"\xC3" "A" "B", 8, u"\u0003B"},         // a non-continuation follower is consumed, adds nothing
        {"abcdef", 4, u"abc"},
        {"abc", 1, u""},
    };
    for (const Case& c : cases) {
        wchar_t buf[8];
        uint32_t n = StrFromUtf8(buf, c.in, c.chars);
        EXPECT_EQ(c.out.size(), n);
        // The cast relies on wchar_t being 16 bits wide, as it is on Windows.
        EXPECT_EQ(c.out, std::u16string((const char16_t*)buf)) << testing::PrintToString(std::string(c.in));
    }
    wchar_t untouched = L'#';
    // The destination is a single character, and a size of 0 must not even write a terminator to
    // it.
    EXPECT_EQ(0u, StrFromUtf8(&untouched, "abc", 0));
    EXPECT_EQ(L'#', untouched);
}

TEST(Str, HashValuesAreFixed) {
    EXPECT_EQ(0x325D1EAEu, StrHash(L""));
    EXPECT_EQ(0x325D1EAEu, StrHash(""));
    EXPECT_EQ(0x325D1EAEu, StrHash(L"anything", 0));
    EXPECT_EQ(0xB12F57ABu, StrHash(L"Skarnhold"));
    // Plain ASCII text hashes alike in both widths, so a narrow and a wide spelling of a name can
    // be matched by hash.
    EXPECT_EQ(0xB12F57ABu, StrHash("Skarnhold"));
    EXPECT_EQ(0x34EA7428u, StrHash(L"ABC"));
    // The folding is towards capitals: hashing abc without case gives the value of ABC, not that
    // of abc. An ordinary hash can stand in for the folded one only if its text is in capitals.
    EXPECT_EQ(StrHash(L"ABC"), StrHashI(L"abc"));
    EXPECT_EQ(StrHash(L"ABC"), StrHashI(L"aBc"));
    EXPECT_EQ(StrHash(L"Skarn"), StrHash(L"Skarnhold", 5));
    // Narrow bytes are sign-extended; wide units are not.
    EXPECT_EQ(0x2ACFB817u, StrHash("\xE9x"));
    // The same character code gives a different hash than the narrow string above, so the match
    // between widths ends at characters from 0x80 up.
    EXPECT_EQ(0xE55BF917u, StrHash(L"\u00E9x"));
}

// The expected numbers are constants, so a change to the table or to the mixing fails here instead
// of silently giving other keys.
TEST(HashKey, ValuesAreFixed) {
    EXPECT_EQ(0x2EB3C21Du, HASH_BYTE_TABLE[0]);
    EXPECT_EQ(0x35699E30u, HASH_BYTE_TABLE[3]);
    EXPECT_EQ(0xFE23282Bu, HASH_BYTE_TABLE[255]);
    EXPECT_EQ(0x325D1EAEu, HashKeyFromBytes("", 0));
    EXPECT_EQ(0x6714BF69u, HashKeyFromBytes("archive", 7));
    EXPECT_EQ(0x8B80A2B4u, HashKeyU32(0x12345678));
    EXPECT_EQ(0xB886A11Bu, HashKeyU64(0x0102030405060708ull));
    // Every table entry takes part: this value pins the whole table.
    uint8_t all[256];
    for (int i = 0; i < 256; ++i)
        all[i] = uint8_t(i);
    EXPECT_EQ(0x028C6EA4u, HashKeyFromBytes(all, 256));
}

TEST(Str, PrintfAppendGrowsByWindows) {
    TArray<char> s;
    std::string big(300, 'x');
    StrPrintfAppend(&s, "%s", big.c_str());
    // Count includes the terminator: 300 + 1. The next append overwrites it and writes a new one,
    // 301 - 1 + 3 + 1 = 304.
    EXPECT_EQ(301u, s.Count());
    EXPECT_GE(s.AllocCount(), 512u);
    EXPECT_EQ(big, std::string(s.Ptr()));
    StrPrintfAppend(&s, "-%d", 42);
    EXPECT_EQ(304u, s.Count());
    EXPECT_EQ(big + "-42", std::string(s.Ptr()));

    // A string without a terminator keeps all its characters.
    TArray<wchar_t> w;
    // Only the two letters are added, with no terminator. The append must therefore not assume
    // that the last element can be overwritten; a and b stay, and 2 + 2 + 1 gives 5.
    w.Append(L"ab", 2);
    StrPrintfAppend(&w, L"%s%S", L"c", "d");
    EXPECT_EQ(5u, w.Count());
    EXPECT_STREQ(L"abcd", w.Ptr());
    // Exactly one window of text needs the next window for its terminator.
    TArray<wchar_t> edge;
    StrPrintfAppend(&edge, L"%s", std::wstring(128, L'y').c_str());
    EXPECT_EQ(129u, edge.Count());
}

TEST(Str, PrintfAppendStopsOnUnconvertibleText) {
    // The run-time answers -1 whatever the window for a character it cannot
    // convert to the narrow code page; the append must end, terminated.
    TArray<char> s;
    StrPrintfAppend(&s, "ok %S", L"\x4E2D\x4E2D");
    // How much of the text is kept is left open. What counts is that the string ends in a
    // terminator and that its size stayed small, which shows that the append didn't keep growing
    // its window.
    ASSERT_GE(s.Count(), 1u);
    EXPECT_EQ(0, *s.Top());
    EXPECT_LT(s.Count(), 200u);
    StrPrintfAppend(&s, "%s", "next");
    // The search stops at the first terminator, so it finds the new text only if no stray
    // terminator was left in front of it.
    EXPECT_NE(nullptr, StrStr(s.Ptr(), "next"));
}

TEST(Str, TokenizeIntoGrowableString) {
    // 700 characters don't fit a first small window, so the token has to be gathered while the
    // array grows.
    std::wstring longToken(700, L'z');
    std::wstring input = L"  " + longToken + L" \"quoted text\" \"\"";
    // The cursor points into input, which must stay alive and unchanged until the loop ends.
    const wchar_t* p = input.c_str();
    std::vector<std::wstring> tokens;
    for (;;) {
        TArray<wchar_t> tok;
        // The return value ends the loop, not an empty token: the pair of quotes at the end is a
        // real token with no text.
        if (!StrTokenize(&p, &tok, L" \""))
            break;
        tokens.push_back(tok.Ptr());
        // The array counts its terminator, so it is one longer than the text, and 1 for the empty
        // token.
        EXPECT_EQ(tokens.back().size() + 1, tok.Count());
    }
    ASSERT_EQ(3u, tokens.size());
    EXPECT_EQ(longToken, tokens[0]);
    EXPECT_EQ(L"quoted text", tokens[1]);
    EXPECT_EQ(L"", tokens[2]);
}
