// The party roster and its entries over the real party client, whose rows
// the tests feed and whose broadcasts reach the frames: arrival order,
// counts and the empty / non-empty notification, selection routing (a hero
// by its owner's entry, incoming invitations one after another), the pets'
// header, the seven hero places of a player entry, and the party window's
// content and title by map kind.
#include "PtTestBase.h"

#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "sk/ui/game/party/PtButton.h"
#include "sk/ui/game/party/PtEntries.h"
#include "sk/ui/game/party/PtFrame.h"
#include "sk/ui/game/party/PtPanels.h"
#include "sk/ui/game/party/PtRoster.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcTestRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

// The roster's notifications to its parent: {6, 0 or 1} and {7, type,
// active, id}.
std::vector<Words> s_notes;

uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId == PT_ROSTER_NOTIFY_MEMBERS)
            s_notes.push_back({6, (uint32_t)n->param});
        else if (n->notifyId == PT_ROSTER_NOTIFY_SELECTION && n->param) {
            const PtSelection* s = (const PtSelection*)n->param;
            s_notes.push_back({7, s->memberType, s->active, s->id});
        }
        return 0;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

using pttest::Join;
using pttest::Pair;
using pttest::Row;
CGcRecord Hero(uint32_t party, uint32_t agent, uint32_t owner) {
    return CGcRecord(455).U32(party).U32(agent).U32(owner).U32(3).U32(20);
}

constexpr uint32_t PARTY = 5, OTHER = 8, MISSION = 12;

class PtRosterTest : public PtPartyTest {
protected:
    void SetUp() override {
        EnterMission(MISSION, MISSION_MAP_GAME);
        StartPartyClient(false);
        Row(CGcRecord(439).U32(PARTY).U32(1));
        m_parent = FrameCreate(0, 0, 40, ParentProc, nullptr, nullptr);
        s_notes.clear();
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        StopPartyClient();
        LeaveMission();
    }
    uint32_t Roster(uint32_t styles = 0, uint32_t party = 0) {
        return FrameCreate(m_parent, styles, 0, PtRosterProc, (const void*)(uintptr_t)party, nullptr);
    }
    // A list's item codes, first to last.
    static Words Items(uint32_t roster, uint32_t list) {
        Words    codes;
        uint32_t frame = FrameGetChild(roster, list);
        for (uint32_t c = frame ? CtlFrameListGetRelatedItem(frame, CTL_FRAMELIST_FIRST, 0, nullptr) : 0; c;
             c = CtlFrameListGetRelatedItem(frame, CTL_FRAMELIST_AFTER, c, nullptr))
            codes.push_back(c);
        return codes;
    }
    static PtSelection Selection(uint32_t roster) {
        PtSelection s = {};
        FrameSendMsg(roster, PT_ROSTER_MSG_GET_SELECTION, nullptr, &s);
        return s;
    }
    // A click on an entry's name label, as the label reports it.
    static void ClickName(uint32_t entry) {
        FrameNotifyParent(FrameGetChild(entry, PT_ENTRY_CHILD_NAME), 6, 1, 0);
    }
};

