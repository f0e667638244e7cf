// What the mixer renders, read back from the WavWriter's file: unity voices,
// pans, the linear kernel against its numpy model, unclamped sums, loops,
// backwards playback, clocks and 3D panning. The renders stay in the build
// folder (bin/aural/render_*.wav) for listening.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AuralTestSystem.h"
#include "External/Src/Aural/src/aural_channel_software.h"
#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_sample_software.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// The bytes of a finished WAV file. Samples begin at byte 68: 12 bytes of RIFF header, 8 + 40 of
// format chunk and 8 of data chunk header.
struct Render {
    std::vector<uint8_t> file;
    // Reads the samples as 16-bit, so it suits PCM16 renders and not the float ones. The pointer
    // goes into file and is good only as long as this Render keeps its bytes.
    const int16_t*       frames() const { return (const int16_t*)(file.data() + 68); }
    // Whole frames after the header, and 0 for a missing or header-only file. 12288 sample bytes
    // in stereo give 12288 / 2 / 2 = 3072.
    size_t               count(int channels) const { return file.size() > 68 ? (file.size() - 68) / 2 / channels : 0; }
    unsigned int         le32(size_t at) const {
        return (unsigned int)file[at] | (unsigned int)file[at + 1] << 8 | (unsigned int)file[at + 2] << 16 |
               (unsigned int)file[at + 3] << 24;
    }
    unsigned int le16(size_t at) const { return (unsigned int)file[at] | (unsigned int)file[at + 1] << 8; }
};

class Mix : public testing::Test {
protected:
    // Takes setup by value, so a test can start several systems from one setup. setup.file points
    // into mPath, which is a member so that the text outlives this call. With this output each
    // update() renders one block, 1024 frames in these tests.
    void start(const char* name, TestSystemSetup setup = TestSystemSetup()) {
        mPath        = std::string("aural/render_") + name + ".wav";
        setup.output = AURAL_OUTPUTTYPE_WAVWRITER_NRT;
        setup.file   = mPath.c_str();
        mSystem      = MakeTestSystem(setup);
    }
    // Sounds go before the system they were created on, and the file is read after the system's
    // release, when the writer is done with it. Clearing mSystem keeps TearDown from finishing a
    // second time.
    Render finish() {
        for (SoundI* sound : mSounds)
            sound->release(true);
        mSounds.clear();
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->release());
        mSystem = nullptr;
        Render render;
        render.file = ReadFile(mPath);
        return render;
    }
    // Cleans up when an ASSERT has left the test before its own finish().
    void TearDown() override {
        if (mSystem)
            finish();
    }
    // The sample type picks the format: two-byte elements are PCM16, others float. data is
    // interleaved, and its length is passed on in bytes. The sound is kept in mSounds for finish()
    // to release.
    template <typename T>
    SoundI* sound(const std::vector<T>& data, int channels, int rate, unsigned int mode = AURAL_MODE_2D | AURAL_MODE_LOOP_OFF) {
        SoundI* s = MakeRawSound(mSystem, data.data(), (unsigned int)(data.size() * sizeof(T)), channels, rate,
                                 sizeof(T) == 2 ? AURAL_FORMAT_PCM16 : AURAL_FORMAT_PCMFLOAT, mode);
        mSounds.push_back(s);
        return s;
    }
    // Starts the voice paused in either case and lifts the pause last. With paused set, the caller
    // can give loop points, position, delay or frequency before the first frame is rendered, then
    // unpause it.
    ChannelI* play(SoundI* s, bool paused = false) {
        Channel* handle = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->playSound(AURAL_CHANNEL_FREE, s, true, &handle));
        ChannelI* channel = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, ChannelI::validate(handle, &channel));
        if (!paused)
            channel->setPaused(false);
        return channel;
    }
    // A failed ASSERT leaves just this helper; the calling test goes on.
    void updates(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    }

    std::string          mPath;
    SystemI*             mSystem = nullptr;
    std::vector<SoundI*> mSounds;
};

// A repeatable pattern within -25000..24999. The index runs over interleaved samples, so left and
// right differ: with step 1237 the first stereo frame is -25000, -23763.
std::vector<int16_t> Tone(size_t frames, int channels, int step) {
    std::vector<int16_t> data(frames * channels);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (int16_t)((int)((i * (size_t)step + i / 3) % 50000) - 25000);
    return data;
}

