// Shared pieces of the mixer tests: a system with its mixer side built, leaf
// units that give known signals from fixed seeds, and a recording polled
// output (scripted position, N-block ring, every mixed block kept).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_output_polled.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace AuralTest {

using namespace Aural;

// Sample t of channel c of the leaf with this seed, in -0.5..0.5.
inline float LeafSample(uint32_t seed, uint64_t t, int c) {
    // The value depends on seed, frame and channel alone, so a test can work out a sample without
    // running the leaf. t * 2 + c numbers interleaved stereo samples: frame 3, channel 1 is number
    // 7. The unsigned products wrap at 32 bits, which is well defined.
    uint32_t x = seed * 2654435761u ^ (uint32_t)(t * 2u + (uint64_t)c) * 2246822519u;
    x ^= x >> 15;
    x *= 2654435769u;
    x ^= x >> 13;
    // The low 16 bits give 0..65535, so the result runs from -0.5 to just under 0.5.
    return (float)(x & 0xFFFF) / 65536.0f - 0.5f;
}

struct LeafState {
    uint32_t seed;
    uint64_t position;  // frames produced so far
    int      reads;     // read callbacks run
};

// Ignores its input. Because position carries over between calls, reads of 100 and 156 frames give
// the same signal as one read of 256.
inline AURAL_RESULT LeafRead(DSPState* state, float*, float* out, unsigned int length, int, int outChannels) {
    LeafState* leaf = (LeafState*)state->pluginData;
    for (unsigned int f = 0; f < length; ++f)
        for (int c = 0; c < outChannels; ++c)
            out[f * outChannels + c] = LeafSample(leaf->seed, leaf->position + f, c);
    leaf->position += length;
    ++leaf->reads;
    return AURAL_RESULT_OK;
}

// position is what the device reports and is set by the test. lockedOffsets are in bytes, while
// ring and blocks hold floats.
struct OutputRecord {
    std::vector<unsigned int>       lockedOffsets;
    std::vector<std::vector<float>> blocks;  // every block handed back by unlock
    unsigned int                    position = 0;
    std::vector<float>              ring;
};

// A polled output whose device is a float ring in memory.
class RecordingOutput : public OutputPolled {
public:
    static AURAL_RESULT getPosition(OutputState* state, unsigned int* position) {
        *position = ((RecordingOutput*)state->output)->mRecord.position;
        return AURAL_RESULT_OK;
    }
    static AURAL_RESULT lock(OutputState* state, unsigned int offset, unsigned int length, void** p1, void** p2,
                             unsigned int* l1, unsigned int* l2) {
        RecordingOutput* self = (RecordingOutput*)state->output;
        // Offset and length are in bytes, so the ring size is converted. A range past the end is
        // refused, not split, which is why the second part is always empty.
        if (offset + length > self->mRecord.ring.size() * sizeof(float))
            return AURAL_RESULT_INVALID_PARAM;
        self->mRecord.lockedOffsets.push_back(offset);
        *p1 = (char*)self->mRecord.ring.data() + offset;
        *l1 = length;
        *p2 = nullptr;
        *l2 = 0;
        return AURAL_RESULT_OK;
    }
    static AURAL_RESULT unlock(OutputState* state, void* p1, void*, unsigned int l1, unsigned int) {
        RecordingOutput* self = (RecordingOutput*)state->output;
        const float*     data = (const float*)p1;
        // Copied out because later blocks are written over the same ring memory.
        self->mRecord.blocks.emplace_back(data, data + l1 / sizeof(float));
        return AURAL_RESULT_OK;
    }

    // The system's mixer settings must be in place first, since they size the ring. It holds one
    // block more than numBlocks: 256 * 5 * 2 = 2560 floats with the default settings.
    explicit RecordingOutput(SystemI* system) {
        attach(system);
        mDescription.polling     = 1;
        mDescription.getPosition = getPosition;
        mDescription.lock        = lock;
        mDescription.unlock      = unlock;
        const MixerSettings& m   = system->mMixer;
        mRecord.ring.assign((size_t)m.blockLength * (size_t)(m.numBlocks + 1) * (size_t)m.outputChannels, 0.0f);
    }

