// Non-blocking creation: the caller gets a loading sound at once, the
// loader's thread creates the sounds in the order asked and calls back with
// the result; a failure leaves open state 2 and says why; a sound released
// while still queued leaves the queue instead of waiting for the loader.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "AuralTestSystem.h"
#include "TestWait.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_stream.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// Exercises asynchronous creation on a test system with the loader's real thread. Done runs on
// that thread and records each finished sound in sCalls under sCallsLock; the test thread polls
// Calls() and reads sCalls directly once the expected count is in and no further callback is due.
// sHold and sHeld form a gate that parks the loader inside a callback, so a test can act on a
// sound that is still queued. The fixture brackets each test with a pool measurement, so sounds
// have to be released before the system is.
std::mutex                                       sCallsLock;
std::vector<std::pair<SoundI*, AURAL_RESULT>>    sCalls;
std::atomic<bool>                                sHold{false};  // the callback waits while set
std::atomic<bool>                                sHeld{false};  // a callback is waiting

AURAL_RESULT Done(Sound* sound, AURAL_RESULT result) {
    {
        std::lock_guard<std::mutex> lock(sCallsLock);
        sCalls.push_back({(SoundI*)sound, result});
    }
    // Copies sHold instead of storing true, so a callback that is not meant to wait never shows as
    // held. The call is already recorded here, so a test that sees sHeld can count it.
    sHeld = sHold.load();
    // Waits outside the lock; otherwise Calls() would block the test thread for as long as the
    // loader is held.
    TestWaitFor([] { return !sHold; });
    sHeld = false;
    return AURAL_RESULT_OK;
}

size_t Calls() {
    std::lock_guard<std::mutex> lock(sCallsLock);
    return sCalls.size();
}

class NonBlocking : public testing::Test {
protected:
    void SetUp() override {
        // The globals outlive a test, and they are reset before the system exists, while no loader
        // of this test can be adding to them.
        sCalls.clear();
        sHold    = false;
        // Taken before the system is made, so the comparison in TearDown covers the system's own
        // memory as well as the sounds'.
        mBefore  = gGlobal->memPool->bytesInUse();
        mSystem  = MakeTestSystem(TestSystemSetup());
        mPcm.assign(8000, 0);
        // The ramp wraps at 16 bits: sample 4681 is 32767 and sample 4682, 32774, becomes -32762.
        for (size_t i = 0; i < mPcm.size(); ++i)
            mPcm[i] = (int16_t)(i * 7);
    }
    void TearDown() override {
        // Opens the gate first: a test that an ASSERT ended early may have left the loader waiting
        // in Done.
        sHold = false;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->release());
        EXPECT_EQ(mBefore, gGlobal->memPool->bytesInUse());
    }
    SoundI* create(unsigned int mode, bool raw = true) {
        AURAL_CREATESOUNDEXINFO info = {};
        info.size                    = sizeof(info);
        info.length                  = (unsigned int)mPcm.size() * 2;
        info.numChannels             = 1;
        info.defaultFrequency        = 8000;
        info.format                  = AURAL_FORMAT_PCM16;
        info.nonBlockCallback        = Done;
        SoundI* sound                = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK,
                  mSystem->createSound((const char*)mPcm.data(),
                                       mode | AURAL_MODE_OPEN_MEMORY | AURAL_NONBLOCKING | AURAL_MODE_SOFTWARE |
                                           (raw ? (unsigned int)AURAL_MODE_OPEN_RAW : 0u),
                                       &info, &sound));
        return sound;
    }
    static int State(SoundI* sound, AURAL_RESULT* result = nullptr) {
        int          state = -1;
        // The call's own result carries the reason for a failed load, so it is handed out beside
        // the state instead of being checked here.
        AURAL_RESULT got   = sound->getOpenState(&state, nullptr, nullptr);
        if (result)
            *result = got;
        return state;
    }

    int                  mBefore = 0;
    SystemI*             mSystem = nullptr;
    std::vector<int16_t> mPcm;
};

