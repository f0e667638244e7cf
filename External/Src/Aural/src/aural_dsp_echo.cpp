// "Aural Echo" (a multichannel echo on a saturating 16-bit delay line of
// (delay x rate) / 1000 frames) and "Aural IT Echo" (a two-channel echo with
// separate left and right delays on float lines; channels from the third
// on pass through).
#include <cstdio>
#include <cstring>

#include "External/Src/Aural/src/aural_dsp_effects.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_os_misc.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

namespace {

// ---- echo -------------------------------------------------------------

const char* const kEchoSrc = "External/Src/Aural/src/aural_dsp_echo";

struct FxEcho {
    float        delay, decay, dry, wet;
    int          maxChannels;
    int16_t*     line;
    unsigned int bytes;
    unsigned int length;  // frames
    int          lineChannels;
    unsigned int position;
    int          rate;
    uint16_t     lastMask;
};

DspParameterDesc sEchoParameters[5] = {
    {1.0f, 5000.0f, 500.0f, "Delay", "ms", "Echo delay in ms.  10  to 5000.  Default = 500."},
    {0.0f, 1.0f, 0.5f, "Decay", "%",
     "Echo decay per delay.  0 to 1.  1.0 = No decay, 0.0 = total decay.  Default = 0.5."},
    {0.0f, 16.0f, 0.0f, "Max channels", "channels",
     "Maximum channels supported.  0 to 16.  0 = same as aural's default output polyphony, 1 = mono, 2 = stereo "
     "etc.  Default = 0.  It is suggested to leave at 0!"},
    {0.0f, 1.0f, 1.0f, "Drymix", "%", "Volume of original signal to pass to output.  0.0 to 1.0. Default = 1.0."},
    {0.0f, 1.0f, 1.0f, "Wetmix", "%", "Volume of echo delay signal to pass to output.  0.0 to 1.0. Default = 1.0."},
};
DSPDescription sEcho;

void EchoFreeLine(FxEcho* fx) {
    if (fx->line)
        gGlobal->memPool->free(fx->line, kEchoSrc, __LINE__);
    fx->line   = nullptr;
    fx->bytes  = 0;
    fx->length = 0;
}

AURAL_RESULT EchoRelease(DSPState* state) {
    FxEcho* fx = DSPEffectOf<FxEcho>(state);
    if (fx)
        EchoFreeLine(fx);
    return AURAL_RESULT_OK;
}

AURAL_RESULT EchoCreate(DSPState* state) {
    FxEcho* fx = DSPEffectOf<FxEcho>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    fx->lineChannels = 0;
    fx->lastMask     = 0xFFFF;
    return DSPEffectSetDefaults(state, true);
}

AURAL_RESULT EchoSet(DSPState* state, int index, float value) {
    FxEcho* fx = DSPEffectOf<FxEcho>(state);
    if (!fx || !state->instance->mSystem)
        return AURAL_RESULT_INVALID_PARAM;
    SystemI*     system   = state->instance->mSystem;
    int          rate     = 0;
    int          channels = 0;
    AURAL_RESULT result   = system->getSoftwareFormat(&rate, nullptr, &channels, nullptr, nullptr, nullptr);
    if (result != AURAL_RESULT_OK)
        return result;
    system->lockDSP();
    float oldDelay = fx->delay;
    switch (index) {
    case 0: fx->delay = value; break;
    case 1: fx->decay = value; break;
    case 2:
        fx->maxChannels = (int)value;
        if (fx->maxChannels)
            channels = fx->maxChannels;
        break;
    case 3: fx->dry = value; break;
    case 4: fx->wet = value; break;
    default: break;
    }
    fx->rate = rate;
    if (system->mDSPConnectionLock)
        OsCriticalSectionEnter(system->mDSPConnectionLock);
    if (fx->delay != oldDelay || channels != fx->lineChannels || !fx->line) {
        unsigned int length = (unsigned int)((int)(fx->delay * (float)rate) / 1000);
        EchoFreeLine(fx);
        fx->lineChannels = channels;
        if (length && channels > 0) {
            unsigned int bytes = length * (unsigned int)channels * sizeof(int16_t);
            fx->line           = (int16_t*)gGlobal->memPool->calloc(bytes, kEchoSrc, __LINE__);
            if (fx->line) {
                fx->bytes  = bytes;
                fx->length = length;
                DSPEffectLineReset<FxEcho>(state);
            } else {
                result = AURAL_RESULT_MEMORY;
            }
        }
    }
    if (system->mDSPConnectionLock)
        OsCriticalSectionLeave(system->mDSPConnectionLock);
    system->unlockDSP();
    return result;
}

AURAL_RESULT EchoGet(DSPState* state, int index, float* value, char* text) {
    FxEcho* fx = DSPEffectOf<FxEcho>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    const float* mixes[5] = {nullptr, &fx->decay, nullptr, &fx->dry, &fx->wet};
    if (index == 0) {
        DSPEffectGetFloat(fx->delay, value, text);
    } else if (index == 2) {
        if (value)
            *value = (float)fx->maxChannels;
        if (text)
            snprintf(text, 32, "%d", fx->maxChannels);
    } else if (index > 0 && index < 5) {
        DSPEffectGetPercent(*mixes[index], value, text);
    }
    return AURAL_RESULT_OK;
}

int16_t EchoStore(float v) {
    if (v > 1.0f)
        return 32767;
    if (v < -1.0f)
        return -32768;
    return (int16_t)(v * 32767.0f);
}

AURAL_RESULT EchoRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxEcho* fx = DSPEffectOf<FxEcho>(state);
    if (!fx || !in)
        return AURAL_RESULT_OK;
    if (state->speakerMask != fx->lastMask && fx->line) {
        int stride = channels < fx->lineChannels ? channels : fx->lineChannels;
        for (int c = 0; c < stride; ++c) {
            if (!(((state->speakerMask ^ fx->lastMask) >> c) & 1))
                continue;
            for (unsigned int f = 0; f < fx->length; ++f)
                fx->line[(size_t)f * stride + c] = 0;
        }
    }
    fx->lastMask    = state->speakerMask;
    uint16_t active = DSPEffectActiveMask(state, channels);
    if (!fx->line || fx->lineChannels < channels || !active) {
        DSPEffectCopyBlock(in, out, frames, channels);
        return AURAL_RESULT_OK;
    }
    for (unsigned int f = 0; f < frames; ++f) {
        const float* x = in + (size_t)f * channels;
        float*       y = out + (size_t)f * channels;
        int16_t*     l = fx->line + (size_t)fx->position * channels;
        for (int c = 0; c < channels; ++c) {
            if (!DSPEffectChannelActive(active, c)) {
                y[c] = x[c];
                continue;
            }
            float d = (float)l[c] / 32767.0f;
            float v = x[c] + d * fx->decay;
            y[c]    = x[c] * fx->dry + d * fx->wet;
            l[c]    = EchoStore(v);
        }
        if (++fx->position >= fx->length)
            fx->position = 0;
    }
    return AURAL_RESULT_OK;
}

