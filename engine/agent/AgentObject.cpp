// The agent object: one engine agent in one world.
//
// An agent moves in straight segments at constant velocity toward a target
// point, turns toward a target angle at a constant rate and schedules itself
// in its world's timer queue at the next moment anything about it changes
// (end of segment or rotation, leaving its grid cells, a predicted contact).
// Between events nothing is computed: positions and angles are derived from
// the state of the last event.
//
// A segment or rotation longer than AGENT_DURATION_CAP ms is scheduled as far
// as the cap and goes on from there at that firing.
#include "engine/agent/AgentMap.h"
#include "base/rtl/Math.h"
#include "engine/agent/AgentPrivate.h"
#include "base/os/Err.h"

#include <cmath>
#include <cstring>
#include <limits>

// An infinite m_cachedAngle means the angle has not been worked out since m_direction was last
// set, and CachedAngle then derives it. An infinite m_targetAngle is a different case: a rotation
// with no angle to reach.
static const float INFINITE_ANGLE = std::numeric_limits<float>::infinity();

CAgent::CAgent(const AgentCreateParams& params)
    : m_id(params.id), m_slot(AgentContextGet()->ids.Acquire(params.id)), m_defParam(params.defParam),
      m_def(params.def), m_flags(params.flags & ~INTERNAL_FLAGS), m_world(params.world),
      m_cachedAngle(INFINITE_ANGLE) {
    // The key breaks ties in the timer queue, so agents due at the same millisecond fire in order
    // of their ids.
    m_key = params.id;
    m_lastMapPoint = m_point = m_segmentPoint = m_targetPoint = m_segmentEnd = AGENT_INVALID_POSITION;
    AgentContext* context = AgentContextGet();
    TArray<CAgent*>& agents = context->world[m_world].agents;
    AgentGrowTo(&agents, m_slot);
    ASSERT(!agents[m_slot]);
    agents[m_slot] = this;
    AgentTrackRegister(m_id);
    if (m_world == WORLD_SYNC) {
        ASSERT(m_def < AGENT_MAX_DEF_COUNT);
        ASSERT(context->def[m_def].classFactoryFunc);
        AgentNotifyProc notify = nullptr;
        void*           defData = nullptr;
        float           radius[3] = {};
        uint32_t        masks[2] = {};
        context->def[m_def].classFactoryFunc(m_id, m_defParam, nullptr, &notify, &defData, radius, masks);
        // The list ends at the first zero radius and must shrink strictly, which puts the largest
        // radius at index 0. LinkRadius relies on that when it sizes the second grid link from
        // m_visibilityRadius[0] alone.
        for (uint32_t i = 0; i < 2 && radius[i]; ++i) {
            ASSERT(!i || radius[i] < radius[i - 1]);
            ASSERT(masks[i]);
            ASSERT(radius[i] < 1000000.0f);
            m_visibilityRadius[i] = radius[i];
            m_visibilityDefMask[i] = masks[i];
            ++m_visibilityRadiusCount;
        }
        // Client agents have no visibility radii.
        ASSERT(!radius[0]);
        // The callback has to be registered before the CREATED notification is queued below,
        // because Queue asserts that the agent's slot has one.
        context->notifyQueue.Register(m_slot, notify, defData);
    }
    m_direction = params.direction;
    m_facing = params.facing;
    m_maxSpeed = params.maxSpeed;
    m_moveSpeed = params.moveSpeed;
    m_boundingRadius = params.boundingRadius;
    m_teamToken = params.teamToken;
    m_teamRadius = params.teamRadius;
    ASSERT(m_teamRadius <= m_boundingRadius);
    m_positionTime = params.positionTime;
    if (m_world == WORLD_SYNC)
        context->notifyQueue.Queue(AGENT_NOTIFY_CREATED, this, nullptr, 0);
    // An agent created without a valid point stays in the table but out of the world: no grid
    // cells, no scheduled event. Its CREATED notification has been queued by then all the same.
    if (!AgentPointIsValid(params.point))
        return;
    m_flags |= INTERNAL_FLAG_IN_WORLD;
    m_point = params.point;
    // A non-zero stop time means the agent is created in mid-movement. Position time, velocity and
    // stop time are taken over together, so PositionAt continues the same line. A segment point
    // other than the target marks a detour, after which Fire heads for the target.
    if (params.stopTime) {
        ASSERT(AgentPointIsValid(m_point));
        m_detourAttempts = params.detourAttempts;
        m_velocity = params.velocity;
        m_segmentPoint = params.segmentPoint;
        m_targetPoint = params.targetPoint;
        m_targetAgent = params.targetAgent;
        m_timeStopMovement = params.stopTime;
        if (!AgentSamePoint(m_segmentPoint, m_targetPoint))
            m_flags |= INTERNAL_FLAG_INTERMEDIATE;
    }
    m_timeRotationEnd = params.rotationEnd;
    uint32_t   t = Now();
    AgentPoint p = PositionAt(t);
    GridUpdate(t, p);
    // Both checks are made due at once: Reschedule finds a wait of 0, and the first Fire runs
    // ObstacleCheck and ContactCheck. Zero stands for "no event" in the time fields, hence
    // AgentTimeNonZero.
    m_timeObstacleEvent = m_timeRadiusEvent = AgentTimeNonZero(t);
    NeighbourUpdate(t, p, false, false);
    Reschedule(t);
}

