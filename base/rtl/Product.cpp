// The product's identity constants.
#include "base/rtl/Product.h"

// The getters return fixed constants; the strings are literals, so callers must not free them.
const wchar_t* ProductGetId() { return L"sk1"; }
uint32_t ProductGetProgramId() { return 1; }
const wchar_t* ProductGetShortName() { return L"Sk"; }
const wchar_t* ProductGetName() { return L"Skarnhold"; }
uint32_t ProductGetBuildId() { return 36992; }
