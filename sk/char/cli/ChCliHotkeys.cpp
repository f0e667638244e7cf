// The skill windows' view of the skill bars: the hot-key queries and edits
// under the names the windows use, each one call into the skill bar module.
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"

using namespace CharClient;

namespace {

// Key readers for the CharSortedGet lookups below; each must return the field its array is sorted
// by.
uint32_t StateAgent(const HotKeyState& s) { return s.agent; }
uint32_t PendingKeyOf(const PendingKey& p) { return p.key; }

}  // namespace

bool CharCliSkillGetHotkeyState(uint32_t agent, uint32_t hotKey, uint32_t* skill, uint32_t* copy) {
    return HotKeyGetSkill(agent, hotKey, skill, copy);
}

// A hot key that HotKeyGet does not find reads as 0, the same answer as a key whose shown
// adrenaline is 0.
uint32_t CharCliSkillGetHotkeyAdrenaline(uint32_t agent, uint32_t hotKey) {
    const HotKey* key = HotKeyGet(agent, hotKey);
    return key ? key->adrenalineShown : 0;
}

bool CharCliSkillIsHotkeyDisabled(uint32_t agent, uint32_t hotKey) { return HotKeyGetFlag(agent, hotKey); }

// Looks in two steps: first the agent's hot-key state, then that state's pending list. An agent
// without a state has nothing pending, so the answer is false.
bool CharCliSkillIsPending(uint32_t agent, uint32_t skill, uint32_t copy) {
    HotKeyState* state = CharSortedGet(CharCliContext()->hotKeyStates, agent, StateAgent);
    // The key carries the skill in the upper 16 bits and the copy in the lower 16: skill 5, copy 2
    // gives 0x50002. A copy of 65536 or more would run into the skill part.
    return state && CharSortedGet(state->pending, (skill << 16) + copy, PendingKeyOf) != nullptr;
}

bool CharCliSkillIsActivating(uint32_t agent, uint32_t hotKey) { return HotKeyIsActive(agent, hotKey); }

uint32_t CharCliSkillGetRechargeMs(uint32_t agent, uint32_t hotKey) { return HotKeyGetRecharge(agent, hotKey); }

uint32_t CharCliSkillGetUnlockedCopies(uint32_t skill) { return SkillGetCopies(skill); }

uint32_t CharCliSkillSetHotkey(uint32_t agent, uint32_t hotKey, uint32_t skill, uint32_t copy) {
    return HotKeySet(agent, hotKey, skill, copy);
}

void CharCliSkillSwapHotkeys(uint32_t agent, uint32_t hotKeyA, uint32_t hotKeyB) {
    HotKeySwap(agent, hotKeyA, hotKeyB);
}

// Goes through CharCliUseSkill, which also takes the call argument; the hero versions below go
// straight to the hot-key functions and have no such argument.
uint32_t CharCliSkillUseHotkey(uint32_t agent, uint32_t hotKey, uint32_t target, uint32_t call) {
    return CharCliUseSkill(agent, hotKey, target, call);
}

void CharCliHeroToggleHotkey(uint32_t heroAgent, uint32_t hotKey) { CharCliHotKeyRequest(heroAgent, hotKey); }

uint32_t CharCliHeroUseHotkey(uint32_t heroAgent, uint32_t hotKey) { return HotKeyUseNoTarget(heroAgent, hotKey); }

uint32_t CharCliHeroUseHotkeyOnTarget(uint32_t heroAgent, uint32_t hotKey, uint32_t target) {
    return HotKeyUse(heroAgent, hotKey, target);
}
