// The agent context (property-context slot 2) and the public operations.
#include "engine/agent/AgentPrivate.h"
#include "base/rtl/Math.h"
#include "engine/agent/AgentMap.h"
#include "base/os/Err.h"
#include "base/rtl/Prop.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Owns the lifetime of the agent context and turns public calls into work on CAgent objects. An id
// is looked up once in the shared id table, and the resulting slot indexes the agent array of
// either world, so both copies of an agent sit at the same slot. Readers and commands act on the
// client world, while definitions, the clock and the timer calls act on the sync world. The
// lookup, clamping, neighbour and millisecond helpers here also serve the collision code. Except
// for AgentIsValid, operations that need the context assert that it exists.
const AgentPoint AGENT_INVALID_POSITION = { std::numeric_limits<float>::infinity(),
                                            std::numeric_limits<float>::infinity(), 0, 0 };

// Only a point with both coordinates at +infinity counts as invalid; one infinite coordinate alone
// still passes.
bool AgentPointIsValid(const AgentPoint& point) {
    return !(point.x == AGENT_INVALID_POSITION.x && point.y == AGENT_INVALID_POSITION.y);
}

// Process state: how records reach a connection.
static AgentSendProc s_sendProc;

static void* AgentContextCreate() {
    return new AgentContext();
}

// Deleting an agent takes it off its timer queue, so the agents must go while the context that
// holds the queues still stands. The context itself is deleted last. Empty slots hold null, which
// delete ignores.
static void AgentContextDestroy(void* value) {
    AgentContext* context = (AgentContext*)value;
    // Agents still present go quietly: no notifications, no callbacks.
    for (uint32_t world = 0; world < AGENT_WORLDS; ++world) {
        TArray<CAgent*>& agents = context->world[world].agents;
        for (uint32_t slot = 0; slot < agents.Count(); ++slot)
            delete agents[slot];
    }
    AgentTrackFree(&context->track);
    for (AgentScratch* scratch : context->scratch)
        delete scratch;
    delete context;
}

// These two statics exist for their initialisers, which register the procs during static
// initialisation.
[[maybe_unused]] static const uint32_t s_createSlot = PropRegisterCreateProc(PROP_SLOT_AGENT, AgentContextCreate);
[[maybe_unused]] static const uint32_t s_destroySlot = PropRegisterDestroyProc(PROP_SLOT_AGENT, AgentContextDestroy);

AgentContext* AgentContextGet() {
    AgentContext* context = (AgentContext*)PropGetValue(PROP_SLOT_AGENT);
    ASSERT(context);
    return context;
}

// The bounds test covers an id without a slot as well as a slot beyond this world's array. The
// result is also null when the id exists only in the other world.
static CAgent* FindIn(const AgentContext* context, uint32_t world, uint32_t agentId) {
    uint32_t               slot = context->ids.Find(agentId);
    const TArray<CAgent*>& agents = context->world[world].agents;
    return slot < agents.Count() ? agents[slot] : nullptr;
}

CAgent* AgentFind(uint32_t world, uint32_t agentId) {
    return FindIn(AgentContextGet(), world, agentId);
}

// For ids the caller knows to exist in that world; use AgentFind where absence is a normal case.
CAgent* AgentGet(uint32_t world, uint32_t agentId) {
    CAgent* agent = AgentFind(world, agentId);
    ASSERT(agent);
    return agent;
}

// The edges belong to the world. A NaN coordinate fails the comparisons and so counts as outside.
bool AgentInsideDims(const AgentContext* context, float x, float y) {
    const AgentRect& d = context->worldDims;
    return x >= d.x0 && y >= d.y0 && x <= d.x1 && y <= d.y1;
}

void AgentClampToDims(const AgentContext* context, AgentPoint* point) {
    const AgentRect& d = context->worldDims;
    point->x = point->x < d.x0 ? d.x0 : point->x > d.x1 ? d.x1 : point->x;
    point->y = point->y < d.y0 ? d.y0 : point->y > d.y1 ? d.y1 : point->y;
}

