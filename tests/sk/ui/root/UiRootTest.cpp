// The root frame: global keys with their exact modifiers, the interface
// size, the play-time notice, and web links with their warning.
#include "../UiTestSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/main/Main.h"
#include "sk/pref/Pref.h"
#include "sk/ui/root/Ui.h"
#include "sk/ui/root/UiInt.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

// Sends key, mouse, update and broadcast messages to a live root frame and checks the calls the
// fakes record. The fixture makes a root for each test after the base set-up, so tests reach its
// children by code through m_root. UiTakeCalls hands over the matching calls and removes them, so
// a later expectation sees newer calls only. One plain test needs no frame and checks the rules
// for interface step, play-time notice and web addresses directly.
class UiRootTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MainStartInfo record = {};
        UiSetStartRecord(&record);
        m_root = FrameCreate(0, 0, 0, UiRootProc, nullptr, L"Root");
        // Creating the root may record calls of its own; dropping them here lets a test compare
        // against exact lists.
        UiTakeCalls();
    }
    void TearDown() override {
        // The root goes first, while what the base class set up is still there.
        FrameDestroy(m_root);
        UiTest::TearDown();
    }
    // Goes straight to the root's own handler, so the result does not depend on which frame has
    // the focus.
    void Key(uint32_t key, uint32_t modifiers) {
        FrameKeyMsg msg = {key, 0, modifiers};
        FrameMsgDispatch(FrameLookup(m_root), FRAME_MSG_KEY_DOWN, &msg, nullptr);
    }
    uint32_t m_root = 0;
};

}  // namespace

TEST_F(UiRootTest, EveryFrameUpdatePollsTheDownloads) {
    FrameUpdateMsg update = {0.016f, 0.016f, 0};
    // Two updates, so that a poll made only on the first one fails.
    for (int frame = 0; frame < 2; ++frame)
        FrameMsgDispatch(FrameLookup(m_root), FRAME_MSG_UPDATE, &update, nullptr);
    EXPECT_EQ((std::vector<std::string>{"DownloadPoll", "DownloadPoll"}), UiTakeCalls({"DownloadPoll"}));
}

// The rows run in order and share state: the first 72 with 6 disables and the second enables
// again, and 41 with 4 goes to debug mode 1 and then back to 0. Modifiers are compared as a whole,
// so for key 72 both a missing bit (2 or 4) and an extra one (7) do nothing.
TEST_F(UiRootTest, KeysActOnlyWithTheirExactModifiers) {
    g_uiFake.hasDevice = true;
    struct Case {
        uint32_t    key, modifiers;
        const char* call;  // null: nothing
    } const cases[] = {
        {72, 6, "AvDisable"}, {72, 6, "AvEnable"},  {72, 2, nullptr},  {72, 7, nullptr}, {72, 4, nullptr},
        {41, 4, "GrDeviceSetDebugMode 1"}, {41, 4, "GrDeviceSetDebugMode 0"}, {41, 5, nullptr}, {41, 0, nullptr},
        {174, 0, "UiScreenshotBegin 1"}, {174, 4, "UiScreenshotBegin 0"}, {187, 3, "UiLanguageShowAlternate"},
    };
    for (const Case& c : cases) {
        Key(c.key, c.modifiers);
        // Stays empty for a null call, so any call from the four groups below fails that row.
        std::vector<std::string> want;
        if (c.call)
            want.push_back(c.call);
        EXPECT_EQ(want, UiTakeCalls({"Av", "GrDevice", "UiScreenshot", "UiLanguage"}))
            << c.key << " with " << c.modifiers;
    }
    // None of the keys above may leave the interface hidden.
    EXPECT_EQ(1u, FrameIsUiShown());
}