TEST_F(NonBlocking, SoundsAreMadeInTheOrderAskedAndCallBack) {
    SoundI* first  = create(AURAL_MODE_2D);
    SoundI* second = create(AURAL_MODE_2D | AURAL_MODE_CREATE_STREAM);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(TestWaitFor([&] { return Calls() == 2; }));
    ASSERT_EQ(first, sCalls[0].first);
    EXPECT_EQ(AURAL_RESULT_OK, sCalls[0].second);
    ASSERT_EQ(second, sCalls[1].first);
    EXPECT_EQ(AURAL_RESULT_OK, sCalls[1].second);
    EXPECT_EQ(AURAL_OPENSTATE_READY, State(first));
    // The stream's thread may still be reading its first data, which shows
    // as buffering until it is done.
    EXPECT_TRUE(TestWaitFor([&] { return State(second) == AURAL_OPENSTATE_READY; })) << State(second);
    EXPECT_FALSE(first->isStream());
    // Length counts samples: 16000 bytes of mono 16-bit data are 8000.
    EXPECT_EQ(8000u, first->mLength);
    ASSERT_TRUE(second->isStream());
    EXPECT_NE(nullptr, ((Stream*)second)->mRing);
    Channel* channel = nullptr;
    EXPECT_EQ(AURAL_RESULT_OK, mSystem->playSound(AURAL_CHANNEL_FREE, first, false, &channel));
    EXPECT_EQ(AURAL_RESULT_OK, mSystem->playSound(AURAL_CHANNEL_FREE, second, false, &channel));
    EXPECT_EQ(AURAL_RESULT_OK, first->release(true));
    EXPECT_EQ(AURAL_RESULT_OK, second->release(true));
}

TEST_F(NonBlocking, AFailureCallsBackAndStaysInError) {
    mPcm.assign(64, 0x5A5A);  // no format any codec knows
    SoundI* sound = create(AURAL_MODE_2D, false);
    ASSERT_NE(nullptr, sound);
    ASSERT_TRUE(TestWaitFor([&] { return Calls() == 1; }));
    EXPECT_EQ(AURAL_RESULT_FORMAT, sCalls[0].second);
    AURAL_RESULT why = AURAL_RESULT_OK;
    EXPECT_EQ(AURAL_OPENSTATE_ERROR, State(sound, &why));
    EXPECT_EQ(AURAL_RESULT_FORMAT, why);
    Channel* channel = nullptr;
    // Playing reports that the sound is not ready, not why; the reason stays with getOpenState.
    EXPECT_EQ(AURAL_RESULT_NOT_READY, mSystem->playSound(AURAL_CHANNEL_FREE, sound, false, &channel));
    EXPECT_EQ(AURAL_RESULT_OK, sound->release(true));
}

// The first sound's callback holds the loader: the second waits in the
// queue, loading, and can be released from there.
TEST_F(NonBlocking, AQueuedSoundIsReleasedWithoutItsPass) {
    // Set before the first sound is asked for, or its callback could pass the gate before it
    // closes.
    sHold          = true;
    SoundI* first  = create(AURAL_MODE_2D);
    ASSERT_NE(nullptr, first);
    // From here the loader is inside the first sound's callback, so the second cannot be started
    // until sHold is cleared.
    ASSERT_TRUE(TestWaitFor([] { return sHeld.load(); }));
    SoundI* second = create(AURAL_MODE_2D);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(AURAL_OPENSTATE_LOADING, State(second));
    Channel* channel = nullptr;
    EXPECT_EQ(AURAL_RESULT_NOT_READY, mSystem->playSound(AURAL_CHANNEL_FREE, second, false, &channel));
    EXPECT_EQ(AURAL_RESULT_OK, second->release(true));
    sHold = false;
    // Waits for Done to leave its gate before counting, so the count is taken after the loader has
    // been let go.
    ASSERT_TRUE(TestWaitFor([] { return !sHeld.load(); }));
    EXPECT_EQ(1u, Calls()) << "the released sound was loaded after all";
    EXPECT_EQ(AURAL_RESULT_OK, first->release(true));
}

}  // namespace
