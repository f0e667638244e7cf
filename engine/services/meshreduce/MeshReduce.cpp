// Mesh reduction by edge collapse: quadric error plus texture error,
// constraint planes along open edges and texture seams, locked vertices,
// and weld groups that collapse together.
#include "engine/services/meshreduce/MeshReduce.h"
#include "engine/gr/grfvf/GrFvf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr uint32_t NONE = 0xFFFFFFFFu;
constexpr uint32_t EDGE_OPEN = 0x2, EDGE_SEAM = 0x4;

// Sums and evaluation run in double: at model coordinates of a thousand
// units the terms of f reach 1e9 or more, and in single precision their
// rounding alone outweighs the distances the costs are meant to measure.
struct Quadric {
    double q[10] = {};
    double W = 0.0;

    void Add(const Quadric& o) {
        #pragma GCC unroll 10
        for (int i = 0; i < 10; ++i) q[i] += o.q[i];
        W += o.W;
    }
    // The quadric of the plane n.p + d = 0 with weight w.
    static Quadric Plane(const float n[3], float d, float w) {
        Quadric r;
        const double a = n[0], b = n[1], c = n[2], dd = d;
        const double e[10] = {a * a, a * b, a * c, a * dd, b * b, b * c, b * dd, c * c, c * dd, dd * dd};
        #pragma GCC unroll 10
        for (int i = 0; i < 10; ++i) r.q[i] = w * e[i];
        r.W = w;
        return r;
    }
    double Sum(const float p[3]) const {
        const double x = p[0], y = p[1], z = p[2];
        return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y +
               2 * q[5] * y * z + 2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
    }
    // The error at a and at b (the root of the mean squared distance),
    // side by side so that the two run at once.
    void Errors(const float a[3], const float b[3], float* atA, float* atB) const {
        if (!(W > 0.0)) {
            *atA = *atB = 0.0f;
            return;
        }
#if defined(__SSE2__)
        // The same operations in the same order as Sum, a in the low lane
        // and b in the high one: the same bits.
        const __m128d x = _mm_set_pd(b[0], a[0]), y = _mm_set_pd(b[1], a[1]), z = _mm_set_pd(b[2], a[2]);
        auto k = [this](int i) { return _mm_set1_pd(q[i]); };
        auto k2 = [this](int i) { return _mm_set1_pd(2 * q[i]); };
        __m128d f = _mm_mul_pd(_mm_mul_pd(k(0), x), x);
        f = _mm_add_pd(f, _mm_mul_pd(_mm_mul_pd(k2(1), x), y));
        f = _mm_add_pd(f, _mm_mul_pd(_mm_mul_pd(k2(2), x), z));
        f = _mm_add_pd(f, _mm_mul_pd(k2(3), x));
        f = _mm_add_pd(f, _mm_mul_pd(_mm_mul_pd(k(4), y), y));
        f = _mm_add_pd(f, _mm_mul_pd(_mm_mul_pd(k2(5), y), z));
        f = _mm_add_pd(f, _mm_mul_pd(k2(6), y));
        f = _mm_add_pd(f, _mm_mul_pd(_mm_mul_pd(k(7), z), z));
        f = _mm_add_pd(f, _mm_mul_pd(k2(8), z));
        f = _mm_add_pd(f, k(9));
        const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), f);
        const __m128 root = _mm_cvtpd_ps(_mm_sqrt_pd(_mm_div_pd(magnitude, _mm_set1_pd(W))));
        *atA = _mm_cvtss_f32(root);
        *atB = _mm_cvtss_f32(_mm_shuffle_ps(root, root, 1));
#else
        const double fa = Sum(a), fb = Sum(b);
        const double ra = std::fabs(fa) / W, rb = std::fabs(fb) / W;
        *atA = static_cast<float>(std::sqrt(ra));
        *atB = static_cast<float>(std::sqrt(rb));
#endif
    }
};

struct UvQuadric {
    float w = 0.0f, wu = 0.0f, wv = 0.0f, wuu = 0.0f;
    void Add(const UvQuadric& o) {
        w += o.w, wu += o.wu, wv += o.wv, wuu += o.wuu;
    }
};

// A list of numbered items in the order they came, linked through two
// arrays its owner keeps for all lists of that kind.
struct Ring {
    uint32_t first = NONE, last = NONE, count = 0;

    void Link(uint32_t item, std::vector<uint32_t>& next, std::vector<uint32_t>& prev) {
        prev[item] = last;
        next[item] = NONE;
        if (last != NONE) next[last] = item;
        else first = item;
        last = item;
        ++count;
    }
    void Unlink(uint32_t item, std::vector<uint32_t>& next, std::vector<uint32_t>& prev) {
        const uint32_t before = prev[item], after = next[item];
        if (before != NONE) next[before] = after;
        else first = after;
        if (after != NONE) prev[after] = before;
        else last = before;
        --count;
    }
};

// Positions, texture coordinates and the error sums live in arrays of
// their own: the walks over the faces around a vertex read little else.
struct Vertex {
    // Its live faces, in the order they came to it: corner k of face f,
    // numbered 3f + k, linked through the reducer's corner lists.
    Ring      corners;
    int32_t   shared = -1;               // its weld group's list
    bool      locked = false;
    bool      merged = false;
};

// Two faces to a cache line: its texture area is kept beside it, and the
// length of its normal and the key of its corners are worked out again
// where they are needed.
struct Face {
    uint16_t c[3];
    uint16_t alive = 1;
    uint32_t edge[3] = {NONE, NONE, NONE};  // side k: corner k to corner k + 1
    float    normal[3] = {};                // (c1 - c0) x (c2 - c0)
};
static_assert(sizeof(Face) == 32, "two faces to a cache line");

