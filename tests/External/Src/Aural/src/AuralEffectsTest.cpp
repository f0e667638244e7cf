// The sound library's built-in effects: the registry's order, parameter
// texts, defaults and clamps, channels left out by the speaker mask, and each
// effect's output against its numpy model (bin/aural/effects/*.aefx, written
// by tools/make-aural-effect-models.py).
#include "External/Src/Aural/src/aural_dsp_effects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AuralTestSystem.h"
#include "TestWait.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// One expected registry row. A channels value of 0 stands for an effect that takes its channel
// count from the caller; the mask test runs only on such rows.
struct EffectRow {
    const char* name;
    int         type;
    int         parameters;
    int         channels;
};

// Every effect in registration order.
const EffectRow kOrder[DSP_EFFECT_COUNT] = {
    {"Aural Oscillator", 2, 2, 1},      {"Aural Lowpass", 3, 2, 0},        {"Aural IT Lowpass", 4, 2, 0},
    {"Aural Lowpass Simple", 19, 1, 0}, {"Aural Highpass", 5, 2, 0},       {"Aural Echo", 6, 5, 0},
    {"Aural Flange", 7, 4, 0},          {"Aural Distortion", 8, 1, 0},     {"Aural Normalize", 9, 3, 0},
    {"Aural ParamEQ", 10, 3, 0},        {"Aural Pitch Shifter", 11, 4, 0}, {"Aural Chorus", 12, 8, 0},
    {"Aural Reverb", 13, 6, 0},         {"Aural IT Echo", 16, 5, 0},       {"Aural Compressor", 17, 4, 0},
    {"SFX Reverb", 18, 15, 0},
};

class Effects : public testing::Test {
protected:
    // Runs after a failed ASSERT as well, so a test that returns early still gives up its units
    // and its system.
    void TearDown() override { close(); }

    // Replaces the fixture's system, so unit pointers taken before this call must not be used
    // after it. The block size has to be chosen here, before make() is called, because make()
    // opens a system with the default of 1024 frames when there is none.
    void open(unsigned int block = 1024) {
        close();
        TestSystemSetup setup;
        setup.block = block;
        mSystem     = MakeTestSystem(setup);
    }
    // open() calls this before a first system exists too, so ReleaseTestSystem is handed a null
    // system and an empty list in that case.
    void close() { ReleaseTestSystem(mSystem, mUnits); }
    // Creates a unit and leaves it to close() to release; tests do not release it themselves. A
    // failed creation is recorded without stopping the test, and the pointer can then be null,
    // which is why callers assert on it before use.
    DSPI* make(int type) {
        if (!mSystem)
            open();
        DSPI* unit = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->createDSPByType(type, &unit)) << type;
        if (unit)
            mUnits.push_back(unit);
        return unit;
    }
    // Runs one block through the effect's own read callback, past the mixer and the graph. Input
    // and output are interleaved and have the same channel count. ASSERT_EQ returns from this
    // helper only, so the calling test carries on after a failure here.
    static void read(DSPI* unit, const float* in, float* out, unsigned int frames, int channels) {
        // The callback gets the state, not the unit, so the state has to point back at the unit
        // before the call.
        unit->mState.instance = unit;
        ASSERT_EQ(AURAL_RESULT_OK, unit->mDescription.read(&unit->mState, (float*)in, out, frames, channels, channels));
    }
    // Whether the build registers an effect of this type.
    bool present(int type) {
        // Asking about the build needs a live registry, so a system is opened on demand, and it
        // stays open for the units the test makes next.
        if (!mSystem)
            open();
        int count = 0;
        mSystem->mPluginFactory->getNumDSPs(&count);
        for (int i = 0; i < count; ++i) {
            DSPDescription* d = nullptr;
            if (mSystem->mPluginFactory->getDSP(i, &d) == AURAL_RESULT_OK && d->type == type)
                return true;
        }
        return false;
    }

    SystemI*           mSystem = nullptr;
    std::vector<DSPI*> mUnits;
};

