// The game view's screen effects on a recording post-processing, and its
// notices, cinematics and centre-screen messages on a real hidden view.
#include "../../../engine/frame/FrameTestSupport.h"
#include "../../pref/PrefTestSupport.h"
#include "GmTestSelection.h"
#include "GmViewTestBase.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/text/Text.h"
#include "engine/services/postproc/PostProc.h"
#include "net/msg/Msg.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharCliTypes.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/guild/GuildCliInvite.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtlDistrict.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmViewInput.h"
#include "sk/ui/game/GmViewReports.h"
#include "sk/ui/controls/UiFrameQueue.h"
#include "sk/ui/game/GmViewWorldMsg.h"
#include "sk/ui/game/GmUnlockBlurb.h"
#include "sk/ui/game/hud/GmHint.h"
#include "sk/ui/game/hud/GmNotifyText.h"
#include "sk/ui/game/hud/GmAgentDialogue.h"
#include "sk/ui/msg/UiMsg.h"

#include "engine/controls/CtlTextMl.h"
#include "engine/frame/FrPrivate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Post-processing is the recorder's here.
uint32_t PostProcIsReady() { return 0; }
// Linked in place of the real functions, so no test here reaches a renderer. What the tests check
// comes through the s_recorder table instead.
void     PostProcFadeIn(float) {}
void     PostProcFadeTint(float, const uint32_t*, float) {}
void GmViewScreenBrightness(float, float) {}
void GmViewScreenGlow(float, float, float) {}
// The kinds of the unlock blurbs in the queue (their names' user value), in order.
std::vector<uint32_t> UnlockKinds(uint32_t queue) {
    std::vector<uint32_t> kinds;
    // Walks the queue child by child; a blurb without a name child is left out rather than counted
    // as kind 0.
    for (uint32_t blurb = FrameGetRelative(queue, FRAME_REL_FIRST_CHILD, 0); blurb;
         blurb = FrameGetRelative(queue, FRAME_REL_NEXT_SIBLING, blurb))
        if (uint32_t name = FrameGetChild(blurb, GM_UNLOCK_CHILD_NAME))
            kinds.push_back((uint32_t)FrameGetUserValue(name));
    // Sorted by value, so callers compare which kinds stand in the queue and how many, not their
    // order of arrival. In the unlock test kind 0 arrives last and is still listed first.
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}
// The view tests' notes of the labels, the banner and the map name.
extern std::vector<std::string> s_hud;
// Both are defined in another source of the test program. The fixture's SetUp clears s_hud but not
// s_mapNames, so a test that counts map names sets it to 0 itself.
extern uint32_t                 s_mapNames;
// The agents' input, noted with them.
void AvDisable() { s_hud.push_back("agents off"); }
// Written into the same list as the labels and the banner, so one comparison also checks the order
// between them.
void AvEnable() { s_hud.push_back("agents on"); }
// The mission client keeps no district yet: the test's.
uint32_t MissionCliGetDistrictLanguage() { return 4; }
// Outlives the test that sets it: the chooser test puts it back to 0 at its end, and the other
// tests rely on that 0.
uint32_t s_districtNumber;
uint32_t MissionCliGetDistrictInstance() { return s_districtNumber; }
// The district chooser is the interface tests' (UiCtlDistrictTest): here it
// notes where it is told the player is.
std::vector<UiDistrict> s_chooserPlaces;
uint32_t UiCtlDistrictProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == UICTLDISTRICT_MSG_SET_CURRENT && param)
        s_chooserPlaces.push_back(*(const UiDistrict*)param);
    // Messages from FRAME_MSG_EX up end here with 0. The lower ones still need the default
    // handling for the frame to live normally.
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

