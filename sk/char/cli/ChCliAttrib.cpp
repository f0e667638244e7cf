// Attribute states per agent: points to spend, the 51 attribute entries with
// their ranks and costs, and the player's pending one-rank changes, applied
// at once as modifiers numbered by sequence and dropped when the server
// acknowledges them. Which attributes an agent holds follows its
// professions and the account's access to each profession's chapter.
#include "sk/char/CharCliModules.h"
#include "base/rtl/Log.h"
#include "sk/char/CharData.h"
#include "sk/char/CharMsg.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"

using namespace CharClient;

namespace {

// Predicts attribute changes on the client: a player's change becomes an AttribMod that is
// clamped, added to the entry and the points, and sent to the server under its sequence. Values
// arriving through the AttribSet functions replace the stored numbers, and the mods still pending
// are then laid on top again, so entry and points read as server value plus pending deltas. An
// acknowledgement takes the oldest delta out again. The states sit in one array sorted by agent,
// shared through the context, and AttribStateCreate must run before the getters and change calls,
// which assert that the state exists.
uint32_t StateKey(const AttribState& s) { return s.agent; }

AttribState* Find(uint32_t agent) { return CharSortedGet(CharCliContext()->attribStates, agent, StateKey); }

// For callers that require a state; the handlers of server updates use Find instead and log or
// return when there is none.
AttribState& Get(uint32_t agent) {
    AttribState* attribState = Find(agent);
    ASSERT(attribState);
    return *attribState;
}

void BroadcastPoints(uint32_t agent, int32_t points) {
    uint32_t msg[2] = {agent, (uint32_t)points};
    CharBroadcast(UI_MSG_ATTRIB_POINTS_AVAIL_CHANGED, msg);
}

void BroadcastEntry(uint32_t agent, AttribEntry* entry) {
    struct {
        uint32_t     agent;
        AttribEntry* entry;
    } msg = {agent, entry};
    CharBroadcast(UI_MSG_AGENT_SKILLBAR_CHANGED, &msg);
}

// Shrinks a loss to what is there, so that neither rank nor points fall below zero. With 3 points
// available, a pointsDelta of -5 becomes -3. The mod itself is changed, since UndoMod must later
// give back exactly what was taken.
void ClampMod(const AttribState& state, const AttribEntry& entry, AttribMod* mod) {
    if (mod->valueDelta < 0 && entry.baseValue + mod->valueDelta < 0)
        mod->valueDelta = -entry.baseValue;
    if (mod->pointsDelta < 0 && state.attribPointsAvail + mod->pointsDelta < 0)
        mod->pointsDelta = -state.attribPointsAvail;
}

// Takes the mod by pointer because the clamped deltas have to stay in the pending list. Costs are
// left as they were; callers run ComputeCosts once the new rank stands.
void ApplyMod(AttribState& state, AttribMod* mod) {
    AttribEntry& entry = state.attrib[mod->attrib];
    ClampMod(state, entry, mod);
    entry.baseValue += mod->valueDelta;
    entry.value += mod->valueDelta;
    state.attribPointsAvail += mod->pointsDelta;
    ASSERT(entry.baseValue >= 0);
    ASSERT(state.attribPointsAvail >= 0);
    BroadcastPoints(state.agent, state.attribPointsAvail);
}

// Subtracts the stored deltas, which also turns a refund back into a spend. The floors at zero
// matter when the entry or the points were overwritten since the mod was applied.
void UndoMod(AttribState& state, const AttribMod& mod) {
    AttribEntry& entry = state.attrib[mod.attrib];
    entry.baseValue -= mod.valueDelta;
    entry.value -= mod.valueDelta;
    state.attribPointsAvail -= mod.pointsDelta;
    entry.baseValue = entry.baseValue < 0 ? 0 : entry.baseValue;
    entry.value = entry.value < 0 ? 0 : entry.value;
    state.attribPointsAvail = state.attribPointsAvail < 0 ? 0 : state.attribPointsAvail;
    BroadcastPoints(state.agent, state.attribPointsAvail);
}

// Prefers a number handed back by a finished change, the last one returned first, and counts
// upward when none is free. A number comes back only when its mod leaves the pending list, so two
// pending mods do not share one.
uint32_t NewSequence(AttribState& state) {
    if (state.freeSequences.Count()) {
        uint32_t sequence = *state.freeSequences.Top();
        state.freeSequences.Pop();
        return sequence;
    }
    return state.nextSequence++;
}

void ComputeCosts(const AttribState& state, AttribEntry& entry) {
    // The cost lookups are asked for ranks 0 to 12 only; a rank of 14 is looked up as 12.
    uint32_t rank = entry.baseValue < 0 ? 0 : entry.baseValue > 12 ? 12 : (uint32_t)entry.baseValue;
    entry.rankCost = CharDataAttribRankCost(rank);
    entry.nextRankCost = CharDataAttribNextRankCost(rank);
    uint32_t p = ConstAttribGetProfession(entry.attrib);
    uint32_t primary = CharCliAgentGetProfessionPrimary(state.agent);
    // A next cost of -1 closes the attribute to CharCliAttribIncrease. It applies when the
    // attribute has no profession, when the agent lacks that profession, or when it is a primary
    // attribute of a profession other than the agent's primary one. Ranks already held keep their
    // rankCost, so they can still be lowered.
    if (!p || !CharCliAgentHasProfession(state.agent, p) || (p != primary && ConstAttribIsPrimary(entry.attrib)))
        entry.nextRankCost = -1;
}

void SetEntry(AttribState& state, uint32_t attrib, int32_t baseValue, int32_t value) {
    AttribEntry& entry = state.attrib[attrib];
    entry.attrib = attrib;
    entry.baseValue = baseValue;
    entry.value = value;
    // The incoming numbers do not include the player's pending changes, so those are replayed in
    // order. With a base of 5 and two pending increases the entry shows 7. A decrease that no
    // longer fits is cut: base 0 with a pending -1 stores a delta of 0, and the later undo then
    // takes nothing out.
    for (AttribMod& mod : state.mods) {
        if (mod.attrib != attrib)
            continue;
        if (mod.valueDelta < 0 && entry.baseValue + mod.valueDelta < 0)
            mod.valueDelta = -entry.baseValue;
        entry.baseValue += mod.valueDelta;
        entry.value += mod.valueDelta;
    }
    // Costs depend on the final rank, so this has to follow the replay.
    ComputeCosts(state, entry);
}

// Access is restricted for the controlled agent alone; for others the mask has every bit set. A
// missing profession record counts as the PvM case.
uint32_t AccessMask(uint32_t agent) {
    if (agent != CharCliAgentGetControlled())
        return ~0u;
    const Profession* record = CharCliProfessionFind(agent);
    return record && (record->pvpFlag & 1) ? CharSession().missionGetPvpAccess() : CharSession().missionGetPvmAccess();
}

bool HasChapter(uint32_t mask, uint32_t profession) {
    uint32_t chapter = ConstCharGetProfessionChapter(profession);
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
    return chapter < 32 && (mask & (1u << chapter));
}

void AddProfessionAttribs(AttribState& state, uint32_t profession, bool skipPrimary) {
    uint32_t cursor = 0;
    for (uint32_t attrib = ConstAttribNext(profession, &cursor); attrib < CHAR_ATTRIBS;
         attrib = ConstAttribNext(profession, &cursor)) {
        // A secondary profession does not bring its primary attribute along.
        if (skipPrimary && ConstAttribIsPrimary(attrib))
            continue;
        // An attribute that is already listed keeps its ranks; only one the insert accepts starts
        // from zero, with pending changes replayed by SetEntry.
        if (CharSortedU32Insert(state.attribList, attrib)) {
            SetEntry(state, attrib, 0, 0);
            BroadcastEntry(state.agent, &state.attrib[attrib]);
        }
    }
}

void RefreshList(AttribState& state) {
    uint32_t agent = state.agent;
    uint32_t primary = CharCliAgentGetProfessionPrimary(agent);
    uint32_t secondary = CharCliAgentGetProfessionSecondary(agent);
    uint32_t mask = AccessMask(agent);
    // Walks from the end because RemoveAt shifts the later elements down; going forward would skip
    // the element after each removal.
    for (uint32_t i = state.attribList.Count(); i-- > 0;) {
        uint32_t     attrib = state.attribList[i];
        AttribEntry& entry = state.attrib[attrib];
        uint32_t     p = ConstAttribGetProfession(attrib);
        bool drop = !p || !CharCliAgentHasProfession(agent, p) || (ConstAttribIsPrimary(attrib) && p != primary) ||
                    !HasChapter(mask, p);
        // An attribute the agent no longer qualifies for stays listed while it holds a rank or a
        // value. One at rank 3 from a lost profession remains visible and can be lowered; it goes
        // at a refresh after both numbers have reached zero.
        if (drop && !entry.baseValue && !entry.value) {
            state.attribList.RemoveAt(i);
            uint32_t msg[2] = {agent, attrib};
            CharBroadcast(UI_MSG_AGENT_SKILLS_CHANGED, msg);
        }
    }
    // Runs after the removal pass and tests the same conditions, so nothing dropped above is added
    // straight back.
    if (primary && primary < CHAR_PROFESSION_UNKNOWN && HasChapter(mask, primary))
        AddProfessionAttribs(state, primary, false);
    if (secondary && secondary < CHAR_PROFESSION_UNKNOWN && HasChapter(mask, secondary))
        AddProfessionAttribs(state, secondary, true);
}

}  // namespace

