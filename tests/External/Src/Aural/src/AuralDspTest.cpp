// The sound library's DSP graph: mixing, volume ramps, skipped inputs, queued
// edits and the links and depths it refuses.
#include "External/Src/Aural/src/aural_dspi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "AuralMixerFixture.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// Absolute difference allowed per sample by ExpectMatches. The tests that need exact results
// compare bit patterns instead and do not use it.
const float kTolerance = 1e-5f;

// Expected sample of output channel c at frame t.
typedef std::function<float(uint64_t t, int c)> Model;

// Compares an interleaved buffer with the model: frame t of channel c sits at t * channels + c.
// The limit of five is tested only between frames, so the frame in progress is finished first;
// with stereo data a run can report six failures.
void ExpectMatches(const std::vector<float>& mixed, int channels, const Model& model, const std::string& what) {
    size_t frames = mixed.size() / channels;
    int    wrong  = 0;
    for (size_t t = 0; t < frames && wrong < 5; ++t) {
        for (int c = 0; c < channels; ++c) {
            float expected = model(t, c);
            if (std::fabs(mixed[t * channels + c] - expected) > kTolerance) {
                ADD_FAILURE() << what << ": frame " << t << " channel " << c << " is " << mixed[t * channels + c]
                              << ", expected " << expected;
                ++wrong;
            }
        }
    }
}

// Volume without a ramp: identity levels at once, scaled.
void SetSteadyVolume(DSPConnectionI* connection, float volume) {
    // Row-major, outputs by inputs: left to left and right to right at gain 1. The 2 passed to
    // setLevels is the number of input columns in a row.
    const float identity[4] = {1, 0, 0, 1};
    connection->setLevels(identity, 2);
    connection->setMix(volume);
    // Without this the new levels would be approached over 64 frames, as
    // NewVolumeRampsOverSixtyFourFramesThenHolds expects, and a model with constant gains would
    // not match the first frames.
    connection->finishRamp();
}

class DspGraph : public MixerTest {};

// Each builder wires a graph into the fixture and returns the closed formula of its output.
// LeafSample depends only on seed, frame and channel, so the expected sum needs no state from the
// graph.
TEST_F(DspGraph, MixedBlocksEqualLeavesTimesLevelsAndVolumes) {
    struct Case {
        const char*                    name;
        std::function<Model(DspGraph*)> build;
    };
    const Case cases[] = {
        {"chain of mixer units",
         [](DspGraph* t) -> Model {
             DSPI* leaf = t->makeLeaf(1, 2);
             DSPI* m1   = t->makeMixer();
             DSPI* m2   = t->makeMixer();
             t->link(m1, leaf);
             t->link(m2, m1);
             t->link(t->root(), m2);
             return [](uint64_t f, int c) { return LeafSample(1, f, c); };
         }},
        {"mono leaf panned to stereo, fading in from the first level set",
         [](DspGraph* t) -> Model {
             t->link(t->root(), t->makeLeaf(2, 1));
             // The level climbs linearly from zero: frame 0 is silent, frame 32 has 0.70710677 *
             // 32 / 64 = 0.35355, and from frame 64 on it holds. The single input channel feeds
             // both outputs, so the model ignores its channel argument.
             return [](uint64_t f, int) {
                 float level = f < 64 ? 0.70710677f * (float)f / 64.0f : 0.70710677f;
                 return LeafSample(2, f, 0) * level;
             };
         }},
        {"fan-in with connection volumes",
         [](DspGraph* t) -> Model {
             DSPI* mixer = t->makeMixer();
             t->link(mixer, t->makeLeaf(3, 2));
             SetSteadyVolume(t->link(mixer, t->makeLeaf(4, 2)), 0.5f);
             SetSteadyVolume(t->link(mixer, t->makeLeaf(5, 2)), 0.25f);
             t->link(t->root(), mixer);
             return [](uint64_t f, int c) {
                 return LeafSample(3, f, c) + 0.5f * LeafSample(4, f, c) + 0.25f * LeafSample(5, f, c);
             };
         }},
        {"generator shared by two parents",
         [](DspGraph* t) -> Model {
             // Both parents must receive the same block of this leaf. If it ran once per parent,
             // the second would hear later samples and the read count below would double.
             DSPI* shared = t->makeLeaf(6, 2);
             DSPI* a      = t->makeMixer();
             DSPI* b      = t->makeMixer();
             t->link(a, shared);
             t->link(b, shared);
             t->link(t->root(), a);
             SetSteadyVolume(t->link(t->root(), b), 0.5f);
             // One path has gain 1 and the other 0.5, so the shared samples arrive scaled by 1.5.
             return [](uint64_t f, int c) { return 1.5f * LeafSample(6, f, c); };
         }},
        {"mixer shared at two levels",
         [](DspGraph* t) -> Model {
             // This mixer reaches the root directly and also through a, at two different depths.
             // Both paths have gain 1, hence the factor 2 in the model.
             DSPI* shared = t->makeMixer();
             t->link(shared, t->makeLeaf(7, 2));
             t->link(shared, t->makeLeaf(8, 2));
             DSPI* a = t->makeMixer();
             t->link(a, shared);
             t->link(t->root(), a);
             t->link(t->root(), shared);
             return [](uint64_t f, int c) { return 2.0f * (LeafSample(7, f, c) + LeafSample(8, f, c)); };
         }},
    };
    for (const Case& testCase : cases) {
        // A fresh graph for each case: the models count from frame 0, and the read counts below
        // must start at zero.
        destroy();
        build(DefaultSettings(256));
        Model model = testCase.build(this);
        // 512 frames in blocks of 256 make two blocks, so a leaf that runs once per block has been
        // read twice, even where two parents share it.
        ExpectMatches(mixFrames(512), 2, model, testCase.name);
        for (LeafState* leaf : mLeaves)
            EXPECT_EQ(2, leaf->reads) << testCase.name << ": every leaf runs once per block";
    }
}

