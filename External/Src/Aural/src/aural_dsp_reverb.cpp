// "Aural Reverb": a stereo reverberator of eight parallel lowpass-feedback
// combs and four series all-passes per side, with a freeze mode that makes
// the tail an endless loop. The whole network with its delay memory lives in
// the unit object; delay lengths are fixed sample counts (right = left + 23),
// so the reverb is shorter at higher mixer rates.
#include <cstdint>
#include <cstring>

#include "External/Src/Aural/src/aural_dsp_effects.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

namespace {

// Sums the input channels into one feed, sends it through a left and a right filter bank and
// blends both results with the dry signal. ReverbCreate builds the model before a read, ReverbSet
// stores mapped parameter values, and ModelUpdate derives from them the coefficients that
// ReverbRead uses. All this state sits in one FxReverbModel whose filters point into its own
// memory array, so the model must stay at its address once built.
constexpr int kCombs = 8, kAllPasses = 4, kStereoSpread = 23;
constexpr int kCombLengths[kCombs]     = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassLengths[kAllPasses] = {556, 441, 341, 225};
const float kInitialWet                = 1.0f / 3.0f;

// Adds up both sides' delay lines, the right one longer by the spread: 22232 floats for the combs
// and 3218 for the all-passes, 25450 in all. ModelBuild hands out exactly this much, so lengths
// must be changed in the shared tables.
constexpr int MemoryFloats() {
    int total = 0;
    for (int i = 0; i < kCombs; ++i)
        total += 2 * kCombLengths[i] + kStereoSpread;
    for (int i = 0; i < kAllPasses; ++i)
        total += 2 * kAllPassLengths[i] + kStereoSpread;
    return total;
}

struct Comb {
    float  feedback, store, damp1, damp2;
    float* buffer;
    int    size, position;
};

struct AllPass {
    float  feedback;
    float* buffer;
    int    size, position;
};

struct FxReverbModel {
    float   inputGain;
    float   roomSize, feedback;
    float   damping, appliedDamping;
    float   wet, wet1, wet2;
    float   dry;
    float   width;
    float   mode;
    Comb    combs[2][kCombs];
    AllPass allPasses[2][kAllPasses];
    // Backing store for the delay buffers, divided up by ModelBuild.
    float   memory[MemoryFloats()];
};

// Zero and denormal values read as 0.
inline float Flush(float v) {
    uint32_t bits;
    // Copying the bits avoids an aliasing violation. The mask selects the exponent, so infinities
    // and NaN pass through unchanged. Without the flush, a decaying tail would sink into
    // denormals, which are slow on many processors.
    memcpy(&bits, &v, sizeof(bits));
    return (bits & 0x7F800000u) ? v : 0.0f;
}

// Returns the sample written size steps ago, then overwrites it with the input plus the low-passed
// feedback. As damp1 and damp2 add up to 1, the low-pass leaves a constant signal at its level and
// only takes away highs.
inline float CombStep(Comb& c, float x) {
    float out   = Flush(c.buffer[c.position]);
    c.store     = Flush(out * c.damp2 + c.store * c.damp1);
    c.buffer[c.position] = x + c.store * c.feedback;
    if (++c.position >= c.size)
        c.position = 0;
    return out;
}

// With feedback 0.5, an impulse of 1 comes out as -1 at once, then as 1, 0.5, 0.25 and so on at
// intervals of size samples.
inline float AllPassStep(AllPass& a, float x) {
    float b              = Flush(a.buffer[a.position]);
    a.buffer[a.position] = x + b * a.feedback;
    if (++a.position >= a.size)
        a.position = 0;
    return b - x;
}

void ModelUpdate(FxReverbModel* m) {
    // Width sets how much of the opposite side is mixed in. At 1, wet1 is the full wet level and
    // wet2 is 0; at 0, both are half of it and the wet signal is mono.
    m->wet1 = m->wet * (m->width / 2.0f + 0.5f);
    m->wet2 = m->wet * ((1.0f - m->width) / 2.0f);
    if (m->mode >= 0.5f) {
        // Freezing lets the combs recirculate unchanged and shuts out new input. Room size and
        // damping keep their stored values, so leaving the mode brings them back.
        m->feedback       = 1.0f;
        m->appliedDamping = 0.0f;
        m->inputGain      = 0.0f;
    } else {
        m->feedback       = m->roomSize;
        m->appliedDamping = m->damping;
        m->inputGain      = 0.015f;
    }
    for (auto& side : m->combs) {
        for (Comb& c : side) {
            c.feedback = m->feedback;
            c.damp1    = m->appliedDamping;
            c.damp2    = 1.0f - m->appliedDamping;
        }
    }
}

// Stores one parameter; every one but the dry level runs the update.
void ModelSet(FxReverbModel* m, int index, float value) {
    value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    switch (index) {
    // Maps 0 to 1 onto a comb feedback of 0.7 to 0.98, staying below 1 so the tail dies away; 0.5
    // gives 0.84.
    case 0: m->roomSize = value * 0.28f + 0.7f; break;
    case 1: m->damping = value * 0.4f; break;
    case 2: m->wet = value * 3.0f; break;
    case 3: m->dry = value * 2.0f; return;
    // Returns early because no derived coefficient depends on the dry level.
    case 4: m->width = value; break;
    case 5: m->mode = value >= 0.5f ? 1.0f : 0.0f; break;
    default: return;
    }
    ModelUpdate(m);
}

void ModelBuild(FxReverbModel* m) {
    float* memory = m->memory;
    // Left filters come first in memory, then the right ones. The pointer advances by the real
    // size, spread included, so buffers do not overlap.
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < kCombs; ++i) {
            Comb& c    = m->combs[side][i];
            c.size     = kCombLengths[i] + side * kStereoSpread;
            c.buffer   = memory;
            c.position = 0;
            c.store    = 0.0f;
            memory += c.size;
        }
        for (int i = 0; i < kAllPasses; ++i) {
            AllPass& a   = m->allPasses[side][i];
            a.size       = kAllPassLengths[i] + side * kStereoSpread;
            a.buffer     = memory;
            a.position   = 0;
            a.feedback   = 0.5f;
            memory += a.size;
        }
    }
    // The model's own starting levels. The updates in between work on partly set fields; the last
    // one runs with all of them set and decides the coefficients.
    m->wet = kInitialWet * 3.0f;
    ModelUpdate(m);
    m->roomSize = 0.5f * 0.28f + 0.7f;
    ModelUpdate(m);
    m->dry     = 0.0f;
    m->damping = 0.5f * 0.4f;
    ModelUpdate(m);
    m->width = 1.0f;
    ModelUpdate(m);
    m->mode = 0.0f;
    ModelUpdate(m);
    if (m->mode < 0.5f)
        memset(m->memory, 0, sizeof(m->memory));
}

