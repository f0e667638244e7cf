// Data of the compiled-in texts shared by ConstText.cpp and ConstTextData.cpp.
#pragma once
#include "sk/const/ConstText.h"

struct ConstTextEmbTranslation {
    uint32_t    row;
    uint32_t    column;
    const char* text;
};

extern const char* const             s_textEmbEnglish[TEXTEMBS];
extern const ConstTextEmbTranslation s_textEmbTranslations[];
extern const uint32_t                s_textEmbTranslationCount;