TEST_F(DspGraph, NewVolumeRampsOverSixtyFourFramesThenHolds) {
    // A mono leaf on a stereo root gets the centre level 0.70710677 on both sides. The volume is
    // set before the first mix, so there is one ramp, from zero to 0.5 * 0.70710677 = 0.35355.
    DSPConnectionI* connection = link(root(), makeLeaf(9, 1));
    connection->setMix(0.5f);
    std::vector<float> mixed = mixFrames(256);
    float              goal  = 0.5f * 0.70710677f;
    ExpectMatches(mixed, 2,
                  [&](uint64_t f, int) {
                      float level = f < 64 ? goal * (float)f / 64.0f : goal;
                      return LeafSample(9, f, 0) * level;
                  },
                  "ramp");
    // After the ramp no frames remain to be ramped, and the current level is exactly the goal. It
    // already includes the volume, so later blocks need no further multiplication by it. The index
    // is output first, then input: right output, only input.
    EXPECT_EQ(0, connection->mRampCount);
    EXPECT_FLOAT_EQ(goal, connection->mLevelCurrent[1][0]);
}

TEST_F(DspGraph, SilentOrInactiveInputsAreSkipped) {
    DSPI* mixer = makeMixer();
    DSPI* quiet = makeMixer();  // no inputs, no read callback: no output
    DSPI* off   = makeLeaf(10, 2);
    // The leaf is still linked below; being inactive is what must keep its read callback from
    // running, which the read count of zero confirms.
    off->setActive(false);
    link(mixer, quiet);
    link(mixer, off);
    link(mixer, makeLeaf(11, 2));
    link(root(), mixer);
    ExpectMatches(mixFrames(256), 2, [](uint64_t f, int c) { return LeafSample(11, f, c); }, "skip");
    // The flag is set on a unit that produced nothing in this mix, which lets its parent pass over
    // it instead of adding an empty buffer.
    EXPECT_TRUE(quiet->mFlags & DSP_FLAG_NOOUTPUT);
    EXPECT_EQ(0, leafState(off)->reads);
}

// The graph against the same sums written as plain loops: each unit adds its
// active leaves in order (the product, then the sum), the root adds the units
// in order. Samples agree bit for bit; the block length leaves a tail past the
// vector width, and a silent leaf, a zero gain and a unit with nothing playing
// add nothing.
TEST_F(DspGraph, MixedGraphEqualsPlainLoopsBitForBit) {
    struct Leaf {
        uint32_t seed;
        float    gain;
        bool     active;
    };
    // Gains stay within -1 to 1 because setMix clamps to that range. The fourth unit holds only an
    // inactive leaf, so it must add nothing to the root.
    const std::vector<std::vector<Leaf>> units = {
        {{20, 0.5f, true}, {21, 0.25f, true}, {22, 0.75f, true}},
        {{23, 0.5f, false}, {24, -0.5f, true}, {25, 0.3f, true}, {26, 0.0f, true}},
        {{27, 1.0f, true}},
        {{28, 0.5f, false}},
        {{29, 0.9f, true}, {30, 0.125f, true}},
    };
    destroy();
    // 250 stereo frames are 500 floats, which leaves four over after the groups of eight. Mixing
    // 750 frames runs three such blocks, so the tail is met in the middle of the output as well as
    // at its end.
    build(DefaultSettings(250));
    for (const auto& unit : units) {
        DSPI* mixer = makeMixer();
        for (const Leaf& leaf : unit) {
            DSPI* input = makeLeaf(leaf.seed, 2);
            input->setActive(leaf.active);
            // The ramp has to be finished here, since the plain loops below apply the full gain
            // from frame 0.
            SetSteadyVolume(link(mixer, input), leaf.gain);
        }
        link(root(), mixer);
    }
    std::vector<float> mixed = mixFrames(750);

    std::vector<float> expected(mixed.size(), 0.0f), sum(mixed.size());
    for (const auto& unit : units) {
        // Each unit is summed on its own before being added to the total. Float addition is not
        // associative, so adding leaves straight into the total could round differently and break
        // the bit comparison.
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const Leaf& leaf : unit)
            for (size_t i = 0; leaf.active && i < sum.size(); ++i)
                sum[i] = sum[i] + LeafSample(leaf.seed, i / 2, (int)(i % 2)) * leaf.gain;
        for (size_t i = 0; i < sum.size(); ++i)
            expected[i] = expected[i] + sum[i];
    }
    for (size_t i = 0; i < mixed.size(); ++i) {
        // The bits are compared rather than the values, so even a difference in the last place or
        // in the sign of a zero fails.
        uint32_t got, want;
        memcpy(&got, &mixed[i], 4);
        memcpy(&want, &expected[i], 4);
        ASSERT_EQ(want, got) << "frame " << i / 2 << " channel " << i % 2 << ": " << mixed[i] << " vs "
                             << expected[i];
    }
}

