// The sound library's outputs: the mix per block, the polled refill and its
// thread, and the speaker layouts.
#include "External/Src/Aural/src/aural_output.h"

#include <gtest/gtest.h>

#include <atomic>

#include "AuralMixerFixture.h"
#include "External/Src/Aural/src/aural_output_software.h"
#include "External/Src/Aural/src/aural_os_misc.h"
#include "TestWait.h"

using namespace Aural;
using namespace AuralTest;

namespace {

class OutputMix : public MixerTest {
protected:
    void SetUp() override { build(DefaultSettings(1024)); }
};

// 2048 frames at a block size of 1024 are two passes, so the leaf is read twice and the sample
// clock moves by both. The mixer clock holds milliseconds with 32 fractional bits and moves by one
// block only, 1024 * 1000 / 48000 or about 21.33 ms. The last sample compared lies in the second
// block and shows that it continues the first.
TEST_F(OutputMix, LongCallRunsTheGraphPerBlockButAdvancesTheMillisecondClockOnce) {
    DSPI* leaf = makeLeaf(1, 2);
    link(root(), leaf);
    uint64_t           clockBefore = gGlobal->mixerClock;
    std::vector<float> out         = mixFrames(2048);
    EXPECT_EQ(2, leafState(leaf)->reads);
    EXPECT_EQ(2048u, mSystem->mDSPClock);
    EXPECT_EQ((1024ull * 1000 << 32) / 48000, gGlobal->mixerClock - clockBefore);
    EXPECT_FLOAT_EQ(LeafSample(1, 2047, 1), out[2047 * 2 + 1]);
}

TEST_F(OutputMix, NothingIsProducedWithoutBufferSamplesOrRoot) {
    float buffer[8] = {};
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mOutput->mix(nullptr, 4));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mOutput->mix(buffer, 0));
    // Kept aside, because the root is taken away for one call and has to be back for what follows.
    DSPI* rootUnit          = root();
    mSystem->mSoundCardUnit = nullptr;
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mOutput->mState.readFromMixer(&mOutput->mState, buffer, 4));
    mSystem->mSoundCardUnit = rootUnit;
    // None of the refused calls may have moved the sample clock.
    EXPECT_EQ(0u, mSystem->mDSPClock);
    void* channels[1];
    // This output has no channels of its own to give, which is a different result from a null
    // array.
    EXPECT_EQ(AURAL_RESULT_CHANNEL_ALLOC, mOutput->getFreeChannel(0, channels, 1, 0, nullptr, false));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mOutput->getFreeChannel(0, nullptr, 1, 0, nullptr, false));
}

