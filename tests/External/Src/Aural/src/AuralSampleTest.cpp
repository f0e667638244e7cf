// The sound library's software samples (loops, locks, memory-point samples) and
// the sound object's settings.
#include "External/Src/Aural/src/aural_sample_software.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "AuralTestSystem.h"

using namespace Aural;
using AuralTest::CallersPage;

namespace {

// A software sample of a (not initialised) system, its data set to the
// byte pattern i & 0xFF.
class SoftwareSample : public testing::Test {
protected:
    // The system is created but not initialised: the samples come from mOutput, and the system is
    // only there for them to point to.
    void SetUp() override { ASSERT_EQ(AURAL_RESULT_OK, System_Create(&mHandle)); }
    void TearDown() override {
        // There is no sample if make() was not reached or failed. Otherwise it goes before the
        // system it points to.
        if (mSample) {
            EXPECT_EQ(AURAL_RESULT_OK, mSample->release(true));
        }
        ((SystemI*)mHandle)->release();
    }
    // Sets by hand the fields the loop and lock code reads, with the loop spanning the whole
    // sample. An ASSERT that fails in here leaves only this function, not the test that called it,
    // so mSample may still be null afterwards.
    void make(int format, int channels, unsigned int length, unsigned int mode) {
        CodecWaveFormat f = {};
        f.format          = format;
        f.channels        = channels;
        f.lengthPcm       = length;
        f.frequency       = 44100;
        Sample* sample    = nullptr;
        ASSERT_EQ(AURAL_RESULT_OK, mOutput.createSample(mode, &f, &sample));
        mSample             = (SampleSoftware*)sample;
        mSample->mSystem    = (SystemI*)mHandle;
        mSample->mChannels  = channels;
        mSample->mLoopStart = 0;
        mSample->mLoopLength = length;
        mSample->mMode      = mode;
        // A memory-point sample has no data yet at this stage, and the loop then writes nothing.
        // Only byteLength bytes are filled; the guard bytes behind them are not.
        for (unsigned int i = 0; mSample->data() && i < mSample->mStorage.byteLength; ++i)
            bytes()[i] = (uint8_t)i;
    }
    uint8_t* bytes() { return (uint8_t*)mSample->data(); }

    System*         mHandle = nullptr;
    OutputSoftware  mOutput;
    SampleSoftware* mSample = nullptr;
};

// A frame is 2 channels * 2 bytes = 4 bytes, so the loop starts at byte 10 * 4 = 40 and ends at
// (10 + 50) * 4 = 240. The 16 bytes from 240 on, four frames, get a copy of the loop's start, so
// that reading a little past the end continues as the loop does. Here they lie inside the sample's
// own 400 bytes, which is why they must be saved and put back.
TEST_F(SoftwareSample, ForwardLoopCopiesTheLoopStartAndLoopOffRestores) {
    make(AURAL_FORMAT_PCM16, 2, 100, AURAL_MODE_LOOP_OFF);  // W = 16 bytes
    ASSERT_EQ(16u, mSample->mStorage.guard);
    mSample->mLoopStart  = 10;
    mSample->mLoopLength = 50;  // E = 240 bytes, S = 40
    // Taken before the loop is switched on, as the copy overwrites these bytes.
    std::vector<uint8_t> written(bytes() + 240, bytes() + 256);
    ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(AURAL_MODE_LOOP_NORMAL));
    EXPECT_EQ(0, memcmp(bytes() + 240, bytes() + 40, 16));
    ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(AURAL_MODE_LOOP_OFF));
    EXPECT_EQ(0, memcmp(bytes() + 240, written.data(), 16));
    // unlock applies the loop area again
    ASSERT_EQ(AURAL_RESULT_OK, mSample->SoundI::setMode(AURAL_MODE_LOOP_NORMAL));
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    ASSERT_EQ(AURAL_RESULT_OK, mSample->lock(0, 16, &p1, &p2, &l1, &l2));
    ASSERT_EQ(AURAL_RESULT_OK, mSample->unlock(p1, p2, l1, l2));
    EXPECT_EQ(0, memcmp(bytes() + 240, bytes() + 40, 16));
    // A lock that starts in the saved area hands out the saved bytes.
    ASSERT_EQ(AURAL_RESULT_OK, mSample->lock(244, 8, &p1, &p2, &l1, &l2));
    EXPECT_EQ(0, memcmp(p1, written.data() + 4, 8));
}