TEST_F(DspGraph, QueuedEditsWaitForTheNextMix) {
    DSPI* leaf = makeLeaf(12, 2);
    ASSERT_EQ(AURAL_RESULT_OK, root()->addInput(leaf, nullptr));
    // Starting at -1 shows that the 0 was written by the call. Passing false reads the count as it
    // stands; passing true would apply the queued edits first.
    int count = -1;
    root()->getNumInputs(&count, false);
    EXPECT_EQ(0, count);
    // The link is made before the block is mixed, so the leaf is heard in full from frame 0.
    ExpectMatches(mixFrames(256), 2, [](uint64_t f, int c) { return LeafSample(12, f, c); }, "after the edit");

    ASSERT_EQ(AURAL_RESULT_OK, root()->disconnectFrom(leaf));
    // The flag goes up as soon as the request is queued, while the link itself lasts until the
    // next mix. It is cleared again once the request has been carried out.
    EXPECT_TRUE(leaf->mFlags & DSP_FLAG_DISCONNECTING);
    std::vector<float> silent = mixFrames(256);
    // Exact zeros from the first frame on: the link is removed before the block is mixed, with no
    // fade-out.
    for (float v : silent)
        ASSERT_EQ(0.0f, v);
    root()->getNumInputs(&count, false);
    EXPECT_EQ(0, count);
    EXPECT_FALSE(leaf->mFlags & DSP_FLAG_DISCONNECTING);
}

TEST_F(DspGraph, RunningOutOfRequestRecordsAppliesTheQueue) {
    DSPI* mixer = makeMixer();
    // One more edit than there are records. The last call finds none free, so the queued edits are
    // applied to free them, and the last edit is then queued itself.
    for (int i = 0; i < SystemI::kNumRequests + 1; ++i)
        ASSERT_EQ(AURAL_RESULT_OK, mixer->addInput(makeLeaf(100 + i, 2), nullptr));
    int count = 0;
    mixer->getNumInputs(&count, false);
    // Without flushing, only the edits applied by the overflow are visible; the last one appears
    // when the next call passes true.
    EXPECT_EQ(SystemI::kNumRequests, count);
    mixer->getNumInputs(&count, true);
    EXPECT_EQ(SystemI::kNumRequests + 1, count);
    DSPI* last = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mixer->getInput(count - 1, &last, nullptr, false));
    // Inputs keep the order in which they were added, so the final index holds the leaf with the
    // highest seed. An index equal to the count is already out of range.
    EXPECT_EQ(100u + SystemI::kNumRequests, leafState(last)->seed);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mixer->getInput(count, &last, nullptr, false));
}

TEST_F(DspGraph, RefusedLinksChangeNothing) {
    DSPI* a = makeMixer();
    DSPI* b = makeMixer();
    link(a, b);
    link(root(), a);
    // Static because a lambda converted to a plain function pointer cannot capture locals. It is
    // zeroed at run time so that repeating the test in one process starts from zero.
    static int calls = 0;
    calls            = 0;
    gGlobal->systemCallback = [](System*, AURAL_SYSTEM_CALLBACKTYPE type, void*, void*) -> AURAL_RESULT {
        if (type == AURAL_SYSTEM_CALLBACKTYPE_BADDSPCONNECTION)
            ++calls;
        return AURAL_RESULT_OK;
    };
    // a already takes b as input, so taking a into b would close a cycle. The next two lines try a
    // unit as its own input and the root beneath its own descendant.
    EXPECT_EQ(AURAL_RESULT_DSP_CONNECTION, b->addInputInternal(a, true, nullptr, true, nullptr));
    EXPECT_EQ(AURAL_RESULT_DSP_CONNECTION, a->addInputInternal(a, true, nullptr, true, nullptr));
    EXPECT_EQ(AURAL_RESULT_DSP_CONNECTION, a->addInputInternal(root(), false, nullptr, true, nullptr));
    // Three refusals but two callbacks: the attempt that passes false as its second argument is
    // refused without a report.
    EXPECT_EQ(2, calls);
    // Queued, the cycle is refused when applied.
    EXPECT_EQ(AURAL_RESULT_OK, b->addInput(a, nullptr));
    int inputs = 0, outputs = 0;
    b->getNumInputs(&inputs, true);
    a->getNumOutputs(&outputs, true);
    EXPECT_EQ(0, inputs);
    // The one output left is a's original link to the root.
    EXPECT_EQ(1, outputs);
    EXPECT_EQ(3, calls);
    // The callback lives in global state, so it is cleared here instead of being left set beyond
    // this test.
    gGlobal->systemCallback = nullptr;
}

