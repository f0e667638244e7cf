// Projectiles: the arc fit, the flight and the records.
#include "sk/agentview/AvProj.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvGround.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvSound.h"
#include "sk/agentview/AvStreak.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Flies models along fitted arcs and recycles their records. AvProjCreate checks its input, takes
// a record from the free list or the heap, fits the arc and puts the record on the flying list;
// AvProjUpdate advances it until its flight time is over, then closes the model and returns the
// record to the free list. The lists and the sample buffer are shared by all projectiles, so a
// handle kept too long can name a different flight.
struct AvProjectile {
    HModel    model = nullptr;
    MathVec3  start = {}, end = {};
    float     flightTime = 0.0f;
    AvProjArc arc = {};
    uint32_t  flags = 0;
    float     elapsed = 0.0f;
    uint32_t  streakClass = 0;
};

namespace {

constexpr float MIN_DISTANCE_SQ = 144.0f;         // 12 units
constexpr float MAX_DISTANCE_SQ = 25000000.0f;    // 5000 units
constexpr float ADJUST_MIN_TIME = 0.25f;
constexpr float LATE_SOUND_SECONDS = 1.0f;

// Map state: from the first projectile to shut-down.
struct Projectiles {
    std::vector<AvProjectile*> flying;
    std::vector<AvProjectile*> free;
    TArray<MathVec3>           samples;
} s_proj;

bool Finite(const MathVec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

MathVec3 PointAt(const AvProjectile& p, float tau) {
    return { p.start.x + p.arc.vx * tau, p.start.y + p.arc.vy * tau,
             p.start.z + tau * (p.arc.vz + p.arc.g * tau) };
}

MathVec3 Cross(const MathVec3& a, const MathVec3& b) {
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

bool Degenerate(const MathVec3& v) {
    return !Finite(v) || (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f);
}

void Place(const AvProjectile& p, float tau) {
    // The z term of PointAt is g * tau * tau without a half, so its derivative carries 2 * g.
    MathVec3 velocity = { p.arc.vx, p.arc.vy, p.arc.vz + 2.0f * p.arc.g * tau };
    MathVec3 forward;
    MathNormalize(&forward, velocity);
    if (p.flags & AV_PROJ_FLAG_BACKWARDS)
        forward = { -forward.x, -forward.y, -forward.z };
    if (Degenerate(forward)) {
        AvLog(2, "Projectile forward: (%g,%g,%g)", (double)forward.x, (double)forward.y, (double)forward.z);
        forward = { 0.57735f, 0.57735f, 0.57735f };
    }
    MathVec3 norm, side;
    // The helper vector lies level and at right angles to the flight. Forward (1,0,0) gives norm
    // (0,0,-1), which is up because z grows downwards, and side (0,1,0). A vertical forward would
    // make the helper zero; the fit refuses arcs without horizontal speed.
    MathNormalize(&norm, Cross(forward, { forward.y, -forward.x, 0.0f }));
    MathNormalize(&side, Cross(forward, norm));
    if (Degenerate(norm) || Degenerate(side))
        AvLog(2, "Projectile forward: (%g,%g,%g)", (double)forward.x, (double)forward.y, (double)forward.z);
    // The model takes the y and z components of the three axes, not the axes themselves.
    AvModel().setPosition(p.model, PointAt(p, tau), { side.y, forward.y, norm.y }, { side.z, forward.z, norm.z });
}

// Does not touch the flying list: the caller must have taken the record out of it, or never put it
// in.
void Free(AvProjectile* p) {
    AvModel().close(p->model);
    p->model = nullptr;
    s_proj.free.push_back(p);
}

}  // namespace

bool AvProjFitArc(const MathVec3& start, const MathVec3& end, float T, AvProjArc* arc) {
    if (start.x == end.x && start.y == end.y && start.z == end.z)
        return false;
    TArray<MathVec3>& samples = s_proj.samples;
    samples.SetAlloc(samples.AllocCount(), 0);
    if (!AvGround().lineHeights({ start.x, start.y }, { end.x, end.y }, &samples) || !samples.Count())
        return false;
    auto distanceOf = [&](const MathVec3& s) {
        return sqrtf((s.x - start.x) * (s.x - start.x) + (s.y - start.y) * (s.y - start.y));
    };
    const MathVec3& last = samples[samples.Count() - 1];
    float D = distanceOf(last);
    // With z downwards the smaller value is the higher point, so the arc does not end below the
    // ground at its last sample.
    float H = fminf(last.z - start.z, end.z - start.z);
    float speed = D / T;
    if (speed == 0.0f || !std::isfinite(speed))
        return false;
    float g = AV_PROJ_GRAVITY;
    // Solves H = T * (vz + g * T) for vz. With H = 0, T = 1 and g = 720, vz is -720 and the peak
    // at tau 0.5 is 180 units up.
    float vz = H / T - T * g;
    if (T > ADJUST_MIN_TIME) {
        // The first and last samples are the ends, which the arc meets by construction. Raising g
        // with vz tied to it lifts the arc everywhere between the ends, so samples already cleared
        // stay clear.
        for (uint32_t i = 1; i + 1 < samples.Count(); ++i) {
            float d = distanceOf(samples[i]);
            float h = samples[i].z - start.z;
            float tau = d / speed;
            // A smaller z is higher: the arc passes at or above the ground here.
            if (tau * (tau * g + vz) <= h)
                continue;
            float L = (d - speed * T) * (d * T);
            if (L != 0.0f) {
                // The g that takes the arc through this sample and still ends at H. For D = 1000,
                // T = 1, H = 0 and a hump of h = -200 at d = 500, L is -250000 and g becomes 800;
                // the arc is then at -200 at tau 0.5.
                g = fminf(speed * (T * speed * h - d * H) / L, AV_PROJ_MAX_GRAVITY);
                vz = H / T - T * g;
            }
        }
    }
    float angle = atan2f(end.y - start.y, end.x - start.x);
    arc->vx = cosf(angle) * speed;
    arc->vy = sinf(angle) * speed;
    arc->vz = vz;
    arc->g = g;
    // The vz limit also bounds the flight time: on level ground at the default gravity, 7 seconds
    // need vz = -5040 and are refused.
    return (arc->vx != 0.0f || arc->vy != 0.0f) && fabsf(g) <= AV_PROJ_MAX_GRAVITY && fabsf(vz) <= AV_PROJ_MAX_VZ;
}

HProjectile AvProjCreate(const wchar_t* fileName, const MathVec3& start, const MathVec3& end, float flightTime,
                         uint32_t flags) {
    // Times and points come from the server: only positive, finite ones fly.
    if (!(flightTime > 0.0f) || !std::isfinite(flightTime) || !Finite(start) || !Finite(end))
        return nullptr;
    if (!fileName || !AvModel().preload(fileName))
        return nullptr;
    float dx = end.x - start.x, dy = end.y - start.y, d2 = dx * dx + dy * dy;
    if (d2 > MAX_DISTANCE_SQ || d2 < MIN_DISTANCE_SQ)
        return nullptr;
    AvProjectile* p;
    if (s_proj.free.empty()) {
        p = new AvProjectile;
    } else {
        p = s_proj.free.back();
        s_proj.free.pop_back();
    }
    *p = AvProjectile{};
    p->model = AvModel().create(fileName, start, 2);
    p->start = start;
    p->end = end;
    p->flightTime = flightTime;
    p->flags = flags;
    if (!p->model || !AvProjFitArc(start, end, flightTime, &p->arc)) {
        // The record is not on the flying list yet, so giving it back is all the undoing needed.
        Free(p);
        return nullptr;
    }
    AvModel().playSequence(p->model, AV_PROJ_LAUNCH_SEQUENCE, 6);
    s_proj.flying.push_back(p);
    return p;
}

// Has to be called before the first update that moves the projectile, since the streak starts only
// there. Class 0 means no streak.
void AvProjSetStreak(HProjectile projectile, uint32_t streakClass) {
    if (!projectile)
        return;
    if (streakClass >= STREAK_CLASSES) {
        AvLog(2, "Projectile streak class %u refused", streakClass);
        return;
    }
    projectile->streakClass = streakClass;
}

bool AvProjUpdate(float elapsedSeconds, TArray<HGrModel>* renderList) {
    std::vector<AvProjectile*>& flying = s_proj.flying;
    for (size_t i = 0; i < flying.size();) {
        AvProjectile* p = flying[i];
        float before = p->elapsed;
        p->elapsed += elapsedSeconds;
        if (p->elapsed > p->flightTime) {
            // Played before Free, which closes the model the sound is looked up by, and at the
            // arc's end rather than at the overshot time. With a flight time of 2, reaching 2.9
            // still sounds and 3.0 does not.
            if (p->elapsed - p->flightTime < LATE_SOUND_SECONDS)
                AvSoundClose(AvSoundPlayModelKey(p->model, 0, PointAt(*p, p->flightTime), false));
            // The next record slides into slot i, so the index must not advance on this path.
            flying.erase(flying.begin() + (ptrdiff_t)i);
            Free(p);
            continue;
        }
        Place(*p, p->elapsed);
        AvModel().prepareRender(p->model, elapsedSeconds, renderList, 0);
        if (before == 0.0f && p->streakClass)
            AvStreakCreate(p->streakClass, p->model, fmaxf(p->flightTime - p->elapsed, 0.0f), STREAK_FLAG_DETACHED);
        ++i;
    }
    return true;
}

void AvProjectileShutdown() {
    // Flying records still own a model; those on the free list had theirs closed by Free.
    for (AvProjectile* p : s_proj.flying) {
        AvModel().close(p->model);
        delete p;
    }
    for (AvProjectile* p : s_proj.free)
        delete p;
    s_proj.flying.clear();
    s_proj.flying.shrink_to_fit();
    s_proj.free.clear();
    s_proj.free.shrink_to_fit();
    s_proj.samples.SetCount(0);
}

uint32_t AvProjGetFlyingCount() {
    return (uint32_t)s_proj.flying.size();
}

// The reference points into the record, so it lasts no longer than the handle does.
const AvProjArc& AvProjGetArc(HProjectile projectile) {
    return projectile->arc;
}
