// Projectiles: models that fly from a start point to an end point in a given
// time along a ballistic arc fitted so that it clears the ground between
// them (z grows downwards; g pulls towards +z). On arrival a projectile plays
// its model's impact sound and goes. Records are reused. Game thread.
#pragma once
#include "sk/agentview/AvModel.h"

#include <cstdint>

constexpr uint32_t AV_PROJ_FLAG_BACKWARDS = 0x1;  // the model's forward axis points against the flight
constexpr float    AV_PROJ_GRAVITY = 720.0f;
constexpr float    AV_PROJ_MAX_GRAVITY = 7200.0f;
constexpr float    AV_PROJ_MAX_VZ = 5000.0f;
constexpr uint32_t AV_PROJ_LAUNCH_SEQUENCE = 0xF60D3909;

struct AvProjectile;
typedef AvProjectile* HProjectile;

// The fitted arc: position at tau = start + (vx tau, vy tau, tau (vz + g tau)).
struct AvProjArc {
    float vx, vy, vz, g;
};

// None when the flight time is not a positive number, the model file is not
// ready, a point is not finite, the ends are less than 12 or more than 5000
// apart horizontally, or no arc fits. The projectile stays the module's: the
// handle is good until the next AvProjUpdate.
HProjectile AvProjCreate(const wchar_t* fileName, const MathVec3& start, const MathVec3& end, float flightTime,
                         uint32_t flags);
// The streak (class below STREAK_CLASSES; others are refused with a log
// line) starts at the first update with the remaining flight time.
void        AvProjSetStreak(HProjectile projectile, uint32_t streakClass);
// Moves every flying projectile; arrived ones play their impact sound (not
// when the frame is a second or more late) and go. Returns true.
bool        AvProjUpdate(float elapsedSeconds, TArray<HGrModel>* renderList);
// AvProjectileShutdown (AvModules.h) ends them all.

// The arc from start to end over the ground in flightTime; false when none
// fits.
bool     AvProjFitArc(const MathVec3& start, const MathVec3& end, float flightTime, AvProjArc* arc);
uint32_t AvProjGetFlyingCount();
const AvProjArc& AvProjGetArc(HProjectile projectile);
