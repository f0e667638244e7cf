// "Aural Oscillator": a one-channel test tone (sine, square, saw up, saw
// down, triangle, noise) that ignores its input. Square and triangle turn
// once per period of the set frequency, so their full cycles last two.
#include <cmath>
#include <cstdlib>

#include "External/Src/Aural/src/aural_dsp_effects.h"
#include "External/Src/Aural/src/aural_string.h"

namespace Aural {

namespace {

// The values are the oscillator type parameter, 0 to 5, and also index kWaveNames, so a new wave
// needs its name at the same place and a higher parameter limit.
enum { WAVE_SINE, WAVE_SQUARE, WAVE_SAW_UP, WAVE_SAW_DOWN, WAVE_TRIANGLE, WAVE_NOISE, WAVE_COUNT };

const char* const kWaveNames[WAVE_COUNT] = {"sine", "square", "saw up", "saw down", "triangle", "noise"};

const float kTwoPi = 6.2831853f;

struct FxOscillator {
    float increment;  // frequency / rate
    int   type;
    float frequency;
    // The square's output value itself, and the sign of the triangle's slope.
    int   direction;  // +1 or -1
    // Its unit depends on the type: radians for the sine, 0 to 1 for the square and both saws, and
    // the output value from -1 to 1 for the triangle.
    float phase;
};

DspParameterDesc sParameters[2] = {
    {0.0f, 5.0f, 0.0f, "Oscillator type", "", "Select a waveform type"},
    {1.0f, 22000.0f, 220.0f, "Frequency", "hz",
     "Playback frequency of tone, for example music note A above middle C is 440.0."},
};
DSPDescription sDescription;

AURAL_RESULT Create(DSPState* state) {
    if (!DSPEffectOf<FxOscillator>(state))
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    return DSPEffectSetDefaults(state, true);
}

// The state owns no memory, so there is nothing to free.
AURAL_RESULT Release(DSPState*) { return AURAL_RESULT_OK; }

AURAL_RESULT SetParameter(DSPState* state, int index, float value) {
    FxOscillator* fx = DSPEffectOf<FxOscillator>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    // The fraction is dropped, so 2.9 selects type 2.
    if (index == 0)
        fx->type = (int)value;
    else if (index == 1)
        fx->frequency = value;
    else
        return AURAL_RESULT_OK;
    // Either parameter starts the direction upward again, while the phase carries on from where it
    // was.
    fx->direction       = 1;
    int          rate   = 0;
    AURAL_RESULT result = DSPEffectSoftwareRate(state, &rate);
    if (result != AURAL_RESULT_OK)
        return result;
    // Periods per frame: 440 Hz at 48000 Hz is about 0.00917. If the rate query fails, the old
    // increment stays.
    fx->increment = fx->frequency / (float)rate;
    return AURAL_RESULT_OK;
}

AURAL_RESULT GetParameter(DSPState* state, int index, float* value, char* text) {
    FxOscillator* fx = DSPEffectOf<FxOscillator>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    if (index == 0) {
        if (value)
            *value = (float)fx->type;
        if (text && fx->type >= 0 && fx->type < WAVE_COUNT)
            StrCopy(text, kWaveNames[fx->type]);
    } else if (index == 1) {
        DSPEffectGetFloat(fx->frequency, value, text);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT Read(DSPState* state, float* in, float* out, unsigned int frames, int, int) {
    FxOscillator* fx = DSPEffectOf<FxOscillator>(state);
    // The input serves only as a sign that there is a block to fill; its samples are not read.
    if (!in || !fx)
        return AURAL_RESULT_OK;
    float step = fx->increment;
    for (unsigned int f = 0; f < frames; ++f) {
        switch (fx->type) {
        case WAVE_SINE:
            out[f] = sinf(fx->phase);
            fx->phase += step * kTwoPi;
            if (fx->phase >= kTwoPi)
                fx->phase -= kTwoPi;
            break;
        case WAVE_SQUARE:
            out[f] = (float)fx->direction;
            fx->phase += step;
            // At 220 Hz and 48000 Hz the step is about 0.00458, so the sign flips about every 218
            // frames. Subtracting 1 instead of zeroing keeps the remainder, so the pitch does not
            // drift.
            if (fx->phase >= 1.0f) {
                fx->phase -= 1.0f;
                fx->direction = -fx->direction;
            }
            break;
        case WAVE_SAW_UP:
        case WAVE_SAW_DOWN:
            // At phase 0.25 the rising saw gives -0.5 and the falling one 0.5.
            out[f] = fx->type == WAVE_SAW_UP ? 2.0f * fx->phase - 1.0f : -2.0f * fx->phase + 1.0f;
            fx->phase += step;
            if (fx->phase >= 1.0f)
                fx->phase -= 1.0f;
            break;
        case WAVE_TRIANGLE:
            out[f] = fx->phase;
            fx->phase += (float)fx->direction * step * 2.0f;
            // A step past the limit is taken back with the new sign: 0.995 plus 0.01 is out of
            // range, so the phase returns to 0.995, which is output twice, and then falls.
            if (fx->phase > 1.0f || fx->phase < -1.0f) {
                fx->direction = -fx->direction;
                fx->phase += (float)fx->direction * step * 2.0f;
            }
            break;
        // Maps 0 to -1 and 32767 to just under 1.
        case WAVE_NOISE: out[f] = (float)(rand() % 32768) * (1.0f / 16384.0f) - 1.0f; break;
        default: return AURAL_RESULT_OK;
        }
    }
    return AURAL_RESULT_OK;
}

}  // namespace

DSPDescription* DSPOscillator_GetDescription() {
    DSPDescription* d =
        DSPEffectDescribe(&sDescription, "Aural Oscillator", DSP_TYPE_OSCILLATOR, sParameters, 2, sizeof(FxOscillator),
                          {Create, Release, nullptr, Read, SetParameter, GetParameter});
    // Set after the common fill on every call. Read writes one sample per frame and relies on
    // this.
    d->channels = 1;
    return d;
}

}  // namespace Aural
