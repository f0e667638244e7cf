// Skill bars per agent (eight hot keys with skill, copy, recharge and
// adrenaline), the skills in use, and the player's skill inventory. The
// server drives them; the player's own edits of a bar go out at once.
#include "sk/char/CharCliModules.h"
#include "base/rtl/Log.h"
#include "sk/char/CharMsg.h"
#include "sk/const/Const.h"

#include <algorithm>
#include <cmath>

using namespace CharClient;

namespace {

// Taken by AdrenalineSpend from the hot keys other than the one used. The 26 in that method and
// the 25.0f in AdrenalineGain are separate literals and do not follow a change made here.
constexpr uint32_t ADRENALINE_STRIKE = 25;
// Stored in rechargeEndMs in place of a time. RechargeEnd steps over this value and over 0, so a
// computed end time is never read as disabled or as not recharging.
constexpr uint32_t RECHARGE_DISABLED = 0xFFFFFFFF;
// Effect ids from this value up are skipped by PreloadEffects before their row is looked up.
constexpr uint32_t EFFECT_NONE = 2077;

uint32_t StateKey(const HotKeyState& s) { return s.agent; }
uint32_t PendingKeyOf(const PendingKey& p) { return p.key; }
uint32_t CopiesKey(const SkillCopies& c) { return c.skill; }

// The result points into the sorted array, which HotKeyLoad inserts into and HotKeyStateRemove
// removes from, so do not keep it across either call.
HotKeyState* Find(uint32_t agent) { return CharSortedGet(CharCliContext()->hotKeyStates, agent, StateKey); }

// The hot key plays no part in the search. It is asserted here, even for an agent without a bar,
// because the callers go on to use it as an index or a bit number.
HotKeyState* FindOrNull(uint32_t agent, uint32_t hotKey) {
    ASSERT(hotKey < CHAR_SKILL_HOTKEYS);
    return Find(agent);
}

// Answers 0 both for a skill that costs no adrenaline and for an id outside the skill table;
// AdrenalineGain skips the hot key in either case. The range check has to come before the row
// look-up.
uint32_t AdrenalineCost(uint32_t skill) {
    if (!skill || skill >= CONST_SKILLS)
        return 0;
    return ConstSkillGetData(skill)->adrenaline;
}

// The skill row's six effect ids: each whose effect row names a model file
// (its second word; the first is its id) has it preloaded.
void PreloadEffects(uint32_t skill) {
    // Empty hot keys arrive here as skill 0, and outside a game map nothing is preloaded, so
    // callers need no check of their own.
    if (!skill || skill >= CONST_SKILLS || CharSession().missionGetMap() != MISSION_MAP_GAME)
        return;
    const ConstSkillData* data = ConstSkillGetData(skill);
    for (uint32_t i = 0; i < 6; ++i) {
        uint32_t effect = data->effects[i];
        if (effect < EFFECT_NONE) {
            if (uint32_t file = ConstEffectGet(effect)[1])
                CharSession().modelPreload(file);
        }
    }
}

// The agent id itself travels in the pointer argument; it is not an address to read from.
void BroadcastBar(uint32_t agent) { CharBroadcast(UI_MSG_SKILL_BAR_CHANGED, (void*)(uintptr_t)agent); }
void BroadcastShown(uint32_t agent) { CharBroadcast(UI_MSG_SKILL_ADRENALINE_CHANGED, (void*)(uintptr_t)agent); }

// Matches the pair, since one skill can sit on a bar more than once under different copy numbers.
// An empty hot key holds skill 0 and copy 0, so that pair finds the first empty one.
HotKey* FindKey(HotKeyState& state, uint32_t skill, uint32_t copy) {
    for (HotKey& key : state.hotKey) {
        if (key.skill == skill && key.copy == copy)
            return &key;
    }
    return nullptr;
}

// Turns a duration into an end time on the CharNow clock, with 0 for no recharge. At time 10000,
// 2.5 seconds give 12500.
uint32_t RechargeEnd(float seconds) {
    if (seconds == 0.0f)
        return 0;
    uint32_t end = CharNow() + (uint32_t)std::lround(seconds * 1000.0f);
    // The sum can wrap onto a reserved value, and one step may not be enough: 0xFFFFFFFF moves to
    // 0, which is reserved too, and then to 1. Hence a loop and not a single test.
    while (end == 0 || end == RECHARGE_DISABLED)
        ++end;
    return end;
}

// seconds is the time left and total the full length. RechargeStart sends the same number for
// both, RechargeDisable sends infinity for both. The record lives on the stack and is gone once
// the broadcast returns.
void BroadcastRecharge(uint32_t agent, uint32_t skill, uint32_t copy, float seconds, float total) {
    struct {
        uint32_t agent, skill, copy;
        float    seconds, total;
    } msg = {agent, skill, copy, seconds, total};
    CharBroadcast(UI_MSG_SKILL_RECHARGE_CHANGED, &msg);
}

// Deferred half of AdrenalineGain, which queues one agent and defers one call each time, so a call
// takes exactly one agent off the front. The queue can be empty when CharSkillReset ran in
// between.
void ShowAdrenaline() {
    Context* context = CharCliContext();
    if (!context->skillAdrenalineUpdateArray.Count())
        return;
    uint32_t agent = context->skillAdrenalineUpdateArray[0];
    // Removed before the bar is looked up, so an agent whose bar has gone meanwhile does not block
    // the agents queued behind it.
    context->skillAdrenalineUpdateArray.RemoveAt(0);
    if (HotKeyState* state = Find(agent)) {
        // Copies the counts as they stand now. After two quick gains the first call already shows
        // both, and the second finds nothing left to change but still broadcasts.
        for (HotKey& key : state->hotKey)
            key.adrenalineShown = key.adrenaline;
        BroadcastShown(agent);
    }
}

// Writes the current map kind to refusal in both cases; the callers return it when the edit is
// refused and return 0 when the edit went through.
bool EditAllowed(uint32_t* refusal) {
    uint32_t map = CharSession().missionGetMap();
    *refusal = map;
    return map == MISSION_MAP_OUTPOST || (CharCliContext()->clientFlags & CHAR_CLIENT_FLAG_SYNTH);
}

}  // namespace

