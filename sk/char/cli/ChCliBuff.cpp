// Buffs per agent: the skill effects an agent maintains on others (sources)
// and those that lie on it (targets), in a state per agent sorted by agent
// id, each list sorted by buff id. Duplicate adds and removes of buffs that
// are not there are logged and ignored; the context counts the buffs of all
// agents, bounded together.
#include "sk/char/CharCliModules.h"
#include "base/rtl/Log.h"

using namespace CharClient;

namespace {

// Stores each buff as an entry in a per-agent list and announces changes by broadcast. An add
// passes through StateWithRoom, which checks the bounds and finds or makes the agent's state, then
// a binary position keeps the list ordered; removals and extensions look up an existing state. The
// shared buffCount must equal the number of source and target entries over all states, so code
// that adds or drops entries has to adjust it.
uint32_t StateKey(const BuffState& s) { return s.agent; }
uint32_t SourceKey(const BuffSource& s) { return s.buffId; }
uint32_t TargetKey(const BuffTarget& t) { return t.buffId; }

// The agent's state when it may take one more buff (made when missing);
// null past the bounds.
BuffState* StateWithRoom(const char* op, uint32_t agent) {
    Context* context = CharCliContext();
    // Both bounds are tested before the insert, so a refused buff does not leave an empty state
    // behind.
    if (!CharBoundAgent(CHAR_BOUND_BUFF_STATES, agent, op) ||
        !CharBoundRoom(CHAR_BOUND_BUFFS, context->buffCount, 1, op, agent))
        return nullptr;
    BuffState& state = CharSortedInsert(context->buffStates, agent, StateKey);
    state.agent = agent;
    return &state;
}

BuffState* FindState(uint32_t agent) { return CharSortedGet(CharCliContext()->buffStates, agent, StateKey); }

void AddTarget(const char* op, const BuffTarget& target, uint32_t agent) {
    BuffState* room = StateWithRoom(op, agent);
    if (!room)
        return;
    BuffState& state = *room;
    bool       found;
    uint32_t   at = CharSortedFind(state.targets, target.buffId, TargetKey, &found);
    // Tested before the list grows, so a duplicate leaves both the entry and buffCount alone.
    if (found) {
        LogMsg(2, "%s (agent %d, skill %d, buffId %d): BuffId exists on agent already", op, (int)agent,
               (int)target.skill, (int)target.buffId);
        return;
    }
    // Opens a gap at the sorted position: one slot is appended, then the tail moves up by one.
    // With three targets and a position of 1 the count becomes 4, and 4 - 1 - 1 = 2 elements move.
    state.targets.New(1);
    state.targets.Move(at + 1, at, state.targets.Count() - at - 1);
    state.targets[at] = target;
    ++CharCliContext()->buffCount;
    // The address is taken after the shift, when the entry has its final place. It points into the
    // list, so a listener must not keep it beyond the next change of that list.
    BuffTargetAddedMsg msg = {agent, &state.targets[at]};
    CharBroadcast(UI_MSG_BUFF_TARGET_ADDED, &msg);
}

}  // namespace

void CharBuffReset(Context* context) {
    context->buffStates.SetCount(0);
    // Goes with emptying the states; a count left standing would eat into the room for later
    // buffs.
    context->buffCount = 0;
}

// Here agent is the one that maintains the buff and whose list grows, while targetAgent is only
// stored in the entry. BuffTargetAdd is the mirror image, with the affected agent owning the list.
void BuffSourceAdd(uint32_t targetAgent, uint32_t agent, uint32_t skill, uint32_t value, uint32_t buffId) {
    BuffState* room = StateWithRoom("BuffSourceAdd", agent);
    if (!room)
        return;
    BuffState& state = *room;
    bool       found;
    uint32_t   at = CharSortedFind(state.sources, buffId, SourceKey, &found);
    if (found) {
        LogMsg(2, "BuffSourceAdd (agent %d, skill %d): BuffId exists on agent already", (int)agent, (int)skill);
        return;
    }
    state.sources.New(1);
    state.sources.Move(at + 1, at, state.sources.Count() - at - 1);
    state.sources[at] = BuffSource{skill, value, buffId, targetAgent};
    ++CharCliContext()->buffCount;
    BuffSourceAddedMsg msg = {agent, &state.sources[at]};
    CharBroadcast(UI_MSG_BUFF_SOURCE_ADDED, &msg);
}

