// Whether the current mission allows a skill.
//
// A mission bars skills by its flags (0x40000: skills of flag 0x80000 or
// 0x2000000) and its type (type 1 below level 20: elite skills); missions
// 721 to 725 allow every skill; a sealed-deck mission with a seed allows the
// skills of its deck; elsewhere the account's access to the skill's
// campaign decides.
#include "sk/ui/controls/GmSk.h"

#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"

namespace {

// Columns of a mission's client data row.
constexpr uint32_t MISSION_DATA_TYPE = 0, MISSION_DATA_LEVEL = 9;
constexpr uint32_t MISSION_FLAG_SKILL_BARS = 0x40000;
constexpr uint32_t MISSION_TYPE_LEVELLED = 1, MISSION_LEVEL_FULL = 20;
constexpr uint32_t SKILL_FLAG_BARRED         = 0x80000 | 0x2000000;
constexpr uint32_t SKILL_FLAG_DECK_USES_LINK = 0x400000;
constexpr uint32_t SEALED_COMMON             = 0;  // the deck's profession-less skills

bool SealedDeckAllows(uint32_t skill, uint32_t seed) {
    const ConstSkillData* row   = ConstSkillGetData(skill);
    const bool            elite = (row->flags & SKILLFLAG_ELITE) != 0;
    if (elite && row->profession != CharCliAgentGetProfessionPrimary(CharCliAgentGetControlled()))
        return false;
    return ConstSealedDeckContains(skill, seed, row->profession, elite) ||
           ConstSealedDeckContains(skill, seed, SEALED_COMMON, elite);
}

}  // namespace

bool GmSkIsSkillAllowed(uint32_t skill) {
    if (!skill)
        return true;
    const ConstSkillData* row     = ConstSkillGetData(skill);
    const uint32_t        mission = MissionCliGetMission();
    const uint32_t*       data    = mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
    if (data && (data[MISSION_CLIENT_DATA_FLAGS] & MISSION_FLAG_SKILL_BARS) && (row->flags & SKILL_FLAG_BARRED))
        return false;
    if (data && (row->flags & SKILLFLAG_ELITE) && data[MISSION_DATA_TYPE] == MISSION_TYPE_LEVELLED &&
        data[MISSION_DATA_LEVEL] != MISSION_LEVEL_FULL)
        return false;
    if (ConstFreeSkillMission(mission))
        return true;
    if (ConstSealedDeckIsMission(mission)) {
        uint32_t tested = skill;
        if ((row->flags & SKILL_FLAG_DECK_USES_LINK) && row->linkedSkill < CONST_SKILLS)
            tested = row->linkedSkill;
        if (const uint32_t seed = PrefGetValue(PREF_VALUE_SEALED_SEED))
            return SealedDeckAllows(tested, seed);
    }
    if (!row->byte25)
        return true;
    const uint32_t access =
        MissionCliIsPvpFlagged() || CharCliIsPvpCharacter() ? MissionCliGetPvpAccess() : MissionCliGetPvmAccess();
    return (access >> (row->byte25 % 32)) & 1;
}