// Interleaved samples from -1 up to, but not including, 1. The same seed and count give the same
// samples within a build, which lets separate renders share one source.
std::vector<float> Noise(size_t count, unsigned seed) {
    std::mt19937                          gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float>                    v(count);
    for (float& x : v)
        x = dist(gen);
    return v;
}

TEST_F(Effects, RegistryKeepsTheOrderAndDescribesEachEffect) {
    open();
    int count = 0;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->mPluginFactory->getNumDSPs(&count));
    // Cursor into kOrder that only moves forward, so the search checks order as well as presence.
    // Rows the build leaves out are stepped over. If Echo came before Highpass, it would match row
    // 5 and move the cursor to 6; Highpass would then run it to the end and stay uncounted,
    // leaving found below present. A name unknown to the table also uses up the cursor, so the
    // effects have to stand ahead of such entries.
    size_t next  = 0;
    int    found = 0;
    for (int i = 0; i < count; ++i) {
        DSPDescription* d = nullptr;
        ASSERT_EQ(AURAL_RESULT_OK, mSystem->mPluginFactory->getDSP(i, &d));
        while (next < DSP_EFFECT_COUNT && strcmp(kOrder[next].name, d->name) != 0)
            ++next;
        if (next == DSP_EFFECT_COUNT)
            continue;  // not an effect
        // The row is consumed by its match, so a second entry with the same name cannot count
        // twice.
        const EffectRow& row = kOrder[next++];
        ++found;
        EXPECT_EQ(row.type, d->type) << row.name;
        EXPECT_EQ(row.parameters, d->numParameters) << row.name;
        EXPECT_EQ(row.channels, d->channels) << row.name;
        EXPECT_EQ(0x00010100u, d->version) << row.name;
        EXPECT_EQ(DSP_CATEGORY_FILTER, d->category) << row.name;
        EXPECT_GE(d->instanceSize, (unsigned)sizeof(DSPFilter)) << row.name;
    }
    // A null getter marks an effect that is not in this build, so the expected count comes from
    // the table of getters and not from a fixed sixteen.
    int present = 0;
    for (DSPEffectGetter g : kDSPEffectGetters)
        present += g != nullptr;
    EXPECT_EQ(present, found) << "every effect of the build, in order";
    // Two counts of zero would agree with each other; this floor makes an empty registry fail.
    EXPECT_GE(found, 6);
}

// Texts a caller reads back, word for word.
TEST_F(Effects, ParameterRowsKeepTheirTexts) {
    // Spelling and units are compared as they stand, "amplifaction" included, so tidying a text
    // here fails the test unless the library's text changes with it.
    struct {
        int         type, index;
        const char *name, *label, *description;
    } rows[] = {
        {17, 0, "Threshold", "dB", "Compressor threshold [-60dB, 0dB]  Default = 0dB."},
        {17, 2, "Release", "ms", "Compressor release time. [10ms,1000ms]  Default = 50ms."},
        {9, 0, "Fade in time", "seconds", "Time to ramp the silence to full in ms.  0.0 to 20000.0. Default = 5000.0."},
        {9, 2, "Maximum amp", "x",
         "Maximum amplification allowed.  1.0 to 100000.0.  Default = 20.0.  1.0 = no amplifaction, higher values "
         "allow more boost."},
        {8, 0, "Level", "", "Distortion value.  0.0 to 1.0.  Default = 0.5."},
        {2, 1, "Frequency", "hz", "Playback frequency of tone, for example music note A above middle C is 440.0."},
        {18, 3, "Room Rolloff", "", "Room Rolloff Factor"},
        {18, 7, "Reflect Delay", "", "Reflections Delay"},
        {18, 14, "LF Reference", "Hz", "LF Reference"},
    };
    for (const auto& r : rows) {
        DSPI* unit = make(r.type);
        ASSERT_NE(nullptr, unit);
        char name[32], label[32], description[256];
        ASSERT_EQ(AURAL_RESULT_OK,
                  unit->getParameterInfo(r.index, name, label, description, sizeof(description), nullptr, nullptr));
        EXPECT_STREQ(r.name, name);
        EXPECT_STREQ(r.label, label);
        EXPECT_STREQ(r.description, description);
    }
}