TEST_F(PtRosterTest, MembersKeepArrivalOrderAndTheParentHearsWhenTheRosterFillsAndEmpties) {
    uint32_t roster = Roster();
    const struct {
        CGcRecord row;
        Words     players, henchmen;
        uint32_t  total;
        std::vector<Words> notes;
    } steps[] = {
        {Join(PARTY, 3), {3}, {}, 1, {{6, 1}}},
        {Join(PARTY, 1), {3, 1}, {}, 2, {}},
        {Join(OTHER, 7), {3, 1}, {}, 2, {}},   // another party's player
        {CGcRecord(464).U32(PARTY).U32(40).U32(20), {3, 1}, {40}, 3, {}},
        {CGcRecord(464).U32(PARTY).U32(41).U32(20), {3, 1}, {40, 41}, 4, {}},
        {Pair(465, PARTY, 40), {3, 1}, {41}, 3, {}},
        {CGcRecord(471).U32(PARTY), {3, 1}, {}, 2, {}},
        {Pair(453, PARTY, 3), {1}, {}, 1, {}},
        {Pair(453, PARTY, 1), {}, {}, 0, {{6, 0}}},
        {Join(PARTY, 9), {9}, {}, 1, {{6, 1}}},
    };
    for (const auto& step : steps) {
        s_notes.clear();
        Row(step.row);
        EXPECT_EQ(step.players, Items(roster, PT_ROSTER_CHILD_PLAYERS)) << step.total;
        EXPECT_EQ(step.henchmen, Items(roster, PT_ROSTER_CHILD_HENCHMEN)) << step.total;
        EXPECT_EQ(step.total, PtRosterGetTotal(roster));
        EXPECT_EQ(step.notes, s_notes) << step.total;
    }
    EXPECT_EQ(1u, PtRosterGetCount(roster, MEMBER_TYPE_PLAYER));
    uint32_t changed = 0;
    FrameSendMsg(roster, PT_ROSTER_MSG_TAKE_CHANGED, nullptr, &changed);
    EXPECT_EQ(1u, changed);
    FrameSendMsg(roster, PT_ROSTER_MSG_TAKE_CHANGED, nullptr, &changed);
    EXPECT_EQ(0u, changed) << "read and cleared";

    // A roster made later reads the party client in its order.
    uint32_t late = Roster(0, PARTY);
    EXPECT_EQ(Words{9}, Items(late, PT_ROSTER_CHILD_PLAYERS));
    EXPECT_EQ(0u, FrameGetChild(late, PT_ROSTER_CHILD_INVITES_OUT)) << "no invitations in a game map";
    Row(CGcRecord(458).U32(30));
    EXPECT_EQ(0u, PtRosterGetCount(late, MEMBER_TYPE_INVITE_OUT));
}

TEST_F(PtRosterTest, AHeroSelectionReachesItsOwnersEntryAndEachChangeIsTold) {
    m_instance->Enter(MISSION, MISSION_MAP_OUTPOST);   // names report clicks in outposts
    Row(Join(PARTY, 1));
    Row(Join(PARTY, 2));
    Row(Hero(PARTY, 60, 2));
    Row(CGcRecord(464).U32(PARTY).U32(40).U32(20));
    uint32_t roster = Roster();
    uint32_t owner = Item(roster, PT_ROSTER_CHILD_PLAYERS, 2);
    uint32_t hero = FrameGetChild(owner, 60 + PT_PLAYER_CHILD_HERO_FIRST);
    ASSERT_NE(0u, hero) << "the hero sits in its owner's entry";
    s_notes.clear();
    ClickName(hero);
    const uint32_t key = 2u << 16 | 60;
    EXPECT_EQ((std::vector<Words>{{7, MEMBER_TYPE_HERO, 1, key}}), s_notes);
    EXPECT_EQ(key, Selection(roster).id);
    EXPECT_TRUE(GmAgentStatusGetFlags(FrameGetChild(hero, PT_ENTRY_CHILD_NAME)) & AGENT_STATUS_SELECTED);

    // Selecting the henchman first deselects the hero.
    s_notes.clear();
    ClickName(Item(roster, PT_ROSTER_CHILD_HENCHMEN, 40));
    EXPECT_EQ((std::vector<Words>{{7, MEMBER_TYPE_HENCHMAN, 1, 40}}), s_notes);
    EXPECT_FALSE(GmAgentStatusGetFlags(FrameGetChild(hero, PT_ENTRY_CHILD_NAME)) & AGENT_STATUS_SELECTED);

    // The selected henchman leaves: the selection is cleared and told.
    s_notes.clear();
    Row(Pair(465, PARTY, 40));
    EXPECT_EQ((std::vector<Words>{{7, 0, 0, 0}}), s_notes);
    EXPECT_EQ(0u, Selection(roster).memberType);
}