// The bytes the loop area covers stay the sample's: saved once however often
// the area is written, handed out to a lock that reaches into it, and back in
// place when the loop moves or ends.
TEST_F(SoftwareSample, TheLoopAreaNeverLosesTheSamplesBytes) {
    make(AURAL_FORMAT_PCM16, 2, 100, AURAL_MODE_LOOP_OFF);  // W = 16 bytes
    std::vector<uint8_t> original(bytes(), bytes() + 400);
    mSample->mLoopStart  = 10;
    mSample->mLoopLength = 50;  // E = 240, S = 40
    // Compares with original as it stands at the time of the call; the test changes original along
    // with the data further down.
    auto same = [&] { return original == std::vector<uint8_t>(bytes(), bytes() + 400); };

    ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(AURAL_MODE_LOOP_NORMAL));
    // The second call finds the loop's copy already in the area. Saving again at this point would
    // store that copy over the sample's own bytes, and ending the loop would then bring back the
    // wrong data.
    ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(AURAL_MODE_LOOP_NORMAL));
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    ASSERT_EQ(AURAL_RESULT_OK, mSample->lock(0, 8, &p1, &p2, &l1, &l2));
    ASSERT_EQ(AURAL_RESULT_OK, mSample->unlock(p1, p2, l1, l2));
    ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(AURAL_MODE_LOOP_OFF));
    EXPECT_TRUE(same()) << "written twice, then ended";

    // A lock from before the area to past it: the sample's bytes, and what the
    // caller writes there is what the loop saves and gives back.
    ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(AURAL_MODE_LOOP_NORMAL));
    // Bytes 200 to 280 take in the whole area 240..256, so the caller must see the sample's bytes
    // there and not the copy.
    ASSERT_EQ(AURAL_RESULT_OK, mSample->lock(200, 80, &p1, &p2, &l1, &l2));
    EXPECT_EQ(0, memcmp(p1, original.data() + 200, 80));
    memset(p1, 0x5A, 80);
    // The expected data gets the same change, so that same() and the later comparisons hold the
    // caller's new bytes to be the right ones.
    memset(original.data() + 200, 0x5A, 80);
    ASSERT_EQ(AURAL_RESULT_OK, mSample->unlock(p1, p2, l1, l2));
    EXPECT_EQ(0, memcmp(bytes() + 240, bytes() + 40, 16));
    // A lock that wraps round into the area likewise.
    ASSERT_EQ(AURAL_RESULT_OK, mSample->lock(396, 250, &p1, &p2, &l1, &l2));
    ASSERT_EQ(246u, l2);
    EXPECT_EQ(0, memcmp(p2, original.data(), 246));
    ASSERT_EQ(AURAL_RESULT_OK, mSample->unlock(p1, p2, l1, l2));

    // The loop moves: its old end is the sample's again, the new one loops.
    ASSERT_EQ(AURAL_RESULT_OK, mSample->setLoopPoints(10, AURAL_TIMEUNIT_PCM, 79, AURAL_TIMEUNIT_PCM));  // E = 320
    EXPECT_EQ(0, memcmp(bytes() + 240, original.data() + 240, 16));
    EXPECT_EQ(0, memcmp(bytes() + 320, bytes() + 40, 16));
    ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(AURAL_MODE_LOOP_OFF));
    EXPECT_TRUE(same()) << "moved, then ended";
}

// With 8-bit mono a byte is a frame and holds its own index. The loop ends at 20 + 80 = 100, and
// the area runs backwards from the last frame, which is repeated: 99, 98, 97, 96.
TEST_F(SoftwareSample, BidirectionalLoopMirrorsTheEnd) {
    make(AURAL_FORMAT_PCM8, 1, 200, AURAL_MODE_LOOP_OFF);
    mSample->mLoopStart  = 20;
    mSample->mLoopLength = 80;  // E = 100
    ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(AURAL_MODE_LOOP_BIDI));
    EXPECT_EQ(99, bytes()[100]);
    EXPECT_EQ(98, bytes()[101]);
    EXPECT_EQ(97, bytes()[102]);
    EXPECT_EQ(96, bytes()[103]);
    ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(AURAL_MODE_LOOP_OFF));
    EXPECT_EQ(100, bytes()[100]);
    EXPECT_EQ(103, bytes()[103]);
}