void CharAttribReset(Context* context) { context->attribStates.SetCount(0); }

void AttribStateCreate(uint32_t agent, uint32_t pointsAvail, uint32_t pointsTotal) {
    TArray<AttribState>& states = CharCliContext()->attribStates;
    // The bound is tested before inserting, so a refused create leaves the array as it was. An
    // agent that already has a state skips the test, and reaches the duplicate message below with
    // its points unchanged.
    if (!Find(agent) && !CharBoundRoom(CHAR_BOUND_ATTRIB_STATES, states.Count(), 1, "AttribStateCreate", agent))
        return;
    bool         existed;
    AttribState& state = CharSortedInsert(states, agent, StateKey, &existed);
    if (existed) {
        LogMsg(2, "AttribStateCreate (agent %d): state exists already", (int)agent);
        return;
    }
    state.agent = agent;
    state.attribPointsAvail = (int32_t)pointsAvail;
    state.attribPointsTotal = (int32_t)pointsTotal;
    for (uint32_t i = 0; i < CHAR_ATTRIBS; ++i)
        state.attrib[i].attrib = i;
}

void AttribStateRemove(uint32_t agent) {
    Context* context = CharCliContext();
    bool     found;
    uint32_t at = CharSortedFind(context->attribStates, agent, StateKey, &found);
    if (found)
        context->attribStates.RemoveAt(at);
}

