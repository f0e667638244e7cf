// Tests of a point against a closed 2D polygon in the world plane, and a
// polygon's enclosing circle (map environment regions, props).
//
// A polygon is count points (count at least 1, an assertion); its last point
// joins the first. Game thread or any: no state.
#pragma once
#include "base/rtl/Math.h"

#include <cstdint>

// Nonzero when the winding number of the closed polygon around the point is
// not 0. An edge counts only where its cross product with the point,
// truncated toward zero, is not 0: a point whose cross product with an edge
// is below 1 in magnitude lies on that edge's line (so a point 0.4 units
// inside an edge of length below 2.5 tests as one on the edge).
uint32_t PolygonContainsPoint(const MathVec2& point, const MathVec2* polygon, uint32_t count);

// The mean of the points as the centre, and the largest squared distance of
// a point from it.
void PolygonCalcCircle(const MathVec2* polygon, uint32_t count, MathVec2* centre, float* radiusSq);
