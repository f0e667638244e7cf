// The party entries' controls over the real party and character clients,
// whose rows and tables the tests feed: the assist button following the
// players' calls, the hero entries' commander numbers after a removal, the
// add-hero list's heroes and where it stands, the status menu's toggle
// requests, pets numbered after the heroes, a pet that arrives late moving
// to the pets' list, and the invitation panel's buttons and place. The image rules
// of the small buttons are tables.
#include "PtTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/game/party/PtAssist.h"
#include "sk/ui/game/party/PtButton.h"
#include "sk/ui/game/party/PtEntries.h"
#include "sk/ui/game/party/PtFrame.h"
#include "sk/ui/game/party/PtHeroAdd.h"
#include "sk/ui/game/party/PtMinions.h"
#include "sk/ui/game/party/PtPanels.h"
#include "sk/ui/game/party/PtRoster.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcTestRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

std::vector<Words>& s_sent = pttest::Sent();   // the party requests
std::vector<Words> s_heard;    // {message, first word} of the commander broadcasts

uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
// Hears the commander openers and answers the pet commander's question for
// pet 63.
uint32_t ListenerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case UI_MSG_HERO_COMMANDER_OPEN: s_heard.push_back({hdr->msgId, param ? *(const uint32_t*)param : 0}); return 0;
    case UI_MSG_HERO_COMMANDER_CLOSE:
    case UI_MSG_PET_COMMANDER_OPEN: s_heard.push_back({hdr->msgId, (uint32_t)(uintptr_t)param}); return 0;
    case UI_MSG_PET_COMMANDER_IS_OPEN:
        if (param && *(const uint32_t*)param == 63 && result)
            *(uint32_t*)result = 1;
        return 0;
    default: return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
    }
}

using pttest::Join;
using pttest::Pair;
using pttest::Row;
CGcRecord Hero(uint32_t party, uint32_t agent, uint32_t owner, uint32_t hero) {
    return CGcRecord(455).U32(party).U32(agent).U32(owner).U32(hero).U32(20);
}
// A pool hero: {primary, secondary} professions in its first two values.
void PoolHero(uint32_t hero, uint32_t primary, uint32_t disabled = 0) {
    const uint32_t values[5] = {primary, 0, 0, 0, 0};
    HeroDataAdd(hero, 20, values, disabled, 0, nullptr, nullptr, nullptr);
}

constexpr uint32_t PARTY = 5, MISSION = 12;
constexpr uint32_t LOCAL = 3;   // the mission client's player (GmTestInstance)

class PtEntriesTest : public PtPartyTest {
protected:
    void SetUp() override {
        EnterMission(MISSION, MISSION_MAP_OUTPOST);
        StartPartyClient(true);
        Row(CGcRecord(439).U32(PARTY).U32(1));
        // The character client's broadcasts (heroes, pets) reach the frames.
        m_before = CharCliGetSession();
        m_session = m_before;
        m_session.broadcast = [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); };
        CharCliSetSession(&m_session);
        m_parent = FrameCreate(0, 0, 40, ParentProc, nullptr, nullptr);
        m_listener = FrameCreate(0, 0, 41, ListenerProc, nullptr, nullptr);
        for (uint32_t id : {UI_MSG_HERO_COMMANDER_OPEN, UI_MSG_HERO_COMMANDER_CLOSE, UI_MSG_PET_COMMANDER_OPEN,
                            UI_MSG_PET_COMMANDER_IS_OPEN})
            FrameRegisterMsg(m_listener, id);
        s_sent.clear();
        s_heard.clear();
    }
    void TearDown() override {
        FrameDestroy(m_listener);
        FrameDestroy(m_parent);
        CharCliSetSession(&m_before);
        StopPartyClient();
        LeaveMission();
    }
    uint32_t Roster(uint32_t styles = 0) { return FrameCreate(m_parent, styles, 0, PtRosterProc, nullptr, nullptr); }
    // The outpost's character client sends the hero requests.
    void OutpostSession() {
        m_session.missionGetMap = [] { return (uint32_t)MISSION_MAP_OUTPOST; };
        CharCliSetSession(&m_session);
    }

    uint32_t                          m_listener = 0;
    CharCliSession                    m_session = {}, m_before = {};
};