CAgent::~CAgent() {
    AgentContext* context = AgentContextGet();
    context->world[m_world].agents[m_slot] = nullptr;
    context->notifyQueue.Unregister(m_slot);
    AgentTrackUnregister(m_id);
    context->ids.Release(m_id);
}

// Each world has its own clock, so the two objects of one agent can give different times at the
// same moment.
uint32_t CAgent::Now() const {
    return AgentContextGet()->world[m_world].timerQueue.GetTime();
}

// Folds the raw float bits of the last event's position and velocity, not the position at the
// current time. Two objects therefore agree only if they were updated at matching moments and
// match to the bit. Equal words cancel: a standing agent at x = y on plane 0 gives 0.
uint32_t CAgent::Checksum() const {
    uint32_t words[4];
    memcpy(&words[0], &m_point.x, 4);
    memcpy(&words[1], &m_point.y, 4);
    memcpy(&words[2], &m_velocity.x, 4);
    memcpy(&words[3], &m_velocity.y, 4);
    return words[0] ^ words[1] ^ m_point.plane ^ words[2] ^ words[3];
}

// --- Position and angle -----------------------------------------------------------

AgentPoint CAgent::PositionAt(uint32_t time) const {
    // From the stop time on, the stored end point is returned as it is, so neither the rounding of
    // the stop time to whole milliseconds nor float error stays in the final position.
    if (m_timeStopMovement && AgentTimeReached(time, m_timeStopMovement))
        return m_segmentPoint;
    ASSERT(AgentPointIsValid(m_point));
    ASSERT(!m_timeStopMovement || ((int32_t)(m_timeStopMovement - time) >= 0));
    // The signed difference survives the clock's wrap and lets a time before m_positionTime count
    // backwards. Velocity is in units per second: 300 along x for 250 ms adds 0.3 * 250 = 75.
    float      dt = (float)(int32_t)(time - m_positionTime);
    AgentPoint p = m_point;
    p.x = m_point.x + (m_velocity.x * 0.001f) * dt;
    p.y = m_point.y + (m_velocity.y * 0.001f) * dt;
    AgentClampToDims(AgentContextGet(), &p);
    p.reserved = 0;
    return p;
}

float CAgent::CachedAngle() {
    if (std::isinf(m_cachedAngle))
        m_cachedAngle = atan2f(m_direction.y, m_direction.x);
    return m_cachedAngle;
}

// Gives the angle turned to since m_positionTime, with the sign of the wrapped difference choosing
// the way round. From 0 toward 1 at a rate of 2, 250 ms gives 0.5; toward -1 it gives -0.5. It
// does not stop at the target, so callers must not ask for a time past m_timeRotationEnd.
float CAgent::AngleAt(uint32_t time) {
    float base = CachedAngle();
    if (!m_timeRotationEnd)
        return base;
    float delta = AgentWrapAngle(m_targetAngle - base);
    float angle =
        base + (float)(int32_t)(time - m_positionTime) * (delta >= 0 ? m_rotationRate : -m_rotationRate) * 0.001f;
    angle = fmodf(angle, 2.0f * MATH_PI);
    return AgentWrapAngle(angle);
}

AgentVec2 CAgent::DirectionAt(uint32_t time) {
    if (!m_timeRotationEnd)
        return m_direction;
    uint32_t at = AgentTimeReached(time, m_timeRotationEnd) ? m_timeRotationEnd : time;
    float    angle = AngleAt(at);
    return { cosf(angle), sinf(angle) };
}

