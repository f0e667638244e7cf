// "SFX Reverb": a reverb described by room properties in millibels,
// seconds, percent and hertz, plus a dry level and a low band. Set
// parameter stores a pending value; the next read applies every pending
// value that changed, in a fixed order, converting it into settings of the
// network (aural_sfx_engine.h). Get shows the applied values, so a value
// set since the last read is not visible yet; the dry level acts at once.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "External/Src/Aural/src/aural_dsp_effects.h"
#include "External/Src/Aural/src/aural_sfx_engine.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

namespace {

// Turns room settings into gains, filter poles and delay times for an ASfxDsp engine, which
// processes the audio. Read calls ApplyPending, which copies changed values into the applied set
// and passes them to Update; its helpers write the engine's targets and rerun one another where
// one result depends on another. Create must obtain the rate and initialise the engine first,
// because the conversions use both, and Release frees the engine again.
const double kPi = 3.14159265358979323846;

// The order is shared with sParameters and kClamp, and it is also the order in which ApplyPending
// works. P_DRY must stay first, as loops over the room properties start at P_ROOM.
enum {
    P_DRY,
    P_ROOM,
    P_ROOM_HF,
    P_ROOM_ROLLOFF,
    P_DECAY_TIME,
    P_DECAY_HF_RATIO,
    P_REFLECTIONS,
    P_REFLECTIONS_DELAY,
    P_REVERB,
    P_REVERB_DELAY,
    P_DIFFUSION,
    P_DENSITY,
    P_HF_REFERENCE,
    P_ROOM_LF,
    P_LF_REFERENCE,
    P_COUNT
};

// Room properties, indexed by parameter (P_DRY unused); whole-number
// properties hold whole values.
struct SfxProperties {
    float value[P_COUNT];
};

struct FxSfxReverb {
    // The dry level in millibels as set, and below it the linear gain made from it.
    float         dryLevel;
    float         dryGain;
    SfxProperties applied;
    SfxProperties pending;
    bool          changed;
    int           rate;
    // Speaker mask of the last processed block, which lets Read notice when its channels go
    // silent.
    uint16_t      lastMask;
    int           rotationExponent;
    ASfxDsp       engine;
};

bool IsWhole(int index) {
    return index == P_ROOM || index == P_ROOM_HF || index == P_REFLECTIONS || index == P_REVERB || index == P_ROOM_LF;
}

DspParameterDesc sParameters[P_COUNT] = {
    {-10000.0f, 0.0f, 0.0f, "Dry Level", "mB", "Dry Level"},
    {-10000.0f, 0.0f, -10000.0f, "Room", "mB", "Room"},
    {-10000.0f, 0.0f, 0.0f, "Room HF", "mB", "Room HF"},
    {0.0f, 10.0f, 0.0f, "Room Rolloff", "", "Room Rolloff Factor"},
    {0.1f, 20.0f, 1.0f, "Decay Time", "s", "Decay Time"},
    {0.1f, 2.0f, 0.5f, "Decay HF Ratio", "", "Decay HF Ratio"},
    {-10000.0f, 1000.0f, -10000.0f, "Reflections", "mB", "Reflections"},
    {0.0f, 0.3f, 0.02f, "Reflect Delay", "", "Reflections Delay"},
    {-10000.0f, 2000.0f, 0.0f, "Reverb", "mB", "Reverb"},
    {0.0f, 0.1f, 0.04f, "Reverb Delay", "s", "Reverb Delay"},
    {0.0f, 100.0f, 100.0f, "Diffusion", "%", "Diffusion"},
    {0.0f, 100.0f, 100.0f, "Density", "%", "Density"},
    {20.0f, 20000.0f, 5000.0f, "HF Reference", "Hz", "HF Reference"},
    {-10000.0f, 0.0f, 0.0f, "Room LF", "mB", "Room LF"},
    {20.0f, 1000.0f, 250.0f, "LF Reference", "Hz", "LF Reference"},
};
DSPDescription sDescription;

// Clamps in the applied set, as get then reports them.
const float kClamp[P_COUNT][2] = {
    {0, 0},         {-10000, 0}, {-10000, 0}, {0, 0},   {0.1f, 10000}, {0.1f, 2},   {-10000, 1000}, {0, 0.3f},
    {-10000, 2000}, {0, 0.1f},   {0, 100},    {0, 100}, {20, 20000},   {-10000, 0}, {20, 1000},
};

// Writes the limited value back into the applied set, so later conversions and GetParameter see
// it. Rolloff and dry level are left out, since their 0 to 0 rows would force them to 0.
float Clamped(FxSfxReverb* fx, int index) {
    float& v = fx->applied.value[index];
    if (index != P_ROOM_ROLLOFF && index != P_DRY) {
        if (v < kClamp[index][0])
            v = kClamp[index][0];
        if (v > kClamp[index][1])
            v = kClamp[index][1];
    }
    return v;
}

// The pole of a one-pole low-pass (1 - c) / (1 - c z^-1) whose gain at `f`
// is `g`.
float Damping(double g, double f, int rate) {
    if (g > 1.0)
        g = 1.0;
    // Leaves before the division below, where a would be 0.
    if (g == 1.0)
        return 0.0f;
    // Setting the squared gain of the filter at f equal to g squared gives a*c*c + b*c + a = 0.
    // The two roots multiply to 1, and the one taken is the smaller, stable one. For g squared of
    // 0.5 at a quarter of the rate, a is -0.5, b is 2 and c comes to about 0.268.
    double a = g * g - 1.0;
    double b = 2.0 * (1.0 - g * g * cos(2.0 * kPi * f / rate));
    double d = b * b - 4.0 * a * a;
    if (d < 0.0)
        d = 0.0;
    double c = (sqrt(d) - b) / (2.0 * a);
    if (c < 0.0)
        c = 0.0;
    if (c > 0.99)
        c = 0.99;
    return (float)c;
}

void Update(FxSfxReverb* fx, int index);

void UpdateReflections(FxSfxReverb* fx) {
    float room                        = fx->applied.value[P_ROOM];
    float refl                        = Clamped(fx, P_REFLECTIONS);
    // Millibels times 0.01 are decibels, and times 0.05 the exponent of an amplitude. Room -1000
    // with reflections 0 gives 0.316, times 0.354 is about 0.112.
    fx->engine.reflectionsGain.target = (float)(sqrt(0.125) * pow(10.0, (room + refl) * 0.01 * 0.05));
}

void UpdateReverb(FxSfxReverb* fx) {
    float  room = fx->applied.value[P_ROOM];
    float  rev  = Clamped(fx, P_REVERB);
    double g    = pow(10.0, (room + rev) * 0.01 * 0.05);
    // The mean squared line gain m is the share of energy kept per round trip, and f is the sum 1
    // + m + m*m and so on, or 1 / (1 - m). Dividing by its root keeps the late level steady as the
    // decay time changes: for m = 0.75, f is 4 and the gain is halved.
    double m    = 0.0;
    for (const SfxLine& l : fx->engine.line)
        m += (double)l.gain.target * l.gain.target;
    m /= SFX_LINES;
    double f = m == 1.0 ? 1.0 : m / (1.0 - m) + 1.0;
    if (f > 0.0)
        g /= sqrt(f);
    fx->engine.lateGain.target = (float)(sqrt(0.125) * g);
}

void UpdateDecay(FxSfxReverb* fx) {
    float decay = Clamped(fx, P_DECAY_TIME);
    float ratio = Clamped(fx, P_DECAY_HF_RATIO);
    float hf    = fx->applied.value[P_HF_REFERENCE];
    for (SfxLine& l : fx->engine.line) {
        // A line must lose 60 dB in the decay time, so its loss per pass follows from its length.
        // At 0.05 s and a decay of 1 s this is -3 dB, a gain of about 0.708.
        double level  = -60.0 * l.time / decay;
        l.gain.target = (float)pow(10.0, level / 20.0);
        // The extra loss at the HF reference. In the same line a ratio of 0.5 asks for -6 dB, so
        // the filter adds -3 dB. Ratios above 1 would need a boost, which Damping cuts to no
        // filtering.
        double high   = -60.0 * l.time / (ratio * decay) - level;
        l.pass.target = 1.0f - Damping(pow(10.0, high / 20.0), hf, fx->rate);
    }
    // The late gain is computed from the line gains just written, so it has to come last.
    UpdateReverb(fx);
}

void UpdateRoomLF(FxSfxReverb* fx) {
    ASfxDsp& e  = fx->engine;
    double   db = Clamped(fx, P_ROOM_LF) * 0.01;
    // The constant is ln(10) / 40, so A is the square root of the shelf's amplitude gain. For
    // -2000 mB, or -20 dB, it is about 0.316.
    double   A  = exp(db * 0.057564627);
    double   K  = tan(kPi * fx->applied.value[P_LF_REFERENCE] / fx->rate);
    double   V  = K / A;
    double   N  = 1.0 / (V * V + 1.4142135 * V + 1.0);
    // Low shelf of second order. At 0 Hz the gain is K*K / (V*V), which is A squared, and at half
    // the sample rate it is 1, so only the lows change. The A coefficients are stored with their
    // sign turned, ready to be added.
    e.shelfB0   = (float)((K * K + 1.4142135 * K + 1.0) * N);
    e.shelfB1   = (float)(2.0 * (K * K - 1.0) * N);
    e.shelfB2   = (float)((K * K - 1.4142135 * K + 1.0) * N);
    e.shelfA1   = (float)(-2.0 * (V * V - 1.0) * N);
    e.shelfA2   = (float)(-(V * V - 1.4142135 * V + 1.0) * N);
    e.shelfDb   = (float)db;
}

void Update(FxSfxReverb* fx, int index) {
    ASfxDsp& e = fx->engine;
    float    v = Clamped(fx, index);
    switch (index) {
    case P_ROOM:
        UpdateReflections(fx);
        UpdateReverb(fx);
        break;
    case P_ROOM_HF: {
        double g           = pow(10.0, v * 0.005 * 0.05);
        e.inputPass.target = 1.0f - Damping(sqrt(g), fx->applied.value[P_HF_REFERENCE], fx->rate);
        break;
    }
    case P_ROOM_ROLLOFF: break;
    case P_DECAY_TIME:
    case P_DECAY_HF_RATIO: UpdateDecay(fx); break;
    case P_REFLECTIONS: UpdateReflections(fx); break;
    case P_REFLECTIONS_DELAY:
        e.setReflectionsDelay(v, fx->rate);
        // The late taps are placed after the reflections delay, so they move with it: 0.02 s plus
        // a reverb delay of 0.04 s puts them at 0.06 s.
        Update(fx, P_REVERB_DELAY);
        break;
    case P_REVERB: UpdateReverb(fx); break;
    case P_REVERB_DELAY: e.setLateTaps(v + fx->applied.value[P_REFLECTIONS_DELAY], 0.0187f, 1.29f, fx->rate); break;
    case P_DIFFUSION: {
        // Full diffusion is an angle of 45 degrees, where the tangent is 1; at 0 it is 0. The
        // cosine factor makes up for the level the rotation adds, once for each doubling in the
        // number of lines.
        double angle        = v * 0.01 * 0.7853982;
        e.rotation.target   = (float)tan(angle);
        e.normaliser.target = (float)pow(cos(angle), fx->rotationExponent);
        break;
    }
    case P_DENSITY: {
        double density = v * 0.01;
        // The cube keeps lines short over much of the range: 50 percent gives 0.2125, which is
        // about 0.013 s after the scaling below.
        double b       = density * density * density * 0.9 + 0.1;
        if (b < 0.1)
            b = 0.1;
        if (b > 1.0)
            b = 1.0;
        e.setLineLengths((float)(b * 0.061), 1.32f, 0.0015f, 1.47f, fx->rate);
        // Decay gains depend on the line times, so new lengths need new gains to keep the same
        // decay time.
        UpdateDecay(fx);
        break;
    }
    case P_HF_REFERENCE:
        // Both the room filter and the line filters are tuned to this frequency.
        Update(fx, P_ROOM_HF);
        UpdateDecay(fx);
        break;
    case P_ROOM_LF:
    case P_LF_REFERENCE: UpdateRoomLF(fx); break;
    default: break;
    }
}

void ApplyPending(FxSfxReverb* fx) {
    for (int i = P_ROOM; i < P_COUNT; ++i) {
        if (fx->pending.value[i] != fx->applied.value[i]) {
            // Stored before Update, which reads the applied set. A step may still see the old
            // value of a later property; that is settled when the later one has its turn, as HF
            // reference reruns the decay.
            fx->applied.value[i] = fx->pending.value[i];
            Update(fx, i);
        }
    }
    fx->changed = false;
}

unsigned int BlockLength(DSPState* state) {
    unsigned int length = 0;
    if (state->instance->mSystem)
        state->instance->mSystem->getDSPBufferSize(&length, nullptr);
    return length;
}

// Under the DSP lock: a reset from the caller's thread may reallocate the
// mono buffer the mixing thread reads.
AURAL_RESULT Reset(DSPState* state) {
    FxSfxReverb* fx = DSPEffectOf<FxSfxReverb>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    SystemI* system = state->instance->mSystem;
    // Remembers whether the lock was obtained, so that it is released only in that case.
    bool     locked = system && system->lockDSP() == AURAL_RESULT_OK;
    fx->engine.setBlockSize(BlockLength(state));
    fx->engine.clear();
    if (locked)
        system->unlockDSP();
    return AURAL_RESULT_OK;
}

AURAL_RESULT Release(DSPState* state) {
    FxSfxReverb* fx = DSPEffectOf<FxSfxReverb>(state);
    if (fx)
        fx->engine.freeAll();
    return AURAL_RESULT_OK;
}

AURAL_RESULT Create(DSPState* state) {
    FxSfxReverb* fx = DSPEffectOf<FxSfxReverb>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    // All bits set, so a first block without active channels also clears the engine.
    fx->lastMask        = 0xFFFF;
    AURAL_RESULT result = DSPEffectSoftwareRate(state, &fx->rate);
    if (result != AURAL_RESULT_OK)
        return result;
    fx->changed = false;
    if (fx->engine.init(fx->rate) != 0) {
        fx->engine.freeAll();
        return AURAL_RESULT_MEMORY;
    }
    fx->engine.setBlockSize(BlockLength(state));
    fx->engine.lineCount = SFX_LINES;
    // Base-2 logarithm of the line count; adding 0.5 guards against a quotient just below the
    // whole number being cut down.
    fx->rotationExponent = (int)(log((double)SFX_LINES) / log(2.0) + 0.5);
    fx->engine.clear();
    result = DSPEffectSetDefaults(state, true);
    if (result != AURAL_RESULT_OK) {
        fx->engine.freeAll();
        return result;
    }
    fx->changed = false;
    fx->applied = fx->pending;
    // Runs for all room properties instead of going through ApplyPending, which would skip those
    // equal to the applied value and leave their engine settings unset.
    for (int i = P_ROOM; i < P_COUNT; ++i)
        Update(fx, i);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SetParameter(DSPState* state, int index, float value) {
    FxSfxReverb* fx = DSPEffectOf<FxSfxReverb>(state);
    if (!fx || index < 0 || index >= P_COUNT)
        return AURAL_RESULT_INVALID_PARAM;
    if (index == P_DRY) {
        fx->dryLevel = value;
        // Millibels to linear gain: -2000 gives 0.1.
        fx->dryGain  = (float)pow(10.0, value * 0.0005);
        return AURAL_RESULT_OK;
    }
    // Rounds to the nearest whole number, halves away from zero, since the cast alone cuts toward
    // zero: -150.5 becomes -151.
    if (IsWhole(index))
        value = (float)(int)(value >= 0.0f ? value + 0.5f : value - 0.5f);
    fx->pending.value[index] = value;
    fx->changed              = true;
    return AURAL_RESULT_OK;
}

AURAL_RESULT GetParameter(DSPState* state, int index, float* value, char* text) {
    FxSfxReverb* fx = DSPEffectOf<FxSfxReverb>(state);
    if (!fx || index < 0 || index >= P_COUNT)
        return AURAL_RESULT_INVALID_PARAM;
    float v = index == P_DRY ? fx->dryLevel : fx->applied.value[index];
    if (value)
        *value = v;
    if (text) {
        if (IsWhole(index))
            snprintf(text, 32, "%d", (int)v);
        else
            DSPEffectText(text, "%f", v);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT Read(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxSfxReverb* fx = DSPEffectOf<FxSfxReverb>(state);
    if (!in || !fx)
        return AURAL_RESULT_OK;
    uint16_t active = DSPEffectActiveMask(state, channels);
    if (!active) {
        DSPEffectCopyBlock(in, out, frames, channels);
        // One bit for each channel, so stereo gives 3; from 16 channels on, the whole mask.
        uint16_t used = channels >= 16 ? 0xFFFF : (uint16_t)((1u << channels) - 1);
        // Clears the tail once when the channels go silent, so old sound does not return when they
        // are switched on again. Storing the new mask first keeps the following silent blocks from
        // resetting again.
        if (fx->lastMask & used) {
            fx->lastMask = state->speakerMask;
            Reset(state);
        }
        return AURAL_RESULT_OK;
    }
    fx->lastMask = state->speakerMask;
    // Applied between blocks, so a whole block is processed with one set of targets. Changes made
    // while the effect is passed through wait until here.
    if (fx->changed)
        ApplyPending(fx);
    fx->engine.process(in, out, channels, frames, fx->rate, fx->dryGain, state->speakerMask);
    return AURAL_RESULT_OK;
}

}  // namespace

DSPDescription* DSPSfxReverb_GetDescription() {
    return DSPEffectDescribe(&sDescription, "SFX Reverb", DSP_TYPE_SFXREVERB, sParameters, P_COUNT, sizeof(FxSfxReverb),
                             {Create, Release, Reset, Read, SetParameter, GetParameter});
}

}  // namespace Aural
