// Cloth: creation and levels of detail, the 30 Hz Verlet step with its
// constraints and colliders, and the vertices drawn between two steps.
//
// The simulation avoids square roots: a length is approximated by
// (L^2 + c^2) / (2c) near a known length c, reciprocals and reciprocal roots
// come from the base library's tables, and normals from a bit-pattern
// reciprocal square root with one refinement.
#include "engine/gr/grcloth/GrCloth.h"
#include "engine/gr/GrColorInt.h"
#include "engine/gr/GrVec.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "engine/gr/grmodel/GrModelInt.h"

#include "base/os/Err.h"
#include "base/rtl/Math.h"
#include "base/rtl/MathRecip.h"
#include "base/rtl/Prop.h"

#include <algorithm>
#include <xmmintrin.h>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace grvec;

// Moves a cloth as points joined by length constraints, held in world space once the first step
// has run. When a step is due, Simulate predicts the points from their current and previous
// positions, sets the targets of the locked points, then calls Relax, Bound and Normals.
// OutputVertices works from what they left: two sets of points, normals and frames, blended by the
// step clock. Constraints and the coarse level belong between GrClothCreate and the first step.
// The scratch arrays at file scope are shared, so cloths are relaxed and drawn one at a time.
constexpr float    STEP = 0.033333335f;         // 1/30 s
constexpr float    STEP_SQUARED = 0.0011111113f;
constexpr float    JUMP_SQUARED = 1600.0f;       // a move of more than 40 units
// Serves as the smallest time, movement and scale change that count, as the mass used in place of
// zero, and as padding in the colliders' divisors.
constexpr float    TINY = 1e-8f;


// While this is 0, every cloth reports no vertices or indices and Simulate returns at once. Points
// and clocks keep their state, so a cloth resumes where it stopped.
uint32_t s_enabled = 1;
// Drawing scratch shared by every cloth: positions and normals.
std::vector<GrVec3> s_positions, s_normals;
// The points of the constraint passes, four floats each.
std::vector<float> s_relaxPoints;

// The floats after rest derive from it and feed the inner loop of Relax, so rest has to be changed
// through SetRest or they no longer agree.
struct GrClothConstraint {
    uint32_t index[2];
    float    rest;
    float    twoRest;       // 2 x rest
    float    halfRecipTwoRest;  // half the table reciprocal of 2 x rest
    float    halfRest;
    float    restSquared;

    // A length of 2 stores 4 in twoRest and restSquared, 1 in halfRest and about 0.125 in
    // halfRecipTwoRest; about, because the reciprocal comes from a table.
    void SetRest(float length) {
        rest = length;
        restSquared = length * length;
        twoRest = 2.0f * length;
        float recip = twoRest;
        MathRecip(&recip);
        halfRecipTwoRest = 0.5f * recip;
        halfRest = 0.5f * length;
    }
};

// A step of the relaxation: a constraint (the float offsets of its two
// points and its index), or the copy of a locked point's target over the
// point (from the second offset to the first; index COPY).
struct GrClothLink {
    // Four floats to a point, so point 3 is at 12; locked target j is at 4 * (count + j), past the
    // points.
    uint32_t at[2];
    uint32_t constraint;
};
constexpr uint32_t COPY = ~0u;

// Position and axis are in the space of the model transform with this index. Collide takes them to
// world space and normalizes the axis there, so it need not be a unit vector. A plane makes no use
// of radius.
struct GrClothCollider {
    uint32_t type;
    uint32_t transform;
    GrVec3   position;
    GrVec3   axis;
    float    radius;
};

struct GrClothLodVertex {
    float    weight[3];
    uint16_t index[3];
};

// The points of one level of detail, the locked ones first. The difference between current and
// previous is the velocity of a point; nothing else stores one.
struct ControlPointSet {
    std::vector<GrVec3>            current;
    std::vector<GrVec3>            previous;
    uint32_t                       count = 0;
    std::vector<GrClothConstraint> constraints;
    // The relaxation in the order it runs: passes of the constraints with
    // the locked targets after each, 1, 2, 4 and 8 passes at a time; and one
    // pass with no targets (for colliders). Empty until first used.
    std::vector<GrClothLink>       schedule[5];
    // Must be cleared when the constraints or the locked points change, since the schedules hold
    // constraint indices and offsets into the point array.
    bool                           scheduled = false;
    std::vector<GrVec3>            lockedRest;
    std::vector<GrVec3>            lockedWorld;

    uint32_t GetPositionCount() const { return count; }
};

// Both levels share texture data, groups and rest positions, because the coarse points are the
// first of the fine ones. Only the level at m_lodLevel is simulated; the other goes stale and is
// wholly refilled by SetLod.
class CGrCloth : public IGrGeometry {
public:
    CGrCloth(uint32_t groupCount, const uint32_t* transformCounts, uint32_t indexCount, const uint32_t* indices)
        : IGrGeometry(groupCount, transformCounts, indexCount, indices) {}

