// Streams on the WavWriter: the ring refilled block by block comes out as the
// source, loops repeat the source, the end plays out into silence; seeks and
// positions by unit; ring sizes; a codec's sub-sounds as a sentence.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AuralSubSoundCodec.h"
#include "AuralTestSystem.h"
#include "TestWait.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_stream.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// A stereo source whose every frame differs from its neighbours.
std::vector<int16_t> Source(size_t frames) {
    // The samples are interleaved, two per frame, and `i` counts samples. The values stay within
    // -25000..24999, so the cast to 16 bits loses nothing: sample 0 is -25000, sample 1 is -23763.
    std::vector<int16_t> data(frames * 2);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (int16_t)((int)((i * 1237 + i / 5) % 50000) - 25000);
    return data;
}

// A test calls start, stream and play in that order, lets updates render, and then calls finish
// for the 16-bit frames written to the WAV file. The sound, system and channel handle live in the
// fixture, so cleanup still works when an ASSERT leaves the test early.
class StreamPlay : public testing::Test {
protected:
    // The byte count is taken before any system exists. finish compares against it after the
    // release, so whatever a test allocates from the pool must be gone by then.
    void SetUp() override { mBefore = gGlobal->memPool->bytesInUse(); }
    // By default the streams are fed from update, on the test's own thread, which makes the number
    // of updates decide how much is decoded and rendered. Passing 0 as flags leaves the feeding to
    // the stream thread.
    void start(const char* name, unsigned int flags = SYSTEM_INIT_STREAM_FROM_UPDATE, int voices = 16) {
        mPath = std::string("aural/render_stream_") + name + ".wav";
        TestSystemSetup setup;
        setup.output           = AURAL_OUTPUTTYPE_WAVWRITER_NRT;
        // The setup holds only a pointer, so the path is built in a member and not in a temporary.
        setup.file             = mPath.c_str();
        setup.flags            = flags;
        setup.softwareChannels = voices;
        mSystem      = MakeTestSystem(setup);
    }
    // Opens the samples as a raw stereo 16-bit stream. With OPEN_RAW there is no header to read,
    // so channels, rate and format all come from `info`. `length` is in bytes, two per sample,
    // while `decode` asks for a ring size in frames.
    Stream* stream(const std::vector<int16_t>& data, int rate, unsigned int mode, unsigned int decode = 4096) {
        AURAL_CREATESOUNDEXINFO info = {};
        info.size                    = sizeof(info);
        info.length                  = (unsigned int)(data.size() * 2);
        info.numChannels             = 2;
        info.defaultFrequency        = rate;
        info.format                  = AURAL_FORMAT_PCM16;
        info.decodeBufferSize        = decode;
        SoundI* sound                = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->createSound((const char*)data.data(),
                                                        mode | AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW |
                                                            AURAL_MODE_SOFTWARE | AURAL_MODE_CREATE_STREAM,
                                                        &info, &sound));
        if (!sound)
            return nullptr;
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a pointer cannot do. For the same reason a failed creation returns null and
        // the tests check for it.
        EXPECT_TRUE(sound->isStream());
        mSound = sound;
        return (Stream*)sound;
    }
    // The channel starts paused, so a test can seek or inspect the ring before anything is
    // consumed; setPaused(false) then sets it going. The public handle goes into mHandle for
    // playing(), and the validated ChannelI is returned for access to the internals.
    ChannelI* play(SoundI* sound) {
        Channel* handle = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->playSound(AURAL_CHANNEL_FREE, sound, true, &handle));
        ChannelI* channel = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, ChannelI::validate(handle, &channel));
        mHandle = handle;
        return channel;
    }
    // An ended channel may answer with an error instead of a false flag, so a missing handle, a
    // failed call and a cleared flag all count as not playing.
    bool playing() {
        bool on = false;
        return mHandle && mHandle->isPlaying(&on) == AURAL_RESULT_OK && on;
    }
    // Each update renders 1024 frames on this non-realtime writer, so 14 updates give 14336
    // frames. The ASSERT leaves this helper only; the calling test goes on.
    void updates(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    }
    // Frames of the render (stereo 16-bit after the 68-byte header).
    std::vector<int16_t> finish() {
        // The order matters: the sound is released before the system that made it, and the file is
        // read only after the system is gone. Both pointers are cleared on the way, so a sound
        // that a test has already released and nulled is skipped here.
        if (mSound) {
            EXPECT_EQ(AURAL_RESULT_OK, mSound->release(true));
        }
        mSound = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->release());
        mSystem                    = nullptr;
        std::vector<uint8_t> file  = ReadFile(mPath);
        std::vector<int16_t> frames;
        // A file with nothing after its header gives an empty vector, which the size checks in the
        // tests then report.
        if (file.size() > 68)
            frames.assign((const int16_t*)(file.data() + 68), (const int16_t*)(file.data() + file.size()));
        EXPECT_EQ(mBefore, gGlobal->memPool->bytesInUse());
        return frames;
    }
    // Covers tests that stop at an ASSERT or have no use for the render. After an explicit finish
    // mSystem is null, so nothing is released twice.
    void TearDown() override {
        if (mSystem)
            finish();
    }

    int         mBefore = 0;
    std::string mPath;
    SystemI*    mSystem = nullptr;
    SoundI*     mSound  = nullptr;
    // The handle is kept rather than the ChannelI, since playing() must still be able to ask after
    // the channel has ended.
    Channel*    mHandle = nullptr;
};