// Level buffers limit the depth: the root is level 0, so the deepest unit allowed is at
// kNumLevelBuffers - 1. The loop builds a chain exactly that long, one unit per level.
TEST_F(DspGraph, TreesDeeperThanTheLevelBuffersAreRefused) {
    DSPI* parent = root();
    for (int level = 1; level < SystemI::kNumLevelBuffers; ++level) {
        DSPI* unit = makeMixer();
        ASSERT_EQ(AURAL_RESULT_OK, parent->addInputInternal(unit, true, nullptr, true, nullptr)) << level;
        parent = unit;
    }
    EXPECT_EQ(SystemI::kNumLevelBuffers - 1, parent->mTreeLevel);
    // This leaf would land on level kNumLevelBuffers. The refusal must leave both ends untouched:
    // no link counted on either side, and a tree level still at -1, the value of a unit not
    // attached to the root.
    DSPI* tooDeep = makeLeaf(13, 2);
    EXPECT_EQ(AURAL_RESULT_DSP_CONNECTION, parent->addInputInternal(tooDeep, true, nullptr, true, nullptr));
    EXPECT_EQ(0, parent->mNumInputs);
    EXPECT_EQ(0, tooDeep->mNumOutputs);
    EXPECT_EQ(-1, tooDeep->mTreeLevel);

    // A detached chain is checked as a whole when it is attached.
    DSPI* top = makeMixer();
    DSPI* below = makeMixer();
    link(top, below);
    link(below, makeMixer());
    DSPI* halfway = root();
    // Each step replaces halfway with its own first input, walking down one level at a time from
    // the root to level 125.
    for (int i = 0; i < 125; ++i)
        ASSERT_EQ(AURAL_RESULT_OK, halfway->getInput(0, &halfway, nullptr, false));
    EXPECT_EQ(125, halfway->mTreeLevel);
    // Attached here, the three units would take levels 126, 127 and 128. The top one alone would
    // fit, so the check has to follow the chain to its end before anything is linked or
    // renumbered.
    EXPECT_EQ(AURAL_RESULT_DSP_CONNECTION, halfway->addInputInternal(top, true, nullptr, true, nullptr));
    EXPECT_EQ(-1, top->mTreeLevel);
    // The deepest permitted tree must still mix after the refusals: 256 stereo frames give 512
    // samples.
    std::vector<float> mixed = mixFrames(256);
    EXPECT_EQ(512u, mixed.size());
}

TEST_F(DspGraph, DisconnectingANullInputRemovesEveryLink) {
    DSPI* middle = makeMixer();
    link(middle, makeLeaf(14, 2));
    link(middle, makeLeaf(15, 2));
    link(root(), middle);
    DSPI* other = makeMixer();
    link(other, middle);
    // A null argument stands for every neighbour on both sides: the two leaves feeding the unit,
    // and the root and other that read it.
    ASSERT_EQ(AURAL_RESULT_OK, middle->disconnectFrom(nullptr));
    int inputs = -1, outputs = -1;
    middle->getNumInputs(&inputs, true);
    middle->getNumOutputs(&outputs, true);
    EXPECT_EQ(0, inputs);
    EXPECT_EQ(0, outputs);
    // With its links gone, the unit no longer holds private memory.
    EXPECT_EQ(nullptr, middle->mPrivateMemory);
    // The link was already removed above, so looking for it again reports not found.
    EXPECT_EQ(AURAL_RESULT_DSP_NOT_FOUND, root()->disconnectFromInternal(middle, nullptr, true));
}

TEST_F(DspGraph, RemovingAUnitJoinsItsNeighbours) {
    DSPI* middle = makeMixer();
    DSPI* leaf   = makeLeaf(16, 2);
    link(middle, leaf);
    link(root(), middle);
    // The unit has one input and one output here. Releasing it links the leaf straight to the
    // root, so the sound goes on without it.
    ASSERT_EQ(AURAL_RESULT_OK, middle->release(true));
    DSPI* input = nullptr;
    // Passing true applies what the release may have queued before the input is read.
    ASSERT_EQ(AURAL_RESULT_OK, root()->getInput(0, &input, nullptr, true));
    EXPECT_EQ(leaf, input);
    // The joined link plays at full level from frame 0, with no fade-in.
    ExpectMatches(mixFrames(256), 2, [](uint64_t f, int c) { return LeafSample(16, f, c); }, "joined");
}

