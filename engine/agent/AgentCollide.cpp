// Collision prediction and detours.
//
// A moving agent predicts the moment it will touch a map obstacle (the
// obstacle event) or another agent (the contact event) and keeps it as an
// event time of its timer. When an event falls due the agent detours (at
// most AGENT_MAX_DETOURS times per movement), arrives (touching its target
// agent) or gives up and stops. A change of an agent brings forward the
// contact events of the moving agents around it. Only agents with
// AGENT_FLAG_COLLIDES take part; neighbours come from the agent grid.
#include "engine/agent/AgentMap.h"
#include "engine/agent/AgentPrivate.h"
#include "base/os/Err.h"

#include <cmath>
#include <limits>

// Predicts collisions by solving for the time at which moving circles touch, in seconds, and
// storing it as a wrapping millisecond time in which 0 means no event. ObstacleCheck takes that
// time from the map, and ContactCheck works it out for each neighbour ahead of the agent. Both
// react at once when the touch is due, and look again after a stop or detour because the old
// prediction no longer holds. DetourPoint proposes a sidestep and WayClear vets it.
// NeighbourUpdate works the other way round, writing earlier event times into the agents that may
// run into this one.
static const float INFINITE_TIME = std::numeric_limits<float>::infinity();
// Obstacle times beyond this many seconds count as none.
static const float OBSTACLE_TIME_NONE = 536870.9375f;

static float Dot(float ax, float ay, float bx, float by) {
    return ax * bx + ay * by;
}

static bool Collides(const CAgent* agent) {
    return (agent->m_flags & AGENT_FLAG_COLLIDES) != 0;
}

// The squared distance at which two agents touch.
static float CollisionDistanceSq(const AgentContext* context, const CAgent* a, const CAgent* b) {
    float d;
    // Two agents of the same definition are normally kept apart by the separation on top of their
    // radii. With radii of 12 and a separation of 56 they touch at 80 units (6400 squared), but at
    // 24 (576 squared) if their definitions differ.
    if (a->m_def != b->m_def) {
        d = a->m_boundingRadius + b->m_boundingRadius;
    } else if (a->m_teamToken && a->m_teamToken == b->m_teamToken && a->m_targetAgent != b->m_id &&
               b->m_targetAgent != a->m_id) {
        // Members of one team use the smaller team radius, unless one is the other's target; then
        // the ordinary distance applies.
        d = 2.0f * fminf(a->m_teamRadius, b->m_teamRadius);
    } else {
        d = a->m_boundingRadius + b->m_boundingRadius + context->def[a->m_def].separation;
    }
    return d * d;
}

// Seconds until the relative position D, moving with the relative velocity
// F, comes within the squared distance R; infinity for never.
static float TimeToContact(float dx, float dy, float fx, float fy, float r) {
    // Takes the smaller root of |D + F t|^2 = R. For D = (100, 0), F = (-50, 0) and R = 400, ff is
    // 2500, c is 9600, df is -5000 and disc is 1000000, so t = (5000 - 1000) / 2500 = 1.6 s, when
    // the gap is 20.
    float ff = Dot(fx, fy, fx, fy);
    if (ff == 0.0f)
        return INFINITE_TIME;
    float a = Dot(dx, dy, dx, dy);
    // With the circles already overlapping, c becomes 0: a closing pair then gets time 0, and a
    // parting pair a negative root, which is returned as never.
    float c = a - r;
    if (c < 0.0f)
        c = 0.0f;
    float df = Dot(dx, dy, fx, fy);
    float disc = df * df - ff * c;
    // A path that only grazes the circle counts as a miss.
    if (disc <= 0.0f)
        return INFINITE_TIME;
    float t = (-df - sqrtf(disc)) / ff;
    return t < 0.0f ? INFINITE_TIME : t;
}

// The wait is 1 to 60000 ms. The lower bound keeps the event ahead of the current time; the upper
// one means a contact further off is simply looked at again after a minute.
static uint32_t ContactWait(float seconds) {
    float    ms = seconds * 1000.0f;
    uint32_t wait = AgentMsCeil(ms < 60000.0f ? ms : 60000.0f, 60000);
    return wait < 1 ? 1 : wait;
}

static AgentRect CellsInUnits(const AgentCellRect& cells) {
    return { cells.x0 * AGENT_CELL_SIZE, cells.y0 * AGENT_CELL_SIZE, cells.x1 * AGENT_CELL_SIZE,
             cells.y1 * AGENT_CELL_SIZE };
}

