// The sound library's built-in effects: nanoseconds per stereo frame at
// 48 kHz in 1024-frame blocks, each effect with its default parameters on
// noise (the SFX reverb also as a hall, the ParamEQ at +6 dB and the pitch
// shifter an octave up, so that neither runs as a pass-through), beside,
// when tools/build-sox-ref.sh has built it, the matching libsox effect on
// the same input in the same run. Ratio = reference time / our time (above
// 1 is faster). Goals: >= 1 for the filters, the echoes and the comb
// reverb, >= 0.5 for the SFX reverb against libsox's reverb; the others are
// shown. libsox is given its input already as its 32-bit samples, and an
// effect that works on one channel at a time runs as two flows on split
// buffers, as its effects chain does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "BenchTime.h"
#include "External/Src/Aural/src/aural_dsp_effects.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_systemi.h"

#if defined(SK_REF_SOX)
extern "C" {
#include <sox.h>
}
#endif

using namespace Aural;

static const unsigned int kBlock    = 1024;
static const double       kRate     = 48000;
static const unsigned int kChannels = 2;

// One of our effects beside its reference: the libsox effects run in turn
// (the pitch shift is libsox's pitch followed by the rate change back to
// 48 kHz, as its command line chains them) and a goal, 0 when shown only.
struct RefStage {
    const char*              name;
    std::vector<const char*> args;
};
struct EffectRow {
    const char*           ours;
    std::vector<RefStage> reference;
    double                goal;
};

static const EffectRow kRows[] = {
    {"Aural ParamEQ", {{"equalizer", {"8000", "1o", "6.02"}}}, 1.0},
    {"Aural Highpass", {{"highpass", {"5000", "1q"}}}, 1.0},
    {"Aural Lowpass", {{"lowpass", {"5000", "1q"}}}, 1.0},
    {"Aural IT Lowpass", {{"lowpass", {"5000", "1q"}}}, 1.0},
    {"Aural Lowpass Simple", {{"lowpass", {"-1", "5000"}}}, 1.0},
    {"Aural Echo", {{"echo", {"1", "1", "500", "0.5"}}}, 1.0},
    {"Aural IT Echo", {{"echo", {"1", "1", "500", "0.5"}}}, 1.0},
    {"Aural Flange", {{"flanger", {"0", "2", "0", "71", "0.1"}}}, 0},
    {"Aural Chorus",
     {{"chorus",
       {"0.5", "0.9", "40", "0.5", "0.8", "1.2", "-s", "40", "0.5", "0.8", "1.2", "-t", "40", "0.5", "0.8", "1.2",
        "-s"}}},
     0},
    {"Aural Reverb", {{"reverb", {}}}, 1.0},
    {"SFX Reverb", {{"reverb", {}}}, 0.5},
    {"SFX Reverb (hall)", {{"reverb", {}}}, 0},
    {"Aural Compressor", {{"compand", {"0.05,0.05", "-60,-60,0,0"}}}, 0},
    {"Aural Pitch Shifter", {{"pitch", {"1200"}}, {"rate", {"48000"}}}, 0},
};

static const EffectRow* RowOf(const char* name) {
    for (const EffectRow& row : kRows)
        if (!strcmp(row.ours, name))
            return &row;
    return nullptr;
}

#if defined(SK_REF_SOX)
// A started libsox effect with its flows (one, or one per channel).
struct SoxStage {
    std::vector<sox_effect_t>              flows;
    std::vector<std::vector<sox_sample_t>> split, splitOut;
};

