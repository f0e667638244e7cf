// Culling of the view to the rows of a ground grid: the view pyramid is
// projected onto the ground plane (x, y; z up) and its outline covered row by
// row with ranges of cells. Cell column k covers x in [k step.x, (k + 1)
// step.x), row j covers y likewise: rows grow with y here (callers that count
// rows from the top flip them). Game thread only.
#pragma once
#include "engine/gr/GrInt.h"

#include <cstdint>

struct GrCullRange {
    int32_t min, max;  // max exclusive
};
// One row: cells first .. end - 1; {0, 0} for a row the view does not reach.
struct GrCullSpan {
    int32_t first, end;
};
// {first cell x, first row, end cell x, end row} of the outline's rectangle.
struct GrCullBounds {
    int32_t x0, y0, x1, y1;
};

// The current transform state's pyramid. spans (rows range.min .. max - 1)
// and bounds may each be null, not both; without spans the range is empty.
void GrCullFrustumToGrid(const float gridStep[2], GrCullRange range, GrCullSpan* spans, GrCullBounds* bounds);
// The same for a given pyramid: planes 0 to 3 the sides, 4 the far plane
// (positive side outside), point 0 the eye and 1 to 4 the far corners.
void GrCullPyramidToGrid(const GrPlane planes[5], const GrVec3 points[5], const float gridStep[2], GrCullRange range,
                         GrCullSpan* spans, GrCullBounds* bounds);
// The ground lines (a, b, c) of the pyramid's outline, a x + b y + c <= 0
// inside; at most GR_CULL_MAX_LINES. For tests and diagnostics.
constexpr uint32_t GR_CULL_MAX_LINES = 5;
uint32_t GrCullOutline(const GrPlane planes[5], const GrVec3 points[5], float lines[GR_CULL_MAX_LINES][3]);
// The current view over a grid whose rows count down from a top edge: rows
// rows of cells of cellSize from origin (x of the west column, y of the top
// row); spans[j] is row j's {first, end} column range ({0, 0} unreached).
void GrCullGridSpans(const float origin[2], float cellSize, uint32_t rows, int32_t (*spans)[2]);