// The source frames `from`..`to` appear in the render at `at`.
::testing::AssertionResult Matches(const std::vector<int16_t>& render, size_t at, const std::vector<int16_t>& source,
                                   size_t frames) {
    // Checked first so that the loop below cannot read past the render.
    if (render.size() < (at + frames) * 2)
        return ::testing::AssertionFailure() << "render holds " << render.size() / 2 << " frames";
    // `i` counts interleaved samples, hence `i / 2` in the message for the frame. The source is
    // compared from its first frame; `at` shifts the render side only.
    for (size_t i = 0; i < frames * 2; ++i)
        if (render[at * 2 + i] != source[i])
            return ::testing::AssertionFailure() << "frame " << (at + i / 2) << " differs from source frame " << i / 2;
    return ::testing::AssertionSuccess();
}

// `from` is a frame index. A render that ends before it has nothing to check and passes, so
// callers establish the length separately.
bool Silent(const std::vector<int16_t>& render, size_t from) {
    for (size_t i = from * 2; i < render.size(); ++i)
        if (render[i] != 0)
            return false;
    return true;
}

// The source is longer than the 4096-frame ring, so the ring has to be refilled more than twice
// over. 14 updates render 14336 frames: the 10000 of the source and 4336 of silence.
TEST_F(StreamPlay, AOneShotStreamPlaysItsSourceThenSilenceAndEnds) {
    start("oneshot");
    std::vector<int16_t> source = Source(10000);
    std::vector<int16_t> block  = source;
    Stream*              s      = stream(block, 48000, AURAL_MODE_2D | AURAL_MODE_LOOP_OFF);
    ASSERT_NE(nullptr, s);
    // The stream read its own copy: the caller's block may go.
    std::fill(block.begin(), block.end(), (int16_t)0);
    EXPECT_EQ(256u, s->mBlockSize);
    EXPECT_EQ(4096u, s->mRingLength);
    play(s)->setPaused(false);
    EXPECT_TRUE(playing());
    updates(14);
    EXPECT_FALSE(playing());
    std::vector<int16_t> render = finish();
    // The render keeps its full length although the stream ended during the tenth update: the
    // output goes on writing silence.
    ASSERT_EQ(14u * 1024u, render.size() / 2);
    EXPECT_TRUE(Matches(render, 0, source, 10000));
    EXPECT_TRUE(Silent(render, 10000));
}

// A loop count is the number of repeats after the first pass, so 2 gives 3 x 6000 = 18000 frames
// out of the 22528 rendered. 6000 is a multiple of neither the 256-frame block nor the ring, so
// the seams fall inside blocks, where a refill must wrap to the start of the source midway.
TEST_F(StreamPlay, LoopCountTwoPlaysTheSourceThreeTimes) {
    start("loop2");
    std::vector<int16_t> source = Source(6000);
    Stream*              s      = stream(source, 48000, AURAL_MODE_2D | AURAL_MODE_LOOP_NORMAL);
    ASSERT_NE(nullptr, s);
    ASSERT_EQ(AURAL_RESULT_OK, s->setLoopCount(2));
    play(s)->setPaused(false);
    updates(22);
    EXPECT_FALSE(playing());
    std::vector<int16_t> render = finish();
    for (size_t pass = 0; pass < 3; ++pass)
        EXPECT_TRUE(Matches(render, pass * 6000, source, 6000)) << "pass " << pass;
    EXPECT_TRUE(Silent(render, 18000));
}

