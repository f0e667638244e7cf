// Laying footprints over rough terrain: 10,000 print quads of random place,
// facing and size, each cut into the terrain's triangles (96 x 96 cells split
// along x - y = const) with every piece lifted onto the ground. Beside it,
// the polygon clipping reference intersects the same quads with the same
// terrain triangles of their cells and lifts the pieces' points alike. Prints
// both rates and the ratio ours / reference (at least 1 is the goal), after
// checking that both cover the same area.
#include "BenchGoal.h"
#include "BenchTime.h"
#include "sk/agentview/AvFootprint.h"
#include "sk/agentview/AvGround.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#ifdef SK_REF_CLIPPER
#include <clipper.hpp>
#endif

namespace {

// Makes one fixed set of quads, cuts it with AvFootprintCut and, where the clipping library is
// built, again with that library, then compares areas before timing either. Height is the single
// source of the ground for both sides: s_rough passes it to the engine, and CutReference calls it
// directly. The ground procs must be set before the first cut, because AvFootprintCut is given no
// ground of its own, and they are removed at the end. Both cutters return the total area seen from
// above, which serves as the check of equal work.
constexpr uint32_t PRINTS = 10000;
constexpr float    CELL = 96.0f;

// Long waves of up to 40 units with short ones of up to 7 on top, so heights stay within 47 of
// zero.
float Height(float x, float y) {
    return 40.0f * sinf(x * 0.013f) * cosf(y * 0.011f) + 7.0f * sinf((x + y) * 0.071f);
}

// The bounds reach from 0 to 100000 on both axes, well beyond the quads, whose centres lie between
// 1000 and 20000. The normal is the same everywhere and points to negative z, although the heights
// vary.
const AvGroundProcs s_rough = {
    [](float r[4]) { r[0] = r[1] = 0.0f, r[2] = r[3] = 100000.0f; },
    [](const AgentPoint& p) { return Height(p.x, p.y); },
    [](const AgentPoint&) { return MathVec3{ 0.0f, 0.0f, -1.0f }; },
    [](const AgentPoint&) { return 4u; },
    [](const MathVec2&, const MathVec2&, TArray<MathVec3>*) { return false; },
    [] { return 1u; },
};

struct Quad {
    // The corners go round the outline in order, which lets CutReference use them as a closed path
    // without sorting.
    AvFootprintVertex corners[4];
};

std::vector<Quad> MakeQuads() {
    std::mt19937                          rng(2718);
    std::uniform_real_distribution<float> place(1000.0f, 20000.0f), angle(0.0f, 6.2831853f), size(0.6f, 2.0f);
    std::vector<Quad>                     quads(PRINTS);
    for (Quad& q : quads) {
        float x = place(rng), y = place(rng), a = angle(rng), s = size(rng);
        // Half the print's length along its facing and half its width across it. With angle 0 and
        // size 1 the vectors are (7, 0) and (0, 3.5), giving a print of 14 by 7 units, 98 square
        // units in area.
        float fx = cosf(a) * 7.0f * s, fy = sinf(a) * 7.0f * s;      // W
        float lx = -sinf(a) * 3.5f * s, ly = cosf(a) * 3.5f * s;     // L
        q.corners[0] = { x - lx + fx, y - ly + fy, 0, 0.5f, 0.0f };
        q.corners[1] = { x + lx + fx, y + ly + fy, 0, 0.75f, 0.0f };
        q.corners[2] = { x + lx - fx, y + ly - fy, 0, 0.75f, 0.5f };
        q.corners[3] = { x - lx - fx, y - ly - fy, 0, 0.5f, 0.5f };
        // Taking away 1 moves the corner off the ground along the normal that s_rough reports;
        // CutReference lifts its points by the same amount.
        for (AvFootprintVertex& c : q.corners)
            c.z = Height(c.x, c.y) - 1.0f;
    }
    return quads;
}

// Half the size of the cross product of two edges, in x and y only. The winding does not matter
// and height is ignored: (0, 0), (4, 0), (0, 3) gives 6.
double TriangleArea(float ax, float ay, float bx, float by, float cx, float cy) {
    return fabs((double)(bx - ax) * (cy - ay) - (double)(cx - ax) * (by - ay)) * 0.5;
}

// Ours: every quad cut; returns the total area of the pieces.
double CutOurs(const std::vector<Quad>& quads, TArray<AvFootprintVertex>* vertices, TArray<uint16_t>* indices) {
    double area = 0.0;
    for (const Quad& q : quads) {
        // Sets the count to 0 but asks for the allocation already held, so the arrays do not have
        // to grow again for every quad.
        vertices->SetAlloc(vertices->AllocCount(), 0);
        indices->SetAlloc(indices->AllocCount(), 0);
        AvFootprintCut(q.corners, 4, vertices, indices, 0);
        const AvFootprintVertex* v = vertices->Ptr();
        const uint16_t*          i = indices->Ptr();
        // Writing the test as t + 2 < Count also covers a quad with no pieces, where Count() - 2
        // would wrap round.
        for (uint32_t t = 0; t + 2 < indices->Count(); t += 3)
            area += TriangleArea(v[i[t]].x, v[i[t]].y, v[i[t + 1]].x, v[i[t + 1]].y, v[i[t + 2]].x, v[i[t + 2]].y);
    }
    return area;
}

#ifdef SK_REF_CLIPPER
constexpr double SCALE = 1024.0;

ClipperLib::IntPoint Fixed(float x, float y) {
    return { (ClipperLib::cInt)llround(x * SCALE), (ClipperLib::cInt)llround(y * SCALE) };
}

// The reference: each quad intersected with both triangles of every cell of
// its bounding box; the pieces' points lifted onto the ground.
double CutReference(const std::vector<Quad>& quads, std::vector<AvFootprintVertex>* lifted) {
    double               area = 0.0;
    // The clipper and its paths live outside the loops so that their memory can be used again from
    // quad to quad.
    ClipperLib::Clipper  clipper;
    ClipperLib::Path     subject(4), triangle(3);
    ClipperLib::Paths    pieces;
    for (const Quad& q : quads) {
        float minX = q.corners[0].x, maxX = minX, minY = q.corners[0].y, maxY = minY;
        for (int k = 0; k < 4; ++k) {
            subject[k] = Fixed(q.corners[k].x, q.corners[k].y);
            minX = fminf(minX, q.corners[k].x), maxX = fmaxf(maxX, q.corners[k].x);
            minY = fminf(minY, q.corners[k].y), maxY = fmaxf(maxY, q.corners[k].y);
        }
        // The upper cell is exclusive. An x range of 1000 to 1060 covers cells 10 and 11; one that
        // ends exactly at 1056 stops at cell 10, as touching the next cell adds no area.
        for (int cy = (int)floorf(minY / CELL); cy < (int)ceilf(maxY / CELL); ++cy) {
            for (int cx = (int)floorf(minX / CELL); cx < (int)ceilf(maxX / CELL); ++cx) {
                float x0 = cx * CELL, y0 = cy * CELL, x1 = x0 + CELL, y1 = y0 + CELL;
                for (int half = 0; half < 2; ++half) {
                    triangle[0] = Fixed(x0, y0);
                    // Both halves share the diagonal from (x0, y0) to (x1, y1), so together they
                    // cover the cell once and no area is counted twice.
                    triangle[1] = half ? Fixed(x1, y0) : Fixed(x1, y1);
                    triangle[2] = half ? Fixed(x1, y1) : Fixed(x0, y1);
                    // Paths pile up in the clipper until cleared; without this, earlier triangles
                    // would take part in the next intersection.
                    clipper.Clear();
                    clipper.AddPath(subject, ClipperLib::ptSubject, true);
                    clipper.AddPath(triangle, ClipperLib::ptClip, true);
                    pieces.clear();
                    clipper.Execute(ClipperLib::ctIntersection, pieces);
                    for (const ClipperLib::Path& piece : pieces) {
                        lifted->clear();
                        for (const ClipperLib::IntPoint& p : piece) {
                            float x = (float)(p.X / SCALE), y = (float)(p.Y / SCALE);
                            lifted->push_back({ x, y, Height(x, y) - 1.0f, 0.0f, 0.0f });
                        }
                        // A quad and a triangle are both convex, so their intersection is too, and
                        // a fan from point 0 covers it: five points give three triangles. A piece
                        // with fewer than three points adds nothing.
                        for (size_t i = 1; i + 1 < lifted->size(); ++i)
                            area += TriangleArea((*lifted)[0].x, (*lifted)[0].y, (*lifted)[i].x, (*lifted)[i].y,
                                                 (*lifted)[i + 1].x, (*lifted)[i + 1].y);
                    }
                }
            }
        }
    }
    return area;
}
#endif

}  // namespace

