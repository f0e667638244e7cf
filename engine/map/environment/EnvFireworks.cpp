// The fireworks display: launch timers, launchers, particle rows and their
// quads, and the light a burst carries.
#include "engine/map/environment/EnvFireworks.h"
#include "engine/map/environment/EnvPrivate.h"
#include "base/rtl/Prop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Simulates and draws a fireworks display as camera-facing quads in a few particle rows, one
// vertex set per row. FireworksUpdate does the work: timers create launchers, launchers add
// particles through FwAddParticle, Physics ages and moves them, and Quads writes them into the
// sets that the model draws. FireworksRender only hands over that model, so it shows the state of
// the last update. The display has one light, held by at most one lit particle at a time and
// released when that particle dies.
constexpr uint32_t FW_FVF = 265;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr float    ROCKET_CLIMB = 1.0f;
// At most one puff is added per tick. At 60 ticks a second the timer passes 1/40 on every second
// tick, which gives about 30 puffs a second.
constexpr float    TRAIL_INTERVAL = 1.0f / 40;
// A row draws at most this many quads: four vertices each fit 16-bit indices.
constexpr uint32_t MAX_QUADS = 16384;

// Counted by the base class's constructor and destructor, so the limit in FireworksUpdate is
// shared by all displays that exist at once.
uint32_t s_liveLaunchers = 0;

// The two ends of the range for a kind's launch delay. FireworksUpdate picks a value between them
// and multiplies it by a second random number, so the delay can come close to 0.
struct Kind {
    float a, b;
};
// Indexed by the kind given to FwLauncherCreate: 0 is a flash, 1 a ring burst and 2 a sphere
// burst.
const Kind s_kinds[FW_KINDS] = {{5.0f, 1.0f}, {3.0f, 0.25f}, {3.0f, 0.5f}};

// The first index is the display's mode, which FireworksCreate reduces to 0 or 1. Each burst picks
// one of the six colours for all its stars.
const uint32_t s_starColours[2][6] = {
    {0xFF10F7FF, 0xFF0096E9, 0xFF00D3FF, 0xFFEE4500, 0xFFC82900, 0xFFF79E00},
    {0xFF21875A, 0xFF07FFE6, 0xFF4CC83F, 0xFF298906, 0xFF2CB983, 0xFFA36990},
};