TEST_F(DspGraph, ReleasedUnitLeavesNothingQueuedWhenItsNeighboursCannotBeJoined) {
    // A resampler takes no input that is read elsewhere, so joining these
    // neighbours is refused.
    DSPI* resampler                   = makeMixer();
    // The category is changed on the finished unit, so an ordinary mixer is subject to the
    // resampler's input rule.
    resampler->mDescription.category  = DSP_CATEGORY_RESAMPLER;
    DSPI* middle                      = makeMixer();
    DSPI* leaf                        = makeLeaf(17, 2);
    DSPI* other                       = makeMixer();
    link(resampler, middle);
    link(middle, leaf);
    // This second reader of the leaf is what makes the join impossible.
    link(other, leaf);
    // The release itself still succeeds; only the joining of the neighbours is refused, and no
    // request may remain that mentions the released unit.
    ASSERT_EQ(AURAL_RESULT_OK, middle->release(true));
    EXPECT_TRUE(mSystem->mRequestPending.isEmpty());
    int inputs = -1, outputs = -1;
    resampler->getNumInputs(&inputs, true);
    leaf->getNumOutputs(&outputs, true);
    // The resampler is left without input, while the leaf keeps its link to other.
    EXPECT_EQ(0, inputs);
    EXPECT_EQ(1, outputs);
}

TEST(DspConnectionPool, BlocksHoldTheRequestRoundedUpPastAMultipleOf128) {
    // Pairs of requested and resulting size, (n / 128 + 1) * 128. An exact multiple moves up a
    // whole step: 127 gives 128, but 128 gives 256.
    const int cases[][2] = {{1, 128}, {127, 128}, {128, 256}, {129, 256}, {255, 256}, {256, 384}};
    for (const auto& c : cases) {
        DSPConnectionPool pool;
        ASSERT_EQ(AURAL_RESULT_OK, pool.init(nullptr, c[0], 2, 2));
        EXPECT_EQ(c[1], pool.perBlock()) << c[0];
        pool.close();
    }
}

// Records what the setter received, so the test can see the value after clamping.
struct ParamState {
    float last;
};

// Reads its state through pluginData, which must therefore be set before the first accepted
// setParameter call.
AURAL_RESULT ParamSet(DSPState* state, int, float value) {
    ((ParamState*)state->pluginData)->last = value;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ParamGet(DSPState*, int, float* value, char* text) {
    *value = 7.0f;
    // Writes 32 bytes with the terminator whatever length the caller gave, so the unit cannot hand
    // it a shorter caller's buffer directly.
    strcpy(text, "0123456789abcdefghijklmnopqrstu");  // 31 characters
    return AURAL_RESULT_OK;
}

TEST_F(DspGraph, ParametersAreRangeCheckedClampedAndTerminated) {
    // Range 0 to 10, default 1. A value outside the range is clamped, not refused: 12 arrives as
    // 10 and -3 as 0.
    DspParameterDesc param     = {0.0f, 10.0f, 1.0f, "gain", "dB", "how loud"};
    DSPDescription   description = DSPDescription();
    description.numParameters  = 1;
    description.paramDesc      = &param;
    description.setParameter   = ParamSet;
    description.getParameter   = ParamGet;
    DSPI* unit                 = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->createDSP(&description, &unit));
    ParamState state        = {0};
    unit->mState.pluginData = &state;

    // With one parameter, index 0 is the only valid one; both the count itself and a negative
    // index are refused.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, unit->setParameter(1, 1.0f));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, unit->setParameter(-1, 1.0f));
    EXPECT_EQ(AURAL_RESULT_OK, unit->setParameter(0, 12.0f));
    EXPECT_EQ(10.0f, state.last);
    EXPECT_EQ(AURAL_RESULT_OK, unit->setParameter(0, -3.0f));
    EXPECT_EQ(0.0f, state.last);

    // The text holds at most 16 characters, and at most length - 1, always with a terminator.
    // Length 64 and length 17 both give 16 characters, 16 gives 15, and 1 leaves room for the
    // terminator alone.
    struct {
        int         length;
        const char* expected;
    } texts[] = {{64, "0123456789abcdef"}, {17, "0123456789abcdef"}, {16, "0123456789abcde"}, {4, "012"}, {1, ""}};
    for (const auto& t : texts) {
        char  text[64];
        float value = 0;
        // Filled with a marker so that a write past the given length can be seen. The full length
        // of 64 is left out of that check because text[64] lies outside the array.
        memset(text, 'X', sizeof(text));
        EXPECT_EQ(AURAL_RESULT_OK, unit->getParameter(0, &value, text, t.length));
        EXPECT_STREQ(t.expected, text) << t.length;
        if (t.length < 64) {
            EXPECT_EQ('X', text[t.length]) << "nothing written past the caller's length";
        }
        EXPECT_EQ(7.0f, value);
    }
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, unit->getParameter(1, nullptr, nullptr, 0));

    char descriptionText[5];
    // Five bytes take four characters, including the space, and the terminator. The details not
    // wanted are passed as null.
    EXPECT_EQ(AURAL_RESULT_OK, unit->getParameterInfo(0, nullptr, nullptr, descriptionText, 5, nullptr, nullptr));
    EXPECT_STREQ("how ", descriptionText);
    // The description supplies no reset callback, so there is nothing to call.
    EXPECT_EQ(AURAL_RESULT_UNSUPPORTED, unit->reset());
}

