// Text profiles: named sections of named keys, each key an ordered list of
// string values, filled from UTF-16 or narrow text files (disk paths or
// archive pseudo paths), read through typed getters, changed by setters and
// written back to a file.
//
// Profile text: a byte-order mark U+FEFF first; lines end at CR or LF. A line
// is a section header "[name]", a key "name" or "name=value,value,...", or a
// comment. ";" starts a comment when it follows the mark, a blank (space or
// tab) or a line end. Blanks around names and unquoted blanks around values
// are dropped; a double quote toggles quoting (never part of the value), and
// inside quotes every character but CR is taken as it is. There are no escapes.
// Section and key names compare without regard to the case of A-Z.
//
// Files are parsed lazily, in the order added, by the next call that reads,
// writes, enumerates or saves; later files add to and replace what earlier
// ones gave. Sections and keys are never removed. Saving writes every value
// so that it reads back the same: values that need it are quoted; a double
// quote or a CR cannot be written, is dropped and logged.
//
// Every handle is closed with HandleClose; an enumerator keeps its profile
// alive. Strings returned point into the profile and stay valid until that
// value is replaced or the profile dies. One thread uses a profile at a time.
// Null handles and null names are assertion failures.
#pragma once
#include "base/rtl/Handle.h"

#include <cstdint>

HANDLE_DECLARE(HProfile);
HANDLE_DECLARE(HProfSectionEnum);
HANDLE_DECLARE(HProfKeyEnum);

HProfile ProfileCreate();
// Queues the file; 1 when it could be opened, else 0 (nothing logged).
uint32_t ProfileAddFile(HProfile profile, const wchar_t* path);

// Value number index of the key; the default when the section, the key or
// the value is missing, never set, or empty.
const wchar_t* ProfileGetString(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr,
                                const wchar_t* defaultValue, uint32_t index);
// The value read as a number with wcstol, wcstoul or wcstod (base 0: "0x"
// hexadecimal, a leading "0" octal). A missing value gives the default
// quietly; text that is not a number gives the default and a log line; a
// number followed by other characters is returned with a log line.
int32_t  ProfileGetInt(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr, int32_t defaultValue,
                       uint32_t index);
uint32_t ProfileGetUnsigned(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr,
                            uint32_t defaultValue, uint32_t index);
float    ProfileGetFloat(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr, float defaultValue,
                         uint32_t index);

// Stores a copy as value number index (creating section and key); other
// values of the key stay.
void ProfileSetString(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr, const wchar_t* valuestr,
                      uint32_t index);
// The same with the number in decimal.
void ProfileSetValue(HProfile profile, const wchar_t* sectionStr, const wchar_t* keyStr, uint32_t value,
                     uint32_t index);

// Writes the whole profile (UTF-16 little-endian with the mark, CR LF line
// ends, sections and keys in creation order). 1 written, 0 when the file
// cannot be opened.
uint32_t ProfileSave(HProfile profile, const wchar_t* path);

// Sections and keys in creation order. Next returns the current name and
// moves on; null at the end. A missing section gives an empty key walk.
HProfSectionEnum ProfileSectionEnumCreate(HProfile profile);
const wchar_t*   ProfileSectionEnumNext(HProfSectionEnum enumerator);
HProfKeyEnum     ProfileKeyEnumCreate(HProfile profile, const wchar_t* sectionStr);
const wchar_t*   ProfileKeyEnumNext(HProfKeyEnum enumerator);
