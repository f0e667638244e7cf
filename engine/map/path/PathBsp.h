// The segment BSP in front of a plane's trapezoidal decomposition: each new
// segment of the plane is offered to a binary space partition of the
// segments inserted before it, which answers the parameters where the new
// segment must be cut (crossings, earlier segments' ends, the ends of
// collinear overlaps), drops the stretches at its ends that earlier
// collinear segments already cover, and files it for the segments after it.
// Filed segments are never cut again. Exact f64 arithmetic, no tolerance.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

namespace IPath {

struct Vec2d {
    double x, y;
};

namespace IBuild {
// A segment of the plane's outline: start + t * vector for t in [0, 1].
struct Segment {
    Vec2d    start, end, vector;
    uint32_t tag;
};
}  // namespace IBuild

// A cut of the new segment at t; newVertex when the point is not an end of
// an earlier segment.
struct BspSplit {
    double   t;
    uint32_t newVertex;
};

struct BspTree;

BspTree* PathBspCreate(uint32_t plane);
void     PathBspDestroy(BspTree* tree);  // null allowed
// Appends the segment's cuts (ascending distinct t) and stores the clipped
// segment (its uncovered stretch); appends nothing and files nothing when
// earlier collinear segments cover it whole.
void     PathBspSplit(BspTree* tree, const IBuild::Segment& segment, IBuild::Segment* clipped,
                      TArray<BspSplit>* splits);

}  // namespace IPath
