// The path map the agents ask, or open ground while none is set (or for
// the queries the set table leaves null).
#include "engine/agent/AgentMap.h"
#include "base/os/Err.h"

#include <cmath>

// Game state: the current map's queries; null for open ground.
static const AgentMapQueries* s_queries;

void AgentSetMapQueries(const AgentMapQueries* queries) {
    // Only the pointer is kept, so the table must stay alive until another one or null is set.
    s_queries = queries;
}

const AgentMapQueries* AgentGetMapQueries() {
    return s_queries;
}

bool AgentMapTestPoint(const AgentPoint& point) {
    return s_queries && s_queries->testPoint ? s_queries->testPoint(point) : true;
}

// On open ground the centre and radius are still written, as zeros, so the caller never reads them
// unset.
float AgentMapObstacleTime(const AgentPoint& point, const AgentVec2& velocity, float radius, const AgentRect& rect,
                           AgentVec2* obstacleCenter, float* obstacleRadius) {
    if (s_queries && s_queries->obstacleTime)
        return s_queries->obstacleTime(point, velocity, radius, rect, obstacleCenter, obstacleRadius);
    *obstacleCenter = { 0.0f, 0.0f };
    *obstacleRadius = 0.0f;
    return (float)HUGE_VAL;
}

uint32_t AgentMapShortPath(const AgentPoint& point, const AgentVec2& direction, uint32_t maxPoints,
                           AgentPoint* points) {
    // The open ground answer always writes points[0], so there must be room for one point.
    ASSERT(maxPoints);
    if (s_queries && s_queries->shortPath)
        return s_queries->shortPath(point, direction, maxPoints, points);
    // The direction's length is the distance travelled: (10, 5) with direction (3, -1) gives (13,
    // 4). The other members, such as the plane, stay those of the start.
    points[0] = point;
    points[0].x += direction.x;
    points[0].y += direction.y;
    return 1;
}

float AgentMapPathDistance(const AgentPoint& a, const AgentPoint& b, float limit, bool straightAllowed) {
    if (s_queries && s_queries->pathDistance)
        return s_queries->pathDistance(a, b, limit, straightAllowed);
    // The limit plays no part here: (0, 0) to (3, 4) gives 5 even with a limit of 4. Planes are
    // not compared either.
    return sqrtf((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

uint32_t AgentMapPathPoints(const AgentPoint& from, const AgentPoint& to, float limit, uint32_t maxPoints,
                            AgentPoint* points) {
    ASSERT(maxPoints);
    if (s_queries && s_queries->pathPoints)
        return s_queries->pathPoints(from, to, limit, maxPoints, points);
    // The whole path is one leg, straight to the destination.
    points[0] = to;
    return 1;
}

bool AgentMapAltitude(const AgentPoint& point, float searchRadius, float* altitude, float normal[3]) {
    if (s_queries && s_queries->altitude)
        return s_queries->altitude(point, searchRadius, altitude, normal);
    *altitude = 0.0f;
    // With z pointing down, -1 is a normal that points straight up.
    normal[0] = normal[1] = 0.0f;
    normal[2] = -1.0f;
    return true;
}
