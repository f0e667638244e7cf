// Lightning: firing, bending by midpoint displacement, ageing and the
// camera-facing strips the device reads.
#include "engine/gr/grlightning/GrLightning.h"
#include "engine/gr/GrVec.h"
#include "engine/gr/grgeo/GrGeo.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Math.h"
#include "base/rtl/Prop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using namespace grvec;

// Both scales assume that rand() tops out at 32767: that value times UNIT_RAND, less 1, is 1. A
// larger RAND_MAX would push samples out of range.
constexpr float    RAND_SCALE = 32767.0f;
constexpr float    UNIT_RAND = 6.103701889514923e-05f;  // rand() x this - 1 spans -1..1
// Update subtracts the period until the timer no longer exceeds it, so a period of 0 would never
// end that loop. With MAX_STEP this holds a source to about 100 bolts per update.
constexpr float    MIN_PERIOD = 0.01f;
constexpr float    MAX_STEP = 1.0f;

// numSegments sizes each points array, pooled ones included, so it must stay as created. amplitude
// is relative to the bolt's length, because OutputVertices multiplies the offsets by that length.
struct LightningParams {
    GrRange  lifetime;
    uint32_t flags;
    float    flickerRate;
    uint32_t numSegments;
    float    scrollRate;
    float    textureLength;
    float    halfWidth;
    float    amplitude;
};

struct LightningEndpoint {
    GrVec3      position;
    uint32_t    shape;
    GrRangeSpan spread;
};

struct LightningSource {
    LightningEndpoint ep;
    float             timer;
    float             period;
    uint32_t          targetMask;
};

// source and target are remembered so that moving an endpoint can carry its live bolts along.
// points belongs to m_bolts while the bolt lives and passes to m_pointPool when it dies.
struct LightningBolt {
    GrVec3                     start;
    GrVec3                     end;
    float                      age;
    float                      lifetime;
    std::vector<float>*        points;  // numSegments + 2 sideways offset pairs
    float                      random;
    uint32_t                   source;
    uint32_t                   target;
};

// Update ages the bolts, hands the arrays of dead ones to m_pointPool, reshapes the rest on the
// flicker timer and lets the enabled sources fire. Bend sets a bolt's sideways offsets when it is
// fired and at each flicker; OutputVertices turns them into a strip at each draw, so the shape
// holds between flickers while the strip keeps facing the eye. The counts come from m_bolts, so no
// bolt may come or go between asking for them and writing.
class CGrLightning : public IGrGeometry {
public:
    explicit CGrLightning(uint32_t transform) : IGrGeometry(transform) {}
    ~CGrLightning() override {
        for (LightningBolt& b : m_bolts)
            delete b.points;
        for (std::vector<float>* p : m_pointPool)
            delete p;
    }

    uint32_t GetFvf() override { return CloudVertex::Fvf; }
    // Each strip has a tip at either end and N pairs between them: N = 4 gives 10 vertices and 8
    // triangles, so 24 indices.
    uint32_t GetIndexCount() override { return (uint32_t)m_bolts.size() * m_params.numSegments * 6; }
    uint32_t GetVertexCount() override { return (uint32_t)m_bolts.size() * (m_params.numSegments + 1) * 2; }
    void     OutputVertices(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                            uint16_t* indices, const GrMatrix* groupTransforms, const CIGrTransformState* state,
                            uint32_t* outTransformed, uint32_t drawFlags) override;

    uint32_t Update(float dt, uint32_t sourceBits, uint32_t targetBits);
    void     Fire(uint32_t sourceIndex, uint32_t targetBits);
    void     Bend(LightningBolt* bolt);
    void     Subdivide(std::vector<float>& pairs, uint32_t i, uint32_t j);

    std::vector<LightningBolt>       m_bolts;
    std::vector<uint32_t>            m_colorRamp{0xFFFFFFFFu};
    float                            m_reshapeTimer = 0.0f;
    std::vector<std::vector<float>*> m_pointPool;
    LightningParams                  m_params{};
    float                            m_rampRate = 0.0f;
    std::vector<LightningSource>     m_sources;
    std::vector<LightningEndpoint>   m_targets;
    float                            m_textureShift = 0.0f;
};

CGrLightning* Resolve(HGrLightning handle) {
    return static_cast<CGrLightning*>(IGrIdObjectFromHandle(handle, GR_GEOMETRY_HANDLE_KEY, DDI_ID_GEOMETRY));
}

