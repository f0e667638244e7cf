// The system's plug-in lists in their registration order, and what init and
// close do with the reverbs and the output, seen from a recording output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AuralTestSystem.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_dsp_effects.h"
#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_output_nosound.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_reverbi.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// Gives a system that has its output chosen but isn't initialised yet; the caller releases it.
SystemI* Registered() {
    System* handle = nullptr;
    EXPECT_EQ(AURAL_RESULT_OK, System_Create(&handle));
    SystemI* system = (SystemI*)handle;
    EXPECT_EQ(AURAL_RESULT_OK, system->setOutput(AURAL_OUTPUTTYPE_NOSOUND_NRT));
    return system;
}

std::vector<std::string> OutputNames(PluginFactory* factory) {
    std::vector<std::string> names;
    OutputDescription*       d = nullptr;
    // An index past the end returns an error, which ends the list. The names are copied, so they
    // can still be compared after a close and a second init.
    for (int i = 0; factory->getOutput(i, &d) == AURAL_RESULT_OK; ++i)
        names.push_back(d->name);
    return names;
}

TEST(AuralRegistration, OutputsCodecsAndEffectsAreListedInOrder) {
    SystemI* system = Registered();
    ASSERT_TRUE(system->mPluginsRegistered);
    PluginFactory* factory = system->mPluginFactory;
    // Device outputs that this build has, in this order, then the portable ones.
    const char* devices[] = {"Aural DirectSound Output", "Aural WinMM Output", "Aural WASAPI Output",
                             "Aural ASIO Output", "Aural OpenAL Output"};
    const char* always[]  = {"Aural DirectSound Output", "Aural WinMM Output", "Aural WASAPI Output"};
    const char* portable[] = {"Aural WavWriter Output - Non real-time", "Aural NoSound Output",
                              "Aural NoSound Output - Non real-time"};
    std::vector<std::string> outputs = OutputNames(factory);
    // Three device outputs that must be there plus the three portable ones.
    ASSERT_GE(outputs.size(), 6u);
    size_t deviceCount = outputs.size() - 3;
    size_t next        = 0;
    for (size_t i = 0; i < deviceCount; ++i) {
        // The search only moves forward, so devices may be missing but not swapped or repeated.
        // With no ASIO, the OpenAL name moves next from 3 to 4 and matches; a name out of order
        // runs next up to 5 and fails.
        while (next < 5 && outputs[i] != devices[next])
            ++next;
        ASSERT_LT(next, 5u) << outputs[i] << " is not a device output in its place";
        ++next;
    }
    // Searches the device part only; its end iterator means not found.
    for (const char* name : always)
        EXPECT_NE(outputs.begin() + (long)deviceCount,
                  std::find(outputs.begin(), outputs.begin() + (long)deviceCount, name))
            << name;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(portable[i], outputs[deviceCount + i]);

    const char* codecs[] = {"Aural Tag Reader Codec", "Aural Wav Codec", "Aural Raw Codec",
                            "Aural User Reader Codec"};
    int         count    = 0;
    ASSERT_EQ(AURAL_RESULT_OK, factory->getNumCodecs(&count));
    ASSERT_EQ(4, count);
    for (int i = 0; i < 4; ++i) {
        CodecDescription* d = nullptr;
        ASSERT_EQ(AURAL_RESULT_OK, factory->getCodec(i, &d));
        EXPECT_STREQ(codecs[i], d->name);
    }
    // The remembered index must agree with the Wav codec's place in the list above.
    EXPECT_EQ(1, system->mWavCodecIndex);

    ASSERT_EQ(AURAL_RESULT_OK, factory->getNumDSPs(&count));
    ASSERT_EQ(DSP_EFFECT_COUNT, count);
    for (int i = 0; i < DSP_EFFECT_COUNT; ++i) {
        DSPDescription* d = nullptr;
        ASSERT_EQ(AURAL_RESULT_OK, factory->getDSP(i, &d));
        // The factory's index for a built-in effect must equal its index in kDSPEffectGetters.
        EXPECT_STREQ(kDSPEffectGetters[i]()->name, d->name) << i;
    }

    // A second init after close registers nothing again.
    ASSERT_EQ(AURAL_RESULT_OK, system->init(8, 0, nullptr));
    ASSERT_EQ(AURAL_RESULT_OK, system->close());
    ASSERT_EQ(AURAL_RESULT_OK, system->init(8, 0, nullptr));
    EXPECT_EQ(outputs, OutputNames(factory));
    EXPECT_EQ(AURAL_RESULT_OK, system->release());
}

// An output that keeps the reverb records it is handed and what still
// stands when it is closed.
struct Recorder {
    // Set by the test, because the output callbacks are handed only the output's state and have no
    // other way here to reach the system.
    SystemI*                      system = nullptr;
    std::vector<ReverbProperties> reverbs;
    int                           closes = 0;
    bool                          reverbsAtClose = false, graphAtClose = false;
};
Recorder     gRecorder;
// The close function of the copied output, which RecordClose calls after taking its notes.
OUTPUT_CLOSE gNrtClose = nullptr;

