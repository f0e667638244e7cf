// Bounds, spheres and the matrix helpers of the geometry objects: the bound
// record (a sphere and a box about one centre), the view-frustum test that
// decides whether a submodel is drawn and where it sorts, and sphere, cone and
// ray tests. Square roots are the base library's table-driven ones.
#pragma once
#include "engine/gr/GrInt.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// Bounds

// Centre, sphere radius and box half-extents about the same centre. The empty
// bound is all zeros.
struct GrBound {
    GrVec3 centre;
    float  radius;
    GrVec3 extent;
};
static_assert(sizeof(GrBound) == 28, "seven floats");
struct GrSphere {
    GrVec3 centre;
    float  radius;
};
static_assert(sizeof(GrSphere) == 16, "four floats");

void  GrBoundFromBox(GrBound* bound, const GrVec3& minPoint, const GrVec3& maxPoint);
// Points read with a byte stride; no points give the empty bound.
void  GrBoundFromPoints(GrBound* bound, uint32_t count, const void* points, uint32_t stride);
// At least one sphere; non-finite input gives the empty bound.
void  GrBoundFromSpheres(GrBound* bound, uint32_t count, const GrSphere* spheres);
float GrBoundPlaneDistance(const GrBound* bound, const GrPlane& plane);
bool  GrBoundIntersectsBox(const GrBound* bound, const GrVec3& minPoint, const GrVec3& maxPoint);
// 1 when the bound may be visible through the five planes (positive side
// outside; 4 the far plane) and is hidden by no occluder volume (five planes
// each); depth runs from 1 (touching the far plane) down to 1/1024 at the
// depth range in front of it.
uint32_t GrBoundCullFrustum(const GrBound* bound, const GrPlane* planes, float depthRange, uint32_t occluderCount,
                            const GrPlane* occluders, float* outDepth);
bool  GrSphereIntersectsCone(const GrSphere* sphere, const GrVec3& apex, const GrVec3& axis, float slope);
// Distance along a unit ray to the sphere: 0 from inside, +infinity on a miss.
float GrSphereRayDistance(const GrSphere* sphere, const GrVec3& origin, const GrVec3& direction);

// Rows (a, b, t) of a 2D transform: (a, b, 0, t) twice, then (0, 0, 1, 0).
void   GrMatrixSet2d(GrMatrix* m, const float xRow[3], const float yRow[3]);
float  GrMatrixGetMaxScale(const GrMatrix* m);
void   GrMatrixRotateVector(const GrMatrix* m, GrVec3* out, const GrVec3& v);
// The frame of a ray: x = up x direction, y = direction x x, z = direction;
// the start at the origin.
void   GrMatrixRayFrame(GrMatrix* m, const GrVec3& start, const GrVec3& direction, const GrVec3& up);

