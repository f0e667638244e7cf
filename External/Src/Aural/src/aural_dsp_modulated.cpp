// "Aural Flange" and "Aural Chorus": 16-bit delay lines read through taps
// that a low-frequency cosine moves (the shared quarter-wave table). The
// read index runs ahead of the write position by the tap delay modulo the
// line length L, so the delay heard is L minus that amount; frame L is a
// guard copy of frame 0 for the interpolation.
#include <cstring>

#include "External/Src/Aural/src/aural_dsp_effects.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

namespace {

// The larger of the output channel count and the most input channels.
AURAL_RESULT LineFormat(DSPState* state, int* rate, int* channels) {
    SystemI* system = state->instance->mSystem;
    if (!system)
        return AURAL_RESULT_UNINITIALIZED;
    int          out = 0, in = 0;
    // The rate and both channel counts come from one query, and *channels is written even when it
    // fails, so callers must test the result before they size a line with it.
    AURAL_RESULT result = system->getSoftwareFormat(rate, nullptr, &out, &in, nullptr, nullptr);
    *channels           = out > in ? out : in;
    return result;
}

// A line of `capacity` samples holds L + 1 frames of `channels` channels.
bool LineFits(unsigned int length, int channels, unsigned int capacity) {
    // The extra frame is the guard frame. With L = 480 and 2 channels the line needs 481 x 2 = 962
    // samples. The product is taken in 64 bits, and a length or channel count of zero never fits.
    return length > 0 && channels > 0 && (uint64_t)(length + 1) * (uint64_t)channels <= capacity;
}

// Serves both effects through the names they share, line and kSrc. A unit whose line was never
// allocated passes through, and clearing the pointer keeps a second release from freeing the block
// twice.
template <class Fx>
AURAL_RESULT LineRelease(DSPState* state) {
    Fx* fx = DSPEffectOf<Fx>(state);
    if (fx && fx->line)
        gGlobal->memPool->free(fx->line, Fx::kSrc, __LINE__);
    if (fx)
        fx->line = nullptr;
    return AURAL_RESULT_OK;
}

// ---- flange -----------------------------------------------------------

struct FxFlange {
    static constexpr const char* kSrc = "External/Src/Aural/src/aural_dsp_flange";
    float        dry, wet, depth, rate;
    // Interleaved 16-bit samples, owned by the unit: allocated in FlangeCreate and freed by
    // LineRelease.
    int16_t*     line;
    // Size of the allocation. FlangeRead divides it by the sample size to get the capacity it
    // checks L against.
    unsigned int bytes;
    unsigned int length;  // the modulation span
    // The frame written next, from 0 to L - 1. The guard frame L is filled only by the copy in
    // FlangeRead.
    unsigned int position;
    // How far the read index runs ahead of position, with a fraction. It is worked out at the end
    // of one frame for use in the next.
    float        delay;  // frames
    // Both are in periods of the cosine, not radians: 0.25 is a quarter turn.
    float        phase, increment;
    int          sampleRate;
    float        cosine[DSP_COSINE_TABLE_LENGTH];
};

// The order here is the parameter index that FlangeSet and FlangeGet switch on, so the three must
// change together.
DspParameterDesc sFlangeParameters[4] = {
    {0.0f, 1.0f, 0.45f, "Drymix", "%", "Volume of original signal to pass to output.  0.0 to 1.0. Default = 0.45."},
    {0.0f, 1.0f, 0.55f, "Wetmix", "%", "Volume of flange signal to pass to output.  0.0 to 1.0. Default = 0.55."},
    {0.01f, 1.0f, 1.0f, "Depth", "", "Flange depth.  0.01 to 1.0.  Default = 1.0."},
    {0.0f, 20.0f, 0.1f, "Rate", "hz", "Flange speed in hz.  0.0 to 20.0.  Default = 0.1."},
};
DSPDescription sFlange;

AURAL_RESULT FlangeCreate(DSPState* state) {
    FxFlange* fx = DSPEffectOf<FxFlange>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    DSPCosineTableFill(fx->cosine);
    int          channels = 0;
    AURAL_RESULT result   = LineFormat(state, &fx->sampleRate, &channels);
    if (result != AURAL_RESULT_OK)
        return result;
    // Room for 40 ms, four times the longest span FlangeSet can ask for at depth 1, plus 1024
    // bytes that also cover the guard frame. At 44100 Hz in stereo this is 1764 frames, so 2 x
    // 3528 + 1024 = 8080 bytes.
    unsigned int bytes = 2u * ((unsigned int)((int)((float)fx->sampleRate * 40.0f) / 1000) * (unsigned int)channels) + 1024u;
    fx->line           = (int16_t*)gGlobal->memPool->calloc(bytes, FxFlange::kSrc, __LINE__);
    if (!fx->line)
        return AURAL_RESULT_MEMORY;
    fx->bytes = bytes;
    fx->phase = 0.0f;
    // The defaults come last because FlangeSet derives the span and the increment from sampleRate,
    // and its line reset works on the line allocated above.
    return DSPEffectSetDefaults(state, true);
}

AURAL_RESULT FlangeSet(DSPState* state, int index, float value) {
    FxFlange* fx = DSPEffectOf<FxFlange>(state);
    if (!fx || !state->instance->mSystem)
        return AURAL_RESULT_INVALID_PARAM;
    SystemI* system = state->instance->mSystem;
    // One lock spans the new value, the new length and the line reset, so these change as a unit
    // with respect to other holders of the DSP lock.
    system->lockDSP();
    float oldDepth = fx->depth;
    switch (index) {
    case 0: fx->dry = value; break;
    case 1: fx->wet = value; break;
    case 2: fx->depth = value; break;
    case 3: fx->rate = value; break;
    default: break;
    }
    // Only depth alters the span. The other parameters leave the line and its contents alone, so
    // they can move without a reset.
    if (fx->depth != oldDepth) {
        // The span is 10 ms times depth: 480 frames at 48000 Hz and depth 1. Depth 0.01 at 22050
        // Hz gives 2.2, cut to 2 and raised to 4, which also keeps the modulo in FlangeRead away
        // from zero.
        unsigned int length = (unsigned int)((float)fx->sampleRate * fx->depth * 10.0f * 0.001f);
        fx->length          = length < 4 ? 4 : length;
        DSPEffectLineReset<FxFlange>(state);
    }
    // Periods per frame. A rate of 0.1 Hz at 48000 Hz sweeps once in 480000 frames, ten seconds.
    // An unknown sample rate gives zero, and the tap then stands still.
    fx->increment = fx->sampleRate ? fx->rate / (float)fx->sampleRate : 0.0f;
    system->unlockDSP();
    return AURAL_RESULT_OK;
}

AURAL_RESULT FlangeGet(DSPState* state, int index, float* value, char* text) {
    FxFlange* fx = DSPEffectOf<FxFlange>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    // Indexed like the parameter table. The two mixes are reported as percentages and the other
    // two as plain numbers; another index leaves value and text as they were.
    const float* stored[4] = {&fx->dry, &fx->wet, &fx->depth, &fx->rate};
    if (index == 0 || index == 1) {
        DSPEffectGetPercent(*stored[index], value, text);
    } else if (index == 2 || index == 3) {
        DSPEffectGetFloat(*stored[index], value, text);
    }
    return AURAL_RESULT_OK;
}

// The low 16 bits of the truncated product: a sample at or beyond full
// scale wraps, as the line has always stored it.
int16_t FlangeStore(float x) {
    float v = x * 32768.0f;
    // Converting a float outside the int range is undefined, so such values become 0. The test is
    // negated so that a NaN, which fails every comparison, is caught as well. In range, 0.5 stores
    // 16384 and 1.0 stores -32768.
    if (!(v > -2147483648.0f && v < 2147483648.0f))
        v = 0.0f;
    return (int16_t)(uint16_t)(uint32_t)(int32_t)v;
}

AURAL_RESULT FlangeRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxFlange* fx     = DSPEffectOf<FxFlange>(state);
    uint16_t  active = 0;
    // When the helper returns true the block ends here, with the line, the position and the phase
    // untouched.
    if (!fx || DSPEffectReadDone(state, in, out, frames, channels, &active))
        return AURAL_RESULT_OK;
    const unsigned int L = fx->length;
    // The channel count of this call can differ from the one the line was sized for. If the frames
    // would not fit, the input is passed on unchanged instead of indexing past the line.
    if (!fx->line || !LineFits(L, channels, fx->bytes / sizeof(int16_t))) {
        DSPEffectCopyBlock(in, out, frames, channels);
        return AURAL_RESULT_OK;
    }
    const float depth = fx->depth;
    for (unsigned int f = 0; f < frames; ++f) {
        const float* x    = in + (size_t)f * channels;
        float*       y    = out + (size_t)f * channels;
        // Splits the lead into a whole frame and a fraction. With L = 480, position 470 and delay
        // 20.25, e is 490 % 480 = 10 and frac is 0.25. Frame 10 is 460 frames old and frame 11 is
        // 459, so the blend is 459.75 frames old.
        unsigned int i    = (unsigned int)fx->delay;
        unsigned int e    = (i + fx->position) % L;
        float        frac = fx->delay - (float)i;
        int16_t*     w    = fx->line + (size_t)fx->position * channels;
        const int16_t* r0 = fx->line + (size_t)e * channels;
        // The frame after e. When e is L - 1 this is the guard frame, which is why no second
        // modulo is needed.
        const int16_t* r1 = r0 + channels;
        for (int c = 0; c < channels; ++c) {
            if (!DSPEffectChannelActive(active, c)) {
                y[c] = x[c];
                continue;
            }
            // Both samples are read before the write below. When the lead is under one frame, e
            // equals position, and the old sample would otherwise be replaced by the current
            // input.
            float s0 = (float)r0[c], s1 = (float)r1[c];
            w[c]     = FlangeStore(x[c]);
            y[c]     = fx->wet * (s0 / 32768.0f * (1.0f - frac) + frac * s1 / 32768.0f) + fx->dry * x[c];
        }
        // Frame 0 has just been rewritten, so its copy is refreshed at once. Without this the
        // interpolation from L - 1 to L would use a sample from the previous lap.
        if (fx->position == 0)
            memcpy(fx->line + (size_t)L * channels, fx->line, sizeof(int16_t) * (size_t)channels);
        if (++fx->position >= L)
            fx->position = 0;
        // A quarter turn back makes the cosine a sine, so the lead runs from 0 to (L - 1) x depth.
        // With L = 480 and depth 1, phase 0 gives 239.5 and phase 0.25 gives 479. Depth counts
        // twice, since it also set L.
        fx->delay = (DSPCosineLookup(fx->cosine, fx->phase - 0.25f) + 1.0f) * (float)(L - 1) * depth * 0.5f;
        fx->phase += fx->increment;
    }
    return AURAL_RESULT_OK;
}

