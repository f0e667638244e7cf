// Stored cloth records expanded into run-time cloth records: a lower detail
// level reduced to half the triangles, the vertices reordered (locked, lower
// level, rest), transition weights for the vertices the lower level drops,
// distance constraints of both levels, soft lock weights; a lower level
// with an edge not connected to a locked vertex is dropped.
#include "engine/model/mdldecomp/ModelDecomp.h"
#include "engine/model/mdldecomp/ModelCodec.h"
#include "engine/services/meshreduce/MeshReduce.h"
#include "base/rtl/Log.h"
#include "engine/model/mdldecomp/ModelDecompBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

using ModelDecompBytes::Append;
using ModelDecompBytes::Load;
using ModelDecompBytes::Put;

// CLOTH_NO_LOWER marks a cloth with the full level alone. With CLOTH_ALL_SETS each vertex has a
// set index, otherwise just the locked ones do.
constexpr uint32_t STORED_HEAD = 31, CLOTH_NO_LOWER = 0x2, CLOTH_ALL_SETS = 0x40, COLLIDER_BYTES = 36;

// Parallel arrays: rest[i] is the rest length of pairs[i].
struct EdgeList {
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    std::vector<float>                         rest;
};

// The distance constraints of a mesh: its edges (and with bend, the far
// corners of adjacent triangles) in first-met order, those between two
// locked vertices dropped. False when a rest length is 0.001 or less or not
// finite.
bool CollectEdges(const std::vector<uint8_t>& vertices, uint32_t stride, const std::vector<uint16_t>& indices,
                  uint32_t locks, bool bend, EdgeList* out) {
    MeshAdjacency adj;
    MeshReduceBuildAdjacency(stride, static_cast<uint32_t>(vertices.size() / stride), vertices.data(),
                             static_cast<uint32_t>(indices.size()), indices.data(), 0.1f, &adj);
    std::vector<uint32_t>        order;
    std::unordered_set<uint32_t> seen;
    // The smaller index goes in the high half, so (5, 3) and (3, 5) share the key 0x00030005 and
    // the pair is added once.
    auto                         add = [&](uint16_t a, uint16_t b) {
        const uint32_t key = a < b ? uint32_t(a) << 16 | b : uint32_t(b) << 16 | a;
        if (seen.insert(key).second)
            order.push_back(key);
    };
    const uint32_t triangles = static_cast<uint32_t>(indices.size() / 3);
    for (uint32_t t = 0; t < triangles; ++t) {
        const uint16_t* c = &indices[3 * t];
        for (int k = 0; k < 3; ++k)
            add(c[k], c[(k + 1) % 3]);
        // Without an adjacency entry for each corner, the bend pairs are skipped and the plain
        // edges remain.
        if (!bend || adj.exact.size() != indices.size())
            continue;
        for (int k = 0; k < 3; ++k) {
            const int32_t other = adj.exact[3 * t + k];
            if (other < 0)
                continue;
            // The bend pair joins the corners opposite the shared edge. Triangles (0, 1, 2) and
            // (2, 1, 3) share the edge 1-2, which gives the pair 0-3; seen again from the other
            // side, it is the same key.
            const uint16_t  a = c[k], b = c[(k + 1) % 3];
            const uint16_t* o   = &indices[3 * size_t(other)];
            int             far = -1, matched = 0;
            for (int j = 0; j < 3; ++j) {
                if (o[j] == a || o[j] == b)
                    ++matched;
                else
                    far = j;
            }
            // A neighbour that does not use the same two vertex indices gives no bend pair.
            if (matched != 2 || far < 0)
                continue;
            const uint16_t mine = c[(k + 2) % 3], theirs = o[far];
            if (mine != theirs)
                add(mine, theirs);
        }
    }
    for (uint32_t key : order) {
        const uint16_t a = static_cast<uint16_t>(key >> 16), b = static_cast<uint16_t>(key & 0xFFFF);
        // A vertex is locked when its index is below locks, so the vertices must be numbered with
        // the locked ones first.
        if (a < locks && b < locks)
            continue;
        float pa[3], pb[3];
        memcpy(pa, vertices.data() + size_t(a) * stride, 12);
        memcpy(pb, vertices.data() + size_t(b) * stride, 12);
        // The differences are taken in the wider type, and the length is rounded to float at the
        // end.
        long double d = 0.0L;
        for (int i = 0; i < 3; ++i)
            d += (static_cast<long double>(pa[i]) - pb[i]) * (static_cast<long double>(pa[i]) - pb[i]);
        const float rest = static_cast<float>(std::sqrt(d));
        // Written as a negated comparison so that NaN fails too. On a failure out may already hold
        // some pairs, and the caller has to discard them.
        if (!(rest > 0.001f) || !std::isfinite(rest))
            return false;
        out->pairs.push_back({a, b});
        out->rest.push_back(rest);
    }
    return true;
}

