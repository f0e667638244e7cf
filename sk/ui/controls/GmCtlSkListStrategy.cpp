// The skill lists' strategy procedures: a skill's facts from its row of the
// skill table, and one procedure per sort method over them.
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/GmCtlSkListSort.h"

#include <cstring>

namespace {

// Words of the skill row past word 10 (words11[0] is word 11): word 12 holds
// the energy index, the health sacrifice and the special cost in its low
// three bytes; word 13 is the duration (SKILL_UPKEEP_MARK for an energy
// upkeep), the adrenaline the low half of word 14, the activation time
// (float seconds) word 15, the recharge word 23.
constexpr uint32_t ROW_COSTS_WORD = 1, ROW_DURATION_WORD = 2, ROW_ADRENALINE_WORD = 3, ROW_ACTIVATION_WORD = 4,
                   ROW_RECHARGE_WORD = 12;
constexpr uint32_t SKILL_UPKEEP_MARK = 0x20000;

uint32_t (*s_typeText)(uint32_t skill) = nullptr;

SkillListAgentProfessions ProfessionsOf(uint32_t agent) {
    if (!agent)
        return {false, 0, 0};
    return {true, CharCliAgentGetProfessionPrimary(agent), CharCliAgentGetProfessionSecondary(agent)};
}

template <uint32_t METHOD>
void Strategy(uint32_t skill, uint32_t agent, uint32_t* key, uint32_t* sortCode, CodedString* title,
              CtlFrameListSortFunc* entryCompare) {
    SkillListFacts facts;
    SkillListGetFacts(skill, &facts);
    SkillListGroupKey group =
        SkillListGroupOf(METHOD, facts, ProfessionsOf(METHOD == SKILL_LIST_SORT_PROFESSION ? agent : 0));
    if (key)
        *key = group.key;
    if (sortCode)
        *sortCode = group.sortCode;
    if (title)
        *title = SkillListGroupTitle(METHOD, facts, group);
    if (entryCompare)
        *entryCompare = SkillListEntryCompare;
}

const SkillListStrategy STRATEGIES[SKILL_LIST_SORT_METHODS] = {
    Strategy<0>, Strategy<1>, Strategy<2>, Strategy<3>, Strategy<4>, Strategy<5>, Strategy<6>, Strategy<7>,
};

}  // namespace

void SkillListSetTypeTextProc(uint32_t (*proc)(uint32_t skill)) { s_typeText = proc; }

bool SkillListGetFacts(uint32_t skill, SkillListFacts* out) {
    *out = SkillListFacts();
    if (skill >= CONST_SKILLS) {
        LogMsg(2, "Skill list: skill %u is past the skill table; shown as the empty skill", skill);
        return false;
    }
    const ConstSkillData* row = ConstSkillGetData(skill);
    out->profession = row->profession;
    out->attribute  = row->byte42;
    out->title      = row->byte43;
    out->chapter    = row->word2;
    out->type       = row->type;
    out->flags      = row->flags;
    const uint32_t costs = row->words11[ROW_COSTS_WORD];
    out->energy          = ConstSkillGetEnergy(costs & 0xFF);
    out->healthSacrifice = (costs >> 8) & 0xFF;
    out->specialCost     = (costs >> 16) & 0xFF;
    out->energyUpkeep    = row->words11[ROW_DURATION_WORD] == SKILL_UPKEEP_MARK;
    out->adrenaline = row->words11[ROW_ADRENALINE_WORD] & 0xFFFF;
    std::memcpy(&out->activation, &row->words11[ROW_ACTIVATION_WORD], sizeof(float));
    out->recharge   = row->words11[ROW_RECHARGE_WORD];
    out->weaponMask = row->word7;
    out->attackKind = row->byte24;
    out->typeText   = s_typeText ? s_typeText(skill) : SKILL_LIST_TEXT_NONE;
    return true;
}

SkillListStrategy SkillListGetStrategy(uint32_t method) {
    if (method >= SKILL_LIST_SORT_METHODS)
        ErrAssert("sortMethod < SKILL_LIST_SORT_METHODS", __FILE__, __LINE__);
    return STRATEGIES[method];
}