    OutputRecord mRecord;
};

inline MixerSettings DefaultSettings(unsigned int blockLength = 256, int outputChannels = 2) {
    // The empty braces zero the fields not set below.
    MixerSettings settings       = {};
    settings.outputRate          = 48000;
    settings.outputChannels      = outputChannels;
    settings.maxInputChannels    = 2;
    settings.speakerMode         = 2;
    settings.softwareFormat      = AURAL_FORMAT_PCMFLOAT;
    settings.blockLength         = blockLength;
    settings.numBlocks           = 4;
    settings.maxSoftwareChannels = 32;
    return settings;
}

class MixerTest : public testing::Test {
protected:
    void SetUp() override { build(DefaultSettings()); }
    void TearDown() override { destroy(); }

public:
    // SetUp has already built a default system. A test that wants other settings calls destroy()
    // first, because build() overwrites the pointers without releasing what they hold.
    void build(const MixerSettings& settings) {
        ASSERT_EQ(AURAL_RESULT_OK, System_Create(&mHandle));
        mSystem = (SystemI*)mHandle;
        ASSERT_EQ(AURAL_RESULT_OK, mSystem->initMixer(settings));
        mOutput = new RecordingOutput(mSystem);
    }
    // The output goes first, while the system it is attached to still exists, and the mixer is
    // closed before the release. Leaf states go last because the units point at them through
    // pluginData. The cleared pointers and list make a second call harmless, so TearDown may
    // follow a test's own destroy().
    void destroy() {
        delete mOutput;
        mOutput = nullptr;
        if (mSystem) {
            mSystem->closeMixer();
            mSystem->release();
        }
        mSystem = nullptr;
        for (LeafState* leaf : mLeaves)
            delete leaf;
        mLeaves.clear();
    }

    DSPI* root() { return mSystem->mSoundCardUnit; }

    DSPI* makeMixer() {
        DSPI* unit = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->createDSPByType(DSP_TYPE_MIXER, &unit));
        unit->setActive(true);
        return unit;
    }
    DSPI* makeLeaf(uint32_t seed, int channels) {
        DSPDescription description = DSPDescription();
        strcpy(description.name, "leaf");
        description.channels = channels;
        description.read     = LeafRead;
        DSPI* unit           = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->createDSP(&description, &unit));
        LeafState* state        = new LeafState{seed, 0, 0};
        // The state is attached before the unit is made active, because LeafRead uses pluginData
        // without a null check. The fixture keeps ownership through mLeaves.
        unit->mState.pluginData = state;
        mLeaves.push_back(state);
        unit->setActive(true);
        return unit;
    }
    // Links at once, as a flush would.
    DSPConnectionI* link(DSPI* output, DSPI* input) {
        DSPConnectionI* connection = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, output->addInputInternal(input, true, nullptr, true, &connection));
        return connection;
    }
    // Returns interleaved samples, frames times the output channel count, straight from the
    // output's mix().
    std::vector<float> mixFrames(unsigned int frames) {
        std::vector<float> out((size_t)frames * mSystem->mMixer.outputChannels, 0.0f);
        EXPECT_EQ(AURAL_RESULT_OK, mOutput->mix(out.data(), frames));
        return out;
    }
    LeafState* leafState(DSPI* leaf) { return (LeafState*)leaf->mState.pluginData; }

    // mHandle and mSystem refer to one object: the public handle and its internal type.
    System*                 mHandle = nullptr;
    SystemI*                mSystem = nullptr;
    RecordingOutput*        mOutput = nullptr;
    std::vector<LeafState*> mLeaves;
};

}  // namespace AuralTest