// ---- chorus -----------------------------------------------------------

struct FxChorus {
    static constexpr const char* kSrc = "External/Src/Aural/src/aural_dsp_chorus";
    // volume holds the gains of the three taps, set by parameter indices 1 to 3.
    float        dry, volume[3], feedback, delayMs, rate, depth;
    int16_t*     line;
    unsigned int bytes;
    // Twice the delay parameter in frames, so that the middle of the line is the unmodulated
    // delay.
    unsigned int length;
    unsigned int position;
    // Leads over position, like the flange's delay, one for each tap. Each moves between L / 2 and
    // L / 2 + L x depth.
    float        tap[3];  // frames
    float        phase, increment;
    int          sampleRate;
    // The speaker mask seen by the last read. ChorusRead compares against it to find channels that
    // were switched on or off.
    uint16_t     lastMask;
    float        cosine[DSP_COSINE_TABLE_LENGTH];
};

// Table order is the parameter index used by ChorusSet and ChorusGet. The upper limit of 100 ms on
// the delay is what makes the 200 ms line in ChorusCreate long enough.
DspParameterDesc sChorusParameters[8] = {
    {0.0f, 1.0f, 0.5f, "Dry mix", "", "Volume of original signal to pass to output.  0.0 to 1.0. Default = 0.5."},
    {0.0f, 1.0f, 0.5f, "Wet mix tap 1", "", "Volume of 1st chorus tap.  0.0 to 1.0.  Default = 0.5."},
    {0.0f, 1.0f, 0.5f, "Wet mix tap 2", "",
     "Volume of 2nd chorus tap. This tap is 90 degrees out of phase of the first tap.  0.0 to 1.0.  Default = 0.5."},
    {0.0f, 1.0f, 0.5f, "Wet mix tap 3", "",
     "Volume of 3rd chorus tap. This tap is 90 degrees out of phase of the second tap.  0.0 to 1.0.  Default = 0.5."},
    {0.0f, 100.0f, 40.0f, "Delay", "ms", "Chorus delay in ms.  0.1 to 100.0.  Default = 40.0 ms."},
    {0.0f, 20.0f, 0.8f, "Rate", "hz", "Chorus modulation rate in hz.  0.0 to 20.0.  Default = 0.8 hz."},
    {0.0f, 1.0f, 0.03f, "Depth", "", "Chorus modulation depth.  0.0 to 1.0.  Default = 0.03."},
    {0.0f, 1.0f, 0.0f, "Feedback", "",
     "Chorus feedback.  Controls how much of the wet signal gets fed back into the chorus buffer.  0.0 to 1.0.  "
     "Default = 0.0."},
};
DSPDescription sChorus;

