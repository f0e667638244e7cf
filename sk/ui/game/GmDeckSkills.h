// The skills the deck builder offers an agent: the hot keys in chapter 5
// missions, a sealed deck dealt from a seed, the character's unlocked
// copies or, for a hero, the account's unlocked skills. The modules it reads
// are reached through GmDeckSources so that the rules can be checked on
// their own. Game thread.
#pragma once
#include "sk/const/Const.h"

#include <cstdint>
#include <vector>

// Sealed-deck options (seed 0: no sealed deck).
struct GmDeckSealed {
    uint32_t seed;
    uint32_t size;
    uint32_t options[5];      // c0..c4
    uint32_t anyProfession;
};

// Skill flags the deck rules test.
enum : uint32_t {
    GM_DECK_SKILL_FLAG_NO_HERO_A = 0x80000,
    GM_DECK_SKILL_FLAG_UNLINKED  = 0x400000,
    GM_DECK_SKILL_FLAG_NO_HERO_B = 0x2000000,
    GM_DECK_MISSION_FLAG_LINKED  = 0x40000,
    GM_DECK_REGION_LINKED        = 4,
    GM_DECK_SEALED_FILTER_SIZE   = 1001,
    GM_DECK_TITLE_NONE           = 48,
    GM_DECK_HOT_KEYS             = 8,
};

// What the list is made of. The defaults read the real modules.
struct GmDeckSources {
    uint32_t (*controlled)();
    bool (*isHero)(uint32_t agent);
    bool (*chapterFive)();
    // Mission flag 0x40000 or region type 4.
    bool (*linkedMission)();
    // The hot key's skill (0: empty).
    uint32_t (*hotKey)(uint32_t agent, uint32_t hotKey);
    uint32_t (*primary)(uint32_t agent);
    uint32_t (*secondary)(uint32_t agent);
    uint32_t (*unlockedCopies)(uint32_t skill);
    bool (*accountUnlocked)(uint32_t skill);
    const ConstSkillData* (*skill)(uint32_t skill);
    // Appends the sealed deck of the options.
    void (*dealSealed)(const GmDeckSealed& sealed, std::vector<uint32_t>* deck);
};
GmDeckSources GmDeckSourcesDefault();

// The id listed for a skill: its linked skill in a linked mission when the
// link exists and flag 0x400000 is clear, else the skill itself.
uint32_t GmDeckListedSkill(const GmDeckSources& src, uint32_t skill, bool linked);
// The skills to list for the agent, in order (a skill repeats once per
// copy); empty without agent.
std::vector<uint32_t> GmDeckSkillList(const GmDeckSources& src, uint32_t agent, const GmDeckSealed& sealed);
// Whether a skill the account unlocked may be listed for a hero of these
// professions.
bool GmDeckHeroMayUse(const ConstSkillData& row, uint32_t primary, uint32_t secondary);
