// View and projection builders and the mapping between screen and world.
//
// A projection's rows give x', y' and w' of an eye-space point; the screen
// position is (x'/w', y'/w') in -1..1 with +y up, and w' is the depth in units
// of the far distance. Perspective projections put the near plane at 1/1024
// of the far distance. Every builder multiplies through the apply step of the
// transform stacks, handing the exact inverse of its matrix along.
#include "engine/gr/GrInt.h"

#include "base/rtl/Math.h"

#include <cmath>

// Builds view and projection matrices in closed form, each together with its inverse, and hands
// both to IGrTransformApply with flags telling what the matrix contains. The perspective builders
// first work out a window on the far plane and then go through GrTransformFrustum. The screen
// functions run the other way: they undo the projection with the stored inverse and then undo the
// view, so their results depend on the transforms set at the time of the call.
static const float GR_ASPECT_CAP = 1.777778f;
static const float GR_NEAR_FRACTION = 0.0009765625f;

static float GrDot(const GrVec3& a, const GrVec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

static GrVec3 GrCross(const GrVec3& a, const GrVec3& b) {
    return GrVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

static GrVec3 GrNormalize(const GrVec3& v) {
    // The vector must not have zero length, as the reciprocal would be infinite.
    float r = 1.0f / sqrtf(GrDot(v, v));
    return GrVec3{v.x * r, v.y * r, v.z * r};
}

void GrTransformLookAt(uint32_t transform, const GrVec3& eye, const GrVec3& target, const GrVec3& up) {
    float upMag = sqrtf(GrDot(up, up));
    ASSERT(fabs(upMag - 1.0f) < 0.01f);
    // Points from the eye to the target, so depth grows forward. The two positions must differ.
    GrVec3 f = GrNormalize(GrVec3{target.x - eye.x, target.y - eye.y, target.z - eye.z});
    // With up (0,1,0) and f (0,0,1) this gives s = (1,0,0), and the next line gives u = (0,1,0).
    // An up vector parallel to f has a zero cross product, which cannot be normalized.
    GrVec3 s = GrNormalize(GrCross(up, f));
    GrVec3 u = GrNormalize(GrCross(f, s));
    const float rows[3][4] = {
        {s.x, s.y, s.z, -GrDot(s, eye)},
        {u.x, u.y, u.z, -GrDot(u, eye)},
        {f.x, f.y, f.z, -GrDot(f, eye)},
    };
    // The three axes are orthonormal, so the inverse rotation is the transpose, and the eye
    // position itself is the translation.
    const float inv[3][4] = {
        {s.x, u.x, f.x, eye.x},
        {s.y, u.y, f.y, eye.y},
        {s.z, u.z, f.z, eye.z},
    };
    IGrTransformApply(transform, rows, GR_MATRIX_ROTATION, inv);
}

void GrTransformFrustum(uint32_t transform, const GrRect* rect, float farDist) {
    ASSERT(transform != GR_TRANSFORM_VIEW);
    float w = rect->x1 - rect->x0, h = rect->y1 - rect->y0;
    // The window lies at farDist, and its off-centre shift sits in the depth column because it
    // grows with distance. For x from -100 to 300 and farDist 1000, cx is -0.0005; the point x =
    // 300 at depth 1000 gives 1.5 - 0.5 = 1, the right edge.
    float cx = -(rect->x1 + rect->x0) / (w * farDist);
    float cy = -(rect->y1 + rect->y0) / (h * farDist);
    const float rows[3][4] = {{2.0f / w, 0, cx, 0}, {0, 2.0f / h, cy, 0}, {0, 0, 1.0f / farDist, 0}};
    const float inv[3][4] = {
        {w / 2, 0, (rect->x1 + rect->x0) / 2, 0},
        {0, h / 2, (rect->y1 + rect->y0) / 2, 0},
        {0, 0, farDist, 0},
    };
    uint32_t flags = GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE;
    // A window centred on the axis leaves both terms at zero and needs no shear flag.
    if (cx != 0.0f || cy != 0.0f)
        flags |= GR_MATRIX_SHEAR;
    IGrTransformApply(transform, rows, flags, inv);
}

void GrTransformOrtho(uint32_t transform, const GrRect* rect, float farDist) {
    float w = rect->x1 - rect->x0, h = rect->y1 - rect->y0;
    // The shift is in the last column here, so it is the same at every depth. For x from 0 to 200,
    // x = 0 gives -1 and x = 200 gives 1.
    const float rows[3][4] = {
        {2.0f / w, 0, 0, -(rect->x1 + rect->x0) / w},
        {0, 2.0f / h, 0, -(rect->y1 + rect->y0) / h},
        {0, 0, 1.0f / farDist, 0},
    };
    const float inv[3][4] = {
        {w / 2, 0, 0, (rect->x1 + rect->x0) / 2},
        {0, h / 2, 0, (rect->y1 + rect->y0) / 2},
        {0, 0, farDist, 0},
    };
    IGrTransformApply(transform, rows, GR_MATRIX_ORTHO | GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE, inv);
}

void GrTransformPerspective(uint32_t transform, float fov, float farDist, float aspect, uint32_t type) {
    // The angle spans the whole field, so half of it gives the extent from the axis. Below, g is
    // the half height and h the half width at farDist.
    float t = tanf(fov * 0.5f);
    float g, h;
    switch (type) {
    case GR_PERSPECTIVE_DIAGONAL: {
        // Beyond the cap the half height stops shrinking and a wider screen only gains width. At
        // an aspect of 4/3 the root is 5/3, so g is 0.6 and h is 0.8 of farDist * t.
        float a = aspect < GR_ASPECT_CAP ? aspect : GR_ASPECT_CAP;
        g = farDist * t / sqrtf(a * a + 1.0f);
        h = g * aspect;
        break;
    }
    case GR_PERSPECTIVE_HORIZONTAL:
        h = farDist * t;
        g = h / aspect;
        break;
    case GR_PERSPECTIVE_VERTICAL:
        g = farDist * t;
        h = g * aspect;
        break;
    default:
        ASSERT_NO_CASE(EGrPerspectiveType);
    }
    GrRect rect{-h, -g, h, g};
    GrTransformFrustum(transform, &rect, farDist);
}

void GrTransformPerspectiveDevice(uint32_t transform, float fov, float farDist, uint32_t type) {
    float width = (float)GrDeviceGetMetric(nullptr, GR_METRIC_WIDTH);
    float height = (float)GrDeviceGetMetric(nullptr, GR_METRIC_HEIGHT);
    // A zero width or height would give a useless ratio or a division by zero, so a square aspect
    // stands in.
    float aspect = width != 0.0f && height != 0.0f ? width / height : 1.0f;
    GrTransformPerspective(transform, fov, farDist, aspect, type);
}

void GrTransformMapRect(uint32_t transform, const GrRect* from, const GrRect* to, const float offset[2],
                        const float scale[2], bool projective) {
    ASSERT(transform != GR_TRANSFORM_VIEW);
    float sx = scale[0] * (to->x1 - to->x0) / (from->x1 - from->x0);
    float sy = scale[1] * (to->y1 - to->y0) / (from->y1 - from->y0);
    // The shift is the distance between the two centres plus the offset. Mapping -1..1 to 0..1
    // with scale 1 and offset 0 gives sx = 0.5 and tx = 0.5, so -1 lands on 0 and 1 on 1.
    float tx = offset[0] + ((to->x1 + to->x0) - (from->x0 + from->x1)) * 0.5f;
    float ty = offset[1] + ((to->y0 + to->y1) - (from->y1 + from->y0)) * 0.5f;
    uint32_t flags = 0;
    if (sx != 1.0f || sy != 1.0f) {
        flags = GR_MATRIX_SCALE;
        if (sx != sy)
            flags |= GR_MATRIX_NON_UNIFORM_SCALE;
    }
    if (projective && (tx != 0.0f || ty != 0.0f))
        flags |= GR_MATRIX_SHEAR;
    // In the third column the shift is multiplied by w' and survives the later division by w' as a
    // constant screen offset; in the fourth it is a plain translation.
    int   col = projective ? 2 : 3;
    float rows[3][4] = {{sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, 1, 0}};
    float inv[3][4] = {{1.0f / sx, 0, 0, 0}, {0, 1.0f / sy, 0, 0}, {0, 0, 1, 0}};
    rows[0][col] = tx;
    rows[1][col] = ty;
    inv[0][col] = -tx / sx;
    inv[1][col] = -ty / sy;
    IGrTransformApply(transform, rows, flags, inv);
}

float GrTransformFovScale(float fov, float fromExtent, float toExtent) {
    // Scales the tangent of the half angle by toExtent / fromExtent, not the angle itself: 90
    // degrees with the extent doubled becomes about 126.9 degrees.
    return 2.0f * atan2f(toExtent, fromExtent / tanf(fov * 0.5f));
}

float GrTransformConvertFov(float fov, float aspect, uint32_t fromType, uint32_t toType) {
    float a = aspect, r = sqrtf(a * a + 1.0f);
    // Extents of one window by kind: diagonal, horizontal, vertical.
    const float extent[3] = {r, a, 1.0f};
    uint32_t index = toType + 3 * fromType;
    if (index > 8 || fromType > 2 || toType > 2)
        ASSERT_NO_CASE(EGrPerspectiveType);
    // Equal kinds return the angle unchanged, with no rounding from the tangent and arc tangent.
    if (fromType == toType)
        return fov;
    // At an aspect of 4/3 a vertical field of 90 degrees becomes a horizontal one of about 106.3.
    return GrTransformFovScale(fov, extent[fromType], extent[toType]);
}

void GrTransformGetFovTangents(float out[2]) {
    const float(*m)[4] = IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION)->m;
    // For a frustum m[0][0] is 2 / width and m[2][2] is 1 / farDist, so the quotient is half the
    // width over the distance.
    out[0] = m[2][2] / m[0][0];
    out[1] = m[2][2] / m[1][1];
}

GrVec3 GrTransformScreenToWorld(float x, float y, bool onFar) {
    float  v = onFar ? 1.0f : GR_NEAR_FRACTION;
    // Multiplying x and y by the depth v undoes the division by w' before the inverse is applied.
    GrVec3 q = GrMatrixTransformPoint(IGrTransformGetInverse(), GrVec3{x * v, y * v, v});
    return GrMatrixUntransformPoint(IGrTransformGetMatrix(GR_TRANSFORM_VIEW), q);
}

GrVec3 GrTransformScreenToRay(float x, float y) {
    // Transformed as a vector, so translations drop out and only the direction from the eye
    // remains.
    GrVec3 d = GrMatrixTransformVector(IGrTransformGetInverse(), GrVec3{x, y, 1.0f});
    GrVec3 out = GrMatrixUntransformVector(IGrTransformGetMatrix(GR_TRANSFORM_VIEW), d);
    float  r = GrDot(out, out);
    MathRecipSqrt(&r);
    return GrVec3{out.x * r, out.y * r, out.z * r};
}

void GrTransformProjectPoints(uint32_t count, float (*points)[4]) {
    float d[16];
    GrMatrixPerspectiveToDevice(IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION), d);
    for (uint32_t n = 0; n < count; ++n) {
        // The results overwrite the input, so the four old components must be saved first. No
        // division by w is done here; the caller gets homogeneous coordinates.
        float p[4] = {points[n][0], points[n][1], points[n][2], points[n][3]};
        for (int j = 0; j < 4; ++j)
            points[n][j] = p[0] * d[j] + p[1] * d[4 + j] + p[2] * d[8 + j] + p[3] * d[12 + j];
    }
}