// The point to walk to around a circle (centre, squared combined radius), or
// false. It lies to the side of the line of travel away from the centre.
static bool DetourPoint(CAgent* agent, const AgentPoint& p, float cx, float cy, float radiusSq, AgentPoint* out) {
    const AgentPoint& t = agent->m_targetPoint;
    if (!AgentPointIsValid(t))
        return false;
    if (Dot(t.x - cx, t.y - cy, t.x - cx, t.y - cy) < radiusSq)
        return false;  // the target lies inside
    // Both lengths are divided by below, so an agent standing still or already at its target gets
    // no detour.
    float length = sqrtf(Dot(t.x - p.x, t.y - p.y, t.x - p.x, t.y - p.y));
    float speed = sqrtf(Dot(agent->m_velocity.x, agent->m_velocity.y, agent->m_velocity.x, agent->m_velocity.y));
    if (!(length > 0.0f) || !(speed > 0.0f))
        return false;
    // Signed distance of the centre from the line to the target. Its sign tells the side: walking
    // along +x with the centre 5 units towards +y gives q = -5.
    float q = ((t.y - p.y) * (cx - p.x) + (p.x - t.x) * (cy - p.y)) / length;
    float radius = sqrtf(radiusSq);
    // A circle that stays more than one unit clear of the line is not in the way, so sidestepping
    // it would gain nothing.
    if (!(radius + 1.0f >= fabsf(q)))
        return false;
    const AgentVec2& v = agent->m_velocity;
    // The velocity turned a quarter, to the side away from the centre. A centre exactly on the
    // line (q = 0) takes the first form.
    AgentVec2 n = q >= 0 ? AgentVec2{ -v.y / speed, v.x / speed } : AgentVec2{ v.y / speed, -v.x / speed };
    // Ends ten units beyond the circle's edge, measured across the line. For a radius of 20 and q
    // = -5 the sidestep is 20 + 10 - 5 = 25 units.
    float     shift = radius + 10.0f - fabsf(q);
    AgentPoint candidate = p;
    candidate.x = p.x + n.x * shift;
    candidate.y = p.y + n.y * shift;
    candidate.reserved = 0;
    if (!AgentInsideDims(AgentContextGet(), candidate.x, candidate.y) || !AgentMapTestPoint(candidate) ||
        !agent->WayClear(p, candidate))
        return false;
    AgentPoint path[AGENT_MAP_MAX_PATH_POINTS];
    uint32_t   count = AgentMapShortPath(p, { candidate.x - p.x, candidate.y - p.y }, AGENT_MAP_MAX_PATH_POINTS, path);
    // A step that would lead onto another plane is refused.
    for (uint32_t i = 0; i < count && i < AGENT_MAP_MAX_PATH_POINTS; ++i) {
        if (path[i].plane != p.plane)
            return false;
    }
    *out = candidate;
    return true;
}

// Returns whether the movement was changed. Each turn of the loop either settles the event time
// and returns, or alters the movement and asks the map again; the attempt limit bounds the number
// of detours.
bool CAgent::ObstacleCheck(uint32_t time, const AgentPoint& point) {
    bool changed = false;
    for (;;) {
        if (!IsMoving() || !Collides(this)) {
            m_timeObstacleEvent = 0;
            return changed;
        }
        AgentVec2 center;
        float     obstacleRadius;
        float seconds = AgentMapObstacleTime(point, m_velocity, m_boundingRadius, CellsInUnits(m_gridRect[0]), &center,
                                             &obstacleRadius);
        ASSERT(seconds >= 0);
        if (seconds > OBSTACLE_TIME_NONE) {
            m_timeObstacleEvent = 0;
            return changed;
        }
        // Rounds to the nearest millisecond, so less than half a millisecond gives 0 and is
        // handled now instead of being scheduled.
        uint32_t ms = AgentMsFloor(seconds * 1000.0f + 0.5f, AGENT_TIME_FAR);
        if (ms) {
            // The sum can wrap to 0, which would read as no event.
            m_timeObstacleEvent = AgentTimeNonZero(time + ms);
            return changed;
        }
        ASSERT(center.x != m_point.x || center.y != m_point.y);
        float combined = m_boundingRadius + obstacleRadius;
        float tx = m_targetPoint.x - center.x, ty = m_targetPoint.y - center.y;
        if (!(m_flags & AGENT_FLAG_INTO_OBSTACLE) && Dot(tx, ty, tx, ty) <= combined * combined) {
            // The target lies inside the obstacle: give up here.
            QueueMoveEnd(AGENT_NOTIFY_MOVE_STOPPED, nullptr);
            StopAt(point);
            changed = true;
            continue;
        }
        if (m_detourAttempts < AGENT_MAX_DETOURS) {
            // Counted before the detour is known to work, so a failed try uses up an attempt as
            // well.
            ++m_detourAttempts;
            AgentPoint detour;
            if (DetourPoint(this, point, center.x, center.y, combined * combined, &detour)) {
                StartSegment(detour, true, false);
                GridUpdate(time, point);
                changed = true;
                continue;
            }
        }
        m_timeObstacleEvent = 0;
        return changed;
    }
}

