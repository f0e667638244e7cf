// Particle clouds: the simulation (birth on a Hermite path between an
// emitter's last two positions, integration, obstacles), the age ramps and
// the flip-book, and the vertex output the device reads.
#include "engine/gr/grcloud/GrCloud.h"
#include "engine/gr/GrVec.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "engine/gr/grmodel/GrModelInt.h"

#include "base/os/Err.h"
#include "base/rtl/Math.h"
#include "base/rtl/Prop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace grvec;

// rand() is divided by this to give 0 to 1 inclusive, which holds where RAND_MAX is 32767, as in
// the Microsoft C runtime.
constexpr float    RAND_SCALE = 32767.0f;
constexpr float    UNIT_RAND = 6.103701889514923e-05f;  // a hair below 2 / 32767
// A box with a coordinate at or past this size gets no bound; see GrCloudUpdate.
constexpr float    FAR_BOX = 1000000.0f;
constexpr float    RAMP_KEYS_PER_SECOND = 60.0f;
constexpr uint32_t RAMP_MAX_KEYS = 256;
constexpr uint32_t EMITTER_RESERVE = 128;
// A draw with one or more of these bits set has its particles sorted far to near before output.
constexpr uint32_t BLENDED_DRAW_FLAGS = 0x20000 | 0x40000 | 0x80000;