    uint32_t GetState() override { return m_ownerTag; }
    uint32_t GetFvf() override { return m_fvf; }
    uint32_t GetIndexCount() override { return s_enabled ? (uint32_t)m_ib[m_lodLevel].size() : 0; }
    uint32_t GetVertexCount() override {
        return s_enabled ? m_levelVertexCount[m_lodLevel] * (m_twoSided ? 2 : 1) : 0;
    }
    void OutputVertices(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                        uint16_t* indices, const GrMatrix* groupTransforms, const CIGrTransformState* state,
                        uint32_t* outTransformed, uint32_t drawFlags) override;

    void InitLevel(uint32_t level, uint32_t n, const GrVec3* positions, uint32_t indexCount, const uint16_t* indices);
    void ScaleRestLengths(float factor);
    void SetLod(uint32_t level);
    void Simulate(float seconds, uint32_t iterations, CIGrModel* model, uint32_t submodel, GrVec3 acceleration,
                  float mass);
    void Collide(const GrClothCollider* curr, CIGrModel* model, ControlPointSet& S);
    void Relax(ControlPointSet& S, uint32_t iterations, CIGrModel* model);
    void Bound(const ControlPointSet& S);
    void Normals(const ControlPointSet& S);

    ControlPointSet               m_cps[2];
    uint32_t                      m_ownerTag = 0;
    uint32_t                      m_twoSided = 0;
    // Starts set, so the first step takes the points from rest space to world space.
    uint32_t                      m_resetPending = 1;
    uint32_t                      m_flags = 0;
    uint32_t                      m_fvf = 0;
    std::vector<uint16_t>         m_ib[2];
    // The matrix of the first vertex's group at the last step, and below it the one from the step
    // before. Right after a jump both are the same.
    GrMatrix                      m_frame;
    GrMatrix                      m_prevFrame;
    // The scale already worked into the rest lengths.
    float                         m_frameScale = 1.0f;
    uint32_t                      m_lodLevel = 0;
    // Time left until the next step, from 0 to STEP.
    float                         m_stepClock = 0.0f;
    std::vector<GrVec3>           m_normals;
    std::vector<GrVec3>           m_normalsPrev;
    uint32_t                      m_numLockedVerts = 0;
    uint32_t                      m_numLodLevels = 1;
    std::vector<GrClothCollider>  m_colliders;
    uint32_t                      m_vertexSize = 0;
    std::vector<float>            m_texCoords;
    uint32_t                      m_texSets = 0;
    std::vector<GrClothLodVertex> m_lodVertices;
    uint32_t                      m_levelVertexCount[2] = {};
    // One group index per locked point, or per vertex with GR_CLOTH_GROUP_PER_VERT. Entry 0 also
    // picks the frame of the simulation.
    std::vector<uint32_t>         m_vertGroups;
    std::vector<GrVec3>           m_restPositions;
    // One weight for each fine-level point after the locked ones: 0 keeps the simulated place, 1
    // gives the rest place carried by its group.
    std::vector<float>            m_softLock;
};

// The relaxation order of a set. Each link reads and moves only its two
// points, and each locked target writes only its point, so any order in which
// every step still follows the earlier steps (in the plain order: the passes
// one after the other, each the sorted links and then the targets) that touch
// a point it touches gives the same positions, bit for bit. A step's wave is
// one more than the latest wave among those steps; taking the steps wave by
// wave keeps that rule, and the steps of one wave share no point, so their
// arithmetic overlaps instead of waiting on the step before, within a pass
// and from one pass into the next.
std::vector<GrClothLink> Schedule(const ControlPointSet& S, uint32_t passes, bool targets) {
    std::vector<GrClothLink> steps;
    std::vector<uint32_t>    wave, latest(S.count, 0), start(1, 0);
    auto add = [&](const GrClothLink& step) {
        const bool     copy = step.constraint == COPY;
        // A copy moves just its first point. Its source lies past the S.count entries of latest,
        // so entry 0 is read instead; that can only make the wave later, which keeps the order
        // valid.
        const uint32_t w = std::max(latest[step.at[0] / 4], latest[copy ? 0 : step.at[1] / 4]) + 1;
        latest[step.at[0] / 4] = w;
        if (!copy)
            latest[step.at[1] / 4] = w;
        if (start.size() <= w)
            start.resize(w + 1, 0);
        ++start[w];
        wave.push_back(w);
        steps.push_back(step);
    };
    const uint32_t locked = targets ? (uint32_t)S.lockedWorld.size() : 0;
    for (uint32_t pass = 0; pass < passes; ++pass) {
        for (uint32_t k = 0; k < (uint32_t)S.constraints.size(); ++k)
            add(GrClothLink{{4 * S.constraints[k].index[0], 4 * S.constraints[k].index[1]}, k});
        for (uint32_t j = 0; j < locked; ++j)
            add(GrClothLink{{4 * j, 4 * (S.count + j)}, COPY});
    }
    // A counting sort by wave. Constraints (0,1), (0,2), (1,2) and (3,4) get waves 1, 2, 3 and 1.
    // The running sums become 0, 2, 3, 4, where start[w - 1] is the first slot of wave w, so the
    // steps run in the order 0, 3, 1, 2.
    for (size_t w = 1; w < start.size(); ++w)
        start[w] += start[w - 1];
    std::vector<GrClothLink> order(steps.size());
    for (size_t k = 0; k < steps.size(); ++k)
        order[start[wave[k] - 1]++] = steps[k];
    return order;
}