// No loop count is set, so the normal loop mode goes on without end. The source is shorter than
// the ring, which makes a single ring's worth span more than one pass. 20 updates render 20480
// frames, enough for the six full passes compared.
TEST_F(StreamPlay, EndlessLoopKeepsPlaying) {
    start("endless");
    std::vector<int16_t> source = Source(3000);
    Stream*              s      = stream(source, 48000, AURAL_MODE_2D | AURAL_MODE_LOOP_NORMAL);
    ASSERT_NE(nullptr, s);
    play(s)->setPaused(false);
    updates(20);
    EXPECT_TRUE(playing());
    std::vector<int16_t> render = finish();
    for (size_t pass = 0; pass < 6; ++pass)
        EXPECT_TRUE(Matches(render, pass * 3000, source, 3000)) << "pass " << pass;
}

TEST_F(StreamPlay, SeeksAndPositionsByUnit) {
    start("seek");
    std::vector<int16_t> source = Source(44100);
    Stream*              s      = stream(source, 44100, AURAL_MODE_2D | AURAL_MODE_LOOP_OFF, 1000);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(256u, s->mBlockSize);
    // The 1000 frames asked for become 768, the three whole blocks of 256 that fit.
    EXPECT_EQ(768u, s->mRingLength);
    ChannelI*    channel  = play(s);
    unsigned int position = 0;
    ASSERT_EQ(AURAL_RESULT_OK, channel->setPosition(333, AURAL_TIMEUNIT_MS));
    ASSERT_EQ(AURAL_RESULT_OK, channel->getPosition(&position, AURAL_TIMEUNIT_PCM));
    EXPECT_EQ(14685u, position);  // 333 x 44.1, truncated
    // Frame 22050 at 44100 Hz is 500 ms, and with 4 bytes per stereo frame it is byte 88200. The
    // channel is still paused, so the position stays put between the calls.
    ASSERT_EQ(AURAL_RESULT_OK, channel->setPosition(22050, AURAL_TIMEUNIT_PCM));
    ASSERT_EQ(AURAL_RESULT_OK, channel->getPosition(&position, AURAL_TIMEUNIT_MS));
    EXPECT_EQ(500u, position);
    ASSERT_EQ(AURAL_RESULT_OK, channel->getPosition(&position, AURAL_TIMEUNIT_PCMBYTES));
    EXPECT_EQ(22050u * 4u, position);
    // Positions run from 0 to 44099; one equal to the length is already refused. The refusal
    // leaves the stream where it was, as the ring check below still finds frame 22050.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, channel->setPosition(44100, AURAL_TIMEUNIT_PCM));
    // A raw stream has no sub-sounds, so sentence units are an error here and not zero.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, channel->getPosition(&position, AURAL_TIMEUNIT_SENTENCE));
    // The ring holds the source from the seek on.
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // The lock takes its offset and length in bytes. Starting at 0 and spanning exactly the ring,
    // the range does not wrap, so the first part must hold all 3072 bytes.
    ASSERT_EQ(AURAL_RESULT_OK, s->mRing->lock(0, 768 * 4, &p1, &p2, &l1, &l2));
    ASSERT_EQ(768u * 4u, l1);
    EXPECT_EQ(0, memcmp(p1, source.data() + 22050 * 2, 768 * 4));
    s->mRing->unlock(p1, p2, l1, l2);
}