namespace {

// One log for all recorder calls, so the expected lists fix the order across kinds of effect as
// well as the values.
std::vector<std::string> s_screen;
// The recorder's answer to whether post-processing is ready. It is shared by all tests, so whoever
// sets it to false must set it back.
bool                     s_ready = true;

// The coded words a marked-up text frame holds.
std::wstring GmCodedText(uint32_t frame) {
    TArray<wchar_t> coded;
    CtlTextMlGetCodedText(frame, &coded);
    // An empty array yields L"", so the wstring constructor, which reads up to a terminator, never
    // gets the pointer of an array without elements.
    return coded.Count() ? coded.Ptr() : L"";
}

// Four significant digits hide float rounding, so the expected lines can be written as plain
// decimals: 0.0075f gives "0.0075" and 1.0f gives "1".
std::string F(float v) {
    char text[32];
    snprintf(text, sizeof(text), "%.4g", (double)v);
    return text;
}

// The entries are matched by position, so their order must be that of GmViewScreenOps. The time
// and flash entries both take a single float: swapped, they would still compile and only the
// recorded words would be wrong.
const GmViewScreenOps s_recorder = {
    [] { return s_ready; },
    [](float seconds) { s_screen.push_back("time " + F(seconds)); },
    [](float amount, uint32_t color, float saturation) {
        char text[64];
        snprintf(text, sizeof(text), "tint %s %08x %s", F(amount).c_str(), color, F(saturation).c_str());
        s_screen.push_back(text);
    },
    [](float a, float b) { s_screen.push_back("brightness " + F(a) + " " + F(b)); },
    [](float a, float b, float c) { s_screen.push_back("glow " + F(a) + " " + F(b) + " " + F(c)); },
    [](float amount) { s_screen.push_back("flash " + F(amount)); },
    [](uint32_t file, uint32_t flags) { s_screen.push_back("sound " + std::to_string(file) + " " + std::to_string(flags)); },
};

// A plain TEST without the fixture, since the screen effects need no view. It therefore installs
// and removes the recorder itself.
TEST(GmViewScreen, PresetsDeathAndResurrection) {
    GmViewSetScreenOpsForTest(&s_recorder);
    // An amount of 0 gives the flash alone, for preset 9 as for preset 5. With another amount the
    // preset is looked up, so 9 with 0.5 leaves no call at all.
    const struct {
        uint32_t                 preset;
        float                    amount;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 0.5f, {"brightness 0.3 1.005", "tint 0.375 ff005cff 1", "glow 0.0075 3.4 2", "time 1"}},   // t = a
        {2, 0.5f, {"brightness 0.15 1.003", "tint 0.25 ff439500 1", "glow 0.0025 2.576 0.5", "time 1"}},  // t = a^2
        {5, 0.0f, {"flash 1"}},
        {9, 0.5f, {}},   // past the table: dropped
        {9, 0.0f, {"flash 1"}},
    };
    for (const auto& c : cases) {
        s_screen.clear();
        GmViewScreenEffect(c.preset, c.amount);
        EXPECT_EQ(c.calls, s_screen) << c.preset << " " << c.amount;
    }
    s_ready = false;
    s_screen.clear();
    GmViewScreenEffect(1, 1.0f);
    EXPECT_TRUE(s_screen.empty()) << "not before post-processing is ready";
    // Needed at once: the death and resurrection calls below are expected to be recorded.
    s_ready = true;

    s_screen.clear();
    GmViewScreenDied(false);
    GmViewScreenResurrected(false);
    EXPECT_EQ((std::vector<std::string>{"time 4", "tint 0 ff000000 0.4", "sound 265625 65", "flash 1", "sound 265626 65"}),
              s_screen);
    s_screen.clear();
    GmViewScreenDied(true);
    GmViewScreenResurrected(true);
    EXPECT_TRUE(s_screen.empty()) << "an observer sees nothing of it";
    GmViewSetScreenOpsForTest(nullptr);
}

// The chat lines the view shows: channel and the broadcast, which also
// reaches the frames (a channel-7 line is the centre-screen message).
std::vector<uint32_t> s_channels;
// Runs parallel to s_channels, one entry per line, holding a copy of the text. SetUp does not
// clear it, so a test that reads it clears it first.
std::vector<std::basic_string<TextWord>> s_shownTexts;
// SetUp hands this to the chat as its broadcast function. Only lines the chat itself sends pass
// through here; a message a test sends with FrameBroadcastMsg goes straight to the frames and
// leaves no entry in s_channels.
void Shown(uint32_t msgId, void* param) {
    if (msgId == UI_MSG_SHOW_MESSAGE) {
        s_channels.push_back(((const CommChatShow*)param)->channel);
        s_shownTexts.push_back(((const CommChatShow*)param)->text);
    }
    // Without this step the view would never receive the chat's channel-7 lines, and no centre
    // message (child 4) would appear.
    FrameBroadcastMsg(msgId, param, nullptr);
}