// The known skills and their copies are not reset here. Calls of ShowAdrenaline still deferred at
// this point find the queue empty and return.
void CharSkillReset(Context* context) {
    context->hotKeyStates.SetCount(0);
    context->skillAdrenalineUpdateArray.SetCount(0);
}

// Makes no broadcast. The agent may still be queued for ShowAdrenaline, which copes with a missing
// bar.
void HotKeyStateRemove(uint32_t agent) {
    Context* context = CharCliContext();
    bool     found;
    uint32_t at = CharSortedFind(context->hotKeyStates, agent, StateKey, &found);
    if (found)
        context->hotKeyStates.RemoveAt(at);
}

// --- Reading --------------------------------------------------------------------------------

bool HotKeyGetSkill(uint32_t agent, uint32_t hotKey, uint32_t* skill, uint32_t* copy) {
    // Both outputs are written even without a bar, as 0 and 0, so callers may use them without
    // testing the result. False covers both a missing bar and an empty hot key.
    HotKeyState* state = FindOrNull(agent, hotKey);
    *skill = state ? state->hotKey[hotKey].skill : 0;
    *copy = state ? state->hotKey[hotKey].copy : 0;
    return *skill != 0;
}

bool HotKeyGetFlag(uint32_t agent, uint32_t hotKey) {
    HotKeyState* state = FindOrNull(agent, hotKey);
    return state && (state->flagBits & (1u << hotKey));
}

bool HotKeyIsPending(uint32_t agent, uint32_t hotKey) {
    HotKeyState* state = FindOrNull(agent, hotKey);
    if (!state)
        return false;
    const HotKey& key = state->hotKey[hotKey];
    // Pending skills are kept by skill and copy, not by position, so the state follows a skill
    // that moves on the bar. Skill 300, copy 2 has the key 300 * 65536 + 2 = 19660802; the key is
    // unique while both parts fit in 16 bits.
    return CharSortedGet(state->pending, (key.skill << 16) + key.copy, PendingKeyOf) != nullptr;
}

