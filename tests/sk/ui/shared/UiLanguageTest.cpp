// Interface languages: the rules of each situation, applying a choice, the
// language key and the fix after a login.
#include "UiSharedFakes.h"

#include "base/os/win32/OsSysInfo.h"
#include "engine/text/Text.h"
#include "sk/lang/Lang.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiLanguage.h"

namespace {

// Drives the UiLanguage functions against g_sharedFake: a test writes state, territory, region or
// the game-master flag there, calls a function, then reads back the chosen language, the shown
// one, the text engine's language, the stored preferences and the noted calls. The base fixture
// replaces the whole fake record before each test, so preferences and calls start empty and the
// text language starts at 0. Noted calls pile up until SharedTakeCalls empties the list, so each
// comparison covers just the calls since the previous take.
class UiLanguageTest : public UiSharedTest {};

}  // namespace

TEST_F(UiLanguageTest, TheRulesFollowStateTerritoryRegionAndGameMaster) {
    struct Case {
        uint32_t state;
        int32_t  territory;
        uint32_t region;
        bool     gm;
        uint32_t language, use;
        bool     ok;
        uint32_t reason;
    } const cases[] = {
        // Invalid for the use, whatever the situation.
        {1, 0, 0, false, 7, 0, false, 2},   {2, 0, 0, true, 7, 0, false, 2},  {2, 0, 0, false, 9, 1, false, 2},
        {2, 0, 0, false, 18, 0, false, 2},
        // Login (1) and none (10): the installation's territory.
        {1, 0, 5, false, 3, 0, true, 0},    {10, 2, 5, false, 10, 0, true, 0}, {1, 5, 0, false, 0, 0, false, 0},
        {10, 6, 0, false, 3, 0, false, 0},  {1, 5, 0, false, 7, 1, true, 0},   {1, 6, 0, false, 0, 1, true, 0},
        {1, 5, 0, false, 3, 1, false, 0},
        // Other states: game masters, the store, then the account's region.
        {6, 0, 0, false, 6, 0, false, 3},   {6, 0, 0, true, 6, 0, true, 0},   {6, 0, 0, false, 10, 0, true, 0},
        {2, 0, 0, false, 6, 0, true, 0},    {2, 0, 0, false, 7, 1, false, 1}, {8, 2, 0, false, 3, 0, true, 0},
        {2, 0, 5, false, 0, 0, false, 4},   {2, 0, 6, false, 0, 1, true, 0},  {2, 0, 5, false, 7, 1, true, 0},
        {2, 0, 5, false, 3, 1, false, 4},   {2, 0, 5, true, 3, 0, true, 0},
    };
    // All four fake fields are overwritten for each row, so the rows do not depend on their order.
    for (const Case& c : cases) {
        g_sharedFake.state      = c.state;
        g_sharedFake.territory  = c.territory;
        g_sharedFake.region     = c.region;
        g_sharedFake.gameMaster = c.gm;
        // 99 is not a reason in the table, so a row passes only if the function writes its reason.
        // That holds for 0 too, which permitted choices report, as does the login refusal with
        // state 1, territory 5 and language 0.
        uint32_t reason         = 99;
        EXPECT_EQ(c.ok, UiLanguageCanSelect(c.language, c.use, &reason))
            << "state " << c.state << " territory " << c.territory << " region " << c.region << " language "
            << c.language << " use " << c.use;
        EXPECT_EQ(c.reason, reason) << "state " << c.state << " language " << c.language << " use " << c.use;
    }
}