// Makes the given time the new base for position and angle. It must run before velocity, rotation
// rate or direction change, or the new values would be applied to time already spent under the old
// ones. Both are computed before m_positionTime moves, since both measure from it. A second call
// for the same time adds nothing.
void CAgent::UpdateToTime(uint32_t time) {
    if (m_timeStopMovement) {
        m_point = PositionAt(time);
        ASSERT(AgentContextGet()->world[m_world].grid.Contains(m_point.x, m_point.y));
    }
    if (m_timeRotationEnd) {
        m_cachedAngle = AngleAt(time);
        m_direction = { cosf(m_cachedAngle), sinf(m_cachedAngle) };
    }
    m_positionTime = time;
}

// Turns the movement direction v into the direction the agent looks in. For v = (1, 0), cases 2
// and 3 give (2, -1) and (2, 1), about 27 degrees to either side; 5 and 6 give (-1, -1) and (-1,
// 1), 135 degrees; 7 and 8 give the right angles and 4 the reverse. Only the four mixed cases
// change the length and need scaling back.
void CAgent::SetFacing(const AgentVec2& v, uint32_t facing) {
    AgentVec2 d;
    switch (facing) {
    case 1: d = { v.x, v.y }; break;
    case 2: d = { 2 * v.x + v.y, 2 * v.y - v.x }; break;
    case 3: d = { 2 * v.x - v.y, 2 * v.y + v.x }; break;
    case 4: d = { -v.x, -v.y }; break;
    case 5: d = { v.y - v.x, -v.x - v.y }; break;
    case 6: d = { -v.y - v.x, v.x - v.y }; break;
    case 7: d = { v.y, -v.x }; break;
    case 8: d = { -v.y, v.x }; break;
    default: return;  // 0 and 9 to 15 keep the direction
    }
    if (facing == 2 || facing == 3 || facing == 5 || facing == 6) {
        // A turned vector of no length, or one too long for a float, gives
        // no direction: the agent keeps its own.
        float length = sqrtf(d.x * d.x + d.y * d.y);
        if (!(length > 0.0f) || std::isinf(length))
            return;
        d.x /= length;
        d.y /= length;
    }
    // A rotation in progress is brought up to now first. The new direction becomes the base at
    // m_positionTime, and with an older base time the elapsed turn would be added to it again.
    UpdateToTime(Now());
    m_direction = d;
    m_cachedAngle = INFINITE_ANGLE;
}

// --- Movement --------------------------------------------------------------------------

void CAgent::StartSegment(const AgentPoint& segmentPoint, bool intermediate, bool face) {
    // Sets velocity, segment point and stop time for one straight leg from the present position.
    // It touches neither the grid nor the timer queue: callers must follow it with GridUpdate, the
    // checks and Reschedule.
    const AgentCellRect& dims = AgentContextGet()->world[m_world].grid.Dims();
    ASSERT(AgentPointIsValid(segmentPoint));
    ASSERT(AgentPointIsValid(m_point));
    ASSERT(m_point.x >= dims.x0 * AGENT_CELL_SIZE);
    ASSERT(m_point.y >= dims.y0 * AGENT_CELL_SIZE);
    ASSERT(m_point.x <= dims.x1 * AGENT_CELL_SIZE);
    ASSERT(m_point.y <= dims.y1 * AGENT_CELL_SIZE);
    UpdateToTime(Now());
    if (AgentMapTestPoint(m_point))
        m_lastMapPoint = m_point;
    if (!(m_flags & AGENT_FLAG_PERSISTENT_ROTATION)) {
        m_rotationRate = 0.0f;
        m_targetAngle = 0.0f;
        m_timeRotationEnd = 0;
        m_flags &= ~INTERNAL_FLAG_ROTATION_CAPPED;
    }
    // A direct leg resets the detour count, even when it merely continues a capped one. Fire
    // therefore saves the count around that call.
    if (intermediate) {
        m_flags |= INTERNAL_FLAG_INTERMEDIATE;
    } else {
        m_flags &= ~INTERNAL_FLAG_INTERMEDIATE;
        m_detourAttempts = 0;
    }
    m_flags &= ~INTERNAL_FLAG_SEGMENT_CAPPED;
    float dx = segmentPoint.x - m_point.x;
    float dy = segmentPoint.y - m_point.y;
    float d = dx * dx + dy * dy;
    // Within one unit (the distance is squared) the agent snaps to the point and stops 1 ms later,
    // so arrival still goes through Fire. Returning here also avoids dividing by a length of zero,
    // and the agent keeps its direction.
    if (d <= 1.0f) {
        m_point = segmentPoint;
        m_segmentPoint = segmentPoint;
        m_velocity = {};
        m_timeStopMovement = AgentTimeNonZero(m_positionTime + 1);
        return;
    }
    float     speed = m_moveSpeed * m_maxSpeed;
    float     length = sqrtf(d);
    AgentVec2 unit = { dx / length, dy / length };
    // For example, 450 units at a speed of 300 take 1500 ms. A speed of zero fails the test below
    // and goes to StartCapped.
    float     ms = length * 1000.0f / speed;
    if (speed > 0.0f && ms < (float)AGENT_DURATION_CAP) {
        m_segmentPoint = segmentPoint;
        m_timeStopMovement = AgentTimeNonZero(m_positionTime + AgentMsFloor(ms, AGENT_DURATION_CAP));
        m_velocity = { unit.x * speed, unit.y * speed };
    } else {
        StartCapped(segmentPoint, speed, length, unit);
    }
    if (face)
        SetFacing(unit, m_facing);
    AgentTrackChanged(this);
}

