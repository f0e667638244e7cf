// Plain string and byte functions.
#include "External/Src/Aural/src/aural_string.h"

#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"

namespace Aural {

// Handles zero-terminated strings and raw bytes with plain loops that test no pointer for null and
// no buffer for size, so callers must pass valid pointers and enough room. The four string
// comparisons share one loop, Compare, and the substring search builds on it too. Only StrDup
// touches shared state: it allocates from the global pool, which must exist by then.
static const char kSrc[] = "External/Src/Aural/src/aural_string";

int StrLen(const char* s) {
    int n = 0;
    while (s[n])
        ++n;
    return n;
}

char* StrCopy(char* dest, const char* src) {
    char* d = dest;
    while ((*d++ = *src++) != 0) {
    }
    return dest;
}

char* StrCopyN(char* dest, const char* src, int n) {
    for (int i = 0; i < n; ++i) {
        dest[i] = src[i];
        if (!src[i])
            break;
    }
    return dest;
}

char* StrCat(char* dest, const char* src) {
    StrCopy(dest + StrLen(dest), src);
    return dest;
}

char* StrCatN(char* dest, const char* src, int n) {
    if (n <= 0)
        return dest;
    char* d = dest + StrLen(dest);
    int   i = 0;
    for (; i < n && src[i]; ++i)
        d[i] = src[i];
    // The terminator comes on top of the n characters, so dest needs room for its old length + n +
    // 1 bytes: "ab" with "cdef" and n = 2 becomes "abcd" and fills 5.
    d[i] = 0;
    return dest;
}

int ToLower(int c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

static int Compare(const char* a, const char* b, int n, bool fold) {
    for (int i = 0; i < n; ++i) {
        int ca = (unsigned char)a[i];
        int cb = (unsigned char)b[i];
        if (fold) {
            ca = ToLower(ca);
            cb = ToLower(cb);
        }
        // A terminator in just one string already counts as a difference, so "ab" against "abc"
        // gives 0 - 99 = -99; the !ca test ends the loop when both stop together.
        if (ca != cb || !ca)
            return ca - cb;
    }
    return 0;
}

static const int kUnlimited = 0x7FFFFFFF;

int StrCmp(const char* a, const char* b) {
    return Compare(a, b, kUnlimited, false);
}

int StrNCmp(const char* a, const char* b, int n) {
    return Compare(a, b, n, false);
}

int StrICmp(const char* a, const char* b) {
    return Compare(a, b, kUnlimited, true);
}

int StrNICmp(const char* a, const char* b, int n) {
    return Compare(a, b, n, true);
}

const char* StrStr(const char* s, const char* find) {
    int n = StrLen(find);
    for (;; ++s) {
        // Testing for a match before the end of s lets an empty find succeed even in an empty s.
        if (!StrNCmp(s, find, n))
            return s;
        if (!*s)
            return nullptr;
    }
}

int MemCmp(const void* a, const void* b, unsigned int n) {
    const unsigned char* pa = (const unsigned char*)a;
    const unsigned char* pb = (const unsigned char*)b;
    for (unsigned int i = 0; i < n; ++i)
        if (pa[i] != pb[i])
            return pa[i] - pb[i];
    return 0;
}

void* MemMove(void* dest, const void* src, unsigned int n) {
    unsigned char*       d = (unsigned char*)dest;
    const unsigned char* s = (const unsigned char*)src;
    if (d > s) {
        // n is lowered before the body uses it, so n = 3 copies bytes 2, 1, 0.
        while (n--)
            d[n] = s[n];
    } else {
        for (unsigned int i = 0; i < n; ++i)
            d[i] = s[i];
    }
    return dest;
}

char* StrDup(const char* s) {
    int   n    = StrLen(s);
    char* copy = (char*)gGlobal->memPool->alloc((unsigned int)n + 1, kSrc, __LINE__, 0);
    if (copy)
        StrCopy(copy, s);
    return copy;
}

const char* SkipWhitespace(const char* s) {
    while (*s == '\t' || *s == '\n' || *s == ' ')
        ++s;
    return s;
}

}  // namespace Aural
