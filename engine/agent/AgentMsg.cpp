// The agent protocol's receive handlers: what each server message does to
// the two worlds. Every handler but 32 and 36 ends by flushing the
// notification queue.
//
// The server's messages are outside input. Each rule the protocol relies on
// (the agent present, or absent for a creation; ids below AGENT_ID_LIMIT;
// points inside the world; a definition with a factory; facing 0..15; move
// speed 0.01..1; finite floats; a target angle within -PI..PI or infinite;
// a time step not negative; no notification waiting when the time is set)
// is checked first: a message that breaks one is logged with its code and
// agent and dropped, and the connection goes on.
#include "engine/agent/AgentMsg.h"
#include "engine/agent/AgentPrivate.h"
#include "base/rtl/Log.h"

#include <cmath>
#include <cstring>

namespace {

// A point as it lies in a record. AgentPoint takes a fourth value, so records cannot be copied
// straight into it; ToPoint converts.
struct WirePoint {
    float    x;
    float    y;
    uint32_t plane;
};
static_assert(sizeof(WirePoint) == 12, "x, y, plane");

// The member order is the record's layout and must not change. Every member is made of 4-byte
// values, so there is no padding. The velocity, target, targetAgent and segment count only when
// stopTime is not zero.
struct MsgCreate {
    uint32_t  code;
    uint32_t  agent;
    uint32_t  defParam;
    uint32_t  def;
    uint32_t  flags;
    WirePoint point;
    float     dirX, dirY;
    uint32_t  facing;
    float     maxSpeed;
    float     moveSpeed;
    float     boundingRadius;
    uint32_t  teamToken;
    float     teamRadius;
    uint32_t  stopTime;
    uint32_t  rotationEnd;
    uint32_t  positionTime;
    uint32_t  detourAttempts;
    float     velX, velY;
    WirePoint target;
    uint32_t  targetAgent;
    WirePoint segment;
};
static_assert(sizeof(MsgCreate) == 29 * 4, "message 33's record");

// The shared start of the records, read for every code. The value's meaning depends on the code:
// flags, a definition parameter, a team token, a checksum or the bits of a float. The two time
// messages carry their time in the agent field.
struct MsgAgentValue {
    uint32_t code;
    uint32_t agent;
    uint32_t value;
};
struct MsgFacing {
    uint32_t code;
    uint32_t agent;
    float    x, y;
    uint32_t facing;
};
static_assert(sizeof(MsgFacing) == 20, "message 38's record");
// Serves both move messages: the shorter one is read as 24 bytes, which leaves targetAgent at
// zero.
struct MsgMove {
    uint32_t  code;
    uint32_t  agent;
    WirePoint target;
    uint32_t  currentPlane;
    uint32_t  targetAgent;  // message 43 only
};
static_assert(sizeof(MsgMove) == 28, "message 43's record");
struct MsgMoveSpeed {
    uint32_t code;
    uint32_t agent;
    float    moveSpeed;
    uint32_t facing;
};
struct MsgPlace {
    uint32_t  code;
    uint32_t  agent;
    WirePoint point;
};
struct MsgRotate {
    uint32_t code;
    uint32_t agent;
    float    targetAngle;
    float    rate;
};

const uint32_t CLIENT_JUMP = 0x7FFFFFFF;

// Copies the record's fields (the record area is the message layer's).
template <class T>
T Read(const void* record, uint32_t bytes = sizeof(T)) {
    // Zeroed first, so fields beyond a shorter read are 0 and not garbage. The byte count must not
    // exceed the size of T. Copying also spares the record any alignment demand.
    T value = {};
    memcpy(&value, record, bytes);
    return value;
}

void Drop(uint32_t code, uint32_t agent, const char* reason) {
    LogMsg(2, "Agent message %u for agent %u dropped: %s", code, agent, reason);
}

// The agent exists in both worlds and its removal has not begun.
bool Present(uint32_t agent) {
    CAgent* sync = AgentFind(WORLD_SYNC, agent);
    CAgent* client = AgentFind(WORLD_CLIENT, agent);
    return sync && client && !sync->IsDestroying() && !client->IsDestroying();
}

bool Finite(float a, float b = 0.0f) {
    return std::isfinite(a) && std::isfinite(b);
}

bool Inside(const WirePoint& p) {
    // The finite test comes first, so AgentInsideDims never sees a NaN or an infinity.
    return Finite(p.x, p.y) && AgentInsideDims(AgentContextGet(), p.x, p.y);
}

AgentPoint ToPoint(const WirePoint& p) {
    return { p.x, p.y, p.plane, 0 };
}

// A NaN fails both comparisons and is refused without a test of its own.
bool MoveSpeedValid(float moveSpeed) {
    return moveSpeed >= AGENT_MIN_MOVE_SPEED && moveSpeed <= AGENT_MAX_MOVE_SPEED;
}

// The agent's client world twin follows the server's facing and rotation
// unless the local player steers it.
bool ClientFollows(uint32_t agent) {
    return !AgentTrackIsMarked(agent) && agent != AgentContextGet()->track.lastControlled;
}

// Returns null when the record may be passed to Create, else the reason to log. The order matters:
// the id is bounded before it is looked up, and the definition before it indexes the context's
// table.
const char* CheckCreate(const MsgCreate& m) {
    AgentContext* context = AgentContextGet();
    if (!m.agent || m.agent >= AGENT_ID_LIMIT)
        return "agent id out of range";
    // Create makes one object in each world, so a leftover in either is enough to refuse.
    if (AgentFind(WORLD_SYNC, m.agent) || AgentFind(WORLD_CLIENT, m.agent))
        return "agent exists";
    if (!m.def || m.def >= AGENT_MAX_DEF_COUNT || !context->def[m.def].classFactoryFunc)
        return "definition without a factory";
    // Any bit above the mask refuses the value: 16 & ~15 is 16, while 15 & ~15 is 0.
    if (m.facing & ~AGENT_FACING_MASK)
        return "facing out of range";
    // This has to precede the range tests below, since a NaN compares false with everything and
    // would slip through a test such as maxSpeed < 0. The velocity is tested only for a moving
    // agent, because Create ignores it otherwise.
    if (!Finite(m.dirX, m.dirY) || !Finite(m.maxSpeed, m.boundingRadius) || !Finite(m.teamRadius, m.moveSpeed) ||
        (m.stopTime && !Finite(m.velX, m.velY)))
        return "float not finite";
    if (!Inside(m.point))
        return "position outside the world";
    if (!MoveSpeedValid(m.moveSpeed))
        return "move speed out of range";
    if (m.maxSpeed < 0 || m.boundingRadius < 0 || m.teamRadius < 0 || m.teamRadius > m.boundingRadius)
        return "speed or radii out of range";
    if (m.stopTime && (!Inside(m.target) || !Inside(m.segment)))
        return "movement outside the world";
    return nullptr;
}

void Create(const MsgCreate& m) {
    AgentContext* context = AgentContextGet();
    uint32_t      syncTime = context->world[WORLD_SYNC].timerQueue.GetTime();
    for (uint32_t world = 0; world < AGENT_WORLDS; ++world) {
        // The server's times hold in the sync world; each world takes them
        // shifted by its distance to it.
        uint32_t shift = context->world[world].timerQueue.GetTime() - syncTime;
        // Zeroed, so a standing agent keeps a zero velocity and target agent.
        AgentCreateParams p = {};
        p.world = world;
        p.id = m.agent;
        p.def = m.def;
        p.defParam = m.defParam;
        p.flags = m.flags;
        p.point = ToPoint(m.point);
        p.direction = { m.dirX, m.dirY };
        p.facing = m.facing;
        p.maxSpeed = m.maxSpeed;
        p.moveSpeed = m.moveSpeed;
        p.boundingRadius = m.boundingRadius;
        p.teamToken = m.teamToken;
        p.teamRadius = m.teamRadius;
        // Zero means not moving, so it is passed on unshifted, and a shifted time must not become
        // zero by accident. With the sync clock at 4000 and the client clock at 3900 the shift is
        // -100 (wrapped), and a stop time of 5000 becomes 4900 in the client world.
        p.stopTime = m.stopTime ? AgentTimeNonZero(m.stopTime + shift) : 0;
        p.rotationEnd = m.rotationEnd ? AgentTimeNonZero(m.rotationEnd + shift) : 0;
        // Zero has no special meaning for this time, so it is shifted plainly.
        p.positionTime = m.positionTime + shift;
        p.detourAttempts = m.detourAttempts;
        // Both points stay invalid unless the agent is created in the middle of a movement.
        p.targetPoint = p.segmentPoint = AGENT_INVALID_POSITION;
        if (m.stopTime) {
            p.velocity = { m.velX, m.velY };
            p.targetPoint = ToPoint(m.target);
            p.targetAgent = m.targetAgent;
            p.segmentPoint = ToPoint(m.segment);
        }
        // The pointer is not kept here; the assert holds the constructor to entering the agent in
        // its world, where AgentFind can reach it.
        CAgent* agent = new CAgent(p);
        ASSERT(agent->IsInWorld());
    }
}

void TimeStep(uint32_t step) {
    AgentContext* context = AgentContextGet();
    context->world[WORLD_SYNC].timerQueue.Advance(step);
    context->stallCounter = 0;
    // Taken after the sync clock has advanced. The unsigned difference read as signed is right
    // across a wrap of the clocks and negative when the client is ahead: 50000 - 50300 gives -300.
    context->lag = (int32_t)(context->world[WORLD_SYNC].timerQueue.GetTime() -
                             context->world[WORLD_CLIENT].timerQueue.GetTime());
    if (context->lag < -10000) {
        context->world[WORLD_CLIENT].timerQueue.Advance(CLIENT_JUMP);
        context->lag = 0;
    } else if (context->lag > 1000) {
        // A client too far behind catches up in one step: with a lag of 1500 it advances by 1500
        // and the lag is 0 again. A lag of exactly 1000 is left alone.
        context->world[WORLD_CLIENT].timerQueue.Advance((uint32_t)context->lag);
        context->lag = 0;
    }
}

// Handles a message that passed its checks; false with the reason when a
// rule is broken.
const char* Handle(uint32_t code, const void* record, uint32_t* agentOut) {
    AgentContext* context = AgentContextGet();
    // The codes listed have two-word records, so only 8 bytes are read and the value stays 0. For
    // every other code, unknown ones included, the record must hold at least 12 bytes.
    MsgAgentValue av = Read<MsgAgentValue>(record, code == AGENT_MSG_TIME_STEP || code == AGENT_MSG_SET_TIME ||
                                                           code == AGENT_MSG_REMOVE || code == AGENT_MSG_STOP ||
                                                           code == AGENT_MSG_STOP_ROTATION
                                                       ? 8
                                                       : 12);
    uint32_t agent = av.agent;
    *agentOut = code == AGENT_MSG_TIME_STEP || code == AGENT_MSG_SET_TIME ? 0 : agent;
    // These messages either name no agent or make their own check for it, so they are handled
    // before the test that the agent is present in both worlds.
    switch (code) {
    case AGENT_MSG_TIME_STEP:
        // The step arrives unsigned; a set top bit marks a negative one, as 0xFFFFFFFF reads as
        // -1.
        if ((int32_t)av.agent < 0)
            return "negative time step";
        TimeStep(av.agent);
        return nullptr;
    case AGENT_MSG_SET_TIME:
        if (!context->notifyQueue.IsEmpty())
            return "notifications waiting";
        context->lag = 0;
        context->stallCounter = 0;
        // Both clocks take the same time, which is what makes the zero lag above true.
        context->world[WORLD_CLIENT].timerQueue.SetTime(av.agent);
        context->world[WORLD_SYNC].timerQueue.SetTime(av.agent);
        return nullptr;
    case AGENT_MSG_CREATE: {
        MsgCreate m = Read<MsgCreate>(record);
        // All checks finish before the first object is made, so a refused creation leaves neither
        // world with half a pair.
        if (const char* reason = CheckCreate(m))
            return reason;
        Create(m);
        return nullptr;
    }
    case AGENT_MSG_DEF_EVENT:
        // Id 0 stands for no single agent and clears them all. An event for an agent that is
        // absent is passed over without a reason, so it is not logged as dropped.
        if (!agent) {
            AgentClearAll(0);
        } else if (CAgent* sync = AgentFind(WORLD_SYNC, agent)) {
            context->notifyQueue.Queue(AGENT_NOTIFY_DEF_EVENT, sync, sync, av.value);
        }
        return nullptr;
    case AGENT_MSG_CHECK_POSITION: {
        CAgent* sync = AgentFind(WORLD_SYNC, agent);
        if (!sync)
            return "no such agent";
        // A mismatch is only logged; the agent's position is not corrected. Only the sync world is
        // compared.
        if (sync->Checksum() != av.value && !context->syncWarningOff)
            LogMsg(2, "Agent %u position out of sync with server", agent);
        return nullptr;
    }
    default:
        break;
    }
    // From here on both pointers are valid and neither agent is being removed, so a second removal
    // of the same agent is dropped here.
    if (!Present(agent))
        return "no such agent";
    CAgent* sync = AgentGet(WORLD_SYNC, agent);
    CAgent* client = AgentGet(WORLD_CLIENT, agent);
    switch (code) {
    case AGENT_MSG_REMOVE:
        sync->RemoveFromWorld();
        client->RemoveFromWorld();
        return nullptr;
    case AGENT_MSG_DEF_PARAM:
        sync->SetDefParam(av.value);
        client->SetDefParam(av.value);
        return nullptr;
    case AGENT_MSG_SET_FACING: {
        MsgFacing m = Read<MsgFacing>(record);
        // Both tests come before either world is touched, so a dropped message changes nothing;
        // the cases below keep the same order.
        if (m.facing & ~AGENT_FACING_MASK)
            return "facing out of range";
        if (!Finite(m.x, m.y))
            return "float not finite";
        sync->SetFacing({ m.x, m.y }, m.facing);
        if (ClientFollows(agent))
            client->SetFacing({ m.x, m.y }, m.facing);
        return nullptr;
    }
    case AGENT_MSG_SET_FLAGS: {
        // The XOR leaves the bits that differ and the mask keeps the invisible one, so other flags
        // may change during a movement. Each world is tested by itself, as their flags and
        // movements can differ.
        bool visibilityChanges = ((av.value ^ sync->GetFlags()) & AGENT_FLAG_INVISIBLE) ||
                                 ((av.value ^ client->GetFlags()) & AGENT_FLAG_INVISIBLE);
        if (visibilityChanges && (sync->IsMoving() || client->IsMoving()))
            return "visibility changes while moving";
        sync->SetFlags(av.value);
        client->SetFlags(av.value);
        return nullptr;
    }
    case AGENT_MSG_SET_MAX_SPEED: {
        float maxSpeed;
        // The value holds the float's bits, so it is copied and not converted: 0x3F800000 is 1.0,
        // whereas a conversion would give 1065353216.
        memcpy(&maxSpeed, &av.value, 4);
        // Zero is an accepted speed.
        if (!Finite(maxSpeed) || maxSpeed < 0)
            return "speed out of range";
        sync->SetMaxSpeed(maxSpeed);
        client->SetMaxSpeed(maxSpeed);
        return nullptr;
    }
    case AGENT_MSG_STOP:
        sync->Stop();
        client->Stop();
        return nullptr;
    case AGENT_MSG_MOVE_TO:
    case AGENT_MSG_MOVE_TO_AGENT: {
        MsgMove m = Read<MsgMove>(record, code == AGENT_MSG_MOVE_TO ? 24 : 28);
        if (!Inside(m.target))
            return "target outside the world";
        // Only the sync world's agent is given the movement here; the client world's twin is not
        // touched.
        sync->MoveTo(ToPoint(m.target), m.targetAgent, (int32_t)m.currentPlane);
        return nullptr;
    }
    case AGENT_MSG_SET_MOVE_SPEED: {
        MsgMoveSpeed m = Read<MsgMoveSpeed>(record);
        if (!MoveSpeedValid(m.moveSpeed))
            return "move speed out of range";
        if (m.facing & ~AGENT_FACING_MASK)
            return "facing out of range";
        // Like a movement, this goes to the sync world's agent alone.
        sync->SetMoveSpeed(m.moveSpeed, m.facing);
        return nullptr;
    }
    case AGENT_MSG_PLACE: {
        MsgPlace m = Read<MsgPlace>(record);
        if (!Inside(m.point))
            return "position outside the world";
        // Placement goes to both worlds without asking ClientFollows, so it also moves an agent
        // the local player steers.
        AgentTrackClearMark(agent);
        sync->PlaceAt(ToPoint(m.point));
        client->PlaceAt(ToPoint(m.point));
        return nullptr;
    }
    case AGENT_MSG_STOP_ROTATION:
        sync->StopRotation();
        if (ClientFollows(agent))
            client->StopRotation();
        return nullptr;
    case AGENT_MSG_ROTATE_TO: {
        MsgRotate m = Read<MsgRotate>(record);
        // The angle has its own test because an infinite one is allowed, while the rate must be
        // finite. Zero and negative rates are refused.
        if (!AgentTargetAngleValid(m.targetAngle) || !Finite(m.rate) || !(m.rate > 0))
            return "rotation out of range";
        sync->RotateTo(m.targetAngle, m.rate);
        if (ClientFollows(agent))
            client->RotateTo(m.targetAngle, m.rate);
        return nullptr;
    }
    case AGENT_MSG_SET_TEAM:
        sync->SetTeamToken(av.value);
        client->SetTeamToken(av.value);
        return nullptr;
    // Reached only when the agent is present; an unknown code with an absent agent is reported as
    // "no such agent".
    default:
        return "unknown message";
    }
}

}  // namespace

// Entry point for each message: reads the code, lets Handle check and apply the record, and logs
// the reason if one comes back. It returns 1 for a dropped message too, so the result does not
// tell whether the message took effect.
uint32_t AgentMsgDispatch(const void* record, void* /*param*/) {
    uint32_t code;
    memcpy(&code, record, 4);
    uint32_t    agent = 0;
    const char* reason = Handle(code, record, &agent);
    if (reason)
        Drop(code, agent, reason);
    // Flushing after Handle has returned means that the changes to both worlds are complete before
    // queued notifications go out. A dropped message flushes as well.
    if (code != AGENT_MSG_SET_TIME && code != AGENT_MSG_CHECK_POSITION)
        AgentContextGet()->notifyQueue.Flush();
    return 1;
}