// A point near the endpoint; d points toward the other end.
GrVec3 PickPoint(const LightningEndpoint& ep, const GrVec3& d) {
    switch (ep.shape) {
    case GR_LIGHTNING_SHAPE_RING: {
        const float a = 2.0f * 3.14159265f * (float)rand() / RAND_SCALE;
        const float r = GrRangeSample(ep.spread);
        return Add(ep.position, GrVec3{r * cosf(a), r * sinf(a), 0.0f});
    }
    case GR_LIGHTNING_SHAPE_HEMISPHERE: {
        GrVec3 v = GrRangeRandomVector(ep.spread);
        // A vector pointing away from the other end is mirrored, so the bolt attaches on the
        // facing side: d = (0, 0, 1) turns (1, 0, -2) into (-1, 0, 2).
        if (Dot(v, d) < 0.0f)
            v = Mul(v, -1.0f);
        return Add(ep.position, v);
    }
    case GR_LIGHTNING_SHAPE_BALL:
        return Add(ep.position, GrRangeRandomVector(ep.spread));
    default:
        ASSERT_NO_CASE(ep.shape);
        return ep.position;
    }
}

// Shifting a 32-bit 1 by 32 is undefined, so full width is a case of its own. LowBits(0xFF, 3) is
// 7.
uint32_t LowBits(uint32_t bits, size_t n) { return n >= 32 ? bits : bits & ((1u << n) - 1u); }

uint32_t BitCount(uint32_t bits) {
    uint32_t n = 0;
    for (; bits; bits &= bits - 1)
        ++n;
    return n;
}

// Sets the pair halfway between i and j to their mean plus a random push, then does both halves.
// Pairs i and j must be filled already, and the midpoint must be written before either half reads
// it.
void CGrLightning::Subdivide(std::vector<float>& pairs, uint32_t i, uint32_t j) {
    const uint32_t n = j - i;
    if (n < 2)
        return;
    const float    r1 = (float)rand(), r2 = (float)rand();
    // The push shrinks with the span: with 7 segments the pairs run from 0 to 8, the first
    // midpoint moves by up to 8/7 of amplitude and the next two by up to 4/7.
    const float    g = (float)n / (float)m_params.numSegments;
    const uint32_t mid = i + n / 2;
    pairs[2 * mid] = (pairs[2 * i] + pairs[2 * j]) / 2.0f + (r2 * UNIT_RAND - 1.0f) * g * m_params.amplitude;
    pairs[2 * mid + 1] = (pairs[2 * i + 1] + pairs[2 * j + 1]) / 2.0f + (r1 * UNIT_RAND - 1.0f) * g * m_params.amplitude;
    Subdivide(pairs, i, mid);
    Subdivide(pairs, mid, j);
}

void CGrLightning::Bend(LightningBolt* bolt) {
    std::vector<float>& pairs = *bolt->points;
    const uint32_t      last = m_params.numSegments + 1;
    // The ends stay at 0 so that the strip keeps meeting start and end. A pooled array still holds
    // an old shape here, but Subdivide overwrites each pair in between.
    pairs[0] = pairs[1] = pairs[2 * last] = pairs[2 * last + 1] = 0.0f;
    Subdivide(pairs, 0, last);
    bolt->random = (float)rand() / RAND_SCALE;
}

void CGrLightning::Fire(uint32_t sourceIndex, uint32_t targetBits) {
    const LightningSource& source = m_sources[sourceIndex];
    const uint32_t         m = targetBits & source.targetMask;
    if (!m)
        return;
    // Drops k of the allowed bits from the bottom, and the lowest one left is the target: m =
    // 10110 in binary has three, and k = 1 leaves 10100, target 2.
    uint32_t k = (uint32_t)rand() % BitCount(m), bits = m;
    while (k--)
        bits &= bits - 1;
    const uint32_t index = MathLowBitPos(bits);
    ASSERT((1u << index) & m);
    const LightningEndpoint& target = m_targets[index];
    LightningBolt            bolt{};
    bolt.source = sourceIndex;
    bolt.target = index;
    bolt.end = PickPoint(target, Sub(source.ep.position, target.position));
    bolt.lifetime = GrRangeSample(GrRangeMake(m_params.lifetime));
    bolt.start = PickPoint(source.ep, Sub(target.position, source.ep.position));
    if (m_pointPool.empty()) {
        bolt.points = new std::vector<float>(2 * ((size_t)m_params.numSegments + 2));
    } else {
        bolt.points = m_pointPool.back();
        m_pointPool.pop_back();
    }
    Bend(&bolt);
    m_bolts.push_back(bolt);
}

