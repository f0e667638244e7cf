// Point in polygon by winding number, and the polygon's enclosing circle.
#include "engine/services/Polygon.h"
#include "base/os/Err.h"

#include <algorithm>
#include <cmath>

uint32_t PolygonContainsPoint(const MathVec2& p, const MathVec2* polygon, uint32_t count) {
    ASSERT(count >= 1);
    int32_t winding = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const MathVec2& a = polygon[i];
        // The edge after the last point runs back to point 0, so callers do not repeat the first
        // point.
        const MathVec2& b = polygon[i + 1 < count ? i + 1 : 0];
        // Truncated toward zero as a float: no integer range to leave.
        const float cross = std::trunc((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y));
        // An edge covers y from its lower end up to but not including its upper end, so a corner
        // shared by two rising edges counts once and a horizontal edge never counts. An edge from
        // y 0 to y 4 counts for p.y 0 but not for 4.
        if (a.y <= p.y && p.y < b.y && cross > 0)
            ++winding;
        else if (b.y <= p.y && p.y < a.y && cross < 0)
            --winding;
    }
    return winding != 0;
}

void PolygonCalcCircle(const MathVec2* polygon, uint32_t count, MathVec2* centre, float* radiusSq) {
    ASSERT(count >= 1);
    float sx = 0, sy = 0;
    for (uint32_t i = 0; i < count; ++i) {
        sx += polygon[i].x;
        sy += polygon[i].y;
    }
    *centre = MathVec2{sx / count, sy / count};
    // Distances need the finished mean, hence the second pass.
    float best = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const float dx = polygon[i].x - centre->x, dy = polygon[i].y - centre->y;
        best = std::max(best, dx * dx + dy * dy);
    }
    *radiusSq = best;
}