bool HotKeyIsActive(uint32_t agent, uint32_t hotKey) {
    HotKeyState* state = FindOrNull(agent, hotKey);
    // With no skill in use activeHotKey is CHAR_SKILL_HOTKEYS, which the asserted hotKey can never
    // equal.
    return state && state->activeHotKey == hotKey;
}

// Milliseconds left: 0 when not recharging, 0x7FFFFFFF when disabled.
uint32_t HotKeyGetRecharge(uint32_t agent, uint32_t hotKey) {
    HotKeyState* state = FindOrNull(agent, hotKey);
    if (!state)
        return 0;
    uint32_t end = state->hotKey[hotKey].rechargeEndMs;
    if (!end)
        return 0;
    if (end == RECHARGE_DISABLED)
        return 0x7FFFFFFF;
    uint32_t now = CharNow();
    // An end time that has passed still answers 1, since the recharge is over only when
    // RechargeDone clears it. With an end of 12500 the answer is 2500 at time 10000 and 1 at time
    // 13000.
    return now < end ? end - now : 1;
}

// Points into the live bar, so read it at once and do not store it.
const HotKey* HotKeyGet(uint32_t agent, uint32_t hotKey) {
    HotKeyState* state = FindOrNull(agent, hotKey);
    return state ? &state->hotKey[hotKey] : nullptr;
}

// Start with a cursor of 0 and call until false. Each hit leaves the cursor one past the id found;
// at the end skill and copies are left untouched.
bool SkillEnumKnown(uint32_t* cursor, uint32_t* skill, uint32_t* copies) {
    Context*  context = CharCliContext();
    uint32_t  bits = context->knownSkills.Words() * 32;
    // Bit 0 is no skill, whatever a whole set from the server holds there.
    for (uint32_t id = *cursor ? *cursor : 1; id < bits; ++id) {
        if (!context->knownSkills.BitTest(id))
            continue;
        *skill = id;
        *copies = SkillGetCopies(id);
        ASSERT(*skill);
        // Holds because the bit was just tested and the methods that store a copies entry never
        // store a count of 0.
        ASSERT(*copies);
        *cursor = id + 1;
        return true;
    }
    *cursor = bits;
    return false;
}

// The bit decides first, so a copies entry of a skill no longer known counts for nothing. A known
// skill without an entry has one copy.
uint32_t SkillGetCopies(uint32_t skill) {
    Context* context = CharCliContext();
    if (!context->knownSkills.BitTest(skill))
        return 0;
    const SkillCopies* entry = CharSortedGet(context->skillCopies, skill, CopiesKey);
    return entry ? entry->copies : 1;
}

bool SkillIsOtherBitSet(uint32_t skill) { return CharCliContext()->otherSkillBits.BitTest(skill); }
bool SkillIsKnown(uint32_t skill) { return CharCliContext()->knownSkills.BitTest(skill); }

// --- Player edits ---------------------------------------------------------------------------

uint32_t HotKeySet(uint32_t agent, uint32_t hotKey, uint32_t skill, uint32_t copy) {
    ASSERT(hotKey < CHAR_SKILL_HOTKEYS);
    uint32_t refusal;
    if (!EditAllowed(&refusal))
        return refusal;
    // Sent without waiting for an answer, and also when no bar is held for the agent; the bar
    // below is changed to match at once.
    CharMsgSendHotKeySet(agent, hotKey, skill, copy);
    if (HotKeyState* state = Find(agent)) {
        // The three zeros drop the recharge and adrenaline of the skill that was there before.
        state->hotKey[hotKey] = HotKey{0, 0, 0, skill, copy};
        state->flagBits &= ~(1u << hotKey);
    }
    BroadcastBar(agent);
    return 0;
}

