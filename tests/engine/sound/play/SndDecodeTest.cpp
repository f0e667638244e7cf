// The decode thread driven pass by pass on the recording device: whole-file
// decodes, streams, the "AMP" header, fades and the reaper.
#include "PlayTestSupport.h"

#include "engine/sound/sndfilter.h"
#include "engine/sound/sndthread.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<uint8_t> WithAmp(const std::vector<uint8_t>& mp3, uint32_t leading, uint32_t trailing) {
    std::vector<uint8_t> out(11 + mp3.size());
    memcpy(out.data(), "AMP", 3);
    memcpy(out.data() + 3, &leading, 4);
    memcpy(out.data() + 7, &trailing, 4);
    if (!mp3.empty())
        memcpy(out.data() + 11, mp3.data(), mp3.size());
    return out;
}

class SndDecodeTest : public ::testing::Test {
protected:
    void SetUp() override { PlayStart(); }
    void TearDown() override { PlayStop(); }

    // Runs passes until the task is done; the device sound it made (a
    // reference of the caller) or null.
    RecSound* Decode(HDecodeTask* task, uint32_t* bytes = nullptr) {
        SndDeviceSound* sound = nullptr;
        uint32_t n = 0;
        SndWaveFormat format = {};
        for (int i = 0; i < 20000; ++i) {
            if (SndDecodePollTask(task, &sound, &n, &format))
                break;
            PlayPasses();
        }
        if (bytes)
            *bytes = n;
        return (RecSound*)sound;
    }
};