// Starts a leg that cannot be finished within the cap. The real end is kept in m_segmentEnd, while
// m_segmentPoint holds how far the agent gets by then, so PositionAt needs no special case. With
// zero or infinite speed the agent stands still and Fire tries again after the cap.
void CAgent::StartCapped(const AgentPoint& segmentPoint, float speed, float length, const AgentVec2& unit) {
    m_flags |= INTERNAL_FLAG_SEGMENT_CAPPED;
    m_segmentEnd = segmentPoint;
    m_segmentPoint = m_point;
    m_velocity = {};
    if (speed > 0.0f && std::isfinite(speed)) {
        float reach = speed * (float)AGENT_DURATION_CAP * 0.001f;
        // Rounding near the cap could otherwise carry the agent beyond the real end.
        if (reach > length)
            reach = length;
        m_segmentPoint.x = m_point.x + unit.x * reach;
        m_segmentPoint.y = m_point.y + unit.y * reach;
        AgentClampToDims(AgentContextGet(), &m_segmentPoint);
        m_velocity = { unit.x * speed, unit.y * speed };
    }
    m_timeStopMovement = AgentTimeNonZero(m_positionTime + AGENT_DURATION_CAP);
}

// The order matters. StartSegment fixes the course, GridUpdate files the agent under its cells,
// and the checks then work on both. Reschedule comes last because the steps before it set the
// event times it chooses from. A plane of -1 keeps the current plane; another value changes the
// starting point, not the target.
void CAgent::MoveTo(const AgentPoint& target, uint32_t targetAgent, int32_t plane) {
    ASSERT(m_flags & INTERNAL_FLAG_IN_WORLD);
    m_flags &= ~INTERNAL_FLAG_MOVEMENT_STALE;
    if (plane != -1)
        m_point.plane = (uint32_t)plane;
    m_segmentPoint = m_targetPoint = target;
    m_targetAgent = targetAgent;
    StartSegment(target, false, true);
    uint32_t   t = m_positionTime;
    AgentPoint p = m_point;
    GridUpdate(t, p);
    ObstacleCheck(t, p);
    ContactCheck(t, p, true, false);
    NeighbourUpdate(t, p, false, false);
    Reschedule(t);
}

void CAgent::StopAt(const AgentPoint& point) {
    ASSERT(AgentPointIsValid(point));
    UpdateToTime(Now());
    m_velocity = {};
    // The copy must come before the points below are invalidated: Fire passes m_targetPoint itself
    // by reference, and it would be read back as the invalid position.
    m_point = point;
    // An invalid target is also what tells SetMaxSpeed that there is no movement to restart.
    m_segmentPoint = m_targetPoint = AGENT_INVALID_POSITION;
    m_targetAgent = 0;
    m_timeGridEvent = m_timeObstacleEvent = m_timeStopMovement = 0;
    m_flags &= ~(INTERNAL_FLAG_INTERMEDIATE | INTERNAL_FLAG_SEGMENT_CAPPED);
    if (AgentMapTestPoint(m_point))
        m_lastMapPoint = m_point;
    AgentTrackChanged(this);
}

// The cookie travels as the notification's value and is then cleared, so a move's end is reported
// with it once. Sync objects report nothing here.
void CAgent::QueueMoveEnd(uint32_t kind, const CAgent* other) {
    if (m_world != WORLD_CLIENT)
        return;
    AgentContextGet()->notifyQueue.Queue(kind, this, other, m_moveCookie);
    m_moveCookie = 0;
}

