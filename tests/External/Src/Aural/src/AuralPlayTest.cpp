// The sound library end to end: a raw sound in memory played on the non-real-time
// output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"

using namespace Aural;

namespace {

// A whole life: create, play, update until the end, release; the library's
// pool holds afterwards what it held before.
TEST(AuralSmoke, PlaysARawMemorySoundOnTheNonRealTimeOutput) {
    // Taken before the system exists, so the comparison at the end shows up anything the system,
    // sound or channel leaves allocated.
    int     before = gGlobal->memPool->bytesInUse();
    System* system = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, System_Create(&system));
    ASSERT_EQ(AURAL_RESULT_OK, system->setOutput(AURAL_OUTPUTTYPE_NOSOUND_NRT));
    ASSERT_EQ(AURAL_RESULT_OK, system->init(32, 0, nullptr));
    // 4410 samples at 44100 Hz last 100 ms, short enough to run out within the ten updates below.
    std::vector<int16_t> pcm(4410);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = (int16_t)(10000 * sin(i * 0.1));
    // Raw data carries no header, so length, channels, rate and format must come from here. The
    // length is in bytes: 4410 samples of 2 bytes give 8820.
    AURAL_CREATESOUNDEXINFO info = {};
    info.size                    = sizeof(info);
    info.length                  = (unsigned int)(pcm.size() * 2);
    info.numChannels             = 1;
    info.defaultFrequency        = 44100;
    info.format                  = AURAL_FORMAT_PCM16;
    Sound* sound                 = nullptr;
    // With AURAL_MODE_OPEN_MEMORY the name argument is the address of the samples, not a file
    // name.
    ASSERT_EQ(AURAL_RESULT_OK, system->createSound((const char*)pcm.data(),
                                                   AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW | AURAL_MODE_SOFTWARE |
                                                       AURAL_MODE_2D | AURAL_MODE_LOOP_OFF,
                                                   &info, &sound));
    Channel* channel = nullptr;
    // Started paused, so the channel makes no progress until setPaused(false).
    ASSERT_EQ(AURAL_RESULT_OK, system->playSound(AURAL_CHANNEL_FREE, sound, true, &channel));
    EXPECT_EQ(AURAL_RESULT_OK, channel->setPaused(false));
    bool playing = false;
    EXPECT_EQ(AURAL_RESULT_OK, channel->isPlaying(&playing));
    EXPECT_TRUE(playing);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(AURAL_RESULT_OK, system->update());
    // Once the sound has run out the handle is no longer valid: isPlaying returns an error instead
    // of setting the flag to false.
    EXPECT_NE(AURAL_RESULT_OK, channel->isPlaying(&playing));
    EXPECT_EQ(AURAL_RESULT_OK, sound->release());
    EXPECT_EQ(AURAL_RESULT_OK, system->release());
    EXPECT_EQ(before, gGlobal->memPool->bytesInUse());
}

}  // namespace
