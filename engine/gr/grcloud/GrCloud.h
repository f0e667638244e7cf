// Particle clouds: point particles born by emitters that follow a moving
// transform, flying under a constant force, a constant acceleration and a
// linear drag, bouncing off (or stopped or killed by) planar obstacles, and
// coloured and sized by ramps sampled by age. A cloud is a geometry object
// (id type 2, handle key "grgm") drawn as camera-facing quads, flat turned
// quads or single triangles of CloudVertex (format 0x109).
//
// Times are seconds; particle positions are in the space of the emitter
// transforms, and the output moves them through the cloud's group matrix
// into world space. Colours are ARGB words. Every random quantity comes from
// the C runtime's rand() (0..32767), so a seeded run repeats exactly.
//
// The emitters, ramps, flip-book and obstacles are set once after creation
// (the model builder does this from a model file's cloud records: every
// value it passes has been checked; the preconditions below are
// assertions). During play the owner sets each emitter's transform, calls
// GrCloudUpdate every frame, and at the effect's end GrCloudStopEmitters.
//
// Game thread only.
#pragma once
#include "engine/gr/Gr.h"

#include <cstdint>
#include <vector>

HANDLE_DECLARE(HGrCloud);

// A range as callers give it: min <= max (asserted "range.min <= range.max").
struct GrRange {
    float min;
    float max;
};

// The stored form: min and span = max - min.
struct GrRangeSpan {
    float min;
    float span;
};
GrRangeSpan GrRangeMake(const GrRange& range);
// min when the span is 0, else min + span x rand() / 32767.
float       GrRangeSample(const GrRangeSpan& range);
// A random vector of a range: zero for {0, 0}; for min 0 a point uniform in
// the ball of radius span; else a uniform direction of length sample(range).
GrVec3      GrRangeRandomVector(const GrRangeSpan& range);

// A colour ramp of `keys` entries, entry j the colour at age j / rate of the
// ascending keys (time_i, color_i): each byte interpolated linearly and
// rounded; the first key's colour before it, the last key's after it.
void        GrColorRampResample(uint32_t keys, float rate, uint32_t count, const float* times,
                                const uint32_t* colors, std::vector<uint32_t>* out);

// Cloud flags.
enum : uint32_t {
    GR_CLOUD_QUAD_GEOMETRY = 0x1,  // quads of 4 vertices and 6 indices, else triangles of 3 vertices
    GR_CLOUD_FLAT_QUADS    = 0x2,  // quads in the output x-y plane turned by the particle; implies 0x1
};

// Emission shapes of GrCloudAddEmitter.
enum : uint32_t {
    GR_CLOUD_SHAPE_RING      = 0,
    GR_CLOUD_SHAPE_LINE      = 1,
    GR_CLOUD_SHAPE_MESH      = 2,
    GR_CLOUD_SHAPE_RECTANGLE = 3,
    GR_CLOUD_SHAPE_BALL      = 4,
    GR_CLOUD_SHAPES          = 5,
};

// Obstacle responses of GrCloudSetObstacles.
enum : uint32_t {
    GR_CLOUD_OBSTACLE_BOUNCE = 0,
    GR_CLOUD_OBSTACLE_SLIDE  = 1,
    GR_CLOUD_OBSTACLE_STOP   = 2,
    GR_CLOUD_OBSTACLE_KILL   = 3,
    GR_CLOUD_OBSTACLES       = 4,
};

// The vertex every cloud, lightning and streak object writes.
struct CloudVertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
    static constexpr uint32_t Fvf = 0x109;  // position, diffuse, one texture pair
};
static_assert(sizeof(CloudVertex) == 24, "CloudVertex");

// particleLifetime.min > 0; a rebirth probability needs a rebirth cloud
// (kept, with one reference, and otherwise unused).
HGrCloud GrCloudCreate(uint32_t transform, float scale, const float force[3], const float acceleration[3],
                       float drag, const GrRange* particleLifetime, float rebirthProbability, HGrCloud rebirthCloud,
                       uint32_t flags);
// The new emitter's index; period > 0, particleMass->min > 0, shape below
// GR_CLOUD_SHAPES.
uint32_t GrCloudAddEmitter(HGrCloud cloud, uint32_t shape, float period, const GrRange* offset,
                           const float velocity[3], const GrRange* inherit, const GrRange* speed,
                           const GrRange* jitter, const GrRange* particleMass);
// The mesh source of a shape-2 emitter: one of submodelCount submodels of
// model (null: none), picked at random at every birth frame. An index past
// the emitters is ignored.
void     GrCloudSetEmitterModel(HGrCloud cloud, uint32_t emitter, HGrModel model, uint32_t submodelCount,
                                const uint32_t* submodel);
// The emitter takes the current world transform; until the first update its
// previous position moves along. An index past the emitters is ignored.
void     GrCloudSetEmitterTransform(HGrCloud cloud, uint32_t emitter);
// Keys of ascending times; colours ARGB. Resampled at 60 keys a second of
// the longest lifetime (at most 256 keys).
void     GrCloudSetColorRamp(HGrCloud cloud, uint32_t rampKeyCount, const float* rampTime, const uint32_t* rampColor);
void     GrCloudSetScaleRamp(HGrCloud cloud, uint32_t rampKeyCount, const float* rampTime, const float* rampScale);
// Cells across and down, first cell and frame count all at least 1.
void     GrCloudSetFlipbook(HGrCloud cloud, uint32_t cellsAcross, uint32_t cellsDown, uint32_t firstCell,
                            uint32_t frameCount, float framesPerSecond);
// Planes {a, b, c, d} (a point is in front when a x + b y + c z + d > 0),
// responses below GR_CLOUD_OBSTACLES and damping factors.
void     GrCloudSetObstacles(HGrCloud cloud, uint32_t count, const float (*plane)[4], const uint32_t* type,
                             const float* damping);
// Advances the cloud by the seconds; emitter i emits only while enable[i]
// (i below the count) is not 0; emitters run from the last to the first.
// 1 when particles live afterwards; seconds 0 changes nothing else.
uint32_t GrCloudUpdate(HGrCloud cloud, float seconds, const void* unused, uint32_t enableCount,
                       const uint32_t* enable);
// Removes every emitter; the seconds until the last live particle dies.
float    GrCloudStopEmitters(HGrCloud cloud);

// What the cloud holds (tests).
uint32_t GrCloudGetParticleCount(HGrCloud cloud);
uint32_t GrCloudGetEmitterCount(HGrCloud cloud);
uint32_t GrCloudGetRampKeyCount(HGrCloud cloud);
float    GrCloudGetRampRate(HGrCloud cloud);
uint32_t GrCloudGetRampColor(HGrCloud cloud, uint32_t key);
float    GrCloudGetScale(HGrCloud cloud);
uint32_t GrCloudIsUpdated(HGrCloud cloud);
// Particle i: position, velocity, age and lifetime (tests).
struct GrCloudParticleInfo {
    GrVec3 position;
    GrVec3 velocity;
    float  age;
    float  lifetime;
};
GrCloudParticleInfo GrCloudGetParticle(HGrCloud cloud, uint32_t index);