uint32_t HotKeySetAll(uint32_t agent, uint32_t count, const uint32_t* skills) {
    uint32_t refusal;
    if (!EditAllowed(&refusal))
        return refusal;
    count = count < CHAR_SKILL_HOTKEYS ? count : CHAR_SKILL_HOTKEYS;
    // The message carries skills but no copy numbers, so the loop below has to work them out for
    // the local bar.
    CharMsgSendHotKeySetAll(agent, count, skills);
    if (HotKeyState* state = Find(agent)) {
        for (uint32_t i = 0; i < CHAR_SKILL_HOTKEYS; ++i) {
            state->hotKey[i] = HotKey{};
            if (i >= count)
                continue;
            uint32_t copy = 0;
            // The copy number is how many earlier hot keys hold the same skill: skills 5, 9, 5 get
            // copies 0, 0, 1.
            for (uint32_t j = 0; j < i; ++j)
                copy += skills[j] == skills[i];
            state->hotKey[i].skill = skills[i];
            state->hotKey[i].copy = copy;
        }
        state->flagBits = 0;
    }
    BroadcastBar(agent);
    return 0;
}

void HotKeySwap(uint32_t agent, uint32_t k1, uint32_t k2) {
    ASSERT(k1 < CHAR_SKILL_HOTKEYS && k2 < CHAR_SKILL_HOTKEYS);
    HotKeyState* state = Find(agent);
    if (state) {
        HotKey& a = state->hotKey[k1];
        HotKey& b = state->hotKey[k2];
        // Two filled hot keys send a swap, one filled and one empty send a move to the empty one's
        // index, and two empty ones send nothing. This must come before std::swap, because a and b
        // name positions and would then hold each other's skill.
        if (a.skill && b.skill)
            CharMsgSendHotKeySwap(agent, a.skill, a.copy, b.skill, b.copy);
        else if (a.skill)
            CharMsgSendHotKeyMove(agent, a.skill, a.copy, k2);
        else if (b.skill)
            CharMsgSendHotKeyMove(agent, b.skill, b.copy, k1);
        std::swap(a, b);
        // The disabled bits travel with the skills. With k1 = 1, k2 = 3 and only bit 1 set, both
        // bits are cleared and bit 3 is set.
        uint32_t bit1 = (state->flagBits >> k1) & 1, bit2 = (state->flagBits >> k2) & 1;
        state->flagBits &= ~((1u << k1) | (1u << k2));
        state->flagBits |= (bit1 << k2) | (bit2 << k1);
    }
    BroadcastBar(agent);
}

// Answers 0 when the request was sent, else the map kind that forbids it. Nothing changes locally;
// the bar changes when the server's messages arrive.
uint32_t HotKeyUse(uint32_t agent, uint32_t hotKey, uint32_t target) {
    uint32_t map = CharSession().missionGetMap();
    if (map != MISSION_MAP_GAME)
        return map;
    uint32_t skill, copy;
    HotKeyGetSkill(agent, hotKey, &skill, &copy);
    CharMsgSendHotKeyUse(agent, skill, copy, target);
    return 0;
}

uint32_t HotKeyUseNoTarget(uint32_t agent, uint32_t hotKey) {
    uint32_t map = CharSession().missionGetMap();
    if (map != MISSION_MAP_GAME)
        return map;
    uint32_t skill, copy;
    HotKeyGetSkill(agent, hotKey, &skill, &copy);
    CharMsgSendHotKeyUseNoTarget(agent, skill, copy);
    return 0;
}

// --- From the server --------------------------------------------------------------------------

void HotKeyLoad(uint32_t agent, uint32_t count, const uint32_t* skills, const uint32_t* copies, uint32_t create) {
    Context*     context = CharCliContext();
    HotKeyState* state = Find(agent);
    if (!state) {
        // Without create, a list for an agent that has no bar is ignored. With it, a bar is added
        // if the bound leaves room.
        if (!create || !CharBoundRoom(CHAR_BOUND_HOTKEY_STATES, context->hotKeyStates.Count(), 1, "HotKeyLoad", agent))
            return;
        state = &CharSortedInsert(context->hotKeyStates, agent, StateKey);
        // The array is sorted by this field, so it must be set at once for later searches to find
        // the bar.
        state->agent = agent;
    }
    // Taken before the bar is cleared, so that a reload without create can carry recharge and
    // adrenaline over.
    HotKey old[CHAR_SKILL_HOTKEYS];
    memcpy(old, state->hotKey, sizeof(old));
    state->activeHotKey = CHAR_SKILL_HOTKEYS;
    state->flagBits = 0;
    memset(state->hotKey, 0, sizeof(state->hotKey));
    count = count < CHAR_SKILL_HOTKEYS ? count : CHAR_SKILL_HOTKEYS;
    for (uint32_t i = 0; i < count; ++i) {
        HotKey& key = state->hotKey[i];
        key.skill = skills[i];
        key.copy = copies[i];
        if (!create) {
            for (const HotKey& before : old) {
                // Matches by skill and copy, not by position: a recharging skill 40 that moves
                // from hot key 0 to 5 keeps its end time. With create this step is skipped and the
                // counts start at zero.
                if (before.skill && before.skill == key.skill && before.copy == key.copy) {
                    key = before;
                    break;
                }
            }
        }
        PreloadEffects(key.skill);
    }
    BroadcastBar(agent);
}