// Its place in the queue is kept in an array of its own (the reducer's
// m_heapAt, NONE when not queued): the queue moves many entries per change.
struct Edge {
    uint32_t key = 0;
    // Its uses, side k of face f numbered 3f + k, in the order they came,
    // linked through the reducer's use lists; the first gives the ends.
    Ring     uses;
    float    cost = 0.0f;
    uint32_t stamp = 0;                   // last re-costing walk that saw it
    uint16_t collapse = 0xFFFF;           // the end that disappears
    uint8_t  flags = 0;
    bool     alive = false;
};
static_assert(sizeof(Edge) == 28, "the edge stays small");

void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
float Dot(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
float Length(const float a[3]) {
    return std::sqrt(Dot(a, a));
}
void Sub(const float a[3], const float b[3], float out[3]) {
    #pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
void Normalize(float v[3]) {
    const float l = Length(v);
    if (l > 0.0f)
        #pragma GCC unroll 3
        for (int i = 0; i < 3; ++i) v[i] /= l;
}

uint32_t Key(uint32_t a, uint32_t b) {
    return a < b ? a << 16 | b : b << 16 | a;
}

// The three corners sorted: the same for every face over them.
uint64_t TripleKey(const uint16_t c[3]) {
    uint16_t lo = std::min(c[0], c[1]), hi = std::max(c[0], c[1]), mid = c[2];
    if (mid < lo) std::swap(mid, lo);
    if (mid > hi) std::swap(mid, hi);
    return uint64_t(lo) << 32 | uint64_t(mid) << 16 | hi;
}

class Reducer {
public:
    Reducer(GrFvf fvf, uint32_t vertexCount, const void* vertices, uint32_t indexCount, const uint16_t* indices)
        : m_indices(indices), m_indexCount(indexCount) {
        m_hasUv = (fvf & GR_FVF_TEXCOORD0) != 0;
        const uint32_t size = GrFvfGetVertexSize(fvf);
        const uint32_t uvAt = m_hasUv ? GrFvfGetVertexSize(fvf & 0xFF) : 0;
        m_verts.resize(vertexCount);
        m_quadrics.resize(vertexCount);
        m_pos.assign(3 * size_t(vertexCount), 0.0f);
        // Only meshes with texture coordinates read them and their sums.
        if (m_hasUv) {
            m_uvSums.resize(vertexCount);
            m_uv.assign(2 * size_t(vertexCount), 0.0f);
        }
        const uint8_t* base = static_cast<const uint8_t*>(vertices);
        for (uint32_t v = 0; v < vertexCount; ++v) {
            memcpy(&m_pos[3 * v], base + size_t(v) * size, 12);
            if (m_hasUv) memcpy(&m_uv[2 * v], base + size_t(v) * size + uvAt, 8);
        }
    }

    void Build(uint32_t lockCount, const uint16_t* lockList, const MeshAdjacency& adj, float boundaryWeight,
               float seamWeight);
    void ReduceToThreshold(float threshold);
    void ReduceByCount(uint64_t n);
    void Output(std::vector<uint16_t>* out) const;

private:
    uint32_t FindEdge(uint32_t a, uint32_t b) const;
    uint32_t FindOrCreateEdge(uint32_t a, uint32_t b);
    void     Attach(uint32_t f, uint8_t side);
    void     Take(uint32_t f, uint8_t side, uint32_t e);  // side of f joins the uses of e
    void     Detach(uint32_t f, uint8_t side);
    void     FreeEdge(uint32_t e);
    void     SetCost(uint32_t e, float cost);
    void     Queue(uint32_t e);
    void     Unqueue(uint32_t e);
    void     QueueAll();
    // The queue: a heap of four children to a node (one cache line) of edges, cheapest first, equal costs by
    // edge number. Each entry carries its order as one word: the cost's bits
    // made to sort as unsigned numbers above the edge number (costs are
    // never NaN, and -0 counts as 0).
    static uint64_t HeapKey(float cost, uint32_t e) {
        uint32_t bits;
        cost += 0.0f;
        memcpy(&bits, &cost, 4);
        bits = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
        return uint64_t(bits) << 32 | e;
    }
    static uint32_t HeapEdge(uint64_t key) { return static_cast<uint32_t>(key); }
    void     HeapPlace(uint32_t at, uint64_t key) {
        m_heap[at] = key;
        m_heapAt[HeapEdge(key)] = at;
    }
    // The edge now second in the queue is most often the next one taken:
    // its record is fetched while a step runs, and after the step the faces
    // of its first use and its ends' records. Only fetches: whatever the
    // step changed, nothing here is kept.
    uint32_t FetchAhead() const {
        if (m_heap.empty()) return NONE;
        const uint32_t e = HeapEdge(m_heap[0]);
        __builtin_prefetch(&m_edges[e]);
        return e;
    }
    void     FetchAround(uint32_t e) const {
        if (e == NONE || !m_edges[e].alive || m_edges[e].uses.first == NONE) return;
        const uint32_t use = m_edges[e].uses.first;
        const Face& face = m_faces[use / 3];
        for (uint32_t v : {face.c[use % 3], face.c[(use % 3 + 1) % 3]}) {
            __builtin_prefetch(&m_verts[v]);
            __builtin_prefetch(&m_quadrics[v]);
            __builtin_prefetch(reinterpret_cast<const char*>(&m_quadrics[v]) + 64);
            __builtin_prefetch(&m_pos[3 * size_t(v)]);
        }
        __builtin_prefetch(&m_useNext[use]);
        __builtin_prefetch(&m_cornerNext[use]);
    }
    void     SiftUp(uint32_t at);
    void     SiftDown(uint32_t at);
    void     Resift(uint32_t at);
    uint32_t EndP(uint32_t e) const { return Corner(m_edges[e].uses.first, 0); }
    uint32_t EndR(uint32_t e) const { return Corner(m_edges[e].uses.first, 1); }
    uint32_t Corner(uint32_t use, int end) const { return m_faces[use / 3].c[(use % 3 + end) % 3]; }
    // An edge's cost comes in two steps: the cheaper end to remove and its
    // cost from the error sums, then the validity test and the queue. The
    // first reads nothing the second writes, so that a run of edges can
    // take the first step each before the second (the long chains of
    // arithmetic then overlap).
    struct Costed {
        float    cost;
        uint32_t collapse, target;
    };
    Costed   EdgeCost(uint32_t e) const;
    void     SetEdgeCost(uint32_t e, const Costed& costed);
    void     ComputeEdgeCosts(const uint32_t* edges, size_t count);
    bool     IsCollapseValid(uint32_t a, uint32_t b) const;
    bool     FaceAllows(uint32_t f, uint32_t a, uint32_t b, float* oldUv, float* newUv) const;
    void     Reshape(uint32_t f);  // after its corners change
    // While building: face f, not yet linked, joins the counted keys.
    void     CountKey(uint32_t f) {
        const uint64_t key = TripleKey(m_faces[f].c);
        uint32_t others = 0;
        for (uint32_t c = m_verts[m_faces[f].c[0]].corners.first; c != NONE && others < 2; c = m_cornerNext[c])
            others += m_faces[c / 3].alive && TripleKey(m_faces[c / 3].c) == key;
        if (others == 1) ++m_sharedKeys;
    }
    void     LinkCorner(uint32_t v, uint32_t corner) { m_verts[v].corners.Link(corner, m_cornerNext, m_cornerPrev); }
    void     UnlinkCorner(uint32_t v, uint32_t corner) { m_verts[v].corners.Unlink(corner, m_cornerNext, m_cornerPrev); }
    float    TexArea(const uint16_t c[3]) const;
    // The unit normal of face f as built, and its area.
    float    UnitNormal(uint32_t f, float n[3]) const {
        const float* normal = m_faces[f].normal;
        for (int i = 0; i < 3; ++i) n[i] = normal[i];
        const float area = Length(normal) / 2;
        Normalize(n);
        return area;
    }
    void     RemoveFace(uint32_t f);
    void     CollapseEdge(uint32_t e);
    void     MergeVertex(uint32_t a, uint32_t b);
    bool     Step(uint32_t e);
    const std::vector<uint16_t>* Members(uint32_t v) const {
        return m_verts[v].shared >= 0 ? &m_shared[m_verts[v].shared] : nullptr;
    }
    // The members of v's shared list, or v alone.
    void MembersOrSelf(uint32_t v, std::vector<uint16_t>* out) const {
        if (const std::vector<uint16_t>* m = Members(v)) out->assign(m->begin(), m->end());
        else out->assign(1, static_cast<uint16_t>(v));
    }

    const float* Pos(uint32_t v) const { return &m_pos[3 * size_t(v)]; }
    const float* Uv(uint32_t v) const { return &m_uv[2 * size_t(v)]; }

    bool m_hasUv = false;
    const uint16_t* m_indices;  // the caller's, for the build
    uint32_t m_indexCount;
    std::vector<Vertex> m_verts;
    // The error sums by vertex: the texture ones apart, as only meshes with
    // texture coordinates read them.
    std::vector<Quadric> m_quadrics;
    std::vector<UvQuadric> m_uvSums;
    std::vector<float> m_pos, m_uv;
    std::vector<Face> m_faces;
    std::vector<float> m_texArea;          // per face, with texture coordinates
    std::vector<bool> m_static;              // degenerate source triangles, kept as they are
    std::vector<Edge> m_edges;
    std::vector<uint32_t> m_freeEdges;
    std::vector<uint32_t> m_useNext, m_usePrev;  // per face side
    std::vector<uint32_t> m_cornerNext, m_cornerPrev;  // per face corner
    // How many sets of three corners more than one face has when built:
    // while none has, every face stands for itself.
    uint32_t m_sharedKeys = 0;
    std::vector<uint64_t> m_heap;
    std::vector<uint32_t> m_heapAt;            // per edge
    std::vector<std::vector<uint16_t>> m_shared;
    uint32_t m_stamp = 0;
    // Costs at or above it end the reduction whether or not the collapse
    // would be valid, so that the validity test is skipped, and an edge of
    // such a cost stays out of the queue (it would never leave it) until
    // costed again. Costs are never negative, but the test is cheap.
    float m_enough = INF;
    bool Parked(float cost) const { return cost >= m_enough && cost >= 0.0f; }
    // Scratch lists, kept to save allocations.
    mutable std::vector<std::pair<uint64_t, uint32_t>> m_validFaces;
    std::vector<uint32_t> m_mergeFaces, m_around, m_group;
    std::vector<uint16_t> m_ps, m_rs;
};

// An edge is found through the faces around the end with fewer of them:
// every use of an edge is a side of a face linked to both its ends, except
// for the face whose corners MergeVertex is moving, and that face holds none
// of the edges it asks for.
uint32_t Reducer::FindEdge(uint32_t a, uint32_t b) const {
    if (m_verts[b].corners.count < m_verts[a].corners.count) std::swap(a, b);
    // The side from this corner before the side into it, picked without
    // branches: only a hit leaves the walk.
    for (uint32_t c = m_verts[a].corners.first; c != NONE; c = m_cornerNext[c]) {
        const Face& face = m_faces[c / 3];
        const uint32_t k = c % 3, next = k == 2 ? 0 : k + 1, prev = k == 0 ? 2 : k - 1;
        const uint32_t out = face.c[next] == b ? face.edge[k] : NONE;
        const uint32_t in = face.c[prev] == b ? face.edge[prev] : NONE;
        const uint32_t hit = out != NONE ? out : in;
        if (hit != NONE) return hit;
    }
    return NONE;
}

uint32_t Reducer::FindOrCreateEdge(uint32_t a, uint32_t b) {
    const uint32_t key = Key(a, b);
    const uint32_t found = FindEdge(a, b);
    if (found != NONE) return found;
    uint32_t e;
    if (!m_freeEdges.empty()) {
        e = m_freeEdges.back();
        m_freeEdges.pop_back();
        Edge& edge = m_edges[e];
        edge.uses = Ring{};
        edge.flags = 0;
        edge.cost = 0.0f;
        edge.collapse = 0xFFFF;
        m_heapAt[e] = NONE;
        edge.stamp = 0;
    } else {
        e = static_cast<uint32_t>(m_edges.size());
        m_edges.emplace_back();
        m_heapAt.push_back(NONE);
    }
    m_edges[e].key = key;
    m_edges[e].alive = true;
    return e;
}

void Reducer::Attach(uint32_t f, uint8_t side) {
    const Face& face = m_faces[f];
    Take(f, side, FindOrCreateEdge(face.c[side], face.c[(side + 1) % 3]));
}

void Reducer::Take(uint32_t f, uint8_t side, uint32_t e) {
    m_faces[f].edge[side] = e;
    m_edges[e].uses.Link(3 * f + side, m_useNext, m_usePrev);
}

void Reducer::Detach(uint32_t f, uint8_t side) {
    const uint32_t e = m_faces[f].edge[side];
    if (e == NONE) return;
    Edge& edge = m_edges[e];
    edge.uses.Unlink(3 * f + side, m_useNext, m_usePrev);
    m_faces[f].edge[side] = NONE;
    if (!edge.uses.count) FreeEdge(e);
}

void Reducer::FreeEdge(uint32_t e) {
    Unqueue(e);
    m_edges[e].alive = false;
    m_freeEdges.push_back(e);
}

void Reducer::SiftUp(uint32_t at) {
    const uint64_t key = m_heap[at];
    while (at > 0) {
        const uint32_t parent = (at - 1) / 4;
        if (m_heap[parent] < key) break;
        HeapPlace(at, m_heap[parent]);
        at = parent;
    }
    HeapPlace(at, key);
}

void Reducer::SiftDown(uint32_t at) {
    const uint64_t key = m_heap[at];
    const uint32_t count = static_cast<uint32_t>(m_heap.size());
    for (;;) {
        const uint32_t first = 4 * at + 1;
        if (first >= count) break;
        uint32_t child = first;
        if (first + 4 <= count) {
            // All four: the smaller of each pair, then of the two (keys
            // never tie), as selects.
            const uint64_t* h = &m_heap[first];
            const uint32_t lo = h[1] < h[0] ? 1 : 0, hi = h[3] < h[2] ? 3 : 2;
            child = first + (h[hi] < h[lo] ? hi : lo);
        } else {
            for (uint32_t other = first + 1; other < count; ++other)
                if (m_heap[other] < m_heap[child]) child = other;
        }
        if (key < m_heap[child]) break;
        HeapPlace(at, m_heap[child]);
        at = child;
    }
    HeapPlace(at, key);
}

void Reducer::Resift(uint32_t at) {
    if (at > 0 && m_heap[at] < m_heap[(at - 1) / 4]) SiftUp(at);
    else SiftDown(at);
}

void Reducer::Queue(uint32_t e) {
    if (m_heapAt[e] != NONE || Parked(m_edges[e].cost)) return;
    m_heap.push_back(HeapKey(m_edges[e].cost, e));
    SiftUp(static_cast<uint32_t>(m_heap.size() - 1));
}

void Reducer::Unqueue(uint32_t e) {
    const uint32_t at = m_heapAt[e];
    if (at == NONE) return;
    m_heapAt[e] = NONE;
    const uint64_t last = m_heap.back();
    m_heap.pop_back();
    if (HeapEdge(last) == e) return;
    HeapPlace(at, last);
    Resift(at);
}

// Costs every edge in creation order and queues them all at once.
void Reducer::QueueAll() {
    std::vector<uint32_t>& edges = m_around;
    edges.clear();
    for (uint32_t e = 0; e < m_edges.size(); ++e)
        if (m_edges[e].alive) edges.push_back(e);
    ComputeEdgeCosts(edges.data(), edges.size());
    for (uint32_t e = 0; e < m_edges.size(); ++e)
        if (m_edges[e].alive && m_heapAt[e] == NONE && !Parked(m_edges[e].cost)) {
            m_heap.push_back(HeapKey(m_edges[e].cost, e));
            m_heapAt[e] = static_cast<uint32_t>(m_heap.size() - 1);
        }
    for (uint32_t at = static_cast<uint32_t>((m_heap.size() + 2) / 4); at-- > 0;) SiftDown(at);  // those with children
}

void Reducer::SetCost(uint32_t e, float cost) {
    if (!(cost == cost)) cost = INF;  // a position that is not a number moves nothing
    Edge& edge = m_edges[e];
    if (edge.cost == cost) return;
    edge.cost = cost;
    if (m_heapAt[e] == NONE) return;
    if (Parked(cost)) {
        Unqueue(e);
        return;
    }
    m_heap[m_heapAt[e]] = HeapKey(cost, e);
    Resift(m_heapAt[e]);
}

float Reducer::TexArea(const uint16_t c[3]) const {
    if (!m_hasUv) return 0.0f;
    const float* a = Uv(c[0]);
    const float* b = Uv(c[1]);
    const float* d = Uv(c[2]);
    return std::fabs((b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0])) / 2;
}

void Reducer::Reshape(uint32_t f) {
    Face& face = m_faces[f];
    float e1[3], e2[3];
    Sub(Pos(face.c[1]), Pos(face.c[0]), e1);
    Sub(Pos(face.c[2]), Pos(face.c[0]), e2);
    Cross(e1, e2, face.normal);
    if (m_hasUv) m_texArea[f] = TexArea(face.c);
}

bool Reducer::FaceAllows(uint32_t f, uint32_t a, uint32_t b, float* oldUv, float* newUv) const {
    const Face& face = m_faces[f];
    if (m_hasUv) *oldUv += m_texArea[f];
    uint16_t moved[3];
    #pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) moved[k] = face.c[k] == a ? static_cast<uint16_t>(b) : face.c[k];
    if (moved[0] == moved[1] || moved[1] == moved[2] || moved[0] == moved[2]) return true;
    float e1[3], e2[3], nNew[3];
    Sub(Pos(moved[1]), Pos(moved[0]), e1);
    Sub(Pos(moved[2]), Pos(moved[0]), e2);
    Cross(e1, e2, nNew);
    // Turned over, or made degenerate (by the face's own area).
    if (Dot(face.normal, nNew) < 0.001f || (Length(nNew) < 0.001f && Length(face.normal) >= 0.001f)) return false;
    if (m_hasUv) *newUv += TexArea(moved);
    return true;
}

bool Reducer::IsCollapseValid(uint32_t a, uint32_t b) const {
    // Faces over the same three vertices count once: the first stands for
    // all.
    float oldUv = 0.0f, newUv = 0.0f;
    // Without texture areas nothing is summed, so the order of the walk
    // cannot change the answer.
    constexpr size_t FEW = 32;
    if (!m_hasUv && m_verts[a].corners.count <= FEW) {
        // Every face here has a as a corner: its other two tell it apart.
        uint32_t around[FEW];
        uint32_t keys[FEW];
        size_t count = 0;
        bool repeated = false;
        for (uint32_t c = m_verts[a].corners.first; c != NONE; c = m_cornerNext[c], ++count) {
            const uint16_t* corners = m_faces[c / 3].c;
            const uint32_t k = c % 3;
            around[count] = c / 3;
            keys[count] = Key(corners[k == 2 ? 0 : k + 1], corners[k == 0 ? 2 : k - 1]);
            for (size_t j = 0; j < count; ++j) repeated |= keys[j] == keys[count];
        }
        for (size_t i = 0; i < count; ++i) {
            bool first = true;
            for (size_t j = 0; j < count && first && repeated; ++j)
                first = !(keys[j] == keys[i] && around[j] < around[i]);
            if (first && !FaceAllows(around[i], a, b, &oldUv, &newUv)) return false;
        }
        return true;
    }
    // The sums run over the faces in the order of their corners.
    std::vector<std::pair<uint64_t, uint32_t>>& keys = m_validFaces;
    keys.clear();
    for (uint32_t c = m_verts[a].corners.first; c != NONE; c = m_cornerNext[c]) keys.push_back({TripleKey(m_faces[c / 3].c), c / 3});
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i].first == keys[i - 1].first) continue;
        if (!FaceAllows(keys[i].second, a, b, &oldUv, &newUv)) return false;
    }
    return !(oldUv * 0.6f > newUv);
}