uint32_t CGrLightning::Update(float dt, uint32_t sourceBits, uint32_t targetBits) {
    // A long pause counts as one second, so the sources do not release a flood of bolts after it.
    dt = std::min(dt, MAX_STEP);
    GrVec3 lo{}, hi{};
    bool   any = false;
    for (size_t i = 0; i < m_bolts.size();) {
        LightningBolt& b = m_bolts[i];
        b.age += dt;
        if (b.age > b.lifetime) {
            // The array must reach the pool before the last bolt overwrites this slot. i stays put
            // because the moved bolt has not been aged yet; the order of bolts is not kept.
            m_pointPool.push_back(b.points);
            b = m_bolts.back();
            m_bolts.pop_back();
            continue;
        }
        if (!any)
            lo = hi = b.start;
        any = true;
        lo = Min(Min(lo, b.start), b.end);
        hi = Max(Max(hi, b.start), b.end);
        ++i;
    }
    if (any)
        IGrGeometrySetBound(this, lo, hi);

    m_reshapeTimer -= dt;
    // The timer restarts from the full interval, so one update reshapes at most once, and a
    // flickerRate of 0 never reaches the division.
    if (m_reshapeTimer <= 0.0f && m_params.flickerRate > 0.0f) {
        m_textureShift = (float)rand() * UNIT_RAND - 1.0f;
        m_reshapeTimer = 1.0f / m_params.flickerRate;
        for (LightningBolt& b : m_bolts)
            Bend(&b);
    }

    // Bits past the last source or target would index beyond the vectors, here and in Fire.
    uint32_t       sources = LowBits(sourceBits, m_sources.size());
    const uint32_t targets = LowBits(targetBits, m_targets.size());
    while (sources) {
        const uint32_t i = MathHighBitPos(sources);
        sources &= ~(1u << i);
        LightningSource& s = m_sources[i];
        s.timer += dt;
        // An update longer than the period fires several times and keeps the rest: period 0.1,
        // timer 0.05 and dt 0.3 give three bolts and leave 0.05. The time is used up even when no
        // target is allowed.
        while (s.timer > s.period) {
            s.timer -= s.period;
            Fire(i, targets);
        }
    }
    return m_bolts.empty() ? 0 : 1;
}

