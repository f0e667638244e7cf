// Streaks: the drop ring of each emitter, the curve drops are placed on,
// and the ribbons the device reads.
#include "engine/gr/grstreak/GrStreak.h"
#include "engine/gr/GrVec.h"
#include "engine/gr/grgeo/GrGeo.h"

#include "base/os/Err.h"
#include "base/rtl/Math.h"
#include "base/rtl/Prop.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace grvec;

// Turns the paths of moving edge pairs into textured ribbons. Each emitter keeps its
// cross-sections, oldest first, in a fixed ring that ends in a head at the current edge; an update
// ages and moves the drops, adds those that fell due during the step and writes a new head. The
// streak object keeps the sum of all emitters' counts, and OutputVertices expects buffers of
// exactly the size that follows from them. Bounds are merged after the updates, because each
// update rebuilds its emitter's box.
constexpr float    HUGE_F = std::numeric_limits<float>::infinity();

struct StreakDrop {
    GrVec3 a;
    GrVec3 b;
    GrVec3 velocityA;
    GrVec3 velocityB;
    float  fade;
    float  birth;
};
static_assert(sizeof(StreakDrop) == 56, "fourteen words");

struct StreakEmitter {
    uint32_t                color = 0xFFFFFFFFu;
    // Time, or distance, since the last drop; below dropPeriod once an update has ended.
    float                   time = 0.0f;
    float                   dropPeriod = 0.0f;
    uint32_t                first = 1;
    uint32_t                flags = 0;
    // Edge points of the last update (prev) and of the one before it (prev2), which Curve takes as
    // P1 and P0.
    GrVec3                  prev2A{}, prev2B{}, prevA{}, prevB{};
    float                   lifeTime = 0.0f;
    // The box starts inside out: the first point extended replaces both corners, and an emitter
    // not yet updated adds nothing to the merged bounds.
    GrVec3                  boxMax{-HUGE_F, -HUGE_F, -HUGE_F};
    GrVec3                  boxMin{HUGE_F, HUGE_F, HUGE_F};
    uint32_t                capacity = 0;
    uint32_t                count = 0;
    std::vector<StreakDrop> ring;
    uint32_t                start = 0;
    float                   textureScale = 0.0f;
    // Sum of the periods of the drops made; emitted + time is the clock that births are measured
    // on.
    float                   emitted = 0.0f;

    StreakDrop& At(uint32_t i) { return ring[(start + i) % capacity]; }
    void        Extend(const GrVec3& p) {
        boxMin = Min(boxMin, p);
        boxMax = Max(boxMax, p);
    }
    // Appends a drop; a full ring lets its oldest drop go.
    StreakDrop& Append() {
        if (count == capacity) {
            start = (start + 1) % capacity;
            --count;
        }
        return ring[(start + count++) % capacity];
    }
    void Update(float dt, const GrVec3& A, const GrVec3& vA, const GrVec3& B, const GrVec3& vB);
};

// From P1 (s = 0) to P2 (s = 1), P0 shaping the start.
GrVec3 Curve(float s, const GrVec3& P0, const GrVec3& P1, const GrVec3& P2) {
    // The three weights add up to 1 for every s. At s = 0.5, h is 0.15625 and the weights are
    // -0.09375, 0.6875 and 0.40625; at s = 1, h is 0.5 and only P2 counts.
    const float h = 0.75f * s * s - 0.25f * s * s * s;
    return Add(Add(Mul(P0, h - s / 2.0f), Mul(P1, 1.0f - 2.0f * h)), Mul(P2, h + s / 2.0f));
}

