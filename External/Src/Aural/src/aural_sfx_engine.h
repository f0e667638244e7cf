// The reverberation network behind "SFX Reverb". The input is summed to one
// mono signal, damped by a one-pole pair and an optional low shelf, and fed
// to an early line. Tap 0 of the early line gives the reflections, which
// pass two all-passes (0.0059 s and 0.0077 s at 0.63) and a diffusion line
// with seven taps; taps 1 to 8 feed an eight-line feedback network with a
// damping pole per line and a three-stage butterfly rotation.
//
// The owner writes targets (gains, pass factors, rotation, taps); each takes
// effect at the next process through a linear cross-fade over that block.
// All lines are powers of two, fixed at init for the rate; indices step
// down by one per frame and wrap through the mask. The owner keeps taps
// within the sizes made at init (reflections delay at most 0.3 s, reverb
// delay at most 0.1 s, line base time at most 0.061 s); the engine clamps
// tap lengths to its lines as well.
#pragma once
#include <cstdint>

namespace Aural {

enum {
    SFX_LINES          = 8,
    SFX_LATE_TAPS      = 9,  // 0: reflections, 1..8: late lines 0..7
    SFX_DIFFUSION_TAPS = 7,
    SFX_ERR_ALLPASS    = 4500,
    SFX_ERR_EARLY      = 4501,
    SFX_ERR_DIFFUSION  = 4502,
    SFX_ERR_LINES      = 4503,
};

// A value cross-faded over one block when it changes.
struct SfxRamp {
    float target, current, previous, last;
    bool  ramp;
    void  set(float v) { target = current = previous = last = v, ramp = false; }
    void  update() {
         current = target;
         if (current != last) {
             ramp     = true;
             previous = last;
             last     = current;
        } else {
             ramp     = false;
             previous = current;
        }
    }
    float at(unsigned int j, unsigned int n, float inverse) const {
        return ramp ? ((float)j * current + (float)(n - j) * previous) * inverse : current;
    }
};

struct SfxDelay {
    float*       buffer;
    unsigned int size, mask;
    unsigned int write;
};

struct SfxTap {
    unsigned int length, lastLength;
    unsigned int read, previousRead;
    bool         ramp;
};

struct SfxLine {
    SfxDelay     delay;
    SfxRamp      gain;
    SfxRamp      pass;  // damping pass factor
    float        time;  // s
    unsigned int length, lastLength;
    unsigned int read, previousRead;
    unsigned int outputLength, outputRead;
    bool         ramp;
};

struct ASfxDsp {
    int          rate;
    float*       mono;
    unsigned int monoLength;

    SfxRamp inputPass;  // k
    float   input1, input2;

    float shelfB0, shelfB1, shelfB2, shelfA1, shelfA2, shelfDb, shelf1, shelf2;

    SfxDelay early;
    float    reflectionsTime, lateTime, spreadTime[SFX_DIFFUSION_TAPS];
    SfxTap   tap[SFX_LATE_TAPS];

    SfxDelay     allpass[2];
    unsigned int allpassRead[2];
    float        allpassGain;

    SfxDelay     diffusion;
    float        diffusionTime[SFX_DIFFUSION_TAPS];
    unsigned int diffusionLength[SFX_DIFFUSION_TAPS];
    unsigned int diffusionRead[SFX_DIFFUSION_TAPS];

    int     lineCount;
    SfxLine line[SFX_LINES];
    float   lineState[SFX_LINES];
    float   scratch[24];

    SfxRamp rotation;    // t = tan(angle)
    SfxRamp normaliser;  // cz
    SfxRamp reflectionsGain;
    SfxRamp lateGain;

    // Returns 0 or the SFX_ERR_ code of the first failed allocation.
    int init(int sampleRate);
    // Reallocates the mono buffer when the length changes; true if it did.
    bool setBlockSize(unsigned int frames);
    void clear();
    void freeAll();
    void setLateTaps(float lateDelay, float spread, float ratio, int sampleRate);
    void setReflectionsDelay(float seconds, int sampleRate);
    void setLineLengths(float base, float ratio, float outputBase, float outputRatio, int sampleRate);
    // Interleaved float in and out; a channel whose mask bit is clear is the
    // input. Without a mono buffer for the block the input passes unchanged.
    void process(const float* in, float* out, int channels, unsigned int frames, int sampleRate, float dryGain,
                 uint16_t mask);
};

}  // namespace Aural