// Defaults after create, values clamped into the row and their texts. For
// "SFX Reverb" a set shows after the next read only (dry level at once).
TEST_F(Effects, DefaultsClampsAndTextsThroughTheUnit) {
    // value counts only when set is true; otherwise the row checks the default. readFirst runs one
    // silent block between set and get. The two rows that set 18/4 to 30 show the difference:
    // without a block the old 1.0 comes back, with one the clamped 20.0. Oscillator types are cut
    // to whole numbers, 2.9 giving 2, while the reverb levels round to the nearest one with halves
    // away from zero: -2500.4 gives -2500 and -0.5 gives -1.
    struct {
        int         type, index;
        bool        set;
        float       value;
        bool        readFirst;
        float       expected;
        const char* text;
    } cases[] = {
        {17, 1, false, 0, false, 50.0f, "50.00"},         {17, 0, true, -70.0f, false, -60.0f, "-60.00"},
        {17, 3, true, 31.0f, false, 30.0f, "30.00"},      {9, 0, false, 0, false, 5000.0f, "5000.00"},
        {9, 1, true, 2.0f, false, 1.0f, "1.00"},          {8, 0, false, 0, false, 0.5f, "0.50"},
        {8, 0, true, -1.0f, false, 0.0f, "0.00"},         {2, 0, false, 0, false, 0.0f, "sine"},
        {2, 0, true, 2.9f, false, 2.0f, "saw up"},        {2, 0, true, 9.0f, false, 5.0f, "noise"},
        {2, 1, true, 0.5f, false, 1.0f, "1.00"},          {18, 4, false, 0, false, 1.0f, "1.000000"},
        {18, 4, true, 30.0f, false, 1.0f, "1.000000"},    {18, 4, true, 30.0f, true, 20.0f, "20.000000"},
        {18, 1, true, -2500.4f, true, -2500.0f, "-2500"}, {18, 6, true, -0.5f, true, -1.0f, "-1"},
        {18, 8, true, 99999.0f, true, 2000.0f, "2000"},   {18, 0, true, -600.0f, false, -600.0f, "-600.000000"},
        {18, 12, true, 1.0f, true, 20.0f, "20.000000"},
    };
    // One silent stereo block of 1024 frames, the size of the system that make() opens.
    std::vector<float> block(1024 * 2, 0.0f), out(block.size());
    for (const auto& c : cases) {
        DSPI* unit = make(c.type);
        ASSERT_NE(nullptr, unit);
        if (c.set) {
            ASSERT_EQ(AURAL_RESULT_OK, unit->setParameter(c.index, c.value));
        }
        if (c.readFirst)
            read(unit, block.data(), out.data(), 1024, 2);
        // No row expects this value, so a getter that returns OK without writing the value is
        // noticed.
        float value = -12345.0f;
        char  text[32];
        ASSERT_EQ(AURAL_RESULT_OK, unit->getParameter(c.index, &value, text, sizeof(text)));
        EXPECT_EQ(c.expected, value) << c.type << "/" << c.index;
        EXPECT_STREQ(c.text, text) << c.type << "/" << c.index;
    }
}

TEST_F(Effects, IndicesPastTheTableAreIgnoredButSfxReverbRefusesThem) {
    // Indices count from 0, so 4 is the first one past the compressor's four parameters and 15 the
    // first past the reverb's fifteen. 9/7 and 18/40 lie well beyond the end.
    struct {
        int          type, index;
        AURAL_RESULT result;
    } cases[] = {{17, 4, AURAL_RESULT_OK},
                 {9, 7, AURAL_RESULT_OK},
                 {2, 2, AURAL_RESULT_OK},
                 {18, 15, AURAL_RESULT_INVALID_PARAM},
                 {18, 40, AURAL_RESULT_INVALID_PARAM}};
    for (const auto& c : cases) {
        DSPI* unit = make(c.type);
        ASSERT_NE(nullptr, unit);
        // The callbacks are called directly here and read() never runs, so the link from state to
        // unit has to be set by hand.
        unit->mState.instance = unit;
        // Filled in beforehand, because an OK result alone would not show that value and text were
        // left untouched.
        float value           = 7.0f;
        char  text[32]        = "kept";
        EXPECT_EQ(c.result, unit->mDescription.getParameter(&unit->mState, c.index, &value, text)) << c.type;
        EXPECT_EQ(7.0f, value) << c.type;
        EXPECT_STREQ("kept", text) << c.type;
        EXPECT_EQ(c.result, unit->mDescription.setParameter(&unit->mState, c.index, 1.0f)) << c.type;
    }
}