TEST(UiRootRules, InterfaceStepPlayTimeNoticeAndSafeAddresses) {
    // The last argument is the step asked for. It is kept at 1024 x 768, while a height of 600
    // gives -1 even at a width of 1024.
    EXPECT_EQ(2, UiInterfaceStep(1024, 768, 2));
    EXPECT_EQ(-1, UiInterfaceStep(800, 600, 2)) << "800 x 600 forces the smallest step";
    EXPECT_EQ(-1, UiInterfaceStep(1024, 600, 1));

    struct Notice {
        // Times are in minutes and a text of 0 means no notice. Two spans count: now - last must
        // reach 60, and now - start picks the text. At 160 with the last notice at 100 both hold,
        // 60 and 160, so the longer text comes.
        uint32_t start, last, now, text, lastAfter;
    } const notices[] = {
        {0, 0, 59, 0, 0},          // not an hour since the last notice
        {0, 0, 60, 31476, 60},     // an hour: notice, stamp restarts
        {0, 60, 119, 0, 60},
        {0, 60, 120, 31476, 120},  // 120 minutes of play is not more than 120
        {0, 100, 160, 31477, 160}, // more than 120 minutes: the longer text
    };
    for (const Notice& n : notices) {
        UiContext context = {};
        context.playStartMinutes  = n.start;
        context.lastNoticeMinutes = n.last;
        EXPECT_EQ(n.text, UiPlayTimeNotice(&context, n.now)) << n.now;
        // The stamp moves to now only together with a notice; moving it on a refusal would put the
        // next notice off again and again.
        EXPECT_EQ(n.lastAfter, context.lastNoticeMinutes) << n.now;
    }

    struct Url {
        const char* url;
        bool        safe;
    } const urls[] = {
        {"https://wiki.skarnhold.com/wiki/Main_Page", true}, {"http://example.com", true},
        {"HTTPS://example.com/a?b=c", true},                 {"file:///C:/windows/system32/calc.exe", false},
        {"example.com", false},                              {"https://", false},
        {"https:///path", false},                            {"https://example.com/\n", false},
        {"https://exa\x7fmple.com", false},                  {"", false},
        {"javascript:alert(1)", false},
    };
    for (const Url& u : urls)
        EXPECT_EQ(u.safe, UiUrlIsSafe(u.url)) << u.url;
}

TEST_F(UiRootTest, WebLinksWarnByKindAndTheTickClearsOnlyThatKind) {
    PrefSetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC, 0);
    PrefSetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_WIKI, 1);
    UiLaunchUrl("https://example.com/news");
    EXPECT_EQ((std::vector<std::string>{"UrlOpen https://example.com/news"}), UiTakeCalls({"UrlOpen"}));
    // Child 8 is the warning box; with the generic warning off, the address opens without it.
    EXPECT_FALSE(FrameGetChild(m_root, 8));

    UiLaunchUrl("https://wiki.skarnhold.com/wiki/Main_Page");
    // With the warning on, the address is held back until the box is answered.
    EXPECT_EQ((std::vector<std::string>{}), UiTakeCalls({"UrlOpen"}));
    uint32_t box = FrameGetChild(m_root, 8);
    ASSERT_TRUE(box);
    g_uiFake.checked = 1;
    // Set again before the answer, so that clearing the wrong flag, or both, would show below.
    PrefSetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC, 1);
    // This notice from the box opens the held address and, as the tick is set, clears the wiki
    // flag.
    FrameNotifyParent(box, 10, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"UrlOpen https://wiki.skarnhold.com/wiki/Main_Page"}), UiTakeCalls({"UrlOpen"}));
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_WIKI));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC));
    FrameDestroy(box);

    // An address the browser must not get is refused even without a warning.
    PrefSetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC, 0);
    UiLaunchUrl("file:///C:/x.exe");
    EXPECT_EQ((std::vector<std::string>{}), UiTakeCalls({"UrlOpen"}));
    PrefSetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC, 1);
}

TEST_F(UiRootTest, AnEmptyBroadcastAddressIsLoggedAndNothingOpens) {
    // With the warning off, an address that got through would reach UrlOpen at once and show in
    // the calls.
    PrefSetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC, 0);
    FrameBroadcastMsg(UI_MSG_LAUNCH_URL, (void*)"", nullptr);
    FrameBroadcastMsg(UI_MSG_LAUNCH_URL, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{}), UiTakeCalls({"UrlOpen"}));
    EXPECT_FALSE(FrameGetChild(m_root, 8));
    PrefSetFlag(PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC, 1);
}