TEST_F(PtRosterTest, AnIncomingOnlyRosterSelectsTheFirstInvitationThenTheNextOrThePrevious) {
    m_instance->Enter(MISSION, MISSION_MAP_OUTPOST);
    Row(Join(PARTY, 1));
    uint32_t roster = Roster(ROSTER_STYLE_INCOMING_INVITES_ONLY);
    EXPECT_EQ(0u, FrameGetChild(roster, PT_ROSTER_CHILD_PLAYERS)) << "only the invitations";
    const struct {
        CGcRecord row;
        Words     listed;
        Words     selected;   // {type, active, id}
    } steps[] = {
        {CGcRecord(457).U32(20), {20}, {MEMBER_TYPE_INVITE_IN, 1, 20}},
        {CGcRecord(457).U32(21), {20, 21}, {MEMBER_TYPE_INVITE_IN, 1, 20}},
        {CGcRecord(457).U32(22), {20, 21, 22}, {MEMBER_TYPE_INVITE_IN, 1, 20}},
        {CGcRecord(459).U32(20), {21, 22}, {MEMBER_TYPE_INVITE_IN, 1, 21}},    // declined: the next
        {CGcRecord(458).U32(30), {21, 22}, {MEMBER_TYPE_INVITE_IN, 1, 21}},    // an outgoing one
        {CGcRecord(461).U32(22), {21}, {MEMBER_TYPE_INVITE_IN, 1, 21}},        // not the selected one
        {CGcRecord(457).U32(23), {21, 23}, {MEMBER_TYPE_INVITE_IN, 1, 21}},
        {CGcRecord(461).U32(21), {23}, {MEMBER_TYPE_INVITE_IN, 1, 23}},
        {CGcRecord(459).U32(23), {}, {0, 0, 0}},
    };
    for (const auto& step : steps) {
        Row(step.row);
        EXPECT_EQ(step.listed, Items(roster, PT_ROSTER_CHILD_INVITES_IN));
        PtSelection s = Selection(roster);
        EXPECT_EQ(step.selected, (Words{s.memberType, s.active, s.id})) << step.listed.size();
    }
    EXPECT_EQ(0u, PtRosterGetTotal(roster));

    // The other rosters of an outpost list the outgoing ones.
    uint32_t own = Roster();
    EXPECT_EQ(Words{30}, Items(own, PT_ROSTER_CHILD_INVITES_OUT));
    EXPECT_EQ(2u, PtRosterGetTotal(own)) << "player 1 and the invitation";
}

// A player who arrives absent has a dimmed label that follows it again once
// the player is present.
TEST_F(PtRosterTest, APlayersLabelIsInactiveWhileThePlayerIsAbsent) {
    uint32_t roster = Roster();
    Row(Join(PARTY, 2));
    uint32_t name = FrameGetChild(Item(roster, PT_ROSTER_CHILD_PLAYERS, 2), PT_ENTRY_CHILD_NAME);
    EXPECT_TRUE(GmAgentStatusGetFlags(name) & AGENT_STATUS_INACTIVE);
    Row(Pair(466, PARTY, 2));
    EXPECT_FALSE(GmAgentStatusGetFlags(name) & AGENT_STATUS_INACTIVE);
    Row(Pair(467, PARTY, 2));
    EXPECT_TRUE(GmAgentStatusGetFlags(name) & AGENT_STATUS_INACTIVE);
}