// A channel whose mask bit is clear is copied bit for bit; with every bit
// of the input's channels clear the whole block is.
TEST_F(Effects, ChannelsOutsideTheSpeakerMaskPassBitIdentical) {
    // The mask 0x2D has bits 0, 2, 3 and 5 set, so channels 1 and 4 of six must pass unchanged.
    // 0xFFFC on two channels and 0xFF00 on eight clear every bit in use, so the whole block must.
    // The 18-channel row leaves out channel 0, and also 16 and 17, which a 16-bit mask cannot
    // name.
    struct {
        int      channels;
        uint16_t mask;
    } layouts[] = {{1, 0}, {2, 0x1}, {2, 0x2}, {2, 0xFFFC}, {6, 0x2D}, {8, 0x7F}, {8, 0xFF00}, {18, 0xFFFE}};
    const unsigned int frames = 1024;
    for (const EffectRow& row : kOrder) {
        // The oscillator is the one row with a fixed channel count and is skipped, as are effects
        // this build lacks.
        if (row.channels != 0 || !present(row.type))
            continue;
        for (const auto& l : layouts) {
            // A new unit for each layout, so no delay line or envelope from the previous channel
            // count reaches this one.
            DSPI* unit = make(row.type);
            ASSERT_NE(nullptr, unit);
            // 99 lies outside the noise range, so a channel the effect never writes cannot pass
            // for a copied one.
            std::vector<float> in    = Noise((size_t)frames * l.channels, 7), out(in.size(), 99.0f);
            unit->mState.speakerMask = l.mask;
            read(unit, in.data(), out.data(), frames, l.channels);
            for (int c = 0; c < l.channels; ++c) {
                // Channels from 16 up have no bit and count as left out. Those with their bit set
                // are processed, so nothing is expected of them here.
                if (c < 16 && (l.mask >> c) & 1)
                    continue;
                for (unsigned int f = 0; f < frames; ++f) {
                    size_t i = (size_t)f * l.channels + c;
                    // Compares bytes because == would accept -0.0 for 0.0.
                    ASSERT_EQ(0, memcmp(&in[i], &out[i], sizeof(float)))
                        << row.name << " channels " << l.channels << " mask " << l.mask << " channel " << c << " frame "
                        << f;
                }
            }
        }
    }
}

// One model file in memory. The samples are interleaved, frames * channels in and frames *
// outChannels out. The tolerance is relative to the peak of out, not an absolute error.
struct Model {
    int                                type, channels, outChannels;
    unsigned int                       frames, block;
    uint16_t                           mask;
    float                              tolerance;
    std::vector<std::pair<int, float>> params;
    std::vector<float>                 in, out;
};

// The file is a 4-byte tag, seven 32-bit words, the tolerance at byte 32, then 8 bytes per
// parameter, the input and the expected output. With two parameters and 1024 stereo frames on both
// sides the samples start at 36 + 16 = 52 and the file has 52 + 4 * 4096 = 16436 bytes. Parameters
// are appended, so the caller must pass a fresh Model.
bool LoadModel(const std::string& path, Model* m) {
    std::vector<uint8_t> data = ReadFile(path);
    // The header is 36 bytes, so the fixed fields below can be copied without further checks.
    if (data.size() < 36 || memcmp(data.data(), "AEFX", 4) != 0)
        return false;
    uint32_t h[7];
    memcpy(h, data.data() + 4, sizeof(h));
    memcpy(&m->tolerance, data.data() + 32, 4);
    m->type = (int)h[0], m->channels = (int)h[1], m->outChannels = (int)h[2], m->frames = h[3], m->block = h[4];
    m->mask   = (uint16_t)h[5];
    size_t at = 36;
    for (uint32_t i = 0; i < h[6]; ++i, at += 8) {
        int32_t index;
        float   value;
        memcpy(&index, data.data() + at, 4);
        memcpy(&value, data.data() + at + 4, 4);
        m->params.push_back({index, value});
    }
    size_t inCount = (size_t)m->frames * m->channels, outCount = (size_t)m->frames * m->outChannels;
    // The size has to match exactly: a cut file and one with extra bytes at the end are both
    // refused before the samples are copied.
    if (data.size() != at + 4 * (inCount + outCount))
        return false;
    m->in.resize(inCount);
    m->out.resize(outCount);
    memcpy(m->in.data(), data.data() + at, 4 * inCount);
    memcpy(m->out.data(), data.data() + at + 4 * inCount, 4 * outCount);
    return true;
}