void StreakEmitter::Update(float dt, const GrVec3& A, const GrVec3& vA, const GrVec3& B, const GrVec3& vB) {
    boxMax = GrVec3{-HUGE_F, -HUGE_F, -HUGE_F};
    boxMin = GrVec3{HUGE_F, HUGE_F, HUGE_F};
    // With no history yet, all control points coincide, so the first curve stays at the edge and
    // the first distance moved is 0.
    if (first) {
        first = 0;
        prevA = prev2A = A;
        prevB = prev2B = B;
    }
    // A lone head is kept and ages as an ordinary drop, which gives the ribbon its far end.
    if (count > 1)
        --count;  // the head of the last update
    // From here on dt is the distance edge point A moved, so fading, dropping and drift all follow
    // it. While A rests, dt is 0 and no drop ages, even if B moves.
    if (flags & GR_STREAK_BY_DISTANCE) {
        const GrVec3 moved = Sub(A, prevA);
        dt = std::sqrt(Dot(moved, moved));
    }
    const float step = dt / lifeTime;
    // The oldest drop goes only once the next one has faded out too, so the ribbon ends in a
    // cross-section of fade 0 instead of being cut off while visible. With step 0.1 and fades 0,
    // 0.05, 0.3, the first goes and the others become 0 and 0.2.
    while (count > 1 && At(1).fade <= step) {
        start = (start + 1) % capacity;
        --count;
    }
    for (uint32_t i = 0; i < count; ++i) {
        StreakDrop& d = At(i);
        d.fade = d.fade > step ? d.fade - step : 0.0f;
        d.a = Add(d.a, Mul(d.velocityA, dt));
        d.b = Add(d.b, Mul(d.velocityB, dt));
        Extend(d.a);
        Extend(d.b);
    }
    time += dt;
    // The whole periods past the life time drop nothing that would live: they
    // are skipped, rounded to nearest as a float (a long frame, or an edge
    // moved far by distance, skips more than an integer conversion takes).
    if (time > lifeTime)
        time -= std::nearbyint((time - lifeTime) / dropPeriod) * dropPeriod;
    while (dropPeriod <= time) {
        emitted += dropPeriod;
        time -= dropPeriod;
        // What is left in time is the drop's age at the end of this step, so s is where in the
        // step it fell. With period 0.1, 0.05 carried over and dt 0.2, time starts at 0.25 and the
        // drops fall at s = 0.25 and 0.75, leaving 0.05. A dt of 0 never gets here, as the carried
        // time is below one period.
        const float s = (dt - time) / dt;
        StreakDrop& d = Append();
        d.a = Curve(s, prev2A, prevA, A);
        d.b = Curve(s, prev2B, prevB, B);
        d.velocityA = vA;
        d.velocityB = vB;
        d.fade = 1.0f - time / lifeTime;
        d.birth = emitted;
        // The drop has already flown for its age, just as its fade was reduced by it.
        d.a = Add(d.a, Mul(vA, time));
        d.b = Add(d.b, Mul(vB, time));
        Extend(d.a);
        Extend(d.b);
    }
    // prev2 must take the old prev before prev is overwritten.
    prev2A = prevA;
    prevA = A;
    prev2B = prevB;
    prevB = B;
    // The head closes the gap between the last drop and the present edge; the next update takes it
    // off again before adding drops.
    StreakDrop& head = Append();
    head = StreakDrop{A, B, vA, vB, 1.0f, emitted + time};
    Extend(A);
    Extend(B);
}

class CGrStreak : public IGrGeometry {
public:
    explicit CGrStreak(uint32_t transform) : IGrGeometry(transform) {}

    uint32_t GetFvf() override { return CloudVertex::Fvf; }
    uint32_t GetIndexCount() override {
        uint32_t n = 0;
        // The guard keeps count - 1 from wrapping for an emitter that was never updated. Three
        // drops make two quads, 12 indices.
        for (const auto& e : m_emitters)
            n += e->count ? 6 * (e->count - 1) : 0;
        return n;
    }
    uint32_t GetVertexCount() override { return 2 * m_totalSegments; }
    void     OutputVertices(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                            uint16_t* indices, const GrMatrix* groupTransforms, const CIGrTransformState* state,
                            uint32_t* outTransformed, uint32_t drawFlags) override;

    std::vector<std::unique_ptr<StreakEmitter>> m_emitters;
    // Sum of count over all emitters; GrStreakUpdateEmitter keeps it in step.
    uint32_t                                    m_totalSegments = 0;
};

// Key and id type are those of geometry in general and the cast is unchecked, so the handle must
// come from GrStreakCreate.
CGrStreak* Resolve(HGrStreak handle) {
    return static_cast<CGrStreak*>(IGrIdObjectFromHandle(handle, GR_GEOMETRY_HANDLE_KEY, DDI_ID_GEOMETRY));
}

StreakEmitter* Emitter(HGrStreak handle, uint32_t emitter) {
    CGrStreak* s = Resolve(handle);
    ASSERT(emitter < s->m_emitters.size());
    return s->m_emitters[emitter].get();
}