CGrCloth* Resolve(HGrCloth handle) {
    return static_cast<CGrCloth*>(IGrIdObjectFromHandle(handle, GR_GEOMETRY_HANDLE_KEY, DDI_ID_GEOMETRY));
}

// Reads m_twoSided and m_numLockedVerts, which must be set before. Current and previous start out
// equal, so the cloth has no velocity at first.
void CGrCloth::InitLevel(uint32_t level, uint32_t n, const GrVec3* positions, uint32_t indexCount,
                         const uint16_t* indices) {
    ControlPointSet& S = m_cps[level];
    m_levelVertexCount[level] = n;
    S.count = n;
    S.current.assign(positions, positions + n);
    S.previous = S.current;
    std::vector<uint16_t>& ib = m_ib[level];
    ib.assign(indices, indices + indexCount);
    if (m_twoSided) {
        ib.reserve(2 * (size_t)indexCount);
        for (uint32_t i = 0; i + 2 < indexCount; i += 3) {
            // The back triangle is the front one reversed and moved to the second copy of the
            // vertices: with n = 10, 0, 1, 2 becomes 12, 11, 10.
            ib.push_back((uint16_t)(indices[i + 2] + n));
            ib.push_back((uint16_t)(indices[i + 1] + n));
            ib.push_back((uint16_t)(indices[i] + n));
        }
    }
    S.lockedRest.assign(positions, positions + std::min(m_numLockedVerts, n));
    S.lockedWorld.assign(S.lockedRest.size(), GrVec3{});
    S.scheduled = false;
}

// Covers both levels, so that a later SetLod finds lengths that suit the same frame scale.
void CGrCloth::ScaleRestLengths(float factor) {
    for (ControlPointSet& S : m_cps)
        for (GrClothConstraint& c : S.constraints)
            c.SetRest(c.rest * factor);
}

void CGrCloth::SetLod(uint32_t level) {
    level = std::min(level, m_numLodLevels - 1);
    if (level == m_lodLevel)
        return;
    // The next Simulate call with time to spend takes a step at once. Until then drawing shows the
    // current points unblended.
    m_stepClock = 0.0f;
    ControlPointSet &from = m_cps[m_lodLevel], &to = m_cps[level];
    m_normals.resize(to.count);
    m_normalsPrev.resize(to.count);
    const uint32_t common = std::min(to.count, from.count);
    // Shared points have the same index on both levels and keep their velocity, as both positions
    // are copied.
    std::copy(from.current.begin(), from.current.begin() + common, to.current.begin());
    std::copy(from.previous.begin(), from.previous.begin() + common, to.previous.begin());
    if (level < m_lodLevel) {
        ASSERT(level == 0 && m_lodLevel == 1);
        const uint32_t coarse = from.count;
        for (uint32_t k = coarse; k < to.count; ++k) {
            const GrClothLodVertex& l = m_lodVertices[k - coarse];
            // Points that the coarse level lacks are placed as a weighted sum of three coarse
            // points. Current and previous get the same value, so these points start again without
            // velocity.
            GrVec3 p{};
            for (int j = 0; j < 3; ++j)
                p = Add(p, Mul(from.current[l.index[j]], l.weight[j]));
            to.current[k] = to.previous[k] = p;
        }
    }
    m_lodLevel = level;
}

