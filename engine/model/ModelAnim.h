// Animation: key tracks, their interpolation, and quaternions.
//
// A key track of n keys is n i32 key times (model time units), rising,
// followed by n values. The tracks come from files: a track of one key or
// times that do not rise never reach the pose (the model build refuses such
// files), and these helpers never read outside the n keys they are given.
#pragma once
#include <cstdint>

// The fraction between key *index and *index + 1 at time t: 0 before the
// first key, 1 at or after the last (index n - 2); fewer than two keys, or
// two keys at one time, give fraction 0.
float ModelKeyFind(const void* times, uint32_t count, int32_t time, uint32_t* index);
// The index of the key at or before time t (0 before the first key).
uint32_t ModelKeyIndex(const void* times, uint32_t count, int32_t time);
// The normalised blend of a and b at t (b negated when the two lie in
// opposite hemispheres); near unit length two Newton steps of the
// reciprocal square root stand in for the root.
void ModelQuatBlend(const float a[4], const float b[4], float t, float out[4]);
// The rows of a 3 x 4 matrix: the rotation of q = (x, y, z, w) and the
// translation p.
void ModelQuatToRows(const float q[4], const float p[3], float rows[3][4]);
// Seconds to model time units in place, each truncated toward zero.
void    ModelSecondsToUnits(float* values, uint32_t count);
int32_t ModelSecondsToUnit(float seconds);

// A key track inside loaded data.
struct ModelTrack {
    const uint8_t* times  = nullptr;
    const uint8_t* values = nullptr;
    uint32_t       count  = 0;
};

// Values at time t: f32 vectors of n components, quaternions, and byte
// colours (three channels truncated; alpha scaled by alphaScale).
void ModelTrackVector(const ModelTrack& track, int32_t t, uint32_t n, float* out);
void ModelTrackQuat(const ModelTrack& track, int32_t t, float out[4]);
void ModelTrackColour(const ModelTrack& track, int32_t t, float alphaScale, uint8_t out[4]);