void CGrLightning::OutputVertices(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                                  uint16_t* indices, const GrMatrix* groupTransforms, const CIGrTransformState* state,
                                  uint32_t* outTransformed, uint32_t drawFlags) {
    const uint32_t N = m_params.numSegments;
    ASSERT(vertexFvf == CloudVertex::Fvf);
    ASSERT(vertexCount == m_bolts.size() * (N * 2 + 2));
    ASSERT(indexCount == m_bolts.size() * ((N - 1) * 6 + 6));
    *outTransformed = 0;
    GrVec3 eye{0.0f, 0.0f, 0.0f};
    if (state)
        eye = GrMatrixUntransformPoint(&state->m_view, eye);
    // Taking the eye back through the view and then the group transform puts it in the object's
    // own space, where the strip is built; that is why *outTransformed is 0.
    eye = GrMatrixUntransformPoint(&groupTransforms[0], eye);

    CloudVertex*   pv = static_cast<CloudVertex*>(vertices);
    uint16_t*      pi = indices;
    const uint32_t lastKey = (uint32_t)m_colorRamp.size() - 1;
    for (const LightningBolt& bolt : m_bolts) {
        const uint16_t v = (uint16_t)(pv - static_cast<CloudVertex*>(vertices));
        const GrVec3   span = Sub(bolt.end, bolt.start);
        const float    L = std::sqrt(Dot(span, span));
        // A bolt of no length has no direction: its strip collapses onto the start.
        const GrVec3 d = L > 0.0f ? Mul(span, 1.0f / L) : GrVec3{0.0f, 0.0f, 0.0f};
        // side is perpendicular to both the bolt and the line to the eye, which turns the strip's
        // face to the camera. With the eye in line with the bolt it stays zero and the strip has
        // no width.
        GrVec3       side = Cross(Sub(eye, bolt.start), d);
        float        inverse = Dot(side, side);
        if (inverse > 0.0f) {
            MathRecipSqrt(&inverse);
            side = Mul(side, inverse);
        }
        // a and b are perpendicular to the bolt and to each other, and carry the two offsets of a
        // pair.
        const GrVec3 a = Cross(d, GrVec3{0.0f, 0.0f, 1.0f});
        const GrVec3 b = Cross(d, a);
        float        u0 = m_textureShift;
        // fmod drops whole texture repeats, so u stays small over a long life: rate 2 at age 1.3
        // gives 2 * -0.3 = -0.6 in place of -2.6. The test also keeps a rate of 0 from being
        // divided by.
        if (m_params.scrollRate != 0.0f)
            u0 += m_params.scrollRate * std::fmod(-bolt.age, 1.0f / m_params.scrollRate);
        if (m_params.flags & GR_LIGHTNING_RANDOM_U)
            u0 += bolt.random;
        uint32_t color = m_colorRamp[std::min(MathFloatToUnsigned(bolt.age * m_rampRate), lastKey)];
        // The mask removes the bit each byte receives from its neighbour, so all four are halved
        // at once: 0xFF804020 becomes 0x7F402010.
        if (drawFlags & GR_DRAW_HALF_BRIGHT)
            color = (color >> 1) & 0x7F7F7F7Fu;
        const float  piece = L / (float)(N + 1);
        const float* pairs = bolt.points->data();
        *pv++ = CloudVertex{bolt.start.x, bolt.start.y, bolt.start.z, color, u0, 0.5f};
        for (uint32_t k = 1; k <= N; ++k) {
            const float  t = (float)k / (float)(N + 1);
            const GrVec3 centre = Add(bolt.start, Mul(d, t * L));
            const GrVec3 offset = Mul(Add(Mul(b, pairs[2 * k]), Mul(a, pairs[2 * k + 1])), L);
            const GrVec3 across = Mul(side, m_params.halfWidth);
            const GrVec3 A = Add(Add(centre, across), offset), B = Add(Sub(centre, across), offset);
            // u grows with distance along the bolt, so the texture repeats every textureLength
            // whatever the segment count: length 10 with textureLength 5 ends at u0 + 2.
            const float  u = u0 + (float)k * piece / m_params.textureLength;
            *pv++ = CloudVertex{A.x, A.y, A.z, color, u, 0.0f};
            *pv++ = CloudVertex{B.x, B.y, B.z, color, u, 1.0f};
        }
        const float uEnd = u0 + (float)(N + 1) * piece / m_params.textureLength;
        *pv++ = CloudVertex{bolt.end.x, bolt.end.y, bolt.end.z, color, uEnd, 0.5f};

        const uint16_t first[3] = {v, (uint16_t)(v + 2), (uint16_t)(v + 1)};
        pi = std::copy(first, first + 3, pi);
        // Joins pair j to pair j + 1, N - 1 quads in all. With N = 1 there are none, and the two
        // tip triangles share the single pair.
        for (uint32_t j = 0; j + 2 <= N; ++j) {
            const uint16_t w = (uint16_t)(v + 2 * j);
            const uint16_t quad[6] = {(uint16_t)(w + 1), (uint16_t)(w + 2), (uint16_t)(w + 3),
                                      (uint16_t)(w + 2), (uint16_t)(w + 4), (uint16_t)(w + 3)};
            pi = std::copy(quad, quad + 6, pi);
        }
        const uint16_t last[3] = {(uint16_t)(v + 2 * N - 1), (uint16_t)(v + 2 * N), (uint16_t)(v + 2 * N + 1)};
        pi = std::copy(last, last + 3, pi);
    }
    ASSERT(pv == static_cast<CloudVertex*>(vertices) + vertexCount);
    ASSERT(pi == indices + indexCount);
}

void MoveEndpoint(LightningEndpoint* ep, uint32_t shape, const GrRange* spread, const float position[3]) {
    ep->shape = shape;
    ep->spread = GrRangeMake(*spread);
    ep->position = Vec(position);
}

}  // namespace

HGrLightning GrLightningCreate(uint32_t transform, const GrRange* lifetime, float flickerRate, uint32_t numSegments,
                               float scrollRate, float textureLength, float halfWidth, float amplitude,
                               uint32_t flags) {
    ASSERT(PropIsInteractive());
    if (!numSegments || numSegments > GR_LIGHTNING_MAX_SEGMENTS) {
        LogMsg(2, "Lightning of %u segments refused", numSegments);
        return nullptr;
    }
    ASSERT(lifetime->min <= lifetime->max);
    CGrLightning* l = new CGrLightning(transform);
    l->m_params = LightningParams{*lifetime, flags,     flickerRate, numSegments, scrollRate,
                                  textureLength, halfWidth, amplitude};
    l->m_reshapeTimer = flickerRate > 0.0f ? 1.0f / flickerRate : 0.0f;
    return (HGrLightning)HandleCreate(l, "HGrLightning", GR_GEOMETRY_HANDLE_KEY, nullptr, nullptr);
}