// Moves current and leaves previous alone, so a push also changes the velocity that the next step
// derives. Locked points are skipped, because Relax puts them on their targets after the
// colliders.
void CGrCloth::Collide(const GrClothCollider* curr, CIGrModel* model, ControlPointSet& S) {
    const GrClothCollider& collider = *curr;
    const GrMatrix* W = IGrModelGetTransform(model, collider.transform);
    const GrVec3    centre = GrMatrixTransformPoint(W, collider.position);
    GrVec3          axis = GrMatrixTransformVector(W, collider.axis);
    // The squared length goes in and its reciprocal root comes back. The distances along the axis
    // below rely on the unit length this gives.
    float           inverse = Dot(axis, axis);
    MathRecipSqrt(&inverse);
    axis = Mul(axis, inverse);
    const float r = GrMatrixGetMaxScale(W) * collider.radius, r2 = r * r;
    for (uint32_t i = m_numLockedVerts; i < S.count; ++i) {
        GrVec3& p = S.current[i];
        switch (collider.type) {
        case GR_CLOTH_CAPSULE: {
            const GrVec3 v = Sub(p, centre);
            const float  t = Dot(v, axis);
            // Points behind the centre are left alone. There is no test for a far end, so the
            // capsule goes on without limit along the axis.
            if (t < 0.0f)
                break;
            const GrVec3 q = Sub(v, Mul(axis, t));
            const float  s = Dot(q, q);
            // (s + r2) / 2r stands in for the length of q and is not below it, so the point stops
            // at or just inside the surface and later passes close the gap. With r = 2 and a
            // distance of 1.5 it is 1.5625, and the point lands at 1.92. A point right on the axis
            // has no direction to leave by and stays.
            if (s < r2)
                p = Add(Add(centre, Mul(axis, t)), Mul(q, r / ((s + r2) / (2.0f * r) + TINY)));
            break;
        }
        case GR_CLOTH_PLANE: {
            // Both are heights along the unit normal: a point at 3 under a plane at 5 moves up by
            // 2.
            const float h = Dot(axis, centre), d = Dot(axis, p);
            if (d < h)
                p = Add(p, Mul(axis, h - d));
            break;
        }
        case GR_CLOTH_SPHERE: {
            const GrVec3 v = Sub(p, centre);
            const float  s = Dot(v, v);
            if (s < r2)
                p = Add(centre, Mul(v, r / ((r2 + s) / (2.0f * r) + TINY)));
            break;
        }
        default:
            ASSERT_NO_CASE(curr->type);
        }
    }
}

// Reads m_frame, so Simulate has to store the new frame before this call.
void CGrCloth::Bound(const ControlPointSet& S) {
    GrVec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t i = 0; i < S.count; ++i) {
        const GrVec3& p = S.current[i];
        lo = Min(lo, p);
        hi = Max(hi, p);
    }
    // Each corner into the frame's space, then the box of the two (the frame
    // may turn them); beyond +-1,000,000 the bound is empty.
    const GrVec3 a = GrMatrixUntransformPoint(&m_frame, lo), b = GrMatrixUntransformPoint(&m_frame, hi);
    IGrGeometrySetBound(this, Min(a, b), Max(a, b));
}

// The subtraction and shift negate and halve the exponent for a first guess, which one refinement
// improves: 2 gives 0.75 and then 0.706, against a true 0.7071. Zero gives a huge but finite
// number, so a zero normal multiplied by it stays zero.
float ApproxRecipSqrt(float s) {
    uint32_t bits;
    memcpy(&bits, &s, 4);
    bits = (0xBE800000u - bits) >> 1;
    float y;
    memcpy(&y, &bits, 4);
    return y * (1.47f - 0.47f * s * y * y);
}

void CGrCloth::Normals(const ControlPointSet& S) {
    // The last step's normals are kept for the blend in OutputVertices, and the older buffer takes
    // the new sums.
    m_normals.swap(m_normalsPrev);
    m_normals.assign(S.count, GrVec3{});
    const std::vector<uint16_t>& ib = m_ib[m_lodLevel];
    // Back triangles fill the second half and refer to vertices past S.count, so they must stay
    // out of the sums.
    const size_t                 end = m_twoSided ? ib.size() / 2 : ib.size();
    for (size_t i = 0; i + 3 <= end; i += 3) {
        const uint16_t a = ib[i], b = ib[i + 1], c = ib[i + 2];
        // Left at full length, twice the triangle's area, so that large triangles weigh more at a
        // shared vertex.
        const GrVec3   n = Cross(Sub(S.current[b], S.current[a]), Sub(S.current[c], S.current[a]));
        m_normals[a] = Add(m_normals[a], n);
        m_normals[b] = Add(m_normals[b], n);
        m_normals[c] = Add(m_normals[c], n);
    }
    if (m_flags & GR_CLOTH_NORMALIZE)
        for (GrVec3& n : m_normals)
            n = Mul(n, ApproxRecipSqrt(Dot(n, n)));
}