void CAgent::Stop() {
    if (!IsInWorld())
        return;
    // This only queues the record. The callback runs at a later flush, when the agent has already
    // stopped.
    QueueMoveEnd(AGENT_NOTIFY_MOVE_STOPPED, nullptr);
    uint32_t t = Now();
    UpdateToTime(t);
    StopAt(m_point);
    ASSERT(m_positionTime == AgentContextGet()->world[m_world].timerQueue.GetTime());
    NeighbourUpdate(t, m_point, false, false);
    Reschedule(t);
}

// Moves the agent without reporting the end of a movement; a caller that wants this reported calls
// Stop first, as ResyncFrom does. It also serves agents that have just left the world, for which
// GridUpdate yields empty rectangles.
void CAgent::PlaceAt(const AgentPoint& point) {
    uint32_t t = Now();
    if (IsMoving()) {
        StopAt(point);
    } else {
        UpdateToTime(t);
        m_point = point;
        if (AgentPointIsValid(m_point) && AgentMapTestPoint(m_point))
            m_lastMapPoint = m_point;
        AgentTrackChanged(this);
    }
    GridUpdate(t, m_point);
    m_timeObstacleEvent = 0;
    ContactCheck(t, m_point, true, true);
    NeighbourUpdate(t, m_point, true, false);
    Reschedule(t);
}

// A running segment keeps its old velocity. The new speed and facing take effect at the next
// segment, and MoveTo clears the stale flag.
void CAgent::SetMoveSpeed(float moveSpeed, uint32_t facing) {
    ASSERT(moveSpeed >= AGENT_MIN_MOVE_SPEED);
    ASSERT(moveSpeed <= AGENT_MAX_MOVE_SPEED);
    ASSERT(!(facing & ~AGENT_FACING_MASK));
    m_moveSpeed = moveSpeed;
    m_facing = facing;
    m_flags |= INTERNAL_FLAG_MOVEMENT_STALE;
}

void CAgent::SetMaxSpeed(float maxSpeed) {
    ASSERT(maxSpeed >= 0);
    UpdateToTime(Now());
    m_maxSpeed = maxSpeed;
    // Velocity and stop time were derived from the old speed, so the move is issued again from
    // here. With 300 units left and a move speed of 1, going from 300 to 150 changes the remaining
    // time from 1000 to 2000 ms. A detour under way is given up for the straight line.
    if (IsInWorld() && AgentPointIsValid(m_targetPoint))
        MoveTo(m_targetPoint, m_targetAgent, -1);
}

void CAgent::SetFlags(uint32_t flags) {
    ASSERT(m_flags & INTERNAL_FLAG_IN_WORLD);
    // The internal bits are kept from the current flags, so a caller can neither set nor clear
    // them.
    uint32_t newFlags = (flags & ~INTERNAL_FLAGS) | (m_flags & INTERNAL_FLAGS);
    bool     visibilityChanged = ((newFlags ^ m_flags) & AGENT_FLAG_INVISIBLE) != 0;
    m_flags = newFlags;
    if (visibilityChanged) {
        ASSERT(!IsMoving());
        // Visibility decides whether the agent occupies cells in the first grid link, so it is
        // placed again on the spot to enter or leave them.
        PlaceAt(m_point);
    }
}

void CAgent::SetTeamToken(uint32_t token) {
    m_teamToken = token;
    if (m_world == WORLD_CLIENT)
        AgentContextGet()->notifyQueue.Queue(AGENT_NOTIFY_TEAM, this, nullptr, token);
}

// --- Rotation ---------------------------------------------------------------------------

// Schedules the rotation's end from the position time toward the stored
// target at the stored rate.
static uint32_t RotationEnd(CAgent* agent, bool* capped) {
    *capped = false;
    // With no angle to reach, the end is set far ahead; should it come, Fire settles on the angle
    // reached by then.
    if (std::isinf(agent->m_targetAngle))
        return AgentTimeNonZero(agent->m_positionTime + AGENT_TIME_FAR);
    // Measures from the cached angle, so the agent must be updated to its position time first. A
    // difference of 1 at a rate of 2 takes 500 ms. The negated comparison below also counts the
    // infinity or NaN of a zero rate as capped.
    float ms = fabsf(AgentWrapAngle(agent->m_targetAngle - agent->CachedAngle())) * 1000.0f / agent->m_rotationRate;
    *capped = !(ms < (float)AGENT_DURATION_CAP);
    return AgentTimeNonZero(agent->m_positionTime + AgentMsFloor(ms, AGENT_DURATION_CAP));
}