AURAL_RESULT ChorusCreate(DSPState* state) {
    FxChorus* fx = DSPEffectOf<FxChorus>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    fx->lastMask = 0xFFFF;
    DSPCosineTableFill(fx->cosine);
    int          channels = 0;
    AURAL_RESULT result   = LineFormat(state, &fx->sampleRate, &channels);
    if (result != AURAL_RESULT_OK)
        return result;
    // Holds 200 ms, twice the longest delay, and the spare 1024 bytes take the guard frame. At
    // 48000 Hz in stereo that is 39424 bytes or 19712 samples, while L = 9600 needs 9601 x 2 =
    // 19202.
    unsigned int bytes =
        2u * ((unsigned int)channels * (unsigned int)((int)((float)fx->sampleRate * 200.0f) / 1000)) + 1024u;
    fx->line = (int16_t*)gGlobal->memPool->calloc(bytes, FxChorus::kSrc, __LINE__);
    if (!fx->line)
        return AURAL_RESULT_MEMORY;
    fx->bytes = bytes;
    fx->phase = 0.0f;
    return DSPEffectSetDefaults(state, true);
}

AURAL_RESULT ChorusSet(DSPState* state, int index, float value) {
    FxChorus* fx = DSPEffectOf<FxChorus>(state);
    if (!fx || !state->instance->mSystem)
        return AURAL_RESULT_INVALID_PARAM;
    SystemI* system = state->instance->mSystem;
    system->lockDSP();
    float oldDelay = fx->delayMs;
    switch (index) {
    case 0: fx->dry = value; break;
    case 1:
    case 2:
    case 3: fx->volume[index - 1] = value; break;
    case 4: fx->delayMs = value; break;
    case 5: fx->rate = value; break;
    case 6: fx->depth = value; break;
    case 7: fx->feedback = value; break;
    default: break;
    }
    // The test for a zero length covers a delay that already equals the new value before any span
    // was worked out; the line would otherwise stay unusable.
    if (fx->delayMs != oldDelay || !fx->length) {
        // The product is cut to whole frames before it is doubled, so L is always even and L / 2
        // is exact. 40 ms at 48000 Hz gives 1920, and so L = 3840.
        unsigned int length = 2u * (unsigned int)(fx->delayMs * (float)fx->sampleRate * 0.001f);
        fx->length          = length < 4 ? 4 : length;
        DSPEffectLineReset<FxChorus>(state);
    }
    fx->increment = fx->sampleRate ? fx->rate / (float)fx->sampleRate : 0.0f;
    system->unlockDSP();
    return AURAL_RESULT_OK;
}

