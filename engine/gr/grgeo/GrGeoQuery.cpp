// Ray, cone and cylinder queries on geometry sets. In the query frame a
// point p becomes (X . (p - start), Y . (p - start), direction . (p - start)):
// the ray is the z axis, the cylinder x^2 + y^2 <= r^2 and the cone
// x^2 + y^2 <= (s z)^2.
#include "engine/gr/grgeo/GrGeoQuery.h"
#include "engine/gr/GrVec.h"

#include "base/os/Err.h"
#include "base/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace grvec;


// Each query takes the same path: MoveIntoFrame writes the vertices into s_frame, Survivors gives
// them outcodes in s_codes and drops triangles that cannot touch, and ExactTest measures the rest.
// Nearest keeps the lowest z found, while GrGeosetGetHitTriangles collects each triangle touched.
// Both scratch arrays are shared, so one query must finish before another starts. The shape picks
// the outcode planes as well as the exact test.
enum Shape { SHAPE_RAY, SHAPE_CYLINDER, SHAPE_CONE };

struct Query {
    Shape shape;
    float size;  // cylinder radius or cone slope
};

// Scratch shared by every query: frame positions and outcodes.
std::vector<GrVec3>  s_frame;
std::vector<uint8_t> s_codes;

// Bits 1 and 2 are the two sides in x, 4 and 8 those in y, 0x10 is behind the start and 0x20
// beyond distance. A bit shared by all three corners discards the triangle, because each bit
// stands for one side of a plane that the shape does not cross.
uint8_t Outcode(const Query& q, const GrVec3& p, float distance) {
    uint8_t code = 0;
    switch (q.shape) {
    case SHAPE_RAY:
        code = (p.x < 0.0f ? 1 : 2) | (p.y < 0.0f ? 4 : 8);
        break;
    case SHAPE_CYLINDER:
        code = (p.x < -q.size ? 1 : p.x > q.size ? 2 : 0) | (p.y < -q.size ? 4 : p.y > q.size ? 8 : 0);
        break;
    case SHAPE_CONE:
        if (p.z > 0.0f) {
            const float e = q.size * p.z;
            code = (p.x < -e ? 1 : p.x > e ? 2 : 0) | (p.y < -e ? 4 : p.y > e ? 8 : 0);
        } else {
            // At or behind the apex the cone has no width, so the signs of x and y pick the side.
            // A point with x < 0 and z <= 0 still satisfies x < -slope z, as does a code 1 vertex
            // in front, so the stretch between them misses the cone.
            code = 0x10 | (p.x < 0.0f ? 1 : 2) | (p.y < 0.0f ? 4 : 8);
        }
        return p.z > distance ? (uint8_t)(code | 0x20) : code;
    }
    if (p.z < 0.0f)
        code |= 0x10;
    if (p.z > distance)
        code |= 0x20;
    return code;
}

// The vertices in use into the frame: group g through R x (the one matrix,
// else groupMatrices[g]). The count moved.
uint32_t MoveIntoFrame(IGrGeoset* geoset, const GrMatrix* one, const GrMatrix* groupMatrices, const GrVec3& start,
                       const GrVec3& direction) {
    const uint32_t n = IGrGeosetGetVertexCount(geoset);
    if (!n)
        return 0;
    // The up axis must not be parallel to direction, or it could not fix the frame's x and y:
    // direction (0, 1, 0) takes the x axis and (1, 0, 0) the y axis.
    const GrVec3 up = std::fabs(direction.y) > std::fabs(direction.x) ? GrVec3{1, 0, 0} : GrVec3{0, 1, 0};
    GrMatrix     R;
    GrMatrixRayFrame(&R, start, direction, up);
    if (s_frame.size() < n) {
        s_frame.resize(n);
        s_codes.resize(n);
    }
    const uint8_t*  vertices = static_cast<const uint8_t*>(IGrGeosetGetVertices(geoset));
    const uint32_t  size = GrFvfGetVertexSize(IGrGeosetGetFvf(geoset));
    const uint32_t* counts = IGrGeosetGetGroupVertexCounts(geoset);
    uint32_t        first = 0;
    for (uint32_t g = 0; g < IGrGeosetGetGroupCount(geoset) && first < n; ++g) {
        GrMatrix M;
        GrMatrixMultiply(&M, &R, one ? one : &groupMatrices[g]);
        const uint32_t count = std::min(counts[g], n - first);
        for (uint32_t i = first; i < first + count; ++i) {
            GrVec3 p;
            memcpy(&p, vertices + (size_t)i * size, sizeof(p));
            s_frame[i] = GrMatrixTransformPoint(&M, p);
        }
        first += counts[g];
    }
    return std::min(first, n);
}

