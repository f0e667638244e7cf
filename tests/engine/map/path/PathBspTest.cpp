// The segment BSP: cuts at crossings, at earlier segments' ends and at the
// ends of collinear overlaps; covered stretches dropped; filed segments
// never cut.
#include "engine/map/path/PathBsp.h"

#include <gtest/gtest.h>

#include <vector>

using namespace IPath;

namespace {

// The third member is the end minus the start. Tag 7 is the same for all segments, so the split
// test can check that clipping carries it over.
IBuild::Segment Seg(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y1}, {x1 - x0, y1 - y0}, 7};
}

// t runs from 0 at the segment's start to 1 at its end. It stays on the scale of the unclipped
// segment: covered over [-0.5, 0.3], the first cut is 0.3 although the clipped start has moved to
// x 3. newVertex is 0 where an earlier segment already ends at that point.
struct Cut {
    double   t;
    uint32_t newVertex;
};

struct Case {
    const char*                  what;
    std::vector<IBuild::Segment> earlier;
    IBuild::Segment              segment;
    std::vector<Cut>             cuts;
    double                       clippedStartX;
};

// In the ANDed row, the crossing at x 5 asks for a new vertex (1) and the end at (5, 0) does not
// (0), so one cut with 0 remains. In the merging row, the shared end at 0.3 vanishes because [0.1,
// 0.6] is covered as one stretch.
TEST(PathBsp, SplitTable) {
    const Case cases[] = {
        {"first segment", {}, Seg(0, 0, 10, 0), {{0, 1}, {1, 1}}, 0},
        {"crossing the middle", {Seg(5, -5, 5, 5)}, Seg(0, 0, 10, 0), {{0, 1}, {0.5, 1}, {1, 1}}, 0},
        {"starting at an earlier end", {Seg(0, 0, 0, 10)}, Seg(0, 0, 10, 0), {{0, 0}, {1, 1}}, 0},
        {"through an earlier end at 0.25", {Seg(2.5, 0, 2.5, 10)}, Seg(0, 0, 10, 0),
         {{0, 1}, {0.25, 0}, {1, 1}}, 0},
        {"on a collinear stretch [0.4, 0.7]", {Seg(4, 0, 7, 0)}, Seg(0, 0, 10, 0),
         {{0, 1}, {0.4, 0}, {0.7, 0}, {1, 1}}, 0},
        {"a crossing inside a covered stretch is dropped", {Seg(4, 0, 7, 0), Seg(5, -5, 5, 5)}, Seg(0, 0, 10, 0),
         {{0, 1}, {0.4, 0}, {0.7, 0}, {1, 1}}, 0},
        {"covered over [-0.5, 0.3]", {Seg(-5, 0, 3, 0)}, Seg(0, 0, 10, 0), {{0.3, 0}, {1, 1}}, 3},
        {"two cuts at one t: flags ANDed", {Seg(5, -5, 5, 5), Seg(5, 0, 9, 9)}, Seg(0, 0, 10, 0),
         {{0, 1}, {0.5, 0}, {1, 1}}, 0},
        {"touching ranges [0.1, 0.3] and [0.3, 0.6] merge", {Seg(1, 0, 3, 0), Seg(3, 0, 6, 0)}, Seg(0, 0, 10, 0),
         {{0, 1}, {0.1, 0}, {0.6, 0}, {1, 1}}, 0},
        {"wholly covered", {Seg(-1, 0, 11, 0)}, Seg(0, 0, 10, 0), {}, 0},
        {"covered by two overlapping ones", {Seg(-1, 0, 6, 0), Seg(5, 0, 11, 0)}, Seg(0, 0, 10, 0), {}, 0},
    };
    for (const Case& c : cases) {
        BspTree*         tree = PathBspCreate(0);
        IBuild::Segment  clipped;
        TArray<BspSplit> splits;
        for (const IBuild::Segment& e : c.earlier) {
            PathBspSplit(tree, e, &clipped, &splits);
            // Drops the cuts of the setup segments, so the checks see only those of the segment
            // under test.
            splits.SetCount(0);
        }
        PathBspSplit(tree, c.segment, &clipped, &splits);
        // Must stop the test on a mismatch, because the loop below indexes the expected cuts by
        // the returned count.
        ASSERT_EQ(c.cuts.size(), splits.Count()) << c.what;
        for (uint32_t i = 0; i < splits.Count(); ++i) {
            // Compared without a tolerance, so even a rounding change in how t is computed fails a
            // row.
            EXPECT_EQ(c.cuts[i].t, splits[i].t) << c.what << " cut " << i;
            EXPECT_EQ(c.cuts[i].newVertex, splits[i].newVertex) << c.what << " cut " << i;
        }
        if (!c.cuts.empty()) {
            EXPECT_EQ(c.clippedStartX, clipped.start.x) << c.what;
        }
        EXPECT_EQ(7u, clipped.tag);
        PathBspDestroy(tree);
    }
}

TEST(PathBsp, FiledSegmentsAreNeverCutAgain) {
    BspTree*         tree = PathBspCreate(0);
    IBuild::Segment  clipped;
    TArray<BspSplit> splits;
    PathBspSplit(tree, Seg(5, -5, 5, 5), &clipped, &splits);
    splits.SetCount(0);
    PathBspSplit(tree, Seg(0, 0, 10, 0), &clipped, &splits);
    splits.SetCount(0);
    // A third segment on the first one's line still sees it whole: it covers it.
    PathBspSplit(tree, Seg(5, -2, 5, 2), &clipped, &splits);
    EXPECT_EQ(0u, splits.Count());
    // A segment ending on the second one's middle meets it at an inner point.
    PathBspSplit(tree, Seg(2, -3, 2, 0), &clipped, &splits);
    // Only its own two ends. The touch at (2, 0) falls on t 1, and no earlier segment ends there,
    // so that vertex is new.
    ASSERT_EQ(2u, splits.Count());
    EXPECT_EQ(1u, splits[1].newVertex);
    PathBspDestroy(tree);
    PathBspDestroy(nullptr);
}

}  // namespace
