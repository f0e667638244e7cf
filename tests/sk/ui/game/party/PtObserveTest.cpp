// The observer's party panels over the mission client's teams: the switch's
// one button per team, its pop-out request and layout, the panel's roster
// that follows the chosen team, and the strip of ranked teams' rosters with
// its slots, its freeze under the mouse and its unchanged rankings.
#include "PtTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "sk/char/CharCliTypes.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/game/party/PtFrame.h"
#include "sk/ui/game/party/PtObserve.h"
#include "sk/ui/msg/UiMsg.h"
#include "engine/text/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

std::vector<Words> s_notes;   // the parent's notifications {id, param, the pop-out's party}

// Takes notifications 6 and up itself and returns 0, so they never reach FrameDefProc; lower ids
// do. Notification 6 carries the shown party's id as its value.
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param && ((const FrameNotifyMsg*)param)->notifyId >= 6) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        Words w = {n->notifyId, (uint32_t)n->param};
        // Notification 7's value is a pointer, cut to 32 bits in the second word, so the party is
        // read out here as a third word that a test can compare.
        if (n->notifyId == 7 && n->param)
            w.push_back(((const PtObservePopOut*)n->param)->party);
        s_notes.push_back(w);
        return 0;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

constexpr uint32_t TEAM_RED = 1, TEAM_BLUE = 2, TEAM_GOLD = 3;
// Party ids, chosen apart from the team ids. A button's child code is its party plus 1, because 0
// is the pop-out button: code 22 is RED_A's button, not RED_B's.
constexpr uint32_t RED_A = 21, RED_B = 22, BLUE = 31, GOLD = 41;

TEST(PtObserveRules, SwitchRowsAndStripSlots) {
    const FrameSize wide = PtObserveSwitchMeasure({RED_A + 1, BLUE + 1, 0}, 200);
    EXPECT_EQ(106.0f, wide.width);
    EXPECT_EQ(24.0f, wide.height);
    // The narrow result, 74, is still wider than the 50 offered, so the measure is not clamped to
    // the width it gets.
    const FrameSize narrow = PtObserveSwitchMeasure({RED_A + 1, BLUE + 1, 0}, 50);
    EXPECT_EQ(74.0f, narrow.width);
    EXPECT_EQ(49.0f, narrow.height) << "a second row";
    // The rows agree with width / 220 rounded up and capped by the number of parties: 1000 / 220
    // is about 4.5, giving 5, or 3 when there are only 3 parties. 220 and 221 straddle the step
    // from one slot to two.
    const struct {
        float    width;
        uint32_t parties, shown;
    } slots[] = {{1000, 8, 5}, {1000, 3, 3}, {220, 4, 1}, {221, 4, 2}, {0, 3, 0}};
    for (const auto& s : slots)
        EXPECT_EQ(s.shown, PtObservedStripSlots(s.width, s.parties)) << s.width << "/" << s.parties;
}

class PtObserveTest : public PtPartyTest {
protected:
    void SetUp() override {
        EnterMission(12, MISSION_MAP_GAME);
        StartPartyClient(false);
        // All names are pushed before any c_str() is taken below, since a growing vector may move
        // its strings and leave earlier pointers dangling.
        for (const wchar_t* name : {L"Red", L"Red two", L"Blue", L"Gold"})
            m_names.push_back(TextEncode(8, {TextParam(TEXT_PARAM_STR1, name)}));
        // Order matters within a team: RED_A comes before RED_B, so it is the party that stands
        // for the red team in the tests.
        const MissionCliTeamPartyForTest parties[] = {
            {TEAM_RED, RED_A, m_names[0].c_str(), 0, 0, 7, 1},
            {TEAM_RED, RED_B, m_names[1].c_str(), 0, 0, 7, 1},
            {TEAM_BLUE, BLUE, m_names[2].c_str(), 0, 0, 7, 2},
            {TEAM_GOLD, GOLD, m_names[3].c_str(), 0, 0, 7, 3},
        };
        MissionCliSetTeamsForTest(parties, 4);
        m_parent = FrameCreate(0, 0, 40, ParentProc, nullptr, nullptr);
        // The list is shared by the whole file, so notes from an earlier test would otherwise
        // remain.
        s_notes.clear();
    }
    void TearDown() override {
        // The frames go first, while the teams and the party client they show still exist.
        FrameDestroy(m_parent);
        MissionCliSetTeamsForTest(nullptr, 0);
        StopPartyClient();
        LeaveMission();
    }
    static void Size(uint32_t frame, float w, float h) {
        FrameSizeMsg size = {w, h, {}};
        FrameMsgDispatch(FrameLookup(frame), FRAME_MSG_SIZE, &size, nullptr);
    }
    // Broadcasts team ids in ranked order. The record and its ids live only for the duration of
    // the call; an empty list sends a count of 0.
    static void Ranked(const Words& tokens) {
        PtObservedRanking r = {(uint32_t)tokens.size(), tokens.data()};
        FrameBroadcastMsg(UI_MSG_OBSERVER_TEAMS_RANKED, &r, nullptr);
    }
    std::vector<std::wstring> m_names;   // the parties' coded names
    static Words StripParties(uint32_t strip) {
        uint32_t ids[16];
        return Words(ids, ids + PtObservedStripGetParties(strip, ids, 16));
    }
};