uint32_t GrLightningAddSource(HGrLightning lightning, uint32_t shape, float period, const GrRange* spread,
                              const float position[3], uint32_t targetMask) {
    CGrLightning*   l = Resolve(lightning);
    LightningSource s{};
    MoveEndpoint(&s.ep, shape, spread, position);
    s.period = std::max(period, MIN_PERIOD);
    s.targetMask = targetMask;
    // A random head start keeps sources with equal periods from firing in step.
    s.timer = (float)rand() / RAND_SCALE * s.period;
    l->m_sources.push_back(s);
    return (uint32_t)l->m_sources.size() - 1;
}

void GrLightningAddTarget(HGrLightning lightning, uint32_t shape, const GrRange* spread, const float position[3]) {
    CGrLightning* l = Resolve(lightning);
    ASSERT(l->m_targets.size() < GR_LIGHTNING_MAX_TARGETS);
    LightningEndpoint t{};
    MoveEndpoint(&t, shape, spread, position);
    l->m_targets.push_back(t);
}

void GrLightningSetSource(HGrLightning lightning, uint32_t index, uint32_t shape, float period, const GrRange* spread,
                          const float position[3], uint32_t targetMask) {
    CGrLightning* l = Resolve(lightning);
    ASSERT(index < l->m_sources.size());
    LightningSource& s = l->m_sources[index];
    // Must be taken before MoveEndpoint overwrites the old position. Live bolts shift by the same
    // amount and so keep their random offset from the source; the timer runs on.
    const GrVec3     moved = Sub(Vec(position), s.ep.position);
    MoveEndpoint(&s.ep, shape, spread, position);
    s.period = std::max(period, MIN_PERIOD);
    s.targetMask = targetMask;
    for (LightningBolt& b : l->m_bolts)
        if (b.source == index)
            b.start = Add(b.start, moved);
}

void GrLightningSetTarget(HGrLightning lightning, uint32_t index, uint32_t shape, const GrRange* spread,
                          const float position[3]) {
    CGrLightning* l = Resolve(lightning);
    ASSERT(index < l->m_targets.size());
    LightningEndpoint& t = l->m_targets[index];
    const GrVec3       moved = Sub(Vec(position), t.position);
    MoveEndpoint(&t, shape, spread, position);
    for (LightningBolt& b : l->m_bolts)
        if (b.target == index)
            b.end = Add(b.end, moved);
}

uint32_t GrLightningUpdate(HGrLightning lightning, float seconds, uint32_t sourceBits, uint32_t targetBits) {
    return Resolve(lightning)->Update(seconds, sourceBits, targetBits);
}

void GrLightningSetColorRamp(HGrLightning lightning, uint32_t count, const float* time, const uint32_t* color) {
    CGrLightning* l = Resolve(lightning);
    if (count <= 1) {
        l->m_colorRamp.assign(1, count ? color[0] : 0xFFFFFFFFu);
        l->m_rampRate = 0.0f;
        return;
    }
    const float    longest = l->m_params.lifetime.max;
    const float    wanted = longest * 60.0f;
    // Sixty keys per second of the longest life, plus one for its end: 0.5 seconds gives 31 keys
    // and a rate of 60, so age 0.5 reads key 30, the last. At the cap the rate falls instead, and
    // the ramp still spans the whole life.
    const uint32_t keys = wanted < (float)(GR_LIGHTNING_MAX_RAMP - 1)
                              ? MathFloatToUnsignedFloor(std::max(wanted, 0.0f)) + 1
                              : (uint32_t)GR_LIGHTNING_MAX_RAMP;
    l->m_rampRate = keys > 1 ? (float)(keys - 1) / longest : 0.0f;
    GrColorRampResample(keys, l->m_rampRate > 0.0f ? l->m_rampRate : 1.0f, count, time, color, &l->m_colorRamp);
}

uint32_t GrLightningGetBoltCount(HGrLightning lightning) { return (uint32_t)Resolve(lightning)->m_bolts.size(); }

GrLightningBoltInfo GrLightningGetBolt(HGrLightning lightning, uint32_t index) {
    // at() throws on an index out of range. An index holds only until the next update, which may
    // move the last bolt into a freed place.
    const LightningBolt& b = Resolve(lightning)->m_bolts.at(index);
    return GrLightningBoltInfo{b.start, b.end, b.age, b.lifetime, b.source, b.target};
}

uint32_t GrLightningGetRampKeyCount(HGrLightning lightning) {
    return (uint32_t)Resolve(lightning)->m_colorRamp.size();
}