Reducer::Costed Reducer::EdgeCost(uint32_t e) const {
    const uint32_t P = EndP(e), R = EndR(e);
    const Vertex& p = m_verts[P];
    const Vertex& r = m_verts[R];
    Quadric Q = m_quadrics[P];
    Q.Add(m_quadrics[R]);
    // Without texture coordinates the texture sums are all zero.
    UvQuadric S;
    if (m_hasUv) {
        S = m_uvSums[P];
        S.Add(m_uvSums[R]);
    }
    const float W = Q.W, Ws = S.w;
    float errorR, errorP;
    Q.Errors(Pos(R), Pos(P), &errorR, &errorP);
    const float keepR = p.locked ? INF : errorR * W;
    const float keepP = r.locked ? INF : errorP * W;
    float texR = 0.0f, texP = 0.0f;
    if (m_hasUv && Ws > 0.0f) {
        auto tex = [&](const float uv[2]) {
            const float u = uv[0], v = uv[1];
            const float ms = (Ws * (u * u + v * v) - 2 * (u * S.wu + v * S.wv) + S.wuu) / Ws;
            return std::sqrt(Ws * std::sqrt(std::max(ms, 0.0f)) * 1.4142135f / 6.2831855f);
        };
        texR = tex(Uv(R)) * Ws;
        texP = tex(Uv(P)) * Ws;
    }
    const float costR = (texR + keepR) / (Ws + W);
    const float costP = (texP + keepP) / (Ws + W);
    if (costP > costR) return {costR, P, R};
    return {costP, R, P};
}

