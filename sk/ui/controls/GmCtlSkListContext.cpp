// The skill list context: the group states and attribute sets of the 39
// skill list users.
#include "sk/ui/controls/GmCtlSkListContext.h"
#include "sk/ui/controls/GmCtlSkListContextPrivate.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/frame/Frame.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/GmCtlSkListSort.h"
#include "sk/ui/msg/UiMsg.h"

#include <map>
#include <tuple>

namespace {

using SkillListContextUsers::NO_USER;
// Remembers for each user which skill list groups are expanded and announces each change with a
// broadcast. An agent is first turned into a user index, and the state is then looked up by
// preference type, sort method and group key; a key that was never stored reads as its default.
// Attribute updates feed the same store: when an attribute gains its first point or loses its
// last, its group in the sealed list is expanded or collapsed. All of this lives in one static
// array, shared by the queries, the toggles and the attribute updates.
constexpr uint32_t EXPANDED = 1, COLLAPSED = 0;

// The user's states by {preference type, sort method, group key} and the
// attributes that have points (bit a); for the whole run.
struct User {
    // Holds only keys that were toggled or once left their default; an entry stays even when its
    // state returns to the default.
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> states;
    uint64_t attributes = 0;
};
static_assert(CHAR_ATTRIBS <= 64, "the attribute set is one word");
User s_users[SkillListContext::SKILL_LIST_USERS];

}  // namespace

// The controlled agent is user 0 and a hero is its index plus 1, so hero 0 is user 1. Any other
// agent gives NO_USER, which must not be used as an index into s_users.
uint32_t SkillListContextUsers::UserOf(uint32_t agent) {
    if (agent == CharCliAgentGetControlled())
        return 0;
    const CharClient::HeroActive* hero = CharCliAgentGetHero(agent);
    return hero && hero->hero < CONST_HEROES ? hero->hero + 1 : NO_USER;
}

uint32_t SkillListContextUsers::CheckedUserOf(uint32_t agent, const char* what) {
    // Agent 0 is turned away before UserOf, where it could otherwise equal a controlled agent of
    // 0.
    uint32_t user = agent ? UserOf(agent) : NO_USER;
    if (user == NO_USER)
        LogMsg(2, "Skill list context: %s of agent %u, who is no skill list user, ignored", what, agent);
    return user;
}

namespace {

using SkillListContextUsers::CheckedUserOf;

// GM_CTL_SKILL_LIST_PREF_NONE is 5 and fails the first check, so callers that accept it have to
// return before coming here.
void CheckKey(uint32_t prefType, uint32_t sortMethod) {
    if (prefType >= GM_CTL_SKILL_LIST_PREF_TYPES)
        ErrAssert("m_prefType < GM_CTL_SKILL_LIST_PREF_TYPES", __FILE__, __LINE__);
    if (sortMethod >= SKILL_LIST_SORT_METHODS)
        ErrAssert("m_sortMethod < SKILL_LIST_SORT_METHODS", __FILE__, __LINE__);
}

// Attribute groups of the sealed list start collapsed, which agrees with a fresh User whose
// attribute bits are all 0. The group for skills without an attribute starts expanded.
uint32_t DefaultState(uint32_t prefType, uint32_t sortMethod, uint32_t groupKey) {
    return prefType == GM_CTL_SKILL_LIST_PREF_SEALED && sortMethod == SKILL_LIST_SORT_ATTRIBUTE &&
                   groupKey < SKILL_LIST_NO_ATTRIBUTE
               ? COLLAPSED
               : EXPANDED;
}

void Broadcast(uint32_t agent, uint32_t prefType, uint32_t sortMethod, uint32_t groupKey, uint32_t state) {
    SkillListGroupStateMsg msg = {agent, prefType, sortMethod, groupKey, state};
    FrameBroadcastMsg(UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED, &msg, nullptr);
}

// Stores and broadcasts only a real change. For a sealed attribute group with no entry, COLLAPSED
// is the default and returns silently; EXPANDED is then stored and broadcast, and a later
// COLLAPSED overwrites the entry and is broadcast too.
void SetState(uint32_t user, uint32_t agent, uint32_t prefType, uint32_t sortMethod, uint32_t groupKey,
              uint32_t state) {
    CheckKey(prefType, sortMethod);
    auto& states = s_users[user].states;
    auto  key    = std::make_tuple(prefType, sortMethod, groupKey);
    auto  found  = states.find(key);
    if (found == states.end()) {
        if (state == DefaultState(prefType, sortMethod, groupKey))
            return;
        states.emplace(key, state);
    } else if (found->second == state) {
        return;
    } else {
        found->second = state;
    }
    // Sent after the map is written, so a receiver that calls GetGroupState reads the new state.
    Broadcast(agent, prefType, sortMethod, groupKey, state);
}

}  // namespace

