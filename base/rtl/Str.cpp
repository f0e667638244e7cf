// String primitives for wide (UTF-16) and narrow strings, formatting through
// the C run-time's own printf family, UTF-8 conversion and the string hashes.
#include "base/rtl/Str.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

// Comparison value of a character: wide units unsigned, narrow bytes signed.
static inline int StrCharValue(wchar_t ch) { return (int)(uint16_t)ch; }
// The cast through signed char fixes the sign whatever the compiler's plain char is: 0x80 becomes
// -128 and so sorts before 'A' (65), and the narrow hash sees the same negative value.
static inline int StrCharValue(char ch) { return (int)(signed char)ch; }

// The ASCII-only fold works on one unit without looking at the locale or its neighbours, so it can
// run in place and keeps a string's length.
template <typename C>
static inline C StrFoldLower(C ch) {
    return (ch >= 'A' && ch <= 'Z') ? C(ch + ('a' - 'A')) : ch;
}

// The pointer difference counts elements, not bytes, for both widths; StrBytes for wide text
// therefore doubles it after adding the terminator, so "hello" gives (5 + 1) * 2 = 12.
template <typename C>
static uint32_t StrLenT(const C* str) {
    const C* p = str;
    while (*p)
        ++p;
    return uint32_t(p - str);
}

uint32_t StrLen(const wchar_t* str) { return StrLenT(str); }
uint32_t StrLen(const char* str) { return StrLenT(str); }
uint32_t StrBytes(const wchar_t* str) { return (StrLenT(str) + 1) * 2; }
uint32_t StrBytes(const char* str) { return StrLenT(str) + 1; }

// FOLD is a compile-time choice shared by StrCmp and StrCmpI. Because folding goes to lower case,
// the order against punctuation differs between them: 'Z' (0x5A) sorts before '_' (0x5F) in
// StrCmp, but after it in StrCmpI, where it counts as 0x7A.
template <typename C, bool FOLD>
static int StrCmpT(const C* a, const C* b, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        C ca = a[i];
        C cb = b[i];
        if (FOLD) {
            ca = StrFoldLower(ca);
            cb = StrFoldLower(cb);
        }
        int va = StrCharValue(ca);
        int vb = StrCharValue(cb);
        if (va != vb)
            return va > vb ? 1 : -1;
        // Reached only with equal characters, so testing one side is enough to know that both
        // strings end here; going on would read past both terminators.
        if (!ca)
            break;
    }
    return 0;
}

int StrCmp(const wchar_t* a, const wchar_t* b, uint32_t n) { return StrCmpT<wchar_t, false>(a, b, n); }
int StrCmp(const char* a, const char* b, uint32_t n) { return StrCmpT<char, false>(a, b, n); }
int StrCmpI(const wchar_t* a, const wchar_t* b, uint32_t n) { return StrCmpT<wchar_t, true>(a, b, n); }
int StrCmpI(const char* a, const char* b, uint32_t n) { return StrCmpT<char, true>(a, b, n); }

template <typename C, bool LOWER>
static uint32_t StrCopyT(C* dest, const C* src, uint32_t chars) {
    if (!chars)
        return 0;
    uint32_t i = 0;
    // Writing the bound as i + 1 < chars keeps one place for the terminator. With chars 4 and
    // "hello", i stops at 3, dest holds "hel" plus the zero, and 3 is returned.
    for (; i + 1 < chars && src[i]; ++i)
        dest[i] = LOWER ? StrFoldLower(src[i]) : src[i];
    dest[i] = 0;
    return i;
}

void StrCopy(wchar_t* dest, const wchar_t* src, uint32_t chars) { StrCopyT<wchar_t, false>(dest, src, chars); }
void StrCopy(char* dest, const char* src, uint32_t chars) { StrCopyT<char, false>(dest, src, chars); }
uint32_t StrCopyLen(wchar_t* dest, const wchar_t* src, uint32_t chars) {
    return StrCopyT<wchar_t, false>(dest, src, chars);
}
void StrCopyLower(wchar_t* dest, const wchar_t* src, uint32_t chars) { StrCopyT<wchar_t, true>(dest, src, chars); }

void StrLower(wchar_t* str, uint32_t chars) {
    for (uint32_t i = 0; i + 1 < chars && str[i]; ++i)
        str[i] = StrFoldLower(str[i]);
}

