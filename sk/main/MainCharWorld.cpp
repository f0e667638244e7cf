// The character client's world table in the program: its agent and timer
// entries are the engine's agents (engine/agent), its map rectangle is the
// map's, and so are its paths and altitudes (without a map there is no
// walkable ground); the agent view's character views come from
// MainCharView.cpp and the rest of it from MainCharWorldStandIns. Game thread.
//
// The character client's records all hear their agents through the one
// callback its factory hands out; the engine's notification carries the
// record as its definition data. Its timer nodes join the agent timer queue
// through a queue timer each, made when a node is first armed and deleted
// when it is taken out or leaves the queue by firing without being armed
// again.
#include "sk/main/MainPrivate.h"
#include "base/rtl/Math.h"
#include "base/rtl/Log.h"
#include "engine/agent/Agent.h"
#include "engine/map/Map.h"
#include "engine/map/MapNav.h"
#include "sk/char/CharCliSeams.h"

#include <cmath>
#include <unordered_map>
#include <vector>
#include <algorithm>

using namespace CharClient;

namespace {

// Process state: the character definition's factory and its records'
// callback, from the character client's registration.
struct CharDef {
    AgentFactory                factory = nullptr;
    CharClient::AgentNotifyProc notify = nullptr;
} s_charDef;

void CharNotify(const ::AgentNotify* n) {
    if (s_charDef.notify)
        s_charDef.notify(n->defData, CharClient::AgentNotify{n->kind, n->agentId, n->value});
}

void CharFactory(uint32_t agentId, uint32_t defParam, const void*, ::AgentNotifyProc* notify, void** defData,
                 float visibilityRadius[3], uint32_t[2]) {
    CharClient::AgentNotifyProc callback = nullptr;
    void*                       data = nullptr;
    s_charDef.factory(agentId, defParam, 0, &callback, &data);
    if (callback)
        s_charDef.notify = callback;
    *notify = CharNotify;
    *defData = data;
    visibilityRadius[0] = 0.0f;
}

void RegisterDef(uint32_t def, AgentFactory factory) {
    if (def != SK_AGENTDEF_CHAR || !factory) {
        LogMsg(2, "Character world: definition %u not registered", def);
        return;
    }
    s_charDef.factory = factory;
    AgentRegisterDef(def, CharFactory);
}

// The engine asserts on an agent it does not have; the character client
// may ask about any agent id it was given, so readers answer neutrally.
bool Known(uint32_t agent) {
    uint32_t def = 0;
    void*    data = nullptr;
    return agent && AgentGetDef(agent, &def, &data);
}

Point Position(uint32_t agent) {
    AgentPoint p = {};
    if (Known(agent))
        AgentGetPosition(agent, &p);
    return Point{p.x, p.y, p.plane, p.reserved};
}

Vec2 Direction(uint32_t agent) {
    AgentVec2 v = {};
    if (Known(agent))
        AgentGetDirection(agent, &v);
    return Vec2{v.x, v.y};
}

Vec2 Velocity(uint32_t agent) {
    AgentVec2 v = {};
    if (Known(agent))
        AgentGetVelocity(agent, &v);
    return Vec2{v.x, v.y};
}

uint32_t TeamToken(uint32_t agent) { return Known(agent) ? AgentGetTeamToken(agent) : 0; }

bool InsideWorld(const Point& p) {
    AgentRect d;
    AgentGetWorldDims(&d);
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= d.x0 && p.y >= d.y0 && p.x <= d.x1 && p.y <= d.y1;
}

void MoveTo(uint32_t agent, const Point& target, float speed, uint32_t facing, uint32_t sequence) {
    if (!Known(agent) || !InsideWorld(target) || !(speed >= AGENT_MIN_MOVE_SPEED && speed <= AGENT_MAX_MOVE_SPEED) ||
        (facing & ~AGENT_FACING_MASK)) {
        LogMsg(2, "Character world: move of agent %u refused", agent);
        return;
    }
    AgentMoveTo(agent, AgentPoint{target.x, target.y, target.plane, 0}, speed, facing, sequence);
}

void SetMoveDirection(uint32_t agent, Vec2 direction, uint32_t code) {
    if (Known(agent) && !(code & ~AGENT_FACING_MASK))
        AgentSetDirection(agent, AgentVec2{direction.x, direction.y}, code);
}

void StopRotationInput(uint32_t agent) {
    if (Known(agent))
        AgentStopRotation(agent, 0);
}

void RotateTo(uint32_t agent, float angle, float rate, uint32_t flags) {
    if (!Known(agent) || !(rate > 0.0f) || !(std::isinf(angle) || (angle >= -MATH_PI && angle <= MATH_PI)))
        return;
    AgentRotateTo(agent, angle, rate, flags);
}

void TrackClear(uint32_t agent) {
    if (Known(agent))
        AgentTrackClear(agent);
}

// --- Timers --------------------------------------------------------------------------------

class CNodeTimer : public CAgentTimer {
public:
    explicit CNodeTimer(CTimerNode* node) : m_node(node) {}
    void Fire() override;

