// "Aural Pitch Shifter": pitch without a change of duration by a phase
// vocoder. Each channel is cut into Hann-windowed frames of N samples
// overlapping four times; every frame's bins become magnitude and true
// frequency, move to bin k x pitch and are resynthesised by accumulating
// phase. The output is the input delayed by 3N/4 samples.
//
// The FFT work area and the per-bin analysis and synthesis arrays are shared
// by every channel of every unit: only the mixing thread reads the units.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "External/Src/Aural/src/aural_dsp_effects.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

namespace {

const char* const kSrc = "External/Src/Aural/src/aural_dsp_pitchshift";

// kBins must hold bins 0 to N / 2 inclusive, which is 2049 at the largest N.
enum { kMaxN = 4096, kBins = 2052 };
const float kPi = 3.14159265358979f;

// All history of one channel. The arrays are sized for the largest N, so a change of FFT size
// needs no new allocation, at the price of about 80 KB a channel.
struct FxPitchShiftChannel {
    float        input[kMaxN];
    float        output[kMaxN];
    float        lastPhase[kBins];
    float        phaseSum[kBins];
    float        accumulator[2 * kMaxN];
    // Points into the owning FxPitchShift, as cosine does; neither is owned here, and ClearChannel
    // sets both again after wiping the struct.
    const float* window;
    // Where the next input sample goes. Once started it runs from the latency, N minus one step,
    // up to N - 1.
    int          position;  // 0: not started
    // Copies of the unit's values. PitchRead sets them before each run, because ClearChannel
    // leaves them zero.
    int          n, log2n;
    const float* cosine;
    // Set by PitchSet when the pitch changes and consumed by ProcessChannel, which then drops the
    // phase history but keeps the buffered audio.
    bool         clearPhase;
};

struct FxPitchShift {
    float                cosine[DSP_COSINE_TABLE_LENGTH];
    float                window[kMaxN];
    float                pitch;
    int                  n;
    int                  overlap;
    // Zero means the output channel count of the software format.
    int                  maxChannels;
    int                  rate;
    // The count last asked for, kept apart from numStates, which tells how many states really
    // exist.
    int                  channels;
    FxPitchShiftChannel* states;
    int                  log2n;
    int                  numStates;
};

// Holds nothing that must survive from one frame to the next, which is what lets the channels
// share it.
struct Scratch {
    float work[2 * kMaxN];
    float analysisMagnitude[kMaxN], analysisFrequency[kMaxN];
    float synthesisMagnitude[kMaxN], synthesisFrequency[kMaxN];
};
Scratch sScratch;

// The first half of a 1024-point Hann window.
const float* HannHalf() {
    // Built once, on the first call. Entry 512 is the peak, hence 513 entries; the falling half is
    // read backwards from the same values.
    static const struct Table {
        float v[513];
        Table() {
            for (int i = 0; i <= 512; ++i)
                v[i] = (float)(0.5 - 0.5 * cos(2.0 * 3.14159265358979323846 * i / 1024.0));
        }
    } table;
    return table.v;
}

void BuildWindow(FxPitchShift* fx) {
    const float* table = HannHalf();
    // The window is applied twice, before the analysis and after the synthesis, so a sample is
    // divided by l squared, N x overlap / 4. With N = 1024 and overlap 4, l is 32 and the product
    // 1 / 1024, which offsets the factor N left by the two unscaled transforms.
    float        l     = sqrtf((float)fx->n * (float)fx->overlap * 0.25f);
    for (int i = 0; i < fx->n; ++i) {
        float w;
        if (fx->n == 1024) {
            w = table[i <= 512 ? i : 1024 - i];
        } else {
            float u    = (float)i * (1024.0f / (float)fx->n);
            int   step = 1;
            if (u > 512.0f) {
                u    = 1024.0f - u;
                step = -1;
            }
            int j = (int)u;
            w     = table[j];
            if (u != (float)j)
                w = table[j] + (table[j + step] - table[j]) * (u - (float)j);
        }
        fx->window[i] = w / l;
    }
}

// The memset also clears the two pointers and the position, so the pointers are put back and the
// next ProcessChannel starts from silence.
void ClearChannel(FxPitchShiftChannel* s, const FxPitchShift* fx) {
    memset(s, 0, sizeof(*s));
    s->window = fx->window;
    s->cosine = fx->cosine;
    memset(&sScratch, 0, sizeof(sScratch));
}

// In place over n complex values; sign -1 forward, +1 inverse; no scaling.
void Fft(float* buffer, int n, int log2n, int sign, const float* cosine) {
    const int size = 2 * n;
    // Bit-reversed reordering, with indices counting floats, two to a complex value. For n = 8, i
    // = 2 (value 1) gives j = 8 (value 4). Swapping only when i < j keeps a pair from being
    // swapped back; the first and last values map to themselves and are skipped.
    for (int i = 2; i < size - 2; i += 2) {
        int j = 0;
        for (int bit = 2; bit < size; bit <<= 1) {
            if (i & bit)
                ++j;
            j <<= 1;
        }
        if (i < j) {
            float t = buffer[i];
            buffer[i] = buffer[j];
            buffer[j] = t;
            t = buffer[i + 1];
            buffer[i + 1] = buffer[j + 1];
            buffer[j + 1] = t;
        }
    }
    // Each pass doubles the group size le, from 4 floats (two complex values) up to the whole
    // buffer; le2 is half a group.
    for (int k = 0, le = 2; k < log2n; ++k) {
        le <<= 1;
        int   le2 = le >> 1;
        float ur = 1.0f, ui = 0.0f;
        float turn = 0.5f / (float)(le2 >> 1);  // the angle pi / (le / 4) in periods
        float wr = DSPCosineLookup(cosine, turn);
        // A quarter turn back turns the cosine lookup into a sine, and sign picks the direction of
        // the transform.
        float wi = (float)sign * DSPCosineLookup(cosine, turn - 0.25f);
        for (int j = 0; j < le2; j += 2) {
            for (int i = j; i < size; i += le) {
                float* p1 = buffer + i;
                float* p2 = buffer + i + le2;
                float  tr = p2[0] * ur - p2[1] * ui;
                float  ti = p2[0] * ui + p2[1] * ur;
                p2[0]     = p1[0] - tr;
                p2[1]     = p1[1] - ti;
                p1[0] += tr;
                p1[1] += ti;
            }
            // Turns the factor (ur, ui) by one step. tr holds the new real part because the line
            // for ui still needs the old one.
            float tr = ur * wr - ui * wi;
            ui       = ur * wi + ui * wr;
            ur       = tr;
        }
    }
}

void ProcessFrame(FxPitchShiftChannel* s, float pitch, int overlap, int rate) {
    // For N = 1024 and overlap 4: half 512, step 256, latency 768.
    const int   n = s->n, half = n / 2, step = n / overlap, latency = n - step;
    const float binWidth = (float)rate / (float)n;
    // How far the phase of bin 1 advances in one step, a quarter turn at overlap 4. Bin k advances
    // k times as far.
    const float expected = 2.0f * kPi * (float)step / (float)n;
    float*      work     = sScratch.work;
    for (int k = 0; k < n; ++k) {
        work[2 * k]     = s->window[k] * s->input[k];
        work[2 * k + 1] = 0.0f;
    }
    Fft(work, n, s->log2n, -1, s->cosine);
    for (int k = 0; k <= half; ++k) {
        float re = work[2 * k], im = work[2 * k + 1];
        // Doubled because only bins 0 to N / 2 are resynthesised, and the mirrored half is left at
        // zero.
        float magnitude = 2.0f * sqrtf(re * re + im * im);
        float phase     = im == 0.0f ? 0.0f : re == 0.0f ? (im > 0 ? kPi / 2 : -kPi / 2) : atan2f(im, re);
        // The change since the last frame, less the advance expected of bin k, shows how far the
        // true frequency lies from the centre of the bin.
        float d         = phase - s->lastPhase[k];
        s->lastPhase[k] = phase;
        d -= (float)k * expected;
        // Takes out the nearest even multiple of pi, which leaves d between -pi and pi. For d = 4,
        // q is 1, made 2, and d becomes -2.28; for d = 7, q is 2 and d becomes 0.72.
        int q = (int)(d / kPi);
        q     = q >= 0 ? q + (q & 1) : q - (q & 1);
        d -= kPi * (float)q;
        // Turns the deviation into hertz. At 48000 Hz and N = 1024 a bin is 46.875 Hz wide, so d =
        // pi / 2 at overlap 4 is one full bin: k = 10 gives 515.6 Hz.
        sScratch.analysisFrequency[k] = (float)k * binWidth + d * (float)overlap * binWidth / (2.0f * kPi);
        sScratch.analysisMagnitude[k] = magnitude;
    }
    // Cleared for each frame because magnitudes are added below, and bins that receive nothing
    // must stay silent.
    memset(sScratch.synthesisMagnitude, 0, sizeof(float) * n);
    memset(sScratch.synthesisFrequency, 0, sizeof(float) * n);
    for (int k = 0; k <= half; ++k) {
        // Rounds to the nearest bin. At pitch 0.5, bins 11 and 12 both land on 6: their magnitudes
        // add and the later frequency stands. At pitch 2, bin 300 would land on 600, above 512,
        // and is dropped.
        int t = (int)((float)k * pitch + 0.5f);
        if (t <= half) {
            sScratch.synthesisFrequency[t] = sScratch.analysisFrequency[k] * pitch;
            sScratch.synthesisMagnitude[t] += sScratch.analysisMagnitude[k];
        }
    }
    for (int k = 0; k <= half; ++k) {
        float& sum = s->phaseSum[k];
        // The reverse of the analysis: the expected advance plus the deviation in bins. For a bin
        // that received nothing the two terms cancel, so its phase stays put.
        sum += (float)k * expected + (sScratch.synthesisFrequency[k] / binWidth - (float)k) * 2.0f * kPi / (float)overlap;
        // Removes whole turns so that the sum does not grow and lose precision. A sum of 7 becomes
        // 0.72, while 4 is under one turn and stays.
        if (sum < -kPi || sum > kPi)
            sum -= (float)(int)(sum / (2.0f * kPi)) * 2.0f * kPi;
        float turn      = sum / (2.0f * kPi);
        work[2 * k]     = sScratch.synthesisMagnitude[k] * DSPCosineLookup(s->cosine, turn);
        work[2 * k + 1] = sScratch.synthesisMagnitude[k] * DSPCosineLookup(s->cosine, turn - 0.25f);
    }
    // Bins 0 to N / 2 fill work up to index n + 1; the rest still holds the forward transform and
    // must be zeroed before the inverse.
    for (int i = n + 2; i < 2 * n; ++i)
        work[i] = 0.0f;
    Fft(work, n, s->log2n, 1, s->cosine);
    for (int k = 0; k < n; ++k)
        s->accumulator[k] += s->window[k] * work[2 * k];
    // The first step of samples has now received all its overlapping frames, so it goes out. The
    // accumulator then shifts down and its tail is cleared for the next frame to add to.
    memcpy(s->output, s->accumulator, sizeof(float) * step);
    memmove(s->accumulator, s->accumulator + step, sizeof(float) * (n - step));
    memset(s->accumulator + (n - step), 0, sizeof(float) * step);
    // Keeps the newest N - step samples at the front; new input continues at index latency.
    memmove(s->input, s->input + step, sizeof(float) * latency);
}

void ProcessChannel(FxPitchShiftChannel* s, const float* in, float* out, unsigned int frames, int stride,
                    float pitch, int overlap, int rate) {
    float level = 0.0f;
    for (unsigned int f = 0; f < frames; ++f)
        level += fabsf(in[(size_t)f * stride]);
    // The test is on the sum over the block, not the mean. A silent block gives zeros and leaves
    // the position, the history and a pending clearPhase as they are.
    if (level < 0.001f) {
        for (unsigned int f = 0; f < frames; ++f)
            out[(size_t)f * stride] = 0.0f;
        return;
    }
    const int latency = s->n - s->n / overlap;
    // Starting at latency treats the samples before the first as zeros, so the first frame is
    // processed after a single step of input.
    if (s->position == 0)
        s->position = latency;
    if (s->clearPhase) {
        memset(s->lastPhase, 0, sizeof(s->lastPhase));
        memset(s->phaseSum, 0, sizeof(s->phaseSum));
        s->clearPhase = false;
    }
    for (unsigned int f = 0; f < frames; ++f) {
        s->input[s->position] = in[(size_t)f * stride];
        // position - latency runs from 0 to step - 1, the part of output that ProcessFrame fills.
        // The value is taken before the call below can replace it.
        float y               = s->output[s->position - latency];
        if (++s->position >= s->n) {
            s->position = latency;
            ProcessFrame(s, pitch, overlap, rate);
        }
        out[(size_t)f * stride] = y;
    }
}

DspParameterDesc sPitchParameters[4] = {
    {0.5f, 2.0f, 1.0f, "Pitch", "x",
     "Pitch value.  0.5 to 2.0.  Default = 1.0. 0.5 = one octave down, 2.0 = one octave up.  1.0 does not change the "
     "pitch."},
    {256.0f, 4096.0f, 1024.0f, "FFT size", "",
     "FFT window size.  256, 512, 1024, 2048, 4096.  Default = 1024.  Increase this to reduce 'smearing'.  This "
     "effect is a warbling sound similar to when an mp3 is encoded at very low bitrates."},
    {1.0f, 32.0f, 4.0f, "Overlap", "",
     "Window overlap.  1 to 32.  Default = 4.  Increase this to reduce 'tremolo' effect.  Increasing it by a factor "
     "of 2 doubles the CPU usage."},
    {0.0f, 16.0f, 0.0f, "Max channels", "channels",
     "Maximum channels supported.  0 to 16.  0 = same as aural's default output polyphony, 1 = mono, 2 = stereo "
     "etc.  See remarks for more.  Default = 0.  It is suggested to leave at 0!"},
};
DSPDescription sPitch;

void FreeStates(FxPitchShift* fx) {
    if (fx->states)
        gGlobal->memPool->free(fx->states, kSrc, __LINE__);
    // Clearing the count with the pointer makes loops over the states do nothing until new ones
    // exist.
    fx->states    = nullptr;
    fx->numStates = 0;
}

AURAL_RESULT PitchRelease(DSPState* state) {
    FxPitchShift* fx = DSPEffectOf<FxPitchShift>(state);
    if (fx)
        FreeStates(fx);
    return AURAL_RESULT_OK;
}

AURAL_RESULT PitchReset(DSPState* state) {
    FxPitchShift* fx = DSPEffectOf<FxPitchShift>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    for (int i = 0; i < fx->numStates; ++i)
        ClearChannel(&fx->states[i], fx);
    return AURAL_RESULT_OK;
}

AURAL_RESULT PitchCreate(DSPState* state) {
    FxPitchShift* fx = DSPEffectOf<FxPitchShift>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    DSPEffectSelectGlobal(state);
    DSPCosineTableFill(fx->cosine);
    // Known values for PitchSet to compare with; the null pointer makes its first call allocate
    // instead of freeing an old block.
    fx->overlap = 4;
    fx->pitch   = 1.0f;
    fx->states  = nullptr;
    return DSPEffectSetDefaults(state, true);
}

AURAL_RESULT PitchSet(DSPState* state, int index, float value) {
    FxPitchShift* fx = DSPEffectOf<FxPitchShift>(state);
    if (!fx || !state->instance->mSystem)
        return AURAL_RESULT_INVALID_PARAM;
    SystemI* system   = state->instance->mSystem;
    float    oldPitch = fx->pitch;
    int      oldN = fx->n, oldOverlap = fx->overlap;
    switch (index) {
    // A pitch of zero would collapse every bin onto bin 0, so it is read as no change.
    case 0: fx->pitch = value == 0.0f ? 1.0f : value; break;
    case 1: {
        // Rounds up to a power of two between 256 and 4096, as the transform needs: 1000 gives
        // 1024, 1025 gives 2048.
        int n = 256;
        while (n < 4096 && (float)n < value)
            n <<= 1;
        fx->n = n;
        break;
    }
    // The overlap stays 4 whatever value comes in, and PitchGet reports 4.
    case 2: fx->overlap = 4; break;
    case 3: fx->maxChannels = (int)value; break;
    default: break;
    }
    // The lock is taken only when the size or channel count changes, since those rebuild or
    // replace the states. The flag keeps it from being taken twice and tells the end whether to
    // release it.
    bool sizeChanged = fx->n != oldN || fx->overlap != oldOverlap;
    bool locked      = false;
    if (sizeChanged) {
        system->lockDSP();
        locked = true;
    }
    int          channels = 0;
    AURAL_RESULT result   = system->getSoftwareFormat(&fx->rate, nullptr, &channels, nullptr, nullptr, nullptr);
    if (result == AURAL_RESULT_OK) {
        if (fx->maxChannels)
            channels = fx->maxChannels;
        bool countChanged = channels != fx->channels;
        if (countChanged && !locked) {
            system->lockDSP();
            locked = true;
        }
        if (sizeChanged) {
            // A new size needs existing states to reset. An earlier successful call, such as one
            // for the pitch, allocates them.
            if (!fx->states) {
                result = AURAL_RESULT_INVALID_HANDLE;
            } else {
                // The old history was laid out for another N, so the new window goes together with
                // a full reset.
                BuildWindow(fx);
                PitchReset(state);
            }
        }
        // Also runs when the count is unchanged but no states exist, so a failed allocation is
        // tried again on the next call.
        if (result == AURAL_RESULT_OK && (countChanged || !fx->states)) {
            FreeStates(fx);
            fx->channels = channels;
            if (channels > 0) {
                fx->states = (FxPitchShiftChannel*)gGlobal->memPool->alloc(
                    (unsigned int)channels * sizeof(FxPitchShiftChannel), kSrc, __LINE__);
                if (!fx->states) {
                    result = AURAL_RESULT_MEMORY;
                } else {
                    // Must be set before PitchReset, which loops over numStates; alloc is not
                    // relied on to zero the block, and the reset initialises it.
                    fx->numStates = channels;
                    PitchReset(state);
                }
            }
        }
        if (result == AURAL_RESULT_OK && fx->pitch != oldPitch)
            for (int i = 0; i < fx->numStates; ++i)
                fx->states[i].clearPhase = true;
        int log2n = 0;
        // Counts the halvings down to 1, so 1024 gives 10, the number of passes in Fft.
        for (int v = fx->n; v > 1; v >>= 1)
            ++log2n;
        fx->log2n = log2n;
    }
    if (locked)
        system->unlockDSP();
    return result;
}

AURAL_RESULT PitchGet(DSPState* state, int index, float* value, char* text) {
    FxPitchShift* fx = DSPEffectOf<FxPitchShift>(state);
    if (!fx)
        return AURAL_RESULT_INVALID_PARAM;
    if (index == 0) {
        DSPEffectGetFloat(fx->pitch, value, text);
        return AURAL_RESULT_OK;
    }
    // Indexed by parameter; slot 0 is a filler because the pitch has returned above.
    const int whole[4] = {0, fx->n, fx->overlap, fx->maxChannels};
    if (index > 0 && index < 4) {
        if (value)
            *value = (float)whole[index];
        // The caller's text buffer must hold 32 characters.
        if (text)
            snprintf(text, 32, "%d", whole[index]);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT PitchRead(DSPState* state, float* in, float* out, unsigned int frames, int channels, int) {
    FxPitchShift* fx     = DSPEffectOf<FxPitchShift>(state);
    uint16_t      active = 0;
    if (!fx || !in)
        return AURAL_RESULT_OK;
    // The mask is asked for last, once the states are known to cover the channels and N has been
    // set. If any test fails, or no channel is active, the block passes through unchanged.
    if (!fx->states || fx->numStates < channels || fx->n < 256 || !(active = DSPEffectActiveMask(state, channels))) {
        DSPEffectCopyBlock(in, out, frames, channels);
        return AURAL_RESULT_OK;
    }
    for (int c = 0; c < channels; ++c) {
        if (!DSPEffectChannelActive(active, c)) {
            for (unsigned int f = 0; f < frames; ++f)
                out[(size_t)f * channels + c] = in[(size_t)f * channels + c];
            continue;
        }
        FxPitchShiftChannel* s = &fx->states[c];
        // Refreshed on every block because a reset zeroes both, and ProcessChannel derives its
        // latency from n.
        s->n                   = fx->n;
        s->log2n               = fx->log2n;
        // The channels stay interleaved: the pointers start at channel c and the stride is the
        // channel count.
        ProcessChannel(s, in + c, out + c, frames, channels, fx->pitch, fx->overlap, fx->rate);
    }
    return AURAL_RESULT_OK;
}

}  // namespace

// The size passed covers only the unit itself; the channel states are a separate block that
// PitchSet allocates and PitchRelease frees.
DSPDescription* DSPPitchShift_GetDescription() {
    return DSPEffectDescribe(&sPitch, "Aural Pitch Shifter", DSP_TYPE_PITCHSHIFT, sPitchParameters, 4,
                             sizeof(FxPitchShift),
                             {PitchCreate, PitchRelease, PitchReset, PitchRead, PitchSet, PitchGet});
}

}  // namespace Aural