TEST(OutputPolledSleep, ThirdOfABlockUnderTwentyMillisecondsElseTen) {
    // 512 frames at 48000 Hz last 10.67 ms, a third of which is 3. 960 frames are exactly 20 ms
    // and already get the fixed 10. 32 frames would give 0 and are raised to 1, so the sleep is
    // never empty.
    const unsigned int cases[][3] = {{1024, 48000, 10}, {512, 48000, 3}, {256, 48000, 1}, {960, 48000, 10},
                                     {2048, 44100, 10}, {32, 48000, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c[2], OutputPolled::sleepPeriod(c[0], (int)c[1])) << c[0] << " at " << c[1];
}

class PolledRefill : public MixerTest {};

// Block offsets in bytes of stereo float blocks of 256 frames.
unsigned int BlockOffset(int block) {
    return (unsigned int)block * 256 * 2 * 4;
}

TEST_F(PolledRefill, FillsEveryPlayedBlockAndWrapsWithTheRing) {
    DSPI* leaf = makeLeaf(2, 2);
    link(root(), leaf);
    // Positions are in frames and the ring has 4 blocks. Frame 778 lies in block 3, so blocks 0 to
    // 2 have been played and are refilled. Frame 968 is still in block 3 and gives nothing. Frame
    // 1285 is past the ring's 1024 and falls in block 1, so 3 and 0 are due, and 1280 stays in
    // that block.
    struct {
        unsigned int     position;
        std::vector<int> blocks;  // filled by the pass
    } steps[] = {
        {0, {}}, {3 * 256 + 10, {0, 1, 2}}, {3 * 256 + 200, {}}, {4 * 256 + 256 + 5, {3, 0}}, {5 * 256, {}},
    };
    for (const auto& step : steps) {
        mOutput->mRecord.position = step.position;
        // Cleared for each step so that only this pass is compared; the recorded blocks are left
        // to add up, 3 + 2, for the check after the loop.
        mOutput->mRecord.lockedOffsets.clear();
        ASSERT_EQ(AURAL_RESULT_OK, mOutput->refill());
        std::vector<unsigned int> expected;
        for (int b : step.blocks)
            expected.push_back(BlockOffset(b));
        EXPECT_EQ(expected, mOutput->mRecord.lockedOffsets) << "position " << step.position;
    }
    // Blocks are consecutive stretches of the graph's output.
    ASSERT_EQ(5u, mOutput->mRecord.blocks.size());
    for (size_t b = 0; b < 5; ++b)
        EXPECT_FLOAT_EQ(LeafSample(2, b * 256 + 17, 1), mOutput->mRecord.blocks[b][17 * 2 + 1]) << b;
}

TEST_F(PolledRefill, ExtraBlocksShiftTheFilledBlock) {
    // Position 512 means that blocks 0 and 1 are due. With one extra block they are written one
    // place earlier in the ring of five, so they land in 4 and 0.
    mOutput->mExtraBlocks     = 1;  // ring of 4 + 1
    mOutput->mRecord.position = 2 * 256;
    ASSERT_EQ(AURAL_RESULT_OK, mOutput->refill());
    std::vector<unsigned int> expected = {BlockOffset(4), BlockOffset(0)};
    EXPECT_EQ(expected, mOutput->mRecord.lockedOffsets);
}

class PolledThread : public MixerTest {
protected:
    // The flag has to be in the settings before the output is built, so this cannot be left to the
    // test.
    void SetUp() override {
        MixerSettings settings = DefaultSettings(256);
        settings.initFlags     = OutputPolled::kSemaphoreModeFlag;
        build(settings);
    }
};

TEST_F(PolledThread, SemaphoreModeRunsOnePassPerSignal) {
    link(root(), makeLeaf(3, 2));
    ASSERT_EQ(AURAL_RESULT_OK, mOutput->start());
    ASSERT_TRUE(mOutput->mSemaphoreMode);
    for (int pass = 1; pass <= 3; ++pass) {
        // One block further each time, so that each pass has exactly one block to fill. The
        // position is changed while the thread waits for its signal, and waitMixDone() returns
        // after the pass, so the record can be read without a race.
        mOutput->mRecord.position = (unsigned int)pass * 256;
        ASSERT_EQ(AURAL_RESULT_OK, mOutput->wake());
        ASSERT_EQ(AURAL_RESULT_OK, mOutput->waitMixDone());
        EXPECT_EQ((size_t)pass, mOutput->mRecord.blocks.size()) << pass;
    }
    OsTimeSleep(20);
    EXPECT_EQ(3u, mOutput->mRecord.blocks.size()) << "no pass without a signal";
    EXPECT_EQ(AURAL_RESULT_OK, mOutput->stop());
    // stop() also gives up the object that waitMixDone() waits on.
    EXPECT_EQ(nullptr, mOutput->mMixDone);
}

// A unit that edits the graph immediately from inside the mix, while another
// thread queues edits and applies the queue: both must get through.
struct EditorState {
    DSPI* holder;
    DSPI* leaf;
    int   edits;
};

// Connects and disconnects the same leaf, so the graph is unchanged after each call and the pair
// can be repeated for every block. The input is passed on to the output.
AURAL_RESULT EditorRead(DSPState* state, float* in, float* out, unsigned int length, int inChannels, int) {
    EditorState* editor = (EditorState*)state->pluginData;
    editor->holder->addInputInternal(editor->leaf, false, nullptr, true, nullptr);
    editor->holder->disconnectFromInternal(editor->leaf, nullptr, true);
    ++editor->edits;
    memcpy(out, in, (size_t)length * (size_t)inChannels * sizeof(float));
    return AURAL_RESULT_OK;
}

// The flag is set after the work has returned, so whoever sees it true knows that the thread no
// longer needs anything the work refers to. The entry point is static because the thread function
// takes just one pointer.
struct Worker {
    std::atomic<bool> done{false};
    std::function<void()> work;
    static unsigned long __stdcall run(void* param) {
        Worker* worker = (Worker*)param;
        worker->work();
        worker->done = true;
        return 0;
    }
};

TEST_F(PolledThread, FlushAgainstAnEditInsideAMixEndsInTime) {
    DSPDescription description = DSPDescription();
    description.read           = EditorRead;
    DSPI* editor               = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->createDSP(&description, &editor));
    EditorState state       = {makeMixer(), makeLeaf(4, 2), 0};
    // Set before the unit is linked to the root, as EditorRead() uses it from the first mix on.
    // The state lives on the test's stack, and both threads are joined before it goes away.
    editor->mState.pluginData = &state;
    editor->setActive(true);
    link(editor, makeLeaf(5, 2));
    link(root(), editor);
    DSPI* apiTarget = makeMixer();
    DSPI* apiInput  = makeLeaf(6, 2);

    const int kRounds = 400;
    Worker    mixer, api;
    mixer.work = [&] {
        // One block of 256 stereo frames, so each mix() call reads the editor once and the count
        // at the end equals the rounds.
        std::vector<float> block(256 * 2);
        for (int i = 0; i < kRounds; ++i)
            mOutput->mix(block.data(), 256);
    };
    api.work = [&] {
        for (int i = 0; i < kRounds; ++i) {
            // These edits are queued, and each flush applies them while the mixer thread may be in
            // the middle of its own edit. If the two sides took their locks in opposite orders,
            // they would block each other here.
            apiTarget->addInput(apiInput, nullptr);
            mSystem->flushDSPConnectionRequests();
            apiTarget->disconnectFrom(apiInput);
            mSystem->flushDSPConnectionRequests();
        }
    };
    void* handles[2] = {};
    ASSERT_EQ(AURAL_RESULT_OK, OsThreadCreate("mix", Worker::run, &mixer, 0, nullptr, 0, &handles[0]));
    ASSERT_EQ(AURAL_RESULT_OK, OsThreadCreate("api", Worker::run, &api, 0, nullptr, 0, &handles[1]));
    // Waits with a limit before joining: joining two threads that block each other would hang the
    // test run instead of failing it.
    ASSERT_TRUE(TestWaitFor([&] { return mixer.done && api.done; }, std::chrono::seconds(120)))
        << "the mixer and an API thread wait on each other";
    OsThreadJoin(handles[0]);
    OsThreadJoin(handles[1]);
    EXPECT_EQ(kRounds, state.edits);
}

