// The unlock blurbs in a real frame queue on the frame tests' root, on the
// frame system's timer clock stepped by the test: the display time (the
// description's reading time, at least 6 s, after a 1 s fade-in), the chat
// line each one adds when it shows, one after another, and the unlocks that
// show nothing (an unknown type, a thing past its table, a name that is no
// coded text), which are logged and let the next one show.
#include "GmViewTestBase.h"

#include "base/rtl/Log.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/frame/FrPrivate.h"
#include "engine/gr/Gr.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiFrameQueue.h"
#include "sk/ui/game/GmUnlockBlurb.h"
#include "sk/ui/game/GmViewWorldMsg.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The reward's icon texture: the graphics core is the frame tests' stand-in.
std::vector<uint32_t> s_rewardTextures;
// Linked in place of the real loader, hence outside the anonymous namespace and with exactly this
// signature. It returns no texture, so a blurb here runs with a null icon, and the test can still
// see which composite was asked for.
HGrTexture CompositeLoadUiTextureById(uint32_t compositeId) {
    s_rewardTextures.push_back(compositeId);
    return nullptr;
}

namespace {

std::vector<uint32_t>     s_chatChannels;
std::vector<std::wstring> s_logLines;
// Ends the broadcast here, unlike the trade tests' hook: no chat window takes part, and the
// channel is all that is compared.
void ChatShown(uint32_t msgId, void* param) {
    if (msgId == UI_MSG_SHOW_MESSAGE && param)
        s_chatChannels.push_back(((const CommChatShow*)param)->channel);
}
void KeepLine(uint32_t, const wchar_t* text) { s_logLines.push_back(text); }

class GmUnlockBlurbTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        s_chatChannels.clear();
        s_logLines.clear();
        s_rewardTextures.clear();
        ChatSetBroadcastProc(ChatShown);
        LogSinkRegister(KeepLine);
        // Not transient, unlike the view's: the queue outlives its entries here.
        m_queue = FrameCreate(0, 0, 97, UiFrameQueueProc, (const void*)(uintptr_t)1, L"UnlockBlurb");
    }
    // The queue goes first, with its blurbs, while the chat hook and the log sink can still take
    // what they say.
    void TearDown() override {
        FrameDestroy(m_queue);
        LogSinkUnregister(KeepLine);
        ChatSetBroadcastProc(nullptr);
        GmViewFrameTest::TearDown();
    }
    // Returns the frame id the queue made for the blurb, or 0 if it wrote none. Notice and entry
    // live on this stack and end with the call, while a blurb may wait much longer for its turn;
    // the name strings in the record belong to the test, which keeps them alive.
    uint32_t Queue(uint32_t kind, const void* record) {
        GmUnlockNotice      notice = {kind, record};
        UiFrameQueueEnqueue entry = {0, GmUnlockBlurbProc, 0, &notice};
        uint32_t            blurb = 0;
        FrameSendMsg(m_queue, UI_FRAME_QUEUE_MSG_ENQUEUE, &entry, &blurb);
        return blurb;
    }
    // Wraps plain words as coded text, the form a name must have: an uncoded or broken one is
    // logged and shows nothing.
    static std::wstring Literal(const std::wstring& text) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text.c_str())}); }
    static float Seconds(uint32_t blurb) {
        // Starts at a negative value no display time has, so an unanswered message fails the
        // comparison.
        float seconds = -2;
        FrameSendMsg(blurb, GM_UNLOCK_MSG_GET_SECONDS, nullptr, &seconds);
        return seconds;
    }
    // A blurb whose time is over leaves the queue first and remains a valid frame while it fades.
    // The user value 0xFFFFFFFF marks that stage, so validity alone would report it as still
    // queued.
    static bool Queued(uint32_t blurb) { return FrameIsValid(blurb) && (uint32_t)FrameGetUserValue(blurb) != 0xFFFFFFFFu; }
    static bool Logged(const std::wstring& part) {
        for (const std::wstring& line : s_logLines)
            if (line.find(part) != std::wstring::npos)
                return true;
        return false;
    }

    uint32_t m_queue = 0;
};

