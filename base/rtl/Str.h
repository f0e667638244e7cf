// Strings: the one set of string primitives.
//
// Text is UTF-16 (wchar_t, 16 bits on this platform) and zero-terminated; most
// operations also have a narrow overload of the same name for 8-bit strings
// (source paths, assertion texts, log formats, byte protocols). Counts are in
// characters and STR_UNBOUNDED (0xFFFFFFFF) means no bound; a destination size
// includes the terminator, and every writing operation keeps its output
// terminated whenever the size is above 0. Bounded operations cut silently:
// the cut shows only in the returned counts.
//
// Wide code units compare as unsigned 16-bit numbers; narrow characters compare
// as signed 8-bit values (0x80 and above sort before 'A'). Case folding is A-Z
// only, except StrCharToLower. Surrogate pairs get no special treatment.
//
// Formatting follows the C run-time's printf rules: in a wide format "%s" is a
// wide string and "%S" a narrow one; in a narrow format the other way round.
// All functions are pure and may be called on any thread.
#pragma once
#include "base/rtl/Array.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

static_assert(sizeof(wchar_t) == 2, "wide strings are UTF-16");

constexpr uint32_t STR_UNBOUNDED = 0xFFFFFFFF;

#if defined(__GNUC__)
#define STR_FORMAT_CHECK(fmt, args) __attribute__((format(ms_printf, fmt, args)))
#else
#define STR_FORMAT_CHECK(fmt, args)
#endif

// Characters before the terminator.
uint32_t StrLen(const wchar_t* str);
uint32_t StrLen(const char* str);
// Size in bytes including the terminator.
uint32_t StrBytes(const wchar_t* str);
uint32_t StrBytes(const char* str);

// Compares at most n characters, stopping after a shared terminator: 0 when
// equal, 1 when a's first differing character is greater, -1 when smaller.
int StrCmp(const wchar_t* a, const wchar_t* b, uint32_t n = STR_UNBOUNDED);
int StrCmp(const char* a, const char* b, uint32_t n = STR_UNBOUNDED);
// The same with A-Z folded to a-z on both sides.
int StrCmpI(const wchar_t* a, const wchar_t* b, uint32_t n = STR_UNBOUNDED);
int StrCmpI(const char* a, const char* b, uint32_t n = STR_UNBOUNDED);

// Copies at most chars - 1 characters and terminates dest when chars > 0;
// nothing is written when chars is 0.
void StrCopy(wchar_t* dest, const wchar_t* src, uint32_t chars);
void StrCopy(char* dest, const char* src, uint32_t chars);
// As StrCopy; returns the characters copied, without the terminator.
uint32_t StrCopyLen(wchar_t* dest, const wchar_t* src, uint32_t chars);
// As StrCopy, mapping A-Z to a-z.
void StrCopyLower(wchar_t* dest, const wchar_t* src, uint32_t chars);
// Maps A-Z to a-z in place, at most chars - 1 characters.
void StrLower(wchar_t* str, uint32_t chars);
// Appends src to dest, chars being the whole size of dest. A dest without a
// terminator within chars - 1 characters is cut at chars - 1.
void StrAppend(wchar_t* dest, const wchar_t* src, uint32_t chars);
void StrAppend(char* dest, const char* src, uint32_t chars);

// First place of ch within n characters, the terminator included (so ch 0
// finds the terminator); null when absent.
const wchar_t* StrChr(const wchar_t* str, wchar_t ch, uint32_t n = STR_UNBOUNDED);
const char*    StrChr(const char* str, char ch, uint32_t n = STR_UNBOUNDED);
// Last place of ch before the terminator; null when absent, for ch 0 and for
// the empty string.
const wchar_t* StrRChr(const wchar_t* str, wchar_t ch);
const char*    StrRChr(const char* str, char ch);
// First place of sub in str; str itself for an empty sub; null when absent.
const wchar_t* StrStr(const wchar_t* str, const wchar_t* sub);
const char*    StrStr(const char* str, const char* sub);
const wchar_t* StrStrI(const wchar_t* str, const wchar_t* sub);
const char*    StrStrI(const char* str, const char* sub);

