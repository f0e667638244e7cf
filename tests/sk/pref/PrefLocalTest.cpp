// The local profile in a real archive on disk: round trip and hand-written
// lines.

#include <gtest/gtest.h>
#include "PrefTestSupport.h"
#include "TestChild.h"
#include "sk/param/Param.h"
#include "base/services/Profile.h"
#include "sk/pref/Pref.h"

#include <string>

namespace {

// Checks that local preferences survive a flush to the default archive and a load from it, and
// that stored lines outside their range are corrected or ignored. The fixture resets the store
// before its tests, and WriteStored saves a hand-made profile under the file id the local profile
// uses. Start-up happens once in a process, so the reset-local case is a disabled test that the
// last test runs by name in a child process.
class PrefLocal : public testing::Test {
protected:
    void SetUp() override { PrefTestReset(); }
    // Writes a profile with these lines as the stored local preferences.
    static void WriteProfile(std::initializer_list<std::pair<const wchar_t*, std::wstring>> lines) {
        WriteStored(lines);
    }

public:
    // Public and static because the child test is a plain TEST outside the fixture and calls it by
    // class name.
    static void WriteStored(std::initializer_list<std::pair<const wchar_t*, std::wstring>> lines) {
        HProfile profile = ProfileCreate();
        for (const auto& line : lines)
            ProfileSetString(profile, L"Prefs", line.first, line.second.c_str(), 0);
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(PREF_LOCAL_FILE_ID, 0, path);
        ASSERT_EQ(1u, ProfileSave(profile, path));
        HandleClose(profile);
    }
};

TEST_F(PrefLocal, RoundTripThroughTheArchive) {
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 40);
    PrefSetEnum(PREF_ENUM_SHADOW_QUALITY, 3);
    PrefSetFlag(PREF_FLAG_NO_LOD, 1);
    PrefSetString(PREF_STRING_EMAIL, L"a@b.example");
    PrefFlushLocal();
    // Different values go into memory between the flush and the load. Without them the
    // expectations below would pass on values that were never read back.
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 60);
    PrefSetEnum(PREF_ENUM_SHADOW_QUALITY, 1);
    PrefSetFlag(PREF_FLAG_NO_LOD, 0);
    PrefSetString(PREF_STRING_EMAIL, L"");
    PrefLoadLocal();
    EXPECT_EQ(40u, PrefGetValue(PREF_VALUE_VOL_MUSIC));
    EXPECT_EQ(3u, PrefGetEnum(PREF_ENUM_SHADOW_QUALITY));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_NO_LOD));
    EXPECT_STREQ(L"a@b.example", PrefGetString(PREF_STRING_EMAIL));
}

TEST_F(PrefLocal, StoredLinesAreCheckedAsTheyAreRead) {
    // Gives the rejected index 9 a known value to leave in place.
    PrefSetEnum(PREF_ENUM_TERRAIN_QUALITY, 2);
    WriteProfile({{L"TerrainQuality", L"9"}, {L"VolMusic", L"150"}, {L"VolMaster", L"150"}, {L"Email", L"abc"},
                  {L"SecurityCharacterName", std::wstring(300, L'e')}, {L"Language", L"12"},
                  {L"CameraFov", L"101"}});
    PrefLogCapture log;
    PrefLoadLocal();
    EXPECT_EQ(2u, PrefGetEnum(PREF_ENUM_TERRAIN_QUALITY)) << "an index past the list keeps the value";
    // The same 150 is past the range of the music volume, which falls to 0, but is kept by the
    // master volume.
    EXPECT_EQ(0u, PrefGetValue(PREF_VALUE_VOL_MUSIC));
    EXPECT_EQ(150u, PrefGetValue(PREF_VALUE_VOL_MASTER));
    EXPECT_EQ(50u, PrefGetValue(PREF_VALUE_CAMERA_FOV));
    EXPECT_STREQ(L"abc", PrefGetString(PREF_STRING_EMAIL));
    EXPECT_EQ(255u, wcslen(PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME)));
    EXPECT_EQ(PrefClampTextLanguage(PREF_VALUE_LANGUAGE, 12), PrefGetValue(PREF_VALUE_LANGUAGE));
    std::vector<std::wstring> lines = log.Take();
    // Seven lines are stored and four are reported. The loop then makes sure that no report
    // repeats the e-mail text.
    EXPECT_EQ(4u, lines.size());
    for (const std::wstring& line : lines)
        EXPECT_EQ(std::wstring::npos, line.find(L"abc"));
}

// In a process of its own: a stored profile, then start-up with
// prefresetlocal.
TEST(PrefLocalChild, DISABLED_ResetLocalKeepsTheDefaults) {
    std::string dir   = TestTempDir("PrefResetLocal");
    std::wstring arc  = std::wstring(dir.begin(), dir.end()) + L"\\Pref.arc";
    uint32_t     error = 0;
    HArchive     archive = ArchiveOpen(arc.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    ASSERT_NE(nullptr, archive);
    // The default archive has to be set before the profile is written and before start-up reads
    // it, since PrefTestReset does not run here.
    ArchiveSetDefault(archive);
    PrefLocal::WriteStored({{L"VolMusic", L"10"}});
    ParamSetFlag(PARAM_PREFRESETLOCAL, 1);
    PrefInitialize();
    EXPECT_EQ(75u, PrefGetValue(PREF_VALUE_VOL_MUSIC));
    // Changes another preference before the flush, so the saved profile should hold music at its
    // default. Loading over 30 must then give 75; a result of 10 would mean the old profile was
    // still there.
    PrefSetValue(PREF_VALUE_VOL_UI, 12);
    PrefFlushLocal();
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 30);
    PrefLoadLocal();
    EXPECT_EQ(75u, PrefGetValue(PREF_VALUE_VOL_MUSIC)) << "the save overwrote the stored profile";
}

TEST(PrefLocalReset, ResetLocalKeepsTheDefaults) {
    TestChildResult r = TestRunChild("PrefLocalChild.DISABLED_ResetLocalKeepsTheDefaults");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

}  // namespace