// Without a free voice the stream runs virtually and is heard once a voice
// frees up; a stream released while it plays leaves nothing behind.
TEST_F(StreamPlay, AVirtualStreamTakesAFreedVoiceAndReleasesWhilePlaying) {
    // With one software voice in the system, whichever sound plays first takes it. The holder must
    // therefore be playing before the stream is given its channel.
    start("virtual", SYSTEM_INIT_STREAM_FROM_UPDATE, 1);
    // 40000 frames outlast the 10 updates (10240 frames), so the stream is still playing when
    // finish releases it.
    std::vector<int16_t> source = Source(40000);
    std::vector<int16_t> hold(2048 * 2, 1000);
    SoundI*              holder = MakeRawSound(mSystem, hold.data(), (unsigned int)hold.size() * 2, 2, 48000,
                                               AURAL_FORMAT_PCM16);
    ASSERT_NE(nullptr, holder);
    Channel* held = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->playSound(AURAL_CHANNEL_FREE, holder, false, &held));
    Stream* s = stream(source, 48000, AURAL_MODE_2D | AURAL_MODE_LOOP_OFF);
    ASSERT_NE(nullptr, s);
    ChannelI* channel = play(s);
    bool      isVirtual = false;
    ASSERT_EQ(AURAL_RESULT_OK, channel->mRealChannel[0]->isVirtual(&isVirtual));
    EXPECT_TRUE(isVirtual) << "the only voice was taken";
    channel->setPaused(false);
    updates(6);  // the holder ends after two blocks and frees its voice
    EXPECT_TRUE(playing());
    // mRealChannel[0] is read again after the updates: what stood behind the channel before was
    // virtual, and the freed voice takes its place.
    ASSERT_NE(nullptr, channel->mRealChannel[0]);
    EXPECT_TRUE(channel->mRealChannel[0]->isStream()) << "the stream never got the freed voice";
    updates(4);
    EXPECT_TRUE(playing());
    // finish knows only mSound, so the holder is released by hand.
    EXPECT_EQ(AURAL_RESULT_OK, holder->release(true));
    std::vector<int16_t> render = finish();  // releases the stream while it plays
    size_t               heard  = 0;
    // The first 2048 frames belong to the holder and are skipped. Only the left sample of each
    // frame is counted, and the bound of 2048 out of the remaining 8192 leaves room for the blocks
    // that pass before the voice is taken over.
    for (size_t f = 2048; f < render.size() / 2; ++f)
        heard += render[f * 2] != 0;
    EXPECT_GT(heard, 2048u) << "the stream was never heard";
}

// On the stream thread (no update feeds it) the stream still plays whole.
TEST_F(StreamPlay, TheStreamThreadFindsTheEnd) {
    start("thread", 0);
    std::vector<int16_t> source = Source(9000);
    Stream*              s      = stream(source, 48000, AURAL_MODE_2D | AURAL_MODE_LOOP_OFF, 48000);
    ASSERT_NE(nullptr, s);
    play(s)->setPaused(false);
    // The ring holds the whole source: no refill is needed for it to play;
    // the thread must find the end and finish the channel.
    bool updated = true;
    // The predicate runs the updates itself, so rendering goes on while the thread works. A failed
    // update is remembered in `updated` and ends the wait at once; the ASSERT after it reports the
    // failure, as one inside the lambda could not return a bool.
    EXPECT_TRUE(TestWaitFor([&] {
        updated = updated && mSystem->update() == AURAL_RESULT_OK;
        return !updated || !playing();
    }));
    ASSERT_TRUE(updated);
    EXPECT_FALSE(playing());
    // How many updates ran depends on the thread's timing, so the length of the render is not
    // compared.
    std::vector<int16_t> render = finish();
    EXPECT_TRUE(Matches(render, 0, source, 9000));
}

}  // namespace