// A player's call shows its assist button; another player's later call
// only takes the "latest" mark away; the call's end hides the button.
TEST_F(PtEntriesTest, TheAssistButtonFollowsThePlayersCalls) {
    Row(Join(PARTY, 2));
    Row(Join(PARTY, 4));
    uint32_t roster = Roster();
    uint32_t two = Item(roster, PT_ROSTER_CHILD_PLAYERS, 2), four = Item(roster, PT_ROSTER_CHILD_PLAYERS, 4);
    uint32_t assist2 = FrameGetChild(two, PT_PLAYER_CHILD_ASSIST), assist4 = FrameGetChild(four, PT_PLAYER_CHILD_ASSIST);
    const struct {
        CGcRecord row;
        bool      shown2, latest2, shown4, latest4;
        uint32_t  called2;
    } steps[] = {
        {Pair(480, 2, 70), true, true, false, false, 70},
        {Pair(480, 4, 71), true, false, true, true, 70},
        {Pair(480, 2, 0), false, false, true, true, 0},
        {Pair(480, 2, 72), true, true, true, false, 72},
    };
    for (const auto& step : steps) {
        Row(step.row);
        EXPECT_EQ(step.shown2, FrameIsShown(assist2) != 0) << step.called2;
        EXPECT_EQ(step.latest2, (PtAssistBtnGetFlags(assist2) & PT_ASSIST_FLAG_LATEST) != 0) << step.called2;
        EXPECT_EQ(step.shown4, FrameIsShown(assist4) != 0) << step.called2;
        EXPECT_EQ(step.latest4, (PtAssistBtnGetFlags(assist4) & PT_ASSIST_FLAG_LATEST) != 0) << step.called2;
        EXPECT_EQ(step.called2, PtPlayerGetCalled(two));
    }
    // An entry made later reads the call from the party client.
    uint32_t late = Item(Roster(), PT_ROSTER_CHILD_PLAYERS, 2);
    EXPECT_EQ(72u, PtPlayerGetCalled(late));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(late, PT_PLAYER_CHILD_ASSIST)));
    EXPECT_TRUE(PtAssistBtnGetFlags(FrameGetChild(late, PT_PLAYER_CHILD_ASSIST)) & PT_ASSIST_FLAG_LATEST);
}

// The player's own heroes carry commander buttons numbered by place; one
// leaving renumbers those after it. Another player's heroes have none.
TEST_F(PtEntriesTest, OwnHeroesAreNumberedByPlaceAndOpenTheirCommanders) {
    Row(Join(PARTY, LOCAL));
    Row(Join(PARTY, 2));
    uint32_t roster = Roster();
    for (uint32_t i = 0; i < 7; ++i)
        Row(Hero(PARTY, 60 + i, LOCAL, 1 + i));
    Row(Hero(PARTY, 80, 2, 9));
    uint32_t entry = Item(roster, PT_ROSTER_CHILD_PLAYERS, LOCAL);
    auto     hero = [&](uint32_t agent) { return FrameGetChild(entry, agent + PT_PLAYER_CHILD_HERO_FIRST); };
    Row(CGcRecord(456).U32(PARTY).U32(62).U32(LOCAL));
    const int32_t indexes[] = {0, 1, -2, 2, 3, 4, 5};   // -2: gone
    for (uint32_t i = 0; i < 7; ++i) {
        if (indexes[i] == -2) {
            EXPECT_EQ(0u, hero(60 + i));
            continue;
        }
        EXPECT_EQ(indexes[i], PtHeroGetIndex(hero(60 + i))) << 60 + i;
        EXPECT_NE(0u, FrameGetChild(hero(60 + i), PT_HERO_CHILD_COMMANDER));
    }
    uint32_t other = FrameGetChild(Item(roster, PT_ROSTER_CHILD_PLAYERS, 2), 80 + PT_PLAYER_CHILD_HERO_FIRST);
    ASSERT_NE(0u, other);
    EXPECT_EQ(0u, FrameGetChild(other, PT_HERO_CHILD_COMMANDER)) << "another player's hero";

    // Checking the fourth hero's button opens hero 5's commander; the window
    // closing elsewhere unchecks it.
    uint32_t button = FrameGetChild(hero(64), PT_HERO_CHILD_COMMANDER);
    CtlBtnClick(button);
    EXPECT_EQ((std::vector<Words>{{UI_MSG_HERO_COMMANDER_OPEN, 5}}), s_heard);
    FrameBroadcastMsg(UI_MSG_AGENT_COMMANDER_CLOSED, (void*)(uintptr_t)64, nullptr);
    EXPECT_EQ(0u, CtlBtnGetChecked(button));
    FrameBroadcastMsg(UI_MSG_AGENT_COMMANDER_AGENT_SET, (void*)(uintptr_t)64, nullptr);
    EXPECT_EQ(1u, CtlBtnGetChecked(button));
    s_heard.clear();
    CtlBtnClick(button);
    EXPECT_EQ((std::vector<Words>{{UI_MSG_HERO_COMMANDER_CLOSE, 5}}), s_heard);
}

