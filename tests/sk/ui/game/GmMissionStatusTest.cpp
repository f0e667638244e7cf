// The mission status: a countdown line's warning and clock text on the
// frames' timer clock, the lines the window keeps from its messages with the
// score boxes shown only without the redirect and party-wait lines, the
// leader wait the leader never sees, and the buttons' presses.
#include "GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "sk/const/ConstTime.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/game/GmMissionStatus.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgScore.h"
#include "tests/engine/controls/CtlTextRead.h"
#include "tests/support/GcTestRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Frame texts are coded strings, so the plain text is wrapped as the string parameter of text 8.
std::wstring Coded(const wchar_t* plain) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, plain)}); }

// The UI messages a test listens for, with their first word.
std::vector<std::pair<uint32_t, uint32_t>> s_heard;
// Records broadcasts in the order they arrive. A frame hears only the UI messages it has
// registered for, which is done at its creation, so the listener must exist before a button is
// pressed.
uint32_t ListenerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        for (uint32_t msg : {(uint32_t)UI_MSG_MISSION_STATUS_BUTTON_FIRST, (uint32_t)UI_MSG_MISSION_STATUS_BUTTON_THIRD})
            FrameRegisterMsg(hdr->frameId, msg);
    } else if (hdr->msgId == UI_MSG_MISSION_STATUS_BUTTON_THIRD) {
        // This branch must come before the general one: here param is the number itself, and
        // reading 42 as a pointer would crash. The other message passes the address of its value.
        s_heard.push_back({hdr->msgId, (uint32_t)(uintptr_t)param});   // the value itself
    } else if (hdr->msgId >= FRAME_MSG_EX) {
        s_heard.push_back({hdr->msgId, param ? *(const uint32_t*)param : 0});
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
// Answers the tournament window's query as open.
uint32_t OpenTournamentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // The query is answered by writing 1 through result, which is checked because a sender may
    // pass none. While such a frame exists, a line that asks takes the tournament window as open.
    if (hdr->msgId == FRAME_MSG_CREATE)
        FrameRegisterMsg(hdr->frameId, UI_MSG_TOURNAMENT_WINDOW_QUERY);
    else if (hdr->msgId == UI_MSG_TOURNAMENT_WINDOW_QUERY && result)
        *(uint32_t*)result = 1;
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// Two ways to drive the code: Line makes a single countdown line and applies a record to it
// directly, while Status makes the whole window, which builds its lines from broadcast messages.
// Party state comes from the party client, whose broadcasts are passed on to the frames.
class GmMissionStatusTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        PartyCliReset();
        PartyCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        s_heard.clear();
    }
    void TearDown() override {
        // The procedure is cleared first so that resetting the client cannot broadcast into
        // frames.
        PartyCliSetBroadcastProc(nullptr);
        PartyCliReset();
        GmViewFrameTest::TearDown();
    }
    // Feeds the client the record 439 with the party's id and a leader flag of 1 or 0. The record
    // is a temporary that lives to the end of the full expression, so its bytes stay valid during
    // the dispatch.
    static void OwnParty(uint32_t party, bool leader) {
        PartyCliDispatch(CGcRecord(439).U32(party).U32(leader ? 1 : 0).Bytes().data(), nullptr);
    }
    // The line stands alone under the root, without a status window, and the caller destroys it.
    // The record holds only a pointer to its text, so the string must outlive the call.
    uint32_t Line(const GmMissionStatusLineRecord& record) {
        uint32_t line = FrameCreate(0, 0x300, 5, GmMissionStatusLineProc, nullptr, nullptr);
        FrameSendMsg(line, GM_MISSION_LINE_MSG_APPLY, (void*)&record, nullptr);
        return line;
    }
    uint32_t Status() { return FrameCreate(0, 0, 6, GmMissionStatusProc, nullptr, nullptr); }
    // A broadcast is not kept for later, so the status window must already exist when this is
    // called.
    static void StatusLine(const std::wstring& text, uint32_t flags, uint32_t value, uint32_t seconds) {
        UiMsgMissionStatusLine line = {text.c_str(), flags, value, seconds};
        FrameBroadcastMsg(UI_MSG_MISSION_STATUS_LINE, &line, nullptr);
    }
};