TEST_F(Mix, AStereoVoiceAtUnityComesOutBitIdenticalFromTheFirstFrame) {
    start("unity");
    // 4096 frames outlast the three blocks of 1024, so the voice does not end inside the compared
    // range.
    std::vector<int16_t> source = Tone(4096, 2, 1237);
    play(sound(source, 2, 48000));
    updates(3);
    Render render = finish();
    ASSERT_EQ(3072u, render.count(2));
    // Four bytes per stereo frame. The comparison starts at frame 0, so a volume ramp at the start
    // of the voice would fail it.
    EXPECT_EQ(0, memcmp(render.frames(), source.data(), 3072 * 4));
}

TEST_F(Mix, AMonoVoiceIsPannedToTheCentreAfterTheRamp) {
    start("mono");
    std::vector<int16_t> source = Tone(2048, 1, 997);
    play(sound(source, 1, 48000));
    updates(2);
    Render render = finish();
    ASSERT_EQ(2048u, render.count(1) / 2);
    // The square root of one half: equal power on both sides of the centre.
    const float side = 0.70710677f;
    for (size_t f = 64; f < 2048; ++f) {
        float   x        = (float)source[f] * (1.0f / 32768.0f);
        // The cast cuts towards zero, so the model must scale and convert just as the mixer does.
        // At frame 64 the source is -11171, times 0.7071 is -7899.09, and -7899 is expected.
        int16_t expected = (int16_t)(x * side * 32768.0f);
        ASSERT_EQ(expected, render.frames()[f * 2]) << f;
        ASSERT_EQ(expected, render.frames()[f * 2 + 1]) << f;
    }
}

TEST_F(Mix, A441VoiceAt48MatchesTheLinearModel) {
    std::vector<uint8_t> raw   = ReadFile("aural/linear_source.pcm");
    std::vector<uint8_t> model = ReadFile("aural/linear_model.pcm");
    if (model.empty())
        GTEST_SKIP() << "no numpy model";
    start("linear");
    std::vector<int16_t> source(raw.size() / 2);
    memcpy(source.data(), raw.data(), source.size() * 2);
    play(sound(source, 1, 44100));
    updates(5);
    Render         render = finish();
    const int16_t* expect = (const int16_t*)model.data();
    // The model is interleaved 16-bit stereo, four bytes per frame, while the source is mono.
    size_t         frames = model.size() / 4;
    ASSERT_GE(render.count(2), frames);
    for (size_t f = 64; f < frames; ++f) {
        // One step of difference is allowed for rounding between the two calculations.
        ASSERT_NEAR(expect[f * 2], render.frames()[f * 2], 1) << f;
        ASSERT_NEAR(expect[f * 2 + 1], render.frames()[f * 2 + 1], 1) << f;
    }
}

TEST_F(Mix, VoicesSumUnclampedUntilTheFinalConversion) {
    start("sum");
    // 24576 / 32768 is 0.75. If the sum were clamped after each voice, the first render would give
    // 1.0 - 0.75 = 0.25, or 8192, in place of 24576.
    std::vector<int16_t> up(2048 * 2, 24576), down(2048 * 2, -24576);
    play(sound(up, 2, 48000));
    play(sound(up, 2, 48000));
    play(sound(down, 2, 48000));
    updates(1);
    Render render = finish();
    for (size_t f = 64; f < 1024; ++f)
        ASSERT_EQ(24576, render.frames()[f * 2]) << f;  // 0.75 + 0.75 - 0.75, not 1.0 - 0.75
    start("saturate");
    play(sound(up, 2, 48000));
    play(sound(up, 2, 48000));
    updates(1);
    render = finish();
    // 0.75 + 0.75 is 1.5, which the conversion to 16 bits limits to the largest value. Frame 500
    // lies well past the ramp.
    EXPECT_EQ(32767, render.frames()[500 * 2]);
}