namespace {

// The ring from `at` holds sub-sound `i` from sample `from`, `count` samples.
::testing::AssertionResult RingHolds(Stream* s, unsigned int at, int i, unsigned int from, unsigned int count) {
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // The codec is mono 16-bit, so samples become bytes by doubling. The range has to come back in
    // one piece: one that runs over the end of the ring would split into a second part and fails
    // here.
    if (s->mRing->lock(at * 2, count * 2, &p1, &p2, &l1, &l2) != AURAL_RESULT_OK || l1 != count * 2)
        return ::testing::AssertionFailure() << "the ring did not lock";
    const int16_t* ring = (const int16_t*)p1;
    for (unsigned int j = 0; j < count; ++j) {
        // A negative `i` asks for silence. Silence cannot be mistaken for data, because the
        // codec's samples start at 1000.
        int16_t want = i < 0 ? 0 : SentenceCodec::Sample(i, from + j);
        if (ring[j] != want) {
            s->mRing->unlock(p1, p2, l1, l2);
            return ::testing::AssertionFailure() << "ring sample " << at + j << " is " << ring[j] << ", not " << want;
        }
    }
    s->mRing->unlock(p1, p2, l1, l2);
    return ::testing::AssertionSuccess();
}

// Streams over SentenceCodec's three sub-sounds of 300, 500 and 200 mono samples. Most tests look
// straight into the ring with RingHolds instead of at the render.
class SubSoundStream : public StreamPlay {
protected:
    Stream* open(unsigned int mode, int initial = 0, unsigned int decode = 2048) {
        start(initial ? "subsound" : (mode & AURAL_NONBLOCKING) ? "nonblocking" : "sentence");
        CodecDescription d = SentenceCodec::Description();
        int              type = 0, index = 0;
        // The codec must be registered before the sound is created, since createSound gets no raw
        // format here and needs a codec that recognises the file.
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->mPluginFactory->registerCodec(&d, &type, &index));
        mData                        = SentenceCodec::File();
        AURAL_CREATESOUNDEXINFO info = {};
        info.size                    = sizeof(info);
        info.length                  = (unsigned int)mData.size();
        info.decodeBufferSize        = decode;
        info.initialSubSound         = initial;
        SoundI* sound                = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK,
                  mSystem->createSound((const char*)mData.data(),
                                       mode | AURAL_MODE_OPEN_MEMORY | AURAL_MODE_SOFTWARE | AURAL_MODE_CREATE_STREAM,
                                       &info, &sound));
        // Stored even if the sound turns out not to be a stream, so that finish still releases it.
        mSound = sound;
        return sound && sound->isStream() ? (Stream*)sound : nullptr;
    }
    // A sound that failed to open reports another state and so does not become ready; waiting on
    // it fails the test.
    static bool Ready(SoundI* sound) {
        int state = -1;
        sound->getOpenState(&state, nullptr, nullptr);
        return state == AURAL_OPENSTATE_READY;
    }
    // Kept in the fixture because a test may create a second sound from the same bytes.
    std::vector<uint8_t> mData;
};

TEST_F(SubSoundStream, SubSoundsPlayInOrderAsASentence) {
    Stream* s = open(AURAL_MODE_2D | AURAL_MODE_LOOP_OFF);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(3, s->mNumSubSounds);
    ASSERT_EQ(3, s->mSentenceCount);
    EXPECT_EQ(1000u, s->mLength);
    ASSERT_EQ(2048u, s->mRingLength);
    // Created: the whole sentence, then silence, and the end of the data.
    EXPECT_TRUE(RingHolds(s, 0, 0, 0, 300));
    EXPECT_TRUE(RingHolds(s, 300, 1, 0, 500));
    EXPECT_TRUE(RingHolds(s, 800, 2, 0, 200));
    // The sentence fills 300 + 500 + 200 = 1000 samples of the 2048 in the ring, which leaves 1048
    // of silence.
    EXPECT_TRUE(RingHolds(s, 1000, -1, 0, 1048));
    EXPECT_TRUE(s->mFlags & SOUND_FLAG_END_OF_DATA);

    // A seek lands inside the entry whose range holds it.
    ASSERT_EQ(AURAL_RESULT_OK, s->setPosition(650, AURAL_TIMEUNIT_PCM));
    // No channel is playing, so fill is called by hand and writes at ring offset 0. Position 650
    // lies in entry 1, which covers 300..799, so its data starts at sample 350.
    ASSERT_EQ(AURAL_RESULT_OK, s->fill(0, 100, nullptr, false));
    EXPECT_TRUE(RingHolds(s, 0, 1, 350, 100));
    // 9 is no valid entry, so a call that left it untouched would show.
    unsigned int entry = 9;
    ASSERT_EQ(AURAL_RESULT_OK, s->getPosition(&entry, AURAL_TIMEUNIT_BUFFERED_SENTENCE));
    EXPECT_EQ(1u, entry);
    // 800 is exactly where entry 1 ends and entry 2 begins; the seek must choose the start of
    // entry 2.
    ASSERT_EQ(AURAL_RESULT_OK, s->setPosition(800, AURAL_TIMEUNIT_PCM));
    unsigned int decoded = 0;
    // Only 200 samples are left. `decoded` counts those, and the other 100 asked for are written
    // as silence.
    ASSERT_EQ(AURAL_RESULT_OK, s->fill(0, 300, &decoded, false));
    EXPECT_EQ(200u, decoded);
    EXPECT_TRUE(RingHolds(s, 0, 2, 0, 200));
    EXPECT_TRUE(RingHolds(s, 200, -1, 0, 100));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, s->setPosition(1000, AURAL_TIMEUNIT_PCM));

    // Loop count 1: the sentence twice, then silence.
    s->mMode = (s->mMode & ~AURAL_MODE_LOOP_OFF) | AURAL_MODE_LOOP_NORMAL;
    ASSERT_EQ(AURAL_RESULT_OK, s->setLoopCount(1));
    // The stream stands at its end after the last fill, so it has to be rewound before the loop
    // can be seen. Two passes give 2000 decoded samples, and the last 48 of the 2048 are silence.
    ASSERT_EQ(AURAL_RESULT_OK, s->setPosition(0, AURAL_TIMEUNIT_PCM));
    ASSERT_EQ(AURAL_RESULT_OK, s->fill(0, 2048, &decoded, false));
    EXPECT_EQ(2000u, decoded);
    for (unsigned int pass : {0u, 1000u}) {
        EXPECT_TRUE(RingHolds(s, pass, 0, 0, 300));
        EXPECT_TRUE(RingHolds(s, pass + 300, 1, 0, 500));
        EXPECT_TRUE(RingHolds(s, pass + 800, 2, 0, 200));
    }
    EXPECT_TRUE(RingHolds(s, 2000, -1, 0, 48));
}

