// The deck builder's skill list rules.
#include "sk/ui/game/GmDeckSkills.h"
#include "base/rtl/Log.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"

namespace {

// Builds the list of skill ids the deck builder shows for one agent. GmDeckSkillList picks one
// source by mission and agent; the Add helpers read that source, drop what does not qualify and
// pass each id through GmDeckListedSkill before appending it. The Real functions adapt the game
// modules to the GmDeckSources table, so the rules read game state only through its pointers.
// Nothing is kept between calls.
constexpr uint32_t PROFESSION_ALL = 11;

bool RealIsHero(uint32_t agent) { return agent && CharCliAgentGetHero(agent) != nullptr; }
bool RealLinked() {
    return (MissionCliGetMissionFlags() & GM_DECK_MISSION_FLAG_LINKED) != 0 ||
           MissionCliGetRegionType() == GM_DECK_REGION_LINKED;
}
uint32_t RealHotKey(uint32_t agent, uint32_t hotKey) {
    uint32_t skill = 0, copy = 0;
    return HotKeyGetSkill(agent, hotKey, &skill, &copy) ? skill : 0;
}
void RealDeal(const GmDeckSealed& sealed, std::vector<uint32_t>* deck) {
    TArray<uint32_t> list;
    ConstSealedDeckGenerate(&list, sealed.seed, sealed.size, PROFESSION_ALL, false);
    for (uint32_t i = 0; i < list.Count(); ++i)
        deck->push_back(list[i]);
}

// The sealed deck's profession rule: profession-less skills, the primary's
// and the secondary's non-elite ones.
bool SealedKeeps(const ConstSkillData& row, uint32_t primary, uint32_t secondary) {
    if (row.profession == 0 || row.profession == primary)
        return true;
    // An elite of the secondary profession is dropped; elites of the primary and profession-less
    // ones have already passed above.
    return row.profession == secondary && !(row.flags & SKILLFLAG_ELITE);
}

void AddUnlocked(const GmDeckSources& src, bool linked, std::vector<uint32_t>* out) {
    // Id 0 stands for no skill, so the walk starts at 1.
    for (uint32_t skill = 1; skill < CONST_SKILLS; ++skill) {
        uint32_t copies = src.unlockedCopies(skill);
        // The second bound caps the repeats if the source reports an outsized count.
        for (uint32_t c = 0; c < copies && c < CONST_SKILLS; ++c)
            out->push_back(GmDeckListedSkill(src, skill, linked));
    }
}

void AddSealed(const GmDeckSources& src, uint32_t agent, const GmDeckSealed& sealed, bool linked,
               std::vector<uint32_t>* out) {
    std::vector<uint32_t> deck;
    src.dealSealed(sealed, &deck);
    // The profession rule is lifted only when anyProfession is set and the deck has at most 1000
    // entries: 1000 go unfiltered, 1001 are filtered. The size counts unknown ids too, which are
    // skipped later.
    bool filter = !(sealed.anyProfession && deck.size() < GM_DECK_SEALED_FILTER_SIZE);
    uint32_t primary = src.primary(agent), secondary = src.secondary(agent);
    for (uint32_t skill : deck) {
        const ConstSkillData* row = skill ? src.skill(skill) : nullptr;
        // The rule tests the dealt skill's own row, not that of the linked skill that may be
        // listed in its place.
        if (!row || (filter && !SealedKeeps(*row, primary, secondary)))
            continue;
        out->push_back(GmDeckListedSkill(src, skill, linked));
    }
}

void AddAccount(const GmDeckSources& src, uint32_t agent, bool linked, std::vector<uint32_t>* out) {
    uint32_t primary = src.primary(agent), secondary = src.secondary(agent);
    for (uint32_t skill = 1; skill < CONST_SKILLS; ++skill) {
        if (!src.accountUnlocked(skill))
            continue;
        const ConstSkillData* row = src.skill(skill);
        if (row && GmDeckHeroMayUse(*row, primary, secondary))
            out->push_back(GmDeckListedSkill(src, skill, linked));
    }
}

}  // namespace

GmDeckSources GmDeckSourcesDefault() {
    // The rules call these pointers without a null test, so a table built elsewhere must fill each
    // one its path reaches.
    GmDeckSources s = {};
    s.controlled = CharCliAgentGetControlled;
    s.isHero = RealIsHero;
    s.chapterFive = MissionCliIsChapterFive;
    s.linkedMission = RealLinked;
    s.hotKey = RealHotKey;
    s.primary = CharCliAgentGetProfessionPrimary;
    s.secondary = CharCliAgentGetProfessionSecondary;
    s.unlockedCopies = CharCliSkillGetUnlockedCopies;
    s.accountUnlocked = AccountCliIsSkillUnlocked;
    s.skill = ConstSkillGetData;
    s.dealSealed = RealDeal;
    return s;
}

uint32_t GmDeckListedSkill(const GmDeckSources& src, uint32_t skill, bool linked) {
    if (!linked)
        return skill;
    const ConstSkillData* row = src.skill(skill);
    // The link is followed one step only. A link that is 0, out of range or without data leaves
    // the original id in the list.
    if (!row || (row->flags & GM_DECK_SKILL_FLAG_UNLINKED) || row->linkedSkill >= CONST_SKILLS ||
        !row->linkedSkill || !src.skill(row->linkedSkill))
        return skill;
    return row->linkedSkill;
}

bool GmDeckHeroMayUse(const ConstSkillData& row, uint32_t primary, uint32_t secondary) {
    if (row.profession != 0 && row.profession != primary && row.profession != secondary)
        return false;
    if (row.byte43 != GM_DECK_TITLE_NONE)
        return false;
    return !(row.flags & (GM_DECK_SKILL_FLAG_NO_HERO_A | GM_DECK_SKILL_FLAG_NO_HERO_B));
}

std::vector<uint32_t> GmDeckSkillList(const GmDeckSources& src, uint32_t agent, const GmDeckSealed& sealed) {
    std::vector<uint32_t> out;
    if (!agent)
        return out;
    bool linked = src.linkedMission();
    // Tested before the agent's kind, so any non-zero agent gets its hot keys here, without link
    // substitution.
    if (src.chapterFive()) {
        // Runs from key 7 down to 0; comparing before the decrement ends the unsigned count
        // correctly.
        for (uint32_t key = GM_DECK_HOT_KEYS; key-- > 0;)
            if (uint32_t skill = src.hotKey(agent, key))
                out.push_back(skill);
    } else if (agent == src.controlled()) {
        if (sealed.seed)
            AddSealed(src, agent, sealed, linked, &out);
        else
            AddUnlocked(src, linked, &out);
    } else if (src.isHero(agent)) {
        // A hero's list ignores the sealed deck even when a seed is set.
        AddAccount(src, agent, linked, &out);
    } else {
        LogMsg(2, "Deck builder: agent %u is neither the character nor a hero", agent);
    }
    return out;
}
