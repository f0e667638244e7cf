// What the character client, the mission client and the chat stand-ins of
// the interface tests answer: a recording character client for the windows
// that show skills. UiTest resets it before every test.
#pragma once
#include "sk/char/CharCliTypes.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct UiCharFake {
    uint32_t                                                         controlled = 0;  // CharCliAgentGetControlled
    std::map<uint32_t, CharClient::HeroActive>                       heroes;          // CharCliAgentGetHero, by agent
    std::map<std::pair<uint32_t, uint32_t>, CharClient::AttribEntry> attribs;         // {agent, attribute}
    std::vector<std::string> calls;  // "attrib <agent> <attribute>" per CharCliAttribGet
    // The character's titles by index below CONST_TITLES (the words of
    // their records; CharCliTitleEnum yields those whose value, word 1, is
    // non-zero) and the title tiers by index {flags, rank}.
    std::map<uint32_t, std::vector<uint32_t>>         titles;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> tiers;
    bool                                              pvpCharacter = false;  // CharCliIsPvpCharacter
    // The mission client: the current mission, its access masks and whether
    // it belongs to chapter 5.
    uint32_t mission   = 0;
    uint32_t pvpAccess = 0, pvmAccess = 0;
    bool     chapterFive = false;
    // The hot keys of the controlled agent (slot: skill), the agents valid
    // in the agent view, the targets each target rule accepts, the manual
    // and automatic selections, whether the call-target key is held; every
    // use request as "use <agent> <hot key> <target> <call>" with the
    // answer it gets.
    std::map<uint32_t, uint32_t>            hotkeys;
    std::set<uint32_t>                      valid;
    std::set<std::pair<uint32_t, uint32_t>> targetable;  // {target rule, agent}
    uint32_t                                manual = 0, automatic = 0;
    bool                                    callHeld = false;
    std::vector<std::string>                uses;
    uint32_t                                useAnswer = 0;
};
extern UiCharFake g_uiChar;

// An attribute entry of the agent at that rank.
void UiCharSetAttrib(uint32_t agent, uint32_t attrib, int32_t value);
// The character holds the title at the tier (tier flags, rank); the title
// record's rank divisor is divisor.
void UiCharSetTitle(uint32_t title, uint32_t tier, uint32_t tierFlags, uint32_t rank, uint32_t divisor);