class SpeakerLevels : public MixerTest {};

TEST_F(SpeakerLevels, FreedMatrixComesBackZeroed) {
    // Set by hand, since the pool takes its size from the channel count: two matrices, and the
    // third request fails. It is put back to 0 at the end.
    mSystem->mNumChannels = 2;
    SpeakerLevelsPool& pool = mSystem->mSpeakerLevelsPool;
    float *a = nullptr, *b = nullptr, *c = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, pool.alloc(&a));
    ASSERT_EQ(AURAL_RESULT_OK, pool.alloc(&b));
    EXPECT_EQ(AURAL_RESULT_MEMORY, pool.alloc(&c)) << "one matrix per channel";
    // Made non-zero so that the check below can tell a cleared matrix from one that was merely
    // handed out again.
    for (int i = 0; i < 4; ++i)
        a[i] = 1.0f;
    pool.free(a);
    pool.free(nullptr);
    ASSERT_EQ(AURAL_RESULT_OK, pool.alloc(&c));
    // The other matrix is still in use, so the freed one is the only one the pool can return.
    EXPECT_EQ(a, c);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0.0f, c[i]);
    mSystem->mNumChannels = 0;
}

TEST(CpuMeter, UsageIsTheSmoothedShareOfTheIntervalWithoutPauses) {
    TimeStamp meter;
    meter.init();
    float usage = -1;
    // Every 1000 us, 250 us of work of which 50 us paused: 20 % in the steady state.
    for (unsigned int tick = 1; tick <= 400; ++tick) {
        unsigned int start = tick * 1000;
        meter.stampInAt(start);
        // The pauses nest: the second call at 110 does not start a new one, and the release at 120
        // ends only the inner one. The pause thus runs from 100 to 150, leaving 200 us of work in
        // 1000. Ending it at 120 would give 23 %.
        meter.setPausedAt(true, start + 100);
        meter.setPausedAt(true, start + 110);
        meter.setPausedAt(false, start + 120);
        meter.setPausedAt(false, start + 150);
        meter.stampOutAt(95, start + 250);
    }
    // The value is smoothed from one interval to the next; 400 rounds give it time to settle
    // within the tolerance.
    ASSERT_EQ(AURAL_RESULT_OK, meter.getCPUUsage(&usage));
    EXPECT_NEAR(20.0f, usage, 0.1f);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, meter.getCPUUsage(nullptr));
}

