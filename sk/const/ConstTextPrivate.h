// Data of the compiled-in texts shared by ConstText.cpp and ConstTextData.cpp.
#pragma once
#include "sk/const/ConstText.h"

// Declares constant tables whose contents are defined elsewhere, with a translation stored as one
// sparse entry found by its row and column rather than as a cell of a full grid.
struct ConstTextEmbTranslation {
    uint32_t    row;
    uint32_t    column;
    const char* text;
};

extern const char* const             s_textEmbEnglish[TEXTEMBS];
extern const ConstTextEmbTranslation s_textEmbTranslations[];
// The array above has no bound here, so loops over it must stop at this count.
extern const uint32_t                s_textEmbTranslationCount;

extern const uint32_t       s_monthStr[13][2];
extern const uint32_t       s_dayStr[7];
extern const uint32_t       s_unitStrs[7];
extern const uint32_t       s_keyCodeName[CONST_KEY_CODES];
// Covers CONST_KEY_FIRST up to but not including CONST_KEY_TERM.
extern const uint32_t       s_keyInfo[CONST_KEY_TERM - CONST_KEY_FIRST];
extern const ConstTextStyle s_textStyle[CONST_TEXT_STYLES];
extern const uint32_t       s_eulaNumber[CONST_TERRITORIES];
extern const char           s_countryCode[CONST_COUNTRIES][3];
extern const char           s_stateCode[CONST_STATES][3];