inline float CrossZ(const GrVec3& a, const GrVec3& b) { return a.x * b.y - a.y * b.x; }

void RayTriangle(const GrVec3& T0, const GrVec3& T1, const GrVec3& T2, float* d) {
    const GrVec3* T[3] = {&T0, &T1, &T2};
    for (int k = 0; k < 3; ++k) {
        const GrVec3& a = *T[k];
        const GrVec3& b = *T[(k + 1) % 3];
        // Positive means the axis passes left of edge a to b, which is outside a clockwise
        // triangle. For (-1, -1), (0, 1), (1, -1) the first edge gives 1 * 1 - 2 * 1 = -1 and the
        // test goes on; 0 is on the edge and counts as a hit.
        if ((b.x - a.x) * (-a.y) - (b.y - a.y) * (-a.x) > 0.0f)
            return;
    }
    float n[3];
    const GrVec3 e1 = Sub(T1, T0), e2 = Sub(T2, T0);
    MathCross3f(n, &e1.x, &e2.x);
    float lengthSq = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    if (!(lengthSq > 0.0f) || !std::isfinite(lengthSq))
        return;  // no area: no normal
    MathRecipSqrt(&lengthSq);
    const GrVec3 normal{n[0] * lengthSq, n[1] * lengthSq, n[2] * lengthSq};
    const float  zmin = std::min({T0.z, T1.z, T2.z}), zmax = std::max({T0.z, T1.z, T2.z});
    float        hit = zmin;
    if (normal.z != 0.0f) {
        const float z = Dot(normal, T0) / normal.z;
        if (std::isnan(z))
            return;
        // Rounding on a nearly edge-on plane can throw z far off; the clamp keeps the hit between
        // the nearest and the farthest corner.
        hit = std::min(std::max(z, zmin), zmax);
    }
    *d = std::min(*d, hit);
}

// The lowest z of the part of an edge S + uD (u in 0..1) inside the shape,
// from the roots of a u^2 + b u + k = 0 (inside where it is <= 0).
void EdgeContact(float a, float b, float k, const GrVec3& S, const GrVec3& D, float* d) {
    const float disc = b * b - 4.0f * a * k;
    if (disc < 0.0f)
        return;
    float u1, u2;
    // With a = 0 the equation is linear and root is |b|, so both forms reduce to -k / b. If b is 0
    // too, the division gives infinity or NaN, which fails both range tests below.
    if (a == 0.0f) {
        const float root = std::sqrt(disc);
        u1 = u2 = b > 0.0f ? 2.0f * k / (-b - root) : 2.0f * k / (root - b);
    } else {
        const float root = std::sqrt(disc);
        u1 = (-b - root) / (2.0f * a);
        u2 = (-b + root) / (2.0f * a);
        if (u1 > u2)
            std::swap(u1, u2);
    }
    const bool in1 = u1 >= 0.0f && u1 <= 1.0f, in2 = u2 >= 0.0f && u2 <= 1.0f;
    float      candidate;
    // An edge wholly inside a cylinder also ends here. Its two corners are still measured by the
    // neighbouring edges, which cross the wall on their way to the third corner.
    if (!in1 && !in2)
        return;
    // z changes linearly, so its minimum is at one end of the inside part. A cylinder of radius 1
    // with S = (-2, 0, 4) and D = (4, 0, 4) gives a = 16, b = -16, k = 3, so u = 0.25 and 0.75,
    // and the rising edge touches at 4 + 0.25 * 4 = 5. With one root in range, that part runs from
    // u1 to the edge's end or from its start to u2.
    if (in1 && in2)
        candidate = D.z > 0.0f ? S.z + u1 * D.z : S.z + u2 * D.z;
    else if (D.z < 0.0f)
        candidate = in1 ? S.z + D.z : S.z + u2 * D.z;
    else
        candidate = in1 ? S.z + u1 * D.z : S.z;
    *d = std::min(*d, candidate);
}

void EdgeTest(const Query& q, const GrVec3& S, const GrVec3& D, float* d) {
    if (q.shape == SHAPE_CYLINDER) {
        const float r = q.size;
        // An edge along the axis makes a and b both 0, so it is inside or outside as a whole, and
        // its lower end counts.
        if (D.x * D.x + D.y * D.y == 0.0f) {
            if (S.x * S.x + S.y * S.y - r * r <= 0.0f)
                *d = std::min(*d, D.z > 0.0f ? S.z : S.z + D.z);
            return;
        }
        EdgeContact(D.x * D.x + D.y * D.y, 2.0f * (S.x * D.x + S.y * D.y), S.x * S.x + S.y * S.y - r * r, S, D, d);
        return;
    }
    const float s2 = q.size * q.size;
    EdgeContact(D.x * D.x + D.y * D.y - s2 * D.z * D.z, 2.0f * (S.x * D.x + S.y * D.y - s2 * S.z * D.z),
                S.x * S.x + S.y * S.y - s2 * S.z * S.z, S, D, d);
}

