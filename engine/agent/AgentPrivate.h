// The agent context and its parts: the agent object, the grid, the timer and
// notification queues and the movement tracking. Game thread.
#pragma once
#include "engine/agent/Agent.h"
#include "base/rtl/Array.h"

#include <cstdint>

constexpr float    AGENT_CELL_SIZE = 2048.0f;
constexpr uint32_t AGENT_LINKS = 2;
// The longest segment or rotation scheduled at once (ms); a longer one goes
// on at the next firing.
constexpr uint32_t AGENT_DURATION_CAP = 0x003FFFFF;
// The farthest a movement is rescheduled ahead, and an endless rotation's end.
constexpr uint32_t AGENT_TIME_FAR = 0x1FFFFFFF;
constexpr uint32_t AGENT_MAX_DETOURS = 6;

enum : uint32_t {
    INTERNAL_FLAG_DESTROYING       = 0x10000,
    INTERNAL_FLAG_IN_WORLD         = 0x20000,
    INTERNAL_FLAG_INTERMEDIATE     = 0x40000,   // a detour segment; the target is still ahead
    INTERNAL_FLAG_MOVEMENT_STALE   = 0x80000,   // move speed or facing changed since the movement began
    INTERNAL_FLAG_SEGMENT_CAPPED   = 0x100000,  // the segment goes on beyond its stop time
    INTERNAL_FLAG_ROTATION_CAPPED  = 0x200000,  // the rotation goes on beyond its end
    INTERNAL_FLAGS                 = 0x3F0000,  // never taken from the server
};

// A time that would be 0 ("none") is stored as 1.
inline uint32_t AgentTimeNonZero(uint32_t t) {
    return t ? t : 1;
}
// Whether time a has reached time b (b set): b - a is not positive, so b
// half the clock away from a counts as reached (see Agent.h).
inline bool AgentTimeReached(uint32_t a, uint32_t b) {
    return (int32_t)(b - a) <= 0;
}
// Grows an array indexed by slot (or id) to hold index, the new entries
// zeroed.
template <class T>
inline void AgentGrowTo(TArray<T>* array, uint32_t index) {
    if (index < array->Count())
        return;
    uint32_t old = array->Count();
    array->Resize(index + 1, index + 1);
    array->Zero(old, index + 1 - old);
}
inline bool AgentSamePoint(const AgentPoint& a, const AgentPoint& b) {
    return a.x == b.x && a.y == b.y && a.plane == b.plane;
}
// Milliseconds for a non-negative number of seconds times 1000, rounded down
// or up, limited to the cap (NaN and infinity give the cap).
uint32_t AgentMsFloor(float ms, uint32_t cap);
uint32_t AgentMsCeil(float ms, uint32_t cap);
float    AgentWrapAngle(float angle);
// A rotation's target angle: an infinity (without end) or within -PI..PI.
bool     AgentTargetAngleValid(float angle);

// --- Ids and slots ----------------------------------------------------------------

// The agent ids that exist and the slots of the per-agent tables. The server
// picks ids anywhere below AGENT_ID_LIMIT; every table that keeps a record
// per agent (both worlds' agents, the notification and tracking entries, the
// grid's cell sets) is indexed by a slot instead, which an id holds while an
// agent object of it exists and which goes to the next new id when freed, so
// the tables grow with the number of agents, not with their ids. The map
// from ids to slots is a table of pages of 256 ids made as ids arrive: a
// lookup is two reads, and the map never holds more than the id limit's
// 4096 pages.
class CAgentIds {
public:
    static constexpr uint32_t NONE = 0xFFFFFFFF;

    CAgentIds() = default;
    ~CAgentIds();
    CAgentIds(const CAgentIds&) = delete;
    CAgentIds& operator=(const CAgentIds&) = delete;

    // The slot of an id that exists, or NONE (0 and ids at or above the
    // limit included).
    uint32_t Find(uint32_t id) const;
    // The id's slot, given when it has none; counts one more holder.
    uint32_t Acquire(uint32_t id);
    // One holder fewer; the last one frees the slot.
    void     Release(uint32_t id);
    // One past the highest slot given: every slot is below it.
    uint32_t Slots() const { return m_holders.Count(); }
    // The id that exists after id (ascending), or 0 when none.
    uint32_t Next(uint32_t id) const;
    // The id that exists before id (descending; AGENT_ID_LIMIT for the
    // highest), or 0 when none.
    uint32_t Prev(uint32_t id) const;

private:
    static constexpr uint32_t PAGE_BITS = 8;
    static constexpr uint32_t PAGE_IDS = 1u << PAGE_BITS;
    static constexpr uint32_t PAGES = AGENT_ID_LIMIT >> PAGE_BITS;
    struct Page {
        uint32_t slotPlusOne[PAGE_IDS];  // 0: the id does not exist
        uint32_t ids;                    // ids of the page that exist
    };