// The constraint passes, each followed by the colliders and the locked
// points. The points are held four floats apart so that a link moves both
// its ends with one vector operation each; every lane does the scalar
// arithmetic in the scalar order (the length sum x, then y, then z).
void CGrCloth::Relax(ControlPointSet& S, uint32_t iterations, CIGrModel* model) {
    if (!S.scheduled) {
        for (uint32_t k = 0; k < 4; ++k)
            S.schedule[k] = Schedule(S, 1u << k, true);
        S.schedule[4] = Schedule(S, 1, false);
        S.scheduled = true;
    }
    // The points, then the locked targets.
    const uint32_t      locked = (uint32_t)S.lockedWorld.size();
    std::vector<float>& P = s_relaxPoints;
    // The targets sit right behind the points, where Schedule's offsets expect them. Resizing may
    // move the array, so the raw pointer below is taken afterwards.
    P.resize(4 * ((size_t)S.count + locked));
    auto load = [&](uint32_t first, uint32_t count, const GrVec3* from) {
        for (uint32_t i = 0; i < count; ++i)
            _mm_storeu_ps(&P[4 * (size_t)(first + i)], _mm_set_ps(0.0f, from[i].z, from[i].y, from[i].x));
    };
    auto store = [&] {
        for (uint32_t i = 0; i < S.count; ++i)
            S.current[i] = GrVec3{P[4 * (size_t)i], P[4 * (size_t)i + 1], P[4 * (size_t)i + 2]};
    };
    float* const                   points = P.data();
    const GrClothConstraint* const constraints = S.constraints.data();
    auto                           run = [points, constraints](const std::vector<GrClothLink>& steps) {
        for (const GrClothLink& step : steps) {
            float* const p0 = points + step.at[0];
            float* const p1 = points + step.at[1];
            if (step.constraint == COPY) {
                _mm_storeu_ps(p0, _mm_loadu_ps(p1));
                continue;
            }
            const GrClothConstraint& c = constraints[step.constraint];
            const __m128 a = _mm_loadu_ps(p0), b = _mm_loadu_ps(p1);
            const __m128 d = _mm_sub_ps(b, a);
            const __m128 sq = _mm_mul_ps(d, d);
            const float  dot = (_mm_cvtss_f32(sq) + _mm_cvtss_f32(_mm_shuffle_ps(sq, sq, 1))) +
                              _mm_cvtss_f32(_mm_shuffle_ps(sq, sq, 2));
            // With rest 2 and ends 3 apart, f is 4 + 9 = 13 and the length is estimated as 13 / 4
            // = 3.25. g is about 4 / 13 = 0.308 and m about 0.308 * (1.625 - 1) = 0.192, so each
            // end moves about 0.58 towards the other. That leaves them 1.85 apart, and further
            // passes settle it.
            const float f = c.restSquared + dot;
            // g x (e - c) / 2 with e = f / 2c: the half taken into the
            // constants keeps the chain from one constraint to the next short.
            const float  g = std::min(MathRecipInline(f) * c.twoRest, 1.0f);
            const __m128 m = _mm_set1_ps(g * (c.halfRecipTwoRest * f - c.halfRest));
            const __m128 dm = _mm_mul_ps(d, m);
            _mm_storeu_ps(p0, _mm_add_ps(a, dm));
            _mm_storeu_ps(p1, _mm_sub_ps(_mm_loadu_ps(p1), dm));
        }
    };
    load(0, S.count, S.current.data());
    load(S.count, locked, S.lockedWorld.data());
    if (m_colliders.empty()) {
        // Takes the longest schedules first: 13 iterations run as 8, 4 and 1. With 0 nothing runs,
        // and even locked points stay where the prediction put them.
        for (uint32_t k = 4; k-- > 0;)
            for (uint32_t passes = 1u << k; iterations >= passes; iterations -= passes)
                run(S.schedule[k]);
    } else {
        // Colliders work on S.current after each pass, so passes run singly and the points go out
        // and back in between. The targets are then loaded over the first points, as schedule 4
        // leaves them out.
        for (uint32_t pass = 0; pass < iterations; ++pass) {
            run(S.schedule[4]);
            store();
            for (const GrClothCollider& collider : m_colliders)
                Collide(&collider, model, S);
            load(0, S.count, S.current.data());
            load(0, locked, S.lockedWorld.data());
        }
    }
    // Needed with colliders too: the targets loaded after the last pass have not reached S.current
    // yet.
    store();
}

