// "Aural ParamEQ" (peaking equaliser), "Aural Highpass" (resonant
// second-order high-pass), "Aural Lowpass" (resonant fourth-order low-pass
// from two bilinear-transformed sections) and "Aural IT Lowpass" (the
// two-pole resonant low-pass of tracker music). Each keeps history for the
// first 16 channels, adds a 1e-20 guard whose sign flips after each use
// (one guard per effect type) to every input sample, and recomputes its
// coefficients at the start of a read when the values set since differ
// from those they were made from.
#include <cmath>
#include <cstring>

#include "External/Src/Aural/src/aural_dsp_effects.h"

namespace Aural {

namespace {

const double kPi = 3.14159265358979323846;

// 1e-20 lies far above the smallest normal float, about 1.2e-38, so a fading feedback tail settles
// near the guard and does not sink into slow denormal values.
struct Guard {
    float value = 1e-20f;
    float next() {
        float v = value;
        value   = -value;
        return v;
    }
};

// File-wide, so all units of one type draw from the same guard and its sign carries on from block
// to block and from unit to unit.
Guard sParamEqGuard, sHighpassGuard, sLowpassGuard, sITLowpassGuard;

// Runs `sample(c, x)` for every active channel of every frame and copies the
// others.
template <class F>
void FilterBlock(const float* in, float* out, unsigned int frames, int channels, uint16_t active, F sample) {
    // Frames run in time order and `sample` is called once per active channel and frame, which the
    // recursive filters need to advance their histories. Each input is read before its output is
    // written, so `in` and `out` may be the same buffer. `sample` indexes the per-channel arrays
    // with `c` unchecked; the test in DSPEffectChannelActive is what stands between them.
    for (unsigned int f = 0; f < frames; ++f) {
        const float* x = in + (size_t)f * channels;
        float*       y = out + (size_t)f * channels;
        for (int c = 0; c < channels; ++c)
            y[c] = DSPEffectChannelActive(active, c) ? sample(c, x[c]) : x[c];
    }
}

// Zeros for the whole block.
void Silence(float* out, unsigned int frames, int channels) {
    memset(out, 0, sizeof(float) * (size_t)frames * (size_t)channels);
}

// The mixer's rate, when it can be read and is above zero.
bool RateKnown(DSPState* state, int* rate) {
    // The rate is looked at only after a successful query. The Compute functions return on false
    // and leave the coefficients as they were.
    return DSPEffectSoftwareRate(state, rate) == AURAL_RESULT_OK && *rate > 0;
}

// Moves a biquad's two-sample input and output history of channel `c` on by
// one sample; returns the output `y`.
template <class Fx>
float BiquadPush(Fx* fx, int c, float x, float y) {
    // The older slot is filled before the newer one is overwritten; the other way round both would
    // hold the same sample.
    fx->x2[c] = fx->x1[c];
    fx->x1[c] = x;
    fx->y2[c] = fx->y1[c];
    fx->y1[c] = y;
    return y;
}

AURAL_RESULT GetTarget(float stored, float* value, char* text) {
    DSPEffectGetFloat(stored, value, text);
    return AURAL_RESULT_OK;
}

// Index 0 the cutoff, 1 the resonance, as set.
template <class Fx>
AURAL_RESULT CutoffResonanceGet(DSPState* state, int index, float* value, char* text) {
    // Reports the target, so a value just set reads back at once, even before a read has applied
    // it. An unknown index returns OK and leaves `value` and `text` untouched.
    Fx* fx = DSPEffectOf<Fx>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    if (index == 0)
        return GetTarget(fx->targetCutoff, value, text);
    return index == 1 ? GetTarget(fx->targetResonance, value, text) : AURAL_RESULT_OK;
}

// Clears the history of every channel.
template <class Fx, void (*Clear)(Fx*, int)>
AURAL_RESULT HistoryReset(DSPState* state) {
    // `Clear` is a template argument so that each instance has the plain signature the
    // description's callback takes.
    Fx* fx = DSPEffectOf<Fx>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    Clear(fx, DSP_EFFECT_MAX_CHANNELS);
    return AURAL_RESULT_OK;
}

// Index 0 the cutoff, 1 the resonance, as given (the lowpass filters').
template <class Fx>
AURAL_RESULT CutoffResonanceSet(DSPState* state, int index, float value) {
    // Only stores the target; coefficients change in the next read. Nothing is limited here, so
    // LowpassCompute bounds the cutoff for itself. Unknown indices are ignored with OK.
    Fx* fx = DSPEffectOf<Fx>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    if (index == 0)
        fx->targetCutoff = value;
    else if (index == 1)
        fx->targetResonance = value;
    return AURAL_RESULT_OK;
}

// The common start of a lowpass read: changed targets applied through
// `Compute`; true when the block is done (no state or input, or no active
// channel), else `*active` holds the active channels.
template <class Fx, void (*Compute)(DSPState*, Fx*)>
bool CutoffResonanceReadDone(DSPState* state, Fx* fx, const float* in, float* out, unsigned int frames, int channels,
                             uint16_t* active) {
    // Returns before `out` is written, so the caller's output buffer keeps what it held.
    if (!fx || !in)
        return true;
    if (fx->cutoff != fx->targetCutoff || fx->resonance != fx->targetResonance) {
        // The applied values are copied first because `Compute` reads those and not the targets.
        // This happens before the channel test, so the coefficients follow a change even in a
        // block where no channel is active.
        fx->cutoff    = fx->targetCutoff;
        fx->resonance = fx->targetResonance;
        Compute(state, fx);
    }
    return DSPEffectReadDone(state, in, out, frames, channels, active);
}

// The defaults, a clear history and coefficients for the applied values.
template <class Fx, void (*Clear)(Fx*, int), void (*Compute)(DSPState*, Fx*)>
AURAL_RESULT CutoffResonanceCreate(DSPState* state) {
    // The defaults have to be in place before the targets are copied. When setting them fails, the
    // history, the applied values and the coefficients are left alone. Afterwards applied and
    // target values agree, so the first read computes nothing again unless a value was set in
    // between.
    Fx* fx = DSPEffectOf<Fx>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    AURAL_RESULT result = DSPEffectSetDefaults(state, true);
    if (result != AURAL_RESULT_OK)
        return result;
    Clear(fx, DSP_EFFECT_MAX_CHANNELS);
    fx->cutoff    = fx->targetCutoff;
    fx->resonance = fx->targetResonance;
    Compute(state, fx);
    return AURAL_RESULT_OK;
}

// ---- ParamEQ ----------------------------------------------------------

struct FxParamEq {
    float centre, range, gain;              // applied
    // Written by ParamEqSet and copied to the applied values by ParamEqRead when one of the three
    // differs.
    float targetCentre, targetRange, targetGain;
    // The coefficients are kept undivided by a0; inverseA0 replaces a division per sample with a
    // multiplication.
    float b0, b1, b2, a0, a1, a2, inverseA0;
    // The last two guarded inputs and, below, the last two outputs of each channel.
    float x1[DSP_EFFECT_MAX_CHANNELS], x2[DSP_EFFECT_MAX_CHANNELS];
    float y1[DSP_EFFECT_MAX_CHANNELS], y2[DSP_EFFECT_MAX_CHANNELS];
};

// Each row holds minimum, maximum, default, name, unit and help text. The row order is the
// parameter index, so the cases in ParamEqSet and the array in ParamEqGet have to keep to it.
DspParameterDesc sParamEqParameters[3] = {
    {20.0f, 22000.0f, 8000.0f, "Center freq", "hz", "Frequency center.  20.0 to 22000.0.  Default = 8000.0."},
    {0.2f, 5.0f, 1.0f, "Octave range", "octaves",
     "Octave range around the center frequency to filter.  0.2 to 5.0.  Default = 1.0."},
    {0.05f, 3.0f, 1.0f, "Frequency gain", "", "Frequency Gain.  0.05 to 3.0.  Default = 1.0."},
};
DSPDescription sParamEq;

void ParamEqCompute(DSPState* state, FxParamEq* fx) {
    int rate = 0;
    if (!RateKnown(state, &rate))
        return;
    // w0 is the centre in radians per sample, and `range` takes the place of 1/Q in alpha. With a
    // gain of 1 the b and a coefficients are equal and the input passes unchanged. At the centre
    // the response is the gain squared, so a gain of 2 gives 4 times the level, while at 0 Hz it
    // stays 1. The gain must not be 0, since a0 and a2 divide by it.
    double w0    = 2.0 * kPi * fx->centre / rate;
    double alpha = sin(w0) * fx->range / 2.0;
    double g     = fx->gain;
    fx->b0       = (float)(1.0 + alpha * g);
    fx->b1       = (float)(-2.0 * cos(w0));
    fx->b2       = (float)(1.0 - alpha * g);
    fx->a0       = (float)(1.0 + alpha / g);
    fx->a1       = (float)(-2.0 * cos(w0));
    fx->a2       = (float)(1.0 - alpha / g);
    fx->inverseA0 = 1.0f / fx->a0;
}

// Clears the sample history only; targets, applied values and coefficients stay valid for the next
// read.
AURAL_RESULT ParamEqReset(DSPState* state) {
    FxParamEq* fx = DSPEffectOf<FxParamEq>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    memset(fx->x1, 0, sizeof(fx->x1));
    memset(fx->x2, 0, sizeof(fx->x2));
    memset(fx->y1, 0, sizeof(fx->y1));
    memset(fx->y2, 0, sizeof(fx->y2));
    return AURAL_RESULT_OK;
}

AURAL_RESULT ParamEqCreate(DSPState* state) {
    FxParamEq* fx = DSPEffectOf<FxParamEq>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    AURAL_RESULT result = DSPEffectSetDefaults(state, true);
    if (result != AURAL_RESULT_OK)
        return result;
    // The result can be ignored: the only failure is a missing state, which was ruled out above.
    ParamEqReset(state);
    fx->centre = fx->targetCentre;
    fx->range  = fx->targetRange;
    fx->gain   = fx->targetGain;
    ParamEqCompute(state, fx);
    return AURAL_RESULT_OK;
}

AURAL_RESULT ParamEqSet(DSPState* state, int index, float value) {
    FxParamEq* fx = nullptr;
    int          rate   = 0;
    AURAL_RESULT result = DSPEffectSetStart(state, &fx, &rate);
    if (result != AURAL_RESULT_OK)
        return result;
    switch (index) {
    case 0: {
        // Keeps the centre 100 Hz below half the rate, so that sin(w0) and with it alpha stay
        // positive. At 44100 Hz the limit is 21950, and a request for 22000 is stored, and reads
        // back, as 21950. There is no lower limit here.
        float top        = (float)rate * 0.5f - 100.0f;
        fx->targetCentre = value > top ? top : value;
        break;
    }
    case 1: fx->targetRange = value; break;
    case 2: fx->targetGain = value; break;
    default: break;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ParamEqGet(DSPState* state, int index, float* value, char* text) {
    FxParamEq* fx = DSPEffectOf<FxParamEq>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    // Pointers in parameter order, so that the index selects the field.
    const float* const stored[3] = {&fx->targetCentre, &fx->targetRange, &fx->targetGain};
    DSPEffectGetStored(stored, index, value, text);
    return AURAL_RESULT_OK;
}

AURAL_RESULT ParamEqRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxParamEq* fx     = DSPEffectOf<FxParamEq>(state);
    uint16_t   active = 0;
    if (!fx || !in)
        return AURAL_RESULT_OK;
    // The history is kept over a change of values, so the new coefficients carry on from the old
    // samples.
    if (fx->centre != fx->targetCentre || fx->range != fx->targetRange || fx->gain != fx->targetGain) {
        fx->centre = fx->targetCentre;
        fx->range  = fx->targetRange;
        fx->gain   = fx->targetGain;
        ParamEqCompute(state, fx);
    }
    if (DSPEffectReadDone(state, in, out, frames, channels, &active))
        return AURAL_RESULT_OK;
    FilterBlock(in, out, frames, channels, active, [fx](int c, float input) {
        float x = input + sParamEqGuard.next();
        // Direct form: the two past inputs weigh in with b1 and b2, the two past outputs with a1
        // and a2. BiquadPush may move the history on only after this sum has used it.
        float y = (fx->b0 * x + fx->b1 * fx->x1[c] + fx->b2 * fx->x2[c] - fx->a1 * fx->y1[c] - fx->a2 * fx->y2[c]) *
                  fx->inverseA0;
        return BiquadPush(fx, c, x, y);
    });
    return AURAL_RESULT_OK;
}

// ---- highpass ---------------------------------------------------------

struct FxHighpass {
    float cutoff, resonance;  // applied
    float targetCutoff, targetResonance;
    // Not divided by a0; HighpassRead divides each sample by it.
    float b0, b1, b2, a0, a1, a2;
    float x1[DSP_EFFECT_MAX_CHANNELS], x2[DSP_EFFECT_MAX_CHANNELS];
    float y1[DSP_EFFECT_MAX_CHANNELS], y2[DSP_EFFECT_MAX_CHANNELS];
};

DspParameterDesc sHighpassParameters[2] = {
    {1.0f, 22000.0f, 5000.0f, "Cutoff freq", "hz",
     "Highpass cutoff frequency in hz.   10.0 to 22000.0.  Default = 5000.0."},
    {1.0f, 10.0f, 1.0f, "Resonance", "", "Highpass resonance Q value. 1.0 to 10.0.  Default = 1.0."},
};
DSPDescription sHighpass;

void HighpassCompute(DSPState* state, FxHighpass* fx) {
    int rate = 0;
    if (!RateKnown(state, &rate))
        return;
    // The b coefficients add up to 0, which blocks a constant input, while at half the rate the
    // response is 1. At the cutoff the response equals the resonance: 1 leaves the level there
    // unchanged and 10 raises it tenfold. The resonance must not be 0, as it is a divisor.
    double w0 = 2.0 * kPi * fx->cutoff / rate;
    double c = cos(w0), s = sin(w0);
    fx->b0    = (float)((1.0 + c) / 2.0);
    fx->b1    = (float)(-(1.0 + c));
    fx->b2    = (float)((1.0 + c) / 2.0);
    fx->a0    = (float)(1.0 + s / (2.0 * fx->resonance));
    fx->a1    = (float)(-2.0 * c);
    fx->a2    = (float)(1.0 - s / (2.0 * fx->resonance));
}

void HighpassClear(FxHighpass* fx, int channels) {
    // HighpassRead passes the channel count of the block, which may exceed the size of the arrays.
    int n = channels < DSP_EFFECT_MAX_CHANNELS ? channels : DSP_EFFECT_MAX_CHANNELS;
    for (int c = 0; c < n; ++c)
        fx->x1[c] = fx->x2[c] = fx->y1[c] = fx->y2[c] = 0.0f;
}

AURAL_RESULT HighpassSet(DSPState* state, int index, float value) {
    FxHighpass* fx = nullptr;
    int          rate   = 0;
    AURAL_RESULT result = DSPEffectSetStart(state, &fx, &rate);
    if (result != AURAL_RESULT_OK)
        return result;
    if (index == 0) {
        // The limit is 10 Hz below half the rate: 23990 at 48000 Hz, 22040 at 44100 Hz. From 44020
        // Hz up, a cutoff of 22000 gets through unchanged, and HighpassRead compares with exactly
        // that value.
        float top        = (float)rate * 0.5f - 10.0f;
        fx->targetCutoff = value > top ? top : value;
    } else if (index == 1) {
        fx->targetResonance = value;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT HighpassRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxHighpass* fx     = DSPEffectOf<FxHighpass>(state);
    uint16_t    active = 0;
    if (!fx || !in)
        return AURAL_RESULT_OK;
    if (fx->cutoff != fx->targetCutoff || fx->resonance != fx->targetResonance) {
        // Kept from before the overwrite, to measure the size of the jump below.
        float old     = fx->cutoff;
        fx->cutoff    = fx->targetCutoff;
        fx->resonance = fx->targetResonance;
        HighpassCompute(state, fx);
        // A jump of 1000 Hz or more drops the history, so samples from the old filter do not run
        // into very different coefficients. From 5000 to 6000 clears it, from 5000 to 5999 does
        // not.
        if (fabsf(old - fx->cutoff) >= 1000.0f)
            HighpassClear(fx, DSP_EFFECT_MAX_CHANNELS);
    }
    // A cutoff below 2 Hz counts as off and the block is copied as it is. The history does not
    // move on meanwhile.
    if (DSPEffectReadDone(state, in, out, frames, channels, &active) || fx->cutoff < 2.0f) {
        DSPEffectCopyBlock(in, out, frames, channels);
        return AURAL_RESULT_OK;
    }
    // The top of the range means silence. The comparison can be exact because the value was only
    // copied, never calculated. Clearing the history matters here: going on to 21500 is a jump of
    // less than 1000 Hz, which would not clear it, and old samples would come back.
    if (fx->cutoff == 22000.0f) {
        Silence(out, frames, channels);
        HighpassClear(fx, channels);
        return AURAL_RESULT_OK;
    }
    FilterBlock(in, out, frames, channels, active, [fx](int c, float input) {
        float x = input + sHighpassGuard.next();
        float y = (fx->b0 * x + fx->b1 * fx->x1[c] + fx->b2 * fx->x2[c] - fx->a1 * fx->y1[c] - fx->a2 * fx->y2[c]) /
                  fx->a0;
        return BiquadPush(fx, c, x, y);
    });
    return AURAL_RESULT_OK;
}

// ---- lowpass ----------------------------------------------------------

struct FxLowpass {
    float resonance, cutoff;  // applied
    float targetResonance, targetCutoff;
    // Needed by LowpassCompute, which rescales the history by new gain over old.
    float sectionGain[2];     // the last gain factor of each section
    // Per section, d1 and d2 are the feedback coefficients and n1 and n2 the feed-forward ones;
    // the leading coefficients are 1.
    float d1[2], d2[2], n1[2], n2[2];
    float gain;               // overall input gain
    float history[DSP_EFFECT_MAX_CHANNELS][2][2];  // channel, section, h1 h2
};

DspParameterDesc sLowpassParameters[2] = {
    {10.0f, 22000.0f, 5000.0f, "Cutoff freq", "hz",
     "Lowpass cutoff frequency in hz.   1.0 to output 22000.0.  Default = 5000.0."},
    {1.0f, 10.0f, 1.0f, "Resonance", "", "Lowpass resonance Q value. 1.0 to 10.0.  Default = 1.0."},
};
DSPDescription sLowpass;

// The fourth-order Butterworth pair.
const double kLowpassPrototype[2] = {0.765367, 1.847759};

void LowpassCompute(DSPState* state, FxLowpass* fx) {
    int rate = 0;
    // A resonance below 1 leaves the previous coefficients in force.
    if (fx->resonance < 1.0f || !RateKnown(state, &rate))
        return;
    // At or above half the rate the prewarp leaves the stable range: the
    // cutoff stays below it.
    double f  = fx->cutoff;
    // Only the local copy is limited. Writing it back to fx->cutoff would make that differ from
    // the target, and each read would compute again. At 32000 Hz a cutoff of 22000 is treated as
    // 15990.
    double top = rate * 0.5 - 10.0;
    if (f > top)
        f = top;
    double r  = rate;
    // 4 * atan(1) is pi. The tangent bends the cutoff in advance so that it lands on f after the
    // bilinear transform. Example with f = r / 4 and resonance 1: the tangent is 1, wp is 2r, d1
    // becomes 0 in both sections, the section gains are about 0.3616 and 0.2599, and the overall
    // gain is about 0.094.
    double wp = 2.0 * r * tan(4.0 * atan(1.0) * f / r);
    double k  = 1.0;
    for (int s = 0; s < 2; ++s) {
        // A constant numerator: ad is 1, so n1 comes out as 2 and n2 as 1 at any cutoff, which
        // puts two zeros at half the rate. The resonance divides the damping term b1 of both
        // sections.
        double a0 = 1.0, a1 = 0.0, a2 = 0.0;
        double b0 = 1.0, b1 = kLowpassPrototype[s] / fx->resonance, b2 = 1.0;
        a1 /= wp;
        a2 /= wp * wp;
        b1 /= wp;
        b2 /= wp * wp;
        double ad = 4.0 * a2 * r * r + 2.0 * a1 * r + a0;
        double bd = 4.0 * b2 * r * r + 2.0 * b1 * r + b0;
        double ks = ad / bd;
        // The section gains are multiplied into one factor that LowpassRead applies at the input,
        // so the history holds values already scaled by it.
        k *= ks;
        fx->d1[s] = (float)((2.0 * b0 - 8.0 * b2 * r * r) / bd);
        fx->d2[s] = (float)((4.0 * b2 * r * r - 2.0 * b1 * r + b0) / bd);
        fx->n1[s] = (float)((2.0 * a0 - 8.0 * a2 * r * r) / ad);
        fx->n2[s] = (float)((4.0 * a2 * r * r - 2.0 * a1 * r + a0) / ad);
        // Each section's history follows its own gain change.
        if (fx->sectionGain[s] != 0.0f) {
            float ratio = (float)ks / fx->sectionGain[s];
            for (auto& channel : fx->history) {
                channel[s][0] *= ratio;
                channel[s][1] *= ratio;
            }
        }
        fx->sectionGain[s] = (float)ks;
    }
    fx->gain = (float)k;
}

AURAL_RESULT LowpassCreate(DSPState* state) {
    FxLowpass* fx = DSPEffectOf<FxLowpass>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    AURAL_RESULT result = DSPEffectSetDefaults(state, true);
    if (result != AURAL_RESULT_OK)
        return result;
    // Gives the rescaling in LowpassCompute a defined previous gain on its first run, so it has to
    // come before that call.
    fx->sectionGain[0] = fx->sectionGain[1] = 1.0f;
    fx->resonance      = fx->targetResonance;
    fx->cutoff         = fx->targetCutoff;
    LowpassCompute(state, fx);
    return AURAL_RESULT_OK;
}

AURAL_RESULT LowpassRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxLowpass* fx     = DSPEffectOf<FxLowpass>(state);
    uint16_t   active = 0;
    if (CutoffResonanceReadDone<FxLowpass, LowpassCompute>(state, fx, in, out, frames, channels, &active))
        return AURAL_RESULT_OK;
    FilterBlock(in, out, frames, channels, active, [fx](int c, float input) {
        // The gain for both sections goes in once, here; the output of section 0 is then the input
        // of section 1.
        float v = (input + sLowpassGuard.next()) * fx->gain;
        for (int s = 0; s < 2; ++s) {
            float* h = fx->history[c][s];
            // `w` is the value both halves of the section share: feedback forms it, feed-forward
            // makes the output from it, and it alone is stored. h[0] has to move to h[1] before it
            // is replaced.
            float  w = v - fx->d1[s] * h[0] - fx->d2[s] * h[1];
            v        = w + fx->n1[s] * h[0] + fx->n2[s] * h[1];
            h[1]     = h[0];
            h[0]     = w;
        }
        return v;
    });
    return AURAL_RESULT_OK;
}

// ---- IT lowpass -------------------------------------------------------

struct FxITLowpass {
    float cutoff, resonance;  // applied
    float targetCutoff, targetResonance;
    float a0, b0, b1;
    // Past outputs only, as the filter uses no earlier input.
    float y1[DSP_EFFECT_MAX_CHANNELS], y2[DSP_EFFECT_MAX_CHANNELS];
};

DspParameterDesc sITLowpassParameters[2] = {
    {1.0f, 22000.0f, 5000.0f, "Cutoff freq", "hz", "Lowpass cutoff frequency in hz.  1.0 to 22000.0.  Default = 5000.0"},
    {1.0f, 127.0f, 1.0f, "Resonance", "", "Lowpass resonance Q value. 0.0 to 127.0.  Default = 1.0"},
};
DSPDescription sITLowpass;

void ITLowpassCompute(DSPState* state, FxITLowpass* fx) {
    int rate = 0;
    if (!RateKnown(state, &rate))
        return;
    // The cutoff in radians per sample; it must be above 0, because h and l divide by it.
    float fc   = (float)(2.0 * kPi * fx->cutoff / rate);
    // Each unit of resonance lowers the damping by 0.1875 dB: about 0.979 at 1 and 0.064 at 127.
    float damp = powf(10.0f, -fx->resonance * 0.1875f * 0.05f);
    float d    = 2.0f * damp;
    float e    = (1.0f - d) * fc;
    if (e > 2.0f)
        e = 2.0f;
    float h = (1.0f / fc) * (1.0f / fc);
    float l = (d - e) / fc;
    // m makes a0, b0 and b1 add up to 1, so a constant input passes at its own level. With fc = 1
    // and resonance 1, l is about 2.915 and m 4.915, giving a0 = 0.203, b0 = 1 and b1 = -0.203.
    float m = h + l + 1.0f;
    fx->a0  = 1.0f / m;
    // Reached when m exceeds 100000, for example below about 24 Hz at a rate of 48000 and
    // resonance 1. New input then no longer enters the filter.
    if (fx->a0 < 0.00001f)
        fx->a0 = 0.0f;
    fx->b0 = (l + 2.0f * h) / m;
    fx->b1 = -h / m;
    // Snapped to exact values so that ITLowpassRead can test them with ==.
    if (fx->b0 > 1.999f && fx->b1 < -0.999f) {
        fx->b0 = 2.0f;
        fx->b1 = -1.0f;
    }
}

void ITLowpassClear(FxITLowpass* fx, int channels) {
    int n = channels < DSP_EFFECT_MAX_CHANNELS ? channels : DSP_EFFECT_MAX_CHANNELS;
    for (int c = 0; c < n; ++c)
        fx->y1[c] = fx->y2[c] = 0.0f;
}


AURAL_RESULT ITLowpassRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxITLowpass* fx     = DSPEffectOf<FxITLowpass>(state);
    uint16_t     active = 0;
    if (CutoffResonanceReadDone<FxITLowpass, ITLowpassCompute>(state, fx, in, out, frames, channels, &active))
        return AURAL_RESULT_OK;
    // With these values the recursion 2 * y1 - y2 would carry on in a straight line without
    // fading, so the block is silenced and the history cleared.
    if (fx->a0 == 0.0f && fx->b0 == 2.0f && fx->b1 == -1.0f) {
        Silence(out, frames, channels);
        ITLowpassClear(fx, channels);
        return AURAL_RESULT_OK;
    }
    FilterBlock(in, out, frames, channels, active, [fx](int c, float input) {
        float y   = fx->a0 * (input + sITLowpassGuard.next()) + fx->b1 * fx->y2[c] + fx->b0 * fx->y1[c];
        // y1 moves to y2 before the new output replaces it.
        fx->y2[c] = fx->y1[c];
        fx->y1[c] = y;
        return y;
    });
    return AURAL_RESULT_OK;
}

}  // namespace

DSPDescription* DSPParamEq_GetDescription() {
    // The callbacks are positional: create, an unused slot, reset, read, set, get. The size is
    // that of the state DSPEffectOf hands back, so it has to name the same struct as the
    // callbacks.
    return DSPEffectDescribe(&sParamEq, "Aural ParamEQ", DSP_TYPE_PARAMEQ, sParamEqParameters, 3, sizeof(FxParamEq),
                             {ParamEqCreate, nullptr, ParamEqReset, ParamEqRead, ParamEqSet, ParamEqGet});
}

DSPDescription* DSPHighpass_GetDescription() {
    // Takes HighpassSet in place of the shared setter, since the cutoff is limited when it is set.
    return DSPEffectDescribe(&sHighpass, "Aural Highpass", DSP_TYPE_HIGHPASS, sHighpassParameters, 2,
                             sizeof(FxHighpass),
                             {CutoffResonanceCreate<FxHighpass, HighpassClear, HighpassCompute>, nullptr,
                              HistoryReset<FxHighpass, HighpassClear>, HighpassRead, HighpassSet,
                              CutoffResonanceGet<FxHighpass>});
}

DSPDescription* DSPLowpass_GetDescription() {
    // Has its own create, which also sets the section gains, and gives no reset callback.
    return DSPEffectDescribe(&sLowpass, "Aural Lowpass", DSP_TYPE_LOWPASS, sLowpassParameters, 2, sizeof(FxLowpass),
                             {LowpassCreate, nullptr, nullptr, LowpassRead, CutoffResonanceSet<FxLowpass>,
                              CutoffResonanceGet<FxLowpass>});
}

DSPDescription* DSPITLowpass_GetDescription() {
    return DSPEffectDescribe(&sITLowpass, "Aural IT Lowpass", DSP_TYPE_ITLOWPASS, sITLowpassParameters, 2,
                             sizeof(FxITLowpass),
                             {CutoffResonanceCreate<FxITLowpass, ITLowpassClear, ITLowpassCompute>, nullptr,
                              HistoryReset<FxITLowpass, ITLowpassClear>, ITLowpassRead, CutoffResonanceSet<FxITLowpass>,
                              CutoffResonanceGet<FxITLowpass>});
}

}  // namespace Aural
