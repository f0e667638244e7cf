// Engine agents: every character, gadget, item and cinematic actor of the
// current map as a point on a plane with a facing, a velocity toward a target,
// radii and timers, kept twice. The sync world (WORLD_SYNC) replays the game
// server's agent messages exactly; the client world runs slightly behind or
// ahead of it, is steered by the local player's commands, and is what every
// reader sees. Both live in the agent context of property-context slot 2.
//
// Agent ids are the server's 32-bit ids below AGENT_ID_LIMIT; 0 is never an
// agent. Positions are world units, speeds units per second, angles radians
// in -PI..PI.
//
// Times are u32 milliseconds of a world's clock that wrap; 0 means "no
// time". A time has been reached at world time now when the signed 32-bit
// difference (time - now) is not positive, so every time is either reached
// or ahead, never both: one exactly half the clock (2^31 ms) away counts as
// reached. A stop time, rotation end or event that the server sends there,
// or that a jump of the clock (message 32) leaves there, has passed and is
// dealt with at the agent's next firing. Nothing is scheduled more than
// 0x7FFFFFFF ms ahead, so the timer queues stay in order. A position between
// two times extrapolates along the velocity however far apart they are, and
// is held inside the world.
//
// Everything here runs on the game thread. Readers read the client world at
// the client world's time unless said otherwise. Preconditions of the
// operations are assertions; AgentIsValid and AgentGetDef test instead.
#pragma once
#include "base/rtl/PriQueue.h"

#include <cstdint>

struct MsgConn;

enum : uint32_t {
    WORLD_SYNC   = 0,
    WORLD_CLIENT = 1,
    AGENT_WORLDS = 2,
};

// Definitions 1 character, 2 and 3 gadget, 4 item, 5 cinematic; 6 to 8 free.
constexpr uint32_t AGENT_MAX_DEF_COUNT = 9;
// Agent ids the server may name stay below this.
constexpr uint32_t AGENT_ID_LIMIT = 1u << 20;

constexpr float    AGENT_MIN_MOVE_SPEED = 0.01f;
constexpr float    AGENT_MAX_MOVE_SPEED = 1.0f;
constexpr float    AGENT_MIN_ROTATION_RATE = 0.03141593f;
constexpr float    AGENT_MAX_ROTATION_RATE = 62.831856f;
constexpr uint32_t AGENT_FACING_MASK = 15;
constexpr float    AGENT_DEF_SEPARATION = 56.0f;

// Public flags as the server sends them.
enum : uint32_t {
    AGENT_FLAG_COLLIDES            = 0x1,  // takes part in obstacle and contact prediction
    AGENT_FLAG_INVISIBLE           = 0x2,
    AGENT_FLAG_PERSISTENT_ROTATION = 0x4,  // a rotation survives the start of a movement
    AGENT_FLAG_INTO_OBSTACLE       = 0x8,  // keeps moving toward a target inside an obstacle
};

// A point of a map plane. AGENT_INVALID_POSITION has x = y = +infinity.
struct AgentPoint {
    float    x;
    float    y;
    uint32_t plane;
    uint32_t reserved;
};
static_assert(sizeof(AgentPoint) == 16, "point record");

struct AgentVec2 {
    float x;
    float y;
};

struct AgentRect {
    float x0, y0, x1, y1;
};

extern const AgentPoint AGENT_INVALID_POSITION;
bool AgentPointIsValid(const AgentPoint& point);

// --- Notifications ------------------------------------------------------------

enum : uint32_t {
    AGENT_NOTIFY_CREATED        = 0,  // sync world
    AGENT_NOTIFY_REMOVED        = 1,  // sync world; both objects are deleted after the callback
    AGENT_NOTIFY_DEF_EVENT      = 2,  // sync world: message 35's value
    AGENT_NOTIFY_TEAM           = 3,  // client world: the team token
    AGENT_NOTIFY_MOVE_STOPPED   = 4,  // client world: movement cookie
    AGENT_NOTIFY_MOVE_ARRIVED   = 5,  // client world: movement cookie
    AGENT_NOTIFY_ROTATE_STOPPED = 6,  // client world: rotation cookie
    AGENT_NOTIFY_ROTATE_ARRIVED = 7,  // client world: rotation cookie
};

// What a definition's callback hears, after the step that caused it.
struct AgentNotify {
    uint32_t kind;
    uint32_t agentId;
    uint32_t agentDef;
    void*    defData;
    uint32_t otherId;   // 0 for none
    uint32_t otherDef;
    void*    otherDefData;
    uint32_t value;
};
typedef void (*AgentNotifyProc)(const AgentNotify* notify);