// Cylinder and cone: the vertices, the plane's first contact, the edges.
void VolumeTriangle(const Query& q, const GrVec3& T0, const GrVec3& T1, const GrVec3& T2, float* d) {
    const float zmin = std::min({T0.z, T1.z, T2.z});
    if (zmin >= *d)
        return;
    const GrVec3* T[3] = {&T0, &T1, &T2};
    bool          allInside = true;
    for (const GrVec3* p : T) {
        const float across = p->x * p->x + p->y * p->y;
        allInside &= q.shape == SHAPE_CYLINDER ? across <= q.size * q.size : (q.size * p->z) * (q.size * p->z) >= across;
    }
    if (allInside) {
        *d = zmin;
        return;
    }
    MathPlane plane;
    MathPlaneFromPoints(&plane, T0, T1, T2);
    const float a = plane.x, b = plane.y, c = plane.z, pd = plane.distance;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(pd))
        return;  // no area: no plane
    if (c != 0.0f) {
        GrVec3 P{0.0f, 0.0f, 0.0f};
        float  t = -c * pd;
        if (a != 0.0f || b != 0.0f) {
            const float u = std::sqrt(a * a + b * b);
            if (q.shape == SHAPE_CYLINDER) {
                // With c below 0 the plane comes nearest on the rim opposite (a, b). Radius 1 and
                // the plane (0.6, 0, -0.8) with pd = 8 give P = (-1, 0) and t = 7.4 / 0.8 = 9.25,
                // against 10 on the axis.
                P = GrVec3{-q.size * a / u, -q.size * b / u, 0.0f};
                t = -(a * P.x + b * P.y + pd) / c;
            } else {
                // t0 is the plane's z on the axis, and rho solves rho = size * t, the cone's
                // radius at the contact. For the plane (0.6, 0, -0.8) with pd = 8 and slope 0.5,
                // t0 = 10, rho = 5 / 1.375 = 3.64 and t = 7.27.
                const float t0 = -pd / c, rho = t0 * q.size / (1.0f - (u / c) * q.size);
                t = t0 + (u / c) * rho;
                P = GrVec3{-rho * a / u, -rho * b / u, 0.0f};
            }
        }
        if (t >= *d)
            return;
        // P must project into the clockwise triangle, borders included. Otherwise the nearest
        // touch, if there is one, lies on an edge, and the three edge tests look for it there.
        if (CrossZ(Sub(T1, T0), Sub(P, T0)) <= 0.0f && CrossZ(Sub(T2, T1), Sub(P, T1)) <= 0.0f &&
            CrossZ(Sub(T0, T2), Sub(P, T2)) <= 0.0f) {
            *d = t;
            return;
        }
    }
    EdgeTest(q, T0, Sub(T1, T0), d);
    EdgeTest(q, T1, Sub(T2, T1), d);
    EdgeTest(q, T2, Sub(T0, T2), d);
}

void ExactTest(const Query& q, const GrVec3& T0, const GrVec3& T1, const GrVec3& T2, float* d) {
    if (q.shape == SHAPE_RAY)
        RayTriangle(T0, T1, T2, d);
    else
        VolumeTriangle(q, T0, T1, T2, d);
}

// Calls visit(triangle index) for every triangle that survives the outcode
// and facing rejections; false when the whole geoset was rejected.
template <class Visit>
bool Survivors(IGrGeoset* geoset, const Query& q, uint32_t n, float distance, Visit visit) {
    uint8_t all = 0x3F;
    for (uint32_t i = 0; i < n; ++i) {
        s_codes[i] = Outcode(q, s_frame[i], distance);
        all &= s_codes[i];
    }
    if (all)
        return false;
    const uint16_t* ix = IGrGeosetGetIndices(geoset);
    const uint32_t  count = IGrGeosetGetIndexCount(geoset);
    for (uint32_t t = 0; t + 3 <= count; t += 3) {
        const uint16_t i0 = ix[t], i1 = ix[t + 1], i2 = ix[t + 2];
        // Past n the scratch arrays hold leftovers of an earlier, larger geoset or nothing at all.
        if (i0 >= n || i1 >= n || i2 >= n)
            continue;
        if (s_codes[i0] & s_codes[i1] & s_codes[i2] & 0x3F)
            continue;
        const GrVec3 &T0 = s_frame[i0], &T1 = s_frame[i1], &T2 = s_frame[i2];
        // Clockwise triangles in the frame's x and y stay, as do edge-on ones, whose value is 0:
        // (-1, -1), (0, 1), (1, -1) gives -4. RayTriangle and VolumeTriangle rely on this winding.
        if ((T0.y - T1.y) * (T2.x - T1.x) - (T2.y - T1.y) * (T0.x - T1.x) > 0.0f)
            continue;  // faces away from the start
        visit(t);
    }
    return true;
}