void CAgent::RotateTo(float targetAngle, float rate) {
    ASSERT(m_flags & INTERNAL_FLAG_IN_WORLD);
    if (IsMoving() && !(m_flags & AGENT_FLAG_PERSISTENT_ROTATION))
        return;
    uint32_t t = Now();
    UpdateToTime(t);
    m_targetAngle = targetAngle;
    m_rotationRate = rate;
    bool capped;
    m_timeRotationEnd = RotationEnd(this, &capped);
    m_flags = capped ? m_flags | INTERNAL_FLAG_ROTATION_CAPPED : m_flags & ~INTERNAL_FLAG_ROTATION_CAPPED;
    Reschedule(t);
}

void CAgent::EndRotation(bool notify) {
    if (notify && m_world == WORLD_CLIENT) {
        AgentContextGet()->notifyQueue.Queue(AGENT_NOTIFY_ROTATE_STOPPED, this, nullptr, m_rotateCookie);
        m_rotateCookie = 0;
    }
    // The update needs the old rate and end time to find the present angle, so they are cleared
    // after it.
    UpdateToTime(Now());
    m_rotationRate = 0.0f;
    m_targetAngle = 0.0f;
    m_timeRotationEnd = 0;
    m_flags &= ~INTERNAL_FLAG_ROTATION_CAPPED;
}

void CAgent::StopRotation() {
    if (!IsInWorld())
        return;
    EndRotation(true);
    Reschedule(Now());
}

// --- Grid and schedule -------------------------------------------------------------------

float CAgent::LinkRadius(uint32_t link) const {
    // Half the separation on each side means two agents of one definition touch when their bodies
    // are a full separation apart. A bounding radius of 12 and a separation of 8 give 16.
    float radius0 = m_boundingRadius + 0.5f * AgentContextGet()->def[m_def].separation;
    return link && m_visibilityRadiusCount ? m_visibilityRadius[0] : radius0;
}

// Files the agent under the cells its two radii cover and predicts when it first leaves either
// rectangle. Returns whether a rectangle changed, which Fire uses to decide on further checks. Out
// of the world both rectangles are empty, which takes the agent off the grid.
bool CAgent::GridUpdate(uint32_t time, const AgentPoint& point) {
    CAgentGrid&   grid = AgentContextGet()->world[m_world].grid;
    float         radius[AGENT_LINKS] = { LinkRadius(0), LinkRadius(1) };
    AgentCellRect rect[AGENT_LINKS] = {};
    if (IsInWorld()) {
        if (IsVisible())
            rect[0] = CAgentGrid::CellRectOf(point.x, point.y, radius[0]);
        rect[1] = CAgentGrid::CellRectOf(point.x, point.y, radius[1]);
    }
    bool changed = grid.Move(0, m_slot, &m_gridRect[0], rect[0]);
    if (grid.Move(1, m_slot, &m_gridRect[1], rect[1]))
        changed = true;
    m_timeGridEvent = 0;
    if (!IsInWorld())
        return changed;
    const AgentCellRect& dims = grid.Dims();
    uint32_t best = 0;
    for (uint32_t axis = 0; axis < 2; ++axis) {
        float w = axis ? m_velocity.y : m_velocity.x;
        if (w == 0.0f)
            continue;
        float p = axis ? point.y : point.x;
        float distance = std::numeric_limits<float>::infinity();
        for (uint32_t link = IsVisible() ? 0 : 1; link < AGENT_LINKS; ++link) {
            const AgentCellRect& r = m_gridRect[link];
            if (r.IsEmpty())
                continue;
            int32_t lo = axis ? r.y0 : r.x0, hi = axis ? r.y1 : r.x1;
            int32_t dimLo = axis ? dims.y0 : dims.x0, dimHi = axis ? dims.y1 : dims.x1;
            float   d;
            // A rectangle held at the grid's edge never leaves it that way.
            if (w > 0) {
                if (hi >= dimHi)
                    continue;
                d = hi * AGENT_CELL_SIZE - (p + radius[link]);
            } else {
                if (lo <= dimLo)
                    continue;
                d = p - radius[link] - lo * AGENT_CELL_SIZE;
            }
            if (d < distance)
                distance = d;
        }
        if (std::isinf(distance))
            continue;
        // Rounding can put the agent slightly past the edge already; that counts as due.
        if (distance < 0.0f)
            distance = 0.0f;
        // With the edge at 1000, the agent at 900 and a radius of 60, 40 units remain, which at
        // 200 per second is 200 ms. Slow agents are looked at again after 60000 ms at the latest.
        // The minimum of 1 ms keeps the event from recurring at the same time, and lets 0 in best
        // mean "none".
        float    ms = distance * 1000.0f / fabsf(w);
        uint32_t wait = AgentMsCeil(ms < 60000.0f ? ms : 60000.0f, 60000);
        if (wait < 1)
            wait = 1;
        if (!best || wait < best)
            best = wait;
    }
    if (best)
        m_timeGridEvent = AgentTimeNonZero(time + best);
    return changed;
}