TEST_F(UiLanguageTest, ApplyingHandsTheChoiceOnOnceAndRefusalChangesNothing) {
    uint32_t frame = TestCreate(0, "f");
    TestNoteBroadcast(frame, "f", 64);
    UiLanguageApply(3, UI_LANGUAGE_USE_TEXT);
    EXPECT_EQ(3u, UiLanguageGet(UI_LANGUAGE_USE_TEXT));
    EXPECT_EQ(3u, TextGetLanguage());
    EXPECT_EQ(3u, PrefGetValue(PREF_VALUE_LANGUAGE));
    // The vectors compare in order: the login server hears of the language before the mission
    // connection does.
    EXPECT_EQ((std::vector<std::string>{"GcApiSetLanguage 3", "MissionCliSetTextLanguage 3"}), SharedTakeCalls());
    EXPECT_EQ(Lines{"f:64"}, GrTakeLog({"f:"}));

    UiLanguageApply(3, UI_LANGUAGE_USE_TEXT);
    EXPECT_TRUE(SharedTakeCalls().empty()) << "the chosen language again changes nothing";
    EXPECT_TRUE(GrTakeLog({"f:"}).empty()) << "and sends no message 64";

    UiLanguageApply(17, UI_LANGUAGE_USE_TEXT);
    EXPECT_TRUE(SharedTakeCalls().empty()) << "ids above 10 are not passed to the servers";
    EXPECT_EQ(17u, TextGetLanguage());

    UiLanguageApply(2, UI_LANGUAGE_USE_AUDIO);
    EXPECT_EQ((std::vector<std::string>{"MissionCliSetAudioLanguage 2"}), SharedTakeCalls());
    EXPECT_EQ(2u, PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO));

    uint32_t reason = 0;
    // The fake state is still its default 2, so region 5 refuses a text language with reason 4, as
    // in the rules table. UiLanguageSet checks this first and leaves the earlier 17 in place.
    g_sharedFake.region = 5;
    EXPECT_FALSE(UiLanguageSet(4, UI_LANGUAGE_USE_TEXT, &reason));
    EXPECT_EQ(4u, reason);
    EXPECT_EQ(17u, UiLanguageGet(UI_LANGUAGE_USE_TEXT));
    EXPECT_TRUE(SharedTakeCalls().empty());
}

TEST_F(UiLanguageTest, TheLanguageKeyShowsEnglishWhileHeldAndReleasingRestoresTheChoice) {
    // The choice is applied before the frame exists, so its message 64 is not in the frame's log
    // and the count of two below covers just the key down and the release.
    UiLanguageApply(3, UI_LANGUAGE_USE_TEXT);
    uint32_t frame = TestCreate(0, "f");
    TestNoteBroadcast(frame, "f", 64);
    UiLanguageShowAlternate();
    EXPECT_EQ(0u, UiLanguageGetShown(UI_LANGUAGE_USE_TEXT));
    EXPECT_EQ(3u, UiLanguageGet(UI_LANGUAGE_USE_TEXT)) << "the temporary language is not the choice";
    EXPECT_EQ(0u, TextGetLanguage());
    UiLanguageShowAlternate();
    EXPECT_EQ(0u, TextGetLanguage()) << "a repeated key down keeps English";
    UiLanguageApplyPending();
    EXPECT_EQ(3u, UiLanguageGetShown(UI_LANGUAGE_USE_TEXT));
    EXPECT_EQ(3u, TextGetLanguage());
    EXPECT_EQ(2u, GrTakeLog({"f:"}).size()) << "each of the two switches re-lays the frames out";
    UiLanguageApplyPending();
    EXPECT_TRUE(GrTakeLog({"f:"}).empty()) << "without a temporary language a key up does nothing";
}

TEST_F(UiLanguageTest, AfterALoginTheAlternateLanguageAndMatchingVoicesAreApplied) {
    UiLanguageApply(6, UI_LANGUAGE_USE_TEXT);
    UiLanguageApply(6, UI_LANGUAGE_USE_AUDIO);
    SharedTakeCalls();
    uint32_t system = OsGetSystemLanguage();
    // The expected value is derived from the language of the machine running the test. A system
    // language of 7 becomes 0, since the rules refuse 7 for use 0.
    uint32_t want   = system != 7 ? system : 0;
    EXPECT_EQ(want, UiLanguageGetAlternate());
    UiLanguageFixForAccount();
    EXPECT_EQ(want, UiLanguageGet(UI_LANGUAGE_USE_TEXT));
    // The voices follow the new text language if it is valid for audio; otherwise
    // LangValidateAudio names the replacement, so the two choices may differ.
    EXPECT_EQ(LangIsValidForAudio(want) ? want : LangValidateAudio(want), UiLanguageGet(UI_LANGUAGE_USE_AUDIO));

    // In regions 5 and 6 no text language passes: the system language is kept.
    g_sharedFake.region = 5;
    EXPECT_EQ(system, UiLanguageGetAlternate());
}
