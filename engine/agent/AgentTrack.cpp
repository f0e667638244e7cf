// Movement tracking: the entries of the agents.
#include "engine/agent/AgentPrivate.h"
#include "base/os/win32/exe/Err.h"

static AgentTrackEntry* Entry(uint32_t agentId) {
    TArray<AgentTrackEntry>& entries = AgentContextGet()->track.entries;
    return agentId < entries.Count() ? &entries[agentId] : nullptr;
}

void AgentTrackRegister(uint32_t agentId) {
    AgentTrackState& state = AgentContextGet()->track;
    if (agentId >= state.entries.Count()) {
        uint32_t old = state.entries.Count();
        state.entries.Resize(agentId + 1, agentId + 1);
        state.entries.Zero(old, agentId + 1 - old);
    }
    ++state.agentCount;
    if (agentId == state.lastControlled)
        state.lastControlled = 0;
}

void AgentTrackUnregister(uint32_t agentId) {
    AgentTrackState& state = AgentContextGet()->track;
    AgentTrackEntry* entry = Entry(agentId);
    if (entry)
        *entry = {};
    ASSERT(state.agentCount);
    if (!--state.agentCount) {
        state.lastControlled = 0;
        state.rateRemainder = 0;
        state.prevStall = 0;
    }
}

void AgentTrackMark(uint32_t agentId) {
    AgentTrackEntry* entry = Entry(agentId);
    if (entry && !entry->clientControlled) {
        entry->clientControlled = 1;
        entry->history = nullptr;
        AgentContextGet()->track.lastControlled = agentId;
    }
}

void AgentTrackClearMark(uint32_t agentId) {
    AgentTrackEntry* entry = Entry(agentId);
    if (entry) {
        entry->clientControlled = 0;
        entry->history = nullptr;
    }
}

bool AgentTrackIsMarked(uint32_t agentId) {
    AgentTrackEntry* entry = Entry(agentId);
    return entry && entry->clientControlled;
}

void AgentTrackChanged(CAgent*) {}

uint32_t AgentTrackRateControl(uint32_t elapsedMs) {
    return elapsedMs;
}

void AgentTrackStep() {}

void AgentTrackFree(AgentTrackState*) {}