inline float  Comp(const GrVec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

// Rounding that stays in range where the base library's conversion asserts:
// catch-up counts and ramp sizes come from file data.
uint32_t RoundCount(float value) {
    // Written as a negated comparison so that NaN returns 0 along with zero and negative values.
    if (!(value > 0.0f))
        return 0;
    // 4294967040 is 0xFFFFFF00, the largest float below 2^32; values from there up, infinity
    // included, return it. Below it halves round away from zero, so 2.5 gives 3.
    return value >= 4294967040.0f ? 0xFFFFFF00u : (uint32_t)std::lround((double)value);
}

// One source of particles. time is the time gathered toward the next birth, and prevPosition and
// prevVelocity describe the last frame that gave birth, where the next path starts. model is a
// counted reference, but the struct has no destructor and its copies take no reference, so whoever
// drops or replaces an emitter must release the model by hand.
struct CloudEmitter {
    uint32_t              shape;
    float                 time;
    float                 period;
    GrRangeSpan           offset;
    GrVec3                velocity;
    GrRangeSpan           inherit;
    GrRangeSpan           speed;
    GrRangeSpan           jitter;
    GrRangeSpan           particleMass;
    GrVec3                prevPosition{};
    GrVec3                prevVelocity{};
    CIGrModel*            model = nullptr;
    std::vector<uint32_t> submodels;
    GrMatrix              transform;
};

// Position, velocity and acceleration are in the cloud's object space; OutputVertices applies the
// object transform. acceleration is worked out once at birth and changes later only on contact
// with an obstacle. rotation is 0 to 15 and picks the starting corner in FLAT_CORNERS.
struct CloudParticle {
    GrVec3   position;
    GrVec3   velocity;
    GrVec3   acceleration;
    float    inverseMass;
    float    age;
    float    lifetime;
    uint32_t rotation;
};
static_assert(sizeof(CloudParticle) == 52, "thirteen words");

// The plane is a normal and a distance; the open side is where the dot product with the normal
// plus the distance is above 0. The normal has to be of unit length, or bounces change the speed.
// damping is the fraction of velocity lost per contact: 0.25 leaves three quarters.
struct CloudObstacle {
    float    plane[4];
    uint32_t type;
    float    damping;
};

// Texture coordinates are worked out once in GrCloudSetFlipbook, as four u, v pairs per frame in
// the corner order of the quads, so drawing only has to pick a frame.
struct CloudFlipbook {
    uint32_t           cellsAcross, cellsDown, firstCell, frameCount;
    float              framesPerSecond;
    std::vector<float> texCoords;  // 8 a frame
};

// A range of exactly 0 to 0 stands for a feature switched off; Emit then skips the term
// altogether.
bool IsZero(const GrRangeSpan& r) { return r.min == 0.0f && r.span == 0.0f; }

// The longest lifetime of a range.
float Longest(const GrRangeSpan& r) { return r.min + r.span; }

// Ramp keys for the longest lifetime L: 60 a second plus one, at most 256.
uint32_t RampKeyCount(float L) {
    // A lifetime of 2 s gives 120 and so 121 keys, one at each end. From 4.25 s up the product
    // reaches 255 and the count stays at 256, with the keys spread wider. The negated test sends
    // NaN to the cap as well.
    const float keys = L * RAMP_KEYS_PER_SECOND;
    if (!(keys < (float)(RAMP_MAX_KEYS - 1)))
        return RAMP_MAX_KEYS;
    return MathFloatToUnsignedFloor(keys) + 1;
}

// The key pair around age T of ascending keys: the factor u toward `next`.
// Before key 0 stands a key at time 0 of key 0's value; past the last key
// the last value holds (prev = next = last, u = 0).
void RampBracket(uint32_t count, const float* times, float T, uint32_t* prev, uint32_t* next, float* u,
                 float* prevTime) {
    // Finds the first key at or after T. With keys at 0 and 1 s and T = 0.25 the pair is 0 and 1
    // and u is 0.25. count must be at least 1, since the branch past the last key uses count - 1.
    uint32_t i = 0;
    while (i < count && times[i] < T)
        ++i;
    if (i == count) {
        *prev = *next = count - 1;
        *u = 0.0f;
        *prevTime = times[count - 1];
        return;
    }
    *next = i;
    *prev = i ? i - 1 : 0;
    *prevTime = i ? times[i - 1] : 0.0f;
    const float tn = times[i];
    // Catches a first key at time 0 and keys that share a time, where the division below would be
    // by zero.
    if (tn <= *prevTime)
        *u = 0.0f;
    else if (tn <= T)
        *u = 1.0f;
    else
        *u = (T - *prevTime) / (tn - *prevTime);
}

uint32_t LerpColor(uint32_t a, uint32_t b, float u) {
    uint32_t out = 0;
    // Blends the four bytes of the packed colour separately, so no channel carries into its
    // neighbour; the clamp to 255 guards the same boundary. Half way between 0x00 and 0x80 gives
    // 0x40.
    for (int shift = 0; shift < 32; shift += 8) {
        const float pa = (float)((a >> shift) & 0xFF), pb = (float)((b >> shift) & 0xFF);
        const uint32_t c = MathFloatToUnsigned(pa * (1.0f - u) + pb * u);
        out |= std::min(c, 255u) << shift;
    }
    return out;
}

// The simulation state and its drawing. GrCloudUpdate runs Advance on the living particles and
// then Emit for each enabled emitter, and OutputVertices turns the array into vertices. Array
// order carries no meaning: a death moves the last particle into the gap and a blended draw sorts
// the array, so an index does not identify a particle across calls.
class CGrCloud : public IGrGeometry {
public:
    explicit CGrCloud(uint32_t transform) : IGrGeometry(transform) {}
    ~CGrCloud() override;

    uint32_t GetFvf() override { return CloudVertex::Fvf; }
    // Triangles are drawn without indices, quads with two indexed triangles. These counts must
    // match what OutputVertices asserts, so the particle array must not change between asking for
    // them and filling the buffers.
    uint32_t GetIndexCount() override {
        return (m_flags & GR_CLOUD_QUAD_GEOMETRY) ? 6 * (uint32_t)m_particleArray.size() : 0;
    }
    uint32_t GetVertexCount() override {
        return ((m_flags & GR_CLOUD_QUAD_GEOMETRY) ? 4 : 3) * (uint32_t)m_particleArray.size();
    }
    void OutputVertices(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                        uint16_t* indices, const GrMatrix* groupTransforms, const CIGrTransformState* state,
                        uint32_t* outTransformed, uint32_t drawFlags) override;

    void     StopEmitters();
    void     Advance(uint32_t from, float t, GrVec3* lo, GrVec3* hi);
    uint32_t Obstacles(CloudParticle* p, const GrVec3& q, GrVec3 w, float t);
    void     Emit(CloudEmitter* e, float dt, GrVec3* lo, GrVec3* hi);
    bool     MeshPoints(CloudEmitter* e);
    void     SortFarFirst(const GrVec3& axis);

    // Set by the first GrCloudUpdate. Until then GrCloudSetEmitterTransform also moves the start
    // of the emitter's path.
    uint32_t                   m_updated = 0;
    GrVec3                     m_force{};
    GrVec3                     m_acceleration{};
    float                      m_drag = 0.0f;
    GrRangeSpan                m_lifetime{};
    uint32_t                   m_rebirthProbability = 0;
    // A counted reference taken in GrCloudCreate and given back in the destructor.
    CGrCloud*                  m_rebirthCloud = nullptr;
    uint32_t                   m_flags = 0;
    CloudFlipbook*             m_flipbook = nullptr;
    std::vector<CloudEmitter>  m_emitters;
    std::vector<CloudParticle> m_particleArray;
    std::vector<CloudObstacle> m_obstacles;
    // Holds at least one key from construction on, so the last key index in OutputVertices cannot
    // wrap below 0.
    std::vector<uint32_t>      m_colorRamp{0xFFFFFFFFu};
    // Empty means one constant size, m_scale, for the whole cloud.
    std::vector<float>         m_scaleRamp;
    // The constant size, or with a scale ramp the largest of its values; GrCloudUpdate pads the
    // bound by it either way.
    float                      m_scale = 0.0f;
    // Keys per second of age, shared by the colour and scale ramps, so both must be sampled at the
    // same rate. 0 maps each age to key 0.
    float                      m_rampRate = 0.0f;
    std::vector<GrVec3>        m_meshPoints;  // position and normal pairs of the birth frame
};

CGrCloud* Resolve(HGrCloud handle) {
    return static_cast<CGrCloud*>(IGrIdObjectFromHandle(handle, GR_GEOMETRY_HANDLE_KEY, DDI_ID_GEOMETRY));
}

CGrCloud::~CGrCloud() {
    StopEmitters();
    if (m_rebirthCloud)
        m_rebirthCloud->Release();
    delete m_flipbook;
}

// References must be given back before the vector is cleared, as clearing it does not release
// them. Living particles are left to run out their time.
void CGrCloud::StopEmitters() {
    for (CloudEmitter& e : m_emitters)
        if (e.model)
            IGrModelRelease(e.model);
    m_emitters.clear();
}

// Particles from the last down to index `from` age by t and move; the dead
// are replaced by the last particle. Survivors extend the box.
void CGrCloud::Advance(uint32_t from, float t, GrVec3* lo, GrVec3* hi) {
    if (m_particleArray.empty())
        return;
    // The box starts from particle 0 before it moves, so it covers that old position even if the
    // particle dies in this step. Calls for a single newborn pass a higher index and extend the
    // box they are given.
    if (from == 0)
        *lo = *hi = m_particleArray[0].position;
    // Running downward makes the removal below work: the particle moved into a gap comes from a
    // higher index and has already been stepped, so none is skipped or stepped twice.
    for (uint32_t i = (uint32_t)m_particleArray.size(); i-- > from;) {
        CloudParticle& p = m_particleArray[i];
        p.age += t;
        // A particle whose age equals its lifetime is still alive.
        bool dead = p.age > p.lifetime;
        if (!dead) {
            const GrVec3 q = p.position, w = p.velocity;
            // Drag is taken from the velocity at the start of the step, and the position moves
            // with the average of old and new velocity. With speed 10, drag 0.5, no other
            // acceleration and t = 0.1, dv is -0.5, the move is 0.975 and the new speed 9.5.
            const GrVec3 a = Sub(p.acceleration, Mul(p.velocity, m_drag));
            const GrVec3 dv = Mul(a, t);
            p.position = Add(p.position, Mul(Add(p.velocity, Mul(dv, 0.5f)), t));
            p.velocity = Add(p.velocity, dv);
            if (!m_obstacles.empty())
                dead = !Obstacles(&p, q, w, t);
        }
        if (dead) {
            p = m_particleArray.back();
            m_particleArray.pop_back();
            continue;
        }
        float* mn[3] = {&lo->x, &lo->y, &lo->z};
        float* mx[3] = {&hi->x, &hi->y, &hi->z};
        for (int k = 0; k < 3; ++k) {
            const float c = Comp(p.position, k);
            if (*mn[k] > c)
                *mn[k] = c;
            else if (c > *mx[k])
                *mx[k] = c;
        }
    }
}

// One particle against every obstacle: p holds the new position and
// velocity, q the old position, w the old velocity. 0 kills the particle.
uint32_t CGrCloud::Obstacles(CloudParticle* p, const GrVec3& q, GrVec3 w, float t) {
    for (const CloudObstacle& o : m_obstacles) {
        const GrVec3 n{o.plane[0], o.plane[1], o.plane[2]};
        const float  d = o.plane[3];
        // Only a crossing from the open side during this step counts. A particle already on or
        // behind the plane is left alone. Each later obstacle tests from the same q to the
        // position the earlier ones corrected, so the order of the list can matter.
        const float  dNew = Dot(n, p->position) + d, dOld = Dot(n, q) + d;
        if (!(dNew <= 0.0f && dOld > 0.0f))
            continue;
        if (o.type == GR_CLOUD_OBSTACLE_KILL)
            return 0;
        // The share of the step spent before contact. From 1 in front to 3 behind, f is 1 / 4, so
        // position and velocity are taken a quarter of the way from the old to the new values. The
        // test above keeps the divisor above 0.
        const float f = dOld / (dOld - dNew);
        p->position = Add(Mul(q, 1.0f - f), Mul(p->position, f));
        p->velocity = Add(Mul(p->velocity, f), Mul(w, 1.0f - f));
        if (Dot(n, Add(p->position, p->velocity)) + d > 0.0f) {
            p->velocity = Sub(p->velocity, Mul(n, Dot(p->velocity, n)));
            w = Sub(w, Mul(n, Dot(w, n)));
            p->acceleration = Sub(p->acceleration, Mul(n, Dot(p->acceleration, n)));
        }
        switch (o.type) {
        case GR_CLOUD_OBSTACLE_BOUNCE:
            // Mirrors the velocity about the plane: a normal part of -4 becomes +4 and the part
            // along the plane is kept. w is mirrored too, because a later obstacle in this loop
            // blends from it.
            p->velocity = Sub(p->velocity, Mul(n, 2.0f * Dot(p->velocity, n)));
            w = Sub(w, Mul(n, 2.0f * Dot(w, n)));
            break;
        case GR_CLOUD_OBSTACLE_SLIDE:
            break;
        case GR_CLOUD_OBSTACLE_STOP:
            // With neither velocity nor acceleration left, the particle rests at the contact point
            // until its lifetime ends. The continue skips the damping and the travel for the rest
            // of the step.
            p->velocity = p->acceleration = w = GrVec3{0.0f, 0.0f, 0.0f};
            continue;
        default:
            ASSERT_NO_CASE(obstacle->type);
            return 0;
        }
        p->velocity = Sub(p->velocity, Mul(p->velocity, o.damping));
        w = Sub(w, Mul(w, o.damping));
        // Spends what remains of the step after contact at the corrected velocity: with t = 0.1
        // and f = 0.25 that is 0.075 s.
        p->position = Add(p->position, Mul(p->velocity, t * (1.0f - f)));
    }
    return 1;
}

// The position and normal of every vertex of a random submodel of the
// emitter's model, when that submodel draws a geoset.
bool CGrCloud::MeshPoints(CloudEmitter* e) {
    m_meshPoints.clear();
    // The empty check also protects the modulo below from a divisor of 0. When this method returns
    // false, Emit places mesh births at the path point instead.
    if (!e->model || e->submodels.empty())
        return false;
    const uint32_t submodel = e->submodels[(uint32_t)rand() % e->submodels.size()];
    uint32_t        matrixCount = 0;
    const GrMatrix* matrices = IGrModelGetSubmodelMatrix(e->model, submodel, &matrixCount);
    IGrIdObject*    geometry = IGrModelGetSubmodelGeometry(e->model, submodel);
    // The type has to be tested before the cast, since a submodel may hold geometry that is not a
    // geoset.
    if (!geometry || geometry->m_type != DDI_ID_GEOSET)
        return false;
    IGrGeoset*     geoset = reinterpret_cast<IGrGeoset*>(geometry);
    const uint32_t count = IGrGeosetGetTotalVertexCount(geoset);
    if (!count)
        return false;
    // Two vectors per vertex, laid out as the position and normal format asked for in the
    // conversion: vertex k has its position at 2k and its normal at 2k + 1.
    m_meshPoints.resize(2 * (size_t)count);
    DdiConvertVertices(m_meshPoints.data(), GR_FVF_POSITION | GR_FVF_NORMAL, IGrGeosetGetVertices(geoset),
                       IGrGeosetGetFvf(geoset), count, matrices);
    return true;
}

// Births of one emitter over dt along the Hermite path from its position at
// the last birth frame to its current one.
void CGrCloud::Emit(CloudEmitter* e, float dt, GrVec3* lo, GrVec3* hi) {
    // Returning before prevPosition is stored is what keeps the path anchored at the last birth
    // frame. dt must not be 0, as it is divided by below; GrCloudUpdate returns early for that
    // case.
    if (e->time + dt < e->period) {
        e->time += dt;
        return;
    }
    const GrVec3 cur = Translation(e->transform);
    const GrVec3 ve = Mul(Sub(cur, e->prevPosition), 1.0f / dt);
    // The points are fetched once per birth frame, so the births of one call share the same
    // randomly chosen submodel.
    const bool   mesh = e->shape == GR_CLOUD_SHAPE_MESH && MeshPoints(e);
    const GrVec3 P0 = e->prevPosition, P1 = cur, T0 = Mul(e->prevVelocity, dt), T1 = Mul(ve, dt);
    // Coefficients of the cubic P0 + T0 s + c2 s^2 + c3 s^3. At s = 0 it gives P0 and at s = 1 the
    // terms cancel to P1, with slopes T0 and T1 at the ends, so consecutive paths join without a
    // corner.
    const GrVec3 c2 = Sub(Sub(Sub(Mul(P1, 3.0f), Mul(P0, 3.0f)), Mul(T0, 2.0f)), T1);
    const GrVec3 c3 = Add(Add(Sub(Mul(P0, 2.0f), Mul(P1, 2.0f)), T0), T1);
    // The first two rows of the transform are used without normalizing, so a scaled emitter also
    // scales its ring, line and rectangle offsets.
    const GrVec3 R0{e->transform.m[0][0], e->transform.m[0][1], e->transform.m[0][2]};
    const GrVec3 R1{e->transform.m[1][0], e->transform.m[1][1], e->transform.m[1][2]};

    e->time += dt;
    const float L = Longest(m_lifetime);
    // After a long frame, births older than the longest lifetime would already be dead, so whole
    // periods are dropped. With L = 2, period 0.5 and 5 s gathered, m is 6, time falls to 2 and
    // four births remain.
    if (e->time > L) {
        const uint32_t m = RoundCount((e->time - L) / e->period);
        e->time -= (float)m * e->period;
    }
    while (e->period <= e->time) {
        // What is left after the subtraction is the newborn's age at the end of the frame, and s
        // is its birth point on the path. With dt = 0.1, period 0.04 and nothing carried over,
        // births fall at s = 0.4 and 0.8, aged 0.06 and 0.02, and 0.02 is carried on.
        e->time -= e->period;
        const float  s = (dt - e->time) / dt;
        const GrVec3 P = Add(P0, Mul(Add(T0, Mul(Add(c2, Mul(c3, s)), s)), s));
        // The slope of the path per unit of s; the inherit term below divides it by dt to get a
        // velocity per second.
        const GrVec3 dP = Add(T0, Mul(Add(Mul(c2, 2.0f), Mul(c3, 3.0f * s)), s));
        CloudParticle p{};
        GrVec3        o{0.0f, 0.0f, 0.0f};
        p.position = P;
        const bool offset = !IsZero(e->offset);
        switch (e->shape) {
        case GR_CLOUD_SHAPE_RING:
            if (offset) {
                const float a = 2.0f * 3.14159265f * (float)rand() / RAND_SCALE;
                const float r = GrRangeSample(e->offset);
                o = Add(Mul(R0, r * cosf(a)), Mul(R1, r * sinf(a)));
            }
            break;
        case GR_CLOUD_SHAPE_LINE:
            if (offset)
                o = Mul(R0, GrRangeSample(e->offset));
            break;
        case GR_CLOUD_SHAPE_MESH:
            if (mesh) {
                const uint32_t k = (uint32_t)rand() % (uint32_t)(m_meshPoints.size() / 2);
                // Mesh births leave the path and sit on a random vertex.
                p.position = m_meshPoints[2 * k];
                if (offset) {
                    o = GrRangeRandomVector(e->offset);
                    // Turns the offset to the side the vertex normal points to, so particles start
                    // outside the surface.
                    if (Dot(o, m_meshPoints[2 * k + 1]) < 0.0f)
                        o = Mul(o, -1.0f);
                }
            }
            break;
        case GR_CLOUD_SHAPE_RECTANGLE:
            if (offset) {
                // The range is not sampled here: its two ends serve as half sizes. An offset of 1
                // to 3 spreads births over 6 units along the first row and 2 along the second.
                const float x = 2.0f * ((float)rand() / RAND_SCALE - 0.5f);
                const float y = 2.0f * ((float)rand() / RAND_SCALE - 0.5f);
                o = Add(Mul(R0, (e->offset.min + e->offset.span) * x), Mul(R1, e->offset.min * y));
            }
            break;
        case GR_CLOUD_SHAPE_BALL:
            if (offset)
                o = GrRangeRandomVector(e->offset);
            break;
        default:
            ASSERT_NO_CASE(emitter->shape);
        }
        p.position = Add(p.position, o);
        p.velocity = e->velocity;
        if (!IsZero(e->inherit))
            p.velocity = Add(p.velocity, Mul(dP, GrRangeSample(e->inherit) / dt));
        // Speed acts along the offset and grows with its length: an offset of 2 units with a speed
        // of 3 adds 6 units per second, and a birth without offset gains nothing.
        if (!IsZero(e->speed))
            p.velocity = Add(p.velocity, Mul(o, GrRangeSample(e->speed)));
        if (!IsZero(e->jitter))
            p.velocity = Add(p.velocity, GrRangeRandomVector(e->jitter));
        const float mass = GrRangeSample(e->particleMass);
        // GrCloudAddEmitter asserts a smallest mass above 0, which keeps this division finite. A
        // force of 6 on a mass of 2 adds an acceleration of 3 below.
        p.inverseMass = 1.0f / mass;
        p.age = 0.0f;
        p.lifetime = GrRangeSample(m_lifetime);
        p.acceleration = Add(Mul(m_force, p.inverseMass), m_acceleration);
        p.rotation = (uint32_t)rand() & 15;
        m_particleArray.push_back(p);
        // Steps the newborn alone, from its birth to the end of the frame, so births within one
        // frame are spread out rather than bunched. It meets the obstacles here too and may die at
        // once.
        Advance((uint32_t)m_particleArray.size() - 1, e->time, lo, hi);
    }
    e->prevPosition = cur;
    e->prevVelocity = ve;
}

// Farthest first along the viewing axis; equal keys in no particular order.
void CGrCloud::SortFarFirst(const GrVec3& axis) {
    std::sort(m_particleArray.begin(), m_particleArray.end(), [&axis](const CloudParticle& a, const CloudParticle& b) {
        return Dot(axis, a.position) > Dot(axis, b.position);
    });
}

// Corner offsets of a flat quad: half the cosine and the negated sine of
// 22.5 degrees times the index, to six decimals.
const float FLAT_CORNERS[16][2] = {
    {0.5f, -0.0f},           {0.461940f, -0.191342f}, {0.353553f, -0.353553f}, {0.191342f, -0.461940f},
    {0.0f, -0.5f},           {-0.191342f, -0.461940f}, {-0.353553f, -0.353553f}, {-0.461940f, -0.191342f},
    {-0.5f, -0.0f},          {-0.461940f, 0.191342f}, {-0.353553f, 0.353553f}, {-0.191342f, 0.461940f},
    {0.0f, 0.5f},            {0.191342f, 0.461940f},  {0.353554f, 0.353553f},  {0.461940f, 0.191342f},
};

void CGrCloud::OutputVertices(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                              uint16_t* indices, const GrMatrix* groupTransforms, const CIGrTransformState* state,
                              uint32_t* outTransformed, uint32_t drawFlags) {
    const bool     quads = (m_flags & GR_CLOUD_QUAD_GEOMETRY) != 0;
    const uint32_t n = (uint32_t)m_particleArray.size();
    ASSERT(vertexFvf == CloudVertex::Fvf);
    ASSERT(vertexCount == (quads ? 4 * n : 3 * n));
    ASSERT(indexCount == (quads ? 6 * n : 0));
    *outTransformed = 1;
    // The whole cloud is one vertex group, so a single transform applies.
    const GrMatrix& object = groupTransforms[0];
    GrMatrix        view;
    if (state)
        view = state->m_view;
    else
        GrMatrixSetIdentity(&view);
    if ((drawFlags & BLENDED_DRAW_FLAGS) && n >= 2) {
        GrVec3 axis{};
        for (int j = 0; j < 3; ++j) {
            // This is the third row of view times object, without the translation. Its dot product
            // with an object space position orders particles by depth, since the missing
            // translation would add the same amount to each key. Positions therefore need no
            // transforming before the sort.
            const float v = object.m[0][j] * view.m[2][0] + object.m[1][j] * view.m[2][1] + object.m[2][j] * view.m[2][2];
            (j == 0 ? axis.x : j == 1 ? axis.y : axis.z) = v;
        }
        SortFarFirst(axis);
    }
    // The length of the first row stands for the object's scale in all directions, so sizes come
    // out right for uniformly scaled transforms.
    float a = object.m[0][0] * object.m[0][0] + object.m[0][1] * object.m[0][1] + object.m[0][2] * object.m[0][2];
    MathSqrt(&a);
    GrVec3 corner[4];
    if (quads && !(m_flags & GR_CLOUD_FLAT_QUADS)) {
        const float h = a / 2.0f;
        const GrVec3 plane[4] = {{-h, h, 0.0f}, {h, h, 0.0f}, {h, -h, 0.0f}, {-h, -h, 0.0f}};
        // Taking the screen plane corners back through the view makes them cancel its rotation, so
        // the quads face the viewer. The result is the same for each particle and is worked out
        // once per draw.
        for (int k = 0; k < 4; ++k)
            corner[k] = GrMatrixUntransformVector(&view, plane[k]);
    } else if (!quads) {
        // A constant size is folded into the corners here; with a ramp the corners stay unscaled
        // and each particle multiplies them by its own size. Applying both would square the size.
        const float b = m_scaleRamp.empty() ? a * m_scale : a;
        const GrVec3 plane[3] = {{0.0f, 1.5f * b, 0.0f}, {b, -0.5f * b, 0.0f}, {-b, -0.5f * b, 0.0f}};
        for (int k = 0; k < 3; ++k)
            corner[k] = GrMatrixUntransformVector(&view, plane[k]);
    }
    static const float QUAD_UV[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    // Matches the triangle corners above so that the 0 to 1 part of the texture covers a square of
    // side b around the particle, the same area a facing quad would fill.
    static const float TRIANGLE_UV[6] = {0.5f, -1.0f, 1.5f, 1.0f, -0.5f, 1.0f};
    const uint32_t lastKey = (uint32_t)m_colorRamp.size() - 1;
    CloudVertex*   out = static_cast<CloudVertex*>(vertices);
    uint16_t*      outIndex = indices;
    for (uint32_t i = 0; i < n; ++i) {
        const CloudParticle& p = m_particleArray[i];
        // Rounds to the nearest key: age 0.5 at 60 keys per second is key 30. The clamp covers
        // ages past the last key.
        const uint32_t key = std::min(RoundCount(p.age * m_rampRate), lastKey);
        uint32_t color = m_colorRamp[key];
        // Halves the four bytes in one shift. The mask clears the top bit of each byte, which the
        // shift filled from the byte above: 0x01FF becomes 0x00FF and then 0x007F.
        if (drawFlags & GR_DRAW_HALF_BRIGHT)
            color = (color >> 1) & 0x7F7F7F7Fu;
        const float size = m_scaleRamp.empty() ? m_scale : m_scaleRamp[std::min<uint32_t>(key, (uint32_t)m_scaleRamp.size() - 1)];
        const GrVec3 centre = GrMatrixTransformPoint(&object, p.position);
        if (!quads) {
            for (int k = 0; k < 3; ++k) {
                const GrVec3 v = Add(centre, m_scaleRamp.empty() ? corner[k] : Mul(corner[k], size));
                out[k] = CloudVertex{v.x, v.y, v.z, color, TRIANGLE_UV[2 * k], TRIANGLE_UV[2 * k + 1]};
            }
            out += 3;
            continue;
        }
        GrVec3 offsets[4];
        if (m_flags & GR_CLOUD_FLAT_QUADS) {
            const uint32_t r = p.rotation & 15;
            // Entries four apart in the table are 90 degrees apart, so the four form a square
            // turned by r times 22.5 degrees. Its corners lie half a unit from the centre, in the
            // plane z = 0, and it does not turn with the view.
            const uint32_t at[4] = {r, (r + 4) & 15, (r + 8) & 15, (r + 12) & 15};
            for (int k = 0; k < 4; ++k)
                offsets[k] = GrVec3{a * FLAT_CORNERS[at[k]][0], a * FLAT_CORNERS[at[k]][1], 0.0f};
        } else {
            std::copy(corner, corner + 4, offsets);
        }
        const float* uv = QUAD_UV;
        if (m_flipbook) {
            // Plays the frames in a loop from birth: at 10 frames per second, age 1.25 and 8
            // frames, 12 modulo 8 shows frame 4. Working in double and reducing before the cast
            // keeps large products in range.
            const double frames = std::floor((double)m_flipbook->framesPerSecond * p.age);
            const uint32_t frame = frames > 0.0 ? (uint32_t)std::fmod(frames, (double)m_flipbook->frameCount) : 0;
            uv = &m_flipbook->texCoords[8 * (size_t)frame];
        }
        const uint16_t v = (uint16_t)(4 * i);
        for (int k = 0; k < 4; ++k) {
            const GrVec3 c = Add(centre, Mul(offsets[k], size));
            out[k] = CloudVertex{c.x, c.y, c.z, color, uv[2 * k], uv[2 * k + 1]};
        }
        out += 4;
        // The triangles share the diagonal from corner 1 to corner 3 and run in the same
        // direction, so both face the same way.
        const uint16_t quad[6] = {v, (uint16_t)(v + 1), (uint16_t)(v + 3), (uint16_t)(v + 3), (uint16_t)(v + 1),
                                  (uint16_t)(v + 2)};
        std::copy(quad, quad + 6, outIndex);
        outIndex += 6;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Ranges

GrRangeSpan GrRangeMake(const GrRange& range) {
    // Stores the minimum and the width: 2 to 5 becomes 2 and 3. A sample is then one multiply and
    // one add.
    ASSERT(range.min <= range.max);
    return GrRangeSpan{range.min, range.max - range.min};
}

float GrRangeSample(const GrRangeSpan& range) {
    // A fixed value takes no number from rand(), so such ranges do not advance the random
    // sequence.
    if (range.span == 0.0f)
        return range.min;
    return range.min + range.span * (float)rand() / RAND_SCALE;
}

GrVec3 GrRangeRandomVector(const GrRangeSpan& range) {
    // From 0 the points are drawn in a cube and those outside the sphere rejected, which spreads
    // them evenly through the ball of radius span.
    if (range.min == 0.0f) {
        if (range.span == 0.0f)
            return GrVec3{0.0f, 0.0f, 0.0f};
        const float scale = 2.0f * range.span / RAND_SCALE, limit = range.span * range.span;
        for (;;) {
            const float x = (float)rand() * scale - range.span;
            const float y = (float)rand() * scale - range.span;
            const float z = (float)rand() * scale - range.span;
            if (x * x + y * y + z * z <= limit)
                return GrVec3{x, y, z};
        }
    }
    GrVec3 d;
    float  lengthSq;
    do {
        d.x = (float)rand() * UNIT_RAND - 1.0f;
        d.y = (float)rand() * UNIT_RAND - 1.0f;
        d.z = (float)rand() * UNIT_RAND - 1.0f;
        lengthSq = Dot(d, d);
    } while (lengthSq == 0.0f || lengthSq > 1.0f);
    float length = lengthSq;
    MathSqrt(&length);
    // The length is sampled evenly between the two ends, so unlike the case above the points lie
    // denser toward the inner radius.
    const float scale = (range.span == 0.0f ? range.min : range.min + range.span * (float)rand() / RAND_SCALE) / length;
    return Mul(d, scale);
}

void GrColorRampResample(uint32_t keys, float rate, uint32_t count, const float* times, const uint32_t* colors,
                         std::vector<uint32_t>* out) {
    out->resize(keys);
    // Key j is the colour at age j / rate, the inverse of the lookup by age times rate in
    // OutputVertices. For 121 keys at rate 60 the samples run from 0 to 2 s.
    const float step = 1.0f / rate;
    float       T = 0.0f;
    for (uint32_t j = 0; j < keys; ++j, T += step) {
        uint32_t prev, next;
        float    u, prevTime;
        RampBracket(count, times, T, &prev, &next, &u, &prevTime);
        (*out)[j] = LerpColor(colors[prev], colors[next], u);
    }
}

// ---------------------------------------------------------------------------
// Clouds

HGrCloud GrCloudCreate(uint32_t transform, float scale, const float force[3], const float acceleration[3],
                       float drag, const GrRange* particleLifetime, float rebirthProbability, HGrCloud rebirthCloud,
                       uint32_t flags) {
    ASSERT(PropIsInteractive());
    CGrCloud* rebirth = rebirthCloud ? Resolve(rebirthCloud) : nullptr;
    // A rebirth probability above 0 needs a cloud to go with it.
    ASSERT(rebirth || !rebirthProbability);
    // The longest lifetime is divided by when the ramp rate is set, so it must be above 0.
    ASSERT(particleLifetime->min > 0.0f);
    CGrCloud* c = new CGrCloud(transform);
    c->m_scale = scale;
    c->m_force = Vec(force);
    c->m_acceleration = Vec(acceleration);
    c->m_drag = drag;
    c->m_lifetime = GrRangeMake(*particleLifetime);
    // Scales the probability to the range of rand(): 0.5 gives 16383.5, stored as 16384.
    c->m_rebirthProbability = rebirth ? RoundCount(rebirthProbability * RAND_SCALE) : 0;
    if (rebirth) {
        rebirth->AddRef();
        c->m_rebirthCloud = rebirth;
    }
    // Flat quads are still quads: the counts and the output test the quad flag first, so the flat
    // flag has to bring it along.
    c->m_flags = (flags & GR_CLOUD_FLAT_QUADS) ? flags | GR_CLOUD_QUAD_GEOMETRY : flags;
    return (HGrCloud)HandleCreate(c, "HGrCloud", GR_GEOMETRY_HANDLE_KEY, nullptr, nullptr);
}

uint32_t GrCloudAddEmitter(HGrCloud cloud, uint32_t shape, float period, const GrRange* offset,
                           const float velocity[3], const GrRange* inherit, const GrRange* speed,
                           const GrRange* jitter, const GrRange* particleMass) {
    CGrCloud* c = Resolve(cloud);
    ASSERT(period > 0.0f);
    ASSERT(particleMass->min > 0.0f);
    ASSERT(shape < GR_CLOUD_SHAPES);
    CloudEmitter e;
    e.shape = shape;
    // Starting with a full period gathered makes the first Emit give birth right away, at the
    // start of its path.
    e.time = period;
    e.period = period;
    e.offset = GrRangeMake(*offset);
    e.velocity = Vec(velocity);
    e.inherit = GrRangeMake(*inherit);
    e.speed = GrRangeMake(*speed);
    e.jitter = GrRangeMake(*jitter);
    e.particleMass = GrRangeMake(*particleMass);
    GrMatrixSetIdentity(&e.transform);
    c->m_emitters.push_back(e);
    const float L = Longest(c->m_lifetime);
    size_t      wanted = c->m_particleArray.size();
    // An estimate of how many particles each emitter keeps alive, at most 128 each: lifetime 2 and
    // period 0.1 give 21. It only saves reallocations; the array may grow past it.
    for (const CloudEmitter& each : c->m_emitters)
        wanted += std::min<uint32_t>(EMITTER_RESERVE, RoundCount(L / each.period) + 1);
    if (wanted > c->m_particleArray.capacity())
        c->m_particleArray.reserve(wanted);
    return (uint32_t)c->m_emitters.size() - 1;
}

void GrCloudSetEmitterModel(HGrCloud cloud, uint32_t emitter, HGrModel model, uint32_t submodelCount,
                            const uint32_t* submodel) {
    CGrCloud*  c = Resolve(cloud);
    CIGrModel* modelPtr = model ? IGrModelFromHandle(model) : nullptr;
    ASSERT(!model || modelPtr);
    ASSERT(emitter != (uint32_t)-1);
    ASSERT(submodelCount && submodel);
    if (emitter >= c->m_emitters.size())
        return;
    CloudEmitter& e = c->m_emitters[emitter];
    // The new reference is taken before the old one is released, so setting the same model again
    // cannot drop its last reference in between.
    if (modelPtr)
        modelPtr->AddRef();
    if (e.model)
        IGrModelRelease(e.model);
    e.model = modelPtr;
    e.submodels.assign(submodel, submodel + submodelCount);
}

void GrCloudSetEmitterTransform(HGrCloud cloud, uint32_t emitter) {
    CGrCloud* c = Resolve(cloud);
    if (emitter >= c->m_emitters.size())
        return;
    CloudEmitter& e = c->m_emitters[emitter];
    // Copies the world transform that is current at the time of the call, so the caller sets it
    // first and calls again whenever the emitter moves.
    e.transform = *IGrTransformGetMatrix(GR_TRANSFORM_WORLD);
    // Before the first update the path also starts here, so the first births do not trail in from
    // the origin.
    if (!c->m_updated)
        e.prevPosition = Translation(e.transform);
}

void GrCloudSetColorRamp(HGrCloud cloud, uint32_t rampKeyCount, const float* rampTime, const uint32_t* rampColor) {
    CGrCloud* c = Resolve(cloud);
    ASSERT(rampKeyCount);
    ASSERT(rampTime);
    ASSERT(rampColor);
    // A single colour needs no table unless a scale ramp exists, whose lookup depends on the
    // shared rate and key count.
    if (rampKeyCount <= 1 && c->m_scaleRamp.empty()) {
        c->m_colorRamp.assign(1, rampColor[0]);
        c->m_rampRate = 0.0f;
        return;
    }
    const float    L = Longest(c->m_lifetime);
    const uint32_t keys = RampKeyCount(L);
    // Puts the last key at the longest lifetime: 2 s gives 121 keys at rate 60, and 10 s gives 256
    // keys at rate 25.5.
    c->m_rampRate = (float)(keys - 1) / L;
    GrColorRampResample(keys, c->m_rampRate, rampKeyCount, rampTime, rampColor, &c->m_colorRamp);
}

void GrCloudSetScaleRamp(HGrCloud cloud, uint32_t rampKeyCount, const float* rampTime, const float* rampScale) {
    CGrCloud* c = Resolve(cloud);
    ASSERT(rampKeyCount);
    ASSERT(rampTime);
    ASSERT(rampScale);
    // One key returns the cloud to a constant size. The rate is left alone, because a colour ramp
    // may still be using it.
    if (rampKeyCount <= 1) {
        c->m_scaleRamp.clear();
        c->m_scale = rampScale[0];
        return;
    }
    const float    L = Longest(c->m_lifetime);
    const uint32_t keys = RampKeyCount(L);
    c->m_rampRate = (float)(keys - 1) / L;
    c->m_scaleRamp.resize(keys);
    if (c->m_colorRamp.size() != keys)
        c->m_colorRamp.assign(keys, c->m_colorRamp[0]);
    const float step = 1.0f / c->m_rampRate;
    float       T = 0.0f;
    for (uint32_t j = 0; j < keys; ++j, T += step) {
        uint32_t prev, next;
        float    u, prevTime;
        RampBracket(rampKeyCount, rampTime, T, &prev, &next, &u, &prevTime);
        c->m_scaleRamp[j] = rampScale[prev] * (1.0f - u) + rampScale[next] * u;
    }
    // With a ramp in place m_scale no longer sizes the particles but holds the largest key, so the
    // bound has room for the biggest one.
    c->m_scale = 0.0f;
    for (uint32_t i = 0; i < rampKeyCount; ++i)
        c->m_scale = std::max(c->m_scale, rampScale[i]);
}

void GrCloudSetFlipbook(HGrCloud cloud, uint32_t cellsAcross, uint32_t cellsDown, uint32_t firstCell,
                        uint32_t frameCount, float framesPerSecond) {
    CGrCloud* c = Resolve(cloud);
    ASSERT(cellsAcross && cellsDown && frameCount);
    if (!c->m_flipbook)
        c->m_flipbook = new CloudFlipbook;
    CloudFlipbook& f = *c->m_flipbook;
    f.cellsAcross = cellsAcross;
    f.cellsDown = cellsDown;
    f.firstCell = firstCell;
    f.frameCount = frameCount;
    f.framesPerSecond = framesPerSecond;
    f.texCoords.resize(8 * (size_t)frameCount);
    const float du = 1.0f / (float)cellsAcross, dv = 1.0f / (float)cellsDown;
    for (uint32_t i = 0; i < frameCount; ++i) {
        // Cells count along a row and then down: with 4 across, cell 5 is column 1 of row 1 and
        // starts at u = 0.25.
        const uint32_t cell = firstCell + i;
        const float    u = (float)(cell % cellsAcross) / (float)cellsAcross;
        const float    v = (float)(cell / cellsAcross) / (float)cellsDown;
        const float    corners[8] = {u, v, u + du, v, u + du, v + dv, u, v + dv};
        std::copy(corners, corners + 8, &f.texCoords[8 * (size_t)i]);
    }
    // Triangles use fixed texture coordinates, so a flip-book needs quads. Setting it changes the
    // vertex and index counts.
    c->m_flags |= GR_CLOUD_QUAD_GEOMETRY;
}

void GrCloudSetObstacles(HGrCloud cloud, uint32_t count, const float (*plane)[4], const uint32_t* type,
                         const float* damping) {
    CGrCloud* c = Resolve(cloud);
    // Replaces the earlier list; a count of 0 removes the obstacles and Advance then skips the
    // test.
    c->m_obstacles.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT(type[i] < GR_CLOUD_OBSTACLES);
        CloudObstacle& o = c->m_obstacles[i];
        std::copy(plane[i], plane[i] + 4, o.plane);
        o.type = type[i];
        o.damping = damping[i];
    }
}

uint32_t GrCloudUpdate(HGrCloud cloud, float seconds, const void*, uint32_t enableCount, const uint32_t* enable) {
    CGrCloud* c = Resolve(cloud);
    c->m_updated = 1;
    // A step of 0 changes nothing, and Emit could not divide by it.
    if (seconds == 0.0f)
        return c->m_particleArray.empty() ? 0 : 1;
    GrVec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    // The living are stepped before births, because Emit steps its newborns itself; the other
    // order would move them twice.
    c->Advance(0, seconds, &lo, &hi);
    // Emitters beyond the end of the enable array count as off. An emitter that is off keeps its
    // gathered time and last position unchanged.
    const uint32_t n = std::min<uint32_t>(enableCount, (uint32_t)c->m_emitters.size());
    for (uint32_t i = n; i-- > 0;)
        if (enable[i])
            c->Emit(&c->m_emitters[i], seconds, &lo, &hi);
    // A box no particle has touched is still infinite and fails here, as does one holding NaN; the
    // bound is then cleared instead of set.
    const bool near = std::fabs(lo.x) < FAR_BOX && std::fabs(lo.y) < FAR_BOX && std::fabs(lo.z) < FAR_BOX &&
                      std::fabs(hi.x) < FAR_BOX && std::fabs(hi.y) < FAR_BOX && std::fabs(hi.z) < FAR_BOX;
    if (near) {
        // The farthest corner drawn is the tip of the triangle, 1.5 sizes from the centre. Object
        // scale is left out because the box is in object space.
        const float pad = 1.5f * c->m_scale;
        GrBoundFromBox(&c->bound, Sub(lo, GrVec3{pad, pad, pad}), Add(hi, GrVec3{pad, pad, pad}));
    } else {
        IGrGeometryClearBound(c);
    }
    return c->m_particleArray.empty() ? 0 : 1;
}

// Returns the longest time a living particle has left, or 0 with none, so the caller knows how
// long the cloud may go on. Obstacles can end it sooner. Emitter indices handed out earlier are no
// longer valid afterwards.
float GrCloudStopEmitters(HGrCloud cloud) {
    CGrCloud* c = Resolve(cloud);
    c->StopEmitters();
    float left = 0.0f;
    for (const CloudParticle& p : c->m_particleArray)
        left = std::max(left, p.lifetime - p.age);
    return left;
}

uint32_t GrCloudGetParticleCount(HGrCloud cloud) { return (uint32_t)Resolve(cloud)->m_particleArray.size(); }
uint32_t GrCloudGetEmitterCount(HGrCloud cloud) { return (uint32_t)Resolve(cloud)->m_emitters.size(); }
// The colour ramp's size, which is 1 while no ramp has been set.
uint32_t GrCloudGetRampKeyCount(HGrCloud cloud) { return (uint32_t)Resolve(cloud)->m_colorRamp.size(); }
float    GrCloudGetRampRate(HGrCloud cloud) { return Resolve(cloud)->m_rampRate; }
uint32_t GrCloudGetRampColor(HGrCloud cloud, uint32_t key) { return Resolve(cloud)->m_colorRamp.at(key); }
float    GrCloudGetScale(HGrCloud cloud) { return Resolve(cloud)->m_scale; }
uint32_t GrCloudIsUpdated(HGrCloud cloud) { return Resolve(cloud)->m_updated; }

GrCloudParticleInfo GrCloudGetParticle(HGrCloud cloud, uint32_t index) {
    // at() throws std::out_of_range for an index past the end. The same index may name another
    // particle after an update or a blended draw.
    const CloudParticle& p = Resolve(cloud)->m_particleArray.at(index);
    return GrCloudParticleInfo{p.position, p.velocity, p.age, p.lifetime};
}