// Changes an existing bar and never creates one. Unlike HotKeySet it leaves the disabled bit of
// the hot key as it is.
void HotKeySetFromServer(uint32_t agent, uint32_t hotKey, uint32_t skill, uint32_t copy) {
    HotKeyState* state = FindOrNull(agent, hotKey);
    if (!state)
        return;
    state->hotKey[hotKey] = HotKey{0, 0, 0, skill, copy};
    PreloadEffects(skill);
    BroadcastBar(agent);
}

void HotKeySetFlag(uint32_t agent, uint32_t hotKey, uint32_t on) {
    HotKeyState* state = FindOrNull(agent, hotKey);
    if (!state)
        return;
    if (on)
        state->flagBits |= 1u << hotKey;
    else
        state->flagBits &= ~(1u << hotKey);
    uint32_t msg[3] = {agent, hotKey, on ? 1u : 0u};
    CharBroadcast(UI_MSG_SKILL_HOTKEY_DISABLED, msg);
}

void HotKeySetFlags(uint32_t agent, uint32_t bits) {
    HotKeyState* state = Find(agent);
    if (!state)
        return;
    // The exclusive or leaves just the bits that differ. Old bits 0101 and new bits 0110 give
    // 0011: hot key 0 is reported off, hot key 1 on, hot key 2 not at all.
    uint32_t changed = (state->flagBits ^ bits) & 0xFF;
    // Stored before the broadcasts, so a listener calling HotKeyGetFlag reads the new state.
    state->flagBits = bits;
    for (uint32_t k = 0; k < CHAR_SKILL_HOTKEYS; ++k) {
        if (changed & (1u << k)) {
            uint32_t msg[3] = {agent, k, (bits >> k) & 1};
            CharBroadcast(UI_MSG_SKILL_HOTKEY_DISABLED, msg);
        }
    }
}

void HotKeyActivate(uint32_t agent, uint32_t skill, uint32_t copy) {
    HotKeyState* state = Find(agent);
    if (!state)
        return;
    HotKey* key = FindKey(*state, skill, copy);
    if (!key) {
        LogMsg(2, "HotKeyActivate (agent %d, skill %d, copy %d): not on the bar", (int)agent, (int)skill, (int)copy);
        return;
    }
    // FindKey returned an element of this bar's own array, so the pointer difference is its index.
    uint32_t index = (uint32_t)(key - state->hotKey);
    if (index == state->activeHotKey)
        return;
    // One hot key is active at a time: the previous one is reported off before the new one is
    // reported on.
    if (state->activeHotKey < CHAR_SKILL_HOTKEYS) {
        const HotKey& previous = state->hotKey[state->activeHotKey];
        uint32_t      off[4] = {agent, previous.skill, previous.copy, 0};
        CharBroadcast(UI_MSG_SKILL_ACTIVATING_CHANGED, off);
    }
    state->activeHotKey = index;
    uint32_t on[4] = {agent, skill, copy, 1};
    CharBroadcast(UI_MSG_SKILL_ACTIVATING_CHANGED, on);
}

void HotKeyDeactivate(uint32_t agent) {
    HotKeyState* state = Find(agent);
    if (!state || state->activeHotKey >= CHAR_SKILL_HOTKEYS)
        return;
    // The message is filled before activeHotKey is reset, since that index is what leads to the
    // skill.
    const HotKey& key = state->hotKey[state->activeHotKey];
    uint32_t      msg[4] = {agent, key.skill, key.copy, 0};
    state->activeHotKey = CHAR_SKILL_HOTKEYS;
    CharBroadcast(UI_MSG_SKILL_ACTIVATING_CHANGED, msg);
}