    TBaseArray<Page*> m_pages;    // PAGES entries from the first id on
    TArray<uint32_t>  m_holders;  // per slot: the objects that hold it
    TArray<uint32_t>  m_freeSlots;
};

// --- Grid ----------------------------------------------------------------------

// Cells x0..x1-1 and y0..y1-1; all zeros is the empty rectangle.
struct AgentCellRect {
    int8_t x0, y0, x1, y1;
    bool operator==(const AgentCellRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
    bool operator!=(const AgentCellRect& o) const { return !(*this == o); }
    bool IsEmpty() const { return x1 == x0 || y1 == y0; }
};
static_assert(sizeof(AgentCellRect) == 4, "four signed cell coordinates");

class CAgentGrid {
public:
    void SetDims(const AgentCellRect& dims);
    const AgentCellRect& Dims() const { return m_dims; }
    // The cells of a point widened by r.
    static AgentCellRect CellRectOf(float x, float y, float r);
    void Clamp(AgentCellRect* rect) const;
    // Moves an id from the stored rectangle to the new one (clamped); false
    // when they are the same.
    bool Move(uint32_t link, uint32_t id, AgentCellRect* stored, const AgentCellRect& rect);
    // The ids in the cells of the rectangle (clamped).
    void Query(CBitArray* result, uint32_t link, AgentCellRect rect) const;
    bool Contains(float x, float y) const;
    uint32_t CellWords(uint32_t link, int32_t x, int32_t y) const;

private:
    CBitArray&       Cell(uint32_t link, int32_t x, int32_t y);
    const CBitArray& Cell(uint32_t link, int32_t x, int32_t y) const;
    void             Mark(uint32_t link, uint32_t id, const AgentCellRect& rect, bool on);

    TArray<CBitArray> m_cells[AGENT_LINKS];
    AgentCellRect     m_dims = {};
};

// --- Timers and notifications -------------------------------------------------------

class CAgentTimerQueue {
public:
    CAgentTimerQueue();
    uint32_t     GetTime() const { return m_time; }
    uint32_t     Count() const { return m_heap.Count(); }
    CAgentTimer* Top() const { return m_heap.Top(); }
    // Inserts with the checks; a queued timer is re-sorted.
    void         Insert(CAgentTimer* timer);
    void         Remove(CAgentTimer* timer) { m_heap.Remove(timer); }
    // Fires every timer due within elapsed; the delay to the next timer, or
    // -1 when none is queued.
    int32_t      Advance(uint32_t elapsedMs);
    // Every queued timer keeps its distance to the queue's time.
    void         SetTime(uint32_t time);
    bool         IsAdvancing() const { return m_advancing != 0; }
    // The most timers fired at one time since the queue was made.
    uint32_t     PeakRepsAtTime() const { return m_peakRepsAtTime; }

private:
    uint32_t m_advancing = 0;
    uint32_t m_errorRepsAtTime = 0;
    uint32_t m_peakRepsAtTime = 0;
    TPriQueue<CAgentTimer, CAgentPriority> m_heap;
    uint32_t m_time = 0;
};

class CAgent;

struct AgentNotifyEntry {
    AgentNotifyProc func;
    void*           defData;
};

// The per-agent entries are indexed by the agents' slots (CAgentIds).
class CAgentNotifyQueue {
public:
    void Register(uint32_t slot, AgentNotifyProc func, void* defData);
    void Unregister(uint32_t slot);
    const AgentNotifyEntry* Entry(uint32_t slot) const;
    void Queue(uint32_t kind, const CAgent* agent, const CAgent* other, uint32_t value);
    // Delivers what is queued, in at most two rounds.
    void Flush();
    bool IsEmpty() const { return !m_buffers[0].Count() && !m_buffers[1].Count(); }

private:
    struct Record {
        AgentNotifyProc func;
        AgentNotify     notify;
    };
    void Deliver(uint32_t buffer);