TEST(GmUnlockBlurbTimes, TheDescriptionsReadingTimeButAtLeastSixSeconds) {
    struct Case {
        float reading, seconds;
    } cases[] = {{0, 6}, {1.3f, 6}, {6, 6}, {6.5f, 6.5f}, {12, 12}};
    // The result is the larger of the reading time and 6: 1.3 becomes 6, 6.5 stays 6.5. The pair 6
    // and 6 pins the border.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.seconds, GmUnlockBlurbSeconds(c.reading)) << c.reading;
}

TEST_F(GmUnlockBlurbTest, AShortDescriptionStillStaysSixSecondsAfterTheFadeIn) {
    const std::wstring   name = Literal(L"Shield of the Wary"), description = Literal(L"Sturdy.");
    GmUnlockRewardRecord reward = {0, name.c_str(), description.c_str(), 4711};
    uint32_t             blurb = Queue(GM_UNLOCK_REWARD, &reward);
    ASSERT_TRUE(blurb);
    // The description has 7 characters, which gives 1 + 0.525 = 1.525 s of reading time, far under
    // the 6 s minimum.
    EXPECT_FLOAT_EQ(6.0f, Seconds(blurb)) << "max(1 + 0.075 x 7, 6)";
    EXPECT_TRUE(FrameIsShown(blurb));
    EXPECT_EQ(std::vector<uint32_t>{GM_UNLOCK_CHAT_CHANNEL}, s_chatChannels) << "its chat line when it shows";
    EXPECT_EQ(std::vector<uint32_t>{4711}, s_rewardTextures) << "the icon is the composite's interface texture";
    EXPECT_EQ(1u, (uint32_t)FrameGetUserValue(FrameGetChild(blurb, GM_UNLOCK_CHILD_NAME))) << "the name holds the type";
    // The limit is 1 + 6 = 7 s. The first step stops at 6.9, the second reaches 7.1, so the two
    // checks enclose it.
    FrameTimerTick(6.9f);
    EXPECT_TRUE(Queued(blurb)) << "6 s and the 1 s fade-in are not over";
    FrameTimerTick(0.2f);
    EXPECT_FALSE(Queued(blurb)) << "its time is over";
    // The fade-out runs on content updates and not on the timer clock. The first step covers the
    // fade, and a further small one is given for the frame to be removed.
    FrameContentUpdate(1.1f);
    FrameContentUpdate(0.01f);
    EXPECT_FALSE(FrameIsValid(blurb)) << "faded out and gone";
}

TEST_F(GmUnlockBlurbTest, ARewardWithoutDescriptionUsesTheSixSecondsPreset) {
    const std::wstring   name = Literal(L"Plain Reward");
    GmUnlockRewardRecord reward = {0, name.c_str(), nullptr, 1};
    uint32_t             blurb = Queue(GM_UNLOCK_REWARD, &reward);
    EXPECT_EQ(0u, FrameGetChild(blurb, GM_UNLOCK_CHILD_DESCRIPTION));
    EXPECT_FLOAT_EQ(6.0f, Seconds(blurb));
    EXPECT_TRUE(FrameIsShown(blurb)) << "shown when its queue lets it";
    EXPECT_EQ(1u, s_chatChannels.size());
}

TEST_F(GmUnlockBlurbTest, SeveralUnlocksShowOneAfterTheOtherEachWithItsChatLine) {
    uint32_t mission[2] = {1, 1}, skill[2] = {1, 0};
    uint32_t first = Queue(GM_UNLOCK_MISSION, mission), second = Queue(GM_UNLOCK_SKILL, skill);
    ASSERT_TRUE(first && second);
    EXPECT_NE(0u, FrameGetChild(first, GM_UNLOCK_CHILD_MISSION)) << "a mission shows its thumbnail";
    EXPECT_NE(0u, FrameGetChild(second, GM_UNLOCK_CHILD_SKILL)) << "a skill its image";
    EXPECT_TRUE(FrameIsShown(first));
    EXPECT_FALSE(FrameIsShown(second));
    EXPECT_EQ(1u, s_chatChannels.size()) << "only the shown one is told";
    // Seconds leaves out the fade-in, so 1 s must be added, and 0.1 more to be past the end. The
    // second blurb gets its chat line now, when it shows, and not when it was queued.
    FrameTimerTick(Seconds(first) + 1.1f);
    EXPECT_FALSE(Queued(first));
    EXPECT_TRUE(FrameIsShown(second)) << "the next follows";
    EXPECT_EQ((std::vector<uint32_t>{10, 10}), s_chatChannels);
}

