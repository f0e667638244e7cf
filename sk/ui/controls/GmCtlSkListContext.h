// The skill list context: for every skill list user (the controlled
// character, user 0, and the player's heroes, user hero + 1) which groups of
// the skill lists are expanded, keyed by {preference type, sort method,
// group key}, so that a group keeps its state across a reopen, a regroup and
// every list of the same user. In the sealed-deck builder's attribute view
// (preference type 1, sort method 0) it opens an attribute's group when the
// attribute gains points and closes it when they are gone.
//
// One context for the whole run; nothing is saved. A group without a stored
// state reads as its default: collapsed for an attribute group (key <= 50)
// under (1, 0), else expanded. Agent 0 and preference type 5 read as
// expanded and store nothing. An agent that is no user (neither the
// controlled character nor a hero below CONST_HEROES) reads as expanded and
// changes nothing, with a log line; so does an attribute past the
// attributes. Every change broadcasts UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED.
// Game thread only.
#pragma once
#include <cstdint>

// UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED's record.
struct SkillListGroupStateMsg {
    uint32_t agent, prefType, sortMethod, groupKey, state;
};
static_assert(sizeof(SkillListGroupStateMsg) == 20, "SkillListGroupStateMsg");

class SkillListContext {
public:
    static constexpr uint32_t SKILL_LIST_USERS = 39;

    // 1 expanded, 0 collapsed.
    static uint32_t GetGroupState(uint32_t agent, uint32_t prefType, uint32_t sortMethod, uint32_t groupKey);
    static void     ToggleGroupState(uint32_t agent, uint32_t prefType, uint32_t sortMethod, uint32_t groupKey);
    // Stores and broadcasts only a change; a default state without a record
    // stores nothing.
    static void     SetGroupState(uint32_t prefType, uint32_t sortMethod, uint32_t groupKey, uint32_t state,
                                  uint32_t agent);
    // An attribute of the agent changed or went (the game view's
    // UI_MSG_AGENT_SKILLBAR_CHANGED and UI_MSG_AGENT_SKILLS_CHANGED).
    static void     OnAgent(uint32_t agent, uint32_t attribute);
    // UI_MSG_PARTY_HERO_ADDED {party, hero record {agent, owner player, ...}}:
    // a hero of the player's own rebuilds its user.
    static void     OnUiMsg(uint32_t msg, void* param);
    // Every user's states and attributes go (the game context's reset).
    static void     Reset();
    // The controlled character's user and every pooled hero's are read again
    // from their attributes (the game view, when made for a map).
    static void     Rebuild();
};
