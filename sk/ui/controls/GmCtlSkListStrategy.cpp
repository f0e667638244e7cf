// The skill lists' strategy procedures: a skill's facts from its row of the
// skill table, one procedure per sort method over them.
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/GmCtlSkListSort.h"
#include "sk/ui/controls/GmSk.h"

namespace {

// Reads a skill's row into SkillListFacts and runs the grouping rules on it, with one procedure
// per sort method. SkillListGetStrategy picks a procedure from a constant table; the procedure
// gathers the facts, computes the group, and fills whichever outputs the caller asked for. The
// group is computed even when only the title is wanted, because the title is derived from it.
SkillListAgentProfessions ProfessionsOf(uint32_t agent) {
    if (!agent)
        return {false, 0, 0};
    return {true, CharCliAgentGetProfessionPrimary(agent), CharCliAgentGetProfessionSecondary(agent)};
}

template <uint32_t METHOD>
void Strategy(uint32_t skill, uint32_t agent, uint32_t* key, uint32_t* sortCode, CodedString* title,
              CtlFrameListSortFunc* entryCompare) {
    SkillListFacts facts;
    // The result can be ignored: for an id past the table the facts hold the empty skill, which
    // groups like any other.
    SkillListGetFacts(skill, &facts);
    // Only the profession method depends on the agent, so the others pass 0 and skip the
    // profession lookups.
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

// The position is the method number, so the order must match the SKILL_LIST_SORT values.
const SkillListStrategy STRATEGIES[SKILL_LIST_SORT_METHODS] = {
    Strategy<0>, Strategy<1>, Strategy<2>, Strategy<3>, Strategy<4>, Strategy<5>, Strategy<6>, Strategy<7>,
};

}  // namespace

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
    // The row holds an index, not the cost; the lookup gives the energy that CostKey groups by.
    out->energy          = ConstSkillGetEnergy(row->energyIndex);
    out->adrenaline      = row->adrenaline;
    out->activation      = row->activationTime;
    out->recharge        = row->recharge;
    out->healthSacrifice = row->healthSacrifice;
    out->specialCost     = row->specialCost;
    out->energyUpkeep    = row->duration == SKILL_DURATION_UPKEEP;
    out->weaponMask = row->weaponRequirement;
    out->attackKind = row->attackKind;
    out->typeText   = GmSkGetTypeTextId(skill, true);
    return true;
}

SkillListStrategy SkillListGetStrategy(uint32_t method) {
    if (method >= SKILL_LIST_SORT_METHODS)
        ErrAssert("sortMethod < SKILL_LIST_SORT_METHODS", __FILE__, __LINE__);
    return STRATEGIES[method];
}