TEST_F(Effects, OutputsFollowTheirModelsBlockByBlock) {
    const char* cases[] = {"compressor_step",  "normalize_burst",    "distortion_0",        "distortion_5",
                           "distortion_9",     "distortion_10",      "oscillator_sine",     "oscillator_square",
                           "oscillator_sawup", "oscillator_sawdown", "oscillator_triangle", "sfx_hall_stereo",
                           "sfx_dense_mono",   "sfx_hall_six_masked", "echo_impulse_stereo", "itecho_impulse_four",
                           "comb_reverb_impulse", "lowpass_butterworth"};
    for (const char* name : cases) {
        Model m;
        ASSERT_TRUE(LoadModel(std::string("aural/effects/") + name + ".aefx", &m)) << name;
        // The model was computed for this block size, so the system must exist with it before
        // make() would open a default one.
        open(m.block);
        DSPI* unit = make(m.type);
        ASSERT_NE(nullptr, unit);
        for (const auto& p : m.params)
            ASSERT_EQ(AURAL_RESULT_OK, unit->setParameter(p.first, p.second)) << name;
        unit->mState.speakerMask = m.mask;
        std::vector<float> out(m.out.size(), 0.0f);
        // The unit keeps its state from block to block. The last block may be short: 2500 frames
        // in blocks of 1024 run as 1024, 1024 and 452.
        for (unsigned int f = 0; f < m.frames; f += m.block) {
            unsigned int n = std::min(m.block, m.frames - f);
            read(unit, &m.in[(size_t)f * m.channels], &out[(size_t)f * m.outChannels], n, m.channels);
        }
        float peak = 0.0f;
        for (float v : m.out)
            peak = std::max(peak, std::fabs(v));
        // The allowed error follows the loudest model sample: a tolerance of 1e-4 and a peak of
        // 0.5 allow 5e-5. The floor of 1e-3 keeps the limit above zero for a silent model, where
        // it would be 1e-7.
        float limit = m.tolerance * std::max(peak, 1e-3f);
        int   wrong = 0;
        for (size_t i = 0; i < out.size() && wrong < 5; ++i) {
            // Written as a negated <= so that a NaN, for which every comparison is false, counts
            // as wrong. The loop ends after five reports per model.
            if (!(std::fabs(out[i] - m.out[i]) <= limit)) {
                ADD_FAILURE() << name << ": frame " << i / m.outChannels << " channel " << i % m.outChannels << " is "
                              << out[i] << ", model " << m.out[i];
                ++wrong;
            }
        }
        close();
    }
}

