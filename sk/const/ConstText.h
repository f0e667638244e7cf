// Compiled-in texts: the texts needed before the string files can be read,
// one column per language, and the per-string security bits.
#pragma once
#include <cstdint>

constexpr uint32_t TEXTEMBS          = 72;
constexpr uint32_t TEXT_STRING_COUNT = 100298;

// Embedded text textEmb (below TEXTEMBS) in the user's language, in the
// system's ANSI code page. Never null.
const char*    ConstTextEmbGet(uint32_t textEmb);
// One bit per string id (bit i in byte i / 8): set for enciphered strings.
const uint8_t* ConstTextGetSecurityBits();