    uint32_t         m_current = 0;
    TArray<AgentNotifyEntry> m_entries;
    TArray<Record>   m_buffers[2];
    uint32_t         m_delivered[2] = {};
};

// The levels of visibility between agents (by slot): the number of an
// observer's visibility radii that contain the other agent. Client agents
// have no radii, so a level is only ever read as 0; rows are kept only for
// levels that were set.
class CAgentVisibility {
public:
    uint32_t Level(uint32_t observer, uint32_t other) const;
    void     SetLevel(uint32_t observer, uint32_t other, uint32_t level);
    void     Clear(uint32_t slot);

private:
    TArray<TArray<uint32_t>> m_rows;  // 16 two-bit levels a word
};

// --- Tracking -------------------------------------------------------------------

constexpr uint32_t AGENT_HISTORY_NODES = 256;

struct AgentHistoryNode {
    uint32_t          time;
    AgentHistoryNode* next;  // older
    AgentPoint        point;
    AgentVec2         velocity;
    float             maxSpeed;
    float             moveSpeed;
    uint32_t          facing;
};

struct AgentHistoryBuffer {
    uint32_t         used;
    AgentHistoryNode nodes[AGENT_HISTORY_NODES];
};

struct AgentTrackEntry {
    uint32_t          clientControlled;
    AgentHistoryNode* history;  // newest
    AgentPoint        recordedPoint;
    uint32_t          recordedTime;
};

struct AgentTrackState {
    uint32_t                    agentCount = 0;
    uint32_t                    rateRemainder = 0;
    TArray<AgentHistoryBuffer*> buffers;  // newest first
    uint32_t                    lastControlled = 0;
    uint32_t                    prevStall = 0;
    MsgConn*                    conn = nullptr;
    TArray<AgentTrackEntry>     entries;  // by slot
};

// --- Context ---------------------------------------------------------------------

struct AgentDefEntry {
    AgentFactoryProc classFactoryFunc;
    float            separation;
};

struct AgentWorld {
    TArray<CAgent*>  agents;  // by slot
    CAgentVisibility visibility;
    CAgentGrid       grid;
    CAgentTimerQueue timerQueue;
};

// The agents in a rectangle of cells of a world's grid and the set of
// their slots, kept for a loop over them.
struct AgentScratch {
    CBitArray       slots;
    TArray<CAgent*> agents;
};

struct AgentContext {
    CAgentIds         ids;
    uint32_t          apiClearing = 0;
    AgentDefEntry     def[AGENT_MAX_DEF_COUNT] = {};
    CAgentNotifyQueue notifyQueue;
    AgentWorld        world[AGENT_WORLDS];
    AgentRect         worldDims = {};
    int32_t           lag = 0;
    uint32_t          stallCounter = 0;
    uint32_t          syncWarningOff = 0;
    AgentTrackState   track;
    TArray<AgentScratch*> scratch;  // for grid queries, one per nesting depth
    uint32_t          scratchDepth = 0;
};

AgentContext* AgentContextGet();
// The agent of a world, or null (ids beyond the array included).
CAgent* AgentFind(uint32_t world, uint32_t agentId);
// The agent of a world; it must exist.
CAgent* AgentGet(uint32_t world, uint32_t agentId);
bool    AgentInsideDims(const AgentContext* context, float x, float y);
// Holds a point inside the world dimensions (which lie inside the grid).
void    AgentClampToDims(const AgentContext* context, AgentPoint* point);
// Sends a record of the code alone to the game connection, when one is set.
void    AgentSendCode(uint32_t code);

// The agents in the cells of a rectangle of a world's grid layer, in
// ascending id order, for the duration of a loop over them.
class CAgentNeighbours {
public:
    CAgentNeighbours(uint32_t world, uint32_t link, const AgentCellRect& rect);
    ~CAgentNeighbours();
    CAgentNeighbours(const CAgentNeighbours&) = delete;
    CAgentNeighbours& operator=(const CAgentNeighbours&) = delete;
    CAgent* const* begin() const { return m_scratch->agents.begin(); }
    CAgent* const* end() const { return m_scratch->agents.end(); }

private:
    AgentScratch* m_scratch;
};

// --- The agent ------------------------------------------------------------------------

struct AgentCreateParams {
    uint32_t   world;
    uint32_t   id;
    uint32_t   def;
    uint32_t   defParam;
    uint32_t   flags;
    AgentPoint point;
    AgentVec2  direction;
    uint32_t   facing;
    float      maxSpeed;
    float      moveSpeed;
    float      boundingRadius;
    uint32_t   teamToken;
    float      teamRadius;
    uint32_t   stopTime;
    uint32_t   rotationEnd;
    uint32_t   positionTime;
    uint32_t   detourAttempts;
    AgentVec2  velocity;
    AgentPoint targetPoint;
    uint32_t   targetAgent;
    AgentPoint segmentPoint;
};

class CAgent : public CAgentTimer {
public:
    explicit CAgent(const AgentCreateParams& params);
    ~CAgent() override;
    void Fire() override;

    uint32_t GetId() const { return m_id; }
    uint32_t GetWorld() const { return m_world; }
    uint32_t GetDef() const { return m_def; }
    uint32_t GetFlags() const { return m_flags; }
    bool     IsInWorld() const { return (m_flags & INTERNAL_FLAG_IN_WORLD) != 0; }
    bool     IsDestroying() const { return (m_flags & INTERNAL_FLAG_DESTROYING) != 0; }
    bool     IsMoving() const { return m_timeStopMovement != 0; }
    bool     IsRotating() const { return m_timeRotationEnd != 0; }
    bool     IsVisible() const { return !(m_flags & AGENT_FLAG_INVISIBLE); }
    uint32_t Now() const;