void BuffSourceRemove(uint32_t agent, uint32_t buffId) {
    BuffState* state = FindState(agent);
    if (!state) {
        LogMsg(2, "BuffSourceRemove (agent %d, buffId %d): No BuffState exists for agent", (int)agent, (int)buffId);
        return;
    }
    bool     found;
    uint32_t at = CharSortedFind(state->sources, buffId, SourceKey, &found);
    if (!found) {
        LogMsg(2, "BuffSourceRemove (agent %d, buffId %d): BuffId is not on agent", (int)agent, (int)buffId);
        return;
    }
    // The state stays in place even when its last buff goes; BuffStateRemove is what discards it.
    state->sources.RemoveAt(at);
    --CharCliContext()->buffCount;
    uint32_t msg[2] = {agent, buffId};
    CharBroadcast(UI_MSG_BUFF_SOURCE_REMOVED, msg);
}

// Duration and start time are zero, as this buff lasts until it is removed.
void BuffTargetAdd(uint32_t agent, uint32_t sourceAgent, uint32_t skill, uint32_t value, uint32_t buffId) {
    AddTarget("BuffTargetAdd", BuffTarget{skill, value, buffId, sourceAgent, 0.0f, 0}, agent);
}

// A source agent of 0 marks the buff as timed, and BuffTargetExtendTimed relies on that mark.
void BuffTargetAddTimed(uint32_t agent, uint32_t skill, uint32_t value, uint32_t buffId, float duration) {
    AddTarget("BuffTargetAdd", BuffTarget{skill, value, buffId, 0, duration, CharNow()}, agent);
}

void BuffTargetExtendTimed(uint32_t agent, uint32_t value, uint32_t buffId, float duration) {
    (void)value;
    BuffState* state = FindState(agent);
    if (!state) {
        LogMsg(2, "BuffTargetExtendTimed (agent %d, buffId %d): No BuffState exists for agent", (int)agent,
               (int)buffId);
        return;
    }
    BuffTarget* buffTarget = CharSortedGet(state->targets, buffId, TargetKey);
    if (!buffTarget) {
        LogMsg(2, "BuffTargetExtendTimed (agent %d, buffId %d): BuffId not found for agent", (int)agent, (int)buffId);
        return;
    }
    // The server names the buff: one with a source agent is not timed.
    if (buffTarget->sourceAgent) {
        LogMsg(2, "BuffTargetExtendTimed (agent %d, buffId %d): BuffId has a source agent", (int)agent, (int)buffId);
        return;
    }
    // The duration is replaced and counted from now, not added: a buff of duration 10 extended
    // with 8 has 8 left from this moment, not 18. The message carries the value stored at the add,
    // since the argument is ignored.
    buffTarget->duration = duration;
    buffTarget->startMs = CharNow();
    struct {
        uint32_t buffId, value;
        float    duration;
    } msg = {buffId, buffTarget->value, duration};
    CharBroadcast(UI_MSG_BUFF_TARGET_EXTENDED, &msg);
}

void BuffTargetRemove(uint32_t agent, uint32_t buffId) {
    BuffState* state = FindState(agent);
    if (!state) {
        LogMsg(2, "BuffTargetRemove (agent %d, buffId %d): No BuffState exists for agent", (int)agent, (int)buffId);
        return;
    }
    bool     found;
    uint32_t at = CharSortedFind(state->targets, buffId, TargetKey, &found);
    if (!found) {
        LogMsg(2, "BuffTargetRemove (agent %d, buffId %d): BuffId is not on agent", (int)agent, (int)buffId);
        return;
    }
    state->targets.RemoveAt(at);
    --CharCliContext()->buffCount;
    // The id itself travels in the pointer argument, so a listener must convert it back and not
    // dereference it. Unlike the source message, it does not name the agent.
    CharBroadcast(UI_MSG_BUFF_TARGET_REMOVED, (void*)(uintptr_t)buffId);
}

// Drops the buffs without a removal broadcast for them. The count is lowered first because the
// reference is no longer valid after RemoveAt.
void BuffStateRemove(uint32_t agent) {
    Context* context = CharCliContext();
    bool     found;
    uint32_t at = CharSortedFind(context->buffStates, agent, StateKey, &found);
    if (found) {
        BuffState& state = context->buffStates[at];
        context->buffCount -= state.sources.Count() + state.targets.Count();
        context->buffStates.RemoveAt(at);
    }
}

// The cursor starts at 0 and counts positions. Removing the entry just returned moves the next one
// into its place, so continuing with the same cursor would skip it.
const BuffSource* CharCliBuffEnumSources(uint32_t agent, uint32_t* cursor) {
    BuffState* state = FindState(agent);
    if (!state || *cursor >= state->sources.Count())
        return nullptr;
    return &state->sources[(*cursor)++];
}

const BuffTarget* CharCliBuffEnumTargets(uint32_t agent, uint32_t* cursor) {
    BuffState* state = FindState(agent);
    if (!state || *cursor >= state->targets.Count())
        return nullptr;
    return &state->targets[(*cursor)++];
}
