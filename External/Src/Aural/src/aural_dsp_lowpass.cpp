// Simple low-pass effect. Its state follows the unit object in the memory
// the factory allocates (the description's instance size).
#include "External/Src/Aural/src/aural_dsp_lowpass.h"

#include <cstring>

#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

namespace {

// One block per unit, with room for 16 channels; s1 and s2 are the outputs of the first and second
// smoothing stage.
struct LowpassState {
    float target;   // cutoff last set
    float applied;  // cutoff the coefficient was made from
    float c;
    float oneMinusC;
    float s1[16];
    float s2[16];
};

// The size of the unit object rounded up to a multiple of 16: 100 would give 112, and 96 stays 96.
// StateOf and the instance size in the description both have to use this offset.
const size_t kStateOffset = (sizeof(DSPFilter) + 15) & ~(size_t)15;

// Flips after each use so the offset never adds up to a DC offset.
float sGuard = 1e-20f;

DspParameterDesc sParameters[1] = {
    {10.0f, 22000.0f, 5000.0f, "Cutoff freq", "hz", "Lowpass cutoff frequency in hz.  1.0 to 22000.0.  Default = 5000.0"},
};

DSPDescription sDescription;

LowpassState* StateOf(DSPState* state) {
    return state && state->instance ? (LowpassState*)((char*)state->instance + kStateOffset) : nullptr;
}

void Compute(DSPState* state, LowpassState* s) {
    s->applied = s->target;
    int rate   = 48000;
    // The caller has to make sure of `instance`, which StateOf does; without a system the rate
    // stays at 48000.
    if (state->instance->mSystem)
        rate = state->instance->mSystem->mSoftwareRate;
    float f = s->applied;
    float c;
    if (f >= 22000.0f) {
        c = 1.0f;
    } else {
        // The knee is the rate divided by pi, about 15279 at 48000 Hz. Below it, c is the usual
        // one-pole coefficient, about 0.396 for 5000 Hz, and reaches 2/3 at the knee. From there a
        // straight line leads on from 2/3 to 1 at 22000, so the two parts meet without a step.
        // This branch needs a knee below 22000, so its divisor is positive.
        float knee = (float)rate * 0.31830987f;
        if (f > knee) {
            c = (f - knee) / ((22000.0f - knee) * 3.0f) + 0.6666667f;
        } else {
            float dt = 1.0f / (float)rate;
            c        = dt / (dt + 1.0f / (2.0f * 3.14159265f * f));
        }
    }
    s->c         = c;
    s->oneMinusC = 1.0f - c;
}

AURAL_RESULT Reset(DSPState* state) {
    LowpassState* s = StateOf(state);
    if (!s)
        return AURAL_RESULT_OK;
    memset(s->s1, 0, sizeof(s->s1));
    memset(s->s2, 0, sizeof(s->s2));
    return AURAL_RESULT_OK;
}

AURAL_RESULT Create(DSPState* state) {
    LowpassState* s = StateOf(state);
    if (!s)
        return AURAL_RESULT_INVALID_PARAM;
    // Has to come before Compute, which works from the target.
    AURAL_RESULT result = state->instance->setParameter(0, sParameters[0].defaultVal);
    if (result != AURAL_RESULT_OK)
        return result;
    Reset(state);
    Compute(state, s);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SetParameter(DSPState* state, int index, float value) {
    // Stores the cutoff without limiting it; Read makes the coefficient at its next start. Other
    // indices return OK and change nothing.
    LowpassState* s = StateOf(state);
    if (s && index == 0)
        s->target = value;
    return AURAL_RESULT_OK;
}

AURAL_RESULT GetParameter(DSPState* state, int index, float* value, char* text) {
    LowpassState* s = StateOf(state);
    if (!s || index != 0)
        return AURAL_RESULT_OK;
    if (value)
        *value = s->target;
    if (text) {
        // "%.02f"
        int   whole = (int)s->target;
        // Rounds to the nearest hundredth. For 99.996 this gives 100, which the next step carries
        // over, so the text is 100.00 and not 99.100.
        int   cents = (int)((s->target - (float)whole) * 100.0f + 0.5f);
        if (cents >= 100)
            whole += 1, cents -= 100;
        char  digits[16];
        int   n = 0;
        // The digits come out lowest first and are copied in reverse below. 22000 becomes
        // "22000.00", 9 bytes with the ending zero.
        do
            digits[n++] = (char)('0' + whole % 10);
        while ((whole /= 10) > 0 && n < 12);
        int k = 0;
        while (n > 0)
            text[k++] = digits[--n];
        text[k++] = '.';
        text[k++] = (char)('0' + cents / 10);
        text[k++] = (char)('0' + cents % 10);
        text[k]   = 0;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT Read(DSPState* state, float* in, float* out, unsigned int length, int channels, int) {
    LowpassState* s = StateOf(state);
    if (!in || !s)
        return AURAL_RESULT_OK;
    if (s->target != s->applied)
        Compute(state, s);
    size_t   samples = (size_t)length * (size_t)channels;
    uint16_t mask    = state->speakerMask;
    // One bit per channel of the block, 0x3F for 6 channels. From 16 up the mask is fixed, as a
    // shift by 32 or more would be undefined.
    uint16_t used    = channels >= 16 ? 0xFFFF : (uint16_t)((1u << channels) - 1);
    // c is exactly 1 from 22000 Hz up. memmove allows `in` and `out` to overlap, and the history
    // stays as it was.
    if (s->c == 1.0f || !(mask & used)) {
        memmove(out, in, sizeof(float) * samples);
        return AURAL_RESULT_OK;
    }
    int active = channels < 16 ? channels : 16;
    // A cutoff of 0 ends up here: 1 / f is infinite and c becomes 0. Clearing the history keeps an
    // old tail from coming back later.
    if (s->c == 0.0f) {
        memset(out, 0, sizeof(float) * samples);
        for (int ch = 0; ch < active; ++ch)
            s->s1[ch] = s->s2[ch] = 0.0f;
        return AURAL_RESULT_OK;
    }
    float c = s->c, d = s->oneMinusC;
    // With both channels of a stereo block active, a flip per sample would give each channel the
    // same sign in every frame; a flip per frame makes it alternate.
    bool  perFrame = channels <= 2 || ((channels == 6 || channels == 8) && (mask & used) == used);
    for (unsigned int f = 0; f < length; ++f) {
        for (int ch = 0; ch < channels; ++ch) {
            size_t i = (size_t)f * channels + ch;
            // Channels past 15 have neither a mask bit nor a history entry, so the index is tested
            // before both are used.
            if (ch >= 16 || !(mask & (1u << ch))) {
                out[i] = in[i];
                continue;
            }
            // Two equal one-pole smoothers in a row; the second takes the fresh output of the
            // first.
            float s1  = c * (in[i] + sGuard) + d * s->s1[ch];
            float s2  = d * s->s2[ch] + c * s1;
            s->s1[ch] = s1;
            s->s2[ch] = s2;
            out[i]    = s2;
            if (!perFrame)
                sGuard = -sGuard;
        }
        if (perFrame)
            sGuard = -sGuard;
    }
    return AURAL_RESULT_OK;
}

}  // namespace

DSPDescription* DSPLowpassSimple_GetDescription() {
    // Each call rebuilds the same static object, so callbacks not assigned below go back to their
    // defaults and earlier pointers see the new contents.
    sDescription = DSPDescription();
    StrCopy(sDescription.name, "Aural Lowpass Simple");
    sDescription.version       = 0x00010100;
    sDescription.channels      = 0;
    sDescription.create        = Create;
    sDescription.reset         = Reset;
    sDescription.read          = Read;
    sDescription.setParameter  = SetParameter;
    sDescription.getParameter  = GetParameter;
    sDescription.numParameters = 1;
    sDescription.paramDesc     = sParameters;
    sDescription.type          = DSP_TYPE_LOWPASS_SIMPLE;
    // Covers the unit object, the padding and the state, which is the memory StateOf reaches into.
    sDescription.instanceSize  = (unsigned int)(kStateOffset + sizeof(LowpassState));
    sDescription.category      = DSP_CATEGORY_FILTER;
    sDescription.format        = 5;
    sDescription.factoryNode.initNode();
    return &sDescription;
}

}  // namespace Aural