TEST_F(Mix, LoopsBackwardsPlaybackAndTheEnd) {
    TestSystemSetup setup;
    // The output runs at the voices' own rate, so each output frame is one source frame with no
    // interpolation, and exact values can be expected.
    setup.rate = 44100;
    start("loops", setup);
    std::vector<int16_t> source(200 * 2);
    // Both sides hold the frame number times 100 plus 1, so a sample names the frame it came from
    // and frame 0, which is 1, differs from silence.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = (int16_t)(i / 2 * 100 + 1);
    // Loop 20..59 twice more, then on to the end and silence.
    ChannelI* looped = play(sound(source, 2, 44100, AURAL_MODE_2D | AURAL_MODE_LOOP_NORMAL), true);
    ASSERT_EQ(AURAL_RESULT_OK, looped->setLoopPoints(20, AURAL_TIMEUNIT_PCM, 59, AURAL_TIMEUNIT_PCM));
    ASSERT_EQ(AURAL_RESULT_OK, looped->setLoopCount(2));
    looped->setPaused(false);
    updates(1);
    Render render = finish();
    std::vector<int> expected;
    for (int i = 0; i < 60; ++i)
        expected.push_back(i);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 20; i < 60; ++i)
            expected.push_back(i);
    for (int i = 60; i < 200; ++i)
        expected.push_back(i);
    // 60 frames, two passes of 40 and the last 140 make 280; from frame 280 on the block is
    // silent.
    for (size_t f = 0; f < 1024; ++f) {
        int want = f < expected.size() ? expected[f] * 100 + 1 : 0;
        ASSERT_EQ(want, render.frames()[f * 2]) << f;
    }

    // Backwards from the last frame at -44100 Hz, then the end.
    start("backwards", setup);
    ChannelI* back = play(sound(source, 2, 44100), true);
    // Backwards playback starts where the position stands. Left at frame 0 it would have next to
    // nothing to play.
    ASSERT_EQ(AURAL_RESULT_OK, back->setPosition(199, AURAL_TIMEUNIT_PCM));
    ASSERT_EQ(AURAL_RESULT_OK, back->setFrequency(-44100.0f));
    back->setPaused(false);
    updates(1);
    // Starts as true so that the check passes only if isPlaying writes false.
    bool playing = true;
    back->isPlaying(&playing);
    EXPECT_FALSE(playing);
    render = finish();
    for (size_t f = 0; f < 200; ++f)
        ASSERT_EQ((int)(199 - f) * 100 + 1, render.frames()[f * 2]) << f;
    for (size_t f = 200; f < 1024; ++f)
        ASSERT_EQ(0, render.frames()[f * 2]) << f;
}

// A sample over the caller's memory, which pages no one may read enclose,
// played to its end either way with every kernel at a speed that resamples:
// its first and last frames come out as those of the same data in a sample
// of its own, whose margins are zero.
TEST_F(Mix, ASampleOverTheCallersMemoryPlaysAsItsOwnCopyDoes) {
    TestSystemSetup setup;
    setup.rate = 48000;
    // Every kernel runs once in mono and once in stereo, and once in each direction.
    const struct {
        const char* method;
        int         resample;
        int         channels;
        bool        backwards;
    } cases[] = {{"linear", 1, 2, false}, {"linear", 1, 1, true},  {"cubic", 2, 2, true},
                 {"cubic", 2, 1, false},  {"spline", 3, 2, false}, {"spline", 3, 1, true}};
    for (const auto& c : cases) {
        // 2048 samples in mono or stereo alike, so the data is 4096 bytes in every case.
        const std::vector<int16_t> source = Tone(2048 / c.channels, c.channels, 733);
        const unsigned int         bytes  = (unsigned int)(source.size() * 2);
        CallersPage                page(bytes);
        ASSERT_NE(nullptr, page.data());
        memcpy(page.data(), source.data(), bytes);
        std::vector<uint8_t> renders[2];
        // Pass 0 plays a sample with its own copy, pass 1 one over the caller's page. finish()
        // runs inside the loop, so the sound is gone before page is, and the file is read before
        // the next start writes to the same path.
        for (int callers = 0; callers < 2; ++callers) {
            start("callers", setup);
            mSystem->mResampleMethod = c.resample;
            AURAL_CREATESOUNDEXINFO info = PcmRecord(bytes, c.channels, 44100, AURAL_FORMAT_PCM16);
            SoundI*                 s    = nullptr;
            const unsigned int      open = callers ? AURAL_MODE_OPEN_MEMORY_POINT : AURAL_MODE_OPEN_MEMORY;
            ASSERT_EQ(AURAL_RESULT_OK,
                      mSystem->createSound((const char*)(callers ? page.data() : (const uint8_t*)source.data()),
                                           AURAL_MODE_2D | AURAL_MODE_LOOP_OFF | open | AURAL_MODE_OPEN_RAW |
                                               AURAL_MODE_SOFTWARE,
                                           &info, &s));
            mSounds.push_back(s);
            // Makes sure the two passes really take different paths; otherwise the final
            // comparison would hold two copies against each other.
            ASSERT_EQ(callers != 0, ((SampleSoftware*)s)->callersData()) << c.method;
            ChannelI* channel = play(s, true);
            if (c.backwards) {
                ASSERT_EQ(AURAL_RESULT_OK, channel->setPosition(2048 / c.channels - 1, AURAL_TIMEUNIT_PCM));
                ASSERT_EQ(AURAL_RESULT_OK, channel->setFrequency(-44100.0f));
            }
            channel->setPaused(false);
            // 2048 mono frames at 44100 Hz last about 2229 frames at 48000, so 3072 rendered
            // frames reach past the end of the sample.
            updates(3);
            renders[callers] = finish().file;
        }
        // Two empty files would also compare equal.
        ASSERT_GT(renders[0].size(), 68u);
        EXPECT_EQ(renders[0], renders[1]) << c.method << " " << c.channels << (c.backwards ? " backwards" : "");
    }
}

