// Streaks: ribbons trailing behind moving pairs of edge points, such as the
// edge of a swung weapon. Each emitter is fed the current positions and
// velocities of its two edge points every frame and drops a cross-section at
// a fixed period of time (or of distance moved) on a smooth curve through
// the edge's last three positions; drops keep flying with the velocity they
// were dropped with and fade out over the lifetime; consecutive drops are
// joined by quads. A streak object is a geometry object (id type 2, handle
// key "grgm") of CloudVertex (format 0x109) in its own space.
//
// The model builder adds the emitters once from values it has checked
// (lifetimes and periods above 0); model animation updates every emitter
// and then the bounds each frame.
//
// Game thread only.
#pragma once
#include "engine/gr/grcloud/GrCloud.h"

#include <cstdint>

HANDLE_DECLARE(HGrStreak);

// Emitter flags.
enum : uint32_t {
    GR_STREAK_OPAQUE        = 0x1,  // alpha always 255
    GR_STREAK_FIXED_TEXTURE = 0x2,  // the texture travels with the drops
    GR_STREAK_BY_DISTANCE   = 0x4,  // period and lifetime count distance moved, not time
};

// An emitter's ring holds lifeTime / period drops and 3 more; its drops'
// two vertices each are numbered by 16-bit indices.
constexpr float GR_STREAK_MAX_DROPS_PER_LIFE = 32765.0f;

HGrStreak GrStreakCreate(uint32_t transform);
// The new emitter's index; lifeTime and period above 0, lifeTime / period
// at most GR_STREAK_MAX_DROPS_PER_LIFE (assertions); textureScale repeats
// over one lifetime.
uint32_t  GrStreakAddEmitter(HGrStreak streak, float lifeTime, float period, float textureScale, uint32_t flags);
void      GrStreakUpdateEmitter(HGrStreak streak, uint32_t emitter, float seconds, const float positionA[3],
                                const float velocityA[3], const float positionB[3], const float velocityB[3]);
// ARGB; the alpha byte scales the fade.
void      GrStreakSetColor(HGrStreak streak, uint32_t emitter, const uint32_t* color);
// The bound encloses every emitter's live drops (empty without emitters).
void      GrStreakUpdateBounds(HGrStreak streak);

// What an emitter holds (tests): live drops, ring size, and drop i from the
// oldest (edge points A and B, fade).
struct GrStreakDropInfo {
    GrVec3 a;
    GrVec3 b;
    float  fade;
};
uint32_t         GrStreakGetDropCount(HGrStreak streak, uint32_t emitter);
uint32_t         GrStreakGetCapacity(HGrStreak streak, uint32_t emitter);
GrStreakDropInfo GrStreakGetDrop(HGrStreak streak, uint32_t emitter, uint32_t index);