// *distance goes in as the far limit and is written only when a hit lies below it. The outcodes
// use that first limit throughout, while d drops with each hit and tightens the later exact tests.
// groupMatrices is read only when one is null.
bool Nearest(IGrGeoset* geoset, const GrMatrix* one, const GrMatrix* groupMatrices, const GrVec3& start,
             const GrVec3& direction, const Query& q, float* distance) {
    const uint32_t n = MoveIntoFrame(geoset, one, groupMatrices, start, direction);
    if (!n)
        return false;
    float           d = *distance;
    const uint16_t* ix = IGrGeosetGetIndices(geoset);
    Survivors(geoset, q, n, *distance, [&](uint32_t t) {
        ExactTest(q, s_frame[ix[t]], s_frame[ix[t + 1]], s_frame[ix[t + 2]], &d);
    });
    if (!(d < *distance))
        return false;
    *distance = d;
    return true;
}

IGrGeoset* GeosetFromHandle(HGrGeoset handle) {
    IGrIdObject* object = IGrGeometryFromHandle(handle);
    ASSERT(object && "ptr");
    return object && object->m_type == DDI_ID_GEOSET ? reinterpret_cast<IGrGeoset*>(object) : nullptr;
}

// Size 0 turns either volume into the ray test, so the tests above never see a cylinder or cone
// without width.
Query Shaped(Shape shape, float size) { return size == 0.0f ? Query{SHAPE_RAY, 0.0f} : Query{shape, size}; }

}  // namespace

void MathCross3f(float out[3], const float a[3], const float b[3]) {
    const float x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

bool GrGeosetIntersectCone(HGrGeoset geoset, const GrVec3& start, const GrVec3& direction, float slope,
                           float* distance) {
    IGrGeoset* g = GeosetFromHandle(geoset);
    return g && Nearest(g, IGrTransformGetMatrix(GR_TRANSFORM_WORLD), nullptr, start, direction,
                        Shaped(SHAPE_CONE, slope), distance);
}

bool GrGeosetIntersectCylinder(HGrGeoset geoset, const GrVec3& start, const GrVec3& direction, float radius,
                               float* distance) {
    IGrGeoset* g = GeosetFromHandle(geoset);
    return g && Nearest(g, IGrTransformGetMatrix(GR_TRANSFORM_WORLD), nullptr, start, direction,
                        Shaped(SHAPE_CYLINDER, radius), distance);
}

bool IGrGeosetIntersect(IGrGeoset* geoset, const GrMatrix* groupMatrices, const GrVec3& start,
                        const GrVec3& direction, float slope, float* distance) {
    return Nearest(geoset, nullptr, groupMatrices, start, direction, Shaped(SHAPE_CONE, slope), distance);
}

void GrGeosetGetHitTriangles(HGrGeoset geoset, const GrVec3& start, const GrVec3& direction, float radius,
                             TArray<GrVec3>* positions) {
    IGrGeoset* g = GeosetFromHandle(geoset);
    if (!g)
        return;
    const uint32_t n = MoveIntoFrame(g, IGrTransformGetMatrix(GR_TRANSFORM_WORLD), nullptr, start, direction);
    if (!n)
        return;
    const Query     q = Shaped(SHAPE_CYLINDER, radius);
    const uint16_t* ix = IGrGeosetGetIndices(g);
    const uint8_t*  vertices = static_cast<const uint8_t*>(IGrGeosetGetVertices(g));
    const uint32_t  size = GrFvfGetVertexSize(IGrGeosetGetFvf(g));
    Survivors(g, q, n, MATH_INF, [&](uint32_t t) {
        // Each triangle starts from infinity again, so a near one does not hide those behind it.
        // The points added come from the stored vertices, because s_frame holds them in the query
        // frame.
        float d = MATH_INF;
        ExactTest(q, s_frame[ix[t]], s_frame[ix[t + 1]], s_frame[ix[t + 2]], &d);
        if (!(d < MATH_INF))
            return;
        for (uint32_t k = 0; k < 3; ++k) {
            GrVec3 p;
            memcpy(&p, vertices + (size_t)ix[t + k] * size, sizeof(p));
            positions->Add(p);
        }
    });
}