TEST_F(GmMissionStatusTest, ACountdownWarnsFromThirtySecondsAndItsClockFollowsTheNearestSecond) {
    const std::wstring text = Coded(L"Battle begins");
    // The countdown starts one second above the warning limit, so a few ticks can cross it.
    const uint32_t     line = Line({31, GM_MISSION_LINE_FIRST_BUTTON, text.c_str(), GM_MISSION_TIMER_COUNTDOWN, 0});
    const uint32_t     clock = FrameGetChild(line, GM_MISSION_LINE_CHILD_CLOCK);
    ASSERT_TRUE(clock && FrameGetChild(line, GM_MISSION_LINE_CHILD_TEXT));
    EXPECT_EQ(CtlTestCodedText(clock), ConstTimeFormatDuration(31));
    // The button's frame id is kept because a rebuild gives a new frame. Comparing ids shows
    // whether the button was rebuilt, which its look could not tell a test.
    const uint32_t calm = FrameGetChild(line, GM_MISSION_LINE_CHILD_FIRST);
    ASSERT_TRUE(calm);

    // Quarter seconds are exact in binary, so four ticks take exactly 1 from 31 and the limit is
    // met at 30, without rounding error.
    FrameTimerTick(0.25f);   // 30.75 s: still 31 to the nearest second
    EXPECT_EQ(CtlTestCodedText(clock), ConstTimeFormatDuration(31));
    EXPECT_EQ(calm, FrameGetChild(line, GM_MISSION_LINE_CHILD_FIRST)) << "no warning above 30 s";
    FrameTimerTick(0.25f);   // 30.5 s
    EXPECT_EQ(calm, FrameGetChild(line, GM_MISSION_LINE_CHILD_FIRST));
    // The clock and the warning follow different values: the text shows the rounded 30, while the
    // warning tests the exact 30.25, which is still above 30.
    FrameTimerTick(0.25f);   // 30.25 s: 30 to the nearest second, 30 s or less do not remain yet
    EXPECT_EQ(CtlTestCodedText(clock), ConstTimeFormatDuration(30));
    EXPECT_EQ(calm, FrameGetChild(line, GM_MISSION_LINE_CHILD_FIRST));
    FrameTimerTick(0.25f);   // 30 s: the warning begins, the text stays
    EXPECT_EQ(CtlTestCodedText(clock), ConstTimeFormatDuration(30));
    const uint32_t warning = FrameGetChild(line, GM_MISSION_LINE_CHILD_FIRST);
    EXPECT_TRUE(warning && warning != calm) << "the button is rebuilt with its flash";
    // At 29 s the warning still holds, so the button must stay the same frame. Rebuilding it on
    // each tick would restart its flash.
    FrameTimerTick(1.0f);
    EXPECT_EQ(warning, FrameGetChild(line, GM_MISSION_LINE_CHILD_FIRST)) << "only a change rebuilds it";

    // A second record on the same line replaces the first one's time. The clock's frame is kept,
    // since the id read at the start still gives the new text.
    const GmMissionStatusLineRecord raised = {90, GM_MISSION_LINE_FIRST_BUTTON, text.c_str(), GM_MISSION_TIMER_COUNTDOWN, 0};
    FrameSendMsg(line, GM_MISSION_LINE_MSG_APPLY, (void*)&raised, nullptr);
    EXPECT_EQ(CtlTestCodedText(clock), ConstTimeFormatDuration(90));
    // The id is read again because applying a record may rebuild the button. After the tick 89 s
    // remain, so nothing should change it.
    const uint32_t again = FrameGetChild(line, GM_MISSION_LINE_CHILD_FIRST);
    FrameTimerTick(1.0f);
    EXPECT_EQ(again, FrameGetChild(line, GM_MISSION_LINE_CHILD_FIRST)) << "raised above 30 s: no warning";

    // A record with no flags, no text and no timer takes all three children away, so applying one
    // also clears what the last record made.
    const GmMissionStatusLineRecord plain = {0, 0, nullptr, GM_MISSION_TIMER_NONE, 0};
    FrameSendMsg(line, GM_MISSION_LINE_MSG_APPLY, (void*)&plain, nullptr);
    EXPECT_FALSE(FrameGetChild(line, GM_MISSION_LINE_CHILD_CLOCK) || FrameGetChild(line, GM_MISSION_LINE_CHILD_TEXT) ||
                 FrameGetChild(line, GM_MISSION_LINE_CHILD_FIRST));
    FrameDestroy(line);
}

