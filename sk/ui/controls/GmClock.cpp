// The recharge clock's sweep: five segments from 12 o'clock clockwise round
// the rectangle's edge, one triangle each from the centre, the first one
// starting at the hand.
#include "sk/ui/controls/GmClock.h"

#include "base/rtl/Math.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"

#include <cmath>

namespace {

// Turns elapsed time into the triangles of a shrinking polygon and keeps them in a vertex set that
// a model draws. GmClockSweep does the geometry from plain numbers, and GmClockEdgePoint gives it
// the points on the rectangle's edge. SetTime, Advance and BuildModel update the object's time or
// rectangle and then go through Rebuild, which copies the sweep's points into the vertex set. The
// rectangle is all zeros until BuildModel stores one, so the geometry has no area before that
// call. The live objects share one material, counted by s_count.
constexpr uint32_t CLOCK_FVF   = 265;  // position, colour, one texture coordinate set
constexpr uint32_t CLOCK_LAYER = 6;

struct Segment {
    float    endAngle, endTangent;
    uint32_t side;
};
// {end angle, tangent at the segment's end corner, side}.
constexpr Segment SEGMENTS[] = {
    {0.7853982f, 1.0f, 3}, {2.3561945f, -1.0f, 2}, {3.9269910f, 1.0f, 1}, {5.4977875f, -1.0f, 0}, {MATH_TWO_PI, 0.0f, 3},
};
constexpr uint32_t SEGMENT_COUNT = sizeof(SEGMENTS) / sizeof(SEGMENTS[0]);
static_assert(SEGMENT_COUNT * 3 == GM_CLOCK_VERTICES, "three vertices per segment");

struct ClockVertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
};
static_assert(sizeof(ClockVertex) == 24, "ClockVertex");

HGrMaterial s_material;
uint32_t    s_count;

bool RectIsValid(const float rect[4]) { return rect[0] <= rect[2] && rect[1] <= rect[3]; }

}  // namespace

// The tangent is that of the angle clockwise from 12 o'clock. The top and bottom sides multiply by
// it, the left and right sides divide by it, so t must not be 0 for sides 0 and 2. For rect {0, 0,
// 32, 32}, side 3 and t = 1, x is 16 + 16 * 1 = 32, the top right corner.
void GmClockEdgePoint(const float rect[4], uint32_t side, float t, float point[2]) {
    if (!RectIsValid(rect))
        ErrAssert("MathRectIsValid(rect)", __FILE__, __LINE__);
    const float hw = (rect[2] - rect[0]) / 2, hh = (rect[3] - rect[1]) / 2;
    switch (side) {
    case 0:
        point[0] = rect[0];
        point[1] = rect[1] + hh - hw / t;
        break;
    case 1:
        point[0] = rect[0] + hw - hh * t;
        point[1] = rect[1];
        break;
    case 2:
        point[0] = rect[2];
        point[1] = rect[1] + hh + hw / t;
        break;
    case 3:
        point[0] = rect[0] + hw + hh * t;
        point[1] = rect[3];
        break;
    default: ASSERT_NO_CASE(side);
    }
}

uint32_t GmClockSweep(const float rect[4], float elapsed, float total, float points[GM_CLOCK_VERTICES][2]) {
    // Written as a negation so that a NaN total is turned away along with zero and negative ones.
    if (!(total > 0))
        return 0;
    const float angle = elapsed / total * MATH_TWO_PI;
    uint32_t    first = 0;
    // Finds the segment the hand is in. 5 of 20 seconds gives an angle of 1.57, past 0.785 but
    // below 2.356, so first is 1 (right side) and four segments, 12 points, remain. At elapsed ==
    // total no end angle is greater and the result is 0.
    while (first < SEGMENT_COUNT && !(SEGMENTS[first].endAngle > angle))
        ++first;
    if (first == SEGMENT_COUNT)
        return 0;
    const float centre[2] = {(rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2};
    float       p[2];
    GmClockEdgePoint(rect, SEGMENTS[first].side, std::sin(angle) / std::cos(angle), p);
    uint32_t count = 0;
    for (uint32_t row = first; row < SEGMENT_COUNT; ++row) {
        float q[2];
        GmClockEdgePoint(rect, SEGMENTS[row].side, SEGMENTS[row].endTangent, q);
        const float* triangle[3] = {centre, p, q};
        for (const float* point : triangle) {
            points[count][0] = point[0];
            points[count][1] = point[1];
            ++count;
        }
        // The next triangle starts where this one ended, which leaves no gap along the edge.
        p[0] = q[0];
        p[1] = q[1];
    }
    return count;
}

GmClock::GmClock(float totalSeconds) : m_total(totalSeconds) {
    m_vertices = GrDynasetCreate(CLOCK_FVF, 0);
    // The post-increment makes this true for the first live clock alone, which creates the
    // material for the later ones.
    if (!s_count++) {
        const uint32_t color = GM_CLOCK_COLOR;
        s_material           = GrMaterialCreateColor(&color, 0, 0);
    }
}

GmClock::~GmClock() {
    HandleCloseSafe(m_vertices);
    if (!s_count)
        ErrAssert("s_count", __FILE__, __LINE__);
    if (!--s_count) {
        HandleCloseSafe(s_material);
        s_material = nullptr;
    }
}

void GmClock::SetTime(float elapsedSeconds, float totalSeconds) {
    if (!(elapsedSeconds <= totalSeconds))
        ErrAssert("elapsedSeconds <= seconds", __FILE__, __LINE__);
    m_elapsed = elapsedSeconds;
    m_total   = totalSeconds;
    Rebuild();
}

bool GmClock::Advance(float seconds) {
    // The cap keeps elapsed <= total, the condition SetTime asserts, however long the frame took.
    m_elapsed = std::fmin(m_elapsed + seconds, m_total);
    Rebuild();
    return m_total > m_elapsed;
}

HGrModel GmClock::BuildModel(const float rect[4]) {
    for (uint32_t k = 0; k < 4; ++k)
        m_rect[k] = rect[k];
    Rebuild();
    HGrGeoset   geoset   = (HGrGeoset)m_vertices;
    HGrMaterial material = s_material;
    HGrModel    model    = GrModelCreate(1, &geoset, &material);
    if (!model)
        return nullptr;
    // The model takes its transform while the identity is on top of the world stack; the pop then
    // gives the caller its own transform back.
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    GrModelSetRenderLayer(model, CLOCK_LAYER);
    return model;
}

uint32_t GmClock::LiveCountForTest() { return s_count; }

void GmClock::Rebuild() {
    float    points[GM_CLOCK_VERTICES][2];
    uint32_t count = GmClockSweep(m_rect, m_elapsed, m_total, points);
    // Leaving before the lock is what keeps the last geometry when the sweep has nothing to draw.
    if (!count || !m_vertices)
        return;
    ClockVertex* v = (ClockVertex*)GrDynasetLockVertices(m_vertices, count);
    if (!v)
        return;
    // The vertices are white and share one texture coordinate; the dark tint comes from the
    // material.
    for (uint32_t k = 0; k < count; ++k)
        v[k] = {points[k][0], points[k][1], 0, 0xFFFFFFFF, 0.5f, 0.5f};
    const float low[3] = {m_rect[0], m_rect[1], 0}, high[3] = {m_rect[2], m_rect[3], 0};
    GrDynasetUnlockVertices(m_vertices, low, high);
}