// Uniform in [0, 1).
float Uniform() { return (float)rand() * (1.0f / 32768); }
float Uniform(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

// Picks a point in a cube of side 2, not normalised. One closer than about 0.1 to the centre is
// replaced by straight up (negative z), so that UnitRandomDirection has a usable length to
// normalise.
MathVec3 RandomDirection() {
    MathVec3 d;
    d.x = (float)rand() * (2.0f / 32767) - 1;
    d.y = (float)rand() * (2.0f / 32767) - 1;
    d.z = (float)rand() * (2.0f / 32767) - 1;
    if (d.x * d.x + d.y * d.y + d.z * d.z < 0.01f)
        return {0, 0, -1};
    return d;
}

MathVec3 UnitRandomDirection() {
    MathVec3 d;
    MathNormalize(&d, RandomDirection());
    return d;
}

float    Dot(const MathVec3& a, const MathVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
MathVec3 Scale(const MathVec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
MathVec3 Add(const MathVec3& a, const MathVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
MathVec3 Sub(const MathVec3& a, const MathVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

FwParticle Particle(const MathVec3& at, float lifetime, float size0, float size1, uint32_t argb, float fadeIn,
                    float hold) {
    // Zeroing leaves age, velocity, acceleration and the lit mark at 0; callers set a velocity
    // only where the particle should move.
    FwParticle p{};
    p.position = at;
    p.lifetime = lifetime;
    p.size0 = size0, p.size1 = size1;
    // The colour is stored lowest byte first, so colour[3] is the alpha that Quads scales by the
    // fade.
    p.colour[0] = (uint8_t)argb, p.colour[1] = (uint8_t)(argb >> 8);
    p.colour[2] = (uint8_t)(argb >> 16), p.colour[3] = (uint8_t)(argb >> 24);
    p.fadeIn = fadeIn, p.hold = hold;
    return p;
}

// Lives for a single tick: it adds one growing particle that asks for the light, then returns
// false so that FireworksUpdate deletes it.
class Flash : public FwLauncher {
public:
    bool Tick(Fireworks* fw, float) override {
        FwAddParticle(fw, 0, Particle(FwRandomLaunchPoint(), 0.6f, 250, 5000, WHITE, 0.1f, 0), true);
        return false;
    }
};

// Climbs in a straight line for ROCKET_CLIMB seconds, leaving a trail in row 2, then bursts once
// and ends. Tick returns true while the launcher should be kept.
class Rocket : public FwLauncher {
public:
    explicit Rocket(uint32_t kind) : m_kind(kind), m_end(FwRandomLaunchPoint()), m_start{m_end.x, m_end.y, 0} {}

    bool Tick(Fireworks* fw, float seconds) override {
        m_time += seconds;
        // Capped at 1 so that a long last tick bursts at the end point and not beyond it.
        float    f = std::min(m_time / ROCKET_CLIMB, 1.0f);
        MathVec3 at = Add(m_start, Scale(Sub(m_end, m_start), f));
        m_trail += seconds;
        if (m_trail > TRAIL_INTERVAL) {
            m_trail = 0;
            FwAddParticle(fw, 2, Particle(at, 2.0f, 100, 2000, 0x30FFFFFF, 0.1f, 0.4f), false);
        }
        if (m_time < ROCKET_CLIMB)
            return true;
        if (m_kind == 1)
            Ring(fw, at);
        else
            Sphere(fw, at);
        return false;
    }

private:
    static void Ring(Fireworks* fw, const MathVec3& at) {
        // One random number sets both the speed and the size of the flash, so faster rings get
        // bigger flashes: r = 0.5 gives speed 1850 and a final size of 5750.
        float    r = Uniform();
        float    speed = 1200 + (2500 - 1200) * r;
        MathVec3 n = UnitRandomDirection();
        float    fadeIn = Uniform(0.05f, 0.15f);
        float    hold = Uniform(0, 0.6f);
        FwAddParticle(fw, 0, Particle(at, 0.6f, 250, 5000 * (0.8f + 0.7f * r), WHITE, fadeIn, hold), false);
        uint32_t colour = s_starColours[fw->mode][rand() % 6];
        for (uint32_t i = 0; i < 60; ++i) {
            FwParticle star = Particle(at, 2.0f, 100, 500, colour, 0.1f, 0.3f);
            MathVec3   d = UnitRandomDirection();
            // A direction almost along the axis n leaves very little once that part is removed, so
            // it is drawn again once.
            if (Dot(d, n) >= 0.95f)
                d = UnitRandomDirection();
            MathVec3 t;
            // Removing the part along n puts the direction in the ring's plane. Normalising gives
            // all stars the same speed, so they spread as a circle.
            MathNormalize(&t, Sub(d, Scale(n, Dot(d, n))));
            star.velocity = Scale(t, speed);
            // The last star has no size and does not move. It is there to carry the light from the
            // burst point for its 2 seconds, leaving 59 visible stars.
            bool last = i == 59;
            if (last) {
                star.size0 = star.size1 = 0;
                star.velocity = {0, 0, 0};
            }
            FwAddParticle(fw, 0, star, last);
        }
    }

    static void Sphere(Fireworks* fw, const MathVec3& at) {
        uint32_t colour = s_starColours[fw->mode][rand() % 6];
        for (uint32_t i = 0; i < 100; ++i) {
            FwParticle star = Particle(at, 2.0f, 100, 1000, colour, 0.1f, 0.3f);
            // At a constant 2000 units a second for 2 seconds, the stars form a shell that grows
            // to a radius of 4000.
            star.velocity = Scale(UnitRandomDirection(), 2000);
            // As in Ring, the last star is an unseen, still one that asks for the light.
            bool last = i == 99;
            if (last) {
                star.size0 = star.size1 = 0;
                star.velocity = {0, 0, 0};
            }
            FwAddParticle(fw, 1, star, last);
        }
    }

    uint32_t m_kind;
    // The order matters: members are initialised as declared, and m_start is made from m_end,
    // directly below it at z = 0.
    MathVec3 m_end, m_start;
    float    m_time = 0, m_trail = 0;
};

void SetLightColour(Fireworks* fw, uint32_t colour, float intensity) {
    if (fw->light)
        GrLightSetColor(fw->light, &colour, intensity);
}

void Physics(Fireworks* fw, float dt) {
    for (std::vector<FwParticle>& row : fw->rows) {
        // Runs backwards because a dead particle is overwritten by the last one in the row. That
        // one has already been advanced in this pass, so none is skipped or moved twice. The order
        // within a row is not kept.
        for (size_t i = row.size(); i-- > 0;) {
            FwParticle& p = row[i];
            p.age += dt;
            if (p.age <= p.lifetime) {
                // Uses the old velocity plus half the acceleration step, which is exact for
                // constant acceleration. The velocity must therefore be updated after the
                // position.
                p.position = Add(p.position, Scale(Add(p.velocity, Scale(p.acceleration, dt * 0.5f)), dt));
                p.velocity = Add(p.velocity, Scale(p.acceleration, dt));
                continue;
            }
            // The light is darkened and given back before the particle is overwritten; otherwise
            // lightInUse would stay set and no later burst could claim it.
            if (p.lit) {
                fw->lightInUse = 0;
                SetLightColour(fw, 0, 0);
            }
            p = row.back();
            row.pop_back();
        }
    }
}

// The row's quads into its vertex set, and the light of the lit particle.
void Quads(Fireworks* fw, uint32_t r, const MathVec3& right, const MathVec3& up) {
    const std::vector<FwParticle>& row = fw->rows[r];
    uint32_t                       n = (uint32_t)std::min<size_t>(row.size(), MAX_QUADS);
    HGrDynaset    set = fw->sets[r];
    // Without a vertex set the loop below still runs, since it also steers the light.
    EnvSkyVertex* v = set ? static_cast<EnvSkyVertex*>(GrDynasetLockVertices(set, n * 4)) : nullptr;
    MathVec3      lo = {0, 0, 0}, hi = {0, 0, 0};
    // Clockwise from the top left as seen on screen. right and up come in at half length, so a
    // particle's size is the full edge of its quad.
    const MathVec3 corners[4] = {Sub(up, right), Add(up, right), Sub(right, up), Scale(Add(right, up), -1)};
    const float    u[4] = {0, 1, 1, 0}, w[4] = {0, 0, 1, 1};
    for (uint32_t i = 0; i < n; ++i) {
        const FwParticle& p = row[i];
        float f = p.lifetime > 0 ? std::min(std::max(p.age / p.lifetime, 0.0f), 1.0f) : 1.0f;
        float size = p.size0 + f * (p.size1 - p.size0);
        float g = FwAlphaFactor(f, p.fadeIn, p.hold);
        // The fade is first rounded down to a 255th. A trail puff with alpha 48 at g = 0.5 gives
        // 48 * 127 / 255, which is 23.
        uint32_t alpha = (uint32_t)(p.colour[3] * floorf(g * 255) / 255);
        uint32_t colour = EnvColourWord(p.colour, alpha);
        if (p.lit && fw->light) {
            MathVec3 d;
            // The light points from the particle towards the origin, and its strength follows the
            // particle's fade up to 2.
            MathNormalize(&d, Scale(p.position, -1));
            GrLightSetDirection(fw->light, {d.x, d.y, d.z}, false);
            SetLightColour(fw, EnvColourWord(p.colour), 2.0f * g);
        }
        if (!set)
            continue;
        // A corner lies about 0.71 of the size from the centre, so a margin of the full size
        // encloses the quad at whatever angle it faces.
        float reach = fabsf(size);
        MathVec3 a = {p.position.x - reach, p.position.y - reach, p.position.z - reach};
        MathVec3 b = {p.position.x + reach, p.position.y + reach, p.position.z + reach};
        // The first particle starts the box; otherwise the initial zeros would stretch it to the
        // origin.
        if (i == 0)
            lo = a, hi = b;
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        for (uint32_t k = 0; k < 4; ++k) {
            MathVec3 c = Add(p.position, Scale(corners[k], size));
            v[i * 4 + k] = {c.x, c.y, c.z, colour, u[k], w[k]};
        }
    }
    if (!set)
        return;
    const float loBox[3] = {lo.x, lo.y, lo.z}, hiBox[3] = {hi.x, hi.y, hi.z};
    GrDynasetUnlockVertices(fw->sets[r], loBox, hiBox);
    uint16_t* ix = GrDynasetLockIndices(fw->sets[r], n * 6);
    for (uint32_t i = 0; i < n; ++i) {
        // With 16384 quads the last q is 65532 and its highest index 65535, the largest that 16
        // bits can hold.
        const uint16_t q = (uint16_t)(i * 4);
        const uint16_t tri[6] = {q, (uint16_t)(q + 1), (uint16_t)(q + 3), (uint16_t)(q + 3), (uint16_t)(q + 1),
                                 (uint16_t)(q + 2)};
        std::copy(tri, tri + 6, ix + i * 6);
    }
    GrDynasetUnlockIndices(fw->sets[r]);
}

bool Drawing() { return PropIsInteractive() && GrDeviceHasDefault(); }

void MakeGraphics(Fireworks* fw, const wchar_t* const textures[FW_ROWS]) {
    HGrGeoset   geosets[FW_ROWS];
    HGrMaterial materials[FW_ROWS];
    for (uint32_t r = 0; r < FW_ROWS; ++r) {
        fw->sets[r] = GrDynasetCreate(FW_FVF, 0);
        // The model draws the dynamic set directly, so whatever Quads writes appears without
        // rebuilding the model.
        geosets[r] = (HGrGeoset)fw->sets[r];
        // A row whose texture is not given or fails to load gets a plain white one, so its
        // particles show in their own colours.
        HGrTexture texture = textures[r] ? EnvLoadTexture(textures[r], nullptr) : nullptr;
        if (!texture)
            texture = GrTextureCreateColor(&WHITE);
        uint32_t op = r == 2 ? 7 : 4, layerFlags = 0x1E2;
        materials[r] = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr, 0x1C0, r == 2 ? 9 : 10);
        HandleCloseSafe(texture);
    }
    fw->model = GrModelCreate(FW_ROWS, geosets, materials);
    for (HGrMaterial material : materials)
        HandleCloseSafe(material);
    // Particle positions go into the vertices as they are, so the model's transform is set to
    // identity once, here.
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(fw->model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

}  // namespace

FwLauncher::FwLauncher() { ++s_liveLaunchers; }
FwLauncher::~FwLauncher() { --s_liveLaunchers; }
uint32_t FwLiveLaunchersForTest() { return s_liveLaunchers; }

// Picks a point on the half circle where y is not positive, at a height set by an elevation
// between 11.25 and 72 degrees. x and y are not shortened by the elevation, so the horizontal
// distance is FW_LAUNCH_DISTANCE whatever the height.
MathVec3 FwRandomLaunchPoint() {
    float a = Uniform(-ENV_PI, 0);
    float e = Uniform(ENV_PI / 16, 2 * ENV_PI / 5);
    return {cosf(a) * FW_LAUNCH_DISTANCE, sinf(a) * FW_LAUNCH_DISTANCE, -sinf(e) * FW_LAUNCH_DISTANCE};
}

FwLauncher* FwLauncherCreate(uint32_t kind) {
    if (kind == 0)
        return new Flash;
    return new Rocket(kind);
}

// The particle is copied into the row and the mark is set on that copy. If the light is already
// taken, the particle is added unlit and does not get it later.
void FwAddParticle(Fireworks* fw, uint32_t row, const FwParticle& particle, bool wantLight) {
    fw->rows[row].push_back(particle);
    if (wantLight && !fw->lightInUse) {
        fw->lightInUse = 1;
        fw->rows[row].back().lit = 1;
    }
}

// f, fadeIn and hold are fractions of the lifetime. With 0.1 and 0.3 the factor is 0.5 at f =
// 0.05, 1 from 0.1 to 0.4 and 0.5 again at 0.7. If fade-in and hold fill the whole life, nothing
// is left to divide by and the end value is 0.
float FwAlphaFactor(float f, float fadeIn, float hold) {
    if (fadeIn != 0 && f < fadeIn)
        return f / fadeIn;
    if (f < fadeIn + hold)
        return 1;
    float rest = 1 - (fadeIn + hold);
    return rest > 0 ? 1 - (f - (fadeIn + hold)) / rest : 0;
}

Fireworks* FireworksCreate(const wchar_t* const textures[FW_ROWS], const wchar_t* sound, uint32_t mode) {
    Fireworks* fw = new Fireworks{};
    fw->mode = mode ? 1 : 0;
    const uint32_t black = 0;
    // Starts black with no intensity and stays dark until a lit particle gives it a colour in
    // Quads.
    fw->light = GrLightCreate(0, &black, 0);
    if (fw->light)
        GrLightSetDirection(fw->light, {0, 0, 1}, false);
    if (Drawing())
        MakeGraphics(fw, textures);
    if (sound)
        fw->sound = SndPlay(sound, 1);
    return fw;
}

void FireworksUpdate(Fireworks* fw, float dt, const MathVec3&, const MathVec3& view) {
    for (uint32_t k = 0; k < FW_KINDS; ++k) {
        fw->timers[k] -= dt;
        if (fw->timers[k] > 0)
            continue;
        float r1 = Uniform(), r2 = Uniform();
        // For kind 1 with both numbers at 0.5, the delay is 0.5 * (3 - 1.375), about 0.81 seconds.
        fw->timers[k] = r2 * (s_kinds[k].a + (s_kinds[k].b - s_kinds[k].a) * r1);
        FwLauncher* launcher = FwLauncherCreate(k);
        // The new launcher has already counted itself, so at most FW_MAX_LAUNCHERS - 1 are kept
        // alive. One over the limit is dropped, and its kind waits for the next timer.
        if (s_liveLaunchers < FW_MAX_LAUNCHERS)
            fw->launchers.push_back(launcher);
        else
            delete launcher;
    }
    MathVec3 right, up;
    // right is horizontal and at right angles to the view, so the view must not point straight up
    // or down. For view (0, 1, 0) right is (1, 0, 0) and up is (0, 0, -1).
    MathNormalize(&right, {view.y, -view.x, 0});
    up = {view.y * right.z - view.z * right.y, view.z * right.x - view.x * right.z,
          view.x * right.y - view.y * right.x};
    right = Scale(right, 0.5f), up = Scale(up, 0.5f);
    // Runs before the launchers, so particles added in this update are drawn at age 0 where they
    // were placed.
    Physics(fw, dt);
    for (size_t i = 0; i < fw->launchers.size();) {
        if (fw->launchers[i]->Tick(fw, dt)) {
            ++i;
            continue;
        }
        delete fw->launchers[i];
        fw->launchers.erase(fw->launchers.begin() + (std::ptrdiff_t)i);
    }
    for (uint32_t r = 0; r < FW_ROWS; ++r)
        Quads(fw, r, right, up);
}

void FireworksRender(Fireworks* fw, TArray<HGrModel>* models) {
    if (fw->model)
        models->Add(fw->model);
}

// Accepts null. Deleting the launchers also lowers the shared count, without which later displays
// would have less room under the limit.
void FireworksDestroy(Fireworks* fw) {
    if (!fw)
        return;
    for (FwLauncher* launcher : fw->launchers)
        delete launcher;
    HandleCloseSafe(fw->model);
    for (HGrDynaset set : fw->sets)
        HandleCloseSafe(set);
    HandleCloseSafe(fw->light);
    if (fw->sound) {
        SndStop(fw->sound, 0);
        HandleClose(fw->sound);
    }
    delete fw;
}