void CGrCloth::Simulate(float seconds, uint32_t iterations, CIGrModel* model, uint32_t submodel,
                        GrVec3 acceleration, float mass) {
    // A pending reset goes through even with no time, so the first call already places the points
    // in the world.
    if (!s_enabled || (seconds < TINY && !m_resetPending))
        return;
    m_stepClock -= seconds;
    if (m_stepClock > 0.0f)
        return;
    // One step at most is taken in a call. From a clock of 0.01, a call with 0.02 gives -0.01 and
    // then about 0.0233 until the next step. A call with 0.1 is still below zero after this and is
    // set to 0, which drops the time left over.
    m_stepClock += STEP;
    if (m_stepClock < 0.0f)
        m_stepClock = 0.0f;
    if (mass == 0.0f)
        mass = TINY;
    m_ownerTag = IGrModelGetTag(model);
    uint32_t        groupCount = 0;
    const GrMatrix* groups = IGrModelGetSubmodelMatrix(model, submodel, &groupCount);
    ASSERT(!m_vertGroups.empty() && "index < m_count");
    ASSERT(m_vertGroups[0] < groupCount);
    const GrMatrix   F = groups[m_vertGroups[0]];
    ControlPointSet& S = m_cps[m_lodLevel];
    bool             jump = false;

    if (m_resetPending) {
        m_frame = m_prevFrame = F;
        m_frameScale = GrMatrixGetMaxScale(&F);
        if (m_frameScale != 1.0f)
            ScaleRestLengths(m_frameScale);
        // The points of this level are still in rest space here. The other level is not moved,
        // since SetLod overwrites it before use.
        for (uint32_t i = 0; i < S.count; ++i)
            S.current[i] = S.previous[i] = GrMatrixTransformPoint(&F, S.previous[i]);
        m_resetPending = 0;
        jump = true;
    }
    const GrVec3 moved = Sub(Translation(F), Translation(m_frame));
    // The whole cloth is carried along without velocity; otherwise the constraints would have to
    // drag it across the gap from its locked points.
    if (Dot(moved, moved) > JUMP_SQUARED) {
        for (uint32_t i = 0; i < S.count; ++i)
            S.current[i] = S.previous[i] = Add(S.previous[i], moved);
        jump = true;
    }
    // On a jump both frames are the new one, so drawing does not blend between the two places and
    // the drag below finds no movement.
    m_prevFrame = jump ? F : m_frame;
    m_frame = F;
    const float scale = GrMatrixGetMaxScale(&F);
    // Going from scale 2 to 3 multiplies the lengths by 1.5, as they already contain the 2.
    if (std::fabs(scale - m_frameScale) > TINY) {
        ScaleRestLengths(scale / m_frameScale);
        m_frameScale = scale;
    }

    const GrVec3 v = Sub(Translation(m_frame), Translation(m_prevFrame));
    float        len = Dot(v, v);
    MathSqrt(&len);
    // The factor comes to -1 / (STEP * mass), a drag against the frame's own movement. With mass
    // 1, a move of 1 unit adds 30 backwards, which shifts the points by about 0.033 in this step.
    if (len > TINY && !jump)
        acceleration = Add(acceleration, Mul(v, -(1.0f / len) * (len / STEP) / mass));

    const GrVec3 push = Mul(acceleration, STEP_SQUARED);
    // The new position overwrites previous, and the swap makes it current. A point at 10 now and 9
    // before, with a push of 0.5, goes to 11.5, and 10 becomes its previous position. Locked
    // points move as well, until Relax copies their targets over them.
    for (uint32_t i = 0; i < S.count; ++i)
        S.previous[i] = Add(Sub(Mul(S.current[i], 2.0f), S.previous[i]), push);
    S.current.swap(S.previous);

    // These targets come from this step's matrices and must be ready before Relax loads them.
    for (uint32_t j = 0; j < S.lockedRest.size(); ++j) {
        ASSERT(m_vertGroups[j] < groupCount);
        S.lockedWorld[j] = GrMatrixTransformPoint(&groups[m_vertGroups[j]], S.lockedRest[j]);
    }
    Relax(S, iterations, model);
    // What Relax corrected after a jump would otherwise count as velocity in the next step and be
    // drawn as a slide.
    if (jump)
        S.previous = S.current;
    Bound(S);
    Normals(S);
}

