// "Aural Compressor" (a peak limiter with attack and release smoothing and
// make-up gain), "Aural Normalize" (raises quiet material towards full
// scale, its peak memory falling 1.0 per fade-in time) and "Aural
// Distortion" (a memoryless soft clipper). Sample by sample, no delay.
#include <cmath>
#include <cstring>

#include "External/Src/Aural/src/aural_dsp_effects.h"

namespace Aural {

namespace {

// ---- compressor -------------------------------------------------------

struct FxCompressor {
    // Each parameter is kept twice: as it was set, for CompressorGet, and in the form the sample
    // loop needs, so that no power or exponential is computed per sample.
    float threshold, thresholdLinear;
    float attack, attackCoefficient;
    float release, releaseCoefficient;
    float makeUp, makeUpLinear;
    // 10 / rate, a fall of 10.0 per second. At 48000 Hz a follower left at 1.0 reaches zero after
    // 4800 samples, a tenth of a second.
    float step;  // follower fall per sample
    // Held as a ratio to the threshold: 2.0 means twice the threshold, and the output is divided
    // by it. Values up to 1 leave the signal unreduced.
    float gain;  // smoothed level, 1.0 after create
    // One decaying peak per channel, kept from one read to the next.
    float follower[DSP_EFFECT_MAX_CHANNELS];
};

// The order fixes the parameter index; the switch in CompressorSet and the pointer list in
// CompressorGet follow it and must change with it.
DspParameterDesc sCompressorParameters[4] = {
    {-60.0f, 0.0f, 0.0f, "Threshold", "dB", "Compressor threshold [-60dB, 0dB]  Default = 0dB."},
    {10.0f, 200.0f, 50.0f, "Attack", "ms", "Compressor attack time. [10ms,200ms]  Default = 50ms."},
    {20.0f, 1000.0f, 50.0f, "Release", "ms", "Compressor release time. [10ms,1000ms]  Default = 50ms."},
    {0.0f, 30.0f, 0.0f, "Make up gain", "dB", "Compressor make up gain [0dB, 30dB]  Default = 0dB."},
};
DSPDescription sCompressor;

AURAL_RESULT CompressorCreate(DSPState* state) {
    FxCompressor* fx = DSPEffectOf<FxCompressor>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    DSPEffectSetDefaults(state, false);
    // Empty followers and a ratio of 1 mean the effect starts without any reduction.
    memset(fx->follower, 0, sizeof(fx->follower));
    fx->gain = 1.0f;
    return AURAL_RESULT_OK;
}

AURAL_RESULT CompressorSet(DSPState* state, int index, float value) {
    FxCompressor* fx     = nullptr;
    int           rate   = 0;
    AURAL_RESULT  result = DSPEffectSetStart(state, &fx, &rate);
    if (result != AURAL_RESULT_OK)
        return result;
    // Worked out again on every set, whichever parameter it is, because the rate is at hand here.
    // It must follow the result check, as the rate is only valid after a successful start.
    fx->step = 10.0f / (float)rate;
    switch (index) {
    case 0:
        fx->threshold       = value;
        // Decibels to amplitude: -6 dB gives 10 to the power of -0.3, about 0.501, and 0 dB gives
        // exactly 1. The result is above zero for every value in range, so the read loop can
        // divide by it.
        fx->thresholdLinear = powf(10.0f, value * 0.05f);
        break;
    case 1:
        fx->attack            = value;
        // The share of the remaining distance kept after one sample. 50 ms at 48000 Hz is 2400
        // samples, giving exp(-1/2400), about 0.99958; after those 2400 samples some 37 percent of
        // the distance is left.
        fx->attackCoefficient = expf(-1000.0f / (value * (float)rate));
        break;
    case 2:
        fx->release            = value;
        fx->releaseCoefficient = expf(-1000.0f / (value * (float)rate));
        break;
    case 3:
        fx->makeUp       = value;
        fx->makeUpLinear = powf(10.0f, value * 0.05f);
        break;
    default: break;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT CompressorGet(DSPState* state, int index, float* value, char* text) {
    FxCompressor* fx = DSPEffectOf<FxCompressor>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    const float* const stored[4] = {&fx->threshold, &fx->attack, &fx->release, &fx->makeUp};
    DSPEffectGetStored(stored, index, value, text);
    return AURAL_RESULT_OK;
}

// Every active channel feeds one shared level, and the same reduction is applied to all of them,
// so a loud left channel also lowers the right and the balance between them holds.
AURAL_RESULT CompressorRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxCompressor* fx     = DSPEffectOf<FxCompressor>(state);
    uint16_t      active = 0;
    if (!fx || DSPEffectReadDone(state, in, out, frames, channels, &active))
        return AURAL_RESULT_OK;
    for (unsigned int f = 0; f < frames; ++f) {
        const float* x     = in + (size_t)f * channels;
        float*       y     = out + (size_t)f * channels;
        float        level = 0.0f;
        for (int c = 0; c < channels; ++c) {
            if (!DSPEffectChannelActive(active, c))
                continue;
            float falling   = fx->follower[c] - fx->step;
            float peak      = fabsf(x[c]);
            // Rises to a new peak at once and falls in a straight line. A falling value below zero
            // always loses to the peak, so the follower does not go negative.
            fx->follower[c] = peak > falling ? peak : falling;
            if (fx->follower[c] > level)
                level = fx->follower[c];
        }
        level /= fx->thresholdLinear;
        // Moves the stored ratio towards the new one. The attack time is used whenever the level
        // is above the threshold, even if it is falling, and the release time otherwise.
        fx->gain = level + (fx->gain - level) * (level > 1.0f ? fx->attackCoefficient : fx->releaseCoefficient);
        for (int c = 0; c < channels; ++c) {
            if (!DSPEffectChannelActive(active, c))
                y[c] = x[c];
            else if (fx->gain <= 1.0f)
                y[c] = fx->makeUpLinear * x[c];
            else
                y[c] = fx->makeUpLinear * x[c] / fx->gain;
        }
    }
    return AURAL_RESULT_OK;
}

// ---- normalize --------------------------------------------------------

struct FxNormalize {
    // The first three are the parameters as set; decrement follows from fadeTime and rate, and
    // peak is the only value that changes while reading.
    float fadeTime;  // ms
    // The floor of the peak memory, and so also a limit on the gain: 0.1 allows at most 10 times,
    // even if the maximum is 20.
    float lowest;
    float maximum;
    float decrement;
    float peak;
    int   rate;
};

DspParameterDesc sNormalizeParameters[3] = {
    {0.0f, 20000.0f, 5000.0f, "Fade in time", "seconds",
     "Time to ramp the silence to full in ms.  0.0 to 20000.0. Default = 5000.0."},
    {0.0f, 1.0f, 0.1f, "Lowest volume", "",
     "Lower volume range threshold to ignore.  0.0 to 1.0.  Default = 0.1.  Raise higher to stop amplification of "
     "very quiet signals."},
    {0.0f, 100000.0f, 20.0f, "Maximum amp", "x",
     "Maximum amplification allowed.  1.0 to 100000.0.  Default = 20.0.  1.0 = no amplifaction, higher values allow "
     "more boost."},
};
DSPDescription sNormalize;

AURAL_RESULT NormalizeCreate(DSPState* state) {
    FxNormalize* fx = DSPEffectOf<FxNormalize>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    // A peak memory of full scale means a gain of 1, from which quiet material is raised
    // gradually.
    fx->peak            = 1.0f;
    // The rate is fetched before the defaults because NormalizeSet derives the decrement from it,
    // and without a rate falls back to 1.0.
    AURAL_RESULT result = DSPEffectSoftwareRate(state, &fx->rate);
    if (result != AURAL_RESULT_OK)
        return result;
    return DSPEffectSetDefaults(state, true);
}

AURAL_RESULT NormalizeRelease(DSPState*) { return AURAL_RESULT_OK; }

// Forgets the loudness heard so far, so the fade-in starts over from a gain of 1. The parameters
// stay.
AURAL_RESULT NormalizeReset(DSPState* state) {
    FxNormalize* fx = DSPEffectOf<FxNormalize>(state);
    if (fx)
        fx->peak = 1.0f;
    return AURAL_RESULT_OK;
}

AURAL_RESULT NormalizeSet(DSPState* state, int index, float value) {
    FxNormalize* fx = DSPEffectOf<FxNormalize>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    if (index == 0)
        fx->fadeTime = value;
    else if (index == 1)
        fx->lowest = value;
    else if (index == 2)
        fx->maximum = value;
    // 5000 ms at 48000 Hz is 240000 samples, so the peak falls about 0.0000042 a sample; from 1.0
    // down to a floor of 0.1 takes 216000 samples, or 4.5 seconds. A fade time of 0 would divide
    // by zero, so the decrement becomes 1.0 and a peak of up to full scale drops to the floor
    // within one sample.
    if (fx->fadeTime != 0.0f && fx->rate > 0)
        fx->decrement = 1.0f / (fx->fadeTime * (float)fx->rate * 0.001f);
    else
        fx->decrement = 1.0f;
    return AURAL_RESULT_OK;
}

AURAL_RESULT NormalizeGet(DSPState* state, int index, float* value, char* text) {
    FxNormalize* fx = DSPEffectOf<FxNormalize>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    const float* const stored[3] = {&fx->fadeTime, &fx->lowest, &fx->maximum};
    DSPEffectGetStored(stored, index, value, text);
    return AURAL_RESULT_OK;
}

AURAL_RESULT NormalizeRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxNormalize* fx     = DSPEffectOf<FxNormalize>(state);
    uint16_t     active = 0;
    if (!fx || DSPEffectReadDone(state, in, out, frames, channels, &active))
        return AURAL_RESULT_OK;
    for (unsigned int f = 0; f < frames; ++f) {
        const float* x = in + (size_t)f * channels;
        float*       y = out + (size_t)f * channels;
        // The order matters: the memory falls, is held at the floor, and only then is raised by
        // the current frame. The peak is thus never below any active sample about to be scaled,
        // and x / peak stays within -1..1.
        fx->peak -= fx->decrement;
        if (fx->peak < fx->lowest)
            fx->peak = fx->lowest;
        for (int c = 0; c < channels; ++c) {
            if (DSPEffectChannelActive(active, c) && fabsf(x[c]) > fx->peak)
                fx->peak = fabsf(x[c]);
        }
        float gain = 1.0f / fx->peak;
        // Written as a negated comparison so that an infinite gain is caught as well: with a
        // lowest volume of 0 and silence the peak reaches 0 and 1 / 0 becomes the maximum.
        if (!(gain < fx->maximum))
            gain = fx->maximum;
        for (int c = 0; c < channels; ++c)
            y[c] = DSPEffectChannelActive(active, c) ? x[c] * gain : x[c];
    }
    return AURAL_RESULT_OK;
}

// ---- distortion -------------------------------------------------------

struct FxDistortion {
    float level;
};

DspParameterDesc sDistortionParameters[1] = {
    {0.0f, 1.0f, 0.5f, "Level", "", "Distortion value.  0.0 to 1.0.  Default = 0.5."},
};
DSPDescription sDistortion;

AURAL_RESULT DistortionCreate(DSPState* state) {
    if (!DSPEffectOf<FxDistortion>(state))
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    return DSPEffectSetDefaults(state, true);
}

// Serves as both the release and the reset callback: the output depends on the current sample
// alone, so there is nothing to clear.
AURAL_RESULT DistortionNothing(DSPState*) { return AURAL_RESULT_OK; }

// The index is ignored because there is a single parameter. The curve is derived from the level at
// the start of each read, so nothing else needs updating here.
AURAL_RESULT DistortionSet(DSPState* state, int, float value) {
    FxDistortion* fx = DSPEffectOf<FxDistortion>(state);
    if (fx)
        fx->level = value;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DistortionGet(DSPState* state, int, float* value, char* text) {
    FxDistortion* fx = DSPEffectOf<FxDistortion>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectGetFloat(fx->level, value, text);
    return AURAL_RESULT_OK;
}

// The exact division for every active sample; other channels copied.
AURAL_RESULT DistortionRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxDistortion* fx     = DSPEffectOf<FxDistortion>(state);
    uint16_t      active = 0;
    if (!fx || DSPEffectReadDone(state, in, out, frames, channels, &active))
        return AURAL_RESULT_OK;
    // The formula grows without bound as the level nears 1 and would divide by zero there, so a
    // fixed value takes over. Level 0 gives k = 0 and leaves the signal unchanged.
    float k   = fx->level < 1.0f ? 2.0f * fx->level / (1.0f - fx->level) : 19994.681640625f;
    float top = 1.0f + k;
    for (int c = 0; c < channels; ++c) {
        if (!DSPEffectChannelActive(active, c))
            continue;
        for (unsigned int f = 0; f < frames; ++f) {
            float x                       = in[(size_t)f * channels + c];
            // Level 0.5 gives k = 2 and top = 3: an input of 0.5 becomes 1.5 / 2 = 0.75, while 1.0
            // stays 1.0. Small samples are raised by nearly `top`, full scale maps to itself, and
            // fabsf keeps the curve the same for both signs.
            out[(size_t)f * channels + c] = top * x / (1.0f + k * fabsf(x));
        }
    }
    // The loop above skips inactive channels without writing them, so their samples still have to
    // be brought over to the output.
    DSPEffectCopyInactive(in, out, frames, channels, active);
    return AURAL_RESULT_OK;
}

}  // namespace

DSPDescription* DSPCompressor_GetDescription() {
    // The size given must be that of the struct the callbacks ask DSPEffectOf for. The two null
    // entries sit where the normalizer puts its release and reset; the compressor supplies
    // neither.
    return DSPEffectDescribe(&sCompressor, "Aural Compressor", DSP_TYPE_COMPRESSOR, sCompressorParameters, 4,
                             sizeof(FxCompressor),
                             {CompressorCreate, nullptr, nullptr, CompressorRead, CompressorSet, CompressorGet});
}

DSPDescription* DSPNormalize_GetDescription() {
    return DSPEffectDescribe(
        &sNormalize, "Aural Normalize", DSP_TYPE_NORMALIZE, sNormalizeParameters, 3, sizeof(FxNormalize),
        {NormalizeCreate, NormalizeRelease, NormalizeReset, NormalizeRead, NormalizeSet, NormalizeGet});
}

DSPDescription* DSPDistortion_GetDescription() {
    return DSPEffectDescribe(
        &sDistortion, "Aural Distortion", DSP_TYPE_DISTORTION, sDistortionParameters, 1, sizeof(FxDistortion),
        {DistortionCreate, DistortionNothing, DistortionNothing, DistortionRead, DistortionSet, DistortionGet});
}

}  // namespace Aural