// Finds the end of dest, then lets StrCopyT fill what is left of the same buffer. With chars 8 and
// dest "hello", end is 5 and 3 places remain, so appending "abc" yields "helloab".
template <typename C>
static void StrAppendT(C* dest, const C* src, uint32_t chars) {
    if (!chars)
        return;
    uint32_t end = 0;
    // Stopping at chars - 1 leaves chars - end at 1 or more, so the copy below always has room to
    // write a terminator, even over a dest that had none.
    while (end < chars - 1 && dest[end])
        ++end;
    StrCopyT<C, false>(dest + end, src, chars - end);
}

void StrAppend(wchar_t* dest, const wchar_t* src, uint32_t chars) { StrAppendT(dest, src, chars); }
void StrAppend(char* dest, const char* src, uint32_t chars) { StrAppendT(dest, src, chars); }

template <typename C>
static const C* StrChrT(const C* str, C ch, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        // The match is tested before the terminator check; in the other order a search for 0 could
        // not return the terminator's place.
        if (str[i] == ch)
            return str + i;
        if (!str[i])
            break;
    }
    return nullptr;
}

const wchar_t* StrChr(const wchar_t* str, wchar_t ch, uint32_t n) { return StrChrT(str, ch, n); }
const char* StrChr(const char* str, char ch, uint32_t n) { return StrChrT(str, ch, n); }

template <typename C>
static const C* StrRChrT(const C* str, C ch) {
    const C* found = nullptr;
    for (; *str; ++str) {
        if (*str == ch)
            found = str;
    }
    return found;
}

const wchar_t* StrRChr(const wchar_t* str, wchar_t ch) { return StrRChrT(str, ch); }
const char* StrRChr(const char* str, char ch) { return StrRChrT(str, ch); }

// Tries each start position in turn, comparing until sub runs out (found) or a character differs.
// The time grows with the product of both lengths in the worst case.
template <typename C, bool FOLD>
static const C* StrStrT(const C* str, const C* sub) {
    for (;; ++str) {
        uint32_t i = 0;
        for (;; ++i) {
            // Testing sub first makes an empty sub match at once, also in an empty str. It also
            // bounds the reads of str: its terminator differs from the nonzero sub[i], so the
            // inner loop stops there.
            if (!sub[i])
                return str;
            C a = str[i];
            C b = sub[i];
            if (FOLD) {
                a = StrFoldLower(a);
                b = StrFoldLower(b);
            }
            if (a != b)
                break;
        }
        if (!*str)
            return nullptr;
    }
}

const wchar_t* StrStr(const wchar_t* str, const wchar_t* sub) { return StrStrT<wchar_t, false>(str, sub); }
const char* StrStr(const char* str, const char* sub) { return StrStrT<char, false>(str, sub); }
const wchar_t* StrStrI(const wchar_t* str, const wchar_t* sub) { return StrStrT<wchar_t, true>(str, sub); }
const char* StrStrI(const char* str, const char* sub) { return StrStrT<char, true>(str, sub); }

// StrBytes includes the terminator, so the copied block is already a complete string: "ab" copies
// 6 bytes here and 3 in the narrow overload.
wchar_t* StrDup(const wchar_t* str) {
    return (wchar_t*)MemAllocCopy(str, StrBytes(str), 0, __FILE__, __LINE__);
}

char* StrDup(const char* str) {
    return (char*)MemAllocCopy(str, StrBytes(str), 0, __FILE__, __LINE__);
}

wchar_t StrCharToLower(wchar_t ch) {
    uint16_t c = (uint16_t)ch;
    // The ranges are compared on the unsigned 16-bit value. 0xD7, 0xD8 and 0xDE lie outside them
    // and come back unchanged.
    if ((c >= 0x41 && c <= 0x5A) || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD9 && c <= 0xDD))
        return wchar_t(c + 0x20);
    return ch;
}

char StrHexDigit(uint32_t value) {
    return "0123456789ABCDEF"[value & 0xF];
}

// The run-time's legacy formatters: -1 when the text does not fit, the count
// itself (and no terminator) when it fits exactly without its terminator.
static int StrFormatRaw(wchar_t* dest, size_t chars, const wchar_t* format, va_list args) {
    return _vsnwprintf(dest, chars, format, args);
}