// The caller starts the cursor at 0 and gets the attributes in ascending order. The cursor is a
// plain index, so a refresh of the list between calls can make it skip or repeat an attribute.
bool CharCliAttribEnum(uint32_t agent, uint32_t* cursor, uint32_t* attrib) {
    AttribState* state = Find(agent);
    if (!state || *cursor >= state->attribList.Count())
        return false;
    *attrib = state->attribList[(*cursor)++];
    return true;
}

// The pointer reaches into the state array; do not hold it across a call that creates or removes
// states.
const AttribEntry* CharCliAttribGet(uint32_t agent, uint32_t attrib) {
    ASSERT(attrib < CHAR_ATTRIBS);
    return &Get(agent).attrib[attrib];
}

int32_t CharCliAttribGetPointsAvail(uint32_t agent) { return Get(agent).attribPointsAvail; }
int32_t CharCliAttribGetPointsTotal(uint32_t agent) { return Get(agent).attribPointsTotal; }
bool    CharCliAttribHasState(uint32_t agent) { return Find(agent) != nullptr; }

void CharCliAttribDecrease(uint32_t agent, uint32_t attrib) {
    ASSERT(attrib < CHAR_ATTRIBS);
    AttribState& state = Get(agent);
    AttribEntry& entry = state.attrib[attrib];
    if (!entry.baseValue)
        return;
    // The refund is the cost of the rank being given up, so it must be read before ApplyMod and
    // ComputeCosts move the entry to the lower rank.
    state.mods.Add(AttribMod{NewSequence(state), attrib, -1, entry.rankCost});
    ApplyMod(state, state.mods.Top());
    ComputeCosts(state, entry);
    BroadcastEntry(agent, &entry);
    CharMsgSendAttribDecrease(agent, state.mods.Top()->sequence, attrib);
}

void CharCliAttribIncrease(uint32_t agent, uint32_t attrib) {
    ASSERT(attrib <= 50);
    AttribState& state = Get(agent);
    AttribEntry& entry = state.attrib[attrib];
    // Besides the closed value -1, a next cost of 0 also refuses the step. With 4 points available
    // and a next cost of 5, nothing is recorded or sent.
    if (entry.nextRankCost == 0 || entry.nextRankCost == -1 || state.attribPointsAvail < entry.nextRankCost)
        return;
    state.mods.Add(AttribMod{NewSequence(state), attrib, 1, -entry.nextRankCost});
    ApplyMod(state, state.mods.Top());
    ComputeCosts(state, entry);
    BroadcastEntry(agent, &entry);
    CharMsgSendAttribIncrease(agent, state.mods.Top()->sequence, attrib);
}