AURAL_RESULT RecordReverb(OutputState*, const void* properties) {
    // Stores a copy, so the checks after init don't depend on the caller's record.
    gRecorder.reverbs.push_back(*(const ReverbProperties*)properties);
    return AURAL_RESULT_OK;
}

AURAL_RESULT RecordClose(OutputState* state) {
    ++gRecorder.closes;
    SystemI* s               = gRecorder.system;
    // Both pointers must still be set for this to be true; one reverb released too early is enough
    // to make it false.
    gRecorder.reverbsAtClose = s->mReverbGlobal && s->mReverb3D;
    gRecorder.graphAtClose   = s->mSoundCardUnit && s->mChannelGroupTarget;
    // The real close still has to run, since this output is otherwise the non-real-time one.
    return gNrtClose(state);
}

constexpr int kRecordingOutput = 3;  // a type no built-in output has

bool IsOff(const ReverbProperties& p) {
    // Compares every byte, the instance number included, so a caller checking another instance
    // must first set that to 0.
    return memcmp(&p, &kReverbPropertiesOff, sizeof(p)) == 0;
}

TEST(AuralSystemLifecycle, InitSwitchesReverbsOffAndCloseReleasesThemAfterTheDevice) {
    gRecorder        = Recorder();
    SystemI* system  = Registered();
    gRecorder.system = system;
    // Works on a copy, so the built-in description keeps its own name, type and callbacks.
    OutputDescription d = *OutputNoSoundNRT_GetDescription();
    gNrtClose             = d.close;
    d.name                = "Recording Output";
    d.outputType          = kRecordingOutput;
    d.close               = RecordClose;
    d.setReverbProperties = RecordReverb;
    // The copy also took over the list node of the original; it's reset so that it doesn't carry
    // links into another list when registered.
    d.node.initNode();
    ASSERT_EQ(AURAL_RESULT_OK, system->mPluginFactory->registerOutput(&d, nullptr, nullptr));
    ASSERT_EQ(AURAL_RESULT_OK, system->setOutput(kRecordingOutput));

    // The second round shows that init works again after a close, with the output made anew and
    // the same order of release.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Only the reverb records are cleared; closes keeps counting across rounds, hence round +
        // 1 below.
        gRecorder.reverbs.clear();
        ASSERT_EQ(AURAL_RESULT_OK, system->init(16, 0, nullptr));
        // Every instance is set up switched off, then instance 0 once more.
        ASSERT_FALSE(gRecorder.reverbs.empty());
        // Taken by value, as the instance number is overwritten to leave only the settings for the
        // comparison.
        for (ReverbProperties r : gRecorder.reverbs) {
            r.instance = 0;
            EXPECT_TRUE(IsOff(r));
        }
        EXPECT_EQ(0, gRecorder.reverbs.back().instance);
        ReverbProperties p = {};
        ASSERT_EQ(AURAL_RESULT_OK, system->getReverbProperties(&p));
        EXPECT_TRUE(IsOff(p));
        ASSERT_EQ(AURAL_RESULT_OK, system->getReverbAmbientProperties(&p));
        EXPECT_TRUE(IsOff(p));
        // Switched on and in use before the close.
        ReverbProperties room = kReverbPropertiesOff;
        // One field that differs from the switched-off record is enough to switch the reverb on;
        // the check of dsp below shows that a unit was made for instance 0.
        room.environment      = 0;
        ASSERT_EQ(AURAL_RESULT_OK, system->setReverbProperties(&room));
        ASSERT_EQ(AURAL_RESULT_OK, system->setDefaultReverb(&room));
        ASSERT_NE(nullptr, system->mReverbGlobal->mInstance[0].dsp);

        ASSERT_EQ(AURAL_RESULT_OK, system->close());
        EXPECT_EQ(round + 1, gRecorder.closes);
        EXPECT_TRUE(gRecorder.reverbsAtClose) << "the device closes before the reverbs go";
        EXPECT_TRUE(gRecorder.graphAtClose) << "and before the graph goes";
        EXPECT_EQ(nullptr, system->mReverbGlobal);
        EXPECT_EQ(nullptr, system->mReverb3D);
        EXPECT_FALSE(system->mReverbFlag);
        EXPECT_EQ(nullptr, system->mOutput) << "the next init makes the output again";
        EXPECT_FALSE(system->mInitialised);
        AURAL_OUTPUTTYPE type = 0;
        ASSERT_EQ(AURAL_RESULT_OK, system->getOutput(&type));
        // The chosen type outlives the close, although the output object doesn't. That's why the
        // second round can call init without another setOutput.
        EXPECT_EQ(kRecordingOutput, type);
    }
    EXPECT_EQ(AURAL_RESULT_OK, system->release());
}

}  // namespace