TEST_F(SubSoundStream, TheChannelCountsAlongTheSentence) {
    Stream* s = open(AURAL_MODE_2D | AURAL_MODE_LOOP_OFF);
    ASSERT_NE(nullptr, s);
    ChannelI* channel = play(s);
    ASSERT_NE(nullptr, channel);
    ASSERT_EQ(AURAL_RESULT_OK, channel->setPosition(1, AURAL_TIMEUNIT_SENTENCE));
    // Each table lists what getPosition must say at one sentence position. At 460, entry 1 has
    // been running since 300, so the offset in it is 160 samples: 20 ms at 8000 Hz, or 320 bytes.
    // At 900 the offset is 900 - 800 = 100 in entry 2.
    struct {
        AURAL_TIMEUNIT unit;
        unsigned int   want;
    } at300[] = {{AURAL_TIMEUNIT_PCM, 300},         {AURAL_TIMEUNIT_SENTENCE, 1},
                 {AURAL_TIMEUNIT_SENTENCE_PCM, 0},  {AURAL_TIMEUNIT_SENTENCE_SUBSOUND, 1}},
      at460[] = {{AURAL_TIMEUNIT_SENTENCE_PCM, 160}, {AURAL_TIMEUNIT_SENTENCE_MS, 20},
                 {AURAL_TIMEUNIT_SENTENCE_PCMBYTES, 320}, {AURAL_TIMEUNIT_SENTENCE, 1}},
      at900[] = {{AURAL_TIMEUNIT_SENTENCE, 2}, {AURAL_TIMEUNIT_SENTENCE_PCM, 100}};
    unsigned int position = 0;
    for (const auto& c : at300) {
        ASSERT_EQ(AURAL_RESULT_OK, channel->getPosition(&position, c.unit)) << std::hex << c.unit;
        EXPECT_EQ(c.want, position) << std::hex << c.unit;
    }
    // Seeking by entry refills the ring from that entry's first sample.
    EXPECT_TRUE(RingHolds(s, 0, 1, 0, 500));
    ASSERT_EQ(AURAL_RESULT_OK, channel->setPosition(460, AURAL_TIMEUNIT_PCM));
    for (const auto& c : at460) {
        ASSERT_EQ(AURAL_RESULT_OK, channel->getPosition(&position, c.unit)) << std::hex << c.unit;
        EXPECT_EQ(c.want, position) << std::hex << c.unit;
    }
    ASSERT_EQ(AURAL_RESULT_OK, channel->setPosition(900, AURAL_TIMEUNIT_PCM));
    for (const auto& c : at900) {
        ASSERT_EQ(AURAL_RESULT_OK, channel->getPosition(&position, c.unit)) << std::hex << c.unit;
        EXPECT_EQ(c.want, position) << std::hex << c.unit;
    }
    // The entries are numbered 0 to 2.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, channel->setPosition(3, AURAL_TIMEUNIT_SENTENCE));
}