static void AssertInsideDims(const AgentContext* context, const AgentPoint& pos) {
    ASSERT(pos.x >= context->worldDims.x0);
    ASSERT(pos.y >= context->worldDims.y0);
    ASSERT(pos.x <= context->worldDims.x1);
    ASSERT(pos.y <= context->worldDims.y1);
}

// Scratch records are used as a stack, one per live neighbour list. ContactCheck still walks its
// own list when DetourPoint calls WayClear, which builds a second one, so the two must not share
// storage. The stack holds pointers, so growing it leaves records in use where they are.
CAgentNeighbours::CAgentNeighbours(uint32_t world, uint32_t link, const AgentCellRect& rect) {
    AgentContext* context = AgentContextGet();
    if (context->scratchDepth == context->scratch.Count())
        context->scratch.Add(new AgentScratch());
    m_scratch = context->scratch[context->scratchDepth++];
    const AgentWorld& w = context->world[world];
    w.grid.Query(&m_scratch->slots, link, rect);
    const CBitArray& slots = m_scratch->slots;
    // Resumes the search at the bit after the last slot. After slot 37 the next bit is 38: word 38
    // >> 5 = 1, with a mask that hides bits 0 to 5. After slot 31 the search starts at word 1 with
    // a full mask.
    for (int32_t slot = slots.FindNextSet(0, ~0u); slot >= 0;
         slot = slots.FindNextSet(((uint32_t)slot + 1) >> 5, ~0u << (((uint32_t)slot + 1) & 31))) {
        ASSERT((uint32_t)slot < w.agents.Count());
        CAgent* agent = w.agents[(uint32_t)slot];
        ASSERT(agent);
        m_scratch->agents.Add(agent);
    }
    // Slots go to ids in any order; the checks walk neighbours by id.
    auto byId = [](const CAgent* a, const CAgent* b) { return a->m_id < b->m_id; };
    // ContactCheck acts on the first touching neighbour it meets, so the order can decide the
    // outcome. Sorting by id keeps that independent of how slots were handed out.
    if (!std::is_sorted(m_scratch->agents.begin(), m_scratch->agents.end(), byId))
        std::sort(m_scratch->agents.begin(), m_scratch->agents.end(), byId);
}

// Lists must end in the reverse order of their creation, since only the depth tells which record
// is free. The record is emptied here because the constructor appends to it.
CAgentNeighbours::~CAgentNeighbours() {
    AgentContext* context = AgentContextGet();
    ASSERT(context->scratchDepth);
    --context->scratchDepth;
    m_scratch->slots.SetCount(0);
    m_scratch->agents.Trim(0);
}

// The negated test sends NaN and infinity to the cap too, so the cast below sees only values it
// can hold. With a cap of 60000, 12.7 gives 12, -3 gives 0 and infinity gives 60000.
uint32_t AgentMsFloor(float ms, uint32_t cap) {
    if (!(ms < (float)cap))
        return cap;
    return ms > 0.0f ? (uint32_t)floorf(ms) : 0;
}

// Same limits as AgentMsFloor but rounded up, so 12.1 gives 13 and a wait never ends before the
// predicted moment.
uint32_t AgentMsCeil(float ms, uint32_t cap) {
    if (!(ms < (float)cap))
        return cap;
    return ms > 0.0f ? (uint32_t)ceilf(ms) : 0;
}

// Infinity of either sign is accepted as a rotation without end; NaN is refused.
bool AgentTargetAngleValid(float angle) {
    return std::isinf(angle) || (angle >= -MATH_PI && angle <= MATH_PI);
}

// Corrects by one turn at most, so the input must lie within 3 PI of zero, as the sum or
// difference of two valid angles does. For example 3.5 becomes about -2.78.
float AgentWrapAngle(float angle) {
    if (angle > MATH_PI)
        angle -= 2.0f * MATH_PI;
    else if (angle < -MATH_PI)
        angle += 2.0f * MATH_PI;
    return angle;
}

// --- Definitions and readers ---------------------------------------------------------

void AgentRegisterDef(uint32_t agentDef, AgentFactoryProc factory) {
    ASSERT(agentDef);
    ASSERT(agentDef < AGENT_MAX_DEF_COUNT);
    AgentContext* context = AgentContextGet();
    // Registering a definition again replaces its factory. The separation is what
    // CollisionDistanceSq adds between two agents of the same definition.
    context->def[agentDef].classFactoryFunc = factory;
    context->def[agentDef].separation = AGENT_DEF_SEPARATION;
}