void CGrStreak::OutputVertices(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                               uint16_t* indices, const GrMatrix*, const CIGrTransformState*,
                               uint32_t* outTransformed, uint32_t drawFlags) {
    ASSERT(vertexCount == m_totalSegments * 2);
    ASSERT(vertexFvf == CloudVertex::Fvf);
    *outTransformed = 0;
    CloudVertex* pv = static_cast<CloudVertex*>(vertices);
    uint16_t*    pi = indices;
    uint16_t     v = 0;
    for (const auto& e : m_emitters) {
        const uint32_t colorAlpha = e->color >> 24;
        for (uint32_t k = 0; k < e->count; ++k) {
            const StreakDrop& d = e->At(k);
            const uint32_t    alpha = (e->flags & GR_STREAK_OPAQUE) ? 255u
                                                                    : MathFloatToUnsignedFloor(d.fade * (float)colorAlpha);
            uint32_t color = (e->color & 0x00FFFFFFu) | (std::min(alpha, 255u) << 24);
            // Halves all four bytes at once, alpha included; the mask clears the bit each byte
            // would pass down to its neighbour. 0xFF804020 becomes 0x7F402010.
            if (drawFlags & GR_DRAW_HALF_BRIGHT)
                color = (color >> 1) & 0x7F7F7F7Fu;
            // Fixed texture: u depends on birth alone and stays with the drop. Otherwise u is 1 at
            // the head and falls with age: at scale 2, a drop half a lifetime old gets 2 * -0.5 +
            // 1 = 0.
            const float u = (e->flags & GR_STREAK_FIXED_TEXTURE)
                                ? e->textureScale * d.birth / e->lifeTime
                                : e->textureScale * (d.birth - (e->emitted + e->time)) / e->lifeTime + 1.0f;
            *pv++ = CloudVertex{d.a.x, d.a.y, d.a.z, color, u, 0.0f};
            *pv++ = CloudVertex{d.b.x, d.b.y, d.b.z, color, u, 1.0f};
            if (k + 1 < e->count) {
                // Two triangles between this drop (v, v + 1) and the next (v + 2, v + 3); even
                // vertices lie on edge A, odd ones on edge B.
                const uint16_t quad[6] = {v, (uint16_t)(v + 2), (uint16_t)(v + 3),
                                          v, (uint16_t)(v + 3), (uint16_t)(v + 1)};
                pi = std::copy(quad, quad + 6, pi);
            }
            v = (uint16_t)(v + 2);
        }
    }
    ASSERT(pv == static_cast<CloudVertex*>(vertices) + vertexCount);
    ASSERT(pi == indices + indexCount);
}

}  // namespace

HGrStreak GrStreakCreate(uint32_t transform) {
    ASSERT(PropIsInteractive());
    return (HGrStreak)HandleCreate(new CGrStreak(transform), "HGrStreak", GR_GEOMETRY_HANDLE_KEY, nullptr, nullptr);
}

uint32_t GrStreakAddEmitter(HGrStreak streak, float lifeTime, float period, float textureScale, uint32_t flags) {
    CGrStreak* s = Resolve(streak);
    ASSERT(period > 0);
    ASSERT(lifeTime > 0);
    auto e = std::make_unique<StreakEmitter>();
    e->dropPeriod = period;
    ASSERT(e->dropPeriod > 0);
    e->lifeTime = lifeTime;
    e->flags = flags;
    e->textureScale = textureScale;
    // At the limit the ring holds 32768 drops, whose 65536 vertices are the most 16-bit indices
    // can number.
    ASSERT(lifeTime / period <= GR_STREAK_MAX_DROPS_PER_LIFE);
    e->capacity = MathFloatToUnsignedCeil(lifeTime / period) + 3;
    e->ring.resize(e->capacity);
    // The new emitter's count is 0, so m_totalSegments stays right. Emitters are never removed, so
    // indices stay valid.
    s->m_emitters.push_back(std::move(e));
    return (uint32_t)s->m_emitters.size() - 1;
}

void GrStreakUpdateEmitter(HGrStreak streak, uint32_t emitter, float seconds, const float positionA[3],
                           const float velocityA[3], const float positionB[3], const float velocityB[3]) {
    CGrStreak*     s = Resolve(streak);
    StreakEmitter* e = Emitter(streak, emitter);
    // Update changes count, so the old value has to leave the total first.
    s->m_totalSegments -= e->count;
    e->Update(seconds, Vec(positionA), Vec(velocityA), Vec(positionB), Vec(velocityB));
    s->m_totalSegments += e->count;
}

void GrStreakSetColor(HGrStreak streak, uint32_t emitter, const uint32_t* color) {
    // Drops store no colour, so a change recolours the whole ribbon at the next output.
    Emitter(streak, emitter)->color = *color;
}

void GrStreakUpdateBounds(HGrStreak streak) {
    CGrStreak* s = Resolve(streak);
    GrVec3     lo{HUGE_F, HUGE_F, HUGE_F}, hi{-HUGE_F, -HUGE_F, -HUGE_F};
    for (const auto& e : s->m_emitters) {
        lo = Min(lo, e->boxMin);
        hi = Max(hi, e->boxMax);
    }
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z)
        IGrGeometryClearBound(s);  // no emitter, or no drop yet
    else
        IGrGeometrySetBound(s, lo, hi);
}

// The head is included, so the count is at least 1 after the first update.
uint32_t GrStreakGetDropCount(HGrStreak streak, uint32_t emitter) { return Emitter(streak, emitter)->count; }
uint32_t GrStreakGetCapacity(HGrStreak streak, uint32_t emitter) { return Emitter(streak, emitter)->capacity; }

GrStreakDropInfo GrStreakGetDrop(HGrStreak streak, uint32_t emitter, uint32_t index) {
    StreakEmitter* e = Emitter(streak, emitter);
    ASSERT(index < e->count);
    const StreakDrop& d = e->At(index);
    return GrStreakDropInfo{d.a, d.b, d.fade};
}
