// Resampling kernels: read interleaved source frames in the source's own
// sample format at a fractional position, interpolate, convert to 32-bit
// float and advance the position by a fixed-point speed.
//
// Positions and speeds are unsigned 64-bit numbers with 32 fraction bits;
// a negative speed is the two's complement of its magnitude, so adding it
// moves backwards. The high word of a position is a signed frame index into
// the source: the kernels read frames i-2 .. i+3 (spline), i-1 .. i+2
// (cubic), i .. i+1 (linear) or i alone, so sources keep readable frames
// around their data. A format outside 1..5 writes nothing and leaves the
// position.
#pragma once
#include <cstdint>

namespace Aural {

typedef void (*RESAMPLE_FUNCTION)(float* out, unsigned int frames, const void* source, int format,
                                  uint64_t* position, uint64_t speed, int channels);

constexpr uint64_t kSpeedOne = 0x100000000ull;

void resampleNone(float* out, unsigned int frames, const void* source, int format, uint64_t* position,
                  uint64_t speed, int channels);
void resampleLinear(float* out, unsigned int frames, const void* source, int format, uint64_t* position,
                    uint64_t speed, int channels);
void resampleCubic(float* out, unsigned int frames, const void* source, int format, uint64_t* position,
                   uint64_t speed, int channels);
void resampleSpline(float* out, unsigned int frames, const void* source, int format, uint64_t* position,
                    uint64_t speed, int channels);
// The scalar linear kernel without the vector paths, for comparisons.
void resampleLinearScalar(float* out, unsigned int frames, const void* source, int format, uint64_t* position,
                          uint64_t speed, int channels);

// The kernel over a source of `length` frames with nothing readable around
// them (a sample over the caller's memory): each step of four outputs whose
// reads stay inside reads the source, any other a copy of the frames it
// reads, zero outside the source. The kernel so runs the same steps from
// the first output as over a source with zero margins, its vector paths
// included, and gives the same outputs.
void resampleBounded(RESAMPLE_FUNCTION kernel, float* out, unsigned int frames, const void* source, int format,
                     uint64_t* position, uint64_t speed, int channels, unsigned int length);

// None at a speed of exactly 1.0; else by method: 0 none, 2 cubic, 3 spline,
// any other linear.
RESAMPLE_FUNCTION resampleChoose(int method, uint64_t speed);

// Speed of a frequency at a rate: frequency / rate x 2^32, truncated; a
// negative frequency gives the complement of the magnitude's speed.
uint64_t resampleSpeed(float frequency, int rate);

}  // namespace Aural