void AdrenalineGain(uint32_t agent, uint32_t amount) {
    HotKeyState* state = Find(agent);
    if (!state)
        return;
    bool changed = false;
    for (HotKey& key : state->hotKey) {
        uint32_t cost = AdrenalineCost(key.skill);
        if (key.rechargeEndMs || !cost)
            continue;
        // Capped at the cost: 90 + 25 against a cost of 100 stores 100. A hot key already full
        // does not count as a change, and if none changed nothing is sent.
        uint32_t value = key.adrenaline + amount < cost ? key.adrenaline + amount : cost;
        changed |= value != key.adrenaline;
        key.adrenaline = value;
    }
    if (!changed)
        return;
    struct {
        uint32_t agent;
        float    strike;
    } msg = {agent, 25.0f};
    CharBroadcast(UI_MSG_SKILL_ADRENALINE_GAINED, &msg);
    // Just the real count has changed so far. The shown count follows in ShowAdrenaline, which
    // relies on one queue entry per deferred call.
    CharCliContext()->skillAdrenalineUpdateArray.Add(agent);
    CharWorld().viewDeferCall(ShowAdrenaline);
}

void AdrenalineClear(uint32_t agent) {
    HotKeyState* state = Find(agent);
    if (!state)
        return;
    for (HotKey& key : state->hotKey)
        key.adrenaline = key.adrenalineShown = 0;
    BroadcastShown(agent);
}

void AdrenalineSet(uint32_t agent, uint32_t skill, uint32_t copy, uint32_t value) {
    HotKeyState* state = Find(agent);
    if (!state)
        return;
    if (!skill) {
        LogMsg(2, "AdrenalineSet (agent %d): skill 0", (int)agent);
        return;
    }
    if (HotKey* key = FindKey(*state, skill, copy))
        key->adrenaline = key->adrenalineShown = value;
    BroadcastShown(agent);
}

// The skill used loses all its adrenaline and the other filled hot keys lose one strike.
void AdrenalineSpend(uint32_t agent, uint32_t skill, uint32_t copy) {
    HotKeyState* state = Find(agent);
    if (!state)
        return;
    for (HotKey& key : state->hotKey) {
        if (!key.skill)
            continue;
        if (key.skill == skill && key.copy == copy) {
            key.adrenaline = key.adrenalineShown = 0;
            continue;
        }
        // Below 26 the result is 0, which keeps the unsigned subtraction from wrapping: 24 and 25
        // give 0, 26 gives 1. Real and shown counts are lowered apart because the shown one may
        // lag behind.
        for (uint32_t* count : {&key.adrenaline, &key.adrenalineShown})
            *count = *count < 26 ? 0 : *count - ADRENALINE_STRIKE;
    }
    BroadcastShown(agent);
}

void PendingAdd(uint32_t agent, uint32_t skill, uint32_t copy) {
    HotKeyState* state = Find(agent);
    if (!state)
        return;
    bool found;
    // Looked up before asking for room, so another reference to a skill already pending is counted
    // even when the list is full.
    CharSortedFind(state->pending, (skill << 16) + copy, PendingKeyOf, &found);
    if (!found && !CharBoundRoom(CHAR_BOUND_PENDING, state->pending.Count(), 1, "PendingAdd", agent))
        return;
    bool        existed;
    PendingKey& pending = CharSortedInsert(state->pending, (skill << 16) + copy, PendingKeyOf, &existed);
    // Listeners hear of the first reference here and of the last in PendingRemove, not of those
    // between.
    if (existed) {
        ++pending.refCount;
        return;
    }
    pending = PendingKey{(skill << 16) + copy, 1};
    uint32_t msg[4] = {agent, skill, copy, 1};
    CharBroadcast(UI_MSG_SKILL_PENDING_CHANGED, msg);
}