TEST_F(Mix, EndClockAndOneShotEnd) {
    start("clock");
    std::vector<int16_t> source = Tone(3000, 2, 311);
    ChannelI*            cut    = play(sound(source, 2, 48000), true);
    // Ends the 3000-frame sound after 1500 frames. That is 476 frames into the second block, so
    // the voice still plays after the first update and has stopped after the second.
    ASSERT_EQ(AURAL_RESULT_OK, cut->setDelay(2, 0, 1500));
    cut->setPaused(false);
    updates(1);
    bool playing = false;
    cut->isPlaying(&playing);
    EXPECT_TRUE(playing);
    updates(1);
    cut->isPlaying(&playing);  // ended: stale handle answers, not playing
    EXPECT_FALSE(playing);
    updates(1);
    Render render = finish();
    EXPECT_EQ(0, memcmp(render.frames(), source.data(), 1500 * 4));
    for (size_t f = 1500; f < 3072; ++f)
        ASSERT_EQ(0, render.frames()[f * 2]) << f;
}

TEST_F(Mix, A3DVoiceMovesBetweenSpeakersAsTheListenerTurns) {
    start("turn");
    std::vector<int16_t> source = Tone(48000, 1, 4099);
    SoundI*   s       = sound(source, 1, 48000, AURAL_MODE_3D_WORLD_RELATIVE | AURAL_MODE_LOOP_NORMAL);
    ChannelI* channel = play(s, true);
    AURAL_VECTOR right = {3, 0, 0}, zero = {0, 0, 0};
    ASSERT_EQ(AURAL_RESULT_OK, channel->set3DAttributes(&right, &zero));
    channel->setPaused(false);
    const AURAL_VECTOR up = {0, 1, 0};
    // The source stays at x = 3 while the listener faces +z, then +x, then -z.
    const AURAL_VECTOR forwards[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}};
    double             left[3] = {}, rightSide[3] = {};
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_EQ(AURAL_RESULT_OK, mSystem->set3DListenerAttributes(0, &zero, &zero, &forwards[turn], &up));
        updates(2);
    }
    Render render = finish();
    ASSERT_EQ(6144u, render.count(2));
    for (int turn = 0; turn < 3; ++turn) {
        // Each turn lasts two blocks, 2048 frames. Only the second block is summed, so the change
        // from the previous panning stays out of the totals.
        for (size_t f = turn * 2048 + 1024; f < (size_t)turn * 2048 + 2048; ++f) {
            left[turn] += fabs((double)render.frames()[f * 2]);
            rightSide[turn] += fabs((double)render.frames()[f * 2 + 1]);
        }
    }
    EXPECT_LT(left[0] * 10, rightSide[0]);  // the source is to the right
    EXPECT_NEAR(left[1], rightSide[1], rightSide[1] * 0.01);  // ahead
    EXPECT_LT(rightSide[2] * 10, left[2]);  // facing back: to the left
}