TEST_F(DspGraph, UnitCategoriesCheckTheirChannels) {
    DSPDescription description = DSPDescription();
    description.channels       = 3;  // more than the two output channels
    DSPI* unit                 = nullptr;
    EXPECT_EQ(AURAL_RESULT_TOO_MANY_CHANNELS, mSystem->createDSP(&description, &unit));
    description.channels = -1;
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSystem->createDSP(&description, &unit));
    EXPECT_EQ(AURAL_RESULT_UNINITIALIZED, mSystem->createDSPByType(3, &unit));  // no plug-in factory
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->createDSPByType(DSP_TYPE_MIXER, &unit));
    char name[32];
    unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("Aural Mixer unit", name);
    // A new unit starts inactive.
    EXPECT_FALSE(unit->mFlags & DSP_FLAG_ACTIVE);
    float volume = 0, pan = 0;
    int   priority = 0;
    // Out-of-range defaults are clamped: volume 2 becomes 1, pan -3 becomes -1 and priority 300
    // becomes 256.
    unit->setDefaults(22050.0f, 2.0f, -3.0f, 300);
    unit->getDefaults(nullptr, &volume, &pan, &priority);
    EXPECT_EQ(1.0f, volume);
    EXPECT_EQ(-1.0f, pan);
    EXPECT_EQ(256, priority);
}

TEST(DspConnection, PanLevelsFollowTheSpeakerMode) {
    DSPConnectionPool pool;
    ASSERT_EQ(AURAL_RESULT_OK, pool.init(nullptr, 1, 2, 8));
    DSPConnectionI* connection = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, pool.alloc(&connection));
    // Bare objects on the stack, neither initialised nor linked: setPan only needs the connection
    // to have an input unit with a system behind it.
    SystemI system;
    DSPI    unit;
    unit.mSystem             = &system;
    connection->mInputUnit   = &unit;
    // The result depends on both the mode and the number of input columns. In mode 2 a centred
    // mono input gets 0.70710677 on each side, whose squares add up to 1. In mode 1 both inputs go
    // to the first output. Mode 99 still succeeds but leaves the levels at zero.
    struct {
        float pan;
        int   columns, mode;
        float l0, r1, l1;  // target[0][0], target[1][1] (or [1][0] for one column), target[0][1]
    } cases[] = {
        {0.0f, 1, 2, 0.70710677f, 0.70710677f, 0},
        {0.0f, 1, 1000, 0.5f, 0.5f, 0},
        {1.0f, 2, 2, 0.0f, 1.0f, 0},
        {-1.0f, 2, 2, 1.0f, 0.0f, 0},
        {0.0f, 2, 0, 1.0f, 1.0f, 0},
        {0.0f, 2, 1, 1.0f, 0.0f, 1.0f},
        {0.0f, 2, 99, 0.0f, 0.0f, 0},
    };
    for (const auto& c : cases) {
        // Clears the levels of the previous case, so mLevelsSet is 1 because of this setPan call
        // and not an earlier one.
        connection->reset();
        ASSERT_EQ(AURAL_RESULT_OK, connection->setPan(c.pan, 2, c.columns, c.mode));
        EXPECT_FLOAT_EQ(c.l0, connection->mLevel[0][0]) << c.mode << " " << c.columns;
        EXPECT_FLOAT_EQ(c.r1, connection->mLevel[1][c.columns == 1 ? 0 : 1]) << c.mode << " " << c.columns;
        if (c.columns > 1) {
            EXPECT_FLOAT_EQ(c.l1, connection->mLevel[0][1]) << c.mode;
        }
        EXPECT_EQ(1, connection->mLevelsSet);
    }
    connection->setMix(2.0f);
    EXPECT_EQ(1.0f, connection->mVolume);
    connection->setMix(-3.0f);
    EXPECT_EQ(-1.0f, connection->mVolume);
    // Without an input unit setPan cannot work and returns an internal error. The connection also
    // stops pointing at the local unit.
    connection->mInputUnit = nullptr;
    EXPECT_EQ(AURAL_RESULT_INTERNAL, connection->setPan(0.0f, 2, 2, 2));
    pool.close();
}

}  // namespace

