// What the projectiles and footprints ask of the ground, as one table so that
// tests run them on a fake map. The default table is the map's while one is
// loaded; without a map there is no rectangle, the ground is flat at 0 with
// the normal (0, 0, -1), has no surface, no line heights and id 0. z grows
// downwards.
#pragma once
#include "engine/agent/Agent.h"
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"

#include <cstdint>

struct AvGroundProcs {
    // {x0, y0, x1, y1} of the map.
    void     (*getRect)(float rect[4]);
    float    (*altitude)(const AgentPoint& point);
    // Unit normal of the ground (up is -z); (0, 0, -1) off the ground plane.
    MathVec3 (*normal)(const AgentPoint& point);
    // The ground's surface type (a multiple of 4; 0 off the ground).
    uint32_t (*surface)(const AgentPoint& point);
    // Points (x, y, ground z) along the segment from start to end, start
    // first; false when the ground cannot answer.
    bool     (*lineHeights)(const MathVec2& start, const MathVec2& end, TArray<MathVec3>* samples);
    // The map's id (0 without a map).
    uint32_t (*mapId)();
};
// Null restores the default table.
void                 AvSetGroundProcs(const AvGroundProcs* procs);
const AvGroundProcs& AvGround();