// The list offers the pool's heroes that are not out, by primary
// profession 1-10 and pool order; a disabled one is unavailable. Choosing
// one asks for it (35 {hero}).
TEST_F(PtEntriesTest, TheAddHeroListOffersTheFreeHeroesByProfession) {
    PoolHero(5, 3);
    PoolHero(2, 1);
    PoolHero(7, 0);    // no profession: never
    PoolHero(9, 11);   // past the professions: never
    PoolHero(4, 1);
    PoolHero(6, 3, 1);
    HeroActivate(4, 90, 0, 0);
    const std::vector<PtHeroAddItem> items = PtHeroAddCollect();
    Words heroes, unavailable;
    for (const PtHeroAddItem& item : items) {
        heroes.push_back(item.hero);
        if (item.unavailable)
            unavailable.push_back(item.hero);
    }
    EXPECT_EQ((Words{2, 5, 6}), heroes);
    EXPECT_EQ(Words{6}, unavailable);

    Row(Join(PARTY, LOCAL));
    uint32_t add = FrameGetChild(Item(Roster(), PT_ROSTER_CHILD_PLAYERS, LOCAL), PT_PLAYER_CHILD_HERO_ADD);
    ASSERT_NE(0u, add);
    uint32_t list = FrameGetChild(add, PT_HERO_ADD_CHILD_LIST);
    ASSERT_EQ(4u, CtlDropListGetCount(list));
    const Words data = {CtlDropListGetItemData(list, 0), CtlDropListGetItemData(list, 1),
                        CtlDropListGetItemData(list, 2), CtlDropListGetItemData(list, 3)};
    EXPECT_EQ((Words{0, 2, 5, 6}), data) << "the first item adds nothing";

    OutpostSession();
    m_char->Clear();
    CtlDropListSelect(list, 2);
    FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_SELECTION, 2, 0);
    ASSERT_EQ(1u, m_char->SentOf(35).size());
    EXPECT_EQ(5u, m_char->SentOf(35)[0].U32(4));

    // Activating a hero takes it out of the list.
    HeroActivate(5, 91, 0, 0);
    EXPECT_EQ(3u, CtlDropListGetCount(list));
}

// The list stands in the player's own entry in an outpost only, and hides
// while the membership is locked.
TEST_F(PtEntriesTest, TheAddHeroListStandsOnlyInTheOwnEntryOfAnOutpostAndHidesWhileLocked) {
    PoolHero(2, 1);
    Row(Join(PARTY, LOCAL));
    Row(Join(PARTY, 2));
    uint32_t roster = Roster();
    uint32_t own = Item(roster, PT_ROSTER_CHILD_PLAYERS, LOCAL);
    EXPECT_EQ(0u, FrameGetChild(Item(roster, PT_ROSTER_CHILD_PLAYERS, 2), PT_PLAYER_CHILD_HERO_ADD));
    uint32_t add = FrameGetChild(own, PT_PLAYER_CHILD_HERO_ADD);
    ASSERT_NE(0u, add);
    EXPECT_TRUE(FrameIsShown(add));
    Row(CGcRecord(463).U32(1));
    EXPECT_FALSE(FrameIsShown(add));
    Row(CGcRecord(463).U32(0));
    EXPECT_TRUE(FrameIsShown(add));

    m_instance->Enter(MISSION, MISSION_MAP_GAME);
    uint32_t inGame = Item(Roster(), PT_ROSTER_CHILD_PLAYERS, LOCAL);
    EXPECT_EQ(0u, FrameGetChild(inGame, PT_PLAYER_CHILD_HERO_ADD)) << "not in a game map";
}