// Limits of the level effects, each against the exact product it reduces to.
TEST_F(Effects, LevelEffectsAtTheirLimits) {
    // Each row picks settings at which the effect is one multiplication. The compressor's 6 dB of
    // make-up is 10^(6/20) = 10^0.3, about 1.995, and noise within full scale does not pass a 0 dB
    // threshold. The normalizer would need a gain near a million for a peak of 1e-6, so its
    // maximum of 20 applies.
    struct {
        int                                type;
        std::vector<std::pair<int, float>> params;
        float                              amplitude;  // of the input noise
        float                              gain;       // output = gain * input, to the bit
        const char*                        what;
    } cases[] = {
        {DSP_TYPE_COMPRESSOR, {{0, 0.0f}, {3, 6.0f}}, 1.0f, powf(10.0f, 0.3f), "0 dB threshold: make-up only"},
        {DSP_TYPE_NORMALIZE, {{0, 0.0f}, {1, 0.0f}, {2, 20.0f}}, 1e-6f, 20.0f, "quiet input: maximum amplification"},
        {DSP_TYPE_DISTORTION, {{0, 0.0f}}, 1.0f, 1.0f, "level 0: identity"},
    };
    for (const auto& c : cases) {
        DSPI* unit = make(c.type);
        ASSERT_NE(nullptr, unit);
        for (const auto& p : c.params)
            ASSERT_EQ(AURAL_RESULT_OK, unit->setParameter(p.first, p.second));
        std::vector<float> in = Noise(512 * 2, 5), out(in.size());
        for (float& x : in)
            x *= c.amplitude;
        read(unit, in.data(), out.data(), 512, 2);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(c.gain * in[i], out[i]) << c.what << " sample " << i;
    }
}

// Setting the frequency turns a square wave's level back to +1 without
// touching its phase.
TEST_F(Effects, OscillatorFrequencyRestartsTheSquaresDirection) {
    DSPI* unit = make(DSP_TYPE_OSCILLATOR);
    ASSERT_NE(nullptr, unit);
    unit->setParameter(0, 1.0f);
    unit->setParameter(1, 4800.0f);  // ten samples per level
    float in[16] = {}, out[16];
    // Samples 0 to 9 are +1 and 10 to 14 are -1, so the block stops halfway through the low level.
    read(unit, in, out, 15, 1);
    EXPECT_EQ(-1.0f, out[14]);
    // The value is the same as before, so it is the call itself that restores +1, not a change of
    // frequency. Five samples of the current level remain: 0 to 4 must be +1 and 5 must flip. A
    // restarted phase would hold +1 for ten samples.
    unit->setParameter(1, 4800.0f);
    read(unit, in, out, 6, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(1.0f, out[i]) << i;
    EXPECT_EQ(-1.0f, out[5]) << "the phase ran on";
}

// Switching every channel off and on again drops the tail: the next block
// of silence carries no more than the network's tiny offset.
TEST_F(Effects, SfxReverbMaskedOffDropsItsTail) {
    std::vector<float> impulse(1024 * 2, 0.0f), silence(1024 * 2, 0.0f), out(1024 * 2);
    impulse[0] = impulse[1] = 1.0f;
    // The first pass leaves the mask alone and is the control: it shows that these settings still
    // ring at the point measured, so the quiet result of the second pass comes from the mask.
    for (bool maskOff : {false, true}) {
        DSPI* unit = make(DSP_TYPE_SFXREVERB);
        ASSERT_NE(nullptr, unit);
        const std::pair<int, float> hall[] = {{1, 0.0f}, {4, 3.0f}, {6, 0.0f}, {8, 0.0f}};
        for (const auto& p : hall)
            unit->setParameter(p.first, p.second);
        read(unit, impulse.data(), out.data(), 1024, 2);
        read(unit, silence.data(), out.data(), 1024, 2);
        if (maskOff) {
            unit->mState.speakerMask = 0;
            // The effect sees the mask only while reading a block, so one block has to run with it
            // at 0. Clearing and restoring it without a read in between would change nothing.
            read(unit, silence.data(), out.data(), 1024, 2);
            unit->mState.speakerMask = 0xFFFF;
        }
        read(unit, silence.data(), out.data(), 1024, 2);
        float peak = 0.0f;
        // A step of 2 measures the left channel only.
        for (size_t i = 0; i < out.size(); i += 2)
            peak = std::max(peak, std::fabs(out[i]));
        if (maskOff) {
            EXPECT_LT(peak, 1e-12f);
        } else {
            EXPECT_GT(peak, 1e-3f);
        }
    }
}

// A reset rebuilds the network's mono buffer: it waits while the mixer
// holds the DSP lock.
TEST_F(Effects, SfxReverbResetWaitsForTheDspLock) {
    DSPI* unit = make(DSP_TYPE_SFXREVERB);
    ASSERT_NE(nullptr, unit);
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->lockDSP());
    std::atomic<bool> started{false}, done{false};
    // The lambda holds started, done and unit by reference, so the thread must be joined before
    // they leave scope and before TearDown releases the unit.
    std::thread       resetter([&] {
        started = true;
        unit->reset();
        done = true;
    });
    // A reset that took no lock would mostly be done by the time the thread
    // is seen to start; one that takes it cannot be done while it is held,
    // however slow the machine.
    ASSERT_TRUE(TestWaitFor([&] { return started.load(); }));
    EXPECT_FALSE(done.load()) << "the reset ran inside the mixer's lock";
    // The reset can finish only from here on, so the lock has to be given back before the wait for
    // done.
    mSystem->unlockDSP();
    EXPECT_TRUE(TestWaitFor([&] { return done.load(); }));
    resetter.join();
}

