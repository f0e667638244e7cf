// The sound library's handles of systems, channels and sounds: indices,
// generations, reuse and the handles that no longer pass.
#include "External/Src/Aural/src/aural.h"

#include <gtest/gtest.h>

#include <vector>

#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"

using namespace Aural;

namespace {

// A System handle is the SystemI pointer itself under another type, so a cast gets at the index.
int IndexOf(System* system) {
    return ((SystemI*)system)->mIndex;
}

// A null handle the compiler cannot see through, as a caller's would be.
template <typename T>
T* NullHandle() {
    // The volatile pointer is loaded on each call, so its value is unknown at compile time. With a
    // plain null the compiler could assume that `this` is not null and drop the very check under
    // test.
    static T* volatile handle = nullptr;
    return handle;
}

// A channel handle is a number carried in a pointer, not an address. It must go through validation
// and never be dereferenced.
Channel* MakeChannel(uint32_t system, uint32_t index, uint32_t generation) {
    return (Channel*)(uintptr_t)ChannelI::makeHandle(system, index, generation);
}

// One system with four channels; channel 2 was last handed out with generation 5.
class AuralChannelHandles : public testing::Test {
protected:
    // Puts the fixture's own array into the system directly, without init, so the tests control
    // each channel's current handle.
    void SetUp() override {
        ASSERT_EQ(AURAL_RESULT_OK, System_Create(&mSystem));
        // The index is part of every channel handle, so it is read from the system and not assumed
        // to be 1.
        mIndex                             = (uint32_t)IndexOf(mSystem);
        ((SystemI*)mSystem)->mChannel      = mChannels;
        ((SystemI*)mSystem)->mNumChannels  = 4;
        mChannels[2].mHandleCurrent        = ChannelI::makeHandle(mIndex, 2, 5);
    }
    // The channel array belongs to the fixture, so the system has to let go of it before release.
    void TearDown() override {
        ((SystemI*)mSystem)->mChannel = nullptr;
        mSystem->release();
    }

    System*  mSystem = nullptr;
    uint32_t mIndex  = 0;
    ChannelI mChannels[4];
};

// The override writes its own address to show that a lock got past the handle checks. It leaves
// unlock to the base class, whose answer the test relies on as well.
class TestSound : public SoundI {
public:
    AURAL_RESULT lock(unsigned int, unsigned int, void** ptr1, void**, unsigned int*, unsigned int*) override {
        *ptr1 = this;
        return AURAL_RESULT_OK;
    }
};

}  // namespace

TEST(AuralSystemHandles, FifteenSystemsThenMemoryAndFreedIndicesReused) {
    std::vector<System*> systems;
    for (int i = 1; i <= 15; ++i) {
        System* system = nullptr;
        ASSERT_EQ(AURAL_RESULT_OK, System_Create(&system));
        // Indices start at 1, since 0 belongs to the list head.
        EXPECT_EQ(i, IndexOf(system));
        systems.push_back(system);
    }
    // Starts as a non-null value, so the check below proves that a failed create clears the
    // output.
    System* extra = (System*)1;
    EXPECT_EQ(AURAL_RESULT_MEMORY, System_Create(&extra));
    EXPECT_EQ(nullptr, extra);

    EXPECT_EQ(AURAL_RESULT_OK, systems[2]->release());
    // The second release gets the same pointer and must be turned away because it is no longer
    // among the living systems.
    EXPECT_EQ(AURAL_RESULT_INVALID_HANDLE, systems[2]->release());
    ASSERT_EQ(AURAL_RESULT_OK, System_Create(&extra));
    // Only index 3 is free at this point, so the new system has to take it.
    EXPECT_EQ(3, IndexOf(extra));
    // Replaces the released pointer, so the closing loop releases fifteen living systems.
    systems[2] = extra;
    for (System* system : systems)
        EXPECT_EQ(AURAL_RESULT_OK, system->release());
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, System_Create(nullptr));
}

TEST(AuralSystemHandles, OnlyLivingSystemsPass) {
    System* system = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, System_Create(&system));
    // A valid address that is not a system. An int is too small to hold one, so the check has to
    // compare pointers and not read through this one.
    int     notASystem = 0;
    System* foreign    = (System*)&notASystem;
    System* none       = NullHandle<System>();
    SystemI* found     = nullptr;

    // The system was never initialised, so this error can only come from behind the handle check.
    EXPECT_EQ(AURAL_RESULT_UNINITIALIZED, system->update());  // valid: forwarded
    EXPECT_EQ(AURAL_RESULT_INVALID_HANDLE, foreign->update());
    EXPECT_EQ(AURAL_RESULT_INVALID_HANDLE, none->init(32, 0, nullptr));
    EXPECT_EQ(AURAL_RESULT_INVALID_HANDLE, ((System*)gGlobal->systemHead)->update());  // the head is never found
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, SystemI::validate(system, nullptr));
    // The handle is judged before the output pointer here: a null handle with a null output gives
    // the handle error. Channels and sounds do it the other way round.
    EXPECT_EQ(AURAL_RESULT_INVALID_HANDLE, SystemI::validate(nullptr, nullptr));
    EXPECT_EQ(AURAL_RESULT_OK, SystemI::validate(system, &found));
    EXPECT_EQ((SystemI*)system, found);

    EXPECT_EQ(AURAL_RESULT_OK, system->release());
    EXPECT_EQ(AURAL_RESULT_INVALID_HANDLE, system->update());
}