bool AgentIsValid(uint32_t agentId) {
    // Reads the slot directly instead of through AgentContextGet, so that the question can be
    // asked with no context present.
    AgentContext* context = (AgentContext*)PropGetValue(PROP_SLOT_AGENT);
    if (!context)
        return false;
    const CAgent* agent = FindIn(context, WORLD_CLIENT, agentId);
    return agent && !agent->IsDestroying();
}

bool AgentGetDef(uint32_t agentId, uint32_t* agentDef, void** defData) {
    CAgent* agent = AgentFind(WORLD_SYNC, agentId);
    if (!agent) {
        *agentDef = 0;
        *defData = nullptr;
        return false;
    }
    // The definition data is kept in the notification entry of the agent's slot, not in the agent.
    // An agent without an entry still returns true, with null data.
    const AgentNotifyEntry* entry = AgentContextGet()->notifyQueue.Entry(agent->m_slot);
    *agentDef = agent->GetDef();
    *defData = entry ? entry->defData : nullptr;
    return true;
}

void AgentGetPosition(uint32_t agentId, AgentPoint* point) {
    CAgent* agent = AgentGet(WORLD_CLIENT, agentId);
    *point = agent->PositionAt(agent->Now());
    AssertInsideDims(AgentContextGet(), *point);
}

void AgentGetPosition2d(uint32_t agentId, float* x, float* y) {
    AgentPoint point;
    AgentGetPosition(agentId, &point);
    *x = point.x;
    *y = point.y;
}

void AgentGetDirection(uint32_t agentId, AgentVec2* direction) {
    CAgent* agent = AgentGet(WORLD_CLIENT, agentId);
    *direction = agent->DirectionAt(agent->Now());
}

void AgentGetVelocity(uint32_t agentId, AgentVec2* velocity) {
    *velocity = AgentGet(WORLD_CLIENT, agentId)->m_velocity;
}

uint32_t AgentGetTeamToken(uint32_t agentId) {
    return AgentGet(WORLD_CLIENT, agentId)->m_teamToken;
}

// --- Client commands ---------------------------------------------------------------

void AgentMoveTo(uint32_t agentId, const AgentPoint& target, float moveSpeed, uint32_t facing, uint32_t cookie) {
    ASSERT(AgentPointIsValid(target));
    ASSERT(moveSpeed >= AGENT_MIN_MOVE_SPEED);
    ASSERT(moveSpeed <= AGENT_MAX_MOVE_SPEED);
    AgentContext* context = AgentContextGet();
    AssertInsideDims(context, target);
    CAgent* agent = AgentGet(WORLD_CLIENT, agentId);
    AgentTrackMark(agentId);
    // Facing bits above the mask are dropped before comparing, so 0x12 is treated as 2.
    // SetMoveSpeed is skipped when neither value changes.
    if (agent->m_moveSpeed != moveSpeed || agent->m_facing != (facing & AGENT_FACING_MASK))
        agent->SetMoveSpeed(moveSpeed, facing & AGENT_FACING_MASK);
    // Stored before the move starts, so code run from MoveTo already finds the new cookie in the
    // agent.
    agent->m_moveCookie = cookie;
    agent->MoveTo(target, 0, -1);
}

void AgentStop(uint32_t agentId, uint32_t cookie) {
    CAgent* agent = AgentGet(WORLD_CLIENT, agentId);
    agent->m_moveCookie = cookie;
    agent->Stop();
}

void AgentRotateTo(uint32_t agentId, float targetAngle, float rotationRate, uint32_t cookie) {
    ASSERT(AgentTargetAngleValid(targetAngle));
    // A zero or negative rate is a caller's error; a positive one outside the limits is merely
    // clamped, so 0.001 becomes AGENT_MIN_ROTATION_RATE.
    ASSERT(rotationRate > 0);
    if (rotationRate < AGENT_MIN_ROTATION_RATE)
        rotationRate = AGENT_MIN_ROTATION_RATE;
    if (rotationRate > AGENT_MAX_ROTATION_RATE)
        rotationRate = AGENT_MAX_ROTATION_RATE;
    CAgent* agent = AgentGet(WORLD_CLIENT, agentId);
    agent->m_rotateCookie = cookie;
    agent->RotateTo(targetAngle, rotationRate);
}