// A block longer than the network's mono buffer passes the input through
// instead of writing past it.
TEST_F(Effects, SfxReverbPassesABlockLongerThanItsBuffer) {
    // The default system would have room for 1024 frames and take the 512 below as a normal block;
    // with 256 the same block is twice too long.
    open(256);
    DSPI* unit = make(DSP_TYPE_SFXREVERB);
    ASSERT_NE(nullptr, unit);
    std::vector<float> in = Noise(512 * 2, 3), out(in.size());
    read(unit, in.data(), out.data(), 512, 2);
    EXPECT_EQ(0, memcmp(in.data(), out.data(), in.size() * sizeof(float)));
}

// The float samples of a WAV file's "data" chunk.
std::vector<float> WavFloats(const std::vector<uint8_t>& file) {
    // Chunks start after the 12-byte RIFF header, each with a 4-byte tag and a 4-byte size. A file
    // without a "data" chunk gives an empty vector.
    for (size_t at = 12; at + 8 <= file.size();) {
        uint32_t size;
        memcpy(&size, &file[at + 4], 4);
        if (memcmp(&file[at], "data", 4) == 0) {
            // A size field larger than the rest of the file is cut to the bytes present, and a
            // trailing part of a sample is dropped.
            size_t             count = std::min<size_t>(size, file.size() - at - 8) / 4;
            std::vector<float> v(count);
            memcpy(v.data(), &file[at + 8], count * 4);
            return v;
        }
        // RIFF pads odd chunks to an even length: a 5-byte chunk moves the position by 8 + 5 + 1 =
        // 14.
        at += 8 + size + (size & 1);
    }
    return {};
}

// A stereo voice mixed on the float WavWriter, with the effect between the
// channel groups and the sound card unit when `type` is not 0. The first
// block is silent, so the new links have settled when the voice starts.
std::vector<float> RenderOnTheWavWriter(int type, const std::vector<std::pair<int, float>>& params, const char* name,
                                        int blocks) {
    // The name keeps the dry and the wet renders in separate files. The string has to outlive
    // setup, which holds only a pointer to its characters.
    std::string     path = std::string("aural/render_effect_") + name + ".wav";
    TestSystemSetup setup;
    setup.output    = AURAL_OUTPUTTYPE_WAVWRITER_NRT;
    setup.format    = AURAL_FORMAT_PCMFLOAT;
    setup.file      = path.c_str();
    SystemI* system = MakeTestSystem(setup);
    DSPI*    unit   = nullptr;
    if (type) {
        DSPI *root = nullptr, *head = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, system->getDSPHead(&root));
        EXPECT_EQ(AURAL_RESULT_OK, root->getInput(0, &head, nullptr, true));
        EXPECT_EQ(AURAL_RESULT_OK, system->createDSPByType(type, &unit));
        for (const auto& p : params)
            EXPECT_EQ(AURAL_RESULT_OK, unit->setParameter(p.first, p.second));
        unit->setActive(true);
        // The splice turns head -> root into head -> unit -> root. The direct link has to go, or
        // the dry mix would reach the root beside the processed one.
        EXPECT_EQ(AURAL_RESULT_OK, root->disconnectFrom(head));
        EXPECT_EQ(AURAL_RESULT_OK, unit->addInput(head, nullptr));
        EXPECT_EQ(AURAL_RESULT_OK, root->addInput(unit, nullptr));
    }
    EXPECT_EQ(AURAL_RESULT_OK, system->update());
    // Three blocks of stereo noise from a fixed seed. Every render plays the same samples, which
    // is what makes the dry and wet files comparable.
    std::vector<float> source = Noise(1024 * 2 * 3, 11);
    for (float& x : source)
        x *= 0.5f;
    SoundI* sound =
        MakeRawSound(system, source.data(), (unsigned int)(source.size() * 4), 2, 48000, AURAL_FORMAT_PCMFLOAT);
    Channel* handle = nullptr;
    EXPECT_EQ(AURAL_RESULT_OK, system->playSound(AURAL_CHANNEL_FREE, sound, false, &handle));
    // Starts at 1 because the silent update above already made the first block, so the file holds
    // exactly blocks blocks.
    for (int i = 1; i < blocks; ++i)
        EXPECT_EQ(AURAL_RESULT_OK, system->update());
    sound->release(true);
    if (unit)
        unit->release();
    // The sound and the unit belong to this system and go before it. The file is read only after
    // the release, when the writer is done with it.
    EXPECT_EQ(AURAL_RESULT_OK, system->release());
    return WavFloats(ReadFile(path));
}