TEST_F(PtObserveTest, EachTeamGetsOneButtonAndTheChosenTeamsRosterShows) {
    const uint32_t panel = FrameCreate(m_parent, 0, PT_FRAME_CHILD_OBSERVE, PtObserveProc, nullptr, nullptr);
    const uint32_t sw = FrameGetChild(panel, 0);
    EXPECT_NE(0u, FrameGetChild(sw, RED_A + 1));
    EXPECT_EQ(0u, FrameGetChild(sw, RED_B + 1)) << "a team's second party has no button";
    EXPECT_NE(0u, FrameGetChild(sw, BLUE + 1));
    EXPECT_NE(0u, FrameGetChild(sw, 0)) << "the pop-out button";
    EXPECT_TRUE(CtlBtnGetChecked(FrameGetChild(sw, RED_A + 1)));
    // Exactly one note is expected from creation alone, before any button is touched.
    EXPECT_EQ((std::vector<Words>{{6, RED_A}}), s_notes) << "the first team's party is shown";
    const uint32_t roster = FrameGetChild(panel, 1);
    ASSERT_NE(0u, roster);

    s_notes.clear();
    // The notification is sent in the button's name without a press, so the checks moving from Red
    // to Blue are the switch's own work.
    FrameNotifyParent(FrameGetChild(sw, BLUE + 1), CTLBTN_NOTIFY_CHECKED, 0, 0);
    EXPECT_FALSE(CtlBtnGetChecked(FrameGetChild(sw, RED_A + 1)));
    EXPECT_TRUE(CtlBtnGetChecked(FrameGetChild(sw, BLUE + 1)));
    EXPECT_FALSE(FrameIsValid(roster)) << "the roster is made anew";
    EXPECT_NE(0u, FrameGetChild(panel, 1));
    FrameNotifyParent(FrameGetChild(sw, 0), CTLBTN_NOTIFY_CLICKED, 0, 0);
    ASSERT_EQ(2u, s_notes.size());
    EXPECT_EQ((Words{6, BLUE}), s_notes[0]);
    EXPECT_EQ(7u, s_notes[1][0]);
    EXPECT_EQ(BLUE, s_notes[1][2]) << "the pop-out carries the shown team";

    // A new party window for the pop-out shows the same team.
    const uint32_t other = FrameCreate(m_parent, 0, 3, PtObserveProc, nullptr, nullptr);
    // Creating a panel already reports the first team's party, so that note is dropped and only
    // the answer to message 71 is compared.
    s_notes.clear();
    const PtObservePopOut out = {0, 0, 24, 24, BLUE};
    FrameSendMsg(other, 71, (void*)&out, nullptr);
    EXPECT_EQ((std::vector<Words>{{6, BLUE}}), s_notes);
    EXPECT_TRUE(CtlBtnGetChecked(FrameGetChild(FrameGetChild(other, 0), BLUE + 1)));
}

TEST_F(PtObserveTest, TheStripShowsOneRosterPerSlotAndHoldsStillUnderTheMouse) {
    const uint32_t strip = FrameCreate(m_parent, 0, 0, PtObservedStripProc, nullptr, nullptr);
    EXPECT_FALSE(FrameIsShown(strip)) << "nothing ranked yet";
    // Red has two parties and gives only its first; 99 matches no team from SetUp. The rest keep
    // the ranking's order.
    Ranked({TEAM_GOLD, TEAM_RED, TEAM_BLUE, 99});
    EXPECT_TRUE(FrameIsShown(strip));
    EXPECT_EQ((Words{GOLD, RED_A, BLUE}), StripParties(strip)) << "first parties; a team without one is left out";
    Size(strip, 440, 100);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(strip, GOLD + 0x1000000)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(strip, RED_A + 0x1000000)));
    // The strip still lists all three parties; the width limits only which of them get a roster
    // frame.
    EXPECT_EQ(0u, FrameGetChild(strip, BLUE + 0x1000000)) << "two slots in 440";

    // Under the mouse the ranking is not followed.
    FrameMsgDispatch(FrameLookup(strip), FRAME_MSG_MOUSE_FOCUS_CHANGED, (void*)&strip, nullptr);
    // The focus message points at the id of the frame under the mouse, here the strip itself, so
    // this ranking must leave the list as it was.
    Ranked({TEAM_BLUE});
    EXPECT_EQ((Words{GOLD, RED_A, BLUE}), StripParties(strip));
    // Id 0 means the mouse is over no frame, which ends the freeze; the next ranking is followed
    // again.
    const uint32_t none = 0;
    FrameMsgDispatch(FrameLookup(strip), FRAME_MSG_MOUSE_FOCUS_CHANGED, (void*)&none, nullptr);
    Ranked({TEAM_BLUE, TEAM_GOLD});
    Size(strip, 440, 100);
    EXPECT_EQ((Words{BLUE, GOLD}), StripParties(strip));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(strip, RED_A + 0x1000000))) << "no longer ranked";
    // An empty ranking hides the strip again, as before the first one.
    Ranked({});
    EXPECT_FALSE(FrameIsShown(strip));
}

// The display of observed parties makes its strip when the party client
// holds a team's party; one made after that makes it at once.
TEST_F(PtObserveTest, TheObservedDisplayMakesItsStripOnceATeamsPartyArrives) {
    const uint32_t early = FrameCreate(m_parent, 0, 5, PtObservedHudProc, nullptr, nullptr);
    // SetUp gave the mission client its teams, yet there is no strip: the display waits for the
    // party client to hold one of those parties.
    EXPECT_EQ(0u, FrameGetChild(early, 0)) << "no team's party yet";
    // The record names RED_A, which the mission client knows as a team's party; that match is what
    // brings the strip, with no ranking broadcast.
    const CGcRecord player = CGcRecord(452).U32(RED_A).U32(11).Str(L"Thorn Vale", 20).U32(0).U32(0);
    PartyCliDispatch(player.Bytes().data(), nullptr);
    EXPECT_NE(0u, FrameGetChild(early, 0));
    const uint32_t late = FrameCreate(m_parent, 0, 6, PtObservedHudProc, nullptr, nullptr);
    EXPECT_NE(0u, FrameGetChild(late, 0)) << "made after the party came";
}

}  // namespace