TEST_F(SndDecodeTest, LargeDataStreamUnlessItLoopsWithAnAmpHeader) {
    std::vector<uint8_t> plain(262145, 0);
    std::vector<uint8_t> amp = WithAmp(std::vector<uint8_t>(262140, 0), 576, 1000);
    std::vector<uint8_t> zeroAmp = WithAmp(std::vector<uint8_t>(262140, 0), 0, 0);
    struct {
        const std::vector<uint8_t>* data;
        uint32_t size;
        uint32_t flags;
        bool stream;
    } cases[] = {
        {&plain, 262144, 0, false},
        {&plain, 262145, 0, true},
        {&plain, 262145, SND_FLAG_LOOPING, true},
        {&amp, 262151, 0, true},
        {&amp, 262151, SND_FLAG_LOOPING, false},
        {&amp, 262151, SND_FLAG_DURATION, false},
        {&zeroAmp, 262151, SND_FLAG_LOOPING, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stream, SndDecodeShouldStream(c.data->data(), c.size, c.flags)) << c.size << " " << c.flags;
}

TEST_F(SndDecodeTest, WholeFileEqualsTheReferenceDecoderAndFeedsTheFilter) {
    std::vector<uint8_t> mp3 = PlayReadFile("mp3/ambient330.mp3");
    std::vector<uint8_t> ref = PlayReadFile("mp3/ambient330.pcm");
    ASSERT_FALSE(mp3.empty());
    SndLevelFilter* filter = SndFilterCreate(0);
    HDecodeTask task = SndDecodeCreateTask(nullptr, mp3.data(), (uint32_t)mp3.size(), 0, filter);
    EXPECT_EQ(1u, SndDecodeGetDecodingCount());
    // Whole-file decodes ask to run again after 1 ms.
    EXPECT_EQ(1u, PlayPasses());
    uint32_t bytes = 0;
    RecSound* master = Decode(&task, &bytes);
    ASSERT_NE(nullptr, master);
    EXPECT_EQ(nullptr, task);  // the poll closed it
    ASSERT_EQ(ref.size(), bytes);
    ASSERT_EQ(ref.size(), master->data.size());
    EXPECT_EQ(1u, master->format.channels);
    EXPECT_EQ(44100u, master->format.samplesPerSec);
    PlayExpectNearReference(master->data.data(), ref.data(), ref.size() / 2);
    EXPECT_TRUE(filter->m_hasData);
    EXPECT_GT(filter->m_level, 0.0f);
    g_rec.ReleaseSound((SndDeviceSound*)master);
    filter->Release();
    PlayFrame(200);  // the reaper destroys the job
    EXPECT_EQ(0u, SndDecodeGetDecodingCount());
    EXPECT_TRUE(g_rec.alive.empty());
}

TEST_F(SndDecodeTest, AmpHeaderDropsSamplesAndIsClampedToTheData) {
    std::vector<uint8_t> mp3 = PlayReadFile("mp3/clicks11m.mp3");
    std::vector<uint8_t> ref = PlayReadFile("mp3/clicks11m.pcm");
    ASSERT_FALSE(mp3.empty());
    std::vector<uint8_t> amp = WithAmp(mp3, 576, 1000);
    HDecodeTask task = SndDecodeCreateTask(nullptr, amp.data(), (uint32_t)amp.size(), 0, nullptr);
    RecSound* master = Decode(&task);
    ASSERT_NE(nullptr, master);
    size_t samples = ref.size() / 2;
    ASSERT_EQ((samples - 1576) * 2, master->data.size());
    PlayExpectNearReference(master->data.data(), ref.data() + 576 * 2, samples - 1576);
    g_rec.ReleaseSound((SndDeviceSound*)master);

    // Counts beyond the data leave nothing (and no device sound).
    std::vector<uint8_t> huge = WithAmp(mp3, 0x7FFFFFFF, 0xFFFFFFFF);
    task = SndDecodeCreateTask(nullptr, huge.data(), (uint32_t)huge.size(), 0, nullptr);
    EXPECT_EQ(nullptr, Decode(&task));
    EXPECT_EQ(nullptr, task);
}

TEST_F(SndDecodeTest, StreamEqualsTheReferenceAndRefillsBehindThePlayPosition) {
    std::vector<uint8_t> mp3 = PlayReadFile("mp3/music523.mp3");
    std::vector<uint8_t> ref = PlayReadFile("mp3/music523.pcm");
    ASSERT_FALSE(mp3.empty());
    HDecodeTask task = SndDecodeCreateTask(nullptr, mp3.data(), (uint32_t)mp3.size(), SND_FLAG_STREAMING, nullptr);
    uint32_t bytes = 0;
    RecSound* sound = Decode(&task, &bytes);
    ASSERT_NE(nullptr, sound);
    ASSERT_NE(nullptr, task);  // a stream keeps its task
    const uint32_t unit = 1152 * 2 * 2;
    EXPECT_EQ(152 * unit, bytes);
    EXPECT_TRUE(sound->flags & SND_FLAG_STREAMING);
    EXPECT_EQ(bytes, sound->written.size());

    // Each refill writes whole decoder frames from the write cursor up to 32
    // bytes short of the play position; nothing while the gap is one unit.
    sound->position = unit + 32;
    EXPECT_EQ(166u, PlayPasses());
    EXPECT_EQ(bytes, sound->written.size());
    uint32_t position = 0;
    for (int i = 0; i < 40; ++i) {
        position = (position + 37 * unit + 1000) % bytes;
        sound->position = position;
        PlayPasses();
    }
    size_t n = std::min(sound->written.size(), ref.size());
    EXPECT_GT(n, (size_t)bytes * 5);
    PlayExpectNearReference(sound->written.data(), ref.data(), n / 2);
    for (size_t i = 1; i < sound->lockOffsets.size(); ++i)
        EXPECT_EQ(0u, sound->lockOffsets[i] % unit);

    // Closing the task ends the job at its next run.
    HandleClose(task);
    size_t written = sound->written.size();
    sound->position = (position + 60 * unit) % bytes;
    PlayPasses();
    EXPECT_EQ(written, sound->written.size());
    g_rec.ReleaseSound((SndDeviceSound*)sound);
    PlayFrame(200);
    EXPECT_TRUE(g_rec.alive.empty());
}

TEST_F(SndDecodeTest, StreamedOneShotEndsWithSilenceAndEndLoop) {
    std::vector<uint8_t> mp3 = PlayReadFile("mp3/clicks11m.mp3");
    std::vector<uint8_t> ref = PlayReadFile("mp3/clicks11m.pcm");
    HDecodeTask task = SndDecodeCreateTask(nullptr, mp3.data(), (uint32_t)mp3.size(), SND_FLAG_STREAMING, nullptr);
    uint32_t bytes = 0;
    RecSound* sound = Decode(&task, &bytes);
    ASSERT_NE(nullptr, sound);
    const uint32_t unit = 576 * 2;
    ASSERT_EQ(152 * unit, bytes);
    ASSERT_LT(ref.size(), bytes);
    // The data, then zeros to the buffer's end.
    PlayExpectNearReference(sound->written.data(), ref.data(), ref.size() / 2);
    for (size_t i = ref.size(); i < bytes; ++i)
        ASSERT_EQ(0, sound->written[i]) << i;
    // The play position moves on: the next refills write silence until the
    // write reaches the buffer's end, then the buffer plays out.
    uint32_t position = (uint32_t)ref.size() + 3 * unit;
    for (int i = 0; i < 10 && sound->endLoops == 0; ++i) {
        sound->position = position % bytes;
        PlayPasses();
        position += 40 * unit;
    }
    EXPECT_EQ(1, sound->endLoops);
    for (size_t i = bytes; i < sound->written.size(); ++i)
        ASSERT_EQ(0, sound->written[i]);
    HandleClose(task);
    g_rec.ReleaseSound((SndDeviceSound*)sound);
    PlayFrame(200);
    EXPECT_TRUE(g_rec.alive.empty());
}

TEST_F(SndDecodeTest, FadesStepTheVolumeAndReleaseTheSound) {
    SndWaveFormat format = {1, 1, 22050, 44100, 2, 16, 0};
    SndDeviceSound* sound = g_rec.CreateSound(0, &format, 1000, nullptr);
    RecSound* rec = g_rec.Of(sound);
    SndDecodeFadeOut(sound, 500, -300);
    g_rec.ReleaseSound(sound);  // the fade keeps its own reference
    EXPECT_EQ(1, rec->refCount);
    g_playNow += 50;
    EXPECT_EQ(50u, PlayPasses());
    ASSERT_EQ(1u, rec->volumes.size());
    EXPECT_EQ(-300 + ToMillibels(0.9f), rec->volumes[0]);
    g_playNow += 450;
    PlayPasses();
    EXPECT_EQ(-10000, rec->volumes.back());
    PlayFrame(200);
    EXPECT_TRUE(g_rec.alive.empty());

    // A fade of no time is silent at once.
    sound = g_rec.CreateSound(0, &format, 1000, nullptr);
    rec = g_rec.Of(sound);
    SndDecodeFadeOut(sound, 0, -300);
    g_rec.ReleaseSound(sound);
    PlayPasses();
    ASSERT_EQ(1u, rec->volumes.size());
    EXPECT_EQ(-10000, rec->volumes[0]);
    PlayFrame(200);
    EXPECT_TRUE(g_rec.alive.empty());
}

TEST_F(SndDecodeTest, CallbacksRunWhenTheJobGoes) {
    static int calls;
    calls = 0;
    std::vector<uint8_t> mp3 = PlayReadFile("mp3/clicks11m.mp3");
    HDecodeTask task = SndDecodeCreateTask(nullptr, mp3.data(), (uint32_t)mp3.size(), SND_FLAG_STREAMING, nullptr);
    PlayPasses();
    SndDecodeSetCallback(task, [](uintptr_t p) { calls += (int)p; }, 3);
    // A stream with a callback ends at its next run; the reaper then runs it.
    g_rec.sounds.back()->position = 100000;
    PlayPasses();
    EXPECT_EQ(0, calls);
    PlayFrame(200);
    EXPECT_EQ(3, calls);
    // A task whose job is gone calls at once.
    SndDecodeSetCallback(task, [](uintptr_t p) { calls += (int)p; }, 4);
    EXPECT_EQ(7, calls);
    SndDeviceSound* sound = nullptr;
    EXPECT_TRUE(SndDecodePollTask(&task, &sound, nullptr, nullptr));
    EXPECT_EQ(nullptr, task);
    EXPECT_EQ(nullptr, sound);
}

}  // namespace