int main() {
    AvSetGroundProcs(&s_rough);
    std::vector<Quad>         quads = MakeQuads();
    TArray<AvFootprintVertex> vertices;
    TArray<uint16_t>          indices;
    double                    oursArea = CutOurs(quads, &vertices, &indices);
    printf("footprints: %u prints over rough terrain, %.0f square units of pieces\n", PRINTS, oursArea);
#ifdef SK_REF_CLIPPER
    std::vector<AvFootprintVertex> lifted;
    double refArea = CutReference(quads, &lifted);
    // The tolerance is a thousandth of the area, which leaves room for rounding to 1/1024 unit. If
    // the areas differ by more, no speeds are measured.
    if (fabs(refArea - oursArea) > 1e-3 * oursArea) {
        printf("reference covers %.0f\n", refArea);
        BenchFail("the cut pieces do not cover the reference's area");
    } else {
        double ours = 0.0, ref = 0.0;
        // The returned areas are dropped here; only the time counts.
        RatePair([&] { CutOurs(quads, &vertices, &indices); }, [&] { CutReference(quads, &lifted); }, &ours, &ref, 3,
                 0.3);
        printf("  cut into terrain triangles: ours %.1f sets/s, reference %.1f sets/s, ", ours, ref);
        BenchRatio(ours / ref, 1.0);
        printf("\n");
    }
#else
    BenchFail("the polygon clipping reference is not built (tools/build-clipper.sh)");
#endif
    AvSetGroundProcs(nullptr);
    return BenchGoalSummary();
}
