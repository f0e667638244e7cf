// Music streams: the newest queued music follows the current one, which
// fades out; stop-all's fade cap; files that cannot be music; the null
// device.
#include "PlayTestSupport.h"
#include "TestWait.h"

#include "base/rtl/File.h"
#include "base/services/Riff.h"
#include "engine/sound/sndmusic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Plays music streams on a recording device and reads the outcome from g_rec and from
// SndMusicIsPlaying. SetUp stores one MP3 in the archive, and Play starts music by the name it got
// there. Streams move on through alternating PlayPasses and PlayFrame calls, while the fade checks
// set g_playNow forward by hand and then need a pass before the new volume is recorded. The tests
// close their handles themselves, before TearDown stops the layer.
class SndMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayStart();
        music = PlayArchiveFile(0x8001, PlayReadFile("mp3/music523.mp3"));
    }
    void TearDown() override { PlayStop(); }

    HMusic Play(const std::wstring& name) {
        SndPlayInfo info;
        info.flags = SND_TYPE_MUSIC;
        return SndMusicPlay(name.c_str(), info);
    }
    // Frames and passes until `count` device sounds have played (the archive
    // reads on its own threads: a generous deadline).
    void WaitPlays(size_t count) {
        // The result of the wait is dropped, so a caller has to check Plays() itself.
        TestWaitFor([&] {
            if (Plays() >= count)
                return true;
            PlayPasses();
            PlayFrame(20);
            return false;
        });
    }
    size_t Plays() {
        size_t n = 0;
        for (RecSound* s : g_rec.sounds)
            n += s->plays;
        return n;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            PlayPasses();
            PlayFrame(20);
        }
    }

    std::wstring music;
};

TEST_F(SndMusicTest, NewestQueuedMusicFollowsTheFadedCurrent) {
    HMusic a = Play(music);
    WaitPlays(1);
    ASSERT_EQ(1u, Plays());
    RecSound* first = g_rec.sounds.back();
    EXPECT_EQ(SND_FLAG_STREAMING | SND_FLAG_CATEGORY,
              first->lastPlay.flags & (SND_FLAG_STREAMING | SND_FLAG_CATEGORY));
    EXPECT_TRUE(SndMusicIsPlaying(a));

    HMusic b = Play(music);
    HMusic c = Play(music);
    // A fades over its own 1000 ms, then C follows and B is dropped.
    size_t volumes = first->volumes.size();
    // Half of the 1000 ms fade: the volume must have changed but still be above -10000, which the
    // full time reaches.
    g_playNow += 500;
    PlayPasses();
    ASSERT_GT(first->volumes.size(), volumes);
    EXPECT_GT(first->volumes.back(), -10000);
    g_playNow += 500;
    PlayPasses();
    EXPECT_EQ(-10000, first->volumes.back());
    WaitPlays(2);
    EXPECT_FALSE(SndMusicIsPlaying(a));
    EXPECT_FALSE(SndMusicIsPlaying(b));
    EXPECT_TRUE(SndMusicIsPlaying(c));
    // Two plays for three requests: B never reached the device.
    EXPECT_EQ(2u, Plays());

    // Stop-all fades over at most 3500 ms.
    RecSound* third = g_rec.sounds.back();
    // Asks for 10000 ms but gets 3500: still above -10000 at 3400, down to it at 3400 + 100.
    SndMusicStopAll(10000);
    g_playNow += 3400;
    PlayPasses();
    EXPECT_GT(third->volumes.back(), -10000);
    g_playNow += 100;
    PlayPasses();
    EXPECT_EQ(-10000, third->volumes.back());
    Frames(20);
    EXPECT_FALSE(SndMusicIsPlaying(c));
    for (HMusic h : {a, b, c})
        HandleClose(h);
    Frames(20);
    EXPECT_TRUE(g_rec.alive.empty());
}

TEST_F(SndMusicTest, ScriptsMissingFilesAndTheNullDeviceAreNotPlayed) {
    // A RIFF holding just code chunk 2 is a sound script, in the layout that SndScriptTest loads.
    HRiff riff = RiffCreate(8);
    const uint8_t code[] = {10};
    RiffChunkBeginWrite(riff, 2)->Append(code, 1);
    RiffChunkEndWrite(riff, 2);
    TArray<uint8_t> bytes;
    RiffSerialize(riff, &bytes);
    HandleClose(riff);
    std::wstring script = PlayArchiveFile(0x8002, std::vector<uint8_t>(&bytes[0], &bytes[0] + bytes.Count()));
    HMusic s = Play(script);
    EXPECT_TRUE(TestWaitFor([&] {
        Frames(1);
        return !SndMusicIsPlaying(s);
    }));

    wchar_t missing[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(0x8003, 0, missing);
    // Clears the log so that the single line expected below can come from the missing file alone.
    PlayTakeLog();
    HMusic m = Play(missing);
    Frames(2);
    EXPECT_FALSE(SndMusicIsPlaying(m));
    std::vector<std::wstring> log = PlayTakeLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_NE(std::wstring::npos, log[0].find(L"Music '0x008003' failed to open (")) << log[0];
    EXPECT_TRUE(g_rec.sounds.empty());

    // The device is changed while the layer is down. Handles s and m outlive that restart and are
    // closed at the end.
    SndShutdown();
    SndSetDevice(SND_DEVICE_NONE);
    SndStartup(1);
    HMusic n = Play(music);
    EXPECT_FALSE(SndMusicIsPlaying(n));
    for (HMusic h : {s, m, n})
        HandleClose(h);
}

}  // namespace