DspParameterDesc sReverbParameters[6] = {
    {0.0f, 1.0f, 0.5f, "Roomsize", "", "Roomsize.  0.0 to 1.0.  Default = 0.5"},
    {0.0f, 1.0f, 0.5f, "Damp", "", "Damp.  0.0 to 1.0.  Default = 0.5"},
    {0.0f, 1.0f, 0.33f, "Wet", "", "Wet mix.  0.0 to 1.0.  Default = 0.33"},
    {0.0f, 1.0f, 0.66f, "Dry", "", "Dry mix.  0.0 to 1.0.  Default = 0.66"},
    {0.0f, 1.0f, 1.0f, "Width", "", "Width.  0.0 to 1.0.  Default = 1.0"},
    {0.0f, 1.0f, 0.0f, "Mode", "", "Mode.  0, 1.  Default = 0"},
};
DSPDescription sReverb;

// Serves as both release and reset: the delay memory is part of the model, so there is nothing
// separate to free, and a reset keeps the tail.
AURAL_RESULT ReverbNothing(DSPState*) { return AURAL_RESULT_OK; }

AURAL_RESULT ReverbCreate(DSPState* state) {
    FxReverbModel* m = DSPEffectOf<FxReverbModel>(state);
    if (!m)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    // Has to come before the defaults, since it writes levels of its own, such as a dry level of
    // 0.
    ModelBuild(m);
    return DSPEffectSetDefaults(state, true);
}

