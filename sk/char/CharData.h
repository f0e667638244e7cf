// Character data tables the character client and the windows share: the
// packed appearance word, the attribute rank costs, the experience needed per
// skill point and the 21-step cost table. Pure computations; any thread.
#pragma once
#include "sk/const/ConstChar.h"

#include <cstdint>

constexpr uint32_t CHAR_APPEARANCE_PROFESSION = 3;
constexpr uint32_t CHAR_APPEARANCE_RACE       = 4;
constexpr uint32_t CHAR_APPEARANCE_SEX        = 6;

// Slot 0..7 of the appearance word (asserted).
uint32_t CharDataAppearancePack(uint32_t slot, uint32_t value);
uint32_t CharDataAppearanceUnpack(uint32_t slot, uint32_t word);

// Points refunded by lowering an attribute from rank (0 at rank 0) and points
// needed to raise it from rank (-1: it cannot be raised); rank <= 12.
int32_t CharDataAttribRankCost(uint32_t rank);
int32_t CharDataAttribNextRankCost(uint32_t rank);

// Experience needed for n skill points, and the bounds of the skill point
// range that experience lies in. Requirements past 32 bits read 0xFFFFFFFF:
// the last range ends there, experience 0xFFFFFFFF included.
uint32_t CharDataExperienceGetSkillRequirement(uint32_t n);
void     CharDataExperienceGetSkillRange(uint32_t experience, uint32_t* low, uint32_t* high);

// Entry index of the 21-step cost table; the last entry for 21 and above.
uint32_t CharDataGetStatCost(uint32_t index);