static int StrFormatRaw(char* dest, size_t chars, const char* format, va_list args) {
    return _vsnprintf(dest, chars, format, args);
}

// Turns the two overflow answers of StrFormatRaw into one terminated result. It hands args
// straight to the run-time, so a caller of StrPrintfV that needs its list again must pass a
// va_copy.
template <typename C>
static int StrPrintfVT(C* dest, uint32_t chars, const C* format, va_list args) {
    if (!chars)
        return 0;
    int result = StrFormatRaw(dest, chars, format, args);
    // With chars 4, "abc" returns 3 and is already terminated; "abcd" returns 4 without a
    // terminator and "abcde" returns -1. The last two both end as "abc" with result 3, so a cut
    // looks the same as an exact fit of 3.
    if (result < 0 || (uint32_t)result >= chars) {
        dest[chars - 1] = 0;
        result = int(chars - 1);
    }
    uint32_t count = chars;
    ASSERT(result <= (int)count);
    return result;
}

int StrPrintfV(wchar_t* dest, uint32_t chars, const wchar_t* format, va_list args) {
    return StrPrintfVT(dest, chars, format, args);
}

int StrPrintfV(char* dest, uint32_t chars, const char* format, va_list args) {
    return StrPrintfVT(dest, chars, format, args);
}

int StrPrintf(wchar_t* dest, uint32_t chars, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = StrPrintfVT(dest, chars, format, args);
    va_end(args);
    return result;
}

int StrPrintf(char* dest, uint32_t chars, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = StrPrintfVT(dest, chars, format, args);
    va_end(args);
    return result;
}

// Measures without writing. A negative answer means that the text cannot be formatted at any size,
// which StrPrintfAppendVT uses to tell that case from a window that is too small.
static int StrFormatCount(const wchar_t* format, va_list args) { return _vscwprintf(format, args); }
static int StrFormatCount(const char* format, va_list args) { return _vscprintf(format, args); }

// Formats directly into the array's tail, enlarging it until the text and its terminator fit, then
// trims the surplus. Each pass works on a copy of args, because formatting consumes a va_list and
// the next pass needs it from the start.
template <typename C>
static void StrPrintfAppendVT(TArray<C>* dest, const C* format, va_list args) {
    uint32_t n = dest->Count();
    // An existing terminator is overwritten by the new text; keeping it would end the string
    // before the appended part. An empty array, or one whose last element is not 0, is appended to
    // as it stands.
    if (n && !dest->Ptr()[n - 1])
        --n;
    int result = 0;
    for (uint32_t window = 128;; window *= 2) {
        dest->Resize(n + window, n + window);
        C* out = dest->Ptr() + n;
        va_list copy;
        va_copy(copy, args);
        result = StrFormatRaw(out, window, format, copy);
        va_end(copy);
        // The strict comparison demands room for the terminator. A text of exactly 128 characters
        // fills the first window without one, so it is formatted again at 256.
        if (result >= 0 && (uint32_t)result < window)
            break;
        if (result < 0) {
            // -1 is also the run-time's answer to a text it cannot convert;
            // a bigger window would not help then.
            va_copy(copy, args);
            int needed = StrFormatCount(format, copy);
            va_end(copy);
            if (needed < 0) {
                // Formatting has failed for good, so the last place of the window is zeroed to
                // bound the length scan, and what precedes the first zero becomes the result.
                out[window - 1] = 0;
                result = (int)StrLenT(out);
                break;
            }
        }
    }
    // Old text, new text and one terminator: 5 characters kept and 3 appended give a count of 9.
    uint32_t count = n + (uint32_t)result + 1;
    dest->Trim(count);
    ASSERT(!*dest->Top());
}

void StrPrintfAppendV(TArray<char>* dest, const char* format, va_list args) {
    StrPrintfAppendVT(dest, format, args);
}

void StrPrintfAppend(TArray<wchar_t>* dest, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    StrPrintfAppendVT(dest, format, args);
    va_end(args);
}

void StrPrintfAppend(TArray<char>* dest, const char* format, ...) {
    va_list args;
    va_start(args, format);
    StrPrintfAppendVT(dest, format, args);
    va_end(args);
}

