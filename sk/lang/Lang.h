// Languages: the ids of the client's text and voice languages, the order in
// which they are offered (the user's own first), which may be chosen for text
// and for audio, and the string ids of their names.
//
// Ids: 0 English, 1 Korean, 2 French, 3 German, 4 Italian, 5 Spanish, 6
// Traditional Chinese, 7 Simplified Chinese, 8 Japanese, 9 Polish, 10
// Russian, 17 a twelfth language never derived from a locale. The system
// language comes from the user's default locale (OsGetSystemLanguage); the
// offered order is built from it once before main. LANGUAGES (18) is the
// number of slots and the no-language value. Pure lookups after start-up; any
// thread.
#pragma once
#include "engine/text/Text.h"

#include <cstdint>

constexpr uint32_t LANG_COUNT = 12;

enum : uint32_t {
    LANG_ENGLISH     = 0,
    LANG_KOREAN      = 1,
    LANG_FRENCH      = 2,
    LANG_GERMAN      = 3,
    LANG_ITALIAN     = 4,
    LANG_SPANISH     = 5,
    LANG_CHINESE_TRADITIONAL = 6,
    LANG_CHINESE_SIMPLIFIED  = 7,
    LANG_JAPANESE    = 8,
    LANG_POLISH      = 9,
    LANG_RUSSIAN     = 10,
    LANG_TWELFTH     = 17,
};

uint32_t LangGetCount();
// The language offered at position (below LangGetCount()): the system language
// first, then the others in id order. A position out of range fails an assertion.
uint32_t LangGetOrdered(uint32_t position);
// The name text of the language at that position.
uint32_t LangGetOrderedNameText(uint32_t position);
// The system language the order was built for.
uint32_t LangGetSystemLanguage();

bool     LangIsValidForText(uint32_t id);   // every id but 7
bool     LangIsValidForAudio(uint32_t id);  // below 6, or 7
// id when it has voices; else the system language when that has; else 0.
uint32_t LangValidateAudio(uint32_t id);

// String ids of a language's name (and of the second form used by the party
// search); 100298 (no text) for ids that are not languages.
uint32_t LangGetNameText(uint32_t id);
uint32_t LangGetNativeNameText(uint32_t id);

// Builds the offered order for a system language; run before main with the
// locale's language, and by tests to stand for another locale.
void     LangOrderBuild(uint32_t systemLanguage);
