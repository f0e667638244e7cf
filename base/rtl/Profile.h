// Text profiles: sections of keys with comma-separated values, read from
// UTF-16 or narrow text files (archive file ids or disk paths).
//
// Every handle is closed with HandleClose; names returned by an enumerator
// point into the profile.
#pragma once
#include "base/rtl/Handle.h"

#include <cstdint>

HANDLE_DECLARE(HProfile);
HANDLE_DECLARE(HProfSectionEnum);

HProfile         ProfileCreate();
// 1 when the file was opened (it is parsed by the next read), else 0.
uint32_t         ProfileAddFile(HProfile profile, const wchar_t* path);
// Value number index of the key read as a signed number; the default when the
// section, the key or that value is missing or not a number.
int32_t          ProfileGetInt(HProfile profile, const wchar_t* section, const wchar_t* key, int32_t defaultValue,
                               uint32_t index);
HProfSectionEnum ProfileSectionEnumCreate(HProfile profile);
// The current section's name, then moves on; null at the end.
const wchar_t*   ProfileSectionEnumNext(HProfSectionEnum enumerator);