// A new heap copy; the caller frees it with MemFree.
wchar_t* StrDup(const wchar_t* str);
char*    StrDup(const char* str);

// A-Z and the Latin-1 capitals 0xC0-0xD6, 0xD9-0xDD gain 0x20; others unchanged.
wchar_t StrCharToLower(wchar_t ch);
// The character of "0123456789ABCDEF" for the low 4 bits of value.
char StrHexDigit(uint32_t value);

// Formats into at most chars characters. Returns the length written, or
// chars - 1 when the output was cut (dest[chars - 1] is then 0); 0 when chars
// is 0. The arguments are read once; received text is passed as an argument
// ("%s"), never as the format.
int StrPrintf(wchar_t* dest, uint32_t chars, const wchar_t* format, ...);
int StrPrintf(char* dest, uint32_t chars, const char* format, ...) STR_FORMAT_CHECK(3, 4);
int StrPrintfV(wchar_t* dest, uint32_t chars, const wchar_t* format, va_list args);
int StrPrintfV(char* dest, uint32_t chars, const char* format, va_list args);

// Appends formatted text to a growable string whose last element is (or
// becomes) its terminator. The format is tried in windows of 128, 256, 512...
// characters. A text the run-time cannot format at all (a character with no
// equivalent in the other width) is kept as far as it was formatted.
void StrPrintfAppend(TArray<wchar_t>* dest, const wchar_t* format, ...);
void StrPrintfAppend(TArray<char>* dest, const char* format, ...) STR_FORMAT_CHECK(2, 3);
void StrPrintfAppendV(TArray<char>* dest, const char* format, va_list args);

// Next token of *cursor into dest (at most chars - 1 characters kept, the rest
// of the token dropped). separators is a zero-terminated set; a double quote
// quotes only when it is in the set, and then the token runs to the closing
// quote, separators included. Leaves *cursor after the token (and its closing
// quote). Returns 1 when a token (possibly an empty quoted one) was found, 0 at
// the end of the string.
int StrTokenize(const wchar_t** cursor, wchar_t* dest, uint32_t chars, const wchar_t* separators);
// The same into an empty growable string, the whole token kept.
int StrTokenize(const wchar_t** cursor, TArray<wchar_t>* dest, const wchar_t* separators);

// The C library's strtol, strtoul and strtod (wide: wcstol, wcstoul).
int32_t  StrToInt(const wchar_t* str, wchar_t** end, int base);
int32_t  StrToInt(const char* str, char** end, int base);
uint32_t StrToUnsigned(const wchar_t* str, wchar_t** end, int base);
uint32_t StrToUnsigned(const char* str, char** end, int base);
float    StrToFloat(const char* str, char** end);

// UTF-8 of the 16-bit range (1 to 3 bytes a character). A character is written
// only when all its bytes fit before the last byte of dest; encoding stops at
// the first that does not. Returns the bytes written without the terminator.
uint32_t StrToUtf8(char* dest, const wchar_t* src, uint32_t destBytes);
// Bytes StrToUtf8 needs for at most n characters, terminator included.
uint32_t StrUtf8Bytes(const wchar_t* src, uint32_t n = STR_UNBOUNDED);
// Decodes UTF-8 into at most chars - 1 characters; stray continuation bytes and
// 4-byte leads are skipped. Returns the characters written without the terminator.
uint32_t StrFromUtf8(wchar_t* dest, const char* src, uint32_t chars);

// String hashes over at most n characters, stopping at the terminator. The
// values are stored by other modules and never change. StrHashI folds a-z to
// A-Z first; the narrow form hashes the bytes as signed values.
uint32_t StrHash(const wchar_t* str, uint32_t n = STR_UNBOUNDED);
uint32_t StrHash(const char* str, uint32_t n = STR_UNBOUNDED);
uint32_t StrHashI(const wchar_t* str, uint32_t n = STR_UNBOUNDED);