void Reducer::SetEdgeCost(uint32_t e, const Costed& costed) {
    const float cost = costed.cost;
    const uint32_t C = costed.collapse, T = costed.target;
    m_edges[e].collapse = static_cast<uint16_t>(C);
    // Four times as much is as much: for no cost, an endless one, or one
    // that ends the reduction either way.
    if (cost == INF || cost == 0.0f || Parked(cost)) {
        SetCost(e, cost);
        return;
    }
    bool valid = IsCollapseValid(C, T);
    if (const std::vector<uint16_t>* members = Members(C))
        for (uint16_t m : *members) valid = valid && IsCollapseValid(m, T);
    SetCost(e, valid ? cost : 4 * cost);
}

void Reducer::ComputeEdgeCosts(const uint32_t* edges, size_t count) {
    constexpr size_t RUN = 16;
    Costed costed[RUN];
    for (size_t at = 0; at < count; at += RUN) {
        const size_t n = std::min(RUN, count - at);
        for (size_t i = 0; i < n; ++i) costed[i] = EdgeCost(edges[at + i]);
        for (size_t i = 0; i < n; ++i) SetEdgeCost(edges[at + i], costed[i]);
    }
}

void Reducer::Build(uint32_t lockCount, const uint16_t* lockList, const MeshAdjacency& adj, float boundaryWeight,
                    float seamWeight) {
    const uint32_t vertexCount = static_cast<uint32_t>(m_verts.size());
    for (size_t at = 0; at < adj.shared.size();) {
        const uint32_t n = adj.shared[at++];
        if (n > adj.shared.size() - at) break;
        std::vector<uint16_t> members(adj.shared.begin() + at, adj.shared.begin() + at + n);
        at += n;
        bool usable = n >= 2;
        for (uint16_t m : members) usable = usable && m < vertexCount && m_verts[m].shared < 0;
        if (!usable) continue;
        for (uint16_t m : members) m_verts[m].shared = static_cast<int32_t>(m_shared.size());
        m_shared.push_back(std::move(members));
    }
    for (uint32_t i = 0; i < lockCount; ++i)
        if (lockList[i] < vertexCount) m_verts[lockList[i]].locked = true;
    // The copies of a locked vertex stay with it.
    for (const std::vector<uint16_t>& members : m_shared) {
        bool locked = false;
        for (uint16_t m : members) locked = locked || m_verts[m].locked;
        for (uint16_t m : members) m_verts[m].locked = locked;
    }

    const uint32_t triangles = m_indexCount / 3;
    m_faces.resize(triangles);
    if (m_hasUv) m_texArea.assign(triangles, 0.0f);
    m_edges.reserve(m_indexCount);
    m_heapAt.reserve(m_indexCount);
    m_useNext.assign(m_indexCount, NONE);
    m_usePrev.assign(m_indexCount, NONE);
    m_heap.reserve(m_indexCount);
    m_static.assign(triangles, false);
    m_cornerNext.assign(m_indexCount, NONE);
    m_cornerPrev.assign(m_indexCount, NONE);
    for (uint32_t t = 0; t < triangles; ++t) {
        Face& face = m_faces[t];
        for (int k = 0; k < 3; ++k) face.c[k] = m_indices[3 * t + k];
        if (face.c[0] == face.c[1] || face.c[1] == face.c[2] || face.c[0] == face.c[2]) {
            face.alive = false;
            m_static[t] = true;
            continue;
        }
        for (uint8_t k = 0; k < 3; ++k) {
            Attach(t, k);
            Edge& edge = m_edges[face.edge[k]];
            if (adj.welded[3 * t + k] == -1) edge.flags |= EDGE_OPEN;
            if (adj.exact[3 * t + k] != adj.welded[3 * t + k]) edge.flags |= EDGE_SEAM;
        }
        CountKey(t);
        Reshape(t);
        for (uint32_t k = 0; k < 3; ++k) LinkCorner(face.c[k], 3 * t + k);
    }
    // The faces' planes, in a pass of their own (nothing above reads the
    // sums): without the walks in between, the roots and divisions of
    // neighbouring faces overlap.
    for (uint32_t t = 0; t < triangles; ++t) {
        if (m_static[t]) continue;
        const Face& face = m_faces[t];
        const float* a = Pos(face.c[0]);
        float n[3];
        const float area = UnitNormal(t, n);
        const Quadric q = Quadric::Plane(n, -Dot(n, a), area);
        #pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) m_quadrics[face.c[k]].Add(q);
    }
    if (m_hasUv)
        for (uint32_t v = 0; v < vertexCount; ++v) {
            const float* uv = Uv(v);
            const float w = m_quadrics[v].W, u = uv[0], t = uv[1];
            m_uvSums[v] = {w, w * u, w * t, w * (u * u + t * t)};
        }
    // The first face over each set of three corners stands for them all.
    // While no two share their corners, each face stands for itself.
    std::vector<uint32_t> firstOfKey;
    if (m_sharedKeys) {
        firstOfKey.assign(triangles, NONE);
        std::vector<std::pair<uint64_t, uint32_t>> byKey;
        byKey.reserve(triangles);
        for (uint32_t t = 0; t < triangles; ++t)
            if (m_faces[t].alive) byKey.push_back({TripleKey(m_faces[t].c), t});
        std::sort(byKey.begin(), byKey.end());
        for (size_t i = 0; i < byKey.size(); ++i)
            firstOfKey[byKey[i].second] =
                i > 0 && byKey[i].first == byKey[i - 1].first ? firstOfKey[byKey[i - 1].second] : byKey[i].second;
    }
    // Constraint planes along open edges and texture seams.
    for (uint32_t e = 0; e < m_edges.size(); ++e) {
        const Edge& edge = m_edges[e];
        if (!(edge.flags & (EDGE_OPEN | EDGE_SEAM))) continue;
        const float scale = ((edge.flags & EDGE_OPEN) ? boundaryWeight : 0.0f) +
                            ((edge.flags & EDGE_SEAM) ? seamWeight : 0.0f);
        for (uint32_t use = edge.uses.first; use != NONE; use = m_useNext[use]) {
            const uint32_t X = Corner(use, 0), Y = Corner(use, 1);
            const uint32_t first = m_sharedKeys ? firstOfKey[use / 3] : use / 3;
            float dir[3], n[3], normal[3];
            const float area = UnitNormal(first, normal);
            Sub(Pos(Y), Pos(X), dir);
            Cross(normal, dir, n);
            Normalize(n);
            Quadric q = Quadric::Plane(n, -Dot(n, Pos(X)), area);
            for (double& entry : q.q) entry *= scale;
            m_quadrics[X].Add(q);
            m_quadrics[Y].Add(q);
        }
    }
    // Split copies share their quadrics.
    for (const std::vector<uint16_t>& members : m_shared) {
        Quadric Q;
        UvQuadric T;
        for (uint16_t m : members) Q.Add(m_quadrics[m]);
        for (uint16_t m : members) m_quadrics[m] = Q;
        if (!m_hasUv) continue;
        for (uint16_t m : members) T.Add(m_uvSums[m]);
        for (uint16_t m : members) m_uvSums[m] = T;
    }
}