TEST_F(PtRosterTest, ThePetsHeaderShowsWithTheFirstPetAndHidesWhenTheListEmpties) {
    uint32_t roster = Roster();
    uint32_t header = FrameGetChild(roster, PT_ROSTER_CHILD_PETS_HEAD);
    ASSERT_NE(0u, header);
    EXPECT_FALSE(FrameIsShown(header));
    PetAdd(61, GmTestControlled::AGENT, L"Rook", 0, 0, 2);
    Row(Pair(468, PARTY, 61));
    EXPECT_EQ(Words{61}, Items(roster, PT_ROSTER_CHILD_PETS));
    EXPECT_TRUE(FrameIsShown(header));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(roster, PT_ROSTER_CHILD_AGENTS_HEAD)));
    EXPECT_EQ(0u, PtRosterGetTotal(roster)) << "team agents are not counted";
    Row(Pair(469, PARTY, 61));
    EXPECT_TRUE(Items(roster, PT_ROSTER_CHILD_PETS).empty());
    EXPECT_FALSE(FrameIsShown(header));
}

// A player entry holds seven heroes; one leaving moves the later ones up
// and renumbers them; an eighth, or one whose id cannot make a hero key, is
// not shown (and logged), never asserted.
TEST_F(PtRosterTest, APlayerEntryShiftsItsHeroesAndDropsOnesItCannotHold) {
    Row(Join(PARTY, 1));
    uint32_t roster = Roster();
    for (uint32_t agent = 60; agent < 68; ++agent)
        Row(Hero(PARTY, agent, 1));
    Row(Hero(PARTY, 0xFFFF, 1));
    uint32_t entry = Item(roster, PT_ROSTER_CHILD_PLAYERS, 1);
    const struct {
        uint32_t leaves;   // 0: none
        Words    shown;
    } steps[] = {
        {0, {60, 61, 62, 63, 64, 65, 66}},
        {62, {60, 61, 63, 64, 65, 66}},
        {60, {61, 63, 64, 65, 66}},
        {66, {61, 63, 64, 65}},
        {99, {61, 63, 64, 65}},   // not one of its heroes
    };
    for (const auto& step : steps) {
        if (step.leaves)
            Row(CGcRecord(456).U32(PARTY).U32(step.leaves).U32(1));
        uint32_t heroes[PT_PLAYER_HEROES] = {};
        uint32_t n = PtPlayerGetHeroes(entry, heroes);
        EXPECT_EQ(step.shown, Words(heroes, heroes + n)) << step.leaves;
        EXPECT_EQ(0u, FrameGetChild(entry, 67 + PT_PLAYER_CHILD_HERO_FIRST)) << "the eighth stays out";
    }
}

// The window's content follows the map kind it was made in, and its title
// names the party.
TEST_F(PtRosterTest, ThePartyWindowHoldsTheRosterInAGameMapAndTheFormationInAnOutpost) {
    Row(Join(PARTY, 1));
    uint32_t window = FrameCreate(0, 0x20, 89, PtFrameProc, nullptr, L"Party");
    EXPECT_TRUE(FrameHasClass(window, UiCtlDlgProc));
    uint32_t view = FrameGetChild(window, PT_FRAME_CHILD_ROSTER_VIEW);
    ASSERT_NE(0u, view);
    EXPECT_EQ(Words{1}, Items(CtlViewGetPage(view), PT_ROSTER_CHILD_PLAYERS));
    uint32_t placement = 9;
    FrameSendMsg(window, PT_FRAME_MSG_PLACEMENT, nullptr, &placement);
    EXPECT_EQ(0u, placement);
    FrameDestroy(window);

    m_instance->Enter(MISSION, MISSION_MAP_OUTPOST);
    window = FrameCreate(0, 0x20, 89, PtFrameProc, nullptr, L"Party");
    EXPECT_EQ(0u, FrameGetChild(window, PT_FRAME_CHILD_ROSTER_VIEW));
    EXPECT_NE(0u, FrameGetChild(window, PT_FRAME_CHILD_FORMATION));
    FrameDestroy(window);
}

