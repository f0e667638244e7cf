// Bounds, spheres and the small matrix helpers of the geometry objects.
//
// Square roots here are the base library's table-driven ones; the bound
// invariant (the radius reaches at least one half-extent) allows for their
// error with a tolerance of 1.
#include "engine/gr/grbound/GrBound.h"

#include "base/os/Err.h"

#include <cmath>
#include <limits>

namespace {

// Builds bounds that pair a box with a sphere around the same centre, and tests them against
// boxes, frustums and occluders; sphere tests against cones and rays and a few matrix helpers
// follow. The builders set the box first, as the radius is measured from its centre. The frustum
// test relies on both shapes, using the cheap sphere to reject and the box to refine. Planes give
// positive distances on their outer side, and the distances are true lengths only for unit
// normals.
constexpr float TOLERANCE = 1.0f;

// The table square root; exactly 0 for 0 (a point or a flat box), and
// non-finite values kept as they are (so that the bound check sees them).
float Sqrt(float v) {
    // NaN fails this comparison and goes on to the finite test; a negative value gives 0 and never
    // reaches the table.
    if (v <= 0)
        return 0;
    if (!std::isfinite(v))
        return v;
    MathSqrt(&v);
    return v;
}

float Dot(const GrVec3& a, const GrVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
GrVec3 Sub(const GrVec3& a, const GrVec3& b) { return GrVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
GrVec3 Cross(const GrVec3& a, const GrVec3& b) {
    return GrVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// One half-extent within reach is enough. A NaN radius fails all three comparisons, so the check
// also catches broken input.
bool Holds(const GrBound* b) {
    return b->radius + TOLERANCE >= b->extent.x || b->radius + TOLERANCE >= b->extent.y ||
           b->radius + TOLERANCE >= b->extent.z;
}

void SetBox(GrBound* b, const GrVec3& lo, const GrVec3& hi) {
    b->centre = GrVec3{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    b->extent = GrVec3{(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
}

float PlaneDistance(const GrPlane& p, const GrVec3& c) { return p.x * c.x + p.y * c.y + p.z * c.z + p.distance; }

}  // namespace

// The radius is the half-diagonal: half-extents 3, 4 and 0 give about 5.
void GrBoundFromBox(GrBound* bound, const GrVec3& lo, const GrVec3& hi) {
    SetBox(bound, lo, hi);
    bound->radius = Sqrt(Dot(bound->extent, bound->extent));
    ASSERT(Holds(bound));
}

// The first pass finds the box, the second the point furthest from its centre. That can be tighter
// than the half-diagonal: four points 2 away along x and y give 2, not 2.83. No points leave a
// cleared bound.
void GrBoundFromPoints(GrBound* bound, uint32_t count, const void* points, uint32_t stride) {
    *bound = GrBound{};
    if (!count)
        return;
    const uint8_t* p = (const uint8_t*)points;
    GrVec3         lo = *(const GrVec3*)p, hi = lo;
    for (uint32_t i = 1; i < count; ++i) {
        // The stride is in bytes, so the points can sit inside larger vertices, provided each
        // starts with its position.
        const GrVec3& v = *(const GrVec3*)(p + (size_t)i * stride);
        lo = GrVec3{std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = GrVec3{std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    SetBox(bound, lo, hi);
    float best = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const GrVec3 d = Sub(*(const GrVec3*)(p + (size_t)i * stride), bound->centre);
        // Compares squared distances, so one root at the end is enough.
        best = std::max(best, Dot(d, d));
    }
    bound->radius = Sqrt(best);
    ASSERT(Holds(bound));
}

// Encloses the box around all spheres, so even a single sphere of radius 1 yields a radius of
// about 1.73.
void GrBoundFromSpheres(GrBound* bound, uint32_t count, const GrSphere* spheres) {
    ASSERT(count);
    GrVec3 lo = Sub(spheres[0].centre, GrVec3{spheres[0].radius, spheres[0].radius, spheres[0].radius});
    GrVec3 hi = GrVec3{spheres[0].centre.x + spheres[0].radius, spheres[0].centre.y + spheres[0].radius,
                       spheres[0].centre.z + spheres[0].radius};
    for (uint32_t i = 1; i < count; ++i) {
        const GrSphere& s = spheres[i];
        lo = GrVec3{std::min(lo.x, s.centre.x - s.radius), std::min(lo.y, s.centre.y - s.radius),
                    std::min(lo.z, s.centre.z - s.radius)};
        hi = GrVec3{std::max(hi.x, s.centre.x + s.radius), std::max(hi.y, s.centre.y + s.radius),
                    std::max(hi.z, s.centre.z + s.radius)};
    }
    SetBox(bound, lo, hi);
    bound->radius = Sqrt(Dot(bound->extent, bound->extent));
    // A result that fails the check, such as a NaN radius, is replaced by a cleared bound instead
    // of stopping on an assert.
    if (!Holds(bound))
        *bound = GrBound{};
}

float GrBoundPlaneDistance(const GrBound* bound, const GrPlane& plane) { return PlaneDistance(plane, bound->centre); }

bool GrBoundIntersectsBox(const GrBound* b, const GrVec3& lo, const GrVec3& hi) {
    const float c[3] = {b->centre.x, b->centre.y, b->centre.z}, e[3] = {b->extent.x, b->extent.y, b->extent.z};
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // The strict comparison means boxes that merely touch do not intersect, and the negated
        // form also rejects a bound holding NaN.
        if (!(std::max(c[i] - e[i], l[i]) < std::min(c[i] + e[i], h[i])))
            return false;
    }
    return true;
}

// Returns 0 when the bound is culled, otherwise 1 with a depth. Sphere tests come first, then a
// box test for the planes marked in the mask, and last the occluders.
uint32_t GrBoundCullFrustum(const GrBound* b, const GrPlane* planes, float depthRange, uint32_t occluderCount,
                            const GrPlane* occluders, float* outDepth) {
    const float r = b->radius;
    // A sphere of the smallest half-extent fits inside the box. If it reaches a plane, the box
    // does too, so the corner test is needed only for distances above e.
    const float e = std::min(b->extent.x, std::min(b->extent.y, b->extent.z));
    ASSERT(e <= r);
    *outDepth = 0;
    const float w = PlaneDistance(planes[4], b->centre);
    // With radius 2 and a range of 100, bounds are culled above 2 and below -102.
    if (w > r || w < -r - depthRange)
        return 0;
    // Bit k of the mask stands for planes[k], so 16 marks planes[4].
    uint32_t mask = w > e ? 16 : 0;
    for (uint32_t side = 0; side < 2; ++side) {
        const float f = PlaneDistance(planes[side], b->centre);
        if (f > r)
            return 0;
        // The partner plane, two further on, is tested only when the sphere lies wholly inside
        // this one.
        if (f < -r) {
            const float g = PlaneDistance(planes[side + 2], b->centre);
            if (g > r)
                return 0;
            if (g > e)
                mask |= 4u << side;
        } else if (f > e) {
            mask |= 1u << side;
        }
    }
    for (uint32_t k = 0; k < 5; ++k) {
        if (!(mask & (1u << k)))
            continue;
        const GrPlane& p = planes[k];
        // Picks the corner furthest against the normal. If even that one is outside, the whole box
        // is.
        const GrVec3   corner{p.x > 0 ? b->centre.x - b->extent.x : b->centre.x + b->extent.x,
                            p.y > 0 ? b->centre.y - b->extent.y : b->centre.y + b->extent.y,
                            p.z > 0 ? b->centre.z - b->extent.z : b->centre.z + b->extent.z};
        if (PlaneDistance(p, corner) > 0)
            return 0;
    }
    // Each occluder is a group of five planes, and hides the bound only if the sphere is wholly
    // inside all five.
    for (uint32_t o = 0; o < occluderCount; ++o) {
        const GrPlane* volume = occluders + 5 * o;
        bool           hidden = true;
        for (uint32_t k = 0; k < 5 && hidden; ++k)
            hidden = PlaneDistance(volume[k], b->centre) <= -r;
        if (hidden)
            return 0;
    }
    // Maps w = r to 1 and w = r - depthRange to 1/1024, so nearer bounds get larger values; those
    // reaching past the far end fall below that. An infinite range makes this NaN, which is
    // replaced by 1/1024.
    const float depth = (w + depthRange - r) * (1023.0f / 1024.0f) / depthRange + 1.0f / 1024.0f;
    *outDepth = std::isnan(depth) ? 1.0f / 1024.0f : depth;
    return 1;
}

// The distance t of the sphere's centre along a unit axis from its start
// (0 when behind it) and the squared distance of the centre from the axis
// (from the start when behind it).
static float GrAxisDistances(const GrSphere* s, const GrVec3& start, const GrVec3& axis, float* q2) {
    const GrVec3 d = Sub(s->centre, start);
    const float  t = Dot(d, axis);
    // Behind the start, the start itself is the closest point, so the distance is measured from
    // there.
    if (t <= 0) {
        *q2 = Dot(d, d);
        return 0;
    }
    const GrVec3 off = Sub(d, GrVec3{axis.x * t, axis.y * t, axis.z * t});
    *q2 = Dot(off, off);
    return t;
}

// The cone's radius at distance t is t * slope. At t = 10, slope 0.5 and sphere radius 1, a hit
// needs the centre within 6 of the axis. Behind the apex, only a sphere that reaches the apex
// counts.
bool GrSphereIntersectsCone(const GrSphere* s, const GrVec3& apex, const GrVec3& axis, float slope) {
    float       q2;
    const float t = GrAxisDistances(s, apex, axis, &q2);
    return t * slope + s->radius >= Sqrt(q2);
}

// Gives the distance to the entry point: a centre 10 ahead and 3 to the side with radius 5 gives
// 10 - 4 = 6. A miss gives infinity, and a start inside the sphere gives 0.
float GrSphereRayDistance(const GrSphere* s, const GrVec3& origin, const GrVec3& direction) {
    float       q2;
    const float t = GrAxisDistances(s, origin, direction, &q2);
    const float r2 = s->radius * s->radius;
    // Must come before the root, whose argument would be negative on a miss.
    if (r2 < q2)
        return std::numeric_limits<float>::infinity();
    const float dist = t - Sqrt(r2 - q2);
    return dist < 0 ? 0 : dist;
}

void GrMatrixSet2d(GrMatrix* m, const float xRow[3], const float yRow[3]) {
    // The third value of each input row is the translation and goes to the fourth column; z passes
    // through unchanged.
    const float r0[4] = {xRow[0], xRow[1], 0, xRow[2]}, r1[4] = {yRow[0], yRow[1], 0, yRow[2]}, r2[4] = {0, 0, 1, 0};
    GrMatrixSetRows(m, r0, r1, r2);
    // Classified on the two rows of two: the fixed third row neither rotates
    // nor scales.
    uint32_t flags = (xRow[1] != 0 || yRow[0] != 0) ? (uint32_t)GR_MATRIX_ROTATION : 0u;
    const float l0 = xRow[0] * xRow[0] + xRow[1] * xRow[1], l1 = yRow[0] * yRow[0] + yRow[1] * yRow[1];
    // The tolerance applies to squared lengths. Rows of length 2 and 2 give 4 and 4 and set only
    // the scale flag; 2 and 3 give 4 and 9 and set both.
    if (std::fabs(l0 - 1) > 0.01f || std::fabs(l1 - 1) > 0.01f) {
        flags |= GR_MATRIX_SCALE;
        if (std::fabs(l0 - l1) > 0.01f)
            flags |= GR_MATRIX_NON_UNIFORM_SCALE;
    }
    m->flags = flags;
}

// Trusts the flags instead of the rows, so they must be up to date. Without the non-uniform flag
// the first row speaks for all three.
float GrMatrixGetMaxScale(const GrMatrix* m) {
    if (!(m->flags & GR_MATRIX_SCALE))
        return 1.0f;
    float best = 0;
    const uint32_t rows = (m->flags & GR_MATRIX_NON_UNIFORM_SCALE) ? 3 : 1;
    for (uint32_t r = 0; r < rows; ++r)
        best = std::max(best, m->m[r][0] * m->m[r][0] + m->m[r][1] * m->m[r][1] + m->m[r][2] * m->m[r][2]);
    return Sqrt(best);
}

void GrMatrixRotateVector(const GrMatrix* m, GrVec3* out, const GrVec3& v) { *out = GrMatrixTransformVector(m, v); }

// Builds a transform that moves start to the origin and turns direction onto the z axis. Direction
// must have unit length, as it is copied in as it is, and up must not be parallel to it, or the
// cross product is zero.
void GrMatrixRayFrame(GrMatrix* m, const GrVec3& start, const GrVec3& direction, const GrVec3& up) {
    GrVec3 x, y;
    MathNormalize(&x, Cross(up, direction));
    MathNormalize(&y, Cross(direction, x));
    const GrVec3 rows[3] = {x, y, direction};
    for (int r = 0; r < 3; ++r) {
        m->m[r][0] = rows[r].x;
        m->m[r][1] = rows[r].y;
        m->m[r][2] = rows[r].z;
        // The translation cancels the start point: start (0, 0, 5) with direction (0, 0, 1) gives
        // -5 in the third row.
        m->m[r][3] = -Dot(rows[r], start);
    }
    m->flags = GR_MATRIX_ROTATION;
}