// A queue in the place of a view's child: what it was asked, one line each
// ("enqueue CODE STYLES PROC", "dequeue CODE", "chat"); it holds hint 5.
std::vector<std::string> s_queued;
std::string ProcName(FrameProc proc) {
    return proc == GmAgentDialogueProc ? "npc" : proc == GmHintProc ? "hint" : proc == GmNotifyTextProc ? "notify" : "?";
}
uint32_t QueueProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // The same procedure serves several queues, so the child code at the start of each line tells
    // which one was asked.
    const uint32_t code = hdr->frameId ? FrameGetChildCode(hdr->frameId) : 0;
    switch (hdr->msgId) {
    // Registered at creation and unregistered at destruction, so that the chat broadcast reaches
    // the queue for as long as it lives.
    case FRAME_MSG_CREATE: FrameRegisterMsg(hdr->frameId, UI_MSG_CHAT_FROM_NAME); return 0;
    case FRAME_MSG_DESTROY: FrameUnregisterMsg(hdr->frameId, UI_MSG_CHAT_FROM_NAME); return 0;
    case UI_FRAME_QUEUE_MSG_ENQUEUE: {
        const UiFrameQueueEnqueue* e = (const UiFrameQueueEnqueue*)param;
        s_queued.push_back(std::to_string(code) + " enqueue " + std::to_string(e->childCode) + " " +
                           std::to_string(e->styles) + " " + ProcName(e->proc));
        return 0;
    }
    case UI_FRAME_QUEUE_MSG_DEQUEUE:
        // The parameter is the child code itself cast to a pointer, not the address of one.
        s_queued.push_back(std::to_string(code) + " dequeue " + std::to_string((uint32_t)(uintptr_t)param));
        return 0;
    // A non-zero answer (77) says the hint is held. The view then does not enqueue it again, which
    // is why hint 5 leaves no enqueue line and hint 6 does.
    case UI_FRAME_QUEUE_MSG_GET:   // the child code itself, as the real queue reads it
        *(uint32_t*)result = (uint32_t)(uintptr_t)param == 5 ? 77 : 0;
        return 0;
    case UI_MSG_CHAT_FROM_NAME:
        // Each of the fake queues is registered for this message; noting it in queue 92 alone
        // keeps one chat line from being logged once per queue.
        if (code == 92)
            s_queued.push_back("chat " + std::to_string(((const CommChatFromName*)param)->channel) + " agent " +
                               std::to_string(((const CommChatFromName*)param)->agent));
        return 0;
    default: break;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

class GmViewWorldTest : public GmViewFrameTest {
protected:
    // The base comes first because it brings up the frame system. The lists are cleared last, so
    // nothing noted during the set-up counts in a test.
    void SetUp() override {
        GmViewFrameTest::SetUp();
        GmViewSetScreenOpsForTest(&s_recorder);
        ChatSetBroadcastProc(Shown);
        s_screen.clear();
        s_channels.clear();
        s_hud.clear();
    }
    // The reverse of SetUp: the hooks are taken out while the frame system still exists, so a late
    // chat line cannot be broadcast into one already torn down.
    void TearDown() override {
        ChatSetBroadcastProc(nullptr);
        GmViewSetScreenOpsForTest(nullptr);
        // Switched on by the preference test and undone here, so it is off again even when an
        // assertion ends that test early.
        g_prefFake.toFrames = false;
        GmViewFrameTest::TearDown();
    }
    // The connect flags travel as the creation parameter's value, cast to a pointer and never an
    // address. Each test destroys the view itself before it ends.
    static uint32_t CreateView(uint32_t connectFlags = 0) {
        return FrameCreate(0, 0x80, 6, GmViewProc, (const void*)(uintptr_t)connectFlags, nullptr);
    }
};

}  // namespace

TEST_F(GmViewWorldTest, ACinematicHidesTheHudAndTheBannerShowsOnceAfterIt) {
    uint32_t view = CreateView(1);
    EXPECT_EQ((std::vector<std::string>{}), s_hud) << "no banner while the cinematic runs";
    FrameBroadcastMsg(UI_MSG_CINEMATIC_STARTED, nullptr, nullptr);
    // Start parameter 0: the cinematic layer shows the title label (child 4).
    EXPECT_EQ((std::vector<std::string>{"agents off", "labels reset", "label 4"}), s_hud);
    // The mask holds one bit per reason for hiding, and GM_VIEW_HIDE_CINEMATIC is the number of a
    // bit, hence the shift.
    EXPECT_NE(0u, GmViewGetHideMask(12) & (1u << GM_VIEW_HIDE_CINEMATIC));
    FrameBroadcastMsg(UI_MSG_CINEMATIC_STOPPED, nullptr, nullptr);
    EXPECT_EQ(0u, GmViewGetHideMask(12));
    FrameBroadcastMsg(UI_MSG_CINEMATIC_STARTED, nullptr, nullptr);
    FrameBroadcastMsg(UI_MSG_CINEMATIC_STOPPED, nullptr, nullptr);
    // A stop without its start (the view came up mid-cinematic) is harmless.
    FrameBroadcastMsg(UI_MSG_CINEMATIC_STOPPED, nullptr, nullptr);
    // The first run gives five entries, the banner among them. The second gives four, as the
    // banner has been shown, and the extra stop adds no second "agents on".
    EXPECT_EQ((std::vector<std::string>{"agents off", "labels reset", "label 4", "banner", "agents on",
                                        "agents off", "labels reset", "label 4", "agents on"}),
              s_hud)
        << "the input enabled only where the view disabled it";
    FrameDestroy(view);
}