AURAL_RESULT ChorusGet(DSPState* state, int index, float* value, char* text) {
    FxChorus* fx = DSPEffectOf<FxChorus>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    // Pointers in parameter order, the same order as the cases in ChorusSet.
    const float* const stored[8] = {&fx->dry,     &fx->volume[0], &fx->volume[1], &fx->volume[2],
                                    &fx->delayMs, &fx->rate,      &fx->depth,     &fx->feedback};
    DSPEffectGetStored(stored, index, value, text);
    return AURAL_RESULT_OK;
}

// Saturates where FlangeStore wraps, because the feedback sum can pass full scale: 40000 is stored
// as 32767.
int16_t ChorusStore(float v) {
    if (v < -32768.0f)
        return -32768;
    if (v > 32767.0f)
        return 32767;
    return (int16_t)v;
}

AURAL_RESULT ChorusRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxChorus* fx = DSPEffectOf<FxChorus>(state);
    if (!fx || !in)
        return AURAL_RESULT_OK;
    const unsigned int L    = fx->length;
    const bool         fits = fx->line && LineFits(L, channels, fx->bytes / sizeof(int16_t));
    // A changed channel has its history zeroed, so that it does not start with audio left from
    // before it was switched. From mask 3 to mask 1 the exclusive or is 2, and only channel 1 is
    // cleared. This stands before the early return below, so the change is noted in blocks that
    // end there too.
    if (state->speakerMask != fx->lastMask && fits) {
        for (int c = 0; c < channels; ++c) {
            if (!(((state->speakerMask ^ fx->lastMask) >> c) & 1))
                continue;
            for (unsigned int f = 0; f < L; ++f)
                fx->line[(size_t)f * channels + c] = 0;
        }
    }
    fx->lastMask    = state->speakerMask;
    uint16_t active = 0;
    if (DSPEffectReadDone(state, in, out, frames, channels, &active))
        return AURAL_RESULT_OK;
    if (!fits) {
        DSPEffectCopyBlock(in, out, frames, channels);
        return AURAL_RESULT_OK;
    }
    const unsigned int h         = L / 2;
    const float        halfDepth = fx->depth * 0.5f;
    // Offsets in periods that set the taps 90 degrees apart: the first follows a sine, the second
    // a cosine and the third an inverted sine.
    static const float kPhase[3] = {-0.25f, 0.0f, 0.25f};
    for (unsigned int f = 0; f < frames; ++f) {
        const float*   x = in + (size_t)f * channels;
        float*         y = out + (size_t)f * channels;
        int16_t*       w = fx->line + (size_t)fx->position * channels;
        const int16_t* r[3];
        float          frac[3];
        // The read frames of all three taps are fixed once per frame and shared by its channels.
        // As in FlangeRead, the frame after the last one is the guard.
        for (int t = 0; t < 3; ++t) {
            unsigned int i = (unsigned int)fx->tap[t];
            r[t]           = fx->line + (size_t)((i + fx->position) % L) * channels;
            frac[t]        = fx->tap[t] - (float)i;
        }
        for (int c = 0; c < channels; ++c) {
            if (!DSPEffectChannelActive(active, c)) {
                y[c] = x[c];
                continue;
            }
            float tap[3];
            for (int t = 0; t < 3; ++t)
                tap[t] = (float)r[t][c] * (1.0f - frac[t]) + frac[t] * (float)r[t][c + channels];
            // The sum is in 16-bit units: the taps come straight from the line, and the dry input
            // is scaled up to match.
            float a = fx->volume[0] * tap[0] + fx->dry * x[c] * 32768.0f + fx->volume[1] * tap[1] +
                      fx->volume[2] * tap[2];
            // The feedback term takes the whole sum, dry part included. With feedback 0 the line
            // holds just the input.
            w[c] = ChorusStore(a * fx->feedback + x[c] * 32767.0f);
            y[c] = a / 32767.0f;
        }
        if (fx->position == 0) {
            for (int c = 0; c < channels; ++c)
                if (DSPEffectChannelActive(active, c))
                    fx->line[(size_t)L * channels + c] = fx->line[c];
        }
        if (++fx->position >= L)
            fx->position = 0;
        for (int t = 0; t < 3; ++t) {
            // base runs from 0 to depth. With L = 3840 and depth 0.03 a tap moves between 1920 and
            // 2035.2, so the delay heard goes from 1920 down to 1804.8 frames.
            float base = (DSPCosineLookup(fx->cosine, fx->phase + kPhase[t]) + 1.0f) * halfDepth;
            fx->tap[t] = (float)h + (float)L * base;
        }
        fx->phase += fx->increment;
    }
    return AURAL_RESULT_OK;
}

}  // namespace

// The callbacks are passed as create, release, reset, read, set and get; release and reset are the
// shared templates built for this effect's struct.
DSPDescription* DSPFlange_GetDescription() {
    return DSPEffectDescribe(
        &sFlange, "Aural Flange", DSP_TYPE_FLANGE, sFlangeParameters, 4, sizeof(FxFlange),
        {FlangeCreate, LineRelease<FxFlange>, DSPEffectLineReset<FxFlange>, FlangeRead, FlangeSet, FlangeGet});
}

DSPDescription* DSPChorus_GetDescription() {
    return DSPEffectDescribe(
        &sChorus, "Aural Chorus", DSP_TYPE_CHORUS, sChorusParameters, 8, sizeof(FxChorus),
        {ChorusCreate, LineRelease<FxChorus>, DSPEffectLineReset<FxChorus>, ChorusRead, ChorusSet, ChorusGet});
}

}  // namespace Aural
