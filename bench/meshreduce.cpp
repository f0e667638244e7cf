// Mesh reduction: bumpy height fields of about 12k, 28k and 57k triangles
// reduced by MeshReduceToThreshold, and the same meshes simplified by the
// reference to the same triangle count. Prints reductions per second and the
// reduction error of both (the largest distance from a sample of the
// original vertices to the reduced surface), with the ratios ours /
// reference: time at most 4 times and error at most 1.5 times the goals.
#include "BenchGoal.h"
#include "BenchTime.h"
#include "engine/services/meshreduce/MeshReduce.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#ifdef SK_REF_MESHOPT
#include <meshoptimizer.h>
#endif

namespace {

// Three packed floats, 12 bytes. The reference reads positions through the address of the first x
// with a stride of sizeof(V3), and the adjacency call passes the size as a literal 12, so a new
// field here has to be matched there.
struct V3 {
    float x, y, z;
};
V3    Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3    Mad(V3 a, V3 b, float k) { return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k}; }

// The distance from p to the triangle abc.
float PointTriangle(V3 p, V3 a, V3 b, V3 c) {
    // The nearest point q lies at a corner, on an edge or inside, and the signs of these dot
    // products tell which. With a = (0,0,0), b = (10,0,0), c = (0,10,0) and p = (2,3,5), d1 = 20
    // and d2 = 30, so corner a is ruled out.
    const V3 ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    V3 q;
    if (d1 <= 0 && d2 <= 0) q = a;
    else {
        const V3 bp = Sub(p, b);
        const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
        const V3 cp = Sub(p, c);
        const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
        const float vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
        // Corners are tested before edges, and the interior is what remains. On edge ab the
        // divisor d1 - d3 equals the squared length of ab, so the quotient is the fraction of the
        // way from a to b.
        if (d3 >= 0 && d4 <= d3) q = b;
        else if (d6 >= 0 && d5 <= d6) q = c;
        else if (vc <= 0 && d1 >= 0 && d3 <= 0) q = Mad(a, ab, d1 / (d1 - d3));
        else if (vb <= 0 && d2 >= 0 && d6 <= 0) q = Mad(a, ac, d2 / (d2 - d6));
        else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
            q = Mad(b, Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
        else {
            // The three products are unnormalised barycentric weights. In the example above va =
            // 5000, vb = 2000 and vc = 3000, so q = a + 0.2 ab + 0.3 ac = (2,3,0) and the distance
            // is 5.
            const float denom = 1.0f / (va + vb + vc);
            q = Mad(Mad(a, ab, vb * denom), ac, vc * denom);
        }
    }
    const V3 d = Sub(p, q);
    return std::sqrt(Dot(d, d));
}

// The largest distance from every 13th vertex to the reduced triangles.
template <class Index>
float ReductionError(const std::vector<V3>& vertices, const std::vector<Index>& reduced) {
    float worst = 0;
    // None of the grid sides 80, 120 and 170 is a multiple of 13, so the samples shift column from
    // row to row instead of following one line. Each sample is tested against every triangle,
    // which is why only a part of the vertices is measured.
    for (size_t v = 0; v < vertices.size(); v += 13) {
        // An empty reduction leaves this start value in place and reports an error of 1e30 instead
        // of a perfect 0.
        float best = 1e30f;
        for (size_t t = 0; t + 2 < reduced.size(); t += 3)
            best = std::min(best, PointTriangle(vertices[v], vertices[reduced[t]], vertices[reduced[t + 1]],
                                                vertices[reduced[t + 2]]));
        worst = std::max(worst, best);
    }
    return worst;
}

}  // namespace

int main() {
    constexpr float THRESHOLD = 0.05f, SPACING = 10.0f;
    printf("mesh reduction: height field, threshold %.2f; reductions per second and largest error\n", THRESHOLD);
    // A grid has 2 * (side - 1)^2 triangles: 12482, 28322 and 57122. The largest has 28900
    // vertices, and a side above 256 would no longer fit the 16-bit indices.
    for (uint32_t side : {80u, 120u, 170u}) {
        std::vector<V3> vertices;
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x)
                vertices.push_back({x * SPACING, y * SPACING,
                                    20.0f * std::sin(x * 0.07f) * std::cos(y * 0.05f) + 3.0f * std::sin(x * 0.6f)});
        std::vector<uint16_t> indices;
        for (uint32_t y = 0; y + 1 < side; ++y)
            for (uint32_t x = 0; x + 1 < side; ++x) {
                const uint16_t i = static_cast<uint16_t>(y * side + x);
                // Two triangles with the same winding share the diagonal. For side 80 the first
                // cell gives (0, 1, 80) and (1, 81, 80).
                indices.insert(indices.end(), {i, uint16_t(i + 1), uint16_t(i + side), uint16_t(i + 1),
                                               uint16_t(i + side + 1), uint16_t(i + side)});
            }
        const uint32_t count = static_cast<uint32_t>(vertices.size()), indexCount = uint32_t(indices.size());
        MeshAdjacency adjacency;
        // Built once, outside the timed lambda, so the measured rate covers the reduction and not
        // the adjacency.
        MeshReduceBuildAdjacency(12, count, vertices.data(), indexCount, indices.data(), 0.01f, &adjacency);
        std::vector<uint16_t> ours;
        auto reduceOurs = [&] {
            ours.clear();
            MeshReduceToThreshold(GR_FVF_POSITION, count, vertices.data(), indexCount, indices.data(), 0, nullptr,
                                  adjacency, THRESHOLD, 1.0f, 1.0f, &ours);
        };
        // Has to run before the reference, which takes ours.size() as its target index count.
        reduceOurs();
        const float oursError = ReductionError(vertices, ours);
        printf("%6u -> %6u triangles: ours error %8.3f", indexCount / 3, uint32_t(ours.size() / 3), oursError);
#ifdef SK_REF_MESHOPT
        const std::vector<uint32_t> wide(indices.begin(), indices.end());
        std::vector<uint32_t> reference(wide.size());
        size_t referenceCount = 0;
        auto reduceReference = [&] {
            referenceCount = meshopt_simplify(reference.data(), wide.data(), wide.size(), &vertices[0].x, count,
                                              sizeof(V3), ours.size(), 1.0f, 0, nullptr);
        };
        reduceReference();
        // Only the first referenceCount entries are the result. The simplifier may stop above the
        // target, so its own triangle count is printed too.
        const std::vector<uint32_t> kept(reference.begin(), reference.begin() + referenceCount);
        const float referenceError = ReductionError(vertices, kept);
        double oursRate = 0, referenceRate = 0;
        RatePair(reduceOurs, reduceReference, &oursRate, &referenceRate, 3, 0.2);
        printf(", reference %8.3f (%u triangles)\n  time ours/reference ", referenceError,
               uint32_t(referenceCount / 3));
        // Time is the inverse of rate, hence the swapped operands: 50 runs a second against the
        // reference's 100 is a time ratio of 2.
        BenchRatio(referenceRate / oursRate, 4.0, BENCH_AT_MOST);
        printf("\n  error ours/reference ");
        // A reference error of 0 cannot be divided by: ours then counts as equal when it is 0 too,
        // and otherwise gets a ratio far over the limit.
        BenchRatio(referenceError > 0 ? oursError / referenceError : (oursError > 0 ? 1e9 : 1.0), 1.5,
                   BENCH_AT_MOST);
        printf("\n");
#else
        printf(", %.1f per second\n", Rate(reduceOurs));
        BenchFail("the mesh simplification reference is not built (tools/build-meshopt-ref.sh)");
#endif
    }
    return BenchGoalSummary();
}