TEST_F(GmViewWorldTest, NoticesBecomeChatLinesAndTheCentreMessage) {
    uint32_t view = CreateView();
    const wchar_t* coded = TextEncodeId(55);
    CommChatShow other = {5, coded};
    FrameBroadcastMsg(UI_MSG_SHOW_MESSAGE, &other, nullptr);
    EXPECT_EQ(0u, FrameGetChild(view, 4)) << "only channel 7 stands in the middle";

    s_screen.clear();
    // The second word is the text. While it is 0 the notice is dropped, and with 1234 it becomes a
    // channel-7 line.
    uint32_t party[2] = {0, 0};
    FrameBroadcastMsg(UI_MSG_PARTY_NOTICE, party, nullptr);
    EXPECT_TRUE(s_channels.empty()) << "a party notice without a text";
    party[1] = 1234;
    FrameBroadcastMsg(UI_MSG_PARTY_NOTICE, party, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{7}), s_channels);
    uint32_t centre = FrameGetChild(view, 4);
    ASSERT_NE(0u, centre);
    EXPECT_EQ((std::vector<std::string>{"sound 230194 0"}), s_screen);
    FrameBroadcastMsg(UI_MSG_PARTY_NOTICE, party, nullptr);
    // The replacement takes the same child code 4, so the code alone could not tell the two apart.
    // The old frame's id must have become invalid.
    EXPECT_FALSE(FrameIsValid(centre)) << "the next message replaces it";
    EXPECT_NE(0u, FrameGetChild(view, 4));

    // Behaviours 0..2 are named; another from the server is dropped.
    s_channels.clear();
    CharClient::HeroActive hero = {};
    hero.agent = 7;
    hero.aiMode = 1;
    FrameBroadcastMsg(UI_MSG_HERO_AI_MODE_CHANGED, &hero, nullptr);
    hero.aiMode = 3;
    FrameBroadcastMsg(UI_MSG_HERO_AI_MODE_CHANGED, &hero, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{11}), s_channels);

    // The game masters' skill log, only while on; a skill past the table is dropped.
    s_channels.clear();
    uint32_t used[2] = {7, 1}, beyond[2] = {7, 999999};
    FrameBroadcastMsg(UI_MSG_SKILL_USED, used, nullptr);
    GmViewSetSkillLog(view, true);
    FrameBroadcastMsg(UI_MSG_SKILL_USED, used, nullptr);
    FrameBroadcastMsg(UI_MSG_SKILL_WARMING_UP, used, nullptr);
    FrameBroadcastMsg(UI_MSG_SKILL_CANCELED, beyond, nullptr);
    GmViewSetSkillLog(view, false);
    FrameBroadcastMsg(UI_MSG_SKILL_USED, used, nullptr);
    // Of the five messages only two count: used and warming up while the log is on. The first came
    // before it was switched on, the cancelled skill is past the table, and the last came after it
    // was switched off.
    EXPECT_EQ((std::vector<uint32_t>{5, 5}), s_channels);

    // Features: past the 132 dropped, type 5 quiet, none left quiet, else the
    // count on channel 10.
    s_channels.clear();
    // Only feature 3 has a count, so it alone gives a line. 132 is the first number outside the
    // range 0 to 131.
    AccountCliFeatureSetCount(3, 1);
    for (uint32_t feature : {132u, 7u, 4u, 3u})
        FrameBroadcastMsg(UI_MSG_ACCOUNT_FEATURE_GAINED, &feature, nullptr);
    // The count belongs to the account client and not to the view, so destroying the view would
    // not remove it.
    AccountCliReset();
    EXPECT_EQ((std::vector<uint32_t>{10}), s_channels);
    uint32_t search = 12;
    FrameBroadcastMsg(UI_MSG_PARTY_SEARCH_NOTICE, &search, nullptr);
    // The list was not cleared before this: the one entry is the feature's line from above, so the
    // search notice added nothing.
    EXPECT_EQ(1u, s_channels.size()) << "an unknown search party is dropped";

    // An overlay flash replaces the one before it and fades out.
    uint32_t flash[2] = {0xffff8080, 1};
    FrameBroadcastMsg(UI_MSG_SHOW_OVERLAY, flash, nullptr);
    uint32_t overlay = FrameGetChild(view, 9);
    ASSERT_NE(0u, overlay);
    FrameBroadcastMsg(UI_MSG_SHOW_OVERLAY, flash, nullptr);
    EXPECT_FALSE(FrameIsValid(overlay));
    EXPECT_NE(0u, FrameGetChild(view, 9));
    FrameDestroy(view);
}

// The screen flash: the overlay starts at half opacity and is gone after a
// quarter second; an amount of 0 flashes nothing.
TEST_F(GmViewWorldTest, ScreenFlashFadesFromHalfToNothing) {
    uint32_t view = CreateView();
    GmViewScreenFlash(0);
    EXPECT_EQ(0u, FrameGetChild(view, 9));
    GmViewScreenFlash(1);
    uint32_t overlay = FrameGetChild(view, 9);
    ASSERT_NE(0u, overlay);
    EXPECT_FLOAT_EQ(0.5f, FrameGetOpacity(overlay));
    // Halfway through the quarter second, half of the starting opacity is left: 0.5 * (1 - 0.125 /
    // 0.25) = 0.25.
    FrameContentUpdate(0.125f);
    EXPECT_NEAR(0.25f, FrameGetOpacity(overlay), 0.02f);
    // 0.125 + 0.13 = 0.255 s, just past the end of the fade. The pass with 0 that follows adds no
    // time, only one more update before the overlay is looked for.
    FrameContentUpdate(0.13f);
    FrameContentUpdate(0);
    EXPECT_EQ(0u, FrameGetChild(view, 9));
    FrameDestroy(view);
}