TEST(PtButtonRules, RemoveAndLeaveFollowTheSelectionLeadershipAndLock) {
    constexpr uint32_t LOCAL = 1;
    const struct {
        PtSelection selection;
        bool        leader, locked, removes;
    } cases[] = {
        {{MEMBER_TYPE_HERO, 1, LOCAL << 16 | 60}, false, false, true},    // an own hero, without leading
        {{MEMBER_TYPE_HERO, 1, 2u << 16 | 61}, true, false, false},       // another player's hero
        {{MEMBER_TYPE_PLAYER, 1, LOCAL}, true, false, false},             // never the player itself
        {{MEMBER_TYPE_PLAYER, 1, 2}, true, false, true},
        {{MEMBER_TYPE_PLAYER, 1, 2}, false, false, false},
        {{MEMBER_TYPE_HENCHMAN, 1, 40}, true, false, true},
        {{MEMBER_TYPE_HENCHMAN, 1, 40}, false, false, false},
        {{MEMBER_TYPE_INVITE_OUT, 1, 30}, true, false, true},
        {{MEMBER_TYPE_HENCHMAN, 0, 40}, true, false, false},              // not active
        {{MEMBER_TYPE_HENCHMAN, 1, 40}, true, true, false},               // locked
        {{MEMBER_TYPE_HERO, 1, LOCAL << 16 | 60}, false, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.removes, PtButtonCanRemove(c.selection, LOCAL, c.leader, c.locked))
            << c.selection.memberType << "/" << c.selection.id << " leader " << c.leader << " locked " << c.locked;
    EXPECT_FALSE(PtButtonCanLeave(1, false));
    EXPECT_TRUE(PtButtonCanLeave(2, false));
    EXPECT_FALSE(PtButtonCanLeave(3, true));
}

std::vector<Words>& s_sent = pttest::Sent();

// In an outpost the formation's remove button kicks the selected henchman
// (175) and its leave button leaves (169) and sends the heroes away (36
// {38}).
TEST_F(PtRosterTest, TheFormationsButtonsRemoveTheSelectedHenchmanAndLeaveTheParty) {
    m_instance->Enter(MISSION, MISSION_MAP_OUTPOST);
    RecordPartySends();
    s_sent.clear();
    Row(Join(PARTY, 1));
    Row(CGcRecord(464).U32(PARTY).U32(40).U32(20));
    uint32_t formation = FrameCreate(m_parent, 0, 1, PtFormationProc, nullptr, nullptr);
    uint32_t invite = FrameGetChild(formation, PT_FORMATION_CHILD_INVITE);
    uint32_t roster = CtlViewGetPage(FrameGetChild(invite, PT_INVITE_CHILD_VIEW));
    uint32_t remove = FrameGetChild(formation, PT_FORMATION_CHILD_REMOVE);
    uint32_t leave = FrameGetChild(formation, PT_FORMATION_CHILD_LEAVE);
    EXPECT_FALSE(FrameIsEnabled(remove)) << "nothing selected";
    EXPECT_TRUE(FrameIsShown(leave)) << "the player and the henchman";
    ClickName(Item(roster, PT_ROSTER_CHILD_HENCHMEN, 40));
    EXPECT_TRUE(FrameIsEnabled(remove));
    FrameSendMsg(remove, PT_BUTTON_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<Words>{{175, 40}}), s_sent);
    EXPECT_FALSE(FrameIsEnabled(remove)) << "the selection is spent";
    Row(Pair(465, PARTY, 40));
    EXPECT_FALSE(FrameIsShown(leave)) << "alone again";

    // The character client sends the heroes away in outposts only.
    static CharCliSession session, before;
    before = CharCliGetSession();
    session = before;
    session.missionGetMap = [] { return (uint32_t)MISSION_MAP_OUTPOST; };
    CharCliSetSession(&session);
    Row(Join(PARTY, 2));
    s_sent.clear();
    m_char->Clear();
    FrameSendMsg(leave, PT_BUTTON_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<Words>{{169}}), s_sent);
    ASSERT_EQ(1u, m_char->SentOf(36).size());
    EXPECT_EQ(38u, m_char->SentOf(36)[0].U32(4));
    CharCliSetSession(&before);
    PartyCliSetSendProc(nullptr);
}

}  // namespace
