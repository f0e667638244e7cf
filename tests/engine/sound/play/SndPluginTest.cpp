// The music plug-in: found through the registry value "MusicPath" (written
// into the test prefix's registry for the test's time), loaded only from an
// absolute local folder, and its stream played as music.
#include "PlayTestSupport.h"

#include "engine/sound/artistry.h"
#include "engine/sound/sndmusic.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <thread>

namespace {

// Points the registry at different folders, restarts the sound layer and checks the reported
// plug-in status and the samples that reach the device. Full paths are built from the test
// program's own folder, which BinFolder gets by cutting the module path at its last backslash.
// Start writes the registry before the layer comes up, since loading happens during startup, and
// TearDown removes the key again.
std::wstring BinFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    return p.substr(0, p.find_last_of(L'\\'));
}

// Null deletes the whole key, not just the value. The result is not looked at, so an absent key is
// no error.
void SetMusicPath(const wchar_t* folder) {
    if (!folder) {
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Artistry");
        return;
    }
    // The size is in bytes and includes the ending null: "artistry" takes (8 + 1) * 2 = 18.
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Artistry", L"MusicPath", REG_SZ, folder,
                    (DWORD)((wcslen(folder) + 1) * sizeof(wchar_t)));
}

class SndPluginTest : public ::testing::Test {
protected:
    // Starts the layer with folder as "MusicPath"; the log keeps the lines
    // of the plug-in's loading.
    void Start(const wchar_t* folder) {
        PlayStop();
        SetMusicPath(folder);
        PlayStart();
        // PlayStart has already started the layer once; this second start, on an emptied log,
        // leaves just its own lines to check.
        SndShutdown();
        PlayTakeLog();
        SndStartup(1);
    }
    void TearDown() override {
        PlayStop();
        SetMusicPath(nullptr);
    }
};

TEST_F(SndPluginTest, StatusFollowsTheFolderAndTheLibrary) {
    std::wstring good = BinFolder() + L"\\artistry";
    std::wstring empty = BinFolder() + L"\\mp3";
    // A folder that is set but cannot be used still counts as INSTALLED. The relative and the
    // network path are told apart from the folder without a library by the log line.
    struct {
        const wchar_t* folder;
        int32_t        status;
        bool           logged;
    } cases[] = {
        {nullptr, SND_PLUGIN_NOT_INSTALLED, false},
        {empty.c_str(), SND_PLUGIN_INSTALLED, false},
        {L"artistry", SND_PLUGIN_INSTALLED, true},
        {L"\\\\server\\share\\artistry", SND_PLUGIN_INSTALLED, true},
        {good.c_str(), SND_PLUGIN_LOADED, false},
    };
    for (const auto& c : cases) {
        Start(c.folder);
        EXPECT_EQ(c.status, SndPluginStatus()) << (c.folder ? c.folder : L"(none)");
        std::vector<std::wstring> log = PlayTakeLog();
        bool logged = false;
        for (const std::wstring& line : log)
            logged |= line.find(L"is not an absolute local path") != std::wstring::npos;
        EXPECT_EQ(c.logged, logged) << (c.folder ? c.folder : L"(none)");
    }
}

TEST_F(SndPluginTest, PluginStreamPlaysAsMusic) {
    Start((BinFolder() + L"\\artistry").c_str());
    ASSERT_EQ(SND_PLUGIN_LOADED, SndPluginStatus());
    SndPlayInfo info;
    info.flags = SND_TYPE_MUSIC;
    HMusic music = SndMusicPlay(L"generated", info);
    for (int i = 0; i < 200 && g_rec.sounds.empty(); ++i) {
        PlayFrame(20);
        PlayPasses();
    }
    // The 4000 bytes checked below take at least four deliveries of at most 1000 bytes, so a lost
    // or repeated piece would break the sequence.
    for (int i = 0; i < 5; ++i)
        PlayFrame(20);
    ASSERT_EQ(1u, g_rec.sounds.size());
    RecSound* s = g_rec.sounds[0];
    EXPECT_EQ(1, s->plays);
    EXPECT_EQ(SND_PLUGIN_PLAYING, SndPluginStatus());
    EXPECT_EQ(-600, s->lastPlay.volume);
    EXPECT_EQ(22050u, s->format.samplesPerSec);
    ASSERT_GE(s->written.size(), 4000u);
    for (uint32_t k = 0; k < 2000; ++k) {
        // Low byte first: sample 300 is 2100, stored as 0x34, 0x08.
        int16_t v = (int16_t)(s->written[2 * k] | s->written[2 * k + 1] << 8);
        ASSERT_EQ((int16_t)(k * 7), v) << k;
    }
    HandleClose(music);
    PlayFrame(20);
    EXPECT_EQ(SND_PLUGIN_LOADED, SndPluginStatus());

    // Script music does not ask the plug-in: the name is a file.
    info.flags = SND_TYPE_MUSIC | SND_FLAG_SCRIPT_MUSIC;
    PlayTakeLog();
    music = SndMusicPlay(L"generated", info);
    PlayFrame(20);
    EXPECT_FALSE(SndMusicIsPlaying(music));
    std::vector<std::wstring> log = PlayTakeLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_NE(std::wstring::npos, log[0].find(L"Music 'generated' failed to open")) << log[0];
    HandleClose(music);
}

}  // namespace