void PendingRemove(uint32_t agent, uint32_t skill, uint32_t copy) {
    HotKeyState* state = Find(agent);
    if (!state)
        return;
    bool     found;
    uint32_t at = CharSortedFind(state->pending, (skill << 16) + copy, PendingKeyOf, &found);
    if (!found) {
        LogMsg(2, "Pending skill %u copy %d not found", skill, (int)copy);
        return;
    }
    PendingKey& pending = state->pending[at];
    // Entries start at 1 and are removed on reaching 0, so a stored count is never 0.
    ASSERT(pending.refCount);
    if (--pending.refCount)
        return;
    state->pending.RemoveAt(at);
    uint32_t msg[4] = {agent, skill, copy, 0};
    CharBroadcast(UI_MSG_SKILL_PENDING_CHANGED, msg);
}

// The hot key of an agent's bar holding (skill, copy), or null.
static HotKey* KeyOf(uint32_t agent, uint32_t skill, uint32_t copy) {
    HotKeyState* state = Find(agent);
    return state ? FindKey(*state, skill, copy) : nullptr;
}

// Empties both adrenaline counts; a shown count that changes is broadcast
// for shownAgent.
static void EmptyAdrenaline(HotKey* key, uint32_t shownAgent) {
    // Read before the counts are cleared, or the change could no longer be seen.
    bool shown = key->adrenalineShown != 0;
    key->adrenaline = key->adrenalineShown = 0;
    if (shown)
        BroadcastShown(shownAgent);
}

// Adrenaline emptied here stays empty against gains until the recharge is cleared, because
// AdrenalineGain skips recharging hot keys.
void RechargeStart(uint32_t agent, uint32_t skill, uint32_t copy, uint32_t seconds) {
    HotKey* key = KeyOf(agent, skill, copy);
    if (!key)
        return;
    EmptyAdrenaline(key, CharCliAgentGetControlled());
    key->rechargeEndMs = RechargeEnd((float)seconds);
    BroadcastRecharge(agent, skill, copy, (float)seconds, (float)seconds);
}

// Sets a recharge already under way and leaves adrenaline alone. With total 20 and seconds 7.5 the
// end is 7500 ms from now and the message carries both numbers.
void RechargeSet(uint32_t agent, uint32_t skill, uint32_t copy, uint32_t total, float seconds) {
    HotKey* key = KeyOf(agent, skill, copy);
    if (!key)
        return;
    key->rechargeEndMs = RechargeEnd(seconds);
    BroadcastRecharge(agent, skill, copy, seconds, (float)total);
}

// Makes no broadcast; HotKeyGetRecharge answers 0 from here on.
void RechargeDone(uint32_t agent, uint32_t skill, uint32_t copy) {
    if (HotKey* key = KeyOf(agent, skill, copy))
        key->rechargeEndMs = 0;
}

void RechargeDisable(uint32_t agent, uint32_t skill, uint32_t copy) {
    HotKey* key = KeyOf(agent, skill, copy);
    if (!key)
        return;
    EmptyAdrenaline(key, agent);
    key->rechargeEndMs = RECHARGE_DISABLED;
    BroadcastRecharge(agent, skill, copy, CharInf(), CharInf());
}

void SkillKnownSetAll(uint32_t words, const uint32_t* data) {
    CharCliContext()->knownSkills.SetBytes(data, words * 4);
    CharBroadcast(UI_MSG_SKILLS_UNLOCKED_RESET, nullptr);
}

void OtherSkillBitsSetAll(uint32_t words, const uint32_t* data) {
    CharCliContext()->otherSkillBits.SetBytes(data, words * 4);
}

// A skill id of the inventory (1 to 0xFFFF; 0 is none) with a count of
// copies that each fit the pending key; else the message is logged and
// dropped.
static bool CopiesInRange(const char* op, uint32_t skill, uint32_t copies, uint32_t least) {
    // The pending key holds the skill in its upper 16 bits, so a larger id would lose bits in the
    // shift.
    if (skill && skill < 0x10000 && copies >= least && copies <= CHAR_MAX_SKILL_COPIES)
        return true;
    LogMsg(2, "%s (skill %u, copies %u): dropped", op, skill, copies);
    return false;
}