// Called once per agent created in the sync world. Fills the agent's
// notification callback, its definition data, its visibility radii (up to
// two, decreasing, then 0; the client has none: radius[0] must be 0) and one
// non-zero definition mask per radius. serverData is always null here.
typedef void (*AgentFactoryProc)(uint32_t agentId, uint32_t defParam, const void* serverData,
                                 AgentNotifyProc* notify, void** defData, float visibilityRadius[3],
                                 uint32_t visibilityDefMask[2]);

// --- Timers -------------------------------------------------------------------

// The priority record of agent timers: target time by signed difference, then
// the key (an agent's id for agents).
class CAgentPriority : public CPriority {
public:
    uint32_t m_targetMs = 0;
    uint32_t m_key = 0;
    static bool Before(const CAgentPriority& a, const CAgentPriority& b) {
        int32_t d = (int32_t)(a.m_targetMs - b.m_targetMs);
        return d < 0 || (d == 0 && a.m_key < b.m_key);
    }
};

// The base of agents and of the game modules' timed objects in the sync
// world. Deleting a queued timer takes it off its queue.
class CAgentTimer : public CAgentPriority {
public:
    virtual ~CAgentTimer() = default;
    virtual void Fire() = 0;
    uint32_t GetTargetMs() const { return m_targetMs; }
};

// --- Operations ---------------------------------------------------------------

void AgentRegisterDef(uint32_t agentDef, AgentFactoryProc factory);
// True when the client world has the agent and its removal has not begun.
bool AgentIsValid(uint32_t agentId);
// From the sync world; false (and both results 0) when it has no such agent.
bool AgentGetDef(uint32_t agentId, uint32_t* agentDef, void** defData);
void AgentGetPosition(uint32_t agentId, AgentPoint* point);
void AgentGetPosition2d(uint32_t agentId, float* x, float* y);
void AgentGetDirection(uint32_t agentId, AgentVec2* direction);
void AgentGetVelocity(uint32_t agentId, AgentVec2* velocity);
uint32_t AgentGetTeamToken(uint32_t agentId);

// Client-side commands for the controlled character, in the client world.
// AgentMoveTo and AgentSetDirection mark the agent client-controlled; the
// cookies come back with the movement and rotation notifications.
void AgentMoveTo(uint32_t agentId, const AgentPoint& target, float moveSpeed, uint32_t facing, uint32_t cookie);
void AgentStop(uint32_t agentId, uint32_t cookie);
// The rate is clamped to AGENT_MIN_ROTATION_RATE..AGENT_MAX_ROTATION_RATE; an
// infinite target angle rotates without end.
void AgentRotateTo(uint32_t agentId, float targetAngle, float rotationRate, uint32_t cookie);
void AgentStopRotation(uint32_t agentId, uint32_t cookie);
void AgentSetDirection(uint32_t agentId, const AgentVec2& direction, uint32_t facing);
void AgentTrackClear(uint32_t agentId);
// Every client world agent takes its sync world twin's state.
void AgentResyncAll();

// The per-frame step of the client world. Returns -1.
int32_t AgentAdvance(uint32_t elapsedMs);
// Removes every agent of both worlds (running AgentAdvance(0) before and
// after with a non-zero advance).
void AgentClearAll(uint32_t advance);
// The map rectangle {x0, y0, x1, y1}; agents live within it widened by
// 1024 units.
void AgentSetWorldDims(const float rect[4]);
void AgentGetWorldDims(AgentRect* dims);

// The game server's connection, which receives messages 12 and 13; null while
// no game server is joined.
void     AgentSetConnection(MsgConn* conn);
MsgConn* AgentGetConnection();
// How a message record reaches a connection (the message layer's send, set
// where the agent protocol's tables are registered).
// Returns the previous one.
typedef void (*AgentSendProc)(MsgConn* conn, uint32_t recordBytes, const void* record);
AgentSendProc AgentSetSendProc(AgentSendProc send);

void     AgentDisableSyncWarning();
// The sync world's time.
uint32_t AgentGetTime();
// Sets a timer's target: a queued timer is re-sorted in its queue, another
// one joins the sync world's queue.
void AgentTimerSet(CAgentTimer* timer, uint32_t targetMs);
void AgentTimerRemove(CAgentTimer* timer);