// ---- IT echo ----------------------------------------------------------

const char* const kITEchoSrc = "External/Src/Aural/src/aural_dsp_itecho";

struct FxITEcho {
    float        wetDry, feedback;  // fractions
    float        delay[2];          // ms, left and right
    float        lineDelay[2];      // the delay each line was made for
    bool         panDelay;
    float*       line[2];
    unsigned int bytes[2];
    unsigned int length[2];
    unsigned int position[2];
    int          rate;
    uint16_t     lastMask;
};

DspParameterDesc sITEchoParameters[5] = {
    {0.0f, 100.0f, 50.0f, "WetDryMix", "",
     "Ratio of wet (processed) signal to dry (unprocessed) signal. Must be in the range from 0.0 through 100.0 (all "
     "wet). The default value is 50."},
    {0.0f, 100.0f, 50.0f, "Feedback", "%",
     "Percentage of output fed back into input, in the range from 0.0 through 100.0. The default value is 50."},
    {1.0f, 2000.0f, 500.0f, "LeftDelay", "ms",
     "Delay for left channel, in milliseconds, in the range from 1.0 through 2000.0. The default value is 500 ms."},
    {1.0f, 2000.0f, 500.0f, "RightDelay", "ms",
     "Delay for right channel, in milliseconds, in the range from 1.0 through 2000.0. The default value is 500 ms."},
    {0.0f, 1.0f, 0.0f, "PanDelay", "",
     "Value that specifies whether to swap left and right delays with each successive echo. The default value is "
     "zero, meaning no swap. Possible values are defined as 0.0 (equivalent to FALSE) and 1.0 (equivalent to TRUE)."},
};
DSPDescription sITEcho;