TEST_F(SoftwareSample, LocksWrapAndRefuseRangesPastTheData) {
    make(AURAL_FORMAT_PCM16, 1, 500, AURAL_MODE_LOOP_OFF);  // 1000 bytes
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // 950 + 100 passes the end at 1000 by 50, so the lock comes back in two parts: 50 bytes at the
    // end and 50 from the start.
    ASSERT_EQ(AURAL_RESULT_OK, mSample->lock(950, 100, &p1, &p2, &l1, &l2));
    EXPECT_EQ(bytes() + 950, p1);
    EXPECT_EQ(50u, l1);
    EXPECT_EQ(bytes(), p2);
    EXPECT_EQ(50u, l2);
    ASSERT_EQ(AURAL_RESULT_OK, mSample->lock(0, 100, &p1, &p2, &l1, &l2));
    EXPECT_EQ(nullptr, p2);
    EXPECT_EQ(0u, l2);
    // An offset equal to the length is already outside. A refused lock also clears the pointer and
    // length, so a caller can't go on using those of the lock before.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSample->lock(1000, 4, &p1, &p2, &l1, &l2));
    EXPECT_EQ(nullptr, p1);
    EXPECT_EQ(0u, l1);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSample->lock(0, 1001, &p1, &p2, &l1, &l2));
    // The first pointer is required. The second pointer and length may be null, as the
    // memory-point test does with ranges that don't wrap.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSample->lock(0, 4, nullptr, &p2, &l1, &l2));
    // The public layer refuses locks of sounds that are not samples.
    SoundI plain;
    EXPECT_EQ(AURAL_RESULT_BAD_COMMAND, ((Sound*)&plain)->lock(0, 4, &p1, &p2, &l1, &l2));
}

TEST_F(SoftwareSample, MemoryPointSamplesTakeTheCallersDataAndNeverWritePastIt) {
    CallersPage page(400);
    uint8_t*    caller = page.data();
    ASSERT_NE(nullptr, caller);
    // A different pattern from the one make() writes, so the caller's bytes can be told from a
    // sample's own fill.
    for (int i = 0; i < 400; ++i)
        caller[i] = (uint8_t)(i * 7);
    const std::vector<uint8_t> written(caller, caller + 400);
    // Starts over with a fresh sample on the caller's data, and succeeds only if the sample owns
    // no block at first. mSample is cleared before make(), which can return early and would
    // otherwise leave the released pointer in place.
    auto overCaller = [&] {
        if (mSample)
            mSample->release(true);
        mSample = nullptr;
        make(AURAL_FORMAT_PCM16, 2, 100, AURAL_MODE_OPEN_MEMORY_POINT | AURAL_MODE_LOOP_OFF);  // 400 bytes, W = 16
        return mSample && !mSample->mStorage.block && mSample->setBufferData(caller) == AURAL_RESULT_OK;
    };
    ASSERT_TRUE(overCaller());
    void*        p1 = nullptr;
    unsigned int l1 = 0;
    ASSERT_EQ(AURAL_RESULT_OK, mSample->lock(4, 8, &p1, nullptr, &l1, nullptr));
    EXPECT_EQ(caller + 4, p1);

    // A loop whose area lies inside the caller's data works there in place.
    mSample->mLoopLength = 50;  // E = 200
    ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(AURAL_MODE_LOOP_NORMAL));
    EXPECT_EQ(caller, bytes());
    EXPECT_EQ(0, memcmp(caller + 200, caller, 16));
    ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(AURAL_MODE_LOOP_OFF));
    EXPECT_EQ(written, std::vector<uint8_t>(caller, caller + 400));

    // One that ends with the data: the sample copies the data first, on
    // every road that writes the loop area.
    struct {
        const char*  what;
        unsigned int mode;
        bool         unlock;
    } cases[] = {{"forward by setMode", AURAL_MODE_LOOP_NORMAL, false},
                 {"forward by unlock", AURAL_MODE_LOOP_NORMAL, true},
                 {"bidirectional", AURAL_MODE_LOOP_BIDI, false}};
    for (const auto& c : cases) {
        // A new sample for each case, since the one before has already moved to its own block.
        ASSERT_TRUE(overCaller()) << c.what;
        if (c.unlock) {
            // The base version only records the mode, so that the unlock below is the first to
            // write the loop area.
            ASSERT_EQ(AURAL_RESULT_OK, mSample->SoundI::setMode(c.mode));
            ASSERT_EQ(AURAL_RESULT_OK, mSample->lock(0, 16, &p1, nullptr, &l1, nullptr));
            ASSERT_EQ(AURAL_RESULT_OK, mSample->unlock(p1, nullptr, l1, 0));
        } else {
            ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(c.mode)) << c.what;
        }
        // The data pointer has moved, so pointers taken from the sample before the switch no
        // longer lead to what it plays.
        ASSERT_NE(caller, bytes()) << c.what;
        ASSERT_NE(nullptr, mSample->mStorage.block) << c.what;
        EXPECT_EQ(written, std::vector<uint8_t>(bytes(), bytes() + 400)) << c.what;
        // Forward repeats the first 16 bytes behind the end. Bidirectional puts the last frame
        // there first, and its left sample is the two bytes at 396.
        if (c.mode == AURAL_MODE_LOOP_NORMAL)
            EXPECT_EQ(0, memcmp(bytes() + 400, bytes(), 16)) << c.what;
        else
            EXPECT_EQ(0, memcmp(bytes() + 400, bytes() + 396, 2)) << c.what;  // the last left sample, mirrored
        EXPECT_EQ(written, std::vector<uint8_t>(caller, caller + 400)) << c.what;
        ASSERT_EQ(AURAL_RESULT_OK, mSample->setMode(AURAL_MODE_LOOP_OFF));
        // The last frame borders the area just undone; it must still hold the caller's values, now
        // read from the copy.
        ASSERT_EQ(AURAL_RESULT_OK, mSample->lock(396, 4, &p1, nullptr, &l1, nullptr));
        EXPECT_EQ(0, memcmp(p1, caller + 396, 4)) << c.what;
    }
}

