// Lightning: short-lived jagged bolts between source points and up to 32
// target points. Each source fires at its own period toward a random target
// it may hit among the enabled ones; a bolt is a camera-facing strip of quads
// from a point near the source to a point near the target, bent by
// recursive midpoint displacement, textured along its length and coloured by
// age. A lightning object is a geometry object (id type 2, handle key
// "grgm") of CloudVertex (format 0x109) in its own space.
//
// Endpoint positions are in the object's own space: ring endpoints lie in
// its x-y plane, and bolts bend about its z axis. Every random quantity
// comes from the C runtime's rand().
//
// The model builder adds sources, targets and the colour ramp once, from
// values it has checked (shapes below GR_LIGHTNING_SHAPES, at most 32
// targets); model animation sets every source and target and then calls
// GrLightningUpdate each frame.
//
// Game thread only.
#pragma once
#include "engine/gr/grcloud/GrCloud.h"

#include <cstdint>

HANDLE_DECLARE(HGrLightning);

// Endpoint shapes: where a bolt starts or ends near its endpoint.
enum : uint32_t {
    GR_LIGHTNING_SHAPE_RING       = 0,  // a point on a circle of the spread's radius, in the x-y plane
    GR_LIGHTNING_SHAPE_HEMISPHERE = 1,  // the spread's random vector, turned toward the other end
    GR_LIGHTNING_SHAPE_BALL       = 2,  // the spread's random vector
    GR_LIGHTNING_SHAPES           = 3,
};

// Flags.
enum : uint32_t {
    GR_LIGHTNING_RANDOM_U = 0x1,  // each bolt's own random number shifts its texture
};

enum : uint32_t {
    GR_LIGHTNING_MAX_TARGETS = 32,
    GR_LIGHTNING_MAX_RAMP    = 16,
    // A bolt's 2 (numSegments + 1) vertices are numbered by 16-bit indices.
    GR_LIGHTNING_MAX_SEGMENTS = 32767,
};

// numSegments: interior cross-sections of a bolt, 1 to
// GR_LIGHTNING_MAX_SEGMENTS (others are refused: null and a log line). flickerRate re-bends per second (0 never);
// scrollRate texture repeats scrolled per second; textureLength the bolt
// length of one repeat.
HGrLightning GrLightningCreate(uint32_t transform, const GrRange* lifetime, float flickerRate, uint32_t numSegments,
                               float scrollRate, float textureLength, float halfWidth, float amplitude,
                               uint32_t flags);
// The new source's index; the period is raised to 0.01 s, and the source
// starts at a random phase of it. Bit i of targetMask lets it hit target i.
uint32_t GrLightningAddSource(HGrLightning lightning, uint32_t shape, float period, const GrRange* spread,
                              const float position[3], uint32_t targetMask);
void     GrLightningAddTarget(HGrLightning lightning, uint32_t shape, const GrRange* spread, const float position[3]);
// Moves the source and the starts of its live bolts; the phase is kept.
void     GrLightningSetSource(HGrLightning lightning, uint32_t index, uint32_t shape, float period,
                              const GrRange* spread, const float position[3], uint32_t targetMask);
// Moves the target and the ends of the live bolts aimed at it.
void     GrLightningSetTarget(HGrLightning lightning, uint32_t index, uint32_t shape, const GrRange* spread,
                              const float position[3]);
// Ages the bolts and fires the enabled sources (from the highest index
// down) at the enabled targets; seconds are capped at 1. 1 when bolts live.
uint32_t GrLightningUpdate(HGrLightning lightning, float seconds, uint32_t sourceBits, uint32_t targetBits);
// Keys of ascending times; resampled at 60 keys a second of the longest
// lifetime, at most 16 keys.
void     GrLightningSetColorRamp(HGrLightning lightning, uint32_t count, const float* time, const uint32_t* color);

// What the object holds (tests): bolt i's endpoints, source and target.
struct GrLightningBoltInfo {
    GrVec3   start;
    GrVec3   end;
    float    age;
    float    lifetime;
    uint32_t source;
    uint32_t target;
};
uint32_t            GrLightningGetBoltCount(HGrLightning lightning);
GrLightningBoltInfo GrLightningGetBolt(HGrLightning lightning, uint32_t index);
uint32_t            GrLightningGetRampKeyCount(HGrLightning lightning);