TEST(SoftwareOutput, SampleDataSitsAlignedBetweenGuards) {
    OutputSoftware output;
    EXPECT_STREQ("Aural Software Output", output.mDescription.name);
    EXPECT_EQ(16, output.mDescription.getSampleMaxChannels(&output.mState, 0, AURAL_FORMAT_PCM16));
    struct {
        unsigned int mode;
        int          format, channels;
        // PCM sizes follow from length, channels and format: 1000 * 2 * 2 = 4000 bytes. The ADPCM
        // and compressed rows take byteLength instead and have no guards. Both oversized rows come
        // to exactly 2^31 bytes, 0x10000000 * 2 * 4 and 0x4000000 * 16 * 2.
        unsigned int length, byteLength;
        AURAL_RESULT result;
        unsigned int bytes, guard;
        // A guard of 16 bytes gets a separate loop save buffer, while one of 4 fits the inline
        // one. With memory pointed to by the caller there is no block, but the loop save buffer is
        // still needed.
        bool         block, ownLoopSave;
    } cases[] = {
        {0, AURAL_FORMAT_PCM16, 2, 1000, 0, AURAL_RESULT_OK, 4000, 16, true, true},
        {0, AURAL_FORMAT_PCM8, 1, 10, 0, AURAL_RESULT_OK, 10, 4, true, false},
        {AURAL_MODE_OPEN_MEMORY_POINT, AURAL_FORMAT_PCM16, 2, 1000, 0, AURAL_RESULT_OK, 4000, 16, false, true},
        {0, AURAL_FORMAT_ADPCM_64_36, 1, 640, 360, AURAL_RESULT_OK, 360, 0, true, false},
        {0, AURAL_FORMAT_COMPRESSED_10, 2, 5000, 700, AURAL_RESULT_OK, 700, 0, true, false},
        // 2^31 bytes and more are refused instead of wrapping in 32 bits.
        {0, AURAL_FORMAT_PCMFLOAT, 2, 0x10000000, 0, AURAL_RESULT_MEMORY, 0, 0, false, false},
        {0, AURAL_FORMAT_PCM16, 16, 0x4000000, 0, AURAL_RESULT_MEMORY, 0, 0, false, false},
        {0, 11, 2, 10, 0, AURAL_RESULT_FORMAT, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SampleStorage storage;
        int           before = gGlobal->memPool->bytesInUse();
        ASSERT_EQ(c.result, output.createSampleStorage(c.mode, c.format, c.channels, c.length, c.byteLength,
                                                       &storage))
            << c.format << " x " << c.length;
        if (c.result != AURAL_RESULT_OK) {
            EXPECT_EQ(before, gGlobal->memPool->bytesInUse());
            continue;
        }
        EXPECT_EQ(c.bytes, storage.byteLength);
        EXPECT_EQ(c.guard, storage.guard);
        EXPECT_EQ(c.block, storage.block != nullptr);
        EXPECT_EQ(c.ownLoopSave, storage.loopSave != storage.loopSaveInline);
        if (storage.block) {
            // Data, a guard on either side and 16 bytes of room for alignment: 4000 + 32 + 16 =
            // 4048 in the first row, and 16 more for its loop save buffer.
            EXPECT_EQ(before + (int)(c.bytes + 2 * c.guard + 16) + (c.ownLoopSave ? (int)c.guard : 0),
                      gGlobal->memPool->bytesInUse());
            EXPECT_EQ(0u, (uintptr_t)storage.data % 16);
            // Moving the data to a multiple of 16 may use up only the spare bytes; a whole guard
            // must remain in front and, as the next line checks, behind.
            EXPECT_GE((char*)storage.data, (char*)storage.block + c.guard);
            EXPECT_LE((char*)storage.data + c.bytes + c.guard, (char*)storage.block + c.bytes + 2 * c.guard + 16);
        } else {
            EXPECT_EQ(nullptr, storage.data);
        }
        // Must give back both allocations, also in the row that has a loop save buffer but no
        // block.
        OutputSoftware::releaseSampleStorage(&storage);
        EXPECT_EQ(before, gGlobal->memPool->bytesInUse());
    }
}

TEST(SampleSizes, ConversionsFollowTheFormat) {
    // ADPCM is counted in whole blocks, rounded up: 15 samples need two blocks of 14, so 2 * 8
    // bytes * 2 channels = 32, and a single sample already takes a full block of 36. For the
    // compressed format samples and bytes are the same number, whatever the channels.
    struct {
        unsigned int samples;
        int          channels, format;
        unsigned int bytes;
    } cases[] = {{1000, 2, AURAL_FORMAT_PCM16, 4000}, {15, 2, AURAL_FORMAT_ADPCM_14_8, 32},
                 {1, 1, AURAL_FORMAT_ADPCM_64_36, 36}, {1000, 6, AURAL_FORMAT_COMPRESSED_10, 1000},
                 {256, 2, AURAL_FORMAT_PCMFLOAT, 2048}, {3, 1, AURAL_FORMAT_PCM24, 9}};
    for (const auto& c : cases) {
        unsigned int bytes = 0;
        ASSERT_EQ(AURAL_RESULT_OK, SamplesToBytes(c.samples, &bytes, c.channels, c.format));
        EXPECT_EQ(c.bytes, bytes) << c.format;
    }
    unsigned int samples = 0;
    // No channels means nothing to divide by, so it is refused.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, BytesToSamples(36, &samples, 0, AURAL_FORMAT_ADPCM_64_36));
    // One block of 36 bytes is 64 samples, so the way back from the single sample above gives 64
    // and not 1.
    EXPECT_EQ(AURAL_RESULT_OK, BytesToSamples(36, &samples, 1, AURAL_FORMAT_ADPCM_64_36));
    EXPECT_EQ(64u, samples);
    EXPECT_EQ(AURAL_RESULT_FORMAT, SamplesToBytes(1, &samples, 1, 11));
    int bits = 0;
    EXPECT_EQ(AURAL_RESULT_FORMAT, FormatGetBits(11, &bits));
}

}  // namespace