TEST_F(UiRootTest, PlayersChatLinesAndNameChangesReachTheirModules) {
    uint32_t play[2] = {1, 0};
    FrameBroadcastMsg(UI_MSG_PLAY_STATE_CHANGED, play, nullptr);
    const std::wstring name = TextEncodeId(4321), said = TextEncodeId(77);
    // The broadcast passes only a pointer, so the order and types of these fields must match what
    // the handler reads.
    struct {
        uint32_t       channel;
        const wchar_t* text;
        uint32_t       playerId;
    } line = {0, said.c_str(), 7};
    // Format 1644 needs both channel 11 and observing; either one alone gives 1643.
    struct Case {
        uint32_t       channel;
        bool           observing;
        const wchar_t* name;
        uint32_t       format;
    } const cases[] = {
        {3, false, name.c_str(), 1643}, {11, true, name.c_str(), 1644}, {11, false, name.c_str(), 1643},
        {3, true, name.c_str(), 1643},  {3, false, nullptr, 1643},  // an unknown player has an empty name
    };
    for (const Case& c : cases) {
        g_uiFake.observing  = c.observing;
        g_uiFake.playerName = c.name;
        line.channel        = c.channel;
        UiTakeCalls();
        FrameBroadcastMsg(UI_MSG_CHAT_FROM_PLAYER, &line, nullptr);
        EXPECT_EQ((std::vector<std::string>{"ChatLogAdd " + std::to_string(c.channel)}), UiTakeCalls({"ChatLogAdd"}));
        // A known name goes in as coded text, a missing one as a plain empty string, so the line
        // is still built.
        TextParam    speaker = c.name ? TextParam(TEXT_PARAM_CODED1, c.name) : TextParam(TEXT_PARAM_STR1, L"");
        std::wstring want    = TextEncode(c.format, {speaker, TextParam(11, said.c_str())});
        EXPECT_EQ(want, g_uiFake.chatLine) << c.channel << " " << c.observing;
    }

    for (uint32_t msg : {UI_MSG_GUILD_CHANGED, UI_MSG_GUILD_LIST_RESET, UI_MSG_GUILD_MEMBER_ADDED,
                         UI_MSG_GUILD_ROSTER_CHANGED, UI_MSG_GUILD_MEMBER_UPDATED, UI_MSG_PARTY_CHANGED,
                         UI_MSG_PARTY_MEMBER_ADDED, UI_MSG_PARTY_MEMBER_REMOVED}) {
        // Sent without data: the refresh must not depend on a payload, and it comes exactly once
        // per message.
        FrameBroadcastMsg(msg, nullptr, nullptr);
        EXPECT_EQ((std::vector<std::string>{"ChatEditRefreshNames"}), UiTakeCalls({"ChatEdit"})) << std::hex << msg;
    }
}

// The title buttons are engine buttons: a left click released over one acts,
// a press dragged off it does nothing; restore leaves a borderless window
// windowed and switches full screen to windowed.
TEST_F(UiRootTest, TitleButtonsAreButtonsThatActOnAReleaseOverThem) {
    uint32_t restore = FrameGetChild(m_root, 4);
    ASSERT_TRUE(restore);
    for (uint32_t code : {3u, 4u, 5u})
        EXPECT_TRUE(FrameHasClass(FrameGetChild(m_root, code), CtlBtnProc)) << code;
    // The two calls with false differ only in bit 0x800000, which moves the image from 0 to 4.
    EXPECT_EQ(0u, UiTitleBtnImage(0x20000, false));
    EXPECT_EQ(3u, UiTitleBtnImage(0x1020000, true));
    EXPECT_EQ(4u, UiTitleBtnImage(0x820000, false));

    // The point stays at 5,5; whether the mouse is on the button is told by "over" alone, so a
    // drag off needs no other position.
    auto mouse = [&](uint32_t msgId, uint32_t over, uint32_t held) {
        FrameMouseMsg msg = {0, 0, 5, 5, over, held, 0};
        FrameMsgDispatch(FrameLookup(restore), msgId, &msg, nullptr);
    };
    g_uiFake.hasDevice = true;
    struct Case {
        uint32_t    mode;
        bool        dragOff;
        const char* call;  // null: nothing
    } const cases[] = {
        {2, false, "SetModeMetric(2,16,0)"}, {0, false, "SetMode(2)"}, {2, true, nullptr}};
    for (const Case& c : cases) {
        g_uiFake.mode = c.mode;
        GrTakeLog();
        mouse(FRAME_MSG_MOUSE_DOWN, 1, FRAME_MOUSE_LEFT);
        EXPECT_EQ(1u, CtlBtnIsPushed(restore));
        if (c.dragOff)
            mouse(FRAME_MSG_MOUSE_MOVE, 0, FRAME_MOUSE_LEFT);
        mouse(FRAME_MSG_MOUSE_UP, !c.dragOff, 0);
        // The button comes up after a release off it too, or it would stay pushed after a drag.
        EXPECT_EQ(0u, CtlBtnIsPushed(restore));
        Lines want;
        if (c.call)
            want.push_back(c.call);
        // "SetMode" is also the start of "SetModeMetric", so this one filter catches both calls.
        EXPECT_EQ(want, GrTakeLog({"SetMode"})) << c.mode << " " << c.dragOff;
    }
}