TEST_F(GmMissionStatusTest, TheScoreBoxesShowOnlyWithoutTheRedirectAndPartyWaitLines) {
    const uint32_t status = Status();
    // The boxes are a child of the window from its creation; the lines only show or hide them, so
    // this id stays good for the whole test.
    const uint32_t score = FrameGetChild(status, GM_MISSION_STATUS_CHILD_SCORE);
    ASSERT_TRUE(score);
    EXPECT_TRUE(FrameIsShown(score));
    // Looks the line up each time, because lines come and go with the messages and a kept id could
    // name a destroyed frame.
    auto line = [&](uint32_t code) { return FrameGetChild(status, code); };

    const std::wstring clockText = Coded(L"Match");
    UiMsgMissionClock clock = {1, 0, clockText.c_str()};
    FrameBroadcastMsg(UI_MSG_MISSION_CLOCK_CHANGED, &clock, nullptr);
    ASSERT_TRUE(line(GM_MISSION_STATUS_CHILD_CLOCK));
    EXPECT_TRUE(FrameGetChild(line(GM_MISSION_STATUS_CHILD_CLOCK), GM_MISSION_LINE_CHILD_CLOCK));
    EXPECT_TRUE(FrameIsShown(score)) << "the clock line leaves the boxes";

    const std::wstring wait = Coded(L"Waiting for the other team");
    // The flags choose the line's buttons one by one: the first and the tournament button are
    // asked for and appear, and the start button, not asked for, must be absent.
    StatusLine(wait, UI_MISSION_LINE_FIRST_BUTTON | UI_MISSION_LINE_TOURNAMENT_BUTTON, 7, 45);
    const uint32_t partyWait = line(GM_MISSION_STATUS_CHILD_PARTY_WAIT);
    ASSERT_TRUE(partyWait);
    EXPECT_FALSE(FrameIsShown(score));
    EXPECT_TRUE(FrameGetChild(partyWait, GM_MISSION_LINE_CHILD_FIRST) &&
                FrameGetChild(partyWait, GM_MISSION_LINE_CHILD_TOURNAMENT) &&
                !FrameGetChild(partyWait, GM_MISSION_LINE_CHILD_START));

    const std::wstring transfer = Coded(L"Transferring");
    // Unlike the party-wait line, this message carries no button flags, and its line still gets a
    // start button. It has no clock either.
    UiMsgPartyRedirectStatus redirect = {transfer.c_str(), 1, 0};
    FrameBroadcastMsg(UI_MSG_PARTY_REDIRECT_STATUS, &redirect, nullptr);
    ASSERT_TRUE(line(GM_MISSION_STATUS_CHILD_REDIRECT)) << "three lines at once are kept";
    EXPECT_TRUE(line(GM_MISSION_STATUS_CHILD_PARTY_WAIT) && line(GM_MISSION_STATUS_CHILD_CLOCK));
    EXPECT_TRUE(FrameGetChild(line(GM_MISSION_STATUS_CHILD_REDIRECT), GM_MISSION_LINE_CHILD_START));
    EXPECT_FALSE(FrameGetChild(line(GM_MISSION_STATUS_CHILD_REDIRECT), GM_MISSION_LINE_CHILD_CLOCK));
    FrameMeasureSize(status, {1000, 1000});   // laid out without a fault

    // A status line with no flags, value or seconds takes the party-wait line down. The boxes stay
    // hidden, because each of the two lines alone is enough to hide them.
    StatusLine(L"", 0, 0, 0);
    EXPECT_FALSE(line(GM_MISSION_STATUS_CHILD_PARTY_WAIT));
    EXPECT_FALSE(FrameIsShown(score)) << "the redirect line remains";
    // The state message takes the address of a word, and 0 there removes the redirect line.
    uint32_t off = 0;
    FrameBroadcastMsg(UI_MSG_PARTY_REDIRECT_STATE, &off, nullptr);
    EXPECT_FALSE(line(GM_MISSION_STATUS_CHILD_REDIRECT));
    EXPECT_TRUE(FrameIsShown(score)) << "back as the last of the two goes, the clock line still there";
    EXPECT_TRUE(line(GM_MISSION_STATUS_CHILD_CLOCK));
    // The clock line has a message of its own for removal; the two removals above left it
    // standing.
    FrameBroadcastMsg(UI_MSG_MISSION_CLOCK_REMOVED, nullptr, nullptr);
    EXPECT_FALSE(line(GM_MISSION_STATUS_CHILD_CLOCK));
    FrameDestroy(status);
}