// Created non-blocking: the stream opens on the loader's thread; picking a
// sub-sound there seeks the sub-stream to its start and refills the ring.
TEST_F(SubSoundStream, ANonBlockingStreamSeeksASubSoundOnTheLoader) {
    Stream* s = open(AURAL_MODE_2D | AURAL_MODE_LOOP_OFF | AURAL_NONBLOCKING);
    ASSERT_NE(nullptr, s);
    // The loader fills the ring on its own thread, so the ring may be looked at only once the
    // stream is ready.
    ASSERT_TRUE(TestWaitFor([&] { return Ready(s); }));
    EXPECT_TRUE(RingHolds(s, 300, 1, 0, 500));
    SoundI* sub = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, s->getSubSound(2, &sub));
    ASSERT_NE(nullptr, sub);
    // getSubSound returns before the seek is done. Both sounds are waited for, because the
    // refilled ring belongs to the parent stream.
    ASSERT_TRUE(TestWaitFor([&] { return Ready(sub) && Ready(s); }));
    EXPECT_EQ(200u, sub->mLength);
    EXPECT_TRUE(RingHolds(s, 0, 2, 0, 200));
}

// A read that fails while the stream plays ends it for good, and the sound
// says why.
TEST_F(SubSoundStream, ADecodeErrorStopsTheStreamAndIsReported) {
    Stream* s = open(AURAL_MODE_2D | AURAL_MODE_LOOP_OFF, 0, 512);  // the ring holds half the sentence
    ASSERT_NE(nullptr, s);
    ASSERT_EQ(512u, s->mRingLength);
    Channel* handle = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->playSound(AURAL_CHANNEL_FREE, s, false, &handle));
    // This test calls playSound directly to start unpaused, so it has to set the handle that
    // playing() asks.
    mHandle                = handle;
    // Set only after creation, so opening and the first 512 samples succeed and the failure hits a
    // refill during play.
    SentenceCodec::sBroken = true;
    for (int i = 0; i < 40 && playing(); ++i)
        ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    // The flag is static and would carry over into later tests.
    SentenceCodec::sBroken = false;
    EXPECT_FALSE(playing());
    int          state = -1;
    // The state says that the stream failed, and the returned result is the very code the codec's
    // read gave.
    AURAL_RESULT why   = s->getOpenState(&state, nullptr, nullptr);
    EXPECT_EQ(AURAL_OPENSTATE_ERROR, state);
    EXPECT_EQ(AURAL_RESULT_FILE_BAD, why);
}

// An initial sub-sound: the stream is that sub-sound alone, no sentence.
TEST_F(SubSoundStream, AnInitialSubSoundPlaysAlone) {
    Stream* s = open(AURAL_MODE_2D | AURAL_MODE_LOOP_OFF, 2);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(0, s->mSentenceCount);
    EXPECT_EQ(200u, s->mLength);
    EXPECT_TRUE(RingHolds(s, 0, 2, 0, 200));
    EXPECT_TRUE(RingHolds(s, 200, -1, 0, 100));
    // The position now counts within sub-sound 2 alone; in the full sentence, 150 would lie in
    // sub-sound 0.
    ASSERT_EQ(AURAL_RESULT_OK, s->setPosition(150, AURAL_TIMEUNIT_PCM));
    ASSERT_EQ(AURAL_RESULT_OK, s->fill(0, 50, nullptr, false));
    EXPECT_TRUE(RingHolds(s, 0, 2, 150, 50));
    mSound->release(true);
    // Cleared so that finish does not release the sound a second time.
    mSound = nullptr;
    AURAL_CREATESOUNDEXINFO info = {};
    info.size                    = sizeof(info);
    info.length                  = (unsigned int)mData.size();
    // One past the last index, 2. The codec is still registered, so the file itself would open.
    info.initialSubSound         = 3;
    SoundI* sound                = nullptr;
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM,
              mSystem->createSound((const char*)mData.data(),
                                   AURAL_MODE_OPEN_MEMORY | AURAL_MODE_SOFTWARE | AURAL_MODE_CREATE_STREAM, &info,
                                   &sound));
    EXPECT_EQ(nullptr, sound);
}

}  // namespace