void SkillCopiesAdd(uint32_t skill, uint32_t copies) {
    if (!CopiesInRange("SkillCopiesAdd", skill, copies, 1))
        return;
    Context* context = CharCliContext();
    context->knownSkills.SetBit(skill, true);
    SkillCopies& entry = CharSortedInsert(context->skillCopies, skill, CopiesKey);
    // copies is the new total, not an amount to add to the stored count.
    entry = SkillCopies{skill, copies};
    // The second word is the number of the newest copy, counted from 0: a total of 3 sends 2.
    int32_t msg[3] = {(int32_t)skill, (int32_t)copies - 1, -1};
    CharBroadcast(UI_MSG_SKILL_UNLOCKED, msg);
}

void SkillCopiesSet(uint32_t skill, uint32_t copies) {
    if (!CopiesInRange("SkillCopiesSet", skill, copies, 0))
        return;
    Context* context = CharCliContext();
    context->knownSkills.SetBit(skill, copies != 0);
    bool     found;
    uint32_t at = CharSortedFind(context->skillCopies, skill, CopiesKey, &found);
    // An entry is kept here for two copies or more; one copy is expressed by the known bit alone
    // and none by a cleared bit. The index at is used just in the branch that inserts nothing,
    // where it is still valid.
    if (copies > 1)
        CharSortedInsert(context->skillCopies, skill, CopiesKey) = SkillCopies{skill, copies};
    else if (found)
        context->skillCopies.RemoveAt(at);
}

void SkillRemove(uint32_t skill) {
    Context* context = CharCliContext();
    context->knownSkills.SetBit(skill, false);
    bool     found;
    uint32_t at = CharSortedFind(context->skillCopies, skill, CopiesKey, &found);
    uint32_t n = 1;
    if (found) {
        n = context->skillCopies[at].copies;
        context->skillCopies.RemoveAt(at);
    }
    // One message per copy, highest first: three copies send 2, 1, 0. The bit and the entry are
    // already gone by then.
    for (uint32_t c = n; c-- > 0;) {
        uint32_t msg[2] = {skill, c};
        CharBroadcast(UI_MSG_SKILL_REMOVED, msg);
    }
}

void SkillReplace(uint32_t target, uint32_t source, uint32_t sourceCopy) {
    Context* context = CharCliContext();
    bool     found;
    uint32_t at = CharSortedFind(context->skillCopies, source, CopiesKey, &found);
    uint32_t copies = found ? context->skillCopies[at].copies : 1;
    // Copies are numbered from 0, so with two copies sourceCopy may be 0 or 1. Nothing has been
    // changed yet at this point, so a dropped message leaves no trace.
    if (target == source || copies <= sourceCopy || CharSortedGet(context->skillCopies, target, CopiesKey)) {
        LogMsg(2, "SkillReplace (target %u, source %u, copy %u): dropped", target, source, sourceCopy);
        return;
    }
    context->knownSkills.SetBit(target, true);
    int32_t added[3] = {(int32_t)target, 0, -1};
    CharBroadcast(UI_MSG_SKILL_UNLOCKED, added);
    if (copies < 2) {
        if (found)
            context->skillCopies.RemoveAt(at);
        context->knownSkills.SetBit(source, false);
    } else {
        // Two or more copies can come just from a found entry, so the index is valid here; nothing
        // was inserted in between.
        context->skillCopies[at].copies = copies - 1;
    }
    uint32_t removed[2] = {source, sourceCopy};
    CharBroadcast(UI_MSG_SKILL_REMOVED, removed);
    uint32_t controlled = CharCliAgentGetControlled();
    if (HotKeyState* state = Find(controlled)) {
        for (HotKey& key : state->hotKey) {
            if (key.skill != source)
                continue;
            // Closes the gap in the numbering. With copies 0, 1 and 2 on the bar and copy 1
            // replaced, 0 stays, 1 becomes the target's copy 0, and 2 becomes 1.
            if (key.copy == sourceCopy)
                key = HotKey{0, 0, 0, target, 0};
            else if (key.copy > sourceCopy)
                --key.copy;
        }
    }
    PreloadEffects(target);
    BroadcastBar(controlled);
}
