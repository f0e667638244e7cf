// The account client, as far as the interface reads it. Game thread.
#pragma once
#include <cstdint>

constexpr uint32_t ACCOUNT_TEMPLATE_TYPES = 2;

// The type (0 or 1) of a template code text; ACCOUNT_TEMPLATE_TYPES or more
// when the text is no template code.
uint32_t AccountCliTemplateGetType(const wchar_t* code);

// The account's unlock bits (one per unlockable content id). The account
// module stores them as the login server sends them; until then none is set
// and every unlock counts as missing. Set replaces them all (count words).
void AccountCliSetUnlockBits(const uint32_t* words, uint32_t count);
bool AccountCliUnlockTest(uint32_t bit);

// The account's feature counts (feature 100: bought storage panes), as the
// login server grants them; a feature never granted counts 0. Set replaces
// one feature's count.
void     AccountCliFeatureSetCount(uint32_t feature, uint32_t count);
uint32_t AccountCliFeatureGetCount(uint32_t feature);