// The test of ch comes first because StrChrT also finds the set's own terminator; without it the
// end of the text would count as a separator and the skipping loops would run past it.
static inline bool StrIsSeparator(wchar_t ch, const wchar_t* separators) {
    return ch && StrChrT(separators, ch, STR_UNBOUNDED);
}

int StrTokenize(const wchar_t** cursor, wchar_t* dest, uint32_t chars, const wchar_t* separators) {
    const wchar_t* p = *cursor;
    bool quoted = false;
    while (StrIsSeparator(*p, separators)) {
        wchar_t skipped = *p++;
        // An opening quote ends the skipping at once, so separators right behind it belong to the
        // token. With space and quote in the set, the text "a b" in quotes gives one token, a b.
        if (skipped == L'"') {
            quoted = true;
            break;
        }
    }

    uint32_t offset = 0;
    bool consumed = false;
    for (; *p; ++p) {
        // A quote in the set also ends an unquoted token. It is left in place, so the next call
        // finds it as an opening quote: a"b c" gives a, then b c.
        if (quoted ? (*p == L'"') : StrIsSeparator(*p, separators))
            break;
        if (offset + 1 < chars)
            dest[offset++] = *p;
        // Recorded apart from offset, since a token may be found while nothing of it is kept: with
        // chars 1 dest is empty, yet the call returns 1 and the cursor moves past the token.
        consumed = true;
    }
    if (quoted && *p == L'"')
        ++p;

    // Fails for chars 0, as offset is then 0 too: this overload needs room for at least the
    // terminator.
    ASSERT(offset < chars);
    dest[offset] = 0;
    *cursor = p;
    return (consumed || quoted) ? 1 : 0;
}

int StrTokenize(const wchar_t** cursor, TArray<wchar_t>* dest, const wchar_t* separators) {
    TArray<wchar_t>* destArray = dest;
    // The token is appended, so an array reused in a loop must be emptied before each call.
    ASSERT(!destArray->Count());
    const wchar_t* p = *cursor;
    bool quoted = false;
    while (StrIsSeparator(*p, separators)) {
        wchar_t skipped = *p++;
        if (skipped == L'"') {
            quoted = true;
            break;
        }
    }
    const wchar_t* start = p;
    while (*p && !(quoted ? (*p == L'"') : StrIsSeparator(*p, separators)))
        ++p;
    dest->Append(start, uint32_t(p - start));
    // Added even when no token was found, so the array then holds a lone terminator; callers go by
    // the return value, not by the count.
    dest->Add(0);
    // Evaluated before the closing quote is stepped over, while p still marks the token's end. An
    // empty quoted token has p equal to start and is reported through quoted.
    bool found = p != start || quoted;
    if (quoted && *p == L'"')
        ++p;
    *cursor = p;
    return found ? 1 : 0;
}

// A long has 32 bits on this platform, so the cast loses nothing. The library's conventions apply:
// out-of-range text saturates, and the unsigned forms accept a minus sign, "-1" giving 0xFFFFFFFF.
int32_t StrToInt(const wchar_t* str, wchar_t** end, int base) { return (int32_t)wcstol(str, end, base); }
int32_t StrToInt(const char* str, char** end, int base) { return (int32_t)strtol(str, end, base); }
uint32_t StrToUnsigned(const wchar_t* str, wchar_t** end, int base) { return (uint32_t)wcstoul(str, end, base); }
uint32_t StrToUnsigned(const char* str, char** end, int base) { return (uint32_t)strtoul(str, end, base); }
float StrToFloat(const char* str, char** end) { return (float)strtod(str, end); }