// Queues the agent for the earliest of its five events, or takes it out if there are none.
// Comparing waits instead of times keeps this right across the clock's wrap: at 0xFFFFFFF0, an
// event at 0x10 is 32 ms away. Overdue events wait 0.
void CAgent::Reschedule(uint32_t time) {
    bool     found = false;
    uint32_t next = 0;
    auto consider = [&](uint32_t event, uint32_t cap) {
        if (!event)
            return;
        uint32_t wait = AgentTimeReached(time, event) ? 0 : event - time;
        if (wait > cap)
            wait = cap;
        if (!found || wait < next)
            next = wait;
        found = true;
    };
    consider(m_timeStopMovement, AGENT_TIME_FAR);
    consider(m_timeRotationEnd, 0x7FFFFFFF);
    consider(m_timeGridEvent, 0x7FFFFFFF);
    consider(m_timeObstacleEvent, 0x7FFFFFFF);
    consider(m_timeRadiusEvent, 0x7FFFFFFF);
    CAgentTimerQueue& queue = AgentContextGet()->world[m_world].timerQueue;
    if (!found) {
        queue.Remove(this);
        return;
    }
    if (m_world == WORLD_SYNC) {
        AgentTimerSet(this, time + next);
    } else {
        m_targetMs = time + next;
        queue.Insert(this);
    }
}

// --- The timer event ------------------------------------------------------------------

void CAgent::Fire() {
    ASSERT(IsLinked());
    // Advance has moved the world's time to this target before firing, so t equals Now() and the
    // methods called below work at the same moment.
    uint32_t t = m_targetMs;
    bool     segmentEnded = m_timeStopMovement && AgentTimeReached(t, m_timeStopMovement);
    AgentPoint p = m_point;
    if (segmentEnded)
        p = m_segmentPoint;
    else if (AgentPointIsValid(m_point))
        p = PositionAt(t);
    if (segmentEnded) {
        ASSERT(AgentPointIsValid(p));
        ASSERT(AgentPointIsValid(m_segmentPoint));
        ASSERT(AgentPointIsValid(m_targetPoint));
        // The cap is tested first because a detour leg can be capped too; testing for the detour
        // first would skip the rest of that leg. These restarts pass false for face, so the agent
        // keeps its direction.
        if (m_flags & INTERNAL_FLAG_SEGMENT_CAPPED) {
            uint32_t attempts = m_detourAttempts;
            StartSegment(m_segmentEnd, (m_flags & INTERNAL_FLAG_INTERMEDIATE) != 0, false);
            m_detourAttempts = attempts;
        } else if (m_flags & INTERNAL_FLAG_INTERMEDIATE) {
            StartSegment(m_targetPoint, false, false);
        } else {
            float dx = m_targetPoint.x - p.x, dy = m_targetPoint.y - p.y;
            ASSERT(dx * dx + dy * dy <= 1.0f);
            StopAt(m_targetPoint);
            QueueMoveEnd(AGENT_NOTIFY_MOVE_ARRIVED, nullptr);
        }
        p = m_point;
    }
    if (m_timeRotationEnd && AgentTimeReached(t, m_timeRotationEnd)) {
        if (m_flags & INTERNAL_FLAG_ROTATION_CAPPED) {
            UpdateToTime(t);
            bool capped;
            m_timeRotationEnd = RotationEnd(this, &capped);
            if (!capped)
                m_flags &= ~INTERNAL_FLAG_ROTATION_CAPPED;
        } else {
            // The angle is read while m_timeRotationEnd is still set, since AngleAt returns the
            // base angle without it. Clearing it before UpdateToTime then keeps the exact final
            // angle from being computed over.
            float finalAngle = std::isinf(m_targetAngle) ? AngleAt(t) : m_targetAngle;
            m_timeRotationEnd = 0;
            UpdateToTime(t);
            m_cachedAngle = finalAngle;
            m_direction = { cosf(finalAngle), sinf(finalAngle) };
            m_rotationRate = 0.0f;
            m_targetAngle = 0.0f;
            if (m_world == WORLD_CLIENT) {
                AgentContextGet()->notifyQueue.Queue(AGENT_NOTIFY_ROTATE_ARRIVED, this, nullptr, m_rotateCookie);
                m_rotateCookie = 0;
            }
        }
    }
    // The checks cascade: a finished segment runs them all, new cells call for an obstacle check,
    // and a changed course calls for a full contact check. A mere change of cells gets the contact
    // check with its third argument false.
    bool gridDue = m_timeGridEvent && AgentTimeReached(t, m_timeGridEvent);
    bool obstacleDue = m_timeObstacleEvent && AgentTimeReached(t, m_timeObstacleEvent);
    bool contactDue = m_timeRadiusEvent && AgentTimeReached(t, m_timeRadiusEvent);
    bool gridChanged = false, obstacleChanged = false, contactChanged = false;
    if (gridDue || segmentEnded)
        gridChanged = GridUpdate(t, p);
    if (obstacleDue || segmentEnded || gridChanged)
        obstacleChanged = ObstacleCheck(t, p);
    if (contactDue || segmentEnded || obstacleChanged)
        contactChanged = ContactCheck(t, p, true, false);
    else if (gridChanged)
        contactChanged = ContactCheck(t, p, false, false);
    if (segmentEnded || gridChanged || obstacleChanged || contactChanged)
        NeighbourUpdate(t, p, false, gridChanged && !segmentEnded && !obstacleChanged && !contactChanged);
    Reschedule(t);
}