// Laid out, the clock line stands at the bottom and the score boxes,
// centred, above it with their boxes in view.
TEST_F(GmMissionStatusTest, TheScoreBoxesStandAboveTheClockLine) {
    const uint32_t     status = Status();
    const std::wstring clockText = Coded(L"Match"), value = Coded(L"3"), label = Coded(L"Kills");
    UiMsgMissionClock  clock = {0, 0, clockText.c_str()};
    FrameBroadcastMsg(UI_MSG_MISSION_CLOCK_CHANGED, &clock, nullptr);
    UiMsgScoreBoxSet box = {1, {0, 0, label.c_str(), 0xFFFFFFFF, value.c_str(), 0xFFFFFFFF, 18, 1}};
    FrameBroadcastMsg(UI_MSG_SCORE_BOX_SET, &box, nullptr);
    // The order matters: measure, give the window that size, run the layout pass, and only then
    // read rectangles, which are not up to date before the pass. The window must be at least as
    // wide as the score boxes' 466 units.
    const FrameSize wanted = FrameMeasureSize(status, {0, 0});
    EXPECT_GE(wanted.width, 466.0f);
    FrameSetRect(status, {0, 0}, wanted);
    FrameRectLayoutPass();
    const FrameRect score = FrameGetRect(FrameGetChild(status, GM_MISSION_STATUS_CHILD_SCORE));
    const FrameRect line = FrameGetRect(FrameGetChild(status, GM_MISSION_STATUS_CHILD_CLOCK));
    const FrameRect cell = FrameGetRect(FrameGetChild(FrameGetChild(status, GM_MISSION_STATUS_CHILD_SCORE), 1));
    EXPECT_FLOAT_EQ(466, score.right - score.left);
    // Heights are top minus bottom because y grows upwards here. The same direction makes the
    // boxes' bottom equal the line's top plus 10 when they stand above it.
    EXPECT_GT(line.top - line.bottom, 0);
    EXPECT_NEAR(line.top + 10, score.bottom, 0.01) << "10 units above the line";
    EXPECT_GT(cell.right - cell.left, 0) << "the box has its cell";
    EXPECT_GE(cell.left, score.left);
    EXPECT_LE(cell.top, score.top);
    FrameDestroy(status);
}

TEST_F(GmMissionStatusTest, TheLeaderNeverSeesTheLeaderWait) {
    const uint32_t status = Status();
    const uint32_t one = 1, zero = 0;
    // As leader, both routes to the wait are tried, the message sent straight to the window and
    // the party's broadcast, and neither may make the line.
    OwnParty(5, true);
    FrameSendMsg(status, GM_MISSION_STATUS_MSG_LEADER_WAIT, (void*)&one, nullptr);
    FrameBroadcastMsg(UI_MSG_PARTY_QUEUE_CHANGED, (void*)&one, nullptr);
    EXPECT_FALSE(FrameGetChild(status, GM_MISSION_STATUS_CHILD_REDIRECT));

    // The same party with the leader flag cleared: only the role changes, so the line that now
    // appears is due to it alone. It takes the redirect line's place and has a text but no clock.
    OwnParty(5, false);
    FrameBroadcastMsg(UI_MSG_PARTY_QUEUE_CHANGED, (void*)&one, nullptr);
    const uint32_t wait = FrameGetChild(status, GM_MISSION_STATUS_CHILD_REDIRECT);
    ASSERT_TRUE(wait) << "a member waits for the leader, named or not";
    EXPECT_TRUE(FrameGetChild(wait, GM_MISSION_LINE_CHILD_TEXT));
    EXPECT_FALSE(FrameGetChild(wait, GM_MISSION_LINE_CHILD_CLOCK));
    // The queue's word is passed by address, and 0 ends the wait.
    FrameBroadcastMsg(UI_MSG_PARTY_QUEUE_CHANGED, (void*)&zero, nullptr);
    EXPECT_FALSE(FrameGetChild(status, GM_MISSION_STATUS_CHILD_REDIRECT));
    FrameDestroy(status);
}