// A panel part as tall as ten times its child code.
uint32_t PartProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_MEASURE && param) {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (m->wanted)
            *m->wanted = {m->width, 10.0f * (float)FrameGetChildCode(hdr->frameId)};
        return 1;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// The panels stack their shown parts in the given order from the top down,
// each at its measured height; hidden and missing parts take no room.
TEST_F(PtEntriesTest, PanelPartsStackFromTheTopSkippingHiddenOnes) {
    FrameSetRect(m_parent, {0, 0}, {100, 200});
    for (uint32_t code : {1u, 2u, 3u})
        FrameShow(FrameCreate(m_parent, 0, code, PartProc, nullptr, nullptr), 1);
    FrameShow(FrameGetChild(m_parent, 2), 0);
    const uint32_t order[] = {3, 9, 2, 1};   // 9: no such part
    EXPECT_FLOAT_EQ(40.0f, PtUtilStackHeight(m_parent, order, 100));
    PtUtilStack(m_parent, order, 100, 200, 5);
    FrameRectLayoutPass();
    const FrameRect three = FrameGetRect(FrameGetChild(m_parent, 3)), one = FrameGetRect(FrameGetChild(m_parent, 1));
    EXPECT_FLOAT_EQ(175.0f, three.bottom) << "at the top, raised by 5";
    EXPECT_FLOAT_EQ(205.0f, three.top);
    EXPECT_FLOAT_EQ(165.0f, one.bottom) << "right below, the hidden part skipped";
    EXPECT_FLOAT_EQ(100.0f, one.right - one.left);
}

TEST(PtHeroAddRules, TheListShowsWhileThePartyAndTheHeroesHaveRoom) {
    const struct {
        uint32_t size, limit, active, pool;
        bool     shown;
    } cases[] = {
        {3, 4, 0, 2, true},   {4, 4, 0, 2, false},   // the party is full
        {3, 4, 2, 2, false},                         // every pool hero is out
        {3, 12, 7, 9, false},                        // seven heroes at most
        {3, 12, 6, 9, true},  {0, 0, 0, 1, false},   // no mission
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, PtHeroAddIsShown(c.size, c.limit, c.active, c.pool))
            << c.size << "/" << c.limit << " heroes " << c.active << " of " << c.pool;
}

// The status menu of the player's own character: its items set and clear
// the player's toggle, each only when it changes something (182).
TEST_F(PtEntriesTest, TheStatusMenuSendsTheToggleOnlyWhenItChanges) {
    Row(Join(PARTY, GmTestControlled::PLAYER));
    Row(Join(PARTY, 2));
    uint32_t roster = Roster();
    EXPECT_EQ(0u, FrameGetChild(Item(roster, PT_ROSTER_CHILD_PLAYERS, 2), PT_PLAYER_CHILD_STATUS));
    uint32_t menu = FrameGetChild(Item(roster, PT_ROSTER_CHILD_PLAYERS, GmTestControlled::PLAYER), PT_PLAYER_CHILD_STATUS);
    ASSERT_NE(0u, menu);
    // Its button opens the list of the two items, and closes it again.
    FrameMouseMsg press = {};
    uint32_t      button = FrameGetChild(menu, UICTLDROPMENU_CHILD_BUTTON);
    FrameMsgDispatch(FrameLookup(button), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    uint32_t list = FrameGetChild(menu, UICTLDROPMENU_CHILD_ENTRIES);
    ASSERT_NE(0u, list);
    EXPECT_NE(0u, CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_LAST, 0, nullptr));
    FrameMsgDispatch(FrameLookup(button), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_EQ(0u, FrameGetChild(menu, UICTLDROPMENU_CHILD_ENTRIES));
    const struct {
        uint32_t toggle;   // the player's toggle before the choice
        uint32_t item;
        std::vector<Words> sent;
    } steps[] = {
        {0, 1, {{182, 1}}},
        {1, 1, {}},
        {1, 2, {{182, 0}}},
        {0, 2, {}},
    };
    for (const auto& step : steps) {
        Row(CGcRecord(470).U32(PARTY).U32(GmTestControlled::PLAYER).U32(step.toggle));
        s_sent.clear();
        FrameNotifyParent(menu, UICTLDROPMENU_NOTIFY_CHOSEN, step.item, 0);
        EXPECT_EQ(step.sent, s_sent) << "toggle " << step.toggle << " item " << step.item;
    }
}

// Pets are numbered after the activated heroes; a team agent that becomes
// a pet later gains its button, moves to the pets' list and shows the
// commander's open state.
TEST_F(PtEntriesTest, PetsAreNumberedAfterTheHeroesAndALatePetMovesToThePets) {
    PoolHero(2, 1);
    PoolHero(5, 3);
    HeroActivate(2, 90, 0, 0);
    HeroActivate(5, 91, 0, 0);
    PetAdd(61, GmTestControlled::AGENT, L"Rook", 0, 0, 2);
    uint32_t roster = Roster();
    Row(Pair(468, PARTY, 61));
    Row(Pair(468, PARTY, 63));
    EXPECT_EQ(3u, PtTeamAgentPetNumber(61)) << "two heroes, then the first pet";
    EXPECT_EQ(0u, PtTeamAgentPetNumber(63)) << "not a pet yet";
    ASSERT_NE(0u, Item(roster, PT_ROSTER_CHILD_AGENTS, 63));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Item(roster, PT_ROSTER_CHILD_AGENTS, 63), PT_TEAM_AGENT_CHILD_COMMANDER)));

    PetAdd(63, GmTestControlled::AGENT, L"Wisp", 0, 0, 2);
    EXPECT_EQ(0u, Item(roster, PT_ROSTER_CHILD_AGENTS, 63));
    uint32_t pet = Item(roster, PT_ROSTER_CHILD_PETS, 63);
    ASSERT_NE(0u, pet);
    uint32_t button = FrameGetChild(pet, PT_TEAM_AGENT_CHILD_COMMANDER);
    EXPECT_TRUE(FrameIsShown(button));
    EXPECT_EQ(4u, PtTeamAgentPetNumber(63));
    EXPECT_EQ(1u, CtlBtnGetChecked(button)) << "its commander is open elsewhere";
    FrameBroadcastMsg(UI_MSG_PET_COMMANDER_CLOSED, (void*)(uintptr_t)63, nullptr);
    EXPECT_EQ(0u, CtlBtnGetChecked(button));
    CtlBtnClick(button);
    EXPECT_EQ((std::vector<Words>{{UI_MSG_PET_COMMANDER_OPEN, 63}}), s_heard);

    uint32_t number = 0;
    PtPetNumberMsg ask = {63, &number};
    FrameBroadcastMsg(UI_MSG_PET_COMMANDER_NUMBER, &ask, nullptr);
    EXPECT_EQ(4u, number);

    // The minions' roster lists only agents of monster flag 0x100 or
    // 0x4000: pets without a monster record stay out.
    uint32_t minions = FrameCreate(m_parent, 0, 1, PtMinionRosterProc, nullptr, nullptr);
    EXPECT_TRUE(CtlFrameListIsEmpty(FrameGetChild(minions, PT_MINIONS_CHILD_LIST)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(minions, PT_MINIONS_CHILD_LIST_HEAD)));
}