namespace {

TEST(DspConnection, SteadyMixAddsInputThroughTheMatrixOrReplaces) {
    DSPConnectionPool pool;
    ASSERT_EQ(AURAL_RESULT_OK, pool.init(nullptr, 1, 6, 6));
    DSPConnectionI* connection = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, pool.alloc(&connection));
    // Levels are stored one output row after another. In the six-by-two case the third row is
    // {0.5, 0.5}, so that output gets half of each input, while the fourth row of zeros adds
    // nothing.
    struct {
        int                out, in;
        std::vector<float> levels;  // out x in
    } cases[] = {
        {2, 2, {0.5f, 0.0f, 0.0f, 0.25f}},             // diagonal
        {2, 2, {0.5f, 0.3f, -0.2f, 1.0f}},             // cross terms
        {2, 1, {0.70710677f, 0.70710677f}},            // mono to stereo
        {1, 2, {0.5f, 0.5f}},                          // stereo to mono
        {6, 6, {1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 4, 0, 0,
                0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 6}},  // six-channel diagonal
        {6, 2, {1, 0, 0, 1, 0.5f, 0.5f, 0, 0, 0.2f, 0, 0, 0.2f}},
    };
    const unsigned int frames = 37;  // not a multiple of the loop's unrolling
    for (const auto& c : cases) {
        for (bool replace : {false, true}) {
            connection->reset();
            connection->setLevels(c.levels.data(), c.in);
            // All 37 frames would fall inside a 64-frame ramp; finishing it makes mix take the
            // steady path this test is about.
            connection->finishRamp();
            std::vector<float> in(frames * c.in), out(frames * c.out);
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = LeafSample(3, i, 0);
            // The output starts with other non-zero samples, so adding to it and replacing it give
            // different results.
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = LeafSample(4, i, 0);
            std::vector<float> expected = out;
            for (unsigned int f = 0; f < frames; ++f) {
                for (int j = 0; j < c.out; ++j) {
                    float sum = 0;
                    for (int k = 0; k < c.in; ++k)
                        sum += in[f * c.in + k] * c.levels[j * c.in + k];
                    // Replacing drops the old sample; otherwise the matrix sum is added to it.
                    expected[f * c.out + j] = (replace ? 0.0f : expected[f * c.out + j]) + sum;
                }
            }
            connection->mix(out.data(), in.data(), c.out, c.in, frames, replace);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_NEAR(expected[i], out[i], 1e-6f) << c.out << "x" << c.in << " replace " << replace << " at " << i;
        }
    }
    pool.close();
}

}  // namespace