void Reducer::RemoveFace(uint32_t f) {
    Face& face = m_faces[f];
    #pragma GCC unroll 3
    for (uint8_t k = 0; k < 3; ++k) Detach(f, k);
    face.alive = false;
    #pragma GCC unroll 3
    for (uint32_t k = 0; k < 3; ++k) UnlinkCorner(face.c[k], 3 * f + k);
}

void Reducer::MergeVertex(uint32_t a, uint32_t b) {
    // The error sums are summed at the end, and the faces come one after
    // another: all are fetched ahead.
    __builtin_prefetch(&m_quadrics[a]);
    __builtin_prefetch(reinterpret_cast<const char*>(&m_quadrics[a]) + 64);
    __builtin_prefetch(&m_quadrics[b]);
    __builtin_prefetch(reinterpret_cast<const char*>(&m_quadrics[b]) + 64);
    std::vector<uint32_t>& faces = m_mergeFaces;
    faces.clear();
    for (uint32_t c = m_verts[a].corners.first; c != NONE; c = m_cornerNext[c]) {
        __builtin_prefetch(&m_faces[c / 3]);
        faces.push_back(c / 3);
    }
    // The edges from b that moved faces took, by their far end: the other
    // face over such a side finds its edge here instead of by a walk. Each
    // keeps the use of the face that took it while the merge runs, so that
    // it stays the edge of that side.
    constexpr uint32_t KNOWN = 8;
    uint32_t farEnd[KNOWN], farEdge[KNOWN], known = 0;
    for (uint32_t f : faces) {
        Face& face = m_faces[f];
        if (!face.alive) continue;
        if (face.c[0] == b || face.c[1] == b || face.c[2] == b) {
            RemoveFace(f);  // it would lose a corner: it goes
            continue;
        }
        #pragma GCC unroll 3
        for (uint8_t k = 0; k < 3; ++k)
            if (face.c[k] == a || face.c[(k + 1) % 3] == a) Detach(f, k);
        uint32_t corner = 0;
        #pragma GCC unroll 3
        for (uint32_t k = 0; k < 3; ++k)
            if (face.c[k] == a) face.c[k] = static_cast<uint16_t>(b), corner = 3 * f + k;
        Reshape(f);
        #pragma GCC unroll 3
        for (uint8_t k = 0; k < 3; ++k) {
            if (face.edge[k] != NONE) continue;
            const uint32_t x = face.c[k] == b ? face.c[(k + 1) % 3] : face.c[k];
            uint32_t e = NONE;
            for (uint32_t i = 0; i < known; ++i) e = farEnd[i] == x ? farEdge[i] : e;
            if (e == NONE) {
                e = FindOrCreateEdge(face.c[k], face.c[(k + 1) % 3]);
                if (known < KNOWN) farEnd[known] = x, farEdge[known++] = e;
            }
            Take(f, k, e);
        }
        UnlinkCorner(a, corner);
        LinkCorner(b, corner);
    }
    m_quadrics[b].Add(m_quadrics[a]);
    if (m_hasUv) m_uvSums[b].Add(m_uvSums[a]);
    m_verts[a].merged = true;
    // Every edge with b as an end, once each.
    ++m_stamp;
    std::vector<uint32_t>& around = m_around;
    around.clear();
    // The two sides of each face at its corner b, in side order.
    for (uint32_t c = m_verts[b].corners.first; c != NONE; c = m_cornerNext[c]) {
        const uint32_t k = c % 3, prev = k == 0 ? 2 : k - 1;
        const uint32_t* edges = m_faces[c / 3].edge;
        for (uint32_t e : {edges[std::min(k, prev)], edges[std::max(k, prev)]}) {
            if (e == NONE || m_edges[e].stamp == m_stamp) continue;
            m_edges[e].stamp = m_stamp;
            around.push_back(e);
        }
    }
    // The far ends' error sums are fetched ahead: they are seldom near.
    for (uint32_t e : around) {
        const uint32_t x = m_edges[e].key >> 16 == b ? m_edges[e].key & 0xFFFF : m_edges[e].key >> 16;
        const char* sums = reinterpret_cast<const char*>(&m_quadrics[x]);
        __builtin_prefetch(sums);
        __builtin_prefetch(sums + 64);
    }
    ComputeEdgeCosts(around.data(), around.size());
    for (uint32_t e : around) Queue(e);
}

