// Small vector arithmetic on GrVec3 for the geometry and effect objects.
#pragma once
#include "engine/gr/Gr.h"

namespace grvec {

// Plain component arithmetic that returns new values, so a result can be assigned to one of its
// own operands.
inline GrVec3 Add(const GrVec3& a, const GrVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline GrVec3 Sub(const GrVec3& a, const GrVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline GrVec3 Mul(const GrVec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float  Dot(const GrVec3& a, const GrVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: x cross y gives z, and swapping the operands negates the result.
inline GrVec3 Cross(const GrVec3& a, const GrVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline GrVec3 Vec(const float v[3]) { return {v[0], v[1], v[2]}; }
inline GrVec3 Translation(const GrMatrix& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }
// Works on each axis separately, so the result may be neither input: (1,5,0) and (2,3,0) give
// (1,3,0).
inline GrVec3 Min(const GrVec3& a, const GrVec3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
inline GrVec3 Max(const GrVec3& a, const GrVec3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

}  // namespace grvec