// Judges a sidestep by the neighbours' present positions and by the map's obstacles along the way.
// It builds its own neighbour list, often while ContactCheck is still walking another.
bool CAgent::WayClear(const AgentPoint& from, const AgentPoint& to) {
    AgentContext*    context = AgentContextGet();
    AgentWorld&      world = context->world[m_world];
    CAgentNeighbours near(m_world, 0, m_gridRect[0]);
    float abx = to.x - from.x, aby = to.y - from.y;
    float abLength = sqrtf(Dot(abx, aby, abx, aby));
    uint32_t now = Now();
    for (CAgent* other : near) {
        if (other == this || world.visibility.Level(other->m_slot, m_slot) != m_visibilityRadiusCount)
            continue;
        ASSERT(other->IsVisible());
        AgentPoint position = other->PositionAt(now);
        float apx = position.x - from.x, apy = position.y - from.y;
        float apLength = sqrtf(Dot(apx, apy, apx, apy));
        if (!(abLength > 0.0f) || !(apLength > 0.0f))
            continue;
        // A neighbour blocks only if it lies within 60 degrees of the step (cosine above 0.5) and
        // is already within touching distance of the starting point.
        if (Dot(abx, aby, apx, apy) / (abLength * apLength) > 0.5f &&
            Dot(apx, apy, apx, apy) <= CollisionDistanceSq(context, this, other))
            return false;
    }
    float     speed = m_moveSpeed * m_maxSpeed;
    AgentVec2 velocity = abLength > 0.0f ? AgentVec2{ abx / abLength * speed, aby / abLength * speed } : AgentVec2{};
    AgentVec2 center;
    float     radius;
    // Half a millisecond is the point below which ObstacleCheck rounds to 0, so a sidestep that
    // would hit an obstacle at once is turned down.
    return AgentMapObstacleTime(from, velocity, m_boundingRadius, CellsInUnits(m_gridRect[0]), &center, &radius) >=
           0.0005f;
}