void CGrCloth::OutputVertices(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                              uint16_t* indices, const GrMatrix* groupTransforms, const CIGrTransformState*,
                              uint32_t* outTransformed, uint32_t) {
    const ControlPointSet& S = m_cps[m_lodLevel];
    const uint32_t         verts = m_levelVertexCount[m_lodLevel];
    ASSERT(vertexFvf == m_fvf);
    ASSERT(indexCount == m_ib[m_lodLevel].size());
    ASSERT(verts <= m_restPositions.size());
    ASSERT(verts == m_normals.size() && verts == m_normalsPrev.size());
    ASSERT(m_vertGroups.size() >= m_numLockedVerts);
    ASSERT(vertexCount == verts * (m_twoSided ? 2 : 1));

    // With a full clock just after a step, a is 0 and the previous positions show; at clock 0 it
    // is 1 and the current ones show. Drawing so trails the simulation by up to one step, but
    // moves smoothly at other frame rates than 30.
    const float a = 1.0f - m_stepClock / STEP;
    GrMatrix    frame;
    // Blended by the same fraction as the points, so that the inverse takes out the movement they
    // share with the frame.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            frame.m[r][c] = m_prevFrame.m[r][c] + a * (m_frame.m[r][c] - m_prevFrame.m[r][c]);
    frame.flags = m_prevFrame.flags | m_frame.flags;
    GrMatrixInvert(&frame);
    GrMatrix C;
    GrMatrixMultiply(&C, &groupTransforms[0], &frame);

    s_positions.resize(verts);
    s_normals.resize(verts);
    const uint32_t locked = std::min(m_numLockedVerts, verts);
    // Locked points skip the simulated positions and take the transforms of this drawing, so they
    // do not trail behind the model.
    for (uint32_t j = 0; j < locked; ++j)
        s_positions[j] = GrMatrixTransformPoint(&groupTransforms[m_vertGroups[j]], m_restPositions[j]);
    const bool soft = (m_flags & GR_CLOTH_GROUP_PER_VERT) && !m_softLock.empty();
    if (soft) {
        ASSERT(m_vertGroups.size() >= verts);
        // Sized for the fine level. The coarse level reads the first of these weights, since its
        // points are the first fine ones.
        ASSERT(m_softLock.size() == m_cps[0].GetPositionCount() - m_numLockedVerts);
    }
    for (uint32_t k = locked; k < verts; ++k) {
        GrVec3 p = GrMatrixTransformPoint(&C, Add(S.previous[k], Mul(Sub(S.current[k], S.previous[k]), a)));
        if (soft) {
            const GrVec3 s = GrMatrixTransformPoint(&groupTransforms[m_vertGroups[k]], m_restPositions[k]);
            // A weight of 0.25 moves the point a quarter of the way from its simulated place to
            // its attached one.
            p = Add(p, Mul(Sub(s, p), m_softLock[k - m_numLockedVerts]));
        }
        s_positions[k] = p;
    }
    for (uint32_t k = 0; k < verts; ++k) {
        const GrVec3 n = m_lodLevel == 0 ? Add(m_normalsPrev[k], Mul(Sub(m_normals[k], m_normalsPrev[k]), a))
                                         : m_normals[k];
        s_normals[k] = GrMatrixTransformVector(&C, n);
    }
    const GrClothWriter* output = GrClothFindWriter(m_texSets, 0);
    ASSERT(output);
    float* dest = static_cast<float*>(vertices);
    output->write(dest, &s_positions[0].x, &s_normals[0].x, m_texCoords.data(), verts);
    if (m_twoSided) {
        const GrClothWriter* back = GrClothFindWriter(m_texSets, 1);
        // Back vertices follow the front ones, where the second half of the indices expects them.
        // The vertex size is in bytes, so a quarter of it counts floats.
        back->write(dest + (size_t)verts * (m_vertexSize / 4), &s_positions[0].x, &s_normals[0].x, m_texCoords.data(),
                    verts);
    }
    if (indexCount)
        memcpy(indices, m_ib[m_lodLevel].data(), (size_t)indexCount * 2);
    *outTransformed = 1;
}

}  // namespace

HGrCloth GrClothCreate(uint32_t texSets, uint32_t vertexCount, const float* vertices, uint32_t indexCount,
                       const uint16_t* indices, uint32_t lockedCount, const uint32_t* vertexGroups,
                       uint32_t groupCount, const uint32_t* groupTransformCounts, uint32_t transformIndexCount,
                       const uint32_t* transformIndices, uint32_t flags) {
    ASSERT(PropIsInteractive());
    ASSERT(lockedCount <= vertexCount);
    CGrCloth* c = new CGrCloth(groupCount, groupTransformCounts, transformIndexCount, transformIndices);
    // The flags and the locked count go in before InitLevel, which builds the back triangles and
    // the locked points from them.
    c->m_flags = flags;
    c->m_twoSided = flags & GR_CLOTH_TWO_SIDED;
    c->m_texSets = texSets;
    c->m_fvf = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(texSets);
    c->m_vertexSize = GrFvfGetVertexSize(c->m_fvf);
    c->m_numLockedVerts = lockedCount;
    // Input vertices hold a position and texture pairs but no normal, so one pair makes 5 floats.
    const uint32_t stride = 3 + 2 * texSets;
    c->m_restPositions.resize(vertexCount);
    c->m_texCoords.resize((size_t)vertexCount * 2 * texSets);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const float* src = vertices + (size_t)v * stride;
        c->m_restPositions[v] = GrVec3{src[0], src[1], src[2]};
        std::copy(src + 3, src + stride, &c->m_texCoords[(size_t)v * 2 * texSets]);
    }
    const uint32_t groups = (flags & GR_CLOTH_GROUP_PER_VERT) ? vertexCount : lockedCount;
    if (vertexGroups)
        c->m_vertGroups.assign(vertexGroups, vertexGroups + groups);
    else
        c->m_vertGroups.assign(groups, 0);
    c->m_normals.assign(vertexCount, GrVec3{});
    c->m_normalsPrev.assign(vertexCount, GrVec3{});
    c->InitLevel(0, vertexCount, c->m_restPositions.data(), indexCount, indices);
    GrMatrixSetIdentity(&c->m_frame);
    GrMatrixSetIdentity(&c->m_prevFrame);
    return (HGrCloth)HandleCreate(c, "HGrCloth", GR_GEOMETRY_HANDLE_KEY, nullptr, nullptr);
}

