// What the skill list context's two files share: its users (the controlled
// character, user 0, and the player's heroes, user hero + 1).
#pragma once
#include "sk/ui/controls/GmCtlSkListContext.h"

#include <cstdint>

namespace SkillListContextUsers {

constexpr uint32_t NO_USER = SkillListContext::SKILL_LIST_USERS;

uint32_t UserOf(uint32_t agent);
// The user of an agent a list or a message named; NO_USER, with a log line,
// for one that is none.
uint32_t CheckedUserOf(uint32_t agent, const char* what);
// Opens or closes the attribute's group of the sealed-deck view when the
// attribute gained its first points or lost its last.
void UpdateAttribute(uint32_t user, uint32_t agent, uint32_t attribute);
// An agent whose attributes have not arrived (a hero the party lists before
// the server sends them) is left until they do.
void RebuildUser(uint32_t agent);
void ResetUsers();

}  // namespace SkillListContextUsers