// Inserted into the graph, an effect turns the dry mix into what the same
// unit makes of it in-process, block by block.
TEST_F(Effects, AnEffectInTheGraphRendersOnTheWavWriterAsInProcess) {
    const int kBlocks = 6;
    struct {
        int                                type;
        std::vector<std::pair<int, float>> params;
        const char*                        name;
    } cases[]              = {{DSP_TYPE_DISTORTION, {{0, 0.7f}}, "distortion"},
                              {DSP_TYPE_COMPRESSOR, {{0, -20.0f}, {3, 3.0f}}, "compressor"},
                              {DSP_TYPE_SFXREVERB, {{1, -300.0f}, {6, -200.0f}, {8, 0.0f}, {13, -700.0f}}, "sfxreverb"}};
    // Rendered without a unit, this is the signal that reaches the effect in the graph, so it also
    // serves as the input of the in-process run.
    std::vector<float> dry = RenderOnTheWavWriter(0, {}, "dry", kBlocks);
    ASSERT_EQ((size_t)1024 * 2 * kBlocks, dry.size());
    for (const auto& c : cases) {
        std::vector<float> wet = RenderOnTheWavWriter(c.type, c.params, c.name, kBlocks);
        ASSERT_EQ(dry.size(), wet.size()) << c.name;
        // The fixture's system opens after the render has released its own and closes before the
        // next case, so the two never exist side by side.
        open();
        DSPI* unit = make(c.type);
        ASSERT_NE(nullptr, unit);
        for (const auto& p : c.params)
            unit->setParameter(p.first, p.second);
        std::vector<float> expected(dry.size());
        // One block is 1024 * 2 = 2048 samples. The cuts have to match the graph's, since the unit
        // carries its state over and the reverb takes up new settings at a block.
        for (int b = 0; b < kBlocks; ++b)
            read(unit, &dry[(size_t)b * 2048], &expected[(size_t)b * 2048], 1024, 2);
        int   wrong = 0;
        float peak = 0.0f, change = 0.0f;
        for (size_t i = 0; i < wet.size() && wrong < 5; ++i) {
            // Silence on both sides, or a unit that was bypassed in both runs, would also match.
            // The peak and the difference from the dry mix rule these out below.
            peak   = std::max(peak, std::fabs(wet[i]));
            change = std::max(change, std::fabs(wet[i] - dry[i]));
            if (!(std::fabs(wet[i] - expected[i]) <= 1e-6f)) {
                ADD_FAILURE() << c.name << ": sample " << i << " is " << wet[i] << ", in-process " << expected[i];
                ++wrong;
            }
        }
        EXPECT_GT(peak, 0.01f) << c.name;
        EXPECT_GT(change, 0.01f) << c.name << " changes the mix";
        close();
    }
}

}  // namespace