// Half the length of the cross product of two sides; zero when the three points lie on one line.
float Area(const float* p, const float* q, const float* r) {
    const float u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const float v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    const float x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
    return 0.5f * std::sqrt(x * x + y * y + z * z);
}

}  // namespace

// Checks that the locked vertices hold the whole mesh: each one is used by a triangle, and each
// edge can be reached from one of them. No triangles or no locks gives false.
bool ModelClothValidate(uint32_t vertexCount, uint32_t indexCount, const uint16_t* indices, uint32_t locks) {
    if (!indexCount || indexCount % 3 || !locks)
        return false;
    // Sized for the larger count, so that the loop over the locks stays inside even when locks
    // exceeds vertexCount.
    std::vector<bool> present(std::max(vertexCount, locks), false);
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= present.size())
            return false;
        present[indices[i]] = true;
    }
    for (uint32_t v = 0; v < locks; ++v)
        if (!present[v])
            return false;
    // The edges once each, in first-met order, and each vertex's edges.
    std::vector<std::pair<uint16_t, uint16_t>> edges;
    std::unordered_map<uint32_t, uint32_t>     numbers;
    std::vector<std::vector<uint32_t>>         around(present.size());
    for (uint32_t t = 0; t < indexCount / 3; ++t)
        for (int k = 0; k < 3; ++k) {
            uint16_t a = indices[3 * t + k], b = indices[3 * t + (k + 1) % 3];
            if (a > b)
                std::swap(a, b);
            // emplace fails for an edge met before, so an edge shared by two triangles is numbered
            // and listed once.
            if (!numbers.emplace(uint32_t(a) << 16 | b, static_cast<uint32_t>(edges.size())).second)
                continue;
            around[a].push_back(static_cast<uint32_t>(edges.size()));
            around[b].push_back(static_cast<uint32_t>(edges.size()));
            edges.push_back({a, b});
        }
    // Depth first from every locked vertex, on a stack of our own.
    std::vector<bool>     vertexSeen(present.size(), false), edgeSeen(edges.size(), false);
    std::vector<uint32_t> stack;
    // An explicit stack keeps a long strip of cloth from turning into deep recursion.
    for (uint32_t lock = 0; lock < locks; ++lock) {
        stack.push_back(lock);
        while (!stack.empty()) {
            const uint32_t v = stack.back();
            stack.pop_back();
            vertexSeen[v] = true;
            // Progress is marked on edges: a vertex may be pushed several times, but each edge is
            // crossed once, so the loop ends.
            for (uint32_t e : around[v]) {
                if (edgeSeen[e])
                    continue;
                edgeSeen[e]         = true;
                const uint32_t next = edges[e].first == v ? edges[e].second : edges[e].first;
                stack.push_back(next);
            }
        }
    }
    // An edge left over belongs to a piece with no locked vertex. With triangles (0, 1, 2) and (3,
    // 4, 5) and vertex 0 as the one lock, the edge 3-4 is reported.
    for (uint32_t e = 0; e < edges.size(); ++e)
        if (!edgeSeen[e]) {
            LogMsg(2, "Cloth edge (%u, %u) is not connected to a locked vertex.", edges[e].first, edges[e].second);
            return false;
        }
    return true;
}

