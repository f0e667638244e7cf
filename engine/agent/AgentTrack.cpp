// Movement tracking: keeps the client world near the sync world.
//
// The client world's clock runs a little faster or slower than real time
// (rate control, in 32nds), slows down from 1250 ms without a time message
// and stands still from 3250 ms, telling the server with messages 12 and 13.
// Each agent keeps a short history of its movements: the sync world's for
// the agents the server moves, along which the tracking step steers their
// client world twins, and the client's own for the agent the local player
// controls, against which the server's reports are checked; the client world
// is resynchronised only when the server disagrees with it.
#include "engine/agent/AgentMap.h"
#include "engine/agent/AgentPrivate.h"
#include "engine/agent/AgentMsg.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <cmath>
#include <cstdlib>

// Clock rates are counted in 32nds. The rate control masks the remainder with RATE_DENOM - 1 and
// shifts by 5, so this must stay a power of two and change together with that shift.
static const uint32_t RATE_DENOM = 32;
static const int32_t  TOLERANCE_TIME = 250;
static const uint32_t STALL_MS = 1250;
static const uint32_t STOP_MS = 3250;

// Squared and flat: the plane is ignored, and limits compared with the result are squared too.
static float DistSq(const AgentPoint& a, const AgentPoint& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// An id without a slot gives NONE, the largest uint32_t, which the bounds check turns into null.
// The result points into the entries array, so don't keep it across AgentTrackRegister, which may
// grow that array.
AgentTrackEntry* AgentTrackFind(uint32_t agentId) {
    AgentContext*            context = AgentContextGet();
    uint32_t                 slot = context->ids.Find(agentId);
    TArray<AgentTrackEntry>& entries = context->track.entries;
    return slot < entries.Count() ? &entries[slot] : nullptr;
}

static AgentTrackEntry* Entry(uint32_t agentId) {
    return AgentTrackFind(agentId);
}

// The id must already hold its slot. Each call needs one matching AgentTrackUnregister, since
// agentCount decides when the shared history is freed.
void AgentTrackRegister(uint32_t agentId) {
    AgentContext*    context = AgentContextGet();
    AgentTrackState& state = context->track;
    uint32_t         slot = context->ids.Find(agentId);
    ASSERT(slot != CAgentIds::NONE);
    AgentGrowTo(&state.entries, slot);
    ++state.agentCount;
    // An id can be used again; the new agent must not pass for the one controlled last.
    if (agentId == state.lastControlled)
        state.lastControlled = 0;
}

// Leaves the entries alone, so no history pointer in them may be followed afterwards.
void AgentTrackFree(AgentTrackState* state) {
    for (AgentHistoryBuffer* buffer : state->buffers)
        delete buffer;
    state->buffers.SetCount(0);
}

void AgentTrackUnregister(uint32_t agentId) {
    AgentTrackState& state = AgentContextGet()->track;
    AgentTrackEntry* entry = Entry(agentId);
    // This works only while the id still holds its slot; after that the lookup gives null and the
    // old history would wait for the next id given the slot.
    if (entry)
        *entry = {};
    ASSERT(state.agentCount);
    // Nodes of all agents share the buffers and are not freed one by one, so the memory goes back
    // only with the last agent.
    if (!--state.agentCount) {
        state.lastControlled = 0;
        state.rateRemainder = 0;
        state.prevStall = 0;
        AgentTrackFree(&state);
    }
}

void AgentTrackMark(uint32_t agentId) {
    AgentTrackEntry* entry = Entry(agentId);
    // Acts only on the change to controlled, so marking again keeps the history. The old nodes
    // describe the sync world's path and are dropped, because from here on the client world's
    // movements are recorded.
    if (entry && !entry->clientControlled) {
        entry->clientControlled = 1;
        entry->history = nullptr;
        AgentContextGet()->track.lastControlled = agentId;
    }
}

// Drops the client's own path, as later nodes come from the sync world. lastControlled stays set,
// so that AgentTrackChanged can still tell this agent apart when it resynchronises.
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

// --- History --------------------------------------------------------------------------

static bool InBuffer(const AgentHistoryBuffer* buffer, const AgentHistoryNode* node) {
    return node >= buffer->nodes && node < buffer->nodes + AGENT_HISTORY_NODES;
}

// Hands out nodes in order from the front buffer. When that is full, the oldest buffer is reused
// if its last node is more than 5000 ms older than time (last node 1000: reused at 6001, not at
// 6000); otherwise a buffer is added. Either way histories may be cut, so callers must read
// entry->history after this call.
static AgentHistoryNode* AllocNode(uint32_t time) {
    AgentTrackState& state = AgentContextGet()->track;
    if (state.buffers.Count() && state.buffers[0]->used < AGENT_HISTORY_NODES)
        return &state.buffers[0]->nodes[state.buffers[0]->used++];
    AgentHistoryBuffer* oldest = state.buffers.Count() ? state.buffers[state.buffers.Count() - 1] : nullptr;
    if (oldest && oldest->used && (int32_t)(time - oldest->nodes[oldest->used - 1].time) > 5000) {
        // Reuse the oldest buffer: nothing may point into it any more.
        for (AgentHistoryBuffer* buffer : state.buffers) {
            // Links within the reused buffer need no cutting, since all its nodes go at once.
            if (buffer == oldest)
                continue;
            for (uint32_t i = 0; i < buffer->used; ++i) {
                if (buffer->nodes[i].next && InBuffer(oldest, buffer->nodes[i].next))
                    buffer->nodes[i].next = nullptr;
            }
        }
        for (AgentTrackEntry& entry : state.entries) {
            if (entry.history && InBuffer(oldest, entry.history))
                entry.history = nullptr;
        }
        state.buffers.Pop();
        state.buffers.Add(nullptr);
        // Moves the others up one place, keeping the newest buffer first and the oldest last, as
        // the choice above expects.
        state.buffers.Move(1, 0, state.buffers.Count() - 1);
        state.buffers[0] = oldest;
        oldest->used = 0;
    } else {
        // The parentheses zero the buffer, so used starts at 0.
        AgentHistoryBuffer* buffer = new AgentHistoryBuffer();
        state.buffers.Add(nullptr);
        state.buffers.Move(1, 0, state.buffers.Count() - 1);
        state.buffers[0] = buffer;
    }
    return &state.buffers[0]->nodes[state.buffers[0]->used++];
}

// Stores the agent's state as one leg of its path: the node holds the start, while recordedPoint
// and recordedTime hold the end. For a moving agent the end is its segment point and stop time,
// for a standing one its position now. An older leg ends where the next newer node begins.
static void RecordState(AgentTrackEntry* entry, CAgent* agent) {
    if (!AgentPointIsValid(agent->m_point))
        return;
    uint32_t   t = agent->Now();
    AgentPoint q = agent->PositionAt(t);
    bool       moving = agent->IsMoving();
    AgentPoint p = moving ? agent->m_segmentPoint : q;
    uint32_t   time = moving ? agent->m_timeStopMovement : t;
    AgentHistoryNode* newest = entry->history;
    // An unchanged state makes no new node for 2500 ms, so repeated reports don't fill the
    // buffers.
    if (newest && (int32_t)(t - newest->time) <= 2500 && AgentSamePoint(p, entry->recordedPoint) &&
        agent->m_velocity.x == newest->velocity.x && agent->m_velocity.y == newest->velocity.y &&
        agent->m_maxSpeed == newest->maxSpeed && agent->m_moveSpeed == newest->moveSpeed &&
        agent->m_facing == newest->facing) {
        if (moving)
            return;
        ASSERT(!newest->velocity.x);
        ASSERT(!newest->velocity.y);
        entry->recordedPoint = p;
        // A standing agent's leg is stretched to now; otherwise LookupHistory would soon take it
        // as ended.
        entry->recordedTime = time;
        return;
    }
    entry->recordedPoint = p;
    entry->recordedTime = time;
    AgentHistoryNode* node = AllocNode(t);
    // The allocation may have dropped this entry's history.
    *node = { t, entry->history, q, agent->m_velocity, agent->m_maxSpeed, agent->m_moveSpeed, agent->m_facing };
    entry->history = node;
}

// --- Checking the server against the client's own path ------------------------------------------

static bool PointNearSegment(const AgentPoint& p, const AgentPoint& a, const AgentPoint& b, float r) {
    float abx = b.x - a.x, aby = b.y - a.y;
    float lengthSq = abx * abx + aby * aby;
    // A segment without length would divide by zero below.
    if (lengthSq == 0.0f)
        return DistSq(p, a) < r * r;
    float s = ((p.x - a.x) * abx + (p.y - a.y) * aby) / lengthSq;
    s = s < 0.0f ? 0.0f : s > 1.0f ? 1.0f : s;
    AgentPoint closest = a;
    closest.x = a.x + abx * s;
    closest.y = a.y + aby * s;
    if (DistSq(p, closest) >= r * r)
        return false;
    // The closest point carries a's plane, so near the far end b itself is used, with its own
    // plane.
    const AgentPoint& reach = s >= 0.99f ? b : closest;
    return AgentMapPathDistance(p, reach, r, false) <= r;
}

// Whether the server's report fits the path the client took. It first looks for a recorded leg
// within 100 of the reported point, then accepts a client that is within 300 by path of the sync
// agent with a clear way towards it.
static bool Consistent(CAgent* sync, AgentTrackEntry* entry) {
    ASSERT(entry->clientControlled);
    ASSERT(sync->GetWorld() == WORLD_SYNC);
    if (sync->IsMoving() && sync->m_facing == 9)
        return true;
    if (!AgentPointIsValid(sync->m_point))
        return true;
    AgentHistoryNode* remembered = nullptr;
    AgentPoint        newer = entry->recordedPoint;
    for (AgentHistoryNode* node = entry->history; node; node = node->next) {
        const AgentPoint& end = AgentPointIsValid(newer) ? newer : node->point;
        // Goes on after a match, so the oldest fitting leg wins and only legs older than that are
        // cut off below. Cutting at a newer match would lose legs that also fit.
        if (PointNearSegment(sync->m_point, node->point, end, 100.0f))
            remembered = node;
        newer = node->point;
    }
    if (remembered) {
        remembered->next = nullptr;
        return true;
    }
    CAgent* client = AgentFind(WORLD_CLIENT, sync->GetId());
    if (!client || !AgentPointIsValid(client->m_point))
        return false;
    AgentPoint syncPosition = sync->PositionAt(sync->Now());
    AgentPoint clientPosition = client->PositionAt(client->Now());
    if (AgentMapPathDistance(syncPosition, clientPosition, 300.0f, true) > 300.0f)
        return false;
    AgentPoint path[AGENT_MAP_MAX_PATH_POINTS];
    // Must succeed before path[0] is read.
    if (!AgentMapPathPoints(syncPosition, clientPosition, 300.0f, AGENT_MAP_MAX_PATH_POINTS, path))
        return false;
    return sync->WayClear(syncPosition, path[0]);
}

// Records changes from one world per agent: the client world for a controlled agent, the sync
// world for the others. A sync change of a controlled agent is checked instead, and a mismatch
// resynchronises every client agent, not just this one.
void AgentTrackChanged(CAgent* agent) {
    AgentContext*    context = AgentContextGet();
    AgentTrackEntry* entry = Entry(agent->GetId());
    if (!entry)
        return;
    bool sync = agent->GetWorld() == WORLD_SYNC;
    if (entry->clientControlled && sync) {
        if (Consistent(agent, entry))
            return;
        // Must come before RecordState, as it clears the history that the new sync node then
        // starts.
        AgentTrackClearMark(agent->GetId());
        RecordState(entry, agent);
        for (uint32_t id = context->ids.Next(0); id; id = context->ids.Next(id)) {
            CAgent* client = AgentFind(WORLD_CLIENT, id);
            if (!client || client->IsDestroying())
                continue;
            // Unmarked before the resync, so that client world changes it reports are not recorded
            // as a controlled path.
            if (AgentTrackIsMarked(id))
                AgentTrackClearMark(id);
            // AgentGet requires the agent to exist, so each client agent here needs its sync twin.
            client->ResyncFrom(AgentGet(WORLD_SYNC, id), id != context->track.lastControlled);
        }
        return;
    }
    if (entry->clientControlled != 0 ? !sync : sync)
        RecordState(entry, agent);
}

// --- Rate control ---------------------------------------------------------------------------------

uint32_t AgentTrackRateControl(uint32_t elapsedMs) {
    AgentContext*    context = AgentContextGet();
    AgentTrackState& state = context->track;
    // The counter only grows here. The stall cases are tested before the lag, so a stalled clock
    // ignores the lag.
    context->stallCounter += elapsedMs;
    uint32_t stall = context->stallCounter;
    uint32_t rate;
    if (stall >= STOP_MS) {
        rate = 0;
    } else if (stall >= STALL_MS) {
        // Falls evenly from 32 at 1250 ms towards 0 at 3250 ms; 40000 is 32 * 1250. At 2250 ms it
        // is 32 - 32000 / 2000 = 16, half speed.
        rate = RATE_DENOM - (RATE_DENOM * stall - 40000) / 2000;
        ASSERT(rate <= RATE_DENOM + 1);
    } else if (context->lag > 250) {
        rate = RATE_DENOM + 1;
    } else if (context->lag < -50) {
        rate = RATE_DENOM - 1;
    } else {
        rate = RATE_DENOM;
    }
    // Carries the fraction over, so short frames lose no time. At rate 33, two frames of 16 ms
    // give 528, which is 16 ms with 16 left, then 544, which is 17 ms: 33 ms for 32.
    uint32_t total = elapsedMs * rate + state.rateRemainder;
    state.rateRemainder = total & (RATE_DENOM - 1);
    // Compared with the previous call, so each crossing of the limit sends one message and not one
    // per frame.
    if (state.prevStall < STALL_MS && stall >= STALL_MS)
        AgentSendCode(AGENT_MSG_STALLED);
    else if (state.prevStall >= STALL_MS && stall < STALL_MS)
        AgentSendCode(AGENT_MSG_RESUMED);
    state.prevStall = stall;
    return total >> 5;
}

// --- Steering the client world along the history ------------------------------------------------

// Where a history node's agent is at time o on its way toward cur, held
// inside the world like every extrapolated position (a node from before a
// jump of the clock would otherwise run far out of it).
static bool NodePositionAt(const AgentHistoryNode* node, uint32_t o, const AgentPoint& cur, uint32_t curTime,
                           AgentPoint* out) {
    // A curTime of 0 means the leg has no known end. On false, out is left untouched.
    if ((int32_t)(o - node->time) < 0 || (curTime && (int32_t)(curTime - o) < 0))
        return false;
    // The recorded end is used as it is, with its own plane; the calculation below would keep the
    // node's plane.
    if (curTime && curTime == o && AgentPointIsValid(cur)) {
        *out = cur;
        return true;
    }
    *out = node->point;
    float dt = (float)(int32_t)(o - node->time) * 0.001f;
    out->x += node->velocity.x * dt;
    out->y += node->velocity.y * dt;
    AgentClampToDims(AgentContextGet(), out);
    return true;
}

struct HistoryLookup {
    AgentHistoryNode* node;  // null: fall back to the recorded point
    AgentPoint        h;     // where the agent should be
    AgentPoint        d;     // where it should head for, or invalid
};

// Needs a non-null history when the recorded point is invalid. The null node and invalid d make
// AgentTrackStep correct the position without starting a movement.
static void LookupFallback(const AgentTrackEntry* entry, HistoryLookup* out) {
    out->node = nullptr;
    out->h = AgentPointIsValid(entry->recordedPoint) ? entry->recordedPoint : entry->history->point;
    out->d = AGENT_INVALID_POSITION;
}

// Finds where the client agent at q should be at client time t, and where it should head. The leg
// that covers t is the default; a leg that passes within 25 of q, up to 250 ms early or late, is
// preferred, so small timing differences cause no jump. entry->history must not be null.
static void LookupHistory(AgentTrackEntry* entry, uint32_t t, const AgentPoint& q, const AgentVec2& v,
                          HistoryLookup* out) {
    // The newest leg ended more than 250 ms ago, so the agent belongs at its end.
    if (entry->recordedTime && (int32_t)(t - entry->recordedTime) >= TOLERANCE_TIME + 1) {
        LookupFallback(entry, out);
        return;
    }
    AgentPoint        cur = entry->recordedPoint;
    uint32_t          curTime = entry->recordedTime;
    AgentHistoryNode* r = entry->history;
    // Skips nodes more than 250 ms ahead of t. cur and curTime follow along as the end of the leg
    // that starts at r.
    while (r && (int32_t)(r->time - t) > TOLERANCE_TIME) {
        if (!r->next) {
            out->node = r;
            out->h = r->point;
            out->d = AGENT_INVALID_POSITION;
            return;
        }
        cur = r->point;
        curTime = r->time;
        r = r->next;
    }
    // 625 is 25 squared, the distance AgentTrackStep tolerates; while best still has this value,
    // the default by time may be replaced.
    float             best = 625.0f;
    AgentHistoryNode* chosen = nullptr;
    bool              still = v.x == 0.0f && v.y == 0.0f;
    for (; r; r = r->next) {
        // t held within the leg's time. For t = 1000, a leg 1100..1500 gives 1100, 800..1100 gives
        // 1000 and 600..900 gives 900; the last is before t and so doesn't replace an earlier
        // default.
        uint32_t o = (int32_t)(r->time - t) > 0 ? r->time : (curTime && (int32_t)(curTime - t) < 0 ? curTime : t);
        if (abs((int32_t)(o - t)) > TOLERANCE_TIME) {
            LookupFallback(entry, out);
            return;
        }
        bool moves = r->velocity.x != 0.0f || r->velocity.y != 0.0f;
        if (best == 625.0f && (!chosen || (int32_t)(o - t) >= 0)) {
            AgentPoint h;
            if (!AgentPointIsValid(cur))
                h = r->point;
            else if (!NodePositionAt(r, o, cur, curTime, &h))
                h = r->point;
            out->h = h;
            out->d = moves ? cur : AGENT_INVALID_POSITION;
            chosen = r;
        }
        if (moves) {
            if (!curTime || !AgentPointIsValid(cur)) {
                LookupFallback(entry, out);
                return;
            }
            float sx = cur.x - r->point.x, sy = cur.y - r->point.y;
            float lengthSq = sx * sx + sy * sy;
            float param = 0.0f;
            // A leg shorter than 1 counts as its start, which avoids dividing by nearly nothing.
            if (lengthSq >= 1.0f) {
                param = ((q.x - r->point.x) * sx + (q.y - r->point.y) * sy) / lengthSq;
                param = param < 0.0f ? 0.0f : param > 1.0f ? 1.0f : param;
            }
            int32_t  span = (int32_t)(curTime - r->time);
            // The time at which the leg passes closest to q, held within 250 ms of t. For a leg
            // from (0,0) at 1000 to (300,0) at 2000 and t = 1500, q = (90,0) gives 1300 and fits
            // exactly. q = (30,0) gives 1100, raised to 1250, where the leg is at (75,0): 45 away,
            // too far, so the default (150,0) stays.
            uint32_t O = r->time + (uint32_t)(int32_t)lroundf((float)span * param);
            if ((int32_t)(O - (t - TOLERANCE_TIME)) < 0)
                O = t - TOLERANCE_TIME;
            if ((int32_t)(O - (t + TOLERANCE_TIME)) > 0)
                O = t + TOLERANCE_TIME;
            AgentPoint P;
            // The limits above can push O off the leg, which then offers no match.
            if ((int32_t)(O - r->time) >= 0 && (int32_t)(curTime - O) >= 0 && NodePositionAt(r, O, cur, curTime, &P)) {
                float dq = DistSq(q, P);
                if (dq <= best) {
                    best = dq;
                    out->h = P;
                    out->d = cur;
                    chosen = r;
                }
            }
        } else {
            float dq = DistSq(q, r->point);
            if (dq <= best) {
                best = dq;
                out->h = r->point;
                out->d = AGENT_INVALID_POSITION;
                chosen = r;
            }
        }
        // A standing agent takes the newest leg that fits. At the joint of two legs the older
        // would win the tie, and its end is where the agent already stands, so it would not set
        // off. Legs older than one that began over 250 ms ago ended too early to matter.
        if ((still && best < 625.0f) || (int32_t)(t - r->time) > TOLERANCE_TIME || !r->next)
            break;
        cur = r->point;
        curTime = r->time;
    }
    if (!chosen) {
        LookupFallback(entry, out);
        return;
    }
    // Cuts off the older legs, so later lookups can't send the agent back along its path.
    chosen->next = nullptr;
    out->node = chosen;
}

// Steers each client agent the server moves, then refreshes histories that have grown old,
// including those of controlled agents, which are never steered here.
void AgentTrackStep() {
    AgentContext*            context = AgentContextGet();
    TArray<AgentTrackEntry>& entries = context->track.entries;
    const TArray<CAgent*>&   clients = context->world[WORLD_CLIENT].agents;
    const TArray<CAgent*>&   syncs = context->world[WORLD_SYNC].agents;
    for (uint32_t id = context->ids.Next(0); id; id = context->ids.Next(id)) {
        uint32_t slot = context->ids.Find(id);
        if (slot >= entries.Count())
            continue;
        AgentTrackEntry* entry = &entries[slot];
        if (entry->history && !entry->clientControlled) {
            CAgent* client = slot < clients.Count() ? clients[slot] : nullptr;
            if (client && !client->IsDestroying() && client->IsInWorld()) {
                uint32_t      t = client->Now();
                AgentPoint    q = client->PositionAt(t);
                HistoryLookup found;
                LookupHistory(entry, t, q, client->m_velocity, &found);
                bool heads = found.node && AgentPointIsValid(found.d);
                if (AgentMapPathDistance(found.h, q, 25.0f, false) <= 25.0f) {
                    // Close enough to leave in place. A movement already going to this target is
                    // not started again on every step.
                    if (heads && !AgentSamePoint(found.d, q) && !AgentSamePoint(found.d, client->m_targetPoint)) {
                        // Set before MoveTo, so that the movement starts with the recorded speed
                        // and facing.
                        client->SetMoveSpeed(found.node->moveSpeed, found.node->facing);
                        client->MoveTo(found.d, 0, -1);
                    }
                } else {
                    // Too far off to walk back, so the agent is put on the path first and its
                    // heading is then compared with that point.
                    client->PlaceAt(found.h);
                    if (heads && !AgentSamePoint(found.d, found.h)) {
                        client->SetMoveSpeed(found.node->moveSpeed, found.node->facing);
                        client->MoveTo(found.d, 0, -1);
                    }
                }
            }
        }
        entry = &entries[slot];
        if (!entry->history)
            continue;
        const TArray<CAgent*>& sources = entry->clientControlled ? clients : syncs;
        CAgent*                source = slot < sources.Count() ? sources[slot] : nullptr;
        ASSERT(source);
        // 3333 is above the 2500 ms in RecordState, so this makes a new node even when nothing
        // changed and keeps long-lasting states recent.
        if ((int32_t)(source->Now() - entry->history->time) > 3333)
            RecordState(entry, source);
    }
}