AURAL_RESULT ITEchoReset(DSPState* state) {
    FxITEcho* fx = DSPEffectOf<FxITEcho>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    for (int i = 0; i < 2; ++i) {
        fx->position[i] = 0;
        if (fx->line[i])
            memset(fx->line[i], 0, fx->bytes[i]);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ITEchoRelease(DSPState* state) {
    FxITEcho* fx = DSPEffectOf<FxITEcho>(state);
    if (!fx)
        return AURAL_RESULT_OK;
    for (int i = 0; i < 2; ++i) {
        if (fx->line[i])
            gGlobal->memPool->free(fx->line[i], kITEchoSrc, __LINE__);
        fx->line[i] = nullptr;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ITEchoCreate(DSPState* state) {
    FxITEcho* fx = DSPEffectOf<FxITEcho>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    fx->lastMask = 0xFFFF;
    return DSPEffectSetDefaults(state, true);
}

AURAL_RESULT ITEchoSet(DSPState* state, int index, float value) {
    FxITEcho* fx = DSPEffectOf<FxITEcho>(state);
    if (!fx || !state->instance->mSystem)
        return AURAL_RESULT_INVALID_PARAM;
    SystemI*     system = state->instance->mSystem;
    int          rate   = 0;
    AURAL_RESULT result = DSPEffectSoftwareRate(state, &rate);
    if (result != AURAL_RESULT_OK)
        return result;
    system->lockDSP();
    switch (index) {
    case 0: fx->wetDry = value * 0.01f; break;
    case 1: fx->feedback = value * 0.01f; break;
    case 2: fx->delay[0] = value; break;
    case 3: fx->delay[1] = value; break;
    case 4: fx->panDelay = value >= 0.5f; break;
    default: break;
    }
    fx->rate         = rate;
    bool reallocated = false;
    for (int i = 0; i < 2; ++i) {
        if (fx->line[i] && fx->lineDelay[i] == fx->delay[i])
            continue;
        unsigned int length = (unsigned int)((int)(fx->delay[i] * (float)rate) / 1000);
        if (fx->line[i])
            gGlobal->memPool->free(fx->line[i], kITEchoSrc, __LINE__);
        fx->line[i]   = nullptr;
        fx->length[i] = fx->bytes[i] = 0;
        if (!length)
            continue;
        fx->line[i] = (float*)gGlobal->memPool->calloc(length * sizeof(float), kITEchoSrc, __LINE__);
        if (!fx->line[i]) {
            system->unlockDSP();
            return AURAL_RESULT_MEMORY;
        }
        fx->length[i]    = length;
        fx->bytes[i]     = length * sizeof(float);
        fx->lineDelay[i] = fx->delay[i];
        reallocated      = true;
    }
    if (reallocated)
        ITEchoReset(state);
    system->unlockDSP();
    return AURAL_RESULT_OK;
}

AURAL_RESULT ITEchoGet(DSPState* state, int index, float* value, char* text) {
    FxITEcho* fx = DSPEffectOf<FxITEcho>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    switch (index) {
    case 0:
    case 1: {
        float v = (index == 0 ? fx->wetDry : fx->feedback) * 100.0f;
        if (value)
            *value = v;
        DSPEffectText(text, "%.1f", v);
        break;
    }
    case 2:
    case 3: DSPEffectGetFloat(fx->delay[index - 2], value, text); break;
    case 4:
        if (value)
            *value = fx->panDelay ? 1.0f : 0.0f;
        if (text)
            snprintf(text, 32, "%s", fx->panDelay ? "on" : "off");
        break;
    default: break;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ITEchoRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxITEcho* fx = DSPEffectOf<FxITEcho>(state);
    if (!fx || !in)
        return AURAL_RESULT_OK;
    int n = channels < 2 ? channels : 2;
    for (int i = 0; i < n; ++i)
        if ((((state->speakerMask ^ fx->lastMask) >> i) & 1) && fx->line[i])
            memset(fx->line[i], 0, fx->bytes[i]);
    fx->lastMask    = state->speakerMask;
    uint16_t active = DSPEffectActiveMask(state, n);
    if (!active || channels > 2)
        DSPEffectCopyBlock(in, out, frames, channels);
    if (!active)
        return AURAL_RESULT_OK;
    for (int i = 0; i < n; ++i) {
        // A side without its line (its allocation failed) passes its input.
        if (!DSPEffectChannelActive(active, i) || !fx->line[i]) {
            for (unsigned int f = 0; f < frames; ++f)
                out[(size_t)f * channels + i] = in[(size_t)f * channels + i];
            continue;
        }
        float*       line = fx->line[i];
        unsigned int pos  = fx->position[i];
        for (unsigned int f = 0; f < frames; ++f) {
            float x                       = in[(size_t)f * channels + i];
            float d                       = line[pos];
            out[(size_t)f * channels + i] = x * (1.0f - fx->wetDry) + fx->wetDry * d;
            line[pos]                     = x + d * fx->feedback;
            if (++pos >= fx->length[i])
                pos = 0;
        }
        fx->position[i] = pos;
    }
    return AURAL_RESULT_OK;
}

}  // namespace

DSPDescription* DSPEcho_GetDescription() {
    return DSPEffectDescribe(&sEcho, "Aural Echo", DSP_TYPE_ECHO, sEchoParameters, 5, sizeof(FxEcho),
                             {EchoCreate, EchoRelease, DSPEffectLineReset<FxEcho>, EchoRead, EchoSet, EchoGet});
}

DSPDescription* DSPITEcho_GetDescription() {
    return DSPEffectDescribe(&sITEcho, "Aural IT Echo", DSP_TYPE_ITECHO, sITEchoParameters, 5, sizeof(FxITEcho),
                             {ITEchoCreate, ITEchoRelease, ITEchoReset, ITEchoRead, ITEchoSet, ITEchoGet});
}

}  // namespace Aural
