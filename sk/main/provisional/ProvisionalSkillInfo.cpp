// Stand-in for the agent view's skill table, which no module hands it yet:
// a skill's activation time, type and flags come from its constant row, so
// a character's activation lasts its time (and the warm-up bar and the
// skill monitor show it); its attack animations, attack result and effect
// files stay unknown (a plain attack's, none). It logs once.
#include "sk/agentview/AvChar.h"
#include "sk/const/Const.h"
#include "sk/main/MainPrivate.h"
#include "sk/main/provisional/NotYet.h"

namespace {

bool SkillInfo(uint32_t skill, AvSkillInfo* info) {
    if (skill >= CONST_SKILLS || !info)
        return false;
    NOT_YET("the agent view's skill animations and effects");
    const ConstSkillData* row = ConstSkillGetData(skill);
    *info = AvSkillInfo{};
    info->activation = row->activationTime;
    info->type = row->type;
    info->flags = row->flags;
    return true;
}

const AvSkillProcs s_skills = {SkillInfo, nullptr};

}  // namespace

void MainSkillInfoStandIn() { AvSetSkillProcs(&s_skills); }
