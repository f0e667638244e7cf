// The default key table is the preference catalogue's: one table for both.
#include "sk/const/ConstKey.h"
#include "sk/pref/PrefCatalog.h"

static_assert(KEYS == CONST_KEYS, "one key table");

const uint32_t* ConstKeyGetDefaultTable() { return PrefCatDefaultKeys(); }
