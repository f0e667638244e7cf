// Compiled-in key tables.
#pragma once
#include <cstdint>

constexpr uint32_t CONST_KEYS = 117;
// The default key table: for each of the CONST_KEYS engine keys, its action.
const uint32_t* ConstKeyGetDefaultTable();