void AgentStopRotation(uint32_t agentId, uint32_t cookie) {
    CAgent* agent = AgentGet(WORLD_CLIENT, agentId);
    agent->m_rotateCookie = cookie;
    agent->StopRotation();
}

void AgentSetDirection(uint32_t agentId, const AgentVec2& direction, uint32_t facing) {
    // Stray facing bits are an error here, whereas AgentMoveTo masks them off.
    ASSERT(!(facing & ~AGENT_FACING_MASK));
    CAgent* agent = AgentGet(WORLD_CLIENT, agentId);
    AgentTrackMark(agentId);
    agent->SetFacing(direction, facing);
}

void AgentTrackClear(uint32_t agentId) {
    AgentTrackClearMark(agentId);
}

void AgentResyncAll() {
    AgentContext* context = AgentContextGet();
    // Id 0 is never an agent, so it serves as both the start and the end of the walk.
    for (uint32_t id = context->ids.Next(0); id; id = context->ids.Next(id)) {
        CAgent* agent = AgentFind(WORLD_CLIENT, id);
        if (!agent || agent->IsDestroying())
            continue;
        AgentTrackClearMark(id);
        // A live client agent must have a sync twin, or AgentGet asserts. The flag is false only
        // for the agent that was controlled last.
        agent->ResyncFrom(AgentGet(WORLD_SYNC, id), id != context->track.lastControlled);
    }
}

// --- Time and clearing --------------------------------------------------------------------

int32_t AgentAdvance(uint32_t elapsedMs) {
    // A step must stay below 2^31 ms, because times are compared by signed difference.
    ASSERT((int32_t)elapsedMs >= 0);
    AgentContext* context = AgentContextGet();
    // The client clock moves by the scaled time, not by the frame's own. The track step runs
    // before the queue advances, and the sync world's clock is not moved here.
    uint32_t scaled = AgentTrackRateControl(elapsedMs);
    AgentTrackStep();
    context->world[WORLD_CLIENT].timerQueue.Advance(scaled);
    return -1;
}

void AgentGetWorldDims(AgentRect* dims) {
    *dims = AgentContextGet()->worldDims;
}

void AgentSetConnection(MsgConn* conn) {
    AgentContextGet()->track.conn = conn;
}

MsgConn* AgentGetConnection() {
    return AgentContextGet()->track.conn;
}

// The send proc is shared by the whole process, while the connection belongs to one context.
AgentSendProc AgentSetSendProc(AgentSendProc send) {
    AgentSendProc previous = s_sendProc;
    s_sendProc = send;
    return previous;
}

// Sends a record made of the code alone, four bytes long. Without a connection or a send proc it
// is dropped silently.
void AgentSendCode(uint32_t code) {
    AgentContext* context = AgentContextGet();
    if (context->track.conn && s_sendProc)
        s_sendProc(context->track.conn, sizeof(code), &code);
}

void AgentDisableSyncWarning() {
    AgentContextGet()->syncWarningOff = 1;
}

uint32_t AgentGetTime() {
    return AgentContextGet()->world[WORLD_SYNC].timerQueue.GetTime();
}

void AgentTimerSet(CAgentTimer* timer, uint32_t targetMs) {
    // The game modules' timers and the sync world's agents share the sync
    // world's queue; a queued timer is re-sorted there.
    CAgentTimerQueue& queue = AgentContextGet()->world[WORLD_SYNC].timerQueue;
    // The queue is ordered by target time, so the timer has to leave it before that time changes.
    queue.Remove(timer);
    timer->m_targetMs = targetMs;
    queue.Insert(timer);
}

// Looks only at the sync world's queue; client world agents are timed by a queue of their own.
void AgentTimerRemove(CAgentTimer* timer) {
    AgentContextGet()->world[WORLD_SYNC].timerQueue.Remove(timer);
}