AURAL_RESULT ReverbSet(DSPState* state, int index, float value) {
    FxReverbModel* m = DSPEffectOf<FxReverbModel>(state);
    if (!m)
        return AURAL_RESULT_INVALID_PARAM;
    // One change can rewrite the coefficients of all sixteen combs, so the lock keeps the mixer
    // from running on a half-updated set.
    SystemI* system = state->instance->mSystem;
    if (system)
        system->lockDSP();
    ModelSet(m, index, value);
    if (system)
        system->unlockDSP();
    return AURAL_RESULT_OK;
}

AURAL_RESULT ReverbGet(DSPState* state, int index, float* value, char* text) {
    FxReverbModel* m = DSPEffectOf<FxReverbModel>(state);
    if (!m)
        return AURAL_RESULT_INVALID_PARAM;
    float v = 0.0f;
    switch (index) {
    // Undoes the scaling of ModelSet, so a stored 0.84 reads back as 0.5.
    case 0: v = (m->roomSize - 0.7f) / 0.28f; break;
    case 1: v = m->damping / 0.4f; break;
    case 2: v = m->wet / 3.0f; break;
    case 3: v = m->dry / 2.0f; break;
    case 4: v = m->width; break;
    case 5: {
        bool freeze = m->mode >= 0.5f;
        if (value)
            *value = freeze ? 1.0f : 0.0f;
        if (text)
            strcpy(text, freeze ? "FREEZE" : "NORMAL");
        return AURAL_RESULT_OK;
    }
    default: return AURAL_RESULT_OK;
    }
    if (value)
        *value = v;
    DSPEffectText(text, "%0.2f", v);
    return AURAL_RESULT_OK;
}

// One side's combs and all-passes.
float ReverbSide(FxReverbModel* m, int side, float g) {
    // The combs all get the same feed and their outputs are added; the sum then passes through the
    // all-passes one after another.
    float sum = 0.0f;
    for (Comb& c : m->combs[side])
        sum += CombStep(c, g);
    for (AllPass& a : m->allPasses[side])
        sum = AllPassStep(a, sum);
    return sum;
}

AURAL_RESULT ReverbRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxReverbModel* m = DSPEffectOf<FxReverbModel>(state);
    if (!m || !in || channels <= 0)
        return AURAL_RESULT_OK;
    bool left  = state->speakerMask & 1;
    bool right = channels > 1 ? (state->speakerMask & 2) != 0 : left;  // a mono input feeds both sides
    if (!left && !right) {
        DSPEffectCopyBlock(in, out, frames, channels);
        return AURAL_RESULT_OK;
    }
    // Fills the channels the loop below does not write: those beyond the second, and the inactive
    // one of the pair.
    if (channels > 2 || left != right)
        DSPEffectCopyBlock(in, out, frames, channels);
    for (unsigned int f = 0; f < frames; ++f) {
        const float* x  = in + (size_t)f * channels;
        float*       y  = out + (size_t)f * channels;
        // Both inputs are read before an output is written, so the loop also works when in and out
        // are the same buffer.
        float        xl = x[0];
        float        xr = channels > 1 ? x[1] : x[0];
        float        g  = (xl + xr) * m->inputGain;
        // A side that is switched off is not stepped, so its delay lines stand still and its share
        // of the other side's output is 0.
        float        L  = left ? ReverbSide(m, 0, g) : 0.0f;
        float        R  = right ? ReverbSide(m, 1, g) : 0.0f;
        if (left)
            y[0] = L * m->wet1 + R * m->wet2 + xl * m->dry;
        if (right && channels > 1)
            y[1] = R * m->wet1 + L * m->wet2 + xr * m->dry;
    }
    return AURAL_RESULT_OK;
}

}  // namespace

DSPDescription* DSPReverb_GetDescription() {
    return DSPEffectDescribe(&sReverb, "Aural Reverb", DSP_TYPE_REVERB, sReverbParameters, 6, sizeof(FxReverbModel),
                             {ReverbCreate, ReverbNothing, ReverbNothing, ReverbRead, ReverbSet, ReverbGet});
}

}  // namespace Aural
