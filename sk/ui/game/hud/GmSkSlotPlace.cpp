// Placing a skill from outside the bar (the deck builder, the skill lists)
// into a hot key: the skill that stands in for it, the copies the agent may
// hold, the copy this placement takes, and the skills it pushes off the bar.
#include "sk/ui/game/hud/GmSkBar.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/comm/CommCli.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"

namespace {

constexpr uint32_t SKILLFLAG_USE_LINKED = 0x400000;
constexpr uint32_t SKILL_REPLACED = 3068, SKILL_REPLACEMENT = 411;
constexpr uint32_t PREF_SEALED_SEED = 34;
constexpr uint32_t CHAT_CHANNEL_NOTICE = 10;

uint32_t Substitute(uint32_t skill) {
    if (skill == SKILL_REPLACED)
        return SKILL_REPLACEMENT;
    const ConstSkillData* row = ConstSkillGetData(skill);
    if ((row->flags & SKILLFLAG_USE_LINKED) && row->linkedSkill && row->linkedSkill < CONST_SKILLS)
        return row->linkedSkill;
    return skill;
}

// The copies of the skill the agent may hold on its bar (0: none).
uint32_t AllowedCopies(uint32_t agent, uint32_t skill) {
    if (agent == CharCliAgentGetControlled()) {
        uint32_t       copies = CharCliSkillGetUnlockedCopies(skill);
        const uint32_t mission = MissionCliGetMission();
        if (ConstSealedDeckIsMission(mission)) {
            const uint32_t        seed = PrefGetValue(PREF_SEALED_SEED);
            const ConstSkillData* row = ConstSkillGetData(skill);
            const bool            elite = (row->flags & SKILLFLAG_ELITE) != 0;
            if (!seed || ConstSealedDeckContains(skill, seed, row->profession, elite) ||
                ConstSealedDeckContains(skill, seed, 0, elite))
                copies = 1;
        } else if (ConstFreeSkillMission(mission)) {
            copies = 1;
        }
        return copies;
    }
    if (CharCliAgentGetHero(agent)) {
        // The account's set comes from the server: a skill it lacks is
        // refused with a line rather than trusted.
        if (AccountCliIsSkillUnlocked(skill))
            return 1;
        LogMsg(2, "Skill bar: skill %u is not unlocked for heroes", skill);
        return 0;
    }
    ASSERT(!"a skill bar of the controlled agent or a hero");
    return 0;
}

// Empties the hot keys in conflict, lowest first; a limited skill taken off
// says so in the chat.
void RemoveConflicts(uint32_t agent, uint32_t hotKey, uint32_t skill) {
    uint32_t bar[CHAR_SKILL_HOTKEYS];
    for (uint32_t k = 0; k < CHAR_SKILL_HOTKEYS; ++k) {
        uint32_t copy;
        CharCliSkillGetHotkeyState(agent, k, &bar[k], &copy);
    }
    const uint32_t conflicts = ConstSkillCheckBar(skill, hotKey, bar);
    for (uint32_t k = 0; k < CHAR_SKILL_HOTKEYS; ++k) {
        if (!(conflicts & (1u << k)))
            continue;
        CharCliSkillSetHotkey(agent, k, 0, 0);
        const uint32_t removed = bar[k];
        if (removed >= CONST_SKILLS || !(ConstSkillGetData(removed)->flags & SKILLFLAG_LIMITED))
            continue;
        CodedString name = TextEncodeId(ConstSkillGetData(removed)->nameText);
        CommCliShowMessage(CHAT_CHANNEL_NOTICE, TextEncode(GM_SK_TEXT_LIMITED_REMOVED,
                                                           {TextParam(TEXT_PARAM_NUM1, GM_SK_LIMITED_PER_BAR),
                                                            TextParam(TEXT_PARAM_CODED1, name)}));
    }
}

}  // namespace

void GmSkSlotPlaceSkill(uint32_t agent, uint32_t hotKey, uint32_t sourceSkillId) {
    ASSERT(sourceSkillId && sourceSkillId < CONST_SKILLS && "sourceSkillId");
    ASSERT(hotKey < CHAR_SKILL_HOTKEYS);
    const uint32_t skill = Substitute(sourceSkillId);
    const uint32_t copies = AllowedCopies(agent, skill);
    if (!copies)
        return;
    // The copies on the bar (hot keys 7 down to 0); copy numbers come from
    // the server and count only within a word's bits.
    uint32_t used = 0, hotKeyOfCopyZero = CHAR_SKILL_HOTKEYS;
    for (uint32_t k = CHAR_SKILL_HOTKEYS; k-- > 0;) {
        uint32_t held, copy;
        if (!CharCliSkillGetHotkeyState(agent, k, &held, &copy) || held != skill)
            continue;
        if (copy < 32)
            used |= 1u << copy;
        if (copy == 0)
            hotKeyOfCopyZero = k;
    }
    uint32_t free = 0;
    while (free < 32 && (used & (1u << free)))
        ++free;
    if (free >= copies && hotKeyOfCopyZero < CHAR_SKILL_HOTKEYS) {
        // Every copy stands on the bar: copy 0 moves here.
        CharCliSkillSetHotkey(agent, hotKeyOfCopyZero, 0, 0);
        free = 0;
    } else {
        RemoveConflicts(agent, hotKey, skill);
    }
    CharCliSkillSetHotkey(agent, hotKey, skill, free);
}