TEST_F(GmViewWorldTest, PreferencesAndTheGuildSetTheViewFlags) {
    uint32_t view = CreateView();
    // Lets the fake preferences pass changes on to the frames; the view's flags below follow from
    // those messages.
    g_prefFake.toFrames = true;
    PrefSetFlag(23, 0);
    PrefSetFlag(21, 0);
    // These two work inversely: a preference of 0 sets its flag and 1 clears it. Masking keeps the
    // view's other flags out of the comparison.
    EXPECT_EQ(GM_VIEW_FLAG_NO_CLICK_WALK | 0x80u, GmViewGetFlags() & (GM_VIEW_FLAG_NO_CLICK_WALK | 0x80u));
    PrefSetFlag(23, 1);
    PrefSetFlag(21, 1);
    EXPECT_EQ(0u, GmViewGetFlags() & (GM_VIEW_FLAG_NO_CLICK_WALK | 0x80u));
    PrefSetFlag(89, 1);
    EXPECT_NE(0u, GmViewGetFlags() & GM_VIEW_FLAG_LABELS_ALL);
    // The selection fake keeps the last mask it was handed. The expected value comes from the
    // view's own function, so this checks that the mask is passed on, not which bits it has.
    EXPECT_EQ(GmViewSelectionMask(GmViewGetFlags(), GmViewInputMapKind() == 1, false), GmTestSel().nameTagMask);
    PrefSetFlag(89, 0);

    // The highlight mask is handed at creation and again when preference 59
    // changes.
    EXPECT_EQ(1028u, GmTestSel().highlightMask);
    // Cleared so that the value from creation cannot pass for a new one. Negating the preference
    // makes it a real change whatever it was before.
    GmTestSel().highlightMask = 0;
    PrefSetFlag(59, !PrefGetFlag(59));
    EXPECT_EQ(GmViewHighlightMask(PrefGetFlag(59) != 0, GmViewInputMapKind() == 1, GmViewGetMissionFlags(), false),
              GmTestSel().highlightMask);

    // The map name that waited for the guild shows once.
    GmViewChangeFlags(0x40, 0);
    s_mapNames = 0;
    FrameBroadcastMsg(UI_MSG_GUILD_CHANGED, nullptr, nullptr);
    FrameBroadcastMsg(UI_MSG_GUILD_LIST_RESET, nullptr, nullptr);
    EXPECT_EQ(1u, s_mapNames);
    EXPECT_EQ(0u, GmViewGetFlags() & 0x40);
    FrameDestroy(view);
}

TEST(GmViewHighlights, TheMaskByPreferenceMapAndMission) {
    // The first three cases each fail one condition and fall back to 1028 (0x404), the mask the
    // view also hands over at creation. The full mask is 0x0A00249F; observing takes away only bit
    // 25, which leaves 0x0800249F. Both still contain 0x404.
    const struct {
        bool     pref, explorable;
        uint32_t missionFlags;
        bool     observing;
        uint32_t mask;
    } cases[] = {
        {false, true, 0x40000, false, 1028},
        {true, false, 0x40000, false, 1028},   // an outpost
        {true, true, 0x20000, false, 1028},    // a mission without highlights
        {true, true, 0x40000, false, 167781535},
        {true, true, 0x40000, true, 134227103},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mask, GmViewHighlightMask(c.pref, c.explorable, c.missionFlags, c.observing))
            << c.pref << c.explorable << " " << c.missionFlags << " " << c.observing;
}

