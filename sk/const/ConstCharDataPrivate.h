// The rows of the character, colour and appearance tables, shared by the
// accessors (ConstChar.cpp) and the data file (ConstCharData.cpp, made by
// tools/gen-const-tables.py).
#pragma once
#include "sk/const/ConstChar.h"

struct ConstColorRange {
    uint32_t first, count;
};
struct ConstColorInfo {
    ConstColorRange hair, skin;   // ranges of the hair and skin lists (both sexes)
};
struct ConstGuildColorRow {
    float channels[4];
    float brightnessMin, brightnessMax;
};
struct ConstCompositeBlit {
    const uint32_t* files;
    uint32_t        ranges[COMPOSITE_COMPONENTS + 1];   // component c: files[ranges[c]] .. files[ranges[c + 1]]
};
constexpr uint32_t CONST_APPEARANCE_KINDS = 4;   // kinds 0, 1, 2 and 7

extern const uint32_t           s_charProfessionCard[CHAR_PROFESSIONS];
extern const uint32_t           s_charCondition[CHAR_CONDITIONS];
extern const uint32_t           s_charDamage[CHAR_DAMAGE_TYPES];
extern const uint32_t           s_charDamageDescription[CHAR_DAMAGE_TYPES];
extern const uint32_t           s_charFaction[CHAR_FACTIONS];
extern const uint32_t           s_charKind[CHAR_KINDS];
extern const uint32_t           s_charKindSlaying[CHAR_KINDS];
extern const uint32_t           s_charMissionMedal[CHAR_MISSION_MEDALS];
extern const uint32_t s_appearanceCount[CONST_APPEARANCE_KINDS][CHAR_CREATION_CHAPTERS][CHAR_PROFESSIONS]
                                       [CHAR_APPEARANCE_SEXES];
extern const ConstColorInfo     s_colorInfo[CHAR_RACES][CHAR_PROFESSIONS];
extern const uint8_t            s_hairColors[CHAR_APPEARANCE_SEXES][CHAR_HAIR_COLORS][5];
extern const uint32_t           s_hairFlags[CHAR_HAIR_COLORS];
extern const uint8_t            s_skinColors[CHAR_APPEARANCE_SEXES][CHAR_SKIN_COLORS][5];
extern const uint32_t           s_skinFlags[CHAR_SKIN_COLORS];
extern const ConstGuildColorRow s_guildColor[COLOR_COUNT_GUILD];
extern const float              s_teamInfo[COLOR_TEAM_LAST][5];
extern const ConstCompositeBlit s_compositeBlit[CHAR_PROFESSIONS][CHAR_APPEARANCE_SEXES][MODEL_NUM_TEX_BLITIDS];