// Accept and Decline: the leader's, enabled with an invitation selected,
// disabled after a click until the next change.
TEST_F(PtEntriesTest, TheInvitationPanelsButtonsAreTheLeadersAndDisableAfterAClick) {
    Row(Join(PARTY, LOCAL));
    Row(CGcRecord(457).U32(20));
    Row(CGcRecord(457).U32(21));
    uint32_t join = FrameCreate(m_parent, 0, 2, PtJoinProc, nullptr, nullptr);
    uint32_t accept = FrameGetChild(join, PT_JOIN_CHILD_ACCEPT), decline = FrameGetChild(join, PT_JOIN_CHILD_DECLINE);
    EXPECT_TRUE(FrameIsShown(accept));
    EXPECT_TRUE(FrameIsEnabled(accept)) << "the first invitation is selected";
    FrameNotifyParent(accept, CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<Words>{{163, 20}}), s_sent);
    EXPECT_FALSE(FrameIsEnabled(accept));
    EXPECT_FALSE(FrameIsEnabled(decline));

    Row(CGcRecord(459).U32(20));   // that one ended: the next is selected
    EXPECT_TRUE(FrameIsEnabled(decline));
    s_sent.clear();
    FrameNotifyParent(decline, CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<Words>{{165, 21}}), s_sent);

    Row(CGcRecord(439).U32(PARTY).U32(0));   // no longer the leader
    EXPECT_FALSE(FrameIsShown(accept));
    EXPECT_FALSE(FrameIsShown(decline));
}

// The formation panel shows its invitation panel while invitations wait.
TEST_F(PtEntriesTest, TheFormationShowsItsInvitationsWhileThereAreAny) {
    Row(Join(PARTY, LOCAL));
    Row(CGcRecord(457).U32(20));
    uint32_t formation = FrameCreate(m_parent, 0, 3, PtFormationProc, nullptr, nullptr);
    uint32_t join = FrameGetChild(formation, PT_FORMATION_CHILD_JOIN);
    ASSERT_NE(0u, join);
    EXPECT_TRUE(FrameIsShown(join));
    Row(CGcRecord(459).U32(20));
    EXPECT_FALSE(FrameIsShown(join));
    Row(CGcRecord(457).U32(22));
    EXPECT_TRUE(FrameIsShown(join));
}