TEST_F(GmUnlockBlurbTest, UnlocksThatNameNothingShownAreLoggedAndLetTheNextShow) {
    const wchar_t        unended[] = {0x0108, 0x0107, L'x', 0};
    GmUnlockRewardRecord badName = {0, unended, nullptr, 1};
    // Table indices run from 0, so the table's size is the first index outside it: 3422 for
    // skills, as the log line says. The mission lies three past its size, hence 880.
    uint32_t             pastSkills[2] = {CONST_SKILLS, 0}, pastMissions[2] = {CONST_MISSIONS + 3, 1};
    GmUnlockHeroRecord   pastHeroes = {CONST_HEROES, 0, 0, 0};
    uint32_t             anything[2] = {1, 1};
    struct Case {
        uint32_t       kind;
        const void*    record;
        const wchar_t* logged;
    } cases[] = {
        {4, anything, L"unlock type 4 is none of the 4 known"},
        {0x80000001u, anything, L"unlock type 2147483649"},
        {GM_UNLOCK_SKILL, nullptr, L"made without its unlock"},
        {GM_UNLOCK_SKILL, pastSkills, L"skill 3422 is past the table"},
        {GM_UNLOCK_MISSION, pastMissions, L"mission 880 is past the table"},
        {GM_UNLOCK_HERO, &pastHeroes, L"is past the table"},
        {GM_UNLOCK_REWARD, &badName, L"no coded text"},
    };
    const std::wstring   name = Literal(L"After the bad one");
    GmUnlockRewardRecord good = {0, name.c_str(), nullptr, 1};
    for (const Case& c : cases) {
        s_logLines.clear();
        s_chatChannels.clear();
        // The queue is empty here, so it shows the blurb within this very call, and the id it
        // returns is already dead.
        uint32_t bad = Queue(c.kind, c.record);
        EXPECT_FALSE(FrameIsValid(bad)) << "gone as soon as its queue shows it: " << c.kind;
        EXPECT_TRUE(Logged(c.logged)) << c.kind;
        EXPECT_TRUE(s_chatChannels.empty()) << c.kind;
        uint32_t next = Queue(GM_UNLOCK_REWARD, &good);
        EXPECT_TRUE(FrameIsShown(next)) << "the queue goes on after kind " << c.kind;
        // Empties the queue for the next case. With this blurb still showing, the next bad one
        // would wait behind it and would not have logged anything when checked.
        FrameDestroy(next);
    }
}

TEST_F(GmUnlockBlurbTest, ADoubleClickTakesItAwayAtOnce) {
    const std::wstring   name = Literal(L"Clicked Away");
    GmUnlockRewardRecord reward = {0, name.c_str(), nullptr, 1};
    uint32_t             blurb = Queue(GM_UNLOCK_REWARD, &reward), next = Queue(GM_UNLOCK_REWARD, &reward);
    // The two records differ in the second word alone, 0 for a single press and 1 for a double
    // click.
    FrameMouseMsg        single = {0, 0, 5, 5, 1, 1, 0}, twice = {0, 1, 5, 5, 1, 1, 0};
    FrameMsgDispatch(FrameLookup(blurb), FRAME_MSG_MOUSE_DOWN, &single, nullptr);
    EXPECT_TRUE(FrameIsValid(blurb)) << "a single click does nothing";
    FrameMsgDispatch(FrameLookup(blurb), FRAME_MSG_MOUSE_DOWN, &twice, nullptr);
    EXPECT_FALSE(FrameIsValid(blurb));
    // No timer step comes between: taking the shown blurb away lets the queue show the next at
    // once.
    EXPECT_TRUE(FrameIsShown(next));
}

}  // namespace
