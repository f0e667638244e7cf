// The posse roster on real frames over the real character, mission and
// party clients: which dolls it shows, the one selection every roster
// shares, and the doll sizes of its layout.
#include "../../../../engine/frame/FrameTestSupport.h"
#include "../../../pref/PrefTestSupport.h"

#include "base/rtl/Prop.h"
#include "net/msg/Msg.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/game/GmAgentDoll.h"
#include "sk/ui/game/GmPosseRoster.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcTestRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {
// The last backdrop colour and highlight flag each doll frame was given.
std::map<uint32_t, uint32_t> s_color, s_lit;
}  // namespace

// The doll inside the roster, as the roster drives it.
uint32_t GmAgentDollProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // A background message carries a pointer to the colour, so a null param leaves the last
    // recorded colour in place.
    if (hdr->msgId == AGENT_DOLL_MSG_BACKGROUND && param)
        s_color[hdr->frameId] = *(const uint32_t*)param;
    // Unlike the background message, this one carries the flag itself in the pointer-sized param
    // and nothing is dereferenced. A zero therefore counts as "highlight off" and is recorded too.
    if (hdr->msgId == AGENT_DOLL_MSG_ART_2)
        s_lit[hdr->frameId] = (uint32_t)(uintptr_t)param;
    // Messages from FRAME_MSG_EX upwards end here with 0; the lower ones still need the default
    // handling to behave as a normal frame.
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

namespace {

constexpr uint32_t PLAYER = 1, OTHER_PLAYER = 2, AGENT = 10, HERO_A = 40, HERO_B = 41, FOREIGN_HERO = 42;
constexpr uint32_t PARTY = 5;
// The backdrop colour Lit() expects on the selected doll.
constexpr uint32_t COLOR_SELECTED = 0xFFF0D050;

// File scope keeps the session alive from SetUp, which hands out its address, until TearDown sets
// null.
CharCliSession s_session;
std::vector<uint32_t> s_notified;   // the agents the roster's parent was told of

uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // Only the selection notice is recorded, one entry per notification, so repeats and their
        // order can be checked.
        if (n->notifyId == GM_POSSE_NOTIFY_SELECTED)
            s_notified.push_back((uint32_t)n->param);
    }
    return FrameDefProc(hdr, param, result);
}

void Party(const CGcRecord& record) { PartyCliDispatch(record.Bytes().data(), nullptr); }
// The owner field decides whether the roster gives the hero a doll: PLAYER's heroes appear,
// OTHER_PLAYER's do not.
CGcRecord HeroJoin(uint32_t agent, uint32_t owner, uint32_t hero) {
    return CGcRecord(455).U32(PARTY).U32(agent).U32(owner).U32(hero).U32(20);
}

class GmPosseRosterTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        PrefTestReset();
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        s_color.clear();
        s_lit.clear();
        s_notified.clear();
        uint32_t maxBytes = 0;
        m_channel = MsgChannelAcquire(0, nullptr, &maxBytes);
        MissionCliStartup();
        Enter(PLAYER);
        // Starting from the current session and replacing one hook leaves its other hooks as they
        // were.
        s_session = CharCliGetSession();
        s_session.missionGetPlayerId = [] { return PLAYER; };
        CharCliSetSession(&s_session);
        CharClient::CharacterData data = {};
        CharCliOnPlayerSet(PLAYER, AGENT, data, L"Hero");
        PartyCliReset();
        // The roster learns of joins and removals through frame broadcasts, so the party client's
        // notices are passed on to the frames. TearDown takes this off again before it resets the
        // client.
        PartyCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        Party(CGcRecord(439).U32(PARTY).U32(1));
        m_parent = FrameCreate(0, 0, 1, ParentProc, nullptr, nullptr);
    }
    void TearDown() override {
        // The frames go first, while the clients and the property context they work with are still
        // set up.
        FrameDestroy(m_parent);
        PartyCliSetBroadcastProc(nullptr);
        PartyCliReset();
        CharCliOnPlayerClear(PLAYER);
        CharCliSetSession(nullptr);
        // Player 0 sends the row in its "no mission, no map" form. It must run before the channel
        // is released, because Enter() looks its handler up there.
        Enter(0);
        MissionCliShutdown();
        if (m_channel)
            MsgChannelRelease(m_channel);
        FrameTest::TearDown();
        // The context stays current through the base teardown and is unset before it is destroyed.
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    // Plays the mission client's row 414 through the channel's own receive table. Without a
    // channel or a handler it does nothing, so a missing registration shows up only in later
    // expectations.
    void Enter(uint32_t player) {
        const MsgRecvDef* row = m_channel ? MsgChannelGetRecvMsg(m_channel, 414) : nullptr;
        uint32_t record[16] = {414, 1, player ? 12u : MISSION_NONE, player ? 0u : MISSION_MAP_NONE, player, 0};
        if (row && row->dispatch)
            row->dispatch(record, nullptr);
    }
    // Rosters that live side by side under the one parent need different codes.
    uint32_t Roster(uint32_t code = 2) {
        return FrameCreate(m_parent, 0, code, GmPosseRosterProc, nullptr, nullptr);
    }
    static uint32_t Selected(uint32_t roster) {
        // Stays 0 if the roster gives no answer, which equals none of the agents used here.
        uint32_t agent = 0;
        FrameSendMsg(roster, GM_POSSE_MSG_GET_AGENT, nullptr, &agent);
        return agent;
    }
    // The child codes in sibling order: an agent's doll as its agent id,
    // a placeholder as 1000 + its code.
    static std::vector<uint32_t> Row(uint32_t roster) {
        std::vector<uint32_t> row;
        for (uint32_t c = FrameGetRelative(roster, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(roster, FRAME_REL_NEXT_SIBLING, c)) {
            uint32_t code = FrameGetChildCode(c);
            // With an agent id of 10 the doll's code is GM_POSSE_CHILD_DOLL_FIRST + 10 and gives
            // 10; a placeholder with code 3 gives 1003. The offset keeps the two kinds apart.
            row.push_back(code >= GM_POSSE_CHILD_DOLL_FIRST ? code - GM_POSSE_CHILD_DOLL_FIRST : 1000 + code);
        }
        return row;
    }
    // An agent without a doll is not lit, and a doll must have both the flag and the colour. A
    // doll that was never told either reads as 0 from the maps and fails.
    static bool Lit(uint32_t roster, uint32_t agent) {
        uint32_t doll = FrameGetChild(roster, GM_POSSE_CHILD_DOLL_FIRST + agent);
        return doll && s_lit[doll] == 1 && s_color[doll] == COLOR_SELECTED;
    }

    PropContext* m_context = nullptr;
    MsgChannel*  m_channel = nullptr;
    uint32_t     m_parent = 0;
};

// The width is shared evenly and then capped: 270 / 8 = 33.75 wide and 33.75 * 1.5 = 50.625 high,
// while 500 / 8 = 62.5 is cut to 45. A negative width or no dolls at all must give a zero size.
TEST(GmPosseRosterSize, DollsAreAtMost45WideAndHalfAgainAsHigh) {
    struct Case {
        uint32_t dolls;
        float    width, dollWidth, dollHeight;
    } cases[] = {
        {8, 270.0f, 33.75f, 50.625f},
        {8, 500.0f, 45.0f, 67.5f},
        {8, 360.0f, 45.0f, 67.5f},
        {3, 90.0f, 30.0f, 45.0f},
        {8, -40.0f, 0.0f, 0.0f},
        {0, 300.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        FrameSize d = GmPosseRosterDollSize(c.dolls, c.width);
        EXPECT_FLOAT_EQ(c.dollWidth, d.width) << c.dolls << " in " << c.width;
        EXPECT_FLOAT_EQ(c.dollHeight, d.height) << c.dolls << " in " << c.width;
    }
}

TEST_F(GmPosseRosterTest, APlayerWithoutHeroesSeesTheOwnDollAndSevenPlaceholders) {
    uint32_t roster = Roster();
    EXPECT_EQ((std::vector<uint32_t>{AGENT, 1000, 1001, 1002, 1003, 1004, 1005, 1006}), Row(roster));
    EXPECT_EQ(AGENT, Selected(roster));
    EXPECT_TRUE(Lit(roster, AGENT));
    // Measured for 270, eight dolls of 33.75 fill the whole width, and the height offered, 400, is
    // cut to one doll's height.
    FrameSize size = FrameMeasureSize(roster, FrameSize{270.0f, 400.0f});
    EXPECT_FLOAT_EQ(270.0f, size.width);
    EXPECT_FLOAT_EQ(50.625f, size.height);
}

TEST_F(GmPosseRosterTest, OwnHeroesJoinAndLeaveTheRowWhichKeepsEightDolls) {
    // This hero is in the party before the roster exists, so its doll must come from the party
    // client's state; the next two arrive as notices to a living roster.
    Party(HeroJoin(HERO_A, PLAYER, 3));
    uint32_t roster = Roster();
    Party(HeroJoin(FOREIGN_HERO, OTHER_PLAYER, 5));
    Party(HeroJoin(HERO_B, PLAYER, 4));
    EXPECT_EQ((std::vector<uint32_t>{AGENT, HERO_A, HERO_B, 1000, 1001, 1002, 1003, 1004}), Row(roster));
    // The hero leaves, the later one moves up, and a sixth placeholder fills the row to eight
    // again.
    Party(CGcRecord(456).U32(PARTY).U32(HERO_A).U32(1));
    EXPECT_EQ((std::vector<uint32_t>{AGENT, HERO_B, 1000, 1001, 1002, 1003, 1004, 1005}), Row(roster));
    // A party notice for an unchanged party must neither double the dolls nor change their order.
    FrameBroadcastMsg(UI_MSG_PARTY_JOINED, nullptr, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{AGENT, HERO_B, 1000, 1001, 1002, 1003, 1004, 1005}), Row(roster));
}

TEST_F(GmPosseRosterTest, ASelectionInOneRosterIsTheSelectionOfEveryRoster) {
    Party(HeroJoin(HERO_A, PLAYER, 3));
    Party(HeroJoin(HERO_B, PLAYER, 4));
    uint32_t first = Roster(2), second = Roster(3);
    // The agent id travels as the param's value, not as a pointer to it.
    FrameSendMsg(first, GM_POSSE_MSG_SELECT, (void*)(uintptr_t)HERO_A, nullptr);
    EXPECT_EQ(HERO_A, Selected(second));
    EXPECT_TRUE(Lit(second, HERO_A));
    EXPECT_FALSE(Lit(second, AGENT));
    // A click on a doll (its mouse-down notification) selects its agent.
    FrameNotifyParent(FrameGetChild(second, GM_POSSE_CHILD_DOLL_FIRST + HERO_B), AGENT_DOLL_NOTIFY_MOUSE_DOWN, 0, 0);
    EXPECT_EQ(HERO_B, Selected(first));
    EXPECT_TRUE(Lit(first, HERO_B));
    EXPECT_FALSE(Lit(first, HERO_A));
    // Two selections seen by two rosters make four notices. The check stands before the removal
    // below, which changes the selection again.
    EXPECT_EQ((std::vector<uint32_t>{HERO_A, HERO_A, HERO_B, HERO_B}), s_notified) << "each roster tells its parent once";
    // Removing the selected hero selects the controlled character.
    Party(CGcRecord(456).U32(PARTY).U32(HERO_B).U32(1));
    EXPECT_EQ(AGENT, Selected(first));
    EXPECT_EQ(AGENT, Selected(second));
    EXPECT_TRUE(Lit(second, AGENT));
}

TEST_F(GmPosseRosterTest, TheSelectionEndsWithTheLastRoster) {
    Party(HeroJoin(HERO_A, PLAYER, 3));
    uint32_t first = Roster(2);
    FrameSendMsg(first, GM_POSSE_MSG_SELECT, (void*)(uintptr_t)HERO_A, nullptr);
    // Created after the selection was made, so it has to take it over rather than begin with the
    // controlled character.
    uint32_t second = Roster(3);
    EXPECT_EQ(HERO_A, Selected(second)) << "a new roster takes the common selection";
    FrameDestroy(first);
    FrameDestroy(second);
    // The hero is still in the party here, so falling back to AGENT shows that the selection
    // itself was dropped with the last roster.
    EXPECT_EQ(AGENT, Selected(Roster(4))) << "after the last roster the controlled character again";
}

TEST_F(GmPosseRosterTest, HeroNoticesForAgentsWithoutDollsChangeNothing) {
    uint32_t roster = Roster();
    const std::vector<uint32_t> before = Row(roster);
    // An agent id beyond the dolls' codes, and one already shown.
    PartyCliHero big = {GM_POSSE_CHILD_DOLL_TERM, PLAYER, 7}, again = {AGENT, PLAYER, 8};
    for (PartyCliHero* hero : {&big, &again}) {
        PartyCliHeroAddedMsg added = {0, &hero->agent};
        FrameBroadcastMsg(UI_MSG_PARTY_HERO_ADDED, &added, nullptr);
    }
    // Removal of agents that have no doll: unknown, zero and too large.
    for (uint32_t agent : {99u, 0u, (uint32_t)GM_POSSE_CHILD_DOLL_TERM}) {
        // The removed agent stands second in the row, its owner third.
        uint32_t removed[4] = {0, agent, PLAYER, 3};
        FrameBroadcastMsg(UI_MSG_PARTY_HERO_REMOVED, removed, nullptr);
    }
    // Selecting an agent without a doll must leave the selection alone, and selecting the agent
    // already selected must change nothing either.
    FrameSendMsg(roster, GM_POSSE_MSG_SELECT, (void*)(uintptr_t)GM_POSSE_CHILD_DOLL_TERM, nullptr);
    FrameSendMsg(roster, GM_POSSE_MSG_SELECT, (void*)(uintptr_t)AGENT, nullptr);
    EXPECT_EQ(before, Row(roster));
    EXPECT_EQ(AGENT, Selected(roster));
}

}  // namespace