class SoxReference {
public:
    // Starts the effects of row; false (and a message) when libsox refuses.
    bool Start(const EffectRow& row) {
        double rate = kRate;
        for (const RefStage& s : row.reference) {
            const sox_effect_handler_t* handler = sox_find_effect(s.name);
            if (!handler) {
                printf("libsox has no effect \"%s\"\n", s.name);
                return false;
            }
            sox_effect_t* effect = sox_create_effect(handler);
            if (sox_effect_options(effect, (int)s.args.size(), (char* const*)s.args.data()) != SOX_SUCCESS) {
                printf("libsox refuses the options of \"%s\"\n", s.name);
                return false;
            }
            effect->in_signal.rate      = rate;
            effect->in_signal.channels  = kChannels;
            effect->in_signal.precision = 32;
            effect->out_signal          = effect->in_signal;
            if (!strcmp(s.name, "rate"))
                effect->out_signal.rate = kRate;
            size_t flows   = (effect->handler.flags & SOX_EFF_MCHAN) ? 1 : kChannels;
            effect->flows  = flows;
            if (effect->handler.start(effect) != SOX_SUCCESS) {
                printf("libsox's \"%s\" does not start (or would pass the input through)\n", s.name);
                return false;
            }
            SoxStage stage;
            stage.flows.push_back(*effect);
            for (size_t f = 1; f < flows; ++f) {
                sox_effect_t copy = *effect;
                copy.flow         = f;
                copy.priv         = malloc(effect->handler.priv_size);
                memcpy(copy.priv, effect->priv, effect->handler.priv_size);
                if (copy.handler.start(&copy) != SOX_SUCCESS) {
                    printf("libsox's \"%s\" does not start a second flow\n", s.name);
                    return false;
                }
                stage.flows.push_back(copy);
            }
            stage.split.resize(flows);
            stage.splitOut.resize(flows);
            rate = effect->out_signal.rate;
            m_stages.push_back(stage);
        }
        return true;
    }

    // Runs one block through the stages.
    void Run(const std::vector<sox_sample_t>& block) {
        m_in = block;
        for (SoxStage& stage : m_stages) {
            m_out.clear();
            if (stage.flows.size() == 1) {
                Flow(&stage.flows[0], m_in, m_out);
            } else {
                size_t flows = stage.flows.size(), frames = m_in.size() / flows, least = (size_t)-1;
                for (size_t f = 0; f < flows; ++f) {
                    stage.split[f].resize(frames);
                    for (size_t i = 0; i < frames; ++i)
                        stage.split[f][i] = m_in[i * flows + f];
                    stage.splitOut[f].clear();
                    Flow(&stage.flows[f], stage.split[f], stage.splitOut[f]);
                    least = stage.splitOut[f].size() < least ? stage.splitOut[f].size() : least;
                }
                m_out.resize(least * flows);
                for (size_t f = 0; f < flows; ++f)
                    for (size_t i = 0; i < least; ++i)
                        m_out[i * flows + f] = stage.splitOut[f][i];
            }
            m_in.swap(m_out);
        }
        m_produced += m_in.size();
    }

    size_t Produced() const { return m_produced; }

private:
    // Feeds all of in to one flow, appending what it gives to out.
    static void Flow(sox_effect_t* effect, const std::vector<sox_sample_t>& in, std::vector<sox_sample_t>& out) {
        static std::vector<sox_sample_t> s_buffer(kBlock * kChannels * 8);
        size_t                           done = 0;
        while (done < in.size()) {
            size_t taken = in.size() - done, given = s_buffer.size();
            effect->handler.flow(effect, in.data() + done, s_buffer.data(), &taken, &given);
            out.insert(out.end(), s_buffer.begin(), s_buffer.begin() + given);
            if (!taken && !given)
                break;
            done += taken;
        }
    }

    std::vector<SoxStage>     m_stages;
    std::vector<sox_sample_t> m_in, m_out;
    size_t                    m_produced = 0;
};
#endif

// Nanoseconds per frame of a block rate.
static double Ns(double blocksPerSecond) { return 1e9 / (blocksPerSecond * kBlock); }