bool CAgent::ContactCheck(uint32_t time, const AgentPoint& point, bool recalc, bool placement) {
    ASSERT(recalc || !m_timeRadiusEvent || ((int32_t)(m_timeRadiusEvent - time) > 0));
    AgentContext* context = AgentContextGet();
    const uint32_t NONE = AGENT_TIME_FAR;
    // Waits are kept relative to time. Without recalc the stored event still counts and can only
    // come earlier: an event at 5000 seen at 4200 leaves 800, and a contact in 0.5 s brings it to
    // 4700.
    uint32_t next = !recalc && m_timeRadiusEvent ? m_timeRadiusEvent - time : NONE;
    bool     changed = false;
    bool     restart = true;
    while (restart) {
        restart = false;
        if (!IsMoving() || !Collides(this))
            break;
        // Gathered afresh on each restart, since a detour updates the grid.
        CAgentNeighbours near(m_world, 0, m_gridRect[0]);
        for (CAgent* other : near) {
            if (restart)
                break;
            if (other == this)
                continue;
            ASSERT(other->IsVisible());
            if (!IsMoving() || !Collides(other))
                continue;
            AgentPoint position = other->PositionAt(time);
            // Agents on the same spot have no direction between them, and the distance is a
            // divisor below.
            if (position.x == point.x && position.y == point.y)
                continue;
            float dx = position.x - point.x, dy = position.y - point.y;
            float fx = other->m_velocity.x - m_velocity.x, fy = other->m_velocity.y - m_velocity.y;
            // A dot product above zero means the two are drawing apart. After a placement they are
            // tested even so, as they may have been put down within touching distance.
            if (!(Dot(dx, dy, fx, fy) <= 0.0f || placement))
                continue;
            float speed = sqrtf(Dot(m_velocity.x, m_velocity.y, m_velocity.x, m_velocity.y));
            float distance = sqrtf(Dot(dx, dy, dx, dy));
            if (!(speed > 0.0f) || !(Dot(m_velocity.x, m_velocity.y, dx, dy) / (speed * distance) > 0.5f))
                continue;  // not ahead
            float r = CollisionDistanceSq(context, this, other);
            if (r >= distance * distance) {
                // Touching the agent being walked to is an arrival, not an obstruction.
                if (other->m_id == m_targetAgent) {
                    QueueMoveEnd(AGENT_NOTIFY_MOVE_ARRIVED, other);
                    StopAt(point);
                } else {
                    bool detoured = false;
                    if (!AgentSamePoint(m_point, m_targetPoint) && m_detourAttempts < AGENT_MAX_DETOURS) {
                        ++m_detourAttempts;
                        AgentPoint detour;
                        if (DetourPoint(this, point, position.x, position.y, r, &detour)) {
                            StartSegment(detour, true, false);
                            // The new segment has a new heading, so its obstacle event must be
                            // predicted again.
                            ObstacleCheck(time, point);
                            GridUpdate(time, point);
                            detoured = true;
                        }
                    }
                    if (!detoured) {
                        QueueMoveEnd(AGENT_NOTIFY_MOVE_STOPPED, nullptr);
                        StopAt(point);
                    }
                }
                changed = true;
                // The agent's velocity has changed, so the remaining neighbours are judged anew
                // from the start of a fresh list.
                restart = true;
            } else {
                float seconds = TimeToContact(dx, dy, fx, fy, r);
                // An infinite time never passes this test, so it leaves the wait alone. A contact
                // 90 s away does pass, and ContactWait cuts it to 60000 ms.
                if (seconds * 1000.0f < (float)next)
                    next = ContactWait(seconds);
            }
        }
    }
    m_timeRadiusEvent = next != NONE ? AgentTimeNonZero(time + next) : 0;
    return changed;
}

void CAgent::NeighbourUpdate(uint32_t time, const AgentPoint& point, bool placement, bool gridOnly) {
    if (gridOnly && !IsVisible())
        return;
    AgentContext* context = AgentContextGet();
    AgentWorld&   world = context->world[m_world];
    if (!Collides(this))
        return;
    // Uses the other link and rectangle than ContactCheck does, because here the agents that may
    // walk into this one are wanted, not those it may walk into.
    CAgentNeighbours near(m_world, 1, m_gridRect[1]);
    for (CAgent* other : near) {
        if (other == this || world.visibility.Level(other->m_slot, m_slot))
            continue;
        if (!other->IsMoving() || !Collides(other) || !other->IsInWorld())
            continue;
        AgentPoint position = other->PositionAt(time);
        if (position.x == point.x && position.y == point.y)
            continue;
        // Position and velocity are taken relative to the other agent, since the event belongs to
        // it.
        float dx = point.x - position.x, dy = point.y - position.y;
        float fx = m_velocity.x - other->m_velocity.x, fy = m_velocity.y - other->m_velocity.y;
        if (!(Dot(dx, dy, fx, fy) <= 0.0f || placement))
            continue;
        float r = CollisionDistanceSq(context, this, other);
        if (Dot(dx, dy, dx, dy) <= r)
            r = 0.0f;
        float seconds = TimeToContact(dx, dy, fx, fy, r);
        if (std::isinf(seconds))
            continue;
        uint32_t event = time + ContactWait(seconds);
        // Only an earlier event replaces the stored one. The signed difference keeps this right
        // across the clock's wrap: 0x10 against a stored 0xFFFFFFF0 is 32 ms later, so the stored
        // time stays.
        if (!other->m_timeRadiusEvent || (int32_t)(event - other->m_timeRadiusEvent) < 0) {
            other->m_timeRadiusEvent = AgentTimeNonZero(event);
            // The event time feeds the other agent's timer, which must be set again or it would
            // still fire at the old moment.
            other->Reschedule(time);
        }
    }
}