TEST_F(GmViewWorldTest, AnNpcLineIsADialogueBubbleInItsQueue) {
    uint32_t view = CreateView();
    uint32_t queue = FrameGetChild(view, 92);
    ASSERT_TRUE(queue && FrameHasClass(queue, UiFrameQueueProc));
    ASSERT_TRUE(FrameHasClass(FrameGetChild(view, 93), UiFrameQueueProc));
    const wchar_t* name = TextEncodeId(56);
    const wchar_t* line = TextEncodeId(57);
    // The last field picks the queue: 1 for the one at child 92, 0 for the one at 93. The agent
    // number becomes the bubble's child code, so agent 40 is looked up as child 40.
    GmNpcDialogueMsg primary = {40, name, line, 0, 1};
    FrameBroadcastMsg(UI_MSG_NPC_DIALOGUE, &primary, nullptr);
    uint32_t bubble = FrameGetChild(queue, 40);
    ASSERT_NE(0u, bubble);
    EXPECT_TRUE(FrameHasClass(bubble, GmAgentDialogueProc));
    EXPECT_EQ(std::wstring(name), GmCodedText(FrameGetChild(bubble, GM_DIALOGUE_CHILD_TITLE)));
    EXPECT_EQ(std::wstring(line), GmCodedText(FrameGetChild(bubble, GM_DIALOGUE_CHILD_MESSAGE)));
    // The second queue's bubbles stand apart (their doll on the right).
    GmNpcDialogueMsg secondary = {41, name, line, 0, 0};
    FrameBroadcastMsg(UI_MSG_NPC_DIALOGUE, &secondary, nullptr);
    uint32_t other = FrameGetChild(FrameGetChild(view, 93), 41);
    ASSERT_NE(0u, other);
    EXPECT_TRUE(FrameTestStyles(other, 0x1000));
    // A name or line that is no coded text (the server's) is dropped.
    const wchar_t bad[] = {0x0007, 0};   // a control word of no coded text
    // Each message spoils one thing: 42 the name, 43 the line, and 44 has no name at all. Separate
    // agent numbers keep a bubble left by one from being taken for another's.
    for (GmNpcDialogueMsg m : {GmNpcDialogueMsg{42, bad, line, 0, 1}, GmNpcDialogueMsg{43, name, bad, 0, 1},
                               GmNpcDialogueMsg{44, nullptr, line, 0, 1}}) {
        FrameBroadcastMsg(UI_MSG_NPC_DIALOGUE, &m, nullptr);
        EXPECT_EQ(0u, FrameGetChild(queue, m.agent)) << m.agent;
    }
    FrameDestroy(view);
}

// The game server's message 159 as the character client reads it: the
// line shows in a bubble of the first dialogue queue once its text is
// ready, and leaves the queue when it fades.
TEST_F(GmViewWorldTest, TheServersNpcLineShowsInABubble) {
    uint32_t view = CreateView();
    CharCliSession session = CharCliGetSession();
    // The character client's broadcasts are led to the frames, so that the message handled below
    // reaches the view.
    session.broadcast = [](uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); };
    CharCliSetSession(&session);
    uint32_t    maxBytes = 0;
    MsgChannel* channel = MsgChannelAcquire(0, nullptr, &maxBytes);
    ASSERT_TRUE(channel);
    const MsgRecvDef* row = MsgChannelGetRecvMsg(channel, 159);
    ASSERT_TRUE(row && row->dispatch);
    // The dispatcher gets only an untyped pointer, so the order and sizes of these fields are the
    // record's layout. Changing one would shift all that follow it.
    struct {
        uint32_t code, agent;
        wchar_t  name[32];
        uint32_t primary;
        wchar_t  text[122];
    } record = {159, 30, {}, 1, {}};
    const wchar_t name[] = {0x108, 0x107, 'W', 'a', 'l', 'k', 'e', 'r', 1, 0};
    const wchar_t text[] = {0x108, 0x107, 'H', 'i', 1, 0};
    // wmemcpy counts characters, not bytes: 10 for the name and 6 for the text, closing 0
    // included. The rest of both arrays is zero from the initialiser.
    wmemcpy(record.name, name, sizeof(name) / sizeof(name[0]));
    wmemcpy(record.text, text, sizeof(text) / sizeof(text[0]));
    row->dispatch(&record, nullptr);
    uint32_t bubble = FrameGetChild(FrameGetChild(view, 92), 30);
    ASSERT_NE(0u, bubble);
    EXPECT_TRUE(FrameIsShown(bubble)) << "the one the queues show";
    // Sends by hand the notice that the message's text is ready; after it the bubble must have a
    // display time above 0.
    FrameNotifyParent(FrameGetChild(bubble, GM_DIALOGUE_CHILD_MESSAGE), CTL_TEXTML_NOTIFY_READY, 0, 0);
    EXPECT_GT(GmAgentDialogueGetDisplayTime(bubble), 0.0f);
    // Undone before the test returns, as the session is a local and its broadcast leads to the
    // view destroyed below.
    CharCliSetSession(nullptr);
    MsgChannelRelease(channel);
    FrameDestroy(view);
}