static void Measure(const char* name, DSPI* unit, const std::vector<float>& in, std::vector<float>& out,
                    const std::vector<int32_t>& samples) {
    unit->mState.instance = unit;
    auto ours = [&] { unit->mDescription.read(&unit->mState, (float*)in.data(), out.data(), kBlock, 2, 2); };
    const EffectRow* row = RowOf(name);
#if defined(SK_REF_SOX)
    if (row) {
        SoxReference reference;
        if (!reference.Start(*row)) {
            printf("%-24s\n", name);
            BenchFail("a libsox reference effect does not start");
            return;
        }
        double oursRate = 0, refRate = 0;
        RatePair(ours, [&] { reference.Run(samples); }, &oursRate, &refRate);
        if (!reference.Produced()) {
            printf("%-24s\n", name);
            BenchFail("a libsox reference effect gives no output");
            return;
        }
        double ratio = oursRate / refRate;
        std::string label;
        for (const RefStage& s : row->reference)
            label += (label.empty() ? "" : "+") + std::string(s.name);
        printf("%-24s %10.2f  %-10s %10.2f  ", name, Ns(oursRate), label.c_str(), Ns(refRate));
        if (row->goal > 0)
            BenchRatio(ratio, row->goal);
        else
            printf("ratio %.2f (shown)", ratio);
        printf("\n");
        return;
    }
#else
    (void)row;
    (void)samples;
#endif
    printf("%-24s %10.2f\n", name, Ns(Rate(ours)));
}

int main() {
    System* handle = nullptr;
    System_Create(&handle);
    SystemI* system = (SystemI*)handle;
    system->setOutput(AURAL_OUTPUTTYPE_NOSOUND_NRT);
    system->setSoftwareFormat((int)kRate, AURAL_FORMAT_PCM16, 6);
    system->setDSPBufferSize(kBlock, 4);
    if (system->init(32, 0, nullptr) != AURAL_RESULT_OK) {
        printf("aural_effects: the sound system does not start\n");
        return 1;
    }
#if defined(SK_REF_SOX)
    if (sox_init() != SOX_SUCCESS) {
        BenchFail("libsox does not start");
        return BenchGoalSummary();
    }
    // Its warnings about the gains chosen above are not results.
    sox_get_globals()->verbosity = 1;
#endif
    std::mt19937                          gen(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float>                    in(kBlock * kChannels), out(kBlock * kChannels);
    std::vector<int32_t>                  samples(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        in[i]      = noise(gen);
        samples[i] = (int32_t)(in[i] * 2147483647.0);
    }

    printf("stereo, 48 kHz, 1024-frame blocks; ns per frame (ratio = libsox time / ours)\n");
    printf("%-24s %10s  %-10s %10s\n", "effect", "ours", "libsox", "ns/frame");
    int count = 0;
    system->mPluginFactory->getNumDSPs(&count);
    for (int i = 0; i < count; ++i) {
        DSPDescription* d = nullptr;
        if (system->mPluginFactory->getDSP(i, &d) != AURAL_RESULT_OK || d->type == 0 || d->channels != 0)
            continue;
        DSPI* unit = nullptr;
        if (system->createDSPByType(d->type, &unit) != AURAL_RESULT_OK)
            continue;
        if (d->type == DSP_TYPE_PARAMEQ)
            unit->setParameter(2, 2.0f);
        if (d->type == DSP_TYPE_PITCHSHIFT)
            unit->setParameter(0, 2.0f);
        Measure(d->name, unit, in, out, samples);
        if (d->type == DSP_TYPE_SFXREVERB) {
            const float hall[][2] = {{1, -1000}, {2, -100}, {4, 1.49f}, {6, -2602}, {8, 200}};
            for (const auto& p : hall)
                unit->setParameter((int)p[0], p[1]);
            Measure("SFX Reverb (hall)", unit, in, out, samples);
        }
        unit->release();
    }
    system->release();
#if defined(SK_REF_SOX)
    sox_quit();
#else
    BenchFail("the libsox reference is not built (tools/build-sox-ref.sh)");
#endif
    return BenchGoalSummary();
}