// Acts only when the attribute goes between no points and some. A rise from 3 to 4 returns early
// and leaves a group the player toggled as it is; a fall from 3 to 0 collapses it.
void SkillListContextUsers::UpdateAttribute(uint32_t user, uint32_t agent, uint32_t attribute) {
    if (!agent)
        ErrAssert("currentAgentId", __FILE__, __LINE__);
    const CharClient::AttribEntry* entry = CharCliAttribGet(agent, attribute);
    const bool has = entry && entry->value != 0;
    // The 64-bit one is needed because an attribute index may be 32 or higher.
    const uint64_t bit = 1ull << attribute;
    if (((s_users[user].attributes & bit) != 0) == has)
        return;
    s_users[user].attributes ^= bit;
    SetState(user, agent, GM_CTL_SKILL_LIST_PREF_SEALED, SKILL_LIST_SORT_ATTRIBUTE, attribute,
             has ? EXPANDED : COLLAPSED);
}

void SkillListContextUsers::RebuildUser(uint32_t agent) {
    uint32_t user = CheckedUserOf(agent, "a rebuild");
    // Without attribute data, missing entries would count as no points and collapse groups, so the
    // user is left unchanged.
    if (user == NO_USER || !CharCliAttribHasState(agent))
        return;
    // The test comes before the decrement, so the unsigned index runs from CHAR_ATTRIBS - 1 down
    // to 0 and stops.
    for (uint32_t a = CHAR_ATTRIBS; a-- > 0;)
        UpdateAttribute(user, agent, a);
}

// Clears states and attribute bits together, so both fall back to matching defaults. Nothing is
// broadcast.
void SkillListContextUsers::ResetUsers() {
    for (User& user : s_users)
        user = User();
}

uint32_t SkillListContext::GetGroupState(uint32_t agent, uint32_t prefType, uint32_t sortMethod, uint32_t groupKey) {
    if (!agent || prefType == GM_CTL_SKILL_LIST_PREF_NONE)
        return EXPANDED;
    CheckKey(prefType, sortMethod);
    uint32_t user = CheckedUserOf(agent, "a group state");
    if (user == NO_USER)
        return EXPANDED;
    const auto& states = s_users[user].states;
    // Uses find, so that asking for a state never adds an entry.
    auto found = states.find(std::make_tuple(prefType, sortMethod, groupKey));
    return found == states.end() ? DefaultState(prefType, sortMethod, groupKey) : found->second;
}

void SkillListContext::ToggleGroupState(uint32_t agent, uint32_t prefType, uint32_t sortMethod, uint32_t groupKey) {
    if (!agent || prefType == GM_CTL_SKILL_LIST_PREF_NONE)
        return;  // such a list shows every group expanded, whatever is clicked
    CheckKey(prefType, sortMethod);
    uint32_t user = CheckedUserOf(agent, "a toggle");
    if (user == NO_USER)
        return;
    uint32_t state = GetGroupState(agent, prefType, sortMethod, groupKey);
    auto key = std::make_tuple(prefType, sortMethod, groupKey);
    // The flip relies on states being exactly 0 or 1. The result always differs from the state
    // just read, so it is stored and broadcast without a comparison.
    s_users[user].states[key] = state ^ 1;
    Broadcast(agent, prefType, sortMethod, groupKey, state ^ 1);
}

// Any non-zero state becomes EXPANDED, which keeps the stored values to the 0 and 1 that
// ToggleGroupState flips.
void SkillListContext::SetGroupState(uint32_t prefType, uint32_t sortMethod, uint32_t groupKey, uint32_t state,
                                     uint32_t agent) {
    uint32_t user = CheckedUserOf(agent, "a group state");
    if (user != NO_USER)
        SetState(user, agent, prefType, sortMethod, groupKey, state ? EXPANDED : COLLAPSED);
}

