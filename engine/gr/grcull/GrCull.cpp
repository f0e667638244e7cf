// View culling to grid rows. The outline of the view pyramid on the ground is
// made of the ground lines of its silhouette edges: an edge whose two planes
// face opposite ways in z (or where one is vertical and the edge is a real
// side of it), taken through its two end points and oriented outwards.
#include "engine/gr/grcull/GrCull.h"
#include "base/os/Err.h"
#include "base/rtl/Math.h"

#include <algorithm>

namespace {

constexpr float TOLERANCE = 0.1f;

// Plane A, plane B, end point E, start point S, the two test points of each
// plane.
struct PyramidEdge {
    uint8_t planeA, planeB, end, start, testsA[2], testsB[2];
};
const PyramidEdge PYRAMID_EDGES[8] = {
    {0, 1, 0, 1, {4, 4}, {2, 2}}, {1, 2, 0, 2, {1, 1}, {3, 3}}, {2, 3, 0, 3, {2, 2}, {4, 4}},
    {3, 0, 0, 4, {3, 3}, {1, 1}}, {0, 4, 1, 4, {0, 0}, {3, 2}}, {1, 4, 2, 1, {0, 0}, {4, 4}},
    {2, 4, 3, 2, {0, 0}, {1, 4}}, {3, 4, 4, 3, {0, 0}, {2, 1}},
};

float DistSq(const GrVec3& a, const GrVec3& b) {
    float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// A vertical plane bounds the outline along this edge only when its test
// points lie within the edge's length of both ends.
bool TestsNear(const GrVec3* points, const uint8_t tests[2], const GrVec3& e, const GrVec3& s, float lengthSq) {
    for (int i = 0; i < 2; ++i)
        if (DistSq(points[tests[i]], e) > lengthSq || DistSq(points[tests[i]], s) > lengthSq)
            return false;
    return true;
}

void AddOutlineLine(uint32_t* lineCount, float lines[GR_CULL_MAX_LINES][3], const GrPlane* planes,
                    const GrVec3* points, const PyramidEdge& edge) {
    const GrVec3& e = points[edge.end];
    const GrVec3& s = points[edge.start];
    if (s.x == e.x && s.y == e.y)
        return;
    const GrPlane& pa = planes[edge.planeA];
    const GrPlane& pb = planes[edge.planeB];
    if ((pa.z < 0 && pb.z < 0) || (pa.z > 0 && pb.z > 0))
        return;
    float lengthSq = DistSq(e, s);
    if (pa.z == 0 && !TestsNear(points, edge.testsA, e, s, lengthSq))
        return;
    if (pb.z == 0 && !TestsNear(points, edge.testsB, e, s, lengthSq))
        return;
    float a = e.y - s.y, b = s.x - e.x, scale = a * a + b * b;
    MathRecipSqrt(&scale);
    a *= scale;
    b *= scale;
    float c = -(a * e.x + b * e.y);
    if (a == 0)
        return;
    float sumX = pa.x + pb.x, sumY = pa.y + pb.y, ex = s.x - e.x, ey = s.y - e.y;
    if ((sumX * ey - sumY * ex > 0) != (a * ey - b * ex > 0))
        a = -a, b = -b, c = -c;
    for (uint32_t i = 0; i < *lineCount; ++i)
        if (lines[i][0] == a && lines[i][1] == b && lines[i][2] == c)
            return;
    ASSERT(*lineCount < GR_CULL_MAX_LINES);
    lines[*lineCount][0] = a;
    lines[*lineCount][1] = b;
    lines[*lineCount][2] = c;
    ++*lineCount;
}

}  // namespace

uint32_t GrCullOutline(const GrPlane planes[5], const GrVec3 points[5], float lines[GR_CULL_MAX_LINES][3]) {
    uint32_t count = 0;
    for (const PyramidEdge& edge : PYRAMID_EDGES)
        AddOutlineLine(&count, lines, planes, points, edge);
    return count;
}

void GrCullPyramidToGrid(const GrPlane planes[5], const GrVec3 points[5], const float gridStep[2], GrCullRange range,
                         GrCullSpan* spans, GrCullBounds* bounds) {
    ASSERT(gridStep[0] > 0);
    ASSERT(gridStep[1] > 0);
    ASSERT(spans || bounds);
    ASSERT(spans || (range.min == range.max));
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < 5; ++i) {
        minX = std::min(minX, points[i].x), maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y), maxY = std::max(maxY, points[i].y);
    }
    const float  invX = 1.0f / gridStep[0], invY = 1.0f / gridStep[1];
    GrCullBounds cells = {MathFloatToIntFloor(minX * invX), MathFloatToIntFloor(minY * invY),
                          MathFloatToIntCeil(maxX * invX), MathFloatToIntCeil(maxY * invY)};
    float    lines[GR_CULL_MAX_LINES][3];
    uint32_t lineCount = GrCullOutline(planes, points, lines);
    for (int32_t i = range.min; spans && i < range.max; ++i) {
        GrCullSpan* span = &spans[i - range.min];
        if (i < cells.y0 || i >= cells.y1) {
            *span = GrCullSpan{0, 0};
            continue;
        }
        float y0 = (float)i * gridStep[1], y1 = y0 + gridStep[1], x0 = minX, x1 = maxX;
        for (uint32_t k = 0; k < lineCount; ++k) {
            const float* line = lines[k];
            ASSERT(line[0] != 0);
            float y = line[1] > 0 ? y0 : y1;
            float x = (-line[1] * y - line[2]) / line[0];
            if (line[0] < 0)
                x0 = std::max(x0, x);
            else
                x1 = std::min(x1, x);
        }
        ASSERT(x1 + TOLERANCE >= x0);
        *span = GrCullSpan{MathFloatToIntFloor(x0 * invX), MathFloatToIntCeil(x1 * invX)};
    }
    if (bounds)
        *bounds = cells;
}

void GrCullFrustumToGrid(const float gridStep[2], GrCullRange range, GrCullSpan* spans, GrCullBounds* bounds) {
    const GrPlane* planes;
    const GrVec3*  points;
    IGrTransformStateGetFrustum(IGrTransformStateGetCurrent(), &planes, &points);
    GrCullPyramidToGrid(planes, points, gridStep, range, spans, bounds);
}

void GrCullGridSpans(const float origin[2], float cellSize, uint32_t rows, int32_t (*spans)[2]) {
    const GrPlane* planes;
    const GrVec3*  points;
    IGrTransformStateGetFrustum(IGrTransformStateGetCurrent(), &planes, &points);
    // Moved so that the grid's bottom-left corner is the origin: rows then
    // grow with y, the reverse of the caller's.
    float   ox = origin[0], oy = origin[1] - cellSize * (float)rows;
    GrPlane moved[5];
    GrVec3  at[5];
    for (int i = 0; i < 5; ++i) {
        moved[i] = planes[i];
        moved[i].distance += planes[i].x * ox + planes[i].y * oy;
        at[i] = GrVec3{points[i].x - ox, points[i].y - oy, points[i].z};
    }
    TArray<GrCullSpan> up;
    up.SetCount(rows);
    const float step[2] = {cellSize, cellSize};
    GrCullPyramidToGrid(moved, at, step, GrCullRange{0, (int32_t)rows}, up.Ptr(), nullptr);
    for (uint32_t j = 0; j < rows; ++j) {
        spans[j][0] = up[rows - 1 - j].first;
        spans[j][1] = up[rows - 1 - j].end;
    }
}