// Reads count stored records and appends a run-time record for each. When it returns false, out
// may already hold the records before the failing one, so its content must not be used.
bool ModelClothDecompress(ModelCodecCursor* c, uint32_t count, std::vector<uint8_t>* out) {
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* h = c->Take(STORED_HEAD);
        if (!h)
            return false;
        const uint32_t S = Load<uint32_t>(h), total = Load<uint32_t>(h + 4);
        uint8_t        flags = h[12];
        const uint32_t T = h[19], V = Load<uint16_t>(h + 20), I = Load<uint32_t>(h + 22), L = Load<uint16_t>(h + 26),
                       K = h[28], M = Load<uint16_t>(h + 29);
        const bool bend = h[18] != 0;
        // L may be 0 here, but ModelClothValidate refuses a lower level without locks, so such a
        // cloth ends up with the full level alone.
        if (!V || !I || I % 3 || L > V || T > 8)
            return false;
        // A position takes 12 bytes and each coordinate pair 8, so T = 2 gives 28. B is the number
        // of vertices that have a set index.
        const uint32_t stride = 12 + 8 * T, B = (flags & CLOTH_ALL_SETS) ? V : L;
        const uint8_t* setCounts     = c->TakeArray(S, 4);
        const uint8_t* transforms    = c->TakeArray(total, 4);
        const uint8_t* setIndices    = c->TakeArray(B, 4);
        const uint8_t* storedVerts   = c->TakeArray(V, stride);
        const uint8_t* storedIndices = c->TakeArray(I, 2);
        const uint8_t* colliders     = c->TakeArray(K, COLLIDER_BYTES);
        const uint8_t* softLocks     = c->TakeArray(M, 3);
        if (!setCounts || !transforms || !setIndices || !storedVerts || !storedIndices || !colliders || !softLocks)
            return false;
        // Summed in 64 bits so that large counts cannot wrap round to match total.
        uint64_t setTotal = 0;
        for (uint32_t s = 0; s < S; ++s)
            setTotal += Load<uint32_t>(setCounts + 4 * size_t(s));
        if (setTotal != total)
            return false;

        // Copied because the reordering below moves vertices and renumbers indices.
        std::vector<uint8_t>  vertices(storedVerts, storedVerts + size_t(V) * stride);
        std::vector<uint16_t> full(I);
        memcpy(full.data(), storedIndices, 2 * size_t(I));
        std::vector<bool> used(V, false);
        // A triangle that repeats a corner would give an edge from a vertex to itself, with a rest
        // length of 0.
        for (uint32_t t = 0; t < I / 3; ++t) {
            const uint16_t* tri = &full[3 * t];
            if (tri[0] >= V || tri[1] >= V || tri[2] >= V || tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
                return false;
            used[tri[0]] = used[tri[1]] = used[tri[2]] = true;
        }
        // The renumbering below finds unlocked vertices through the triangles, so an unused one
        // would get no place. Locked vertices are placed without that.
        for (uint32_t v = L; v < V; ++v)
            if (!used[v])
                return false;
        // The soft weights are kept from vertex L on, so a soft lock on a locked vertex would have
        // no entry.
        for (uint32_t k = 0; k < M; ++k) {
            const uint32_t v = Load<uint16_t>(softLocks + 3 * size_t(k));
            if (v < L || v >= V)
                return false;
        }
        // With every vertex locked there is nothing to reduce.
        if (V == L)
            flags |= CLOTH_NO_LOWER;

        std::vector<uint32_t> sets(B);
        memcpy(sets.data(), setIndices, 4 * size_t(B));
        // Either empty, when there are no soft locks, or one weight for each unlocked vertex, 0
        // where none is stored.
        std::vector<float>    soft(M ? V - L : 0, 0.0f);
        std::vector<uint16_t> lower;
        uint32_t              V1 = 0;
        std::vector<float>    weights;
        std::vector<uint16_t> corners;
        if (!(flags & CLOTH_NO_LOWER)) {
            const GrFvf   fvf = GR_FVF_POSITION | GR_FVF_TEXCOORDS(T);
            MeshAdjacency adj;
            MeshReduceBuildAdjacency(stride, V, vertices.data(), I, full.data(), 0.1f, &adj);
            std::vector<uint16_t> locks(L);
            for (uint32_t v = 0; v < L; ++v)
                locks[v] = static_cast<uint16_t>(v);
            // I / 6 is half the triangle count: 600 indices are 200 triangles, and the target is
            // 100. The reducer is given the locked vertices by index.
            MeshReduceToTriangleCount(fvf, V, vertices.data(), I, full.data(), L, locks.data(), adj, I / 6, 100.0f,
                                      100.0f, &lower);
            // Locked vertices first, then the lower level's, then the rest.
            std::vector<uint32_t> newPos(V, UINT32_MAX);
            uint32_t              next = L;
            for (uint32_t v = 0; v < L; ++v)
                newPos[v] = v;
            for (uint16_t i : lower)
                if (newPos[i] == UINT32_MAX)
                    newPos[i] = next++;
            for (uint16_t i : full)
                if (newPos[i] == UINT32_MAX)
                    newPos[i] = next++;
            // Each vertex must have received a place, or the copy below would use UINT32_MAX as a
            // position.
            if (next != V)
                return false;
            std::vector<uint8_t> moved(vertices.size());
            for (uint32_t v = 0; v < V; ++v)
                memcpy(moved.data() + size_t(newPos[v]) * stride, vertices.data() + size_t(v) * stride, stride);
            vertices.swap(moved);
            for (uint16_t& i : full)
                i = static_cast<uint16_t>(newPos[i]);
            for (uint16_t& i : lower)
                i = static_cast<uint16_t>(newPos[i]);
            // The set indices follow their vertices. When just the locked ones have them nothing
            // moves, as locked vertices keep their numbers.
            std::vector<uint32_t> newSets(B, 0);
            for (uint32_t v = 0; v < B; ++v)
                if (newPos[v] < B)
                    newSets[newPos[v]] = sets[v];
            sets.swap(newSets);
            // Soft locks name vertices by their stored numbers, so they go through newPos. The
            // byte is scaled to 0 to 1: 51 becomes 0.2.
            for (uint32_t k = 0; k < M; ++k)
                soft[newPos[Load<uint16_t>(softLocks + 3 * size_t(k))] - L] = softLocks[3 * size_t(k) + 2] / 255.0f;
            // One past the highest index the lower level uses, which is the length of its vertex
            // prefix.
            for (uint16_t i : lower)
                V1 = std::max<uint32_t>(V1, i + 1u);
            // The vertices the lower level drops, rebuilt from its nearest triangle.
            const uint32_t lowerTris = static_cast<uint32_t>(lower.size() / 3);
            // Three weights and three corners are added for each vertex from V1 on, so those of
            // vertex p start at 3 * (p - V1).
            for (uint32_t p = V1; p < V && lowerTris; ++p) {
                const float* P            = reinterpret_cast<const float*>(vertices.data() + size_t(p) * stride);
                // If no triangle below can be used, the vertex falls back to the first corner of
                // the first triangle with full weight.
                float        bestDistance = INFINITY, best[3] = {1.0f, 0.0f, 0.0f};
                uint16_t     bestCorners[3] = {lower[0], lower[1], lower[2]};
                for (uint32_t t = 0; t < lowerTris; ++t) {
                    const uint16_t* tri = &lower[3 * t];
                    float           q[3][3];
                    for (int k = 0; k < 3; ++k)
                        memcpy(q[k], vertices.data() + size_t(tri[k]) * stride, 12);
                    // Each corner is weighted by the area of the triangle that P forms with the
                    // other two. For corners (0, 0), (1, 0), (0, 1) and P at (0.25, 0.25) the
                    // areas are 0.25, 0.125 and 0.125, so the weights are 0.5, 0.25 and 0.25 and
                    // give P back exactly.
                    const float a = Area(P, q[1], q[2]), b = Area(P, q[2], q[0]), cc = Area(P, q[0], q[1]);
                    const float s = a + b + cc;
                    // Skips the case where all three areas are zero, and NaN, before dividing.
                    if (!(s > 0.0f))
                        continue;
                    const float w[3] = {a / s, b / s, cc / s};
                    float       d    = 0.0f;
                    for (int i = 0; i < 3; ++i) {
                        // The squared distance between P and the rebuilt point. Off the triangle
                        // the three areas add up to more than its own, the rebuilt point misses P,
                        // and the distance grows.
                        const float r = w[0] * q[0][i] + w[1] * q[1][i] + w[2] * q[2][i] - P[i];
                        d += r * r;
                    }
                    if (d < bestDistance) {
                        bestDistance = d;
                        memcpy(best, w, sizeof(w));
                        memcpy(bestCorners, tri, sizeof(bestCorners));
                    }
                }
                weights.insert(weights.end(), best, best + 3);
                corners.insert(corners.end(), bestCorners, bestCorners + 3);
            }
        } else {
            // Nothing was reordered here, so the stored numbers are used as they are.
            for (uint32_t k = 0; k < M; ++k)
                soft[Load<uint16_t>(softLocks + 3 * size_t(k)) - L] = softLocks[3 * size_t(k) + 2] / 255.0f;
        }

        EdgeList edges0, edges1;
        // A bad edge in the full level refuses the data, while the same in the lower level merely
        // drops that level.
        if (!CollectEdges(vertices, stride, full, L, bend, &edges0))
            return false;
        if (!(flags & CLOTH_NO_LOWER)) {
            std::vector<uint8_t> lowerVerts(vertices.begin(), vertices.begin() + size_t(V1) * stride);
            // The lower level has to pass as a mesh of its own: reducing can cut a piece off from
            // the locked vertices, or leave a locked vertex without a triangle.
            const bool           kept = !lower.empty() && CollectEdges(lowerVerts, stride, lower, L, bend, &edges1) &&
                              ModelClothValidate(V1, static_cast<uint32_t>(lower.size()), lower.data(), L);
            if (!kept) {
                // The flag, the counts and the arrays are reset together because the record is
                // written from all of them. The vertices keep their new order, which full, sets
                // and soft already follow.
                flags |= CLOTH_NO_LOWER;
                edges1 = EdgeList();
                lower.clear();
                weights.clear();
                corners.clear();
                V1 = 0;
            }
        }
        // Both counts are written as 16-bit values below.
        if (edges0.pairs.size() > 0xFFFF || edges1.pairs.size() > 0xFFFF)
            return false;

        // The flags byte is written apart from the copied head bytes because it may have gained
        // CLOTH_NO_LOWER above.
        Append(out, h, 12);
        Put<uint8_t>(out, flags);
        Append(out, h + 13, 7);  // mass, iterations, bend, T
        Put<uint16_t>(out, static_cast<uint16_t>(V));
        Put<uint32_t>(out, I);
        // The locked and collider counts, stored in 16 and 8 bits, take 32 bits each in the
        // run-time record.
        Put<uint32_t>(out, L);
        Put<uint32_t>(out, K);
        // This is the size of the expanded array, V - L or 0, not the stored number of soft locks.
        Put<uint16_t>(out, static_cast<uint16_t>(soft.size()));
        Put<uint16_t>(out, static_cast<uint16_t>(edges0.pairs.size()));
        Put<uint16_t>(out, static_cast<uint16_t>(edges1.pairs.size()));
        Put<uint16_t>(out, static_cast<uint16_t>(V1));
        Put<uint32_t>(out, static_cast<uint32_t>(lower.size()));
        Append(out, setCounts, 4 * size_t(S));
        Append(out, transforms, 4 * size_t(total));
        Append(out, sets.data(), 4 * sets.size());
        Append(out, vertices.data(), vertices.size());
        Append(out, full.data(), 2 * full.size());
        Append(out, colliders, COLLIDER_BYTES * size_t(K));
        Append(out, soft.data(), 4 * soft.size());
        // Each level writes its pairs, two 16-bit indices each, and then its rest lengths; a
        // dropped lower level writes nothing.
        for (const EdgeList* list : {&edges0, &edges1}) {
            Append(out, list->pairs.data(), 4 * list->pairs.size());
            Append(out, list->rest.data(), 4 * list->rest.size());
        }
        Append(out, lower.data(), 2 * lower.size());
        // No count is written for these two arrays: both have three entries for each of the V - V1
        // dropped vertices.
        if (!(flags & CLOTH_NO_LOWER)) {
            Append(out, weights.data(), 4 * weights.size());
            Append(out, corners.data(), 2 * corners.size());
        }
    }
    return true;
}
