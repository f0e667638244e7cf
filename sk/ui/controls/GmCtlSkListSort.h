// The skill lists' grouping strategies and their two orders. The sort method
// that the player picks (value preference SkillListSortMethod, 0..7) selects
// one strategy; a strategy maps a skill to its group: a key that names the
// group inside the list (and its expanded state in the skill list context),
// a sort code that orders the groups, a title for the group's header and the
// comparator that orders the entries inside it.
//
// Groups come in ascending sort code, then ascending title (StrCmp); entries
// in ascending name; equal ones keep their order (the frame list's stable
// merge sort). The strategies read a skill's row through SkillListFacts, so
// that the rules can be asked of any row. A skill id from outside the table
// reads as the empty skill (every figure 0, no attribute, no title) with a
// log line. Game thread only.
#pragma once
#include "engine/controls/CtlFrameList.h"
#include "engine/text/Text.h"

#include <cstdint>
#include <string>

constexpr uint32_t SKILL_LIST_SORT_METHODS = 8;
enum : uint32_t {
    SKILL_LIST_SORT_ATTRIBUTE  = 0,  // attribute, else title, else neither
    SKILL_LIST_SORT_CHAPTER    = 1,
    SKILL_LIST_SORT_COST       = 2,
    SKILL_LIST_SORT_ELITE      = 3,
    SKILL_LIST_SORT_PROFESSION = 4,
    SKILL_LIST_SORT_RECHARGE   = 5,
    SKILL_LIST_SORT_TYPE       = 6,
    SKILL_LIST_SORT_ACTIVATION = 7,
};
// Attribute 51 and title 48 are none; key 51 is the group of neither, keys
// 52..99 the title groups.
constexpr uint32_t SKILL_LIST_NO_ATTRIBUTE  = 51;
constexpr uint32_t SKILL_LIST_NO_TITLE      = 48;
constexpr uint32_t SKILL_LIST_TITLE_KEY     = 52;
constexpr uint32_t SKILL_LIST_CHAPTERS      = 6;
constexpr uint32_t SKILL_LIST_RECHARGE_NEVER = 0x7FFFFFFF;
// Cost keys: energy, then adrenaline in strikes of 25.
constexpr uint32_t SKILL_LIST_KEY_ENERGY     = 0x20000;
constexpr uint32_t SKILL_LIST_KEY_ADRENALINE = 0x10000;

constexpr uint32_t SKILL_LIST_TEXT_NONE = 1;

// What the strategies and the skill controls read of a skill's row.
struct SkillListFacts {
    uint32_t profession = 0;
    uint32_t attribute  = SKILL_LIST_NO_ATTRIBUTE;
    uint32_t title      = SKILL_LIST_NO_TITLE;
    uint32_t chapter    = 0;
    uint32_t type       = 0;
    uint32_t flags      = 0;
    uint32_t energy     = 0;   // the energy table's value at the skill's cost index
    uint32_t adrenaline = 0;   // in 1/25 strikes
    float    activation = 0;   // seconds
    uint32_t recharge   = 0;   // seconds; SKILL_LIST_RECHARGE_NEVER
    uint32_t weaponMask = 0;   // type 14: the weapon requirement
    uint32_t attackKind = 0;   // type 14: the attack sub-kind
    uint32_t typeText   = SKILL_LIST_TEXT_NONE;  // the text id of the type's name
    uint32_t healthSacrifice = 0;
    uint32_t specialCost     = 0;      // a second cost, shown with flag 0x1
    bool     energyUpkeep    = false;  // the duration holds the upkeep mark
};

// The facts of a skill's row; the empty skill's (false, one log line) for an
// id outside the skill table.
bool SkillListGetFacts(uint32_t skill, SkillListFacts* out);

// The agent side of the profession strategy: no agent, or the agent's two
// professions.
struct SkillListAgentProfessions {
    bool     hasAgent;
    uint32_t primary, secondary;
};
struct SkillListGroupKey {
    uint32_t key, sortCode;
};
// The group of a skill with these facts under the method (below
// SKILL_LIST_SORT_METHODS, asserted).
SkillListGroupKey SkillListGroupOf(uint32_t method, const SkillListFacts& facts,
                                   const SkillListAgentProfessions& agent);
// The group's title as a coded string in a thread text buffer.
CodedString SkillListGroupTitle(uint32_t method, const SkillListFacts& facts, SkillListGroupKey group);
// The strike count of an adrenaline value: rounded up in units of 25.
uint32_t SkillListStrikes(uint32_t adrenaline);

// A strategy procedure: the group key, sort code, title (thread text
// buffer) and entry comparator of the skill for the list's agent (0: none);
// each out pointer may be null. Each method has its own procedure.
typedef void (*SkillListStrategy)(uint32_t skill, uint32_t agent, uint32_t* key, uint32_t* sortCode,
                                  CodedString* title, CtlFrameListSortFunc* entryCompare);
// The strategy of a method; asserts the method is below SKILL_LIST_SORT_METHODS.
SkillListStrategy SkillListGetStrategy(uint32_t method);

// The orders: non-zero when the first sorts after the second. Names and
// titles compare with StrCmp; sort codes unsigned.
bool SkillListEntryAfter(const wchar_t* nameA, const wchar_t* nameB);
bool SkillListGroupAfter(uint32_t sortCodeA, const wchar_t* titleA, uint32_t sortCodeB, const wchar_t* titleB);
// The same on frames: entries (their decoded names, entry message 72) and
// groups (sort code, group message 79, then decoded title, message 75).
uint32_t SkillListEntryCompare(uint32_t entryA, uint32_t entryB);
uint32_t SkillListGroupCompare(uint32_t groupA, uint32_t groupB);
