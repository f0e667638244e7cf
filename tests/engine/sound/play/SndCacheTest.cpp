// The sound file cache on the recording device: one decode per file and flag
// group shared by duplication, unique plays, missing files, the budget and
// the trimming of idle entries, scripts recognised by their container.
#include "PlayTestSupport.h"

#include "base/rtl/File.h"
#include "base/services/Riff.h"
#include "engine/sound/sndthread.h"

#include <gtest/gtest.h>

namespace {

class SndCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayStart();
        ambient = PlayReadFile("mp3/ambient330.mp3");
        ASSERT_FALSE(ambient.empty());
    }
    void TearDown() override {
        SndCacheSetBudget();
        PlayStop();
    }

    // Ends every device sound that plays and lets the end check see it.
    void EndAll() {
        for (RecSound* s : g_rec.alive)
            s->playing = false;
        for (int i = 0; i < 20; ++i)
            PlayFrame(20);
    }
    uint32_t Masters() {
        uint32_t n = 0;
        for (RecSound* s : g_rec.sounds)
            n += s->master == nullptr;
        return n;
    }

    std::vector<uint8_t> ambient;
};

TEST_F(SndCacheTest, OneDecodeIsDuplicatedForEveryPlay) {
    std::wstring name = PlayArchiveFile(0x1001, ambient);
    HSound a = SndPlay(name.c_str(), SND_TYPE_EFFECTS);
    PlaySettle();
    EXPECT_TRUE(SndIsPlaying(a));
    ASSERT_EQ(2u, g_rec.sounds.size());  // master and one duplicate
    RecSound* master = g_rec.sounds[0];
    EXPECT_EQ(master, g_rec.sounds[1]->master);
    EXPECT_EQ(1, g_rec.sounds[1]->plays);
    EXPECT_EQ(master->data.size(), SndCacheGetBytes());

    HSound b = SndPlay(name.c_str(), SND_TYPE_EFFECTS);
    PlayFrame(20);
    EXPECT_TRUE(SndIsPlaying(b));
    EXPECT_EQ(1u, Masters());
    EXPECT_EQ(3u, g_rec.sounds.size());

    // Unique while a sound lasts: a handle without a sound.
    HSound c = SndPlay(name.c_str(), SND_TYPE_EFFECTS | SND_FLAG_UNIQUE);
    EXPECT_FALSE(SndIsPlaying(c));
    EXPECT_EQ(3u, g_rec.sounds.size());

    // The pan bit makes a second entry with its own decode.
    SndPlayInfo info;
    info.flags = SND_TYPE_EFFECTS | SND_FLAG_PAN;
    info.pan = 0.5f;
    HSound d = SndPlayEx(name.c_str(), info);
    PlaySettle();
    EXPECT_TRUE(SndIsPlaying(d));
    EXPECT_EQ(2u, Masters());
    EXPECT_EQ(2 * master->data.size(), SndCacheGetBytes());
    for (HSound h : {a, b, c, d})
        HandleClose(h);
}

TEST_F(SndCacheTest, LargeFileStreamsAndPlaysLooping) {
    std::wstring name = PlayArchiveFile(0x1101, PlayReadFile("mp3/music523.mp3"));
    HSound h = SndPlay(name.c_str(), SND_TYPE_MUSIC);
    PlaySettle();
    EXPECT_TRUE(SndIsPlaying(h));
    ASSERT_EQ(1u, g_rec.sounds.size());
    RecSound* stream = g_rec.sounds[0];
    EXPECT_EQ(1, stream->plays);
    EXPECT_TRUE(stream->lastPlay.flags & SND_FLAG_STREAMING);
    EXPECT_EQ(1u, SndGetStat(1));
    EXPECT_EQ(stream->data.size(), SndCacheGetBytes());
    HandleClose(h);
}

TEST_F(SndCacheTest, MissingFileLogsOncePerEntryAndEveryPlayFails) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(0x2002, 0, path);
    const wchar_t* names[] = {path, L"C:\\no\\such\\sound.mp3"};
    const wchar_t* lines[] = {L"Sound '0x002002' not found", L"Sound 'C:\\no\\such\\sound.mp3' not found"};
    for (int i = 0; i < 2; ++i) {
        HSound a = SndPlay(names[i], SND_TYPE_EFFECTS);
        PlayFrame(20);
        EXPECT_FALSE(SndIsPlaying(a));
        std::vector<std::wstring> log = PlayTakeLog();
        ASSERT_EQ(1u, log.size());
        EXPECT_NE(std::wstring::npos, log[0].find(lines[i])) << log[0];
        HSound b = SndPlay(names[i], SND_TYPE_EFFECTS);
        PlayFrame(20);
        EXPECT_FALSE(SndIsPlaying(b));
        EXPECT_TRUE(PlayTakeLog().empty());
        HandleClose(a);
        HandleClose(b);
    }
    EXPECT_TRUE(g_rec.sounds.empty());
}

