// The timer-driven mixer feed: its period and the blocks one tick mixes.
#include "External/Src/Aural/win32/src/aural_output_timer.h"

#include "../../src/AuralMixerFixture.h"

namespace {

using namespace AuralTest;

// Drives the timer-fed output by hand: the tests set the play position, call tick() themselves and
// look at which blocks were locked, how many were unlocked and which comes next. The device is a
// ring in memory, reached through the description's callbacks. The period cases show the rule in
// numbers: 512 samples at 44100 Hz last 11.6 ms, a third of which gives 3; 1024 last 23.2 ms and
// give 10; 64 at 48000 Hz last 1.3 ms and still give 1, not 0.
TEST(OutputTimerPeriod, ThirdOfABlockUnderTwentyMillisecondsElseTen) {
    const unsigned int cases[][3] = {{1024, 44100, 10}, {512, 44100, 3}, {64, 48000, 1}, {2048, 48000, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(c[2], OutputTimer::periodFor(c[0], (int)c[1])) << c[0] << " at " << c[1];
}

// A timer-fed output whose device is a float ring in memory.
class RingTimerOutput : public OutputTimer {
public:
    // The callbacks receive only the state, so the object is found through its output; the cast
    // holds only while that output is a RingTimerOutput.
    static RingTimerOutput* of(OutputState* state) { return (RingTimerOutput*)state->output; }
    static AURAL_RESULT getPosition(OutputState* state, unsigned int* position) {
        *position = of(state)->mPosition;
        return AURAL_RESULT_OK;
    }
    static AURAL_RESULT lock(OutputState* state, unsigned int offset, unsigned int length, void** p1, void** p2,
                             unsigned int* l1, unsigned int* l2) {
        RingTimerOutput* self = of(state);
        self->mLocked.push_back(offset);
        *p1 = (char*)self->mRing.data() + offset;
        *l1 = self->mRefuse ? 0 : length;
        *p2 = nullptr;
        *l2 = 0;
        return AURAL_RESULT_OK;
    }
    static AURAL_RESULT unlock(OutputState* state, void*, void*, unsigned int, unsigned int) {
        ++of(state)->mUnlocked;
        return AURAL_RESULT_OK;
    }
    explicit RingTimerOutput(SystemI* system) {
        attach(system);
        mDescription.getPosition = getPosition;
        mDescription.lock        = lock;
        mDescription.unlock      = unlock;
        // 256 samples in 4 blocks of 2 channels, which must match the buffer size and format that
        // SetUp gives the system.
        mRing.assign(256 * 4 * 2, 0.0f);
        mRunning = true;
    }

    unsigned int              mPosition = 0;
    bool                      mRefuse   = false;
    int                       mUnlocked = 0;
    std::vector<unsigned int> mLocked;
    std::vector<float>        mRing;
};

class TimerTick : public MixerTest {
protected:
    void SetUp() override {
        MixerTest::SetUp();
        ASSERT_EQ(AURAL_RESULT_OK, mSystem->setDSPBufferSize(256, 4));
        ASSERT_EQ(AURAL_RESULT_OK, mSystem->setSoftwareFormat(48000, AURAL_FORMAT_PCMFLOAT, 2));
        link(root(), makeLeaf(3, 2));
        mTimer = new RingTimerOutput(mSystem);
        mTimer->mSchedulerRegistered = true;
    }
    void TearDown() override {
        // Deleted before the base teardown because it is attached to mSystem; still null if an
        // assertion ended SetUp early.
        delete mTimer;
        MixerTest::TearDown();
    }
    std::vector<unsigned int> Blocks(std::initializer_list<int> blocks) {
        std::vector<unsigned int> offsets;
        // A block is 256 samples of 2 four-byte floats, 2048 bytes, so block 3 starts at byte
        // 6144.
        for (int b : blocks)
            offsets.push_back((unsigned int)b * 256 * 2 * 4);
        return offsets;
    }
    RingTimerOutput* mTimer = nullptr;
};

TEST_F(TimerTick, MixesFromTheCursorUpToThePlayedBlockAndWraps) {
    mTimer->mNextBlock = 3;
    mTimer->mPosition  = 256 + 17;  // block 1
    ASSERT_EQ(AURAL_RESULT_OK, mTimer->tick());
    // Position 273 lies in block 1, so blocks 3 and 0 are mixed and the block being played is left
    // alone.
    EXPECT_EQ(Blocks({3, 0}), mTimer->mLocked);
    EXPECT_EQ(2, mTimer->mUnlocked);
    EXPECT_EQ(1, mTimer->mNextBlock);
    // The graph's output went into the ring.
    EXPECT_FLOAT_EQ(LeafSample(3, 0, 1), mTimer->mRing[3 * 512 + 1]);

    mTimer->mLocked.clear();
    mTimer->mPosition = 256 + 200;  // the same block: nothing
    ASSERT_EQ(AURAL_RESULT_OK, mTimer->tick());
    EXPECT_TRUE(mTimer->mLocked.empty());

    mTimer->mRunning  = false;  // stopped: no work
    // Blocks 1 and 2 would be due at this position, so an empty list shows that mRunning alone
    // held the tick back.
    mTimer->mPosition = 3 * 256;
    ASSERT_EQ(AURAL_RESULT_OK, mTimer->tick());
    EXPECT_TRUE(mTimer->mLocked.empty());
}

TEST_F(TimerTick, ADeviceWithoutRoomEndsTheTickBeforeUnlock) {
    mTimer->mRefuse   = true;
    // Blocks 0 and 1 are due here, but the lock of block 0 succeeds with a length of 0, so the
    // tick fails there and never reaches block 1.
    mTimer->mPosition = 2 * 256;
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mTimer->tick());
    EXPECT_EQ(Blocks({0}), mTimer->mLocked);
    EXPECT_EQ(0, mTimer->mUnlocked);
    EXPECT_EQ(0, mTimer->mNextBlock) << "the block is tried again on the next tick";
}

}  // namespace