TEST_F(GmMissionStatusTest, ButtonsHandBackTheValueAndTheTournamentButtonFollowsItsWindow) {
    const uint32_t     listener = FrameCreate(0, 0, 7, ListenerProc, nullptr, nullptr);
    const std::wstring text = Coded(L"Ready?");
    // Asks for all three buttons, with 42 as the value they hand back and no timer.
    const uint32_t     line = Line({0, GM_MISSION_LINE_FIRST_BUTTON | GM_MISSION_LINE_START_BUTTON |
                                         GM_MISSION_LINE_TOURNAMENT_BUTTON | GM_MISSION_LINE_TIP_LOOK,
                                     text.c_str(), GM_MISSION_TIMER_NONE, 42});
    // Hands the line the notification its button would send for a click. The child is looked up on
    // every press, so the helper still works after a button has been rebuilt.
    auto press = [&](uint32_t code) {
        FrameNotifyMsg n = {};
        n.childId = FrameGetChild(line, code);
        n.childCode = code;
        n.notifyId = CTLBTN_NOTIFY_CLICKED;
        FrameMsgDispatch(FrameLookup(line), FRAME_MSG_NOTIFY, &n, nullptr);
    };
    press(GM_MISSION_LINE_CHILD_FIRST);
    press(GM_MISSION_LINE_CHILD_TOURNAMENT);
    // The order of the presses is checked as well as the value. The first button passes the
    // address of 42 and the third passes 42 itself, and the listener reads both as 42.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{UI_MSG_MISSION_STATUS_BUTTON_FIRST, 42},
                                                          {UI_MSG_MISSION_STATUS_BUTTON_THIRD, 42}}),
              s_heard);
    // The listener is not registered for what this button does, so only its disabled state is
    // checked, which keeps a second press from counting.
    press(GM_MISSION_LINE_CHILD_START);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(line, GM_MISSION_LINE_CHILD_START))) << "pressed once";

    const uint32_t tournament = FrameGetChild(line, GM_MISSION_LINE_CHILD_TOURNAMENT);
    EXPECT_TRUE(FrameIsEnabled(tournament));
    const uint32_t shown = 1, gone = 0;
    // The broadcast reaches a button that already exists: 1 disables it and 0 enables it again,
    // without a new record being applied.
    FrameBroadcastMsg(UI_MSG_TOURNAMENT_WINDOW_SHOWN, (void*)&shown, nullptr);
    EXPECT_FALSE(FrameIsEnabled(tournament));
    FrameBroadcastMsg(UI_MSG_TOURNAMENT_WINDOW_SHOWN, (void*)&gone, nullptr);
    EXPECT_TRUE(FrameIsEnabled(tournament));

    // No shown message is sent this time, and the last one said the window was gone. The button
    // made by the new record can therefore be disabled only through the answer to the query.
    const uint32_t                  window = FrameCreate(0, 0, 8, OpenTournamentProc, nullptr, nullptr);
    const GmMissionStatusLineRecord again = {0, GM_MISSION_LINE_TOURNAMENT_BUTTON, text.c_str(), GM_MISSION_TIMER_NONE, 1};
    FrameSendMsg(line, GM_MISSION_LINE_MSG_APPLY, (void*)&again, nullptr);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(line, GM_MISSION_LINE_CHILD_TOURNAMENT)))
        << "made disabled while the tournament window is open";
    FrameDestroy(window);
    FrameDestroy(line);
    FrameDestroy(listener);
}

}  // namespace
