// Plain 8-bit string and byte functions of the sound library; the library uses
// these instead of the run-time's. Strings are zero-terminated.
#pragma once

namespace Aural {

int         StrLen(const char* s);
char*       StrCopy(char* dest, const char* src);
// Copies at most n characters, stopping after the terminator: the result is
// not terminated when src has n characters or more.
char*       StrCopyN(char* dest, const char* src, int n);
char*       StrCat(char* dest, const char* src);
// Appends at most n characters and always terminates; n = 0 changes nothing.
char*       StrCatN(char* dest, const char* src, int n);
int         ToLower(int c);
// Difference of the first differing characters (as unsigned bytes), 0 when equal.
int         StrCmp(const char* a, const char* b);
int         StrNCmp(const char* a, const char* b, int n);
int         StrICmp(const char* a, const char* b);
int         StrNICmp(const char* a, const char* b, int n);
// First occurrence of `find`, null when none; an empty `find` matches at the start.
const char* StrStr(const char* s, const char* find);
int         MemCmp(const void* a, const void* b, unsigned int n);
// Overlap-safe: copies from the end when dest lies above src.
void*       MemMove(void* dest, const void* src, unsigned int n);
// A copy in memory from the pool; null when out of memory.
char*       StrDup(const char* s);
// The first character that is not a tab, line feed or space.
const char* SkipWhitespace(const char* s);

}  // namespace Aural