// A mode button's press asks for its mode (162), which the leader may.
TEST_F(PtEntriesTest, TheModeButtonsAskForTheirMode) {
    uint32_t       toggle = FrameCreate(m_parent, 0, 4, PtModeToggleProc, nullptr, nullptr);
    FrameMouseMsg  press = {};
    for (uint32_t code : {PT_MODE_CHILD_ALT, PT_MODE_CHILD_NORMAL})
        FrameMsgDispatch(FrameLookup(FrameGetChild(toggle, code)), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_EQ((std::vector<Words>{{162, 1}, {162, 0}}), s_sent);
    Row(CGcRecord(439).U32(PARTY).U32(0));
    s_sent.clear();
    FrameMsgDispatch(FrameLookup(FrameGetChild(toggle, PT_MODE_CHILD_ALT)), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_TRUE(s_sent.empty()) << "a member who does not lead";
}

TEST(PtButtonImages, ModeStatusAndAssistImagesFollowTheirState) {
    const struct {
        uint32_t mode;
        bool     alt, leader, locked;
        uint32_t image;
    } modes[] = {
        {0, false, true, false, 1}, {1, false, true, false, 3},    // the normal mode is played
        {1, true, true, false, 4},  {0, true, true, false, 0},
        {0, true, false, false, 2}, {1, false, false, false, 5},   // a member who does not lead
        {0, true, true, true, 2},                                  // locked
    };
    for (const auto& c : modes)
        EXPECT_EQ(c.image, PtModeButtonImage(c.mode, c.alt, c.leader, c.locked))
            << "mode " << c.mode << " alt " << c.alt << " leader " << c.leader << " locked " << c.locked;

    const struct {
        PtStatusItem  item;
        bool          toggle, enabled;
        PtStatusImage image;
    } items[] = {
        {{PT_STATUS_KIND_SET, 0}, true, true, {PT_STATUS_LIST_BUTTONS, 19}},
        {{PT_STATUS_KIND_SET, 0}, false, true, {PT_STATUS_LIST_BUTTONS, 20}},
        {{PT_STATUS_KIND_CLEAR, 2}, true, true, {PT_STATUS_LIST_BUTTONS, 20}},
        {{PT_STATUS_KIND_BACK_A, 0}, false, true, {PT_STATUS_LIST_BACKGROUND, 2}},
        {{PT_STATUS_KIND_BACK_B, 0}, false, false, {PT_STATUS_LIST_BACKGROUND, 0}},
        {{PT_STATUS_KIND_BACK_B, 1}, false, true, {PT_STATUS_LIST_NONE, 0}},
    };
    for (const auto& c : items) {
        const PtStatusImage got = PtStatusItemImage(c.item, c.toggle, c.enabled);
        EXPECT_EQ((Words{c.image.list, c.image.index}), (Words{got.list, got.index}))
            << "kind " << c.item.kind << " state " << c.item.state;
    }

    // The assist face: 2 x latest + right; a label only for the latest
    // call and a key name of one or two characters.
    EXPECT_EQ(0u, PtAssistBtnImage(0));
    EXPECT_EQ(1u, PtAssistBtnImage(PT_ASSIST_FLAG_RIGHT));
    EXPECT_EQ(3u, PtAssistBtnImage(PT_ASSIST_FLAG_LATEST | PT_ASSIST_FLAG_RIGHT));
    EXPECT_TRUE(PtAssistBtnDrawsLabel(PT_ASSIST_FLAG_LATEST, 2));
    EXPECT_FALSE(PtAssistBtnDrawsLabel(PT_ASSIST_FLAG_LATEST, 3));
    EXPECT_FALSE(PtAssistBtnDrawsLabel(PT_ASSIST_FLAG_LATEST, 0));
    EXPECT_FALSE(PtAssistBtnDrawsLabel(PT_ASSIST_FLAG_RIGHT, 1));
    // The side: an entry exactly centred puts it on the right.
    EXPECT_TRUE(PtPlayerAssistOnRight(400, 800));
    EXPECT_FALSE(PtPlayerAssistOnRight(400.5f, 800));
}

}  // namespace
