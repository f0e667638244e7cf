// The sound library's built-in effects: their common frame and the registry.
//
// Every effect is a filter unit (category 0) described by a static record
// that its getter fills on each call. The effect's own state follows the
// DSPFilter object in the memory the factory allocates (the description's
// instance size, zero-filled), at DSP_EFFECT_STATE_OFFSET; DSPEffectOf maps
// the DSPState every callback receives back to it (null for a null state).
//
// Callback rules the effects share:
// - create points the library's global record at the unit's, then sets each
//   parameter to its default through DSPI::setParameter (so defaults are
//   clamped like a caller's values);
// - read with a null input writes nothing; with no speaker-mask bit set among
//   the input channels it copies the input; a channel whose bit is clear (and
//   every channel from the 17th on) is copied bit for bit;
// - an index the effect does not use is ignored with result 0 (the unit has
//   already refused indices outside the table).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "External/Src/Aural/src/aural_dspi.h"

namespace Aural {

class PluginFactory;

// Type ids of the built-in effects.
enum {
    DSP_TYPE_OSCILLATOR = 2,
    DSP_TYPE_LOWPASS    = 3,
    DSP_TYPE_ITLOWPASS  = 4,
    DSP_TYPE_HIGHPASS   = 5,
    DSP_TYPE_ECHO       = 6,
    DSP_TYPE_FLANGE     = 7,
    DSP_TYPE_DISTORTION = 8,
    DSP_TYPE_NORMALIZE  = 9,
    DSP_TYPE_PARAMEQ    = 10,
    DSP_TYPE_PITCHSHIFT = 11,
    DSP_TYPE_CHORUS     = 12,
    DSP_TYPE_REVERB     = 13,
    DSP_TYPE_ITECHO     = 16,
    DSP_TYPE_COMPRESSOR = 17,
    DSP_TYPE_SFXREVERB  = 18,
};

enum { DSP_EFFECT_VERSION = 0x00010100, DSP_EFFECT_COUNT = 16, DSP_EFFECT_MAX_CHANNELS = 16 };

typedef DSPDescription* (*DSPEffectGetter)();

// The effects in the order the system registers them (a slot of an effect
// not in this build is null and skipped).
extern const DSPEffectGetter kDSPEffectGetters[DSP_EFFECT_COUNT];

// Registers every present effect with the factory, in the order above;
// stops at the first failure and returns it.
AURAL_RESULT DSPEffectsRegister(PluginFactory* factory);

const size_t DSP_EFFECT_STATE_OFFSET = (sizeof(DSPFilter) + 15) & ~(size_t)15;

template <class T>
T* DSPEffectOf(DSPState* state) {
    return state && state->instance ? (T*)((char*)state->instance + DSP_EFFECT_STATE_OFFSET) : nullptr;
}

// Rewinds and zeroes an effect's line (its `line`, `bytes` and `position`).
template <class Fx>
AURAL_RESULT DSPEffectLineReset(DSPState* state) {
    Fx* fx = DSPEffectOf<Fx>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    fx->position = 0;
    if (fx->line)
        memset(fx->line, 0, fx->bytes);
    return AURAL_RESULT_OK;
}

// An effect's callbacks (null where it has none).
struct DSPEffectCallbacks {
    DSP_CREATECALLBACK   create;
    DSP_RELEASECALLBACK  release;
    DSP_RESETCALLBACK    reset;
    DSP_READCALLBACK     read;
    DSP_SETPARAMCALLBACK setParameter;
    DSP_GETPARAMCALLBACK getParameter;
};

// Zero-fills `description`, writes the fields every effect shares and the
// callbacks; returns `description`.
DSPDescription* DSPEffectDescribe(DSPDescription* description, const char* name, int type, DspParameterDesc* parameters,
                                  int count, size_t stateSize, const DSPEffectCallbacks& callbacks);

// Points the library's global record at the unit's (start of every create).
void DSPEffectSelectGlobal(DSPState* state);

// Sets every parameter to its table default through the unit. With
// `stopOnFailure` the first failing code is returned; else codes are ignored.
AURAL_RESULT DSPEffectSetDefaults(DSPState* state, bool stopOnFailure);

// The speaker-mask bits of the first `channels` channels that are set.
uint16_t    DSPEffectActiveMask(const DSPState* state, int channels);
inline bool DSPEffectChannelActive(uint16_t active, int channel) {
    return channel < DSP_EFFECT_MAX_CHANNELS && (active >> channel) & 1;
}

// The common start of a read: true when the block is done (null input, or
// no active channel, when the input is copied); else `*active` holds the
// active channels.
bool DSPEffectReadDone(const DSPState* state, const float* in, float* out, unsigned int frames, int channels,
                       uint16_t* active);

// The software mixer's rate (the system's failure code passed back).
AURAL_RESULT DSPEffectSoftwareRate(DSPState* state, int* rate);

// Writes a stored value and its "%.02f" text (either output may be null).
void DSPEffectGetFloat(float stored, float* value, char* text);

// Writes a stored fraction and its "%.1f" text as a percentage (either
// output may be null).
void DSPEffectGetPercent(float stored, float* value, char* text);

// The `index`th of a get callback's `count` stored values through
// DSPEffectGetFloat (nothing for an index outside the list).
void DSPEffectGetStored(const float* const* stored, int count, int index, float* value, char* text);
template <size_t N>
void DSPEffectGetStored(const float* const (&stored)[N], int index, float* value, char* text) {
    DSPEffectGetStored(stored, (int)N, index, value, text);
}

// The common start of a set callback that needs the mixer's rate: the
// effect's state in `*fx` (AURAL_RESULT_INVALID_PARAM without one) and the
// rate in `*rate` (the system's failure code passed back).
template <class T>
AURAL_RESULT DSPEffectSetStart(DSPState* state, T** fx, int* rate) {
    *fx   = DSPEffectOf<T>(state);
    *rate = 0;
    if (!*fx)
        return AURAL_RESULT_INVALID_PARAM;
    return DSPEffectSoftwareRate(state, rate);
}

// Copies `frames` frames of the whole block.
void DSPEffectCopyBlock(const float* in, float* out, unsigned int frames, int channels);
// Copies every channel that is not active, four frames at a time and then
// the rest.
void DSPEffectCopyInactive(const float* in, float* out, unsigned int frames, int channels, uint16_t active);

// printf-style text of a value into the 32-byte buffer of a get callback
// (nothing for a null buffer).
void DSPEffectText(char* text, const char* format, double value);

// Quarter-wave cosine table shared by the modulated effects: 8192 floats of
// cos(i * 2pi / 32768).
enum { DSP_COSINE_TABLE_LENGTH = 8192 };
void DSPCosineTableFill(float* table);
// cos(2pi x) for a phase x in periods, by the table.
float DSPCosineLookup(const float* table, float x);
// sin(2pi x) as the cosine of x - 0.25.
inline float DSPSineLookup(const float* table, float x) { return DSPCosineLookup(table, x - 0.25f); }

// Effect description getters.
DSPDescription* DSPOscillator_GetDescription();
DSPDescription* DSPDistortion_GetDescription();
DSPDescription* DSPNormalize_GetDescription();
DSPDescription* DSPCompressor_GetDescription();
DSPDescription* DSPSfxReverb_GetDescription();
DSPDescription* DSPLowpass_GetDescription();
DSPDescription* DSPITLowpass_GetDescription();
DSPDescription* DSPHighpass_GetDescription();
DSPDescription* DSPParamEq_GetDescription();
DSPDescription* DSPEcho_GetDescription();
DSPDescription* DSPITEcho_GetDescription();
DSPDescription* DSPFlange_GetDescription();
DSPDescription* DSPChorus_GetDescription();
DSPDescription* DSPReverb_GetDescription();
DSPDescription* DSPPitchShift_GetDescription();

}  // namespace Aural