TEST_F(GmViewWorldTest, NpcLinesHintsAndNoticesGoToTheirQueues) {
    uint32_t view = CreateView();
    for (uint32_t code : {92u, 93u, 95u, 96u}) {
        // The view's own queue is destroyed first, so that its child code is free for the
        // recording one.
        if (uint32_t old = FrameGetChild(view, code))
            FrameDestroy(old);
        if (code != 93)   // the second dialogue queue is missing
            FrameCreate(view, 0, code, QueueProc, nullptr, nullptr);
    }
    // Cleared after the queues are replaced, so that only what the messages below cause is
    // compared.
    s_queued.clear();
    const wchar_t* text = TextEncodeId(55);
    GmNpcDialogueMsg primary = {40, text, text, 0, 1}, secondary = {41, text, text, 0, 0};
    FrameBroadcastMsg(UI_MSG_NPC_DIALOGUE, &primary, nullptr);
    FrameBroadcastMsg(UI_MSG_NPC_DIALOGUE, &secondary, nullptr);   // no queue: dropped
    uint32_t hint[2] = {5, 0}, other[2] = {6, 0};
    FrameBroadcastMsg(UI_MSG_HINT, hint, nullptr);    // held already
    FrameBroadcastMsg(UI_MSG_HINT, other, nullptr);
    FrameBroadcastMsg(UI_MSG_HINT_REMOVE, hint, nullptr);
    // The message's parameter is the coded text itself, not a record that holds it; the cast only
    // drops the const.
    FrameBroadcastMsg(UI_MSG_NOTIFY_TEXT, (void*)text, nullptr);
    EXPECT_EQ((std::vector<std::string>{"92 enqueue 40 0 npc", "95 enqueue 6 0 hint", "95 dequeue 5", "96 enqueue 0 0 notify"}),
              s_queued);

    // Customised away: the NPC's line goes to the chat, hints go nowhere.
    s_queued.clear();
    // The third argument is whether the child may be shown, so false hides it for the given
    // reason.
    GmViewSetHidden(view, 92, false, GM_VIEW_HIDE_CUSTOMISE);
    GmViewSetHidden(view, 95, false, GM_VIEW_HIDE_CUSTOMISE);
    FrameBroadcastMsg(UI_MSG_NPC_DIALOGUE, &primary, nullptr);
    FrameBroadcastMsg(UI_MSG_HINT, other, nullptr);
    FrameBroadcastMsg(UI_MSG_HINT_REMOVE, other, nullptr);
    // The chat line is all that is left: neither the new hint nor the removal reached queue 95
    // while it was hidden.
    EXPECT_EQ((std::vector<std::string>{"chat 11 agent 40"}), s_queued);
    FrameDestroy(view);
}

TEST_F(GmViewWorldTest, UnlockNoticesQueueInTheirBlurb) {
    uint32_t view = CreateView();
    EXPECT_EQ(0u, FrameGetChild(view, 97));
    uint32_t             mission[2] = {3, 0}, missionShown[2] = {3, 1}, skill[2] = {9, 0};
    // Copied into a string that lives to the end of the test, because the reward record below
    // holds only a pointer into it.
    const std::wstring   name = TextEncodeId(100);
    GmUnlockRewardRecord reward = {0, name.c_str(), nullptr, 0};
    GmUnlockHeroRecord   hero = {1, 0, 0, 0};
    // Go by the record each message carries here, not by its name: HERO takes the map pair and
    // gives kind 2, ITEM the reward and kind 1, ACCOUNT the skill and kind 3, SKILL the hero and
    // kind 0.
    FrameBroadcastMsg(UI_MSG_UNLOCK_NOTICE_HERO, mission, nullptr);
    EXPECT_EQ(0u, FrameGetChild(view, 97)) << "a map notice without its word shows nothing";
    FrameBroadcastMsg(UI_MSG_UNLOCK_NOTICE_ITEM, &reward, nullptr);
    uint32_t blurb = FrameGetChild(view, 97);
    ASSERT_NE(0u, blurb);
    EXPECT_TRUE(FrameHasClass(blurb, UiFrameQueueProc));
    EXPECT_EQ((std::vector<uint32_t>{1}), UnlockKinds(blurb));
    FrameBroadcastMsg(UI_MSG_UNLOCK_NOTICE_HERO, missionShown, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), UnlockKinds(blurb));
    FrameBroadcastMsg(UI_MSG_UNLOCK_NOTICE_ACCOUNT, skill, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), UnlockKinds(blurb));
    FrameBroadcastMsg(UI_MSG_UNLOCK_NOTICE_SKILL, &hero, nullptr);
    EXPECT_EQ(blurb, FrameGetChild(view, 97)) << "one blurb for all";
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3}), UnlockKinds(blurb));
    FrameDestroy(view);
}

namespace {
std::vector<UiDistrict> s_places;
uint32_t DistrictProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == 70)
        s_places.push_back(*(const UiDistrict*)param);
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
}  // namespace

TEST_F(GmViewWorldTest, ADistrictChangeTellsTheSelectorWhereThePlayerIs) {
    uint32_t view = CreateView();
    s_places.clear();
    uint32_t district = 3;
    FrameBroadcastMsg(UI_MSG_DISTRICT_CHANGED, &district, nullptr);  // no selector: nothing
    // The view has made no chooser of its own here, so child code 76 is free for the recording
    // one.
    FrameCreate(view, 0, 76, DistrictProc, nullptr, nullptr);
    FrameBroadcastMsg(UI_MSG_DISTRICT_CHANGED, &district, nullptr);
    ASSERT_EQ(1u, s_places.size());
    EXPECT_EQ((int32_t)MissionCliGetMission(), s_places[0].mission);
    EXPECT_EQ((int32_t)GcApiGetCurrentRegion(), s_places[0].territory);
    EXPECT_EQ(4, s_places[0].language);
    // The number comes from the message (3), not from MissionCliGetDistrictInstance, which answers
    // 0 in this test. The language 4 is the one answered by MissionCliGetDistrictLanguage above.
    EXPECT_EQ(3, s_places[0].instance);
    FrameDestroy(view);
}

