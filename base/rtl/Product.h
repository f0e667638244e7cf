// The product's fixed identity: names, ids and the build number.
#pragma once
#include <cstdint>

const wchar_t* ProductGetId();         // "sk1"
uint32_t       ProductGetProgramId();  // 1
const wchar_t* ProductGetShortName();  // "Sk"
const wchar_t* ProductGetName();       // "Skarnhold"
uint32_t       ProductGetBuildId();    // 36992