// Shared by StrToUtf8 and StrUtf8Bytes so that the measured size matches the written one. Each
// half of a surrogate pair counts as 3 bytes, a pair as 6.
static inline uint32_t StrUtf8Len(uint16_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

uint32_t StrToUtf8(char* dest, const wchar_t* src, uint32_t destBytes) {
    uint8_t* out = (uint8_t*)dest;
    uint32_t pos = 0;
    for (; *src; ++src) {
        uint16_t c = (uint16_t)*src;
        uint32_t len = StrUtf8Len(c);
        // The zero test comes first because destBytes - 1 would wrap. With destBytes 4, 0x20AC
        // alone fits (0 + 3 is not above 3) and becomes E2 82 AC; after one ASCII character it no
        // longer does, and the result is that character alone.
        if (destBytes == 0 || pos + len > destBytes - 1)
            break;
        if (len == 1) {
            out[pos++] = uint8_t(c);
        } else if (len == 2) {
            out[pos++] = uint8_t(0xC0 | (c >> 6));
            out[pos++] = uint8_t(0x80 | (c & 0x3F));
        } else {
            out[pos++] = uint8_t(0xE0 | (c >> 12));
            out[pos++] = uint8_t(0x80 | ((c >> 6) & 0x3F));
            out[pos++] = uint8_t(0x80 | (c & 0x3F));
        }
    }
    if (pos < destBytes)
        out[pos] = 0;
    return pos;
}

uint32_t StrUtf8Bytes(const wchar_t* src, uint32_t n) {
    uint32_t bytes = 1;
    for (uint32_t i = 0; i < n && src[i]; ++i)
        bytes += StrUtf8Len((uint16_t)src[i]);
    return bytes;
}

// Reverses StrToUtf8, including surrogate halves written as 3 bytes each. A 4-byte sequence yields
// no character: its lead is skipped, then each continuation byte is skipped as a stray one.
uint32_t StrFromUtf8(wchar_t* dest, const char* src, uint32_t chars) {
    const uint8_t* in = (const uint8_t*)src;
    uint32_t out = 0;
    while (*in && out + 1 < chars) {
        uint8_t lead = *in++;
        uint32_t follow;
        uint32_t value;
        if (lead < 0x80) {
            dest[out++] = wchar_t(lead);
            continue;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            value = lead & 0x0F;
        } else if (lead >= 0xC0 && lead <= 0xDF) {
            follow = 1;
            value = lead & 0x1F;
        } else {
            continue;
        }
        bool ended = false;
        for (; follow; --follow) {
            uint8_t b = *in;
            // The terminator may cut a sequence short. It is not stepped over, so in stays within
            // src; the bits gathered so far are written as the last character.
            if (!b) {
                ended = true;
                break;
            }
            ++in;
            if ((b & 0xC0) == 0x80)
                value = (value << 6) | (b & 0x3F);
        }
        dest[out++] = wchar_t(value);
        if (ended)
            break;
    }
    if (chars)
        dest[out] = 0;
    return out;
}

// String hash: three running words; the result is the last, so the empty
// string hashes to its start value. These values are stored by other modules.
static const uint32_t STR_HASH_MIX[16] = {
    0x92B9A528, 0x25D4FC88, 0xEDCBEFB8, 0x51063A80, 0x91341C61, 0x0261229D, 0x726F48ED, 0xCE1C088C,
    0x76253EB5, 0x31E3A0DE, 0xA2AAD215, 0xCA7D6D27, 0xA5F98970, 0x0541C365, 0x3C14FF04, 0x5056AF4F,
};

// StrHashI folds to upper case, so wide strings equal under StrCmpI hash alike, and a string
// without a-z has the same hash in both forms.
template <typename C, bool UPPER>
static uint32_t StrHashT(const C* str, uint32_t n) {
    uint32_t h = 0xE2C15C9D;
    uint32_t r = 0x325D1EAE;
    uint32_t a = 0x2170A28A;
    for (uint32_t i = 0; i < n && str[i]; ++i) {
        // Narrow bytes are sign-extended: 0xE9 enters as 0xFFFFFFE9, but as 0x000000E9 from a wide
        // string. Wide and narrow hashes of the same text therefore agree for ASCII, not in
        // general.
        uint32_t c = (uint32_t)StrCharValue(str[i]);
        if (UPPER && c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        // The order of the three updates is part of the stored values. For "A", h becomes
        // 0x160AE4A9, its low 4 bits pick entry 9, a becomes 0x53544368 and r ends as 0x5B0236BF.
        h = (h << 3) ^ c;
        a += STR_HASH_MIX[h & 15];
        r ^= a + h;
    }
    return r;
}

uint32_t StrHash(const wchar_t* str, uint32_t n) { return StrHashT<wchar_t, false>(str, n); }
uint32_t StrHash(const char* str, uint32_t n) { return StrHashT<char, false>(str, n); }
uint32_t StrHashI(const wchar_t* str, uint32_t n) { return StrHashT<wchar_t, true>(str, n); }