void Reducer::CollapseEdge(uint32_t e) {
    const uint32_t C = m_edges[e].collapse;
    const uint32_t T = EndP(e) == C ? EndR(e) : EndP(e);
    std::vector<uint32_t>& faces = m_mergeFaces;
    faces.clear();
    for (uint32_t use = m_edges[e].uses.first; use != NONE; use = m_useNext[use]) faces.push_back(use / 3);
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    for (uint32_t f : faces) RemoveFace(f);  // the edge goes with its last face
    MergeVertex(C, T);
}

bool Reducer::Step(uint32_t e) {
    const uint32_t P = EndP(e), R = EndR(e);
    const uint32_t C = m_edges[e].collapse;
    const uint32_t T = C == P ? R : P;
    std::vector<uint32_t>& group = m_group;
    group.clear();
    if (!Members(P) && !Members(R)) {
        group.push_back(e);
    } else {
        MembersOrSelf(P, &m_ps);
        MembersOrSelf(R, &m_rs);
        for (uint16_t i : m_ps)
            for (uint16_t j : m_rs) {
                const uint32_t at = FindEdge(i, j);
                if (at == NONE) continue;
                m_edges[at].collapse = C == P ? i : j;
                group.push_back(at);
            }
    }
    float highest = m_edges[e].cost;
    for (uint32_t g : group) highest = std::max(highest, m_edges[g].cost);
    if (highest > m_edges[e].cost) {
        SetCost(e, highest);
        Queue(e);
        return false;
    }
    for (uint32_t g : group) {
        const Edge& edge = m_edges[g];
        if (!edge.alive || !edge.uses.count || m_verts[edge.collapse].merged || m_verts[edge.collapse].locked)
            continue;
        Unqueue(g);
        CollapseEdge(g);
    }
    // The copies of the collapsed vertex join the nearest copies of the
    // other end; each merges once.
    MembersOrSelf(C, &m_ps);
    const std::vector<uint16_t>* mt = Members(T);
    for (uint16_t m : m_ps) {
        if (m_verts[m].merged || m_verts[m].locked) continue;
        uint32_t target = T;
        if (mt && m_hasUv) {
            auto d2 = [&](uint32_t v) {
                const float du = Uv(v)[0] - Uv(m)[0], dv = Uv(v)[1] - Uv(m)[1];
                return du * du + dv * dv;
            };
            float best = d2(T);
            for (uint16_t candidate : *mt)
                if (d2(candidate) < best) best = d2(candidate), target = candidate;
        }
        if (target != m) MergeVertex(m, target);
    }
    return true;
}