// --- Leaving and resynchronising -------------------------------------------------------------

void CAgent::RemoveFromWorld() {
    if (IsDestroying())
        return;
    AgentContext* context = AgentContextGet();
    AgentPoint    p = AgentPointIsValid(m_point) ? PositionAt(Now()) : m_point;
    // Cleared before PlaceAt, so that GridUpdate there empties the agent's rectangles.
    m_flags &= ~INTERNAL_FLAG_IN_WORLD;
    PlaceAt(p);
    context->world[m_world].visibility.Clear(m_slot);
    if (m_world == WORLD_SYNC)
        context->notifyQueue.Queue(AGENT_NOTIFY_REMOVED, this, nullptr, 0);
    // Set last, because Queue drops records about an agent whose sync object is being destroyed,
    // and the removal itself must get through. The object lives on until that record is delivered.
    m_flags |= INTERNAL_FLAG_DESTROYING;
}

// Brings the client object to where the sync object would be at the client's time. With t = 5000,
// ts = 4900 and a stop time of 6000, the move is restarted from the position at 5000. With a stop
// time of 4950, the client is left standing at the segment's end.
void CAgent::ResyncFrom(CAgent* sync, bool notLastControlled) {
    ASSERT(m_world == WORLD_CLIENT);
    uint32_t t = Now();
    uint32_t ts = sync->Now();
    if (IsMoving())
        Stop();
    AgentPoint syncPoint = sync->PositionAt(t);
    ASSERT(syncPoint.x != AGENT_INVALID_POSITION.x || syncPoint.y != AGENT_INVALID_POSITION.y);
    PlaceAt(syncPoint);
    bool clientNotBehind = (int32_t)(t - ts) >= 0;
    if (sync->IsMoving() && clientNotBehind && (int32_t)(sync->m_timeStopMovement - t) >= 0 && IsInWorld()) {
        // Speed and facing go first, as MoveTo derives the velocity and direction from them.
        SetMoveSpeed(sync->m_moveSpeed, sync->m_facing);
        MoveTo(sync->m_targetPoint, sync->m_targetAgent, -1);
    }
    if (!notLastControlled)
        return;
    if (IsMoving() && IsInWorld())
        EndRotation(true);
    // AngleAt runs on past the end of a rotation, so the time is held at that end.
    uint32_t at = sync->m_timeRotationEnd && (int32_t)(sync->m_timeRotationEnd - t) < 0 ? sync->m_timeRotationEnd : t;
    m_cachedAngle = sync->AngleAt(at);
    m_direction = { cosf(m_cachedAngle), sinf(m_cachedAngle) };
    if (sync->IsRotating() && clientNotBehind && (int32_t)(sync->m_timeRotationEnd - t) >= 0 && IsInWorld())
        RotateTo(sync->m_targetAngle, sync->m_rotationRate);
}
