// The SFX reverberation network (see the header for its shape).
#include "External/Src/Aural/src/aural_sfx_engine.h"

#include <cmath>
#include <cstring>

#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"

namespace Aural {

namespace {

const char kSrc[] = "External/Src/Aural/lib/sfx/foreverb/aSfxDsp";

const float kAllpassTime[2] = {0.0059f, 0.0077f};

// 2^(floor(log2 n) + 1) for n = rate * seconds + 1.
unsigned int LineSize(int rate, float seconds) {
    unsigned int n     = (unsigned int)((float)rate * seconds) + 1;
    int          power = (int)(log((double)n) / log(2.0));
    return 1u << (power + 1);
}

bool AllocDelay(SfxDelay* d, int rate, float seconds, int line) {
    d->size   = LineSize(rate, seconds);
    d->mask   = d->size - 1;
    d->write  = 0;
    d->buffer = (float*)gGlobal->memPool->calloc(d->size * (unsigned int)sizeof(float), kSrc, line);
    return d->buffer != nullptr;
}

void FreeDelay(SfxDelay* d, int line) {
    if (d->buffer)
        gGlobal->memPool->free(d->buffer, kSrc, line);
    d->buffer = nullptr;
}

void ClearDelay(SfxDelay* d) {
    if (d->buffer)
        memset(d->buffer, 0, d->size * sizeof(float));
}

unsigned int Samples(float seconds, int rate) { return (unsigned int)(seconds * (float)rate); }

// A tap length kept inside a line of `size` samples, at least 1.
unsigned int TapLength(unsigned int length, unsigned int size) {
    if (length < 1)
        return 1;
    return size && length > size ? size : length;
}

void UpdateTap(SfxTap* t, const SfxDelay& d) {
    t->read = (d.write + t->length - 1) & d.mask;
    if (t->length != t->lastLength) {
        t->ramp         = true;
        t->previousRead = (d.write + t->lastLength - 1) & d.mask;
        t->lastLength   = t->length;
    } else {
        t->ramp = false;
    }
}

// One frame of a tap: both positions step down; a ramped tap cross-fades.
float ReadTap(SfxTap* t, const SfxDelay& d, unsigned int j, unsigned int n, float inverse) {
    t->read = (t->read - 1) & d.mask;
    if (!t->ramp)
        return d.buffer[t->read];
    t->previousRead = (t->previousRead - 1) & d.mask;
    return ((float)j * d.buffer[t->read] + (float)(n - j) * d.buffer[t->previousRead]) * inverse;
}

}  // namespace

int ASfxDsp::init(int sampleRate) {
    rate             = sampleRate;
    early.buffer     = nullptr;
    diffusion.buffer = nullptr;
    early.write = diffusion.write = allpass[0].write = allpass[1].write = 0;
    for (SfxLine& l : line) {
        l.delay.buffer = nullptr;
        l.delay.write  = 0;
        l.delay.size = l.delay.mask = 0;
    }
    early.size = early.mask = 0;

    reflectionsTime = 0.04f;
    tap[0].length   = Samples(0.04f, rate);
    setLateTaps(0.06f, 0.0187f, 1.29f, rate);

    float t = 0.005f;
    for (int i = 0; i < SFX_DIFFUSION_TAPS; ++i) {
        diffusionTime[i]   = t;
        diffusionLength[i] = Samples(t, rate);
        diffusionRead[i]   = diffusionLength[i] - 1;
        t *= 1.59f;
    }
    for (int i = 0; i < 2; ++i)
        allpassRead[i] = Samples(kAllpassTime[i], rate) - 1;

    setLineLengths(0.061f, 1.32f, 0.0015f, 1.47f, rate);
    for (SfxLine& l : line) {
        l.lastLength = l.length;
        l.ramp       = false;
    }

    for (int k = 0; k < SFX_LINES; ++k) {
        if (!AllocDelay(&line[k].delay, rate, line[k].time, __LINE__))
            return SFX_ERR_LINES;
    }
    if (!AllocDelay(&early, rate, spreadTime[SFX_DIFFUSION_TAPS - 1] + 0.4f - lateTime, __LINE__))
        return SFX_ERR_EARLY;
    for (int i = 0; i < 2; ++i) {
        if (!AllocDelay(&allpass[i], rate, kAllpassTime[i], __LINE__))
            return SFX_ERR_ALLPASS;
    }
    if (!AllocDelay(&diffusion, rate, diffusionTime[SFX_DIFFUSION_TAPS - 1], __LINE__))
        return SFX_ERR_DIFFUSION;
    // Taps and line positions inside the sizes now known.
    for (SfxTap& p : tap) {
        p.length     = TapLength(p.length, early.size);
        p.lastLength = p.length;
        p.ramp       = false;
    }
    setLineLengths(0.061f, 1.32f, 0.0015f, 1.47f, rate);

    mono       = nullptr;
    monoLength = 0;

    for (SfxLine& l : line) {
        l.gain.set(0.32f);
        l.pass.set(0.4f);
    }
    rotation.set(1.0f);
    normaliser.set(1.0f);
    normaliser.target = 0.25f;
    inputPass.set(0.98f);
    shelfB0 = 1.0f;
    shelfB1 = shelfB2 = shelfA1 = shelfA2 = 0.0f;
    shelfDb                               = 0.0f;
    allpassGain                           = 0.63f;
    reflectionsGain.set(0.0f);
    lateGain.set(0.0f);
    clear();
    return 0;
}

bool ASfxDsp::setBlockSize(unsigned int frames) {
    if (frames == monoLength && mono)
        return false;
    if (mono)
        gGlobal->memPool->free(mono, kSrc, __LINE__);
    mono = frames ? (float*)gGlobal->memPool->alloc(frames * (unsigned int)sizeof(float), kSrc, __LINE__) : nullptr;
    monoLength = mono ? frames : 0;
    return true;
}

void ASfxDsp::clear() {
    if (mono)
        memset(mono, 0, monoLength * sizeof(float));
    ClearDelay(&early);
    ClearDelay(&allpass[0]);
    ClearDelay(&allpass[1]);
    ClearDelay(&diffusion);
    for (SfxLine& l : line)
        ClearDelay(&l.delay);
    input1 = input2 = 0.0f;
    shelf1 = shelf2 = 0.0f;
    memset(lineState, 0, sizeof(lineState));
    memset(scratch, 0, sizeof(scratch));
}

void ASfxDsp::freeAll() {
    if (mono)
        gGlobal->memPool->free(mono, kSrc, __LINE__);
    mono       = nullptr;
    monoLength = 0;
    FreeDelay(&early, __LINE__);
    FreeDelay(&allpass[0], __LINE__);
    FreeDelay(&allpass[1], __LINE__);
    FreeDelay(&diffusion, __LINE__);
    for (SfxLine& l : line)
        FreeDelay(&l.delay, __LINE__);
}

void ASfxDsp::setLateTaps(float lateDelay, float spread, float ratio, int sampleRate) {
    lateTime      = lateDelay;
    tap[1].length = TapLength(Samples(lateDelay, sampleRate), early.size);
    float step    = 1.0f;
    for (int i = 0; i < SFX_DIFFUSION_TAPS; ++i) {
        spreadTime[i]     = lateDelay + spread * step;
        tap[2 + i].length = TapLength(Samples(spreadTime[i], sampleRate), early.size);
        step *= ratio;
    }
}

void ASfxDsp::setReflectionsDelay(float seconds, int sampleRate) {
    reflectionsTime = seconds;
    tap[0].length   = TapLength(Samples(seconds, sampleRate), early.size);
}

void ASfxDsp::setLineLengths(float base, float ratio, float outputBase, float outputRatio, int sampleRate) {
    float time = base, outputTime = outputBase;
    for (SfxLine& l : line) {
        SfxDelay& d    = l.delay;
        l.time         = time;
        l.length       = TapLength((unsigned int)((float)sampleRate * time + 0.5f), d.size);
        l.read         = (d.write + l.length - 1) & d.mask;
        l.outputLength = TapLength((unsigned int)((float)sampleRate * outputTime + 0.5f), d.size);
        l.outputRead   = (d.write + l.outputLength - 1) & d.mask;
        time *= ratio;
        outputTime *= outputRatio;
    }
}

void ASfxDsp::process(const float* in, float* out, int channels, unsigned int frames, int, float dryGain,
                      uint16_t mask) {
    if (!mono || frames > monoLength || channels <= 0) {
        if (in != out)
            memmove(out, in, sizeof(float) * (size_t)frames * (size_t)(channels > 0 ? channels : 0));
        return;
    }
    // Mono sum with the alternating offset that keeps the loops off denormals.
    for (unsigned int j = 0; j < frames; ++j) {
        const float* x      = in + (size_t)j * channels;
        float        offset = (j & 1) ? -1e-15f : 1e-15f;
        float        sum    = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += x[c] + offset;
        mono[j] = sum;
    }

    inputPass.update();
    reflectionsGain.update();
    lateGain.update();
    rotation.update();
    normaliser.update();
    for (SfxTap& t : tap)
        UpdateTap(&t, early);
    for (SfxLine& l : line) {
        SfxDelay& d = l.delay;
        l.gain.update();
        l.pass.update();
        l.read = (d.write + l.length - 1) & d.mask;
        if (l.length != l.lastLength) {
            l.ramp         = true;
            l.previousRead = (d.write + l.lastLength - 1) & d.mask;
            l.lastLength   = l.length;
        } else if (l.gain.ramp) {
            l.ramp         = true;
            l.previousRead = l.read;
        } else {
            l.ramp = false;
        }
    }

    const float inverse    = 1.0f / (float)frames;
    const int   perChannel = channels <= SFX_LINES ? SFX_LINES / channels : 0;
    float       earlyOut[SFX_LINES];
    float       lateOut[SFX_LINES];
    for (unsigned int j = 0; j < frames; ++j) {
        // Input damping pair and the optional low shelf.
        float k = inputPass.at(j, frames, inverse);
        input1  = (1.0f - k) * input1 + k * mono[j];
        input2  = (1.0f - k) * input2 + k * input1;
        float z = input2;
        if (shelfDb != 0.0f) {
            z      = shelfB0 * input2 + shelf1;
            shelf1 = shelfA1 * z + shelfB1 * input2 + shelf2;
            shelf2 = shelfB2 * input2 + shelfA2 * z;
        }
        early.write               = (early.write - 1) & early.mask;
        early.buffer[early.write] = z;

        // Reflections through the all-passes into the diffusion line.
        float e = reflectionsGain.at(j, frames, inverse) * ReadTap(&tap[0], early, j, frames, inverse);
        for (int a = 0; a < 2; ++a) {
            SfxDelay& ap        = allpass[a];
            ap.write            = (ap.write - 1) & ap.mask;
            allpassRead[a]      = (allpassRead[a] - 1) & ap.mask;
            float v             = ap.buffer[allpassRead[a]] - allpassGain * e;
            ap.buffer[ap.write] = allpassGain * v + e;
            e                   = v;
        }
        diffusion.write                   = (diffusion.write - 1) & diffusion.mask;
        diffusion.buffer[diffusion.write] = e;
        earlyOut[0]                       = e;
        for (int i = 0; i < SFX_DIFFUSION_TAPS; ++i) {
            diffusionRead[i] = (diffusionRead[i] - 1) & diffusion.mask;
            earlyOut[i + 1]  = diffusion.buffer[diffusionRead[i]];
        }

        // Late lines: feed, damp.
        float cz   = normaliser.at(j, frames, inverse);
        float late = lateGain.at(j, frames, inverse);
        for (int n = 0; n < SFX_LINES; ++n) {
            SfxLine&  l = line[n];
            SfxDelay& d = l.delay;
            float     u = ReadTap(&tap[n + 1], early, j, frames, inverse);
            l.read      = (l.read - 1) & d.mask;
            float v;
            if (l.ramp) {
                l.previousRead = (l.previousRead - 1) & d.mask;
                v              = ((float)j * l.gain.current * d.buffer[l.read] +
                     (float)(frames - j) * l.gain.previous * d.buffer[l.previousRead]) *
                    inverse;
            } else {
                v = l.gain.current * d.buffer[l.read];
            }
            float s      = cz * (v + late * u);
            float a      = l.pass.at(j, frames, inverse);
            lineState[n] = a * s + (1.0f - a) * lineState[n];
            d.write      = (d.write - 1) & d.mask;
        }

        // Rotation: three butterfly stages, fed back one line along.
        float            t               = rotation.at(j, frames, inverse);
        float*           r               = scratch;
        float*           s0              = lineState;
        static const int kPairs[3][4][2] = {
            {{0, 1}, {2, 3}, {4, 5}, {6, 7}}, {{0, 2}, {1, 3}, {4, 6}, {5, 7}}, {{0, 4}, {1, 5}, {2, 6}, {3, 7}}};
        const float* src = s0;
        for (int stage = 0; stage < 3; ++stage) {
            float* dst = r + stage * 8;
            for (const auto& pq : kPairs[stage]) {
                float p    = src[pq[0]];
                float q    = src[pq[1]];
                dst[pq[0]] = p + t * q;
                dst[pq[1]] = q - t * p;
            }
            src = dst;
        }
        const float* result                       = r + 16;
        line[7].delay.buffer[line[7].delay.write] = result[0];
        for (int n = 0; n < SFX_LINES - 1; ++n)
            line[n].delay.buffer[line[n].delay.write] = result[n + 1];

        // Late outputs at the output taps.
        for (int n = 0; n < SFX_LINES; ++n) {
            SfxLine& l   = line[n];
            l.outputRead = (l.outputRead - 1) & l.delay.mask;
            lateOut[n]   = l.delay.buffer[l.outputRead];
        }

        const float* x = in + (size_t)j * channels;
        float*       y = out + (size_t)j * channels;
        for (int c = 0; c < channels; ++c) {
            if (c >= 16 || !((mask >> c) & 1)) {
                y[c] = x[c];
                continue;
            }
            float earlySum = 0.0f, lateSum = 0.0f;
            for (int m = 0; m < perChannel; ++m) {
                earlySum += earlyOut[c + m * channels];
                lateSum += lateOut[c + m * channels];
            }
            float wet = earlySum + lateSum;
            y[c]      = dryGain != 0.0f ? wet + dryGain * x[c] : wet;
        }
    }
}

}  // namespace Aural