void Reducer::ReduceToThreshold(float threshold) {
    // A queued cost at or above the threshold is never taken, and weighs
    // in a weld group's step only as being above it.
    m_enough = threshold;
    QueueAll();
    while (!m_heap.empty() && m_edges[HeapEdge(m_heap[0])].cost < threshold) {
        const uint32_t e = HeapEdge(m_heap[0]);
        Unqueue(e);
        if (m_edges[e].cost == INF) break;
        const uint32_t next = FetchAhead();
        Step(e);
        FetchAround(next);
    }
}

void Reducer::ReduceByCount(uint64_t n) {
    QueueAll();
    uint64_t done = 0;
    while (done < n && !m_heap.empty()) {
        const uint32_t e = HeapEdge(m_heap[0]);
        Unqueue(e);
        if (m_edges[e].cost == INF) break;
        const uint32_t next = FetchAhead();
        if (Step(e)) ++done;
        FetchAround(next);
    }
}

void Reducer::Output(std::vector<uint16_t>* out) const {
    for (uint32_t t = 0; t < m_faces.size(); ++t)
        if (m_faces[t].alive || m_static[t]) out->insert(out->end(), m_faces[t].c, m_faces[t].c + 3);
}

bool Usable(uint32_t vertexCount, const void* vertices, uint32_t indexCount, const uint16_t* indices,
            const MeshAdjacency& adj) {
    if (!vertexCount || vertexCount > 65535 || !vertices || !indices || indexCount % 3 ||
        adj.exact.size() != indexCount || adj.welded.size() != indexCount)
        return false;
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return false;
    return true;
}

}  // namespace

