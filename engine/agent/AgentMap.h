// What the agents ask of the current map's path data, as one table of
// procedures. Until a path map is set, every point is accepted, nothing is in
// the way and distances are straight lines (open ground). Game thread.
#pragma once
#include "engine/agent/Agent.h"

#include <cstdint>

constexpr uint32_t AGENT_MAP_MAX_PATH_POINTS = 4;

struct AgentMapQueries {
    // True when the path map accepts the point.
    bool (*testPoint)(const AgentPoint& point);
    // Seconds until a circle of the radius at the point, moving with the
    // velocity, touches an obstacle inside the rectangle (world units), with
    // the obstacle's centre and radius; HUGE_VAL when none. Never negative.
    float (*obstacleTime)(const AgentPoint& point, const AgentVec2& velocity, float radius, const AgentRect& rect,
                          AgentVec2* obstacleCenter, float* obstacleRadius);
    // The path points reached from the point along the direction (at most
    // maxPoints); returns their count.
    uint32_t (*shortPath)(const AgentPoint& point, const AgentVec2& direction, uint32_t maxPoints,
                          AgentPoint* points);
    // The walking distance between two points, looked for within the limit
    // (a larger value when no path is found within it).
    float (*pathDistance)(const AgentPoint& a, const AgentPoint& b, float limit, bool straightAllowed);
    // The first points of a path between two points (at most maxPoints);
    // returns their count.
    uint32_t (*pathPoints)(const AgentPoint& from, const AgentPoint& to, float limit, uint32_t maxPoints,
                           AgentPoint* points);
    // The ground's altitude and normal (three floats, z down) at the point,
    // searched within the radius; false when the point has no ground.
    bool (*altitude)(const AgentPoint& point, float searchRadius, float* altitude, float normal[3]);
};

// Null restores open ground; a null entry answers as open ground.
void AgentSetMapQueries(const AgentMapQueries* queries);
const AgentMapQueries* AgentGetMapQueries();

bool     AgentMapTestPoint(const AgentPoint& point);
float    AgentMapObstacleTime(const AgentPoint& point, const AgentVec2& velocity, float radius, const AgentRect& rect,
                              AgentVec2* obstacleCenter, float* obstacleRadius);
uint32_t AgentMapShortPath(const AgentPoint& point, const AgentVec2& direction, uint32_t maxPoints,
                           AgentPoint* points);
float    AgentMapPathDistance(const AgentPoint& a, const AgentPoint& b, float limit, bool straightAllowed);
uint32_t AgentMapPathPoints(const AgentPoint& from, const AgentPoint& to, float limit, uint32_t maxPoints,
                            AgentPoint* points);
bool     AgentMapAltitude(const AgentPoint& point, float searchRadius, float* altitude, float normal[3]);
