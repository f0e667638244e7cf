// The registry of the built-in effects and the helpers they share.
#include "External/Src/Aural/src/aural_dsp_effects.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "External/Src/Aural/src/aural_dsp_lowpass.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

const DSPEffectGetter kDSPEffectGetters[DSP_EFFECT_COUNT] = {
    DSPOscillator_GetDescription,     // "Aural Oscillator"
    DSPLowpass_GetDescription,        // "Aural Lowpass"
    DSPITLowpass_GetDescription,      // "Aural IT Lowpass"
    DSPLowpassSimple_GetDescription,  // "Aural Lowpass Simple"
    DSPHighpass_GetDescription,       // "Aural Highpass"
    DSPEcho_GetDescription,           // "Aural Echo"
    DSPFlange_GetDescription,         // "Aural Flange"
    DSPDistortion_GetDescription,     // "Aural Distortion"
    DSPNormalize_GetDescription,      // "Aural Normalize"
    DSPParamEq_GetDescription,        // "Aural ParamEQ"
    DSPPitchShift_GetDescription,     // "Aural Pitch Shifter"
    DSPChorus_GetDescription,         // "Aural Chorus"
    DSPReverb_GetDescription,         // "Aural Reverb"
    DSPITEcho_GetDescription,         // "Aural IT Echo"
    DSPCompressor_GetDescription,     // "Aural Compressor"
    DSPSfxReverb_GetDescription,      // "SFX Reverb"
};

AURAL_RESULT DSPEffectsRegister(PluginFactory* factory) {
    for (DSPEffectGetter getter : kDSPEffectGetters) {
        if (!getter)
            continue;
        AURAL_RESULT result = factory->registerDSP(getter(), nullptr, nullptr);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return AURAL_RESULT_OK;
}

DSPDescription* DSPEffectDescribe(DSPDescription* description, const char* name, int type, DspParameterDesc* parameters,
                                  int count, size_t stateSize, const DSPEffectCallbacks& callbacks) {
    *description = DSPDescription();
    StrCopy(description->name, name);
    description->version       = DSP_EFFECT_VERSION;
    description->numParameters = count;
    description->paramDesc     = parameters;
    description->type          = type;
    description->instanceSize  = (unsigned int)(DSP_EFFECT_STATE_OFFSET + stateSize);
    description->category      = DSP_CATEGORY_FILTER;
    description->format        = 5;
    description->factoryNode.initNode();
    description->create       = callbacks.create;
    description->release      = callbacks.release;
    description->reset        = callbacks.reset;
    description->read         = callbacks.read;
    description->setParameter = callbacks.setParameter;
    description->getParameter = callbacks.getParameter;
    return description;
}

void DSPEffectSelectGlobal(DSPState* state) {
    if (state && state->instance && state->instance->mGlobal)
        gGlobal = state->instance->mGlobal;
}

AURAL_RESULT DSPEffectSetDefaults(DSPState* state, bool stopOnFailure) {
    DSPI* unit = state->instance;
    for (int i = 0; i < unit->mDescription.numParameters; ++i) {
        AURAL_RESULT result = unit->setParameter(i, unit->mDescription.paramDesc[i].defaultVal);
        if (result != AURAL_RESULT_OK && stopOnFailure)
            return result;
    }
    return AURAL_RESULT_OK;
}

uint16_t DSPEffectActiveMask(const DSPState* state, int channels) {
    if (channels <= 0)
        return 0;
    uint16_t used = channels >= DSP_EFFECT_MAX_CHANNELS ? 0xFFFF : (uint16_t)((1u << channels) - 1);
    return (uint16_t)(state->speakerMask & used);
}

bool DSPEffectReadDone(const DSPState* state, const float* in, float* out, unsigned int frames, int channels,
                       uint16_t* active) {
    if (!in)
        return true;
    *active = DSPEffectActiveMask(state, channels);
    if (*active)
        return false;
    DSPEffectCopyBlock(in, out, frames, channels);
    return true;
}

AURAL_RESULT DSPEffectSoftwareRate(DSPState* state, int* rate) {
    SystemI* system = state->instance->mSystem;
    if (!system)
        return AURAL_RESULT_UNINITIALIZED;
    return system->getSoftwareFormat(rate, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void DSPEffectGetFloat(float stored, float* value, char* text) {
    if (value)
        *value = stored;
    DSPEffectText(text, "%.02f", stored);
}

void DSPEffectCopyBlock(const float* in, float* out, unsigned int frames, int channels) {
    if (in != out)
        memmove(out, in, sizeof(float) * (size_t)frames * (size_t)channels);
}

void DSPEffectCopyInactive(const float* in, float* out, unsigned int frames, int channels, uint16_t active) {
    for (int c = 0; c < channels; ++c) {
        if (DSPEffectChannelActive(active, c))
            continue;
        const float* s = in + c;
        float*       d = out + c;
        unsigned int f = 0;
        for (; f + 4 <= frames; f += 4) {
            d[0]            = s[0];
            d[channels]     = s[channels];
            d[2 * channels] = s[2 * channels];
            d[3 * channels] = s[3 * channels];
            s += 4 * channels;
            d += 4 * channels;
        }
        for (; f < frames; ++f, s += channels, d += channels)
            *d = *s;
    }
}

void DSPEffectText(char* text, const char* format, double value) {
    if (text)
        snprintf(text, 32, format, value);
}

void DSPCosineTableFill(float* table) {
    for (int i = 0; i < DSP_COSINE_TABLE_LENGTH; ++i)
        table[i] = (float)cos((double)i * 6.283185307179586 / 32768.0);
}

float DSPCosineLookup(const float* table, float x) {
    int      whole = (int)(x * 32768.0f);
    unsigned k     = (unsigned)(whole < 0 ? -whole : whole) & 32767u;
    unsigned r     = k & (DSP_COSINE_TABLE_LENGTH - 1);
    switch (k / DSP_COSINE_TABLE_LENGTH) {
    case 0: return table[r];
    case 1: return -table[DSP_COSINE_TABLE_LENGTH - 1 - r];
    case 2: return -table[r];
    default: return table[DSP_COSINE_TABLE_LENGTH - 1 - r];
    }
}

}  // namespace Aural