    AgentPoint PositionAt(uint32_t time) const;
    float      AngleAt(uint32_t time);
    AgentVec2  DirectionAt(uint32_t time);
    uint32_t   Checksum() const;

    void MoveTo(const AgentPoint& target, uint32_t targetAgent, int32_t plane);
    void Stop();
    void PlaceAt(const AgentPoint& point);
    void StopAt(const AgentPoint& point);
    void SetMoveSpeed(float moveSpeed, uint32_t facing);
    void SetMaxSpeed(float maxSpeed);
    void SetFacing(const AgentVec2& vector, uint32_t facing);
    void SetFlags(uint32_t flags);
    void SetTeamToken(uint32_t token);
    void SetDefParam(uint32_t value) { m_defParam = value; }
    void RotateTo(float targetAngle, float rate);
    void StopRotation();
    void RemoveFromWorld();
    void ResyncFrom(CAgent* sync, bool notLastControlled);

    // Members read by the context, the tracking and the collision checks.
    uint32_t   m_id;
    uint32_t   m_slot;  // of the per-agent tables
    uint32_t   m_defParam;
    uint32_t   m_def;
    uint32_t   m_flags;
    uint32_t   m_world;
    uint32_t   m_timeGridEvent = 0;
    uint32_t   m_timeObstacleEvent = 0;
    uint32_t   m_timeRadiusEvent = 0;
    uint32_t   m_timeStopMovement = 0;
    uint32_t   m_timeRotationEnd = 0;
    uint32_t   m_moveCookie = 0;
    uint32_t   m_rotateCookie = 0;
    uint32_t   m_positionTime = 0;
    float      m_maxSpeed = 0.0f;
    float      m_moveSpeed = AGENT_MAX_MOVE_SPEED;
    uint32_t   m_detourAttempts = 0;
    AgentPoint m_lastMapPoint;
    AgentPoint m_point;
    AgentPoint m_segmentPoint;
    uint32_t   m_targetAgent = 0;
    AgentPoint m_targetPoint;
    AgentVec2  m_velocity = {};
    float      m_cachedAngle;
    AgentVec2  m_direction = { 1.0f, 0.0f };
    uint32_t   m_facing = 0;
    float      m_rotationRate = 0.0f;
    float      m_targetAngle = 0.0f;
    float      m_boundingRadius = 0.0f;
    uint32_t   m_visibilityDefMask[2] = {};
    float      m_visibilityRadius[2] = {};
    uint32_t   m_visibilityRadiusCount = 0;
    uint32_t   m_teamToken = 0;
    float      m_teamRadius = 0.0f;
    AgentCellRect m_gridRect[AGENT_LINKS] = {};
    AgentPoint m_segmentEnd;  // where a capped segment goes on to

    // Internal steps, shared with the collision checks.
    void  UpdateToTime(uint32_t time);
    void  StartSegment(const AgentPoint& segmentPoint, bool intermediate, bool face);
    bool  GridUpdate(uint32_t time, const AgentPoint& point);
    void  Reschedule(uint32_t time);
    float CachedAngle();
    float LinkRadius(uint32_t link) const;
    void  EndRotation(bool notify);
    void  QueueMoveEnd(uint32_t kind, const CAgent* other);

    // Part of the collision prediction (AgentCollide.cpp). Each returns
    // whether it changed the movement.
    bool ObstacleCheck(uint32_t time, const AgentPoint& point);
    bool ContactCheck(uint32_t time, const AgentPoint& point, bool recalc, bool placement);
    void NeighbourUpdate(uint32_t time, const AgentPoint& point, bool placement, bool gridOnly);
    bool WayClear(const AgentPoint& from, const AgentPoint& to);

private:
    void StartCapped(const AgentPoint& segmentPoint, float speed, float length, const AgentVec2& unit);
};

// --- Tracking (AgentTrack.cpp) --------------------------------------------------------

// The tracking entry of an agent id, or null.
AgentTrackEntry* AgentTrackFind(uint32_t agentId);
void AgentTrackRegister(uint32_t agentId);
void AgentTrackUnregister(uint32_t agentId);
void AgentTrackMark(uint32_t agentId);
void AgentTrackClearMark(uint32_t agentId);
bool AgentTrackIsMarked(uint32_t agentId);
void AgentTrackChanged(CAgent* agent);
// The first two steps of AgentAdvance: scales elapsed (and may send 12 or 13),
// then steers the client world along the sync world's history.
uint32_t AgentTrackRateControl(uint32_t elapsedMs);
void     AgentTrackStep();
void     AgentTrackFree(AgentTrackState* state);
