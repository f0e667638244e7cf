// Ray, cone and cylinder queries on geometry sets: how far along a unit
// direction from a start point a thin ray, a cone (x^2 + y^2 <= (slope z)^2
// about the direction) or a cylinder first touches a geoset's triangles that
// face the start, and which triangles a ray or cylinder touches at all.
//
// A query only ever lowers *distance; true means it did. Vertices are moved
// into a frame whose z axis is the direction; whole geosets and single
// triangles are rejected by outcodes and by facing before the exact test.
// Degenerate triangles (no area) are never hit. Game thread only.
#pragma once
#include "engine/gr/grgeo/GrGeo.h"
#include "base/rtl/Array.h"

// out = a x b.
void MathCross3f(float out[3], const float a[3], const float b[3]);

// Through the current world transform; slope 0 is the ray.
bool GrGeosetIntersectCone(HGrGeoset geoset, const GrVec3& start, const GrVec3& direction, float slope,
                           float* distance);
// Through the current world transform; radius 0 is the ray.
bool GrGeosetIntersectCylinder(HGrGeoset geoset, const GrVec3& start, const GrVec3& direction, float radius,
                               float* distance);
// Appends three points (the geoset's own positions) per triangle the ray
// (radius 0) or the cylinder touches, with no far limit.
void GrGeosetGetHitTriangles(HGrGeoset geoset, const GrVec3& start, const GrVec3& direction, float radius,
                             TArray<GrVec3>* positions);
// Group g's vertices through groupMatrices[g]; slope 0 is the ray.
bool IGrGeosetIntersect(IGrGeoset* geoset, const GrMatrix* groupMatrices, const GrVec3& start,
                        const GrVec3& direction, float slope, float* distance);