namespace {

// Comparing bits separates -0.0 from 0.0, which == treats as equal, and lets a NaN match the same
// NaN, which == never does.
uint32_t Bits(float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    return bits;
}

// The steady diagonal mix, portable and eight samples a register, against its
// formula bit for bit: every channel count the vector form takes and six (which
// stays portable), lengths with and without a tail, buffers off the vector
// alignment, signed zeros, infinities (a zero gain makes them NaN) and
// subnormals.
TEST(DspConnection, VectorDiagonalMixGivesTheFormulasBits) {
    // Channel c uses gains[c], so the zero gain at index 4 is reached only with six or eight
    // channels.
    const float gains[8] = {0.5f, -0.25f, 0.75f, 1.0f, 0.0f, -1.0f, 0.3f, 0.9f};
    const float specials[] = {-0.0f, 0.0f, INFINITY, -INFINITY, 1e-40f, -3e-39f};
    // The largest case uses 8 * 64 = 512 floats, plus one for the offset; the rest leaves room to
    // check the sample just past the end.
    std::vector<float> in(8 * 70 + 8), base(8 * 70 + 8);
    for (size_t i = 0; i < in.size(); ++i) {
        // Special values are spread every thirteenth sample: index 5 gets a subnormal, 18 gets
        // -0.0 and 44 gets infinity. The destination gets only signed zeros, so a NaN in the
        // result comes from the input times its gain.
        in[i]   = i % 13 == 5 ? specials[i % 6] : LeafSample(40, i, 0);
        base[i] = i % 11 == 3 ? specials[(i / 11) % 2] : LeafSample(41, i, 0);
    }
    for (int channels : {1, 2, 4, 6, 8}) {
        for (unsigned int frames : {0u, 1u, 3u, 15u, 37u, 64u}) {
            for (bool replace : {false, true}) {
                for (size_t offset : {0u, 1u}) {
                    size_t             n        = (size_t)frames * (size_t)channels;
                    std::vector<float> expected(base.begin() + offset, base.begin() + offset + n);
                    // Replacing is defined as 0.0f plus the product, not the bare product. That
                    // matters for the bits: a product of -0.0 becomes 0.0.
                    for (size_t i = 0; i < n; ++i)
                        expected[i] = (replace ? 0.0f : expected[i]) + in[offset + i] * gains[i % channels];
                    for (bool avx : {false, true}) {
                        // The vector form runs only where the processor supports it; the portable
                        // one is checked everywhere.
                        if (avx && !MixHasAvx())
                            continue;
                        // A fresh copy for each run, since the mix writes in place.
                        std::vector<float> out = base;
                        MixDiagonal(avx, out.data() + offset, in.data() + offset, gains, channels, frames,
                                    replace);
                        for (size_t i = 0; i < n; ++i)
                            ASSERT_EQ(Bits(expected[i]), Bits(out[offset + i]))
                                << channels << " channels, " << frames << " frames, replace " << replace
                                << ", offset " << offset << ", avx " << avx << " at " << i;
                        // The float just after the last frame must keep its bits, which catches a
                        // vector store that runs over the tail. With zero frames it checks that
                        // nothing was written at all.
                        ASSERT_EQ(Bits(base[offset + n]), Bits(out[offset + n])) << "wrote past the end";
                    }
                }
            }
        }
    }
}

// Mono into stereo, portable and vector, against its formula bit for bit;
// through a connection, a zero level still adds nothing (an infinite sample
// leaves that side as it was instead of making it NaN).
TEST(DspConnection, MonoIntoStereoGivesTheFormulasBitsAndAZeroLevelAddsNothing) {
    const float specials[] = {-0.0f, INFINITY, 1e-40f};
    std::vector<float> in(70), base(2 * 70 + 2);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = i % 9 == 4 ? specials[i % 3] : LeafSample(42, i, 0);
    for (size_t i = 0; i < base.size(); ++i)
        base[i] = i % 7 == 2 ? -0.0f : LeafSample(43, i, 0);
    // Both gains are non-zero here, so an infinite input stays infinite instead of turning into
    // NaN.
    const float left = 0.70710677f, right = -0.3f;
    for (unsigned int frames : {0u, 1u, 3u, 4u, 37u, 64u}) {
        for (bool replace : {false, true}) {
            std::vector<float> expected(base.begin(), base.begin() + 2 * frames);
            for (size_t f = 0; f < frames; ++f) {
                expected[2 * f]     = (replace ? 0.0f : expected[2 * f]) + in[f] * left;
                expected[2 * f + 1] = (replace ? 0.0f : expected[2 * f + 1]) + in[f] * right;
            }
            for (bool avx : {false, true}) {
                if (avx && !MixHasAvx())
                    continue;
                std::vector<float> out = base;
                MixMonoToStereo(avx, out.data(), in.data(), left, right, frames, replace);
                for (size_t i = 0; i < 2 * frames; ++i)
                    ASSERT_EQ(Bits(expected[i]), Bits(out[i]))
                        << frames << " frames, replace " << replace << ", avx " << avx << " at " << i;
                ASSERT_EQ(Bits(base[2 * frames]), Bits(out[2 * frames])) << "wrote past the end";
            }
        }
    }

    DSPConnectionPool pool;
    ASSERT_EQ(AURAL_RESULT_OK, pool.init(nullptr, 1, 2, 2));
    DSPConnectionI* connection = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, pool.alloc(&connection));
    // Now the left level is zero. Input frame 4 is infinite, and infinity times zero would be NaN,
    // so the connection has to leave the left side out altogether.
    const float levels[2] = {0.0f, right};
    connection->setLevels(levels, 1);
    connection->finishRamp();
    std::vector<float> out = base;
    // The replace argument is left out, and the result is added to what out holds.
    connection->mix(out.data(), in.data(), 2, 1, 64);
    for (size_t f = 0; f < 64; ++f) {
        ASSERT_EQ(Bits(base[2 * f]), Bits(out[2 * f])) << "left at " << f;
        // The right side is still mixed as usual: frame 4 becomes minus infinity there.
        ASSERT_EQ(Bits(base[2 * f + 1] + in[f] * right), Bits(out[2 * f + 1])) << "right at " << f;
    }
    pool.close();
}

// Stereo into two or six outputs: cross terms below 0.0001 count as zero (the
// two diagonal levels only); 0.0002 takes the full matrix.
TEST(DspConnection, TinyCrossTermsTakeTheDiagonalPath) {
    DSPConnectionPool pool;
    ASSERT_EQ(AURAL_RESULT_OK, pool.init(nullptr, 1, 6, 6));
    DSPConnectionI* connection = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, pool.alloc(&connection));
    for (int outputs : {2, 6}) {
        for (float cross : {0.00005f, 0.0002f}) {
            connection->reset();
            // Two levels per output row. The third row is {cross, 0}, so with six outputs it shows
            // whether a small level away from the diagonal is dropped there too.
            float levels[12] = {0.5f, cross, cross, 0.25f, cross, 0, 0, 0, 0, 0, 0, 0};
            ASSERT_EQ(AURAL_RESULT_OK, connection->setLevels(levels, 2));
            connection->finishRamp();
            // With both inputs at 1, an output equals the sum of its row: the first is 0.5 +
            // 0.0002 on the full matrix, and exactly 0.5 when the cross term is dropped.
            float in[2]  = {1.0f, 1.0f};
            float out[6] = {};
            connection->mix(out, in, outputs, 2, 1);
            EXPECT_EQ(cross < 0.0001f ? 0.5f : 0.5f + cross, out[0]) << outputs << " " << cross;
            EXPECT_EQ(cross < 0.0001f ? 0.25f : 0.25f + cross, out[1]) << outputs << " " << cross;
            // With two outputs this element is never mixed into and keeps its initial zero.
            EXPECT_EQ(outputs == 6 && cross >= 0.0001f ? cross : 0.0f, out[2]) << outputs << " " << cross;
        }
    }
    pool.close();
}

}  // namespace