TEST_F(AuralChannelHandles, GenerationsAndIndices) {
    const AURAL_RESULT forwarded = AURAL_RESULT_OK;
    struct Case {
        Channel*     channel;
        AURAL_RESULT result;
    };
    // The result depends on how far the handle lags behind generation 5: 5 - 4 = 1 is merely
    // invalid, 5 - 3 = 2 or more counts as stolen. For 6 the difference is -1, which wraps to a
    // large lag.
    const Case cases[] = {
        {MakeChannel(mIndex, 2, 5), forwarded},                       // current
        {MakeChannel(mIndex, 2, 0), forwarded},                       // generation 0 matches any
        {MakeChannel(mIndex, 0, 0), forwarded},
        {MakeChannel(mIndex, 2, 4), AURAL_RESULT_INVALID_HANDLE},     // one behind
        {MakeChannel(mIndex, 2, 3), AURAL_RESULT_CHANNEL_STOLEN},     // two behind
        {MakeChannel(mIndex, 2, 1), AURAL_RESULT_CHANNEL_STOLEN},
        {MakeChannel(mIndex, 2, 6), AURAL_RESULT_CHANNEL_STOLEN},     // ahead wraps to far behind
        {MakeChannel(mIndex, 4, 0), AURAL_RESULT_INVALID_HANDLE},     // past the channels
        {MakeChannel(mIndex, 4095, 1), AURAL_RESULT_INVALID_HANDLE},
        {MakeChannel(0, 2, 5), AURAL_RESULT_INVALID_HANDLE},          // the head's index
        {MakeChannel(mIndex + 1, 2, 5), AURAL_RESULT_INVALID_HANDLE}, // no such system
        {nullptr, AURAL_RESULT_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        ChannelI* found = nullptr;
        EXPECT_EQ(c.result, ChannelI::validate(c.channel, &found)) << std::hex << (uintptr_t)c.channel;
        // A missing output is reported before the handle is looked at, so this holds for good and
        // bad handles alike.
        EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, ChannelI::validate(c.channel, nullptr));
        if (c.result == forwarded) {
            // An accepted handle must lead to the slot whose index it carries, also when its
            // generation is 0.
            EXPECT_EQ(&mChannels[ChannelI::handleIndex((uint32_t)(uintptr_t)c.channel)], found);
            continue;
        }
        EXPECT_EQ(nullptr, found);
        EXPECT_EQ(c.result, c.channel->setVolume(0.5f));
        // Starts from true and 77, so the checks show that a rejected call still resets its output
        // to false and 0.
        bool         playing  = true;
        unsigned int position = 77;
        EXPECT_EQ(c.result, c.channel->isPlaying(&playing));
        EXPECT_FALSE(playing);
        EXPECT_EQ(c.result, c.channel->getPosition(&position, AURAL_TIMEUNIT_MS));
        EXPECT_EQ(0u, position);
    }
    // A bad handle together with a null output must give the handle error and not write through
    // the pointer.
    EXPECT_EQ(AURAL_RESULT_INVALID_HANDLE, MakeChannel(mIndex, 4, 0)->isPlaying(nullptr));
    // A valid handle of a channel that plays nothing: no real channel.
    EXPECT_EQ(AURAL_RESULT_INVALID_HANDLE, MakeChannel(mIndex, 0, 0)->setVolume(0.5f));
}

TEST_F(AuralChannelHandles, SystemWithoutChannelsIsUninitialised) {
    ((SystemI*)mSystem)->mChannel = nullptr;
    bool playing                  = true;
    // Index 0 with generation 0 passes when channels exist, so the missing array alone causes the
    // error.
    EXPECT_EQ(AURAL_RESULT_UNINITIALIZED, MakeChannel(mIndex, 0, 0)->isPlaying(&playing));
    EXPECT_FALSE(playing);
}

TEST(AuralSoundHandles, NullAndOpeningSounds) {
    Sound* none  = NullHandle<Sound>();
    void*  first = nullptr;
    EXPECT_EQ(AURAL_RESULT_INVALID_HANDLE, none->lock(0, 4, &first, nullptr, nullptr, nullptr));
    EXPECT_EQ(AURAL_RESULT_INVALID_HANDLE, none->release());
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, SoundI::validate(nullptr, nullptr));

    TestSound sound;
    // Goes through SoundI first, so the handle points at the SoundI part whatever the layout of
    // TestSound.
    Sound*    handle = (Sound*)(SoundI*)&sound;
    sound.mOpenState = AURAL_OPENSTATE_LOADING;
    EXPECT_EQ(AURAL_RESULT_NOT_READY, handle->lock(0, 4, &first, nullptr, nullptr, nullptr));
    // The override would have written its address, so null proves that the call was stopped before
    // it.
    EXPECT_EQ(nullptr, first);
    EXPECT_EQ(AURAL_RESULT_NOT_READY, handle->unlock(nullptr, nullptr, 0, 0));
    sound.mOpenState = AURAL_OPENSTATE_READY;
    EXPECT_EQ(AURAL_RESULT_OK, handle->lock(0, 4, &first, nullptr, nullptr, nullptr));
    EXPECT_EQ((void*)&sound, first);
    // Once the sound is ready the call is forwarded, and the unlock that TestSound inherits gives
    // this answer.
    EXPECT_EQ(AURAL_RESULT_BAD_COMMAND, handle->unlock(nullptr, nullptr, 0, 0));
}