// Lengths are stored as given. The first step multiplies those present by the frame scale, so
// lengths set later have to include it.
void GrClothSetConstraints(HGrCloth cloth, uint32_t level, uint32_t count, const uint16_t* pairs,
                           const float* restLengths) {
    CGrCloth*        c = Resolve(cloth);
    ASSERT(level < c->m_numLodLevels);
    ControlPointSet& S = c->m_cps[level];
    const uint32_t   m_count = S.count;
    S.constraints.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        GrClothConstraint* curr = &S.constraints[i];
        *curr = GrClothConstraint{{pairs[2 * i], pairs[2 * i + 1]}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        curr->SetRest(restLengths[i]);
        ASSERT(curr->index[0] < m_count);
        ASSERT(curr->index[1] < m_count);
    }
    // Fixes the order of relaxation and also the index that GrClothGetRestLength takes: (3,4),
    // (0,2), (0,1) become (0,1), (0,2), (3,4), whatever order the caller used.
    std::sort(S.constraints.begin(), S.constraints.end(), [](const GrClothConstraint& a, const GrClothConstraint& b) {
        return a.index[0] != b.index[0] ? a.index[0] < b.index[0] : a.index[1] < b.index[1];
    });
    S.scheduled = false;
}

void GrClothSetLodData(HGrCloth cloth, uint32_t vertexCount, uint32_t indexCount, const uint16_t* indices,
                       const float* weights, const uint16_t* weightIndices) {
    CGrCloth* c = Resolve(cloth);
    ASSERT(vertexCount >= c->m_numLockedVerts);
    ASSERT(vertexCount <= c->m_cps[0].GetPositionCount());
    ASSERT(c->m_numLodLevels == 1);
    // Level 0 holds rest positions until the first step carries them to world space, so this call
    // belongs before that step.
    c->InitLevel(1, vertexCount, c->m_cps[0].current.data(), indexCount, indices);
    const uint32_t fine = c->m_cps[0].count;
    c->m_lodVertices.resize(fine - vertexCount);
    for (uint32_t k = 0; k < fine - vertexCount; ++k) {
        GrClothLodVertex& l = c->m_lodVertices[k];
        for (int j = 0; j < 3; ++j) {
            l.weight[j] = weights[3 * k + j];
            l.index[j] = weightIndices[3 * k + j];
            ASSERT(l.index[j] < vertexCount);
        }
    }
    c->m_numLodLevels = 2;
}

void GrClothAddCollider(HGrCloth cloth, uint32_t type, uint32_t transform, const float position[3],
                        const float axis[3], float radius) {
    CGrCloth* c = Resolve(cloth);
    ASSERT(type < GR_CLOTH_COLLIDERS);
    // Colliders act in the order they were added, so where two overlap the later one has the last
    // word in a pass.
    c->m_colliders.push_back(GrClothCollider{type, transform, GrVec3{position[0], position[1], position[2]},
                                             GrVec3{axis[0], axis[1], axis[2]}, radius});
}

void GrClothSetSoftLocks(HGrCloth cloth, uint32_t count, const float* weights) {
    CGrCloth* c = Resolve(cloth);
    ASSERT(count == c->m_cps[0].GetPositionCount() - c->m_numLockedVerts);
    c->m_softLock.assign(weights, weights + count);
    // Drawing then reads a group for each vertex, and m_vertGroups is not extended here, so the
    // list made in GrClothCreate must already cover them.
    c->m_flags |= GR_CLOTH_GROUP_PER_VERT;
}

void GrClothSetLod(HGrCloth cloth, uint32_t level) { Resolve(cloth)->SetLod(level); }

void GrClothSimulate(HGrCloth cloth, float seconds, uint32_t iterations, HGrModel model, uint32_t submodel,
                     const float acceleration[3], float mass) {
    Resolve(cloth)->Simulate(seconds, iterations, IGrModelFromHandle(model), submodel,
                             GrVec3{acceleration[0], acceleration[1], acceleration[2]}, mass);
}

void GrClothEnable(uint32_t on) { s_enabled = on ? 1 : 0; }

uint32_t GrClothGetPositionCount(HGrCloth cloth) {
    CGrCloth* c = Resolve(cloth);
    return c->m_cps[c->m_lodLevel].count;
}

// In world space once the first step has run, in rest space before it. An index out of range makes
// at() throw.
GrVec3 GrClothGetPosition(HGrCloth cloth, uint32_t index) {
    CGrCloth* c = Resolve(cloth);
    return c->m_cps[c->m_lodLevel].current.at(index);
}

float GrClothGetRestLength(HGrCloth cloth, uint32_t level, uint32_t index) {
    return Resolve(cloth)->m_cps[level].constraints.at(index).rest;
}

float GrClothGetStepClock(HGrCloth cloth) { return Resolve(cloth)->m_stepClock; }