TEST_F(SndCacheTest, BudgetFollowsPhysicalMemory) {
    struct {
        uint32_t mb;
        uint32_t budget;
    } cases[] = {{128, 0x1000000}, {271, 0x1000000}, {272, 0x2000000}, {399, 0x2000000}, {400, 0x4000000}};
    for (const auto& c : cases) {
        SndCacheSetBudgetForMemory(c.mb);
        EXPECT_EQ(c.budget, SndCacheGetBudget()) << c.mb;
    }
}

TEST_F(SndCacheTest, TrimDestroysTheOldestIdleEntriesOnly) {
    // Four entries of one decode each; the first keeps a sound.
    std::vector<HSound> handles;
    for (uint32_t id = 0x3001; id <= 0x3004; ++id) {
        std::wstring name = PlayArchiveFile(id, ambient);
        handles.push_back(SndPlay(name.c_str(), SND_TYPE_EFFECTS | SND_FLAG_LOOPING));
        PlaySettle();
    }
    uint32_t entry = SndCacheGetBytes() / 4;
    ASSERT_GT(entry, 0u);
    for (size_t i = 1; i < handles.size(); ++i)
        HandleClose(handles[i]);  // looping sounds end with their handle
    PlayFrame(20);
    // Three idle entries of four and a budget of 3.5 entries: the oldest
    // idle one goes, then the total is below the budget.
    SndCacheSetBudgetForTest(entry * 7 / 2);
    PlayFrame(20);
    EXPECT_EQ(3 * entry, SndCacheGetBytes());
    // The second file decodes again, the third is still there.
    SndCacheSetBudgetForTest(0x4000000);
    uint32_t masters = Masters();
    for (uint32_t id : {0x3003u, 0x3002u}) {
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(id, 0, path);
        HandleClose(SndPlay(path, SND_TYPE_EFFECTS));
        PlaySettle();
    }
    EXPECT_EQ(masters + 1, Masters());
    EndAll();
    // A budget of nothing leaves only the entry in use.
    SndCacheSetBudgetForTest(0);
    PlayFrame(20);
    EXPECT_EQ(entry, SndCacheGetBytes());
    EXPECT_TRUE(SndIsPlaying(handles[0]));
    HandleClose(handles[0]);
    PlayFrame(20);
    EXPECT_EQ(0u, SndCacheGetBytes());
}

TEST_F(SndCacheTest, QuietTypeDoesNotLoadButLoopsAndMusicDo) {
    std::wstring name = PlayArchiveFile(0x4001, ambient);
    SndSetVolume(SND_TYPE_EFFECTS, 0.0f);
    HSound quiet = SndPlay(name.c_str(), SND_TYPE_EFFECTS);
    PlaySettle();
    EXPECT_FALSE(SndIsPlaying(quiet));
    EXPECT_TRUE(g_rec.sounds.empty());
    // The entry decided not to load: later plays fail too.
    SndSetVolume(SND_TYPE_EFFECTS, 1.0f);
    HSound later = SndPlay(name.c_str(), SND_TYPE_EFFECTS);
    PlaySettle();
    EXPECT_FALSE(SndIsPlaying(later));

    SndSetVolume(SND_TYPE_EFFECTS, 0.0f);
    std::wstring loopName = PlayArchiveFile(0x4002, ambient);
    HSound loop = SndPlay(loopName.c_str(), SND_TYPE_EFFECTS | SND_FLAG_LOOPING);
    PlaySettle();
    EXPECT_EQ(1u, Masters());
    for (HSound h : {quiet, later, loop})
        HandleClose(h);
}

TEST_F(SndCacheTest, ContainerOfTypeEightIsAScript) {
    std::wstring child = PlayArchiveFile(0x5001, ambient);
    HRiff riff = RiffCreate(8);
    TArray<uint8_t>* strings = RiffChunkBeginWrite(riff, 1);
    for (wchar_t ch : child)
        strings->Append((const uint8_t*)&ch, 2);
    strings->Append((const uint8_t*)"\0\0", 2);
    RiffChunkEndWrite(riff, 1);
    const uint8_t code[] = {2, 0, 0, 0, 0, 13, 27};  // play string 0, wait for it
    RiffChunkBeginWrite(riff, 2)->Append(code, sizeof(code));
    RiffChunkEndWrite(riff, 2);
    TArray<uint8_t> bytes;
    RiffSerialize(riff, &bytes);
    HandleClose(riff);
    std::wstring name = PlayArchiveFile(0x5002, std::vector<uint8_t>(&bytes[0], &bytes[0] + bytes.Count()));

    HSound script = SndPlay(name.c_str(), SND_TYPE_EFFECTS);
    PlaySettle();
    EXPECT_TRUE(SndIsPlaying(script));
    EXPECT_EQ(1u, SndGetStat(2));
    ASSERT_EQ(2u, g_rec.sounds.size());
    EXPECT_EQ(bytes.Count() + g_rec.sounds[0]->data.size(), SndCacheGetBytes());
    // The child ends: the script's next run ends the scripted sound.
    EndAll();
    PlayFrame(600);
    PlayFrame(20);
    EXPECT_FALSE(SndIsPlaying(script));
    HandleClose(script);
}

}  // namespace