    CTimerNode* m_node;          // null once the node was taken out while it fired
    bool        m_firing = false;
};

// Process state: the queue timer of each armed node.
std::unordered_map<CTimerNode*, CNodeTimer*> s_timers;

void TimerSet(CTimerNode* node, uint32_t dueMs) {
    CNodeTimer*& timer = s_timers[node];
    if (!timer)
        timer = new CNodeTimer(node);
    node->m_dueMs = dueMs;
    node->m_linked = true;
    AgentTimerSet(timer, dueMs);
}

void TimerRemove(CTimerNode* node) {
    node->m_linked = false;
    auto it = s_timers.find(node);
    if (it == s_timers.end())
        return;
    CNodeTimer* timer = it->second;
    s_timers.erase(it);
    AgentTimerRemove(timer);
    if (timer->m_firing)
        timer->m_node = nullptr;
    else
        delete timer;
}

// The node is called while it still counts as linked, off the queue; it
// arms itself again or is taken out.
void CNodeTimer::Fire() {
    AgentTimerRemove(this);
    m_firing = true;
    m_node->OnTimer();
    m_firing = false;
    if (m_node && IsLinked())
        return;
    if (m_node) {
        m_node->m_linked = false;
        s_timers.erase(m_node);
    }
    delete this;
}

// --- The map ---------------------------------------------------------------------------------

bool MapRect(float rect[4]) {
    if (!MapIsCreated()) {
        rect[0] = rect[1] = rect[2] = rect[3] = 0.0f;
        return false;
    }
    MapGetRect(rect);
    return true;
}

PathPoint Nav(const Point& p) { return {p.x, p.y, p.plane, nullptr}; }

uint32_t Knots(uint32_t count, const PathPoint* points, Point* out) {
    for (uint32_t i = 0; i < count; ++i)
        out[i] = {points[i].x, points[i].y, points[i].plane, 0};
    return count;
}

bool Contains(const Point& p) { return MapIsCreated() && MapIsPointOnPath(Nav(p)); }

float Distance(const Point& from, const Point& to) {
    if (!MapIsCreated())
        return std::hypot(to.x - from.x, to.y - from.y);
    return MapQueryPathDistance(Nav(from), Nav(to), 1.0f, true);
}

uint32_t PathLimited(const Point& from, const Point& to, float limit, uint32_t maxKnots, Point* out) {
    if (!maxKnots || !MapIsCreated())
        return 0;
    std::vector<PathPoint> points(maxKnots);
    uint32_t               count = 0;
    MapFindPath(Nav(from), Nav(to), limit, maxKnots, &count, points.data());
    return Knots(std::min(count, maxKnots), points.data(), out);
}

uint32_t Path(const Point& from, const Point& to, uint32_t maxKnots, Point* out) {
    return PathLimited(from, to, 0.0f, maxKnots, out);
}

float Altitude(const Point& p) { return MapIsCreated() ? MapGetAltitude(Nav(p), 1.0f) : 0.0f; }

CharCliWorld MakeWorld() {
    CharCliWorld world = {};
    MainCharWorldStandIns(&world);
    MainSkillInfoStandIn();
    MainCharViewWire(&world);
    world.agentRegisterDef = RegisterDef;
    world.agentGetDef = AgentGetDef;
    world.agentIsValid = AgentIsValid;
    world.agentGetPosition = Position;
    world.agentGetDirection = Direction;
    world.agentGetVelocity = Velocity;
    world.agentGetTeamToken = TeamToken;
    world.agentGetTime = AgentGetTime;
    world.agentMoveTo = MoveTo;
    world.agentSetMoveDirection = SetMoveDirection;
    world.agentStopRotationInput = StopRotationInput;
    world.agentRotateTo = RotateTo;
    world.agentTrackClear = TrackClear;
    world.timerSet = TimerSet;
    world.timerRemove = TimerRemove;
    world.mapGetRect = MapRect;
    world.mapContainsPosition = Contains;
    world.mapQueryPathDistance = Distance;
    world.mapQueryPath = Path;
    world.mapQueryPathLimited = PathLimited;
    world.mapGetAltitude = Altitude;
    return world;
}

}  // namespace

const CharCliWorld* MainCharWorld() {
    static const CharCliWorld world = MakeWorld();
    return &world;
}
