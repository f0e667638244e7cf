// The preference catalogue: one constant descriptor row per preference, by
// number, with its name (local rows only), the id under which the stored
// formats carry it and the location that keeps it; the default key table and
// the mapping tables of the mapped value rows. Defaults themselves are set by
// the store. Pure lookups; any thread.
#pragma once
#include "base/os/win32/OsInput.h"

#include <cstdint>

constexpr uint32_t PREF_ENUMS   = 8;
constexpr uint32_t PREF_FLAGS   = 93;
constexpr uint32_t PREF_STRINGS = 3;
constexpr uint32_t PREF_VALUES  = 41;
constexpr uint32_t PREF_WINDOWS = 102;
// KEYS (117) game actions: the key ids of the input layer.
// The key code of an action without a key.
constexpr uint32_t KEY_NONE     = 116;

enum PrefLocation : uint32_t {
    PREF_LOCATION_ACCT  = 0,
    PREF_LOCATION_CHAR  = 1,
    PREF_LOCATION_LOCAL = 2,
    PREF_LOCATION_COUNT = 3,
};

// A {client value, stored value} pair of a mapped value row.
struct PrefMapping {
    uint32_t clientValue;
    uint32_t storedValue;
};
typedef uint32_t (*PrefClampProc)(uint32_t pref, uint32_t value);
typedef const PrefMapping* (*PrefMappingProc)(uint32_t* count);
typedef void (*PrefFilterProc)(wchar_t* text);

struct PrefEnumInfo {
    const wchar_t* name;
    uint32_t       valueCount;
    const int32_t* values;
    uint32_t       persistentId;
    uint32_t       location;
};
struct PrefFlagInfo {
    const wchar_t* name;   // null for rows that are never kept locally
    uint32_t       persistentId;
    uint32_t       location;
};
enum : uint32_t { PREF_STRING_COMPARE_CASE = 1 };
struct PrefStringInfo {
    const wchar_t* name;
    uint32_t       flags;
    PrefFilterProc filterProc;
    uint32_t       persistentId;
    uint32_t       location;
};
enum : uint32_t { PREF_VALUE_CLIENT_CHECKED = 1 };
struct PrefValueInfo {
    const wchar_t*  name;
    uint32_t        flags;
    uint32_t        persistentId;
    uint32_t        location;
    PrefClampProc   clampProc;
    PrefMappingProc getMappingProc;
};
enum : uint32_t { PREF_WINDOW_SHOWN_BY_DEFAULT = 1 };
struct PrefWindowInfo {
    const wchar_t* name;
    uint32_t       persistentId;
    uint32_t       location;
    uint32_t       flags;
};

// Rows by number; a number out of range is an assertion.
const PrefEnumInfo&   PrefCatEnum(uint32_t pref);
const PrefFlagInfo&   PrefCatFlag(uint32_t pref);
const PrefStringInfo& PrefCatString(uint32_t pref);
const PrefValueInfo&  PrefCatValue(uint32_t pref);
const PrefWindowInfo& PrefCatWindow(uint32_t pref);
const uint32_t*       PrefCatDefaultKeys();   // KEYS entries

// Rows by persistent id: the row, and its number in *pref; null when no row
// has the id.
const PrefFlagInfo*   PrefCatFindFlag(uint32_t persistentId, uint32_t* pref);
const PrefValueInfo*  PrefCatFindValue(uint32_t persistentId, uint32_t* pref);
const PrefWindowInfo* PrefCatFindWindow(uint32_t persistentId, uint32_t* pref);

// Enumerates the rows of one location in row order: start with *cursor = 0;
// each call answers the next row's number and advances, or false at the end.
enum PrefFamily : uint32_t { PREF_FAMILY_ENUM, PREF_FAMILY_FLAG, PREF_FAMILY_STRING, PREF_FAMILY_VALUE,
                             PREF_FAMILY_WINDOW };
bool PrefCatNext(PrefFamily family, uint32_t location, uint32_t* cursor, uint32_t* pref);

// The clamps the value rows use; the language clamps read the system language
// and the language module.
uint32_t PrefClampGeneral(uint32_t pref, uint32_t value);
uint32_t PrefClampTextLanguage(uint32_t pref, uint32_t value);
uint32_t PrefClampAudioLanguage(uint32_t pref, uint32_t value);