TEST_F(Mix, ASourceAtTheListenerSpreadsOverTheActiveSpeakers) {
    TestSystemSetup setup;
    setup.speakerMode = 5;  // 5.1: five panning speakers
    start("centre51", setup);
    std::vector<int16_t> source  = Tone(4096, 1, 333);
    ChannelI*            channel = play(sound(source, 1, 48000, AURAL_MODE_3D_WORLD_RELATIVE), true);
    AURAL_VECTOR         zero    = {0, 0, 0};
    channel->set3DAttributes(&zero, &zero);
    channel->setPaused(false);
    updates(1);
    // Read before finish(), because the real channel and its connection belong to the running
    // system.
    ChannelSoftware* real = (ChannelSoftware*)channel->mRealChannel[0];
    ASSERT_NE(nullptr, real->mGroupConnection);
    float levels[16 * 16];
    real->mGroupConnection->getLevels(levels, 16);
    // The matrix has 16 columns per row, and the mono input is column 0. Row 3 is skipped because
    // it is not among the five panning speakers. The others share the level equally: 1.4142 / 5 is
    // about 0.283.
    for (int row : {0, 1, 2, 4, 5})
        EXPECT_FLOAT_EQ(1.4142135f / 5.0f, levels[row * 16]) << row;
}

TEST_F(Mix, WavWriterHeaderAndSize) {
    start("header");
    updates(10);
    Render render = finish();
    // Ten blocks of 1024 frames at 4 bytes each are 40960 bytes. The RIFF size leaves out its own
    // 8-byte header, hence 60 more than the data and not 68.
    ASSERT_EQ(68u + 40960u, render.file.size());
    EXPECT_EQ(0, memcmp(render.file.data(), "RIFF", 4));
    EXPECT_EQ(40960u + 60u, render.le32(4));
    EXPECT_EQ(0, memcmp(render.file.data() + 8, "WAVEfmt ", 8));
    EXPECT_EQ(40u, render.le32(16));
    EXPECT_EQ(1u, render.le16(20));
    EXPECT_EQ(2u, render.le16(22));
    EXPECT_EQ(48000u, render.le32(24));
    EXPECT_EQ(192000u, render.le32(28));
    EXPECT_EQ(4u, render.le16(32));
    EXPECT_EQ(16u, render.le16(34));
    EXPECT_EQ(0, memcmp(render.file.data() + 60, "data", 4));
    EXPECT_EQ(40960u, render.le32(64));

    // Stereo float carries the plain float tag. Six channels need the extensible tag, whose real
    // format sits in the sub-format at byte 44.
    struct {
        int          mode, format;
        unsigned int tag, channels;
    } cases[] = {{2, AURAL_FORMAT_PCMFLOAT, 3, 2}, {5, AURAL_FORMAT_PCMFLOAT, 0xFFFE, 6}};
    for (const auto& c : cases) {
        TestSystemSetup setup;
        setup.speakerMode = c.mode;
        setup.format      = c.format;
        start("header_float", setup);
        updates(1);
        render = finish();
        EXPECT_EQ(c.tag, render.le16(20));
        EXPECT_EQ(c.channels, render.le16(22));
        EXPECT_EQ(32u, render.le16(34));
        if (c.tag == 0xFFFE) {
            EXPECT_EQ(22u, render.le16(36));
            EXPECT_EQ(3u, render.le32(44));  // the float sub-format
        }
    }
}

TEST_F(Mix, OcclusionLowersTheCutoffNotTheVolume) {
    TestSystemSetup setup;
    setup.flags = SYSTEM_INIT_OCCLUSION_LOWPASS;
    start("occlusion", setup);
    std::vector<int16_t> source = Tone(4096, 1, 97);
    ChannelI*            channel = play(sound(source, 1, 48000, AURAL_MODE_3D_WORLD_RELATIVE), true);
    AURAL_VECTOR         zero    = {0, 0, 0};
    channel->set3DAttributes(&zero, &zero);
    channel->setPaused(false);
    updates(1);
    ChannelSoftware* real = (ChannelSoftware*)channel->mRealChannel[0];
    ASSERT_NE(nullptr, real->mFilter);
    EXPECT_TRUE(real->mFilter->mFlags & DSP_FLAG_BYPASS);  // no occlusion, no angle filter
    // No update() follows: the cutoff and the bypass flag must have changed by the time this call
    // returns.
    ASSERT_EQ(AURAL_RESULT_OK, channel->set3DOcclusion(0.5f, 0.0f));
    float cutoff = 0;
    real->mFilter->getParameter(0, &cutoff, nullptr, 0);
    EXPECT_FLOAT_EQ(5512.5f, cutoff);
    EXPECT_FALSE(real->mFilter->mFlags & DSP_FLAG_BYPASS);
    // The direct occlusion of 0.5 must not reach the connection's volume as well.
    EXPECT_EQ(1.0f, real->mGroupConnection->mVolume);
}

}  // namespace