TEST(SoundObject, DefaultsAndClampedSettings) {
    SoundI       sound;
    // The pan starts at 9 because its default is 0, and a call that left it alone would otherwise
    // pass.
    float        frequency = 0, volume = 0, pan = 9;
    int          priority  = 0;
    sound.getDefaults(&frequency, &volume, &pan, &priority);
    EXPECT_EQ(44100.0f, frequency);
    EXPECT_EQ(1.0f, volume);
    EXPECT_EQ(0.0f, pan);
    EXPECT_EQ(128, priority);
    float mn = 0, mx = 0, in = 0, out = 0, outVolume = 0;
    sound.get3DMinMaxDistance(&mn, &mx);
    sound.get3DConeSettings(&in, &out, &outVolume);
    EXPECT_EQ(1.0f, mn);
    EXPECT_EQ(10000.0f, mx);
    EXPECT_EQ(360.0f, in);
    EXPECT_EQ(360.0f, out);
    EXPECT_EQ(1.0f, outVolume);

    // Volume, pan and priority each lie outside their range and are pulled in, 2 to 1, -3 to -1
    // and 300 to 256, whereas the reversed distances below are refused and leave the old ones in
    // force.
    sound.setDefaults(22050, 2.0f, -3.0f, 300);
    sound.getDefaults(&frequency, &volume, &pan, &priority);
    EXPECT_EQ(1.0f, volume);
    EXPECT_EQ(-1.0f, pan);
    EXPECT_EQ(256, priority);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, sound.set3DMinMaxDistance(5, 2));
    sound.get3DMinMaxDistance(&mn, &mx);
    EXPECT_EQ(1.0f, mn);

    sound.mLength = 1000;
    // An end of 0 stands for the whole sound. Taken as a last frame it would give a length of 0 -
    // 0 + 1 = 1, not 1000.
    ASSERT_EQ(AURAL_RESULT_OK, sound.setLoopPoints(0, AURAL_TIMEUNIT_PCM, 0, AURAL_TIMEUNIT_PCM));
    EXPECT_EQ(0u, sound.mLoopStart);
    EXPECT_EQ(1000u, sound.mLoopLength);
    // Raw bytes are no unit for a loop point; the call fails on the start's unit although the
    // end's is valid.
    EXPECT_EQ(AURAL_RESULT_FORMAT, sound.setLoopPoints(0, AURAL_TIMEUNIT_RAWBYTES, 10, AURAL_TIMEUNIT_PCM));
    sound.mMode = AURAL_MODE_LOOP_BIDI;
    ASSERT_EQ(AURAL_RESULT_OK, sound.setLoopCount(-1));
    // The low three bits hold the loop mode. A count of -1 sets a forward loop, even from a
    // bidirectional one, and a count of 0 switches looping off.
    EXPECT_EQ(AURAL_MODE_LOOP_NORMAL, sound.mMode & 7u);
    ASSERT_EQ(AURAL_RESULT_OK, sound.setLoopCount(0));
    EXPECT_EQ(AURAL_MODE_LOOP_OFF, sound.mMode & 7u);

    sound.mLength           = 44100;
    // The time comes from length and default frequency: 44100 frames at 44100 are 1000 ms. At the
    // 22050 given to setDefaults above they would be 2000.
    sound.mDefaultFrequency = 44100;
    unsigned int ms         = 0;
    ASSERT_EQ(AURAL_RESULT_OK, sound.getLength(&ms, AURAL_TIMEUNIT_MS));
    EXPECT_EQ(1000u, ms);
    char name[8];
    ASSERT_EQ(AURAL_RESULT_OK, sound.getName(name, sizeof(name)));
    EXPECT_STREQ("(null)", name);
    // The size includes the terminator, so 4 leaves room for three characters. A sound without a
    // name reports "(null)", which takes 7 of the 8 bytes above.
    ASSERT_EQ(AURAL_RESULT_OK, sound.getName(name, 4));
    EXPECT_STREQ("(nu", name);
}

}  // namespace