void CharCliAttribSetMany(uint32_t agent, uint32_t count, const uint32_t* attribs, const uint32_t* values) {
    // Called for its assertion that the state exists. The request is not predicted: no mod is made
    // and the entries stay unchanged here.
    Get(agent);
    CharMsgSendAttribSetMany(agent, count, attribs, values);
}

void AttribOnModAck(uint32_t agent, uint32_t sequence) {
    AttribState* state = Find(agent);
    if (!state)
        return;
    if (!state->mods.Count() || state->mods[0].sequence != sequence) {
        // The server acknowledges in the order the changes were sent.
        LogMsg(2, "AttribOnModAck (agent %d, sequence %d): not the oldest pending change", (int)agent, (int)sequence);
        return;
    }
    // Copied because RemoveAt destroys the list element, while the sequence is still needed to
    // return it to the free numbers.
    AttribMod mod = state->mods[0];
    UndoMod(*state, mod);
    state->mods.RemoveAt(0);
    state->freeSequences.Add(mod.sequence);
}

void AttribSetPointsAvail(uint32_t agent, uint32_t points) {
    AttribState* state = Find(agent);
    if (!state) {
        LogMsg(2, "AttribSetPointsAvail (agent %d): no attribute state", (int)agent);
        return;
    }
    state->attribPointsAvail = (int32_t)points;
    // The same replay as in SetEntry, for points: 10 from the server with a pending cost of 4
    // leaves 6. With only 3 from the server the stored delta becomes -3 and 0 remain, so undoing
    // it later restores 3.
    for (AttribMod& mod : state->mods) {
        if (mod.pointsDelta < 0 && state->attribPointsAvail + mod.pointsDelta < 0)
            mod.pointsDelta = -state->attribPointsAvail;
        state->attribPointsAvail += mod.pointsDelta;
    }
    ASSERT(state->attribPointsAvail >= 0);
    BroadcastPoints(agent, (int32_t)points);
}

void AttribSetPointsTotal(uint32_t agent, uint32_t points) {
    AttribState* state = Find(agent);
    if (!state) {
        LogMsg(2, "AttribSetPointsTotal (agent %d): no attribute state", (int)agent);
        return;
    }
    state->attribPointsTotal = (int32_t)points;
    uint32_t msg[2] = {agent, points};
    CharBroadcast(UI_MSG_ATTRIB_POINTS_TOTAL_CHANGED, msg);
}

void AttribSet(uint32_t agent, uint32_t attrib, uint32_t baseValue, uint32_t value) {
    AttribState* state = Find(agent);
    if (!state || attrib >= CHAR_ATTRIBS) {
        LogMsg(2, "AttribSet (agent %d, attrib %d): no such attribute state", (int)agent, (int)attrib);
        return;
    }
    CharSortedU32Insert(state->attribList, attrib);
    SetEntry(*state, attrib, (int32_t)baseValue, (int32_t)value);
    BroadcastEntry(agent, &state->attrib[attrib]);
    // Comes last so that it judges the new numbers: an attribute set to zero that the agent does
    // not qualify for is removed again at once.
    RefreshList(*state);
}

void AttribSetAll(uint32_t agent, uint32_t count, const uint32_t* attribs, const uint32_t* baseValues,
                  const uint32_t* values) {
    AttribState* state = Find(agent);
    if (!state) {
        LogMsg(2, "AttribSetAll (agent %d): no attribute state", (int)agent);
        return;
    }
    // The entries are wiped below, but attribPointsAvail is not, so undoing is what returns the
    // predicted points. The sequences must be released here too, before the list that holds them
    // is emptied.
    for (const AttribMod& mod : state->mods) {
        state->freeSequences.Add(mod.sequence);
        UndoMod(*state, mod);
    }
    state->mods.SetCount(0);
    for (uint32_t i = 0; i < CHAR_ATTRIBS; ++i)
        state->attrib[i] = AttribEntry{};
    state->attribList.SetCount(0);
    for (uint32_t i = 0; i < count; ++i) {
        // A rank and its value fit the byte message 60 carries them in.
        if (attribs[i] >= CHAR_ATTRIBS || baseValues[i] > 0xFF || values[i] > 0xFF) {
            LogMsg(2, "AttribSetAll (agent %d): attribute %u dropped", (int)agent, attribs[i]);
            continue;
        }
        CharSortedU32Insert(state->attribList, attribs[i]);
        SetEntry(*state, attribs[i], (int32_t)baseValues[i], (int32_t)values[i]);
        BroadcastEntry(agent, &state->attrib[attribs[i]]);
    }
    RefreshList(*state);
}

void AttribRefreshList(uint32_t agent) {
    if (AttribState* state = Find(agent))
        RefreshList(*state);
}