// The district chooser stands in an outpost whose district has a number,
// told where the player is; a game map or an outpost without a number has
// none.
TEST_F(GmViewWorldTest, TheDistrictChooserStandsInAnOutpostWithADistrictNumber) {
    // Declared before any view, so it is destroyed last: the mission client is shut down only
    // after the loop has destroyed its views.
    GmTestInstance instance;
    const struct {
        uint32_t mapKind, district;
        bool     chooser;
    } cases[] = {{MISSION_MAP_OUTPOST, 2, true}, {MISSION_MAP_OUTPOST, 0, false}, {MISSION_MAP_GAME, 2, false}};
    for (const auto& c : cases) {
        // Map and district number must be in place before CreateView, because the chooser is
        // looked for right after the view's creation with no further message. The list is cleared
        // before it too, as the chooser is told its place during creation.
        instance.Enter(12, c.mapKind);
        s_districtNumber = c.district;
        s_chooserPlaces.clear();
        uint32_t view = CreateView();
        uint32_t chooser = FrameGetChild(view, 76);
        EXPECT_EQ(c.chooser, chooser != 0) << c.mapKind << " " << c.district;
        if (chooser) {
            EXPECT_TRUE(FrameHasClass(chooser, UiCtlDistrictProc));
            EXPECT_TRUE(FrameTestStyles(chooser, UICTLDISTRICT_STYLE_TRAVEL));
            ASSERT_EQ(1u, s_chooserPlaces.size());
            EXPECT_TRUE(UiDistrictEqual(GmViewDistrictHere(2), s_chooserPlaces[0]));
            EXPECT_EQ(12, s_chooserPlaces[0].mission);
        }
        // Each case needs a fresh view, since the chooser of the one before would otherwise
        // remain.
        FrameDestroy(view);
    }
    s_districtNumber = 0;
}

TEST_F(GmViewWorldTest, AGuildInvitationIsToldByItsType) {
    uint32_t       view = CreateView();
    GuildCliInvite invite = {};
    wcscpy(invite.inviter, L"Ana Vell");
    // The guild's name fills its array with no terminator: it is cut there.
    std::wstring guild(GUILD_INVITE_NAME_CHARS, L'G');
    // wcscpy would write its terminator one character past the array, so exactly
    // GUILD_INVITE_NAME_CHARS characters are copied. The wstring has a terminator of its own and
    // serves as the expected, cut name.
    wmemcpy(invite.guildName, guild.c_str(), GUILD_INVITE_NAME_CHARS);
    wcscpy(invite.guildTag, L"TAG");
    // The notice only points at the invitation, so changing invite.inviteType in the loop is
    // enough to alter what the next broadcast brings.
    GuildCliInviteNotice notice = {&invite};
    // Type 0 tells the guild alone, type 1 the inviter and the guild, type 2 also a number. Type 3
    // lies past the known ones and must tell nothing.
    const struct {
        uint32_t                  type;
        std::basic_string<TextWord> text;  // empty: nothing told
    } cases[] = {
        {0, TextEncode(32919, {TextParam(TEXT_PARAM_STR1, guild.c_str())})},
        {1, TextEncode(1844, {TextParam(TEXT_PARAM_STR1, L"Ana Vell"), TextParam(TEXT_PARAM_STR1 + 1, guild.c_str())})},
        {2, TextEncode(32920, {TextParam(TEXT_PARAM_STR1, L"Ana Vell"), TextParam(TEXT_PARAM_STR1 + 1, guild.c_str()),
                               TextParam(TEXT_PARAM_NUM1, 0u)})},
        {3, {}},
    };
    for (const auto& c : cases) {
        s_channels.clear();
        s_shownTexts.clear();
        invite.inviteType = c.type;
        FrameBroadcastMsg(UI_MSG_GUILD_INVITE_NOTICE, &notice, nullptr);
        if (c.text.empty()) {
            EXPECT_TRUE(s_channels.empty()) << c.type;
            continue;
        }
        EXPECT_EQ((std::vector<uint32_t>{10}), s_channels) << c.type;
        EXPECT_EQ((std::vector<std::basic_string<TextWord>>{c.text}), s_shownTexts) << c.type;
    }
    s_channels.clear();
    GuildCliInviteNotice none = {nullptr};
    FrameBroadcastMsg(UI_MSG_GUILD_INVITE_NOTICE, &none, nullptr);
    EXPECT_TRUE(s_channels.empty()) << "a notice without its invitation is dropped";
    FrameDestroy(view);
}