void MeshReduceToThreshold(GrFvf fvf, uint32_t vertexCount, const void* vertices, uint32_t indexCount,
                           const uint16_t* indices, uint32_t lockCount, const uint16_t* lockList,
                           const MeshAdjacency& adjacency, float threshold, float boundaryWeight, float seamWeight,
                           std::vector<uint16_t>* output) {
    if (!Usable(vertexCount, vertices, indexCount, indices, adjacency) || GrFvfGetVertexSize(fvf) < 12) {
        if (indices) output->insert(output->end(), indices, indices + indexCount);
        return;
    }
    Reducer r(fvf, vertexCount, vertices, indexCount, indices);
    r.Build(lockList ? lockCount : 0, lockList, adjacency, boundaryWeight, seamWeight);
    r.ReduceToThreshold(threshold);
    r.Output(output);
}

void MeshReduceToTriangleCount(GrFvf fvf, uint32_t vertexCount, const void* vertices, uint32_t indexCount,
                               const uint16_t* indices, uint32_t lockCount, const uint16_t* lockList,
                               const MeshAdjacency& adjacency, uint32_t targetTriangles, float boundaryWeight,
                               float seamWeight, std::vector<uint16_t>* output) {
    if (!Usable(vertexCount, vertices, indexCount, indices, adjacency) || GrFvfGetVertexSize(fvf) < 12) {
        if (indices) output->insert(output->end(), indices, indices + indexCount);
        return;
    }
    const uint32_t triangles = indexCount / 3;
    const uint64_t n = targetTriangles >= triangles ? 0 : (triangles - targetTriangles) >> 1;
    Reducer r(fvf, vertexCount, vertices, indexCount, indices);
    r.Build(lockList ? lockCount : 0, lockList, adjacency, boundaryWeight, seamWeight);
    r.ReduceByCount(n);
    r.Output(output);
}
