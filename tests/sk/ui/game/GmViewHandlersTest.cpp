// The game view's party, hero, pet, item, salvage, trade-with and pop-up
// messages on a real hidden view, with the modules they reach faked here:
// each fake notes what it was asked.
#include "../../../engine/frame/FrameTestSupport.h"
#include "../../pref/PrefTestSupport.h"
#include "GmTestSelection.h"
#include "GmViewTestBase.h"
#include "GmTestWindows.h"

#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/event/Event.h"
#include "engine/text/Text.h"
#include "engine/controls/CtlDropList.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharCliTypes.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/pref/Pref.h"
#include "sk/trade/TradeCli.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/GmHeroCommander.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/game/GmViewHandlers.h"
#include "sk/ui/game/GmViewInput.h"
#include "sk/ui/game/GmViewModules.h"
#include "sk/ui/game/GmAnimMonitor.h"
#include "engine/controls/CtlFrameList.h"
#include "sk/ui/dialog/DlgDev.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/GmCredits.h"
#include "sk/ui/game/score/ScoreSummary.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgQuestComplete.h"
#include "sk/ui/controls/GmCtlSkListContext.h"
#include "sk/guild/GuildCli.h"
#include "tests/support/GcTestServer.h"

#include <gtest/gtest.h>

#include <cwchar>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::string> s_asked;
void Ask(const std::string& line) { s_asked.push_back(line); }
std::string Num(uint32_t v) { return std::to_string(v); }
// The party client told that the player's own party is now party.
void OwnParty(uint32_t party, bool leader) {
    PartyCliDispatch(CGcRecord(439).U32(party).U32(leader ? 1 : 0).Bytes().data(), nullptr);
}
// The party client told that a hero (its agent, owner and hero id) joined
// or left a party; it tells the view.
void HeroJoins(uint32_t party, uint32_t agent, uint32_t owner, uint32_t hero) {
    PartyCliDispatch(CGcRecord(455).U32(party).U32(agent).U32(owner).U32(hero).U32(20).Bytes().data(), nullptr);
}
void HeroLeaves(uint32_t party, uint32_t agent) {
    PartyCliDispatch(CGcRecord(456).U32(party).U32(agent).U32(0).Bytes().data(), nullptr);
}

// The fake modules' answers.
uint32_t                 s_partyFlag6;
std::vector<GmPartySlot> s_slots;
bool                     s_ownRecord;
uint32_t                 s_itemFlags, s_formula = ITEM_FORMULA_NONE, s_kitClass;
bool                     s_itemKnown;

}  // namespace

uint32_t PartyCliGetObservedPartyId() { return 0; }
bool     PartyCliGetFlag(uint32_t flag) { return flag == 6 && s_partyFlag6; }
uint32_t PartyCliGetSlots(GmPartySlot* out, uint32_t max) {
    uint32_t n = 0;
    for (; n < s_slots.size() && n < max; ++n)
        out[n] = s_slots[n];
    return n;
}
bool PartyCliGetOwnRecord(uint32_t* record) {
    record[0] = 1, record[1] = 77;
    return s_ownRecord;
}
// The skill lists' context records what the view hands it.
void SkillListContext::OnUiMsg(uint32_t, void*) { Ask("skill list"); }
void SkillListContext::OnAgent(uint32_t agent, uint32_t attribute) {
    Ask("skill list " + Num(agent) + " " + Num(attribute));
}
void SkillListContext::Rebuild() {}
void SkillListContext::Reset() {}
std::string Narrow(const wchar_t* text) {
    std::wstring w(text ? text : L"");
    return std::string(w.begin(), w.end());
}
// The recent contacts the friend module took since the last call, oldest
// first; the module forgets them.
std::vector<std::string> TakeContacts() {
    std::vector<std::string> contacts;
    uint32_t                 kind = 0;
    for (uint32_t i = 0; const wchar_t* name = FriendGetRecentContact(i, &kind); ++i)
        contacts.insert(contacts.begin(), "contact " + Num(kind) + " " + Narrow(name));
    FriendCliReset();
    return contacts;
}
// What the person context recorded since the last call; it forgets it.
std::vector<std::string> TakePersons() {
    std::vector<std::string> persons;
    PersonRecordView         r;
    for (uint32_t i = 0; PersonContextGetRecord(i, &r); ++i) {
        if (r.friendName[0])
            persons.push_back("friend " + Num(r.type) + " " + Narrow(r.friendName) + " " + Narrow(r.characterName));
        if (r.memberName[0])
            persons.push_back("member " + Num(r.type) + " " + Narrow(r.memberName) + " " + Narrow(r.characterName));
    }
    PersonContextReset();
    return persons;
}
CodedString ItemCliGetName(uint32_t) { return TextEncodeId(100); }
bool        ItemCliGetConstFlags(uint32_t, uint32_t* flags) {
    *flags = s_itemFlags;
    return s_itemKnown;
}
uint32_t ItemCliGetFormula(uint32_t) { return s_formula; }
uint32_t ItemCliGetModifierClass(uint32_t) { return s_kitClass; }
void     ItemCliSalvageCancel() { Ask("salvage 126"); }
void     ItemCliSalvageConfirm() { Ask("salvage 128"); }
void     ItemCliSalvageEnd() { Ask("salvage 127"); }
void     ItemCliUpgradeItem(uint32_t item) { Ask("upgrade " + Num(item)); }
void     ItemCliUpgradeComponent(uint32_t item, uint32_t component) {
    Ask("component " + Num(item) + " " + Num(component));
}
void GmItemUseOnAgent(uint32_t item, uint32_t agent) { Ask("use " + Num(item) + " " + Num(agent)); }
void GmItemMoveToBag(uint32_t item, uint32_t quantity, uint32_t bag, uint32_t slot) {
    Ask("move " + Num(item) + " " + Num(quantity) + " " + Num(bag) + " " + Num(slot));
}
void GmItemMoveFromAgent(uint32_t agent, uint32_t equipSlot, uint32_t bag, uint32_t slot) {
    Ask("unequip " + Num(agent) + " " + Num(equipSlot) + " " + Num(bag) + " " + Num(slot));
}
void     TradeCliRequest(uint32_t agent) { Ask("trade request " + Num(agent)); }
// The windows the view makes: they note class messages 70 and 71.
uint32_t GmPartyWindowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// The interface's message box: a plain frame, its child code and whether it
// has only one button noted, and its text (GmTestBoxTexts).
std::vector<std::pair<uint32_t, bool>> s_boxes;
std::vector<std::wstring>& GmTestBoxTexts() {
    static std::vector<std::wstring> s_texts;
    return s_texts;
}
uint32_t UiMsgBoxCreate(uint32_t parent, uint32_t childCode, const wchar_t* coded, bool noSecondButton, bool) {
    s_boxes.push_back({childCode, noSecondButton});
    GmTestBoxTexts().push_back(coded ? coded : L"");
    return FrameCreate(parent, 0, childCode, GmMessageFrameProc, nullptr, nullptr);
}

// A question is noted as a box with its two buttons.
uint32_t UiQuestionBoxCreate(uint32_t parent, uint32_t childCode, const wchar_t* coded) {
    return UiMsgBoxCreate(parent, childCode, coded, false, false);
}

uint32_t GmMessageFrameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// The authentication box, which shares the message box's file: a plain frame.
uint32_t UiAuthBoxProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return GmMessageFrameProc(hdr, param, result);
}

namespace {

uint32_t              s_controlled;
bool                  s_master;
std::vector<uint32_t> s_sent;
std::vector<std::vector<uint32_t>> s_sentWords;   // every word of each record sent
CharCliSession        s_session;
const GmViewInputSeam s_seam = {
    [] { return (uint32_t)MISSION_MAP_GAME; },
    [] { return s_master; },
    [] { return s_controlled; },
};

class GmViewHandlersTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        for (uint32_t d = 0; d < GM_DIALOGS; ++d)
            if (GmViewDialogGetDef(d).windowPref < GM_DIALOG_NO_PREF)
                PrefSetWindowVisible(GmViewDialogGetDef(d).windowPref, 0);
        s_asked.clear();
        s_boxes.clear();
        s_sent.clear();
        s_sentWords.clear();
        PartyCliReset();
        PartyCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        s_partyFlag6 = 0;
        s_slots.clear();
        s_ownRecord = false;
        s_itemFlags = s_kitClass = 0;
        s_formula = ITEM_FORMULA_NONE;
        s_itemKnown = true;
        s_controlled = 0;
        s_master = false;
        s_session = CharCliGetSession();
        s_session.msgSend = [](uint32_t bytes, const void* record) {
            if (bytes >= 4)
                s_sent.push_back(*(const uint32_t*)record);
            s_sentWords.emplace_back((const uint32_t*)record, (const uint32_t*)record + bytes / 4);
        };
        s_session.missionGetMap = [] { return (uint32_t)MISSION_MAP_GAME; };
        CharCliSetSession(&s_session);
        GmViewSetInputSeamForTest(&s_seam);
        GmContextCreate();
        m_view = FrameCreate(0, 0x80, 6, GmViewProc, nullptr, nullptr);
        s_asked.clear();
        m_log = LogQueueOpen(0);
    }
    void TearDown() override {
        LogQueueClose(m_log);
        FrameDestroy(m_view);
        GmContextDestroy();
        GmViewSetInputSeamForTest(nullptr);
        CharCliSetSession(nullptr);
        GmTestSel() = GmTestSelection{};
        PartyCliReset();
        PartyCliSetBroadcastProc(nullptr);
        GmViewFrameTest::TearDown();
    }
    void Send(uint32_t msg, const void* param) {
        FrameMsgDispatch(FrameLookup(m_view), msg, (void*)param, nullptr);
    }
    bool IsOpen(uint32_t dialog) const { return DialogGetFrame(m_view, dialog) != 0; }
    // A hero of the pool in the world: hero id, its agent.
    static void AddHero(uint32_t hero, uint32_t agent) {
        const uint32_t zero[5] = {};
        HeroDataAdd(hero, 10, zero, 0, 0, zero, zero, L"Hero");
        HeroActivate(hero, agent, 0, 0);
    }
    // The lines logged since the last call that hold the word.
    uint32_t LoggedWith(const wchar_t* word) {
        uint32_t       count = 0, severity = 0;
        while (const wchar_t* line = LogQueueRead(m_log, &severity))
            count += wcsstr(line, word) != nullptr;
        return count;
    }
    LogQueue*    m_log = nullptr;
    uint32_t     m_view = 0;
};

}  // namespace

TEST_F(GmViewHandlersTest, PartyWindowAndBattleFollowThePartyAndItsLeader) {
    // No party: the party window stays away; with one it comes at the party
    // window's place and goes with a hide.
    Send(UI_MSG_PARTY_CHANGED, nullptr);
    EXPECT_EQ(0u, FrameGetChild(m_view, GM_VIEW_PARTY_MAIN));
    OwnParty(5, false);
    uint32_t words[1] = {0};
    Send(UI_MSG_PARTY_CHANGED, words);
    uint32_t party = FrameGetChild(m_view, GM_VIEW_PARTY_MAIN);
    ASSERT_NE(0u, party);
    Send(UI_MSG_PARTY_CHANGED, words);
    EXPECT_NE(0u, FrameGetChild(m_view, GM_VIEW_PARTY_MAIN)) << "recreated";
    GmViewShowPartyWindow(m_view, false);
    EXPECT_EQ(0u, FrameGetChild(m_view, GM_VIEW_PARTY_MAIN));

    // The battle window opens and closes for the leader only.
    Send(UI_MSG_SHOW_PARTY_BATTLE, (void*)1);
    EXPECT_FALSE(IsOpen(DLG_PARTY_BATTLE)) << "not the leader";
    OwnParty(5, true);
    Send(UI_MSG_SHOW_PARTY_BATTLE, (void*)1);
    EXPECT_TRUE(IsOpen(DLG_PARTY_BATTLE));
    uint32_t state[1] = {0};
    Send(UI_MSG_PARTY_BATTLE_STATE, state);
    EXPECT_FALSE(IsOpen(DLG_PARTY_BATTLE));
    // The display state opens it while the party client arranges a battle,
    // but not over an open question.
    s_partyFlag6 = 1;
    Send(UI_MSG_PARTY_DISPLAY_STATE, state);
    EXPECT_TRUE(IsOpen(DLG_PARTY_BATTLE));
    Send(UI_MSG_PARTY_BATTLE_STATE, state);

    // The leader's question of kind 8: a valid text only.
    struct {
        uint32_t       buttons, kind;
        const wchar_t* coded;
    } question = {80, 8, L"abc"};   // not a coded string
    Send(UI_MSG_PARTY_QUESTION, &question);
    EXPECT_EQ(0u, FrameGetChild(m_view, 6)) << "a server text that does not decode is dropped";
    question.coded = TextEncodeId(100);
    question.kind = 7;
    Send(UI_MSG_PARTY_QUESTION, &question);
    EXPECT_EQ(0u, FrameGetChild(m_view, 6));
    question.kind = 8;
    question.buttons = 0;
    Send(UI_MSG_PARTY_QUESTION, &question);
    ASSERT_NE(0u, FrameGetChild(m_view, 6));
    FrameDestroy(FrameGetChild(m_view, 6));
    question.buttons = 80;
    Send(UI_MSG_PARTY_QUESTION, &question);
    EXPECT_NE(0u, FrameGetChild(m_view, 6));
    EXPECT_EQ((std::vector<std::pair<uint32_t, bool>>{{6, true}, {6, false}}), s_boxes)
        << "the interface's box as child 6, both buttons for buttons 80 only";
    Send(UI_MSG_PARTY_DISPLAY_STATE, state);
    EXPECT_FALSE(IsOpen(DLG_PARTY_BATTLE)) << "a question is open";
}

TEST_F(GmViewHandlersTest, HeroCommandersAndPetsOpenTheirSlotsDialogs) {
    AddHero(3, 40);
    AddHero(4, 41);
    // Heroes of the local player get the lowest free slots; another
    // player's hero none. The party client's rows reach the view.
    const uint32_t local = MissionCliGetPlayerId();
    OwnParty(5, true);
    HeroJoins(5, 40, local, 3);
    HeroJoins(5, 42, local + 1, 5);
    HeroJoins(5, 41, local, 4);
    EXPECT_EQ(3u, GmHeroCommanderGetBySlot(0));
    EXPECT_EQ(4u, GmHeroCommanderGetBySlot(1));
    EXPECT_EQ(nullptr, GmHeroCommanderGet(5));
    EXPECT_EQ(1, GmHeroCommanderGet(4)->rosterIndex) << "the other player's hero does not count";
    EXPECT_EQ(3, (int)std::count(s_asked.begin(), s_asked.end(), "skill list"));

    // The toggle opens slot 1's dialog, then closes it; an unknown hero is
    // dropped.
    uint32_t hero = 4;
    Send(UI_MSG_HERO_COMMANDER_TOGGLE, &hero);
    EXPECT_TRUE(IsOpen(1));
    Send(UI_MSG_HERO_COMMANDER_TOGGLE, &hero);
    EXPECT_FALSE(IsOpen(1));
    hero = 9;
    LoggedWith(L"");
    Send(UI_MSG_HERO_COMMANDERS_CHANGED, &hero);
    EXPECT_EQ(1u, LoggedWith(L"hero 9 has no commander"));
    for (uint32_t d = 0; d < DLG_AGENT_COMMANDERS; ++d)
        EXPECT_FALSE(IsOpen(d)) << d;

    // Pets: the controlled agent's pet uses dialog 30, a hero's pet 31 + the
    // hero's slot, an unknown pet nothing.
    s_controlled = 20;
    PetAdd(50, 20, L"Own", 0, 0, 0);
    PetAdd(51, 41, L"Hero's", 0, 0, 0);
    Send(UI_MSG_PET_COMMANDER_OPEN, (void*)(uintptr_t)50);
    EXPECT_TRUE(IsOpen(DLG_PET_PLAYER));
    Send(UI_MSG_PET_COMMANDER_OPEN, (void*)(uintptr_t)51);
    EXPECT_TRUE(IsOpen(DLG_PET_HERO_FIRST + 1));
    LoggedWith(L"");
    Send(UI_MSG_PET_COMMANDER_OPEN, (void*)(uintptr_t)52);
    EXPECT_EQ(1u, LoggedWith(L"pet 52 is not known"));

    // A party change reopens the commander whose dialog was shown.
    PrefSetWindowVisible(GmViewDialogGetDef(1).windowPref, 1);
    Send(UI_MSG_PARTY_CHANGED, nullptr);
    EXPECT_TRUE(IsOpen(1));
    EXPECT_FALSE(IsOpen(0));

    // The hero leaves: its window closes, its slot is free for the next.
    HeroLeaves(5, 41);
    EXPECT_FALSE(IsOpen(1));
    EXPECT_EQ(0u, GmHeroCommanderGetBySlot(1));
    HeroJoins(5, 43, local, 5);
    EXPECT_EQ(5u, GmHeroCommanderGetBySlot(1));
}

namespace {

// The agents UI_MSG_HERO_COMMANDER_REMOVED announced.
std::vector<uint32_t> s_removedAgents;
uint32_t RemovedSpyProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == UI_MSG_HERO_COMMANDER_REMOVED)
        s_removedAgents.push_back((uint32_t)(uintptr_t)param);
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

}  // namespace

// The roster over the party's hero list: slots by the lowest free one,
// roster indexes by the player's own heroes in the list's order.
TEST_F(GmViewHandlersTest, CommanderRosterFollowsThePartysHeroList) {
    const uint32_t local = MissionCliGetPlayerId();
    OwnParty(5, true);
    for (uint32_t h = 1; h <= 4; ++h)
        AddHero(h, 100 + h);
    for (uint32_t h = 1; h <= 4; ++h)
        HeroJoins(5, 100 + h, local, h);
    uint32_t spy = FrameCreate(0, 0, 1, RemovedSpyProc, nullptr, nullptr);
    FrameRegisterMsg(spy, UI_MSG_HERO_COMMANDER_REMOVED);
    s_removedAgents.clear();
    auto slots = [] {
        std::vector<uint32_t> out;
        for (uint32_t s = 0; s < GM_HERO_SLOTS; ++s)
            out.push_back(GmHeroCommanderGetBySlot(s));
        return out;
    };
    auto index = [](uint32_t hero) { return GmHeroCommanderGet(hero) ? GmHeroCommanderGet(hero)->rosterIndex : -2; };
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4, 0, 0, 0}), slots());

    // Removing the hero at roster index 0 lowers every later one, each
    // announced by its agent; the freed slot goes to the next new hero.
    HeroLeaves(5, 101);
    EXPECT_EQ((std::vector<uint32_t>{102, 103, 104}), s_removedAgents);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), (std::vector<int32_t>{index(2), index(3), index(4)}));
    AddHero(9, 109);
    HeroJoins(5, 109, local, 9);
    EXPECT_EQ((std::vector<uint32_t>{9, 2, 3, 4, 0, 0, 0}), slots());
    EXPECT_EQ(3, index(9));

    // The entries stay sorted by hero id, whatever their slots.
    uint32_t at = 0;
    EXPECT_EQ(4u, GmHeroCommanderFind(4, &at)->heroId);
    EXPECT_EQ(2u, at);
    EXPECT_EQ(nullptr, GmHeroCommanderFind(10, &at));
    EXPECT_EQ(4u, at);

    // Slots enumerate in order; 7 and past are empty.
    std::vector<uint32_t> enumerated;
    for (uint32_t slot = 0; const GmHeroCommander* e = GmHeroCommanderNext(&slot);)
        enumerated.push_back(e->heroId);
    EXPECT_EQ((std::vector<uint32_t>{9, 2, 3, 4}), enumerated);
    uint32_t past = GM_HERO_SLOTS;
    EXPECT_EQ(nullptr, GmHeroCommanderNext(&past));
    EXPECT_EQ(0u, GmHeroCommanderGetBySlot(GM_HERO_SLOTS));

    // Eight heroes of the player's: the eighth takes no slot and the roster
    // keeps its seven (the list holds seven; the eighth is logged).
    for (uint32_t h = 10; h <= 13; ++h) {
        AddHero(h, 100 + h);
        HeroJoins(5, 100 + h, local, h);
    }
    EXPECT_EQ((std::vector<uint32_t>{9, 2, 3, 4, 10, 11, 12}), slots());
    EXPECT_EQ(nullptr, GmHeroCommanderGet(13));
    LoggedWith(L"");
    Send(UI_MSG_PARTY_CHANGED, nullptr);
    EXPECT_EQ(1u, LoggedWith(L"more than 7 heroes"));
    EXPECT_EQ((std::vector<uint32_t>{9, 2, 3, 4, 10, 11, 12}), slots()) << "an unchanged party keeps every slot";

    // A sync drops the heroes no longer listed and re-announces only the
    // shown ones; a hero back in the party takes the lowest free slot.
    PrefSetWindowVisible(GmViewDialogGetDef(2).windowPref, 1);
    PrefSetWindowVisible(GmViewDialogGetDef(5).windowPref, 1);
    HeroLeaves(5, 102);
    HeroLeaves(5, 109);
    Send(UI_MSG_PARTY_CHANGED, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{13, 0, 3, 4, 10, 11, 12}), slots()) << "the eighth is seventh now";
    EXPECT_TRUE(IsOpen(2));
    EXPECT_TRUE(IsOpen(5));
    EXPECT_FALSE(IsOpen(3));
    EXPECT_EQ(5, index(13));
    HeroJoins(5, 102, local, 2);
    EXPECT_EQ(2u, GmHeroCommanderGetBySlot(1)) << "back, in the lowest free slot";
    EXPECT_EQ(6, index(2));
    FrameDestroy(spy);
}

// The party's rows name hero ids as the server sends them: one off the hero
// table takes no commander slot and no roster index, with one line for its
// row and none again when the party changes.
TEST_F(GmViewHandlersTest, HeroIdsOffTheHeroTableTakeNoCommander) {
    const uint32_t local = MissionCliGetPlayerId();
    OwnParty(5, true);
    LoggedWith(L"");
    HeroJoins(5, 60, local, CONST_HEROES);
    HeroJoins(5, 61, local, 200);
    EXPECT_EQ(2u, LoggedWith(L"not in the hero table"));
    AddHero(3, 40);
    HeroJoins(5, 40, local, 3);
    Send(UI_MSG_PARTY_CHANGED, nullptr);
    EXPECT_EQ(0u, LoggedWith(L"not in the hero table"));
    EXPECT_EQ(3u, GmHeroCommanderGetBySlot(0));
    EXPECT_EQ(0u, GmHeroCommanderGetBySlot(1));
    EXPECT_EQ(nullptr, GmHeroCommanderGet(CONST_HEROES));
    ASSERT_NE(nullptr, GmHeroCommanderGet(3));
    EXPECT_EQ(0, GmHeroCommanderGet(3)->rosterIndex) << "the player's first hero of the table";
}

// Heroes the party listed before the view was made get their commanders
// with it, and a commander shown when the player left reopens.
TEST_F(GmViewHandlersTest, AViewMadeAfterThePartysHeroesGivesThemCommanders) {
    FrameDestroy(m_view);
    OwnParty(5, true);
    AddHero(3, 40);
    HeroJoins(5, 40, MissionCliGetPlayerId(), 3);
    GmContextReset();
    EXPECT_EQ(0u, GmHeroCommanderGetBySlot(0));
    PrefSetWindowVisible(GmViewDialogGetDef(0).windowPref, 1);
    m_view = FrameCreate(0, 0x80, 6, GmViewProc, nullptr, nullptr);
    EXPECT_EQ(3u, GmHeroCommanderGetBySlot(0));
    EXPECT_TRUE(IsOpen(0));
}

TEST_F(GmViewHandlersTest, SalvageStartFollowsTheItemsFlagsAndTheKit) {
    uint32_t kit[2] = {11, 12};
    Send(UI_MSG_SALVAGE_KIT_SELECTED, kit);
    const struct {
        bool        known;
        uint32_t    formula, flags, kitClass;
        std::string asked;
        uint32_t    child;   // the question, dialog 40 (18 + 40) or 0
    } cases[] = {
        {false, 7, 0, 0, "salvage 126", 0},                 // an item the client does not know
        {true, ITEM_FORMULA_NONE, 0, 0, "salvage 126", 0},  // nothing to break down: text 2516 and cancel
        {true, 7, 0x100, 0, "salvage 126", 0},
        {true, 7, 0, 0, "salvage 128", 0},                  // breaks down at once
        {true, 7, 0, 3, "salvage 128", 0},                  // a kit of class 3, nothing to ask
        {true, 7, 0x20000, 3, "", 98},
        {true, 7, 0x10000, 0, "", 18 + 40},                 // the salvage window
        {true, ITEM_FORMULA_NONE, 0x100000, 0, "", 18 + 40},
        {true, 7, 0x800000, 0, "", 99},
    };
    for (const auto& c : cases) {
        s_itemKnown = c.known;
        s_formula = c.formula;
        s_itemFlags = c.flags;
        s_kitClass = c.kitClass;
        s_asked.clear();
        GmSalvageStartMsg start = {0, 30, {1, 2, 3}};
        Send(UI_MSG_SALVAGE_START, &start);
        EXPECT_EQ(c.asked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.asked}, s_asked)
            << c.formula << " " << c.flags << " " << c.kitClass;
        for (uint32_t child : {98u, 99u, 18u + 40u})
            EXPECT_EQ(child == c.child, FrameGetChild(m_view, child) != 0) << c.flags << " child " << child;
        for (uint32_t child : {98u, 99u, 18u + 40u})
            if (uint32_t frame = FrameGetChild(m_view, child))
                FrameDestroy(frame);
    }
    // The questions' answers.
    const struct {
        uint32_t    child;
        bool        yes;
        std::string asked;
    } answers[] = {{98, true, "salvage 128"}, {99, true, "salvage 127"}, {98, false, "salvage 126"},
                   {99, false, "salvage 126"}};
    for (const auto& a : answers) {
        s_asked.clear();
        FrameNotifyMsg notify = {};
        notify.childCode = a.child;
        notify.notifyId = a.yes ? 11 : 9;
        FrameMsgDispatch(FrameLookup(m_view), FRAME_MSG_NOTIFY, &notify, nullptr);
        EXPECT_EQ(std::vector<std::string>{a.asked}, s_asked) << a.child << a.yes;
    }
}

TEST_F(GmViewHandlersTest, ItemUpgradeMoveAndBagMessages) {
    uint32_t request[4] = {0, 21, 22, 23};
    Send(UI_MSG_UPGRADE_REQUEST, request);
    uint32_t component[2] = {0, 99};
    Send(UI_MSG_UPGRADE_COMPONENT, component);
    EXPECT_EQ((std::vector<std::string>{"upgrade 22", "component 21 23"}), s_asked);
    Send(UI_MSG_UPGRADE_OPEN, nullptr);
    EXPECT_TRUE(IsOpen(DLG_UPGRADE));

    s_asked.clear();
    GmMoveItemMsg move = {31, 2, 5, 0};
    Send(UI_MSG_MOVE_ITEM, &move);
    move.split = 1;
    const ItemMsgRecord stack = {ITEM_MSG_RECORD, 31, 0, 21, 0, 0, 5, ITEM_ELEMENT_NONE, 0, 0};
    ItemCliDispatchRow(&stack, nullptr);   // a stack of 5: the quantity dialog asks
    Send(UI_MSG_MOVE_ITEM, &move);
    EXPECT_NE(0u, FrameGetChild(m_view, 107)) << "the split-to-bag window";
    uint32_t place[2] = {};
    FrameSendMsg(FrameGetChild(m_view, 107), 70, nullptr, place);
    EXPECT_EQ(2u, place[0]);
    EXPECT_EQ(5u, place[1]);
    ItemCliReset();
    move.item = 0;
    Send(UI_MSG_MOVE_ITEM, &move);   // no item: dropped
    uint32_t use[2] = {31, 0};
    Send(UI_MSG_EQUIP_ITEM, use);    // no agent: dropped
    use[1] = 8;
    Send(UI_MSG_EQUIP_ITEM, use);
    EXPECT_EQ((std::vector<std::string>{"move 31 0 2 5", "use 31 8"}), s_asked);

    uint32_t bag[2] = {0, 2};
    PrefSetFlag(VnBagGetPrefFlag(2), 0);
    Send(UI_MSG_BAG_ADDED, bag);
    EXPECT_EQ(1u, PrefGetFlag(VnBagGetPrefFlag(2)));
}

// An item picked up in a mission that opens the inventory opens it on the
// carried bag the item went into (the window's message takes a bag slot,
// not the item's words), once: the preference goes off.
TEST_F(GmViewHandlersTest, AnAcquiredItemOpensTheInventoryOnItsBag) {
    constexpr uint32_t INV = 7, BACKPACK = 30, SIDE_BAG = 32, BOOTS = 500, BUNDLE = 501;
    auto row = [](const auto& r) { ItemCliDispatchRow(&r, nullptr); };
    row(ItemMsgInventory{ITEM_MSG_INVENTORY, 0, INV, 1});
    row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 0, BACKPACK, 20, 0});
    row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 2, SIDE_BAG, 10, 0});
    row(ItemMsgRecord{ITEM_MSG_RECORD, BOOTS, 0, 2, 0, 0, 1, ITEM_ELEMENT_NONE, 0, 0});
    row(ItemMsgRecord{ITEM_MSG_RECORD, BUNDLE, 0, 6, 0, 0, 1, ITEM_ELEMENT_NONE, 0, 0});
    row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, BOOTS, SIDE_BAG, 3});
    row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, BUNDLE, BACKPACK, 0});
    uint32_t opening = 0;
    for (uint32_t m = 1; m < CONST_MISSIONS && !opening; ++m)
        if (ConstMissionGetClientData(m)[0] == 1)
            opening = m;
    ASSERT_NE(0u, opening) << "a mission whose kind opens the inventory";
    GmTestInstance instance;
    instance.Enter(opening, MISSION_MAP_GAME);

    PrefSetFlag(48, 1);
    uint32_t bundle = BUNDLE;
    Send(UI_MSG_ITEM_ACQUIRED, &bundle);
    EXPECT_FALSE(IsOpen(DLG_INVENTORY)) << "a bundle opens nothing";
    EXPECT_EQ(1u, PrefGetFlag(48)) << "and leaves the preference on";
    uint32_t boots = BOOTS;
    Send(UI_MSG_ITEM_ACQUIRED, &boots);
    ASSERT_TRUE(IsOpen(DLG_INVENTORY));
    uint32_t view = FrameGetChild(DialogGetFrame(m_view, DLG_INVENTORY), 2);
    EXPECT_TRUE(view && FrameIsShown(view)) << "the side bag's view shows";
    EXPECT_EQ(0u, PrefGetFlag(48));
    ItemCliReset();
}

TEST_F(GmViewHandlersTest, TradeWithAnAgentAsksOrSwitchesPartner) {
    GmTestSel().agentPlayers = {{7, 0}, {8, 3}, {9, 4}};
    uint32_t agent = 0;
    Send(UI_MSG_TRADE_WITH_AGENT, &agent);   // no agent: dropped
    agent = 8;
    Send(UI_MSG_TRADE_WITH_AGENT, &agent);
    EXPECT_EQ(std::vector<std::string>{"trade request 8"}, s_asked) << "no window: the request";

    // With a trade window open: an agent no player controls is dropped; the
    // window's partner is another player, so it goes and the new one is
    // asked.
    TradeCliReset();
    TradeCliSetSendProc([](uint32_t, const void* record) {
        if (*(const uint32_t*)record == 1)
            Ask("trade cancel");
    });
    const uint32_t opened[2] = {5, 3};
    TradeCliDispatch(opened, nullptr);
    const TradeCliStartMsg start = {0, 3};
    ASSERT_NE(0u, GmViewDialogOpen(m_view, DLG_TRADE, true, &start));
    s_asked.clear();
    agent = 7;
    Send(UI_MSG_TRADE_WITH_AGENT, &agent);
    EXPECT_TRUE(s_asked.empty());
    EXPECT_TRUE(IsOpen(DLG_TRADE));
    agent = 9;
    Send(UI_MSG_TRADE_WITH_AGENT, &agent);
    EXPECT_EQ((std::vector<std::string>{"trade cancel", "trade request 9"}), s_asked);
    EXPECT_FALSE(IsOpen(DLG_TRADE));
    TradeCliSetSendProc(nullptr);
    TradeCliReset();
}

TEST_F(GmViewHandlersTest, HintPopupsReplaceEachOtherAtTheirPlaces) {
    FrameSize screen = FrameGetRootSize();
    uint32_t  record = 5;
    Send(UI_MSG_HINT_POPUP_CENTRED, &record);
    uint32_t hint = FrameGetChild(m_view, 270);
    ASSERT_NE(0u, hint);
    FramePosition position = {};
    FrameGetPosition(hint, &position);
    EXPECT_FLOAT_EQ((screen.width - 350.0f) / 2.0f, position.x0);
    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(hint)) << "the first one fades in";
    Send(UI_MSG_HINT_POPUP_CORNER, &record);
    uint32_t corner = FrameGetChild(m_view, 270);
    ASSERT_NE(0u, corner);
    FrameGetPosition(corner, &position);
    EXPECT_FLOAT_EQ(25.0f, position.x0);
    EXPECT_FLOAT_EQ(screen.height - 198.0f, position.y0);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(corner)) << "one that replaces another shows at once";

    // Completion notices make one window; the score summary is sent the
    // record once it exists.
    const UiMsgQuestComplete        quest = {nullptr, 0, nullptr};
    const UiMsgQuestCompleteMission mission = {nullptr, 0, nullptr, 1};
    Send(UI_MSG_COMPLETION_NOTICE_2, &quest);
    Send(UI_MSG_COMPLETION_NOTICE_3, &mission);
    EXPECT_NE(0u, FrameGetChild(m_view, 8));
    const ScoreSummaryRecord summary = {0, nullptr, 0, nullptr, 0};
    Send(UI_MSG_SHOW_SCORE_SUMMARY, &summary);
    const uint32_t scores = FrameGetChild(m_view, 100);
    ASSERT_NE(0u, scores);
    Send(UI_MSG_SHOW_SCORE_SUMMARY, &summary);
    EXPECT_EQ(scores, FrameGetChild(m_view, 100)) << "a later record goes to the same summary";
    EXPECT_NE(0u, FrameGetChild(scores, SCORE_SUMMARY_CHILD_SINGLE));

    // The book window reads the item's book itself: an item without one
    // leaves no window behind.
    const uint32_t book[2] = {0xB00C, 0};
    Send(UI_MSG_OPEN_BOOK, book);
    EXPECT_EQ(0u, FrameGetChild(m_view, 10));
}

TEST_F(GmViewHandlersTest, LabelPreferencesSetTheLabelFlags) {
    uint32_t on[2] = {89, 1}, off[2] = {90, 0};
    Send(UI_MSG_PREF_FLAG_CHANGED, on);
    EXPECT_TRUE(GmViewGetFlags() & GM_VIEW_FLAG_LABELS_ALL);
    GmViewChangeFlags(GM_VIEW_FLAG_LABELS_PLAYERS, 0);
    Send(UI_MSG_PREF_FLAG_CHANGED, off);
    EXPECT_FALSE(GmViewGetFlags() & GM_VIEW_FLAG_LABELS_PLAYERS);
    EXPECT_TRUE(GmViewGetFlags() & GM_VIEW_FLAG_LABELS_ALL);
}

namespace {

// The selections the keys broadcast: "agent N" or "player N".
std::vector<std::string> s_selected;
uint32_t WatchSelect(const FrameMsgHdr* hdr, void* param, void* result) {
    if ((hdr->msgId == UI_MSG_SELECT_AGENT || hdr->msgId == UI_MSG_SELECT_PLAYER) && param) {
        const GmViewSelectRecord* r = (const GmViewSelectRecord*)param;
        s_selected.push_back((hdr->msgId == UI_MSG_SELECT_AGENT ? "agent " : "player ") + Num(r->id) +
                             (r->flags == 4 ? "" : " flags " + Num(r->flags)));
        return 0;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

void Press(uint32_t key, uint32_t modifiers = 0) {
    FrameKeyOnKeyDown(EventKeyPayload{key, 0, modifiers});
    FrameKeyOnKeyUp(EventKeyPayload{key, 0, modifiers});
}

}  // namespace

TEST_F(GmViewHandlersTest, PartyKeysSelectSlotsAndStepOverAgentsNotThere) {
    FrameSizeMsg size = {800, 600, {}};
    FrameMsgDispatch(FrameLookup(m_view), FRAME_MSG_SIZE, &size, nullptr);
    uint32_t watch = FrameCreate(0, 0, 99, WatchSelect, nullptr, nullptr);
    FrameRegisterMsg(watch, UI_MSG_SELECT_AGENT);
    FrameRegisterMsg(watch, UI_MSG_SELECT_PLAYER);
    GmTestSel().agentPlayers = {{10, 0}, {12, 0}};
    s_slots = {{1, 0, 10}, {1, 0, 11}, {1, 0, 12}, {0, 6, 0}};
    const struct {
        uint32_t                 key, modifiers, target;
        std::vector<std::string> selected;
    } cases[] = {
        {150, 0, 0, {"agent 10"}},
        {153, 0, 0, {"player 6"}},    // a player's slot names the player
        {198, 0, 0, {}},              // slot 8: none
        {202, 0, 10, {"agent 12"}},   // forward past the agent that is not there
        {202, 0, 12, {"agent 10"}},   // and round past the player without an agent
        {203, 0, 10, {"agent 12"}},
        {202, 4, 10, {"agent 12"}},   // Shift turns 202 backward
        {203, 4, 12, {"agent 10"}},
        {159, 0, 0, {}},              // no record of the own party
    };
    for (const auto& c : cases) {
        GmTestSel().manual = c.target;
        s_selected.clear();
        Press(c.key, c.modifiers);
        EXPECT_EQ(c.selected, s_selected) << c.key << " " << c.modifiers << " from " << c.target;
    }
    s_ownRecord = true;
    s_selected.clear();
    Press(159);
    EXPECT_EQ(std::vector<std::string>{"agent 77"}, s_selected);
    s_slots.clear();
    s_selected.clear();
    Press(202);
    EXPECT_TRUE(s_selected.empty()) << "an empty party steps nowhere";
    FrameDestroy(watch);
}

TEST_F(GmViewHandlersTest, HeroSkillAndStartMenuKeys) {
    FrameSizeMsg size = {800, 600, {}};
    FrameMsgDispatch(FrameLookup(m_view), FRAME_MSG_SIZE, &size, nullptr);
    // The player's fourth hero in the party (roster index 3) has a skill in
    // slot 2; it holds commander slot 0, freed by a hero that left.
    const uint32_t local = MissionCliGetPlayerId();
    OwnParty(5, true);
    AddHero(6, 60);
    HeroJoins(5, 90, local, 9);
    for (uint32_t h = 1; h <= 3; ++h)
        HeroJoins(5, 10 + h, local, h);
    HeroLeaves(5, 90);
    HeroJoins(5, 60, local, 6);
    ASSERT_EQ(6u, GmHeroCommanderGetBySlot(0));
    ASSERT_EQ(3, GmHeroCommanderGet(6)->rosterIndex);
    const uint32_t skills[3] = {0, 0, 400}, copies[3] = {};
    HotKeyLoad(60, 3, skills, copies, 1);
    GmTestSel().manual = 7;
    s_sentWords.clear();
    Press(262 + 2);
    Press(262 + 1);     // an empty skill slot
    Press(229 + 2);     // roster index 0 has no hero in the world
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{32, 60, 400, 0, 7}}), s_sentWords) << "the use on the target";
    s_sentWords.clear();
    FrameKeyOnKeyDown(EventKeyPayload{208, 0, 0});   // actions held back while 208 is down
    Press(262 + 2);
    FrameKeyOnKeyUp(EventKeyPayload{208, 0, 0});
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{28, 60, 2}}), s_sentWords) << "the toggle";
    s_sentWords.clear();
    HotKeyActivate(60, 400, 0);
    Press(262 + 2);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{33, 60, 400, 0}}), s_sentWords) << "a skill in use: the use without target";

    // The requests themselves refuse an agent that is no hero and a slot past the bar.
    s_sentWords.clear();
    CharCliHeroToggleHotkey(11, 2);
    CharCliHeroToggleHotkey(60, 8);
    EXPECT_EQ(~0u, CharCliHeroUseHotkey(60, 8));
    EXPECT_EQ(~0u, CharCliHeroUseHotkeyOnTarget(11, 0, 7));
    EXPECT_TRUE(s_sentWords.empty());
    s_asked.clear();

    // The own party's arrival opened the party window; closed, key 191
    // outside outposts toggles it.
    EXPECT_NE(0u, FrameGetChild(m_view, GM_VIEW_PARTY_MAIN));
    GmViewShowPartyWindow(m_view, false);
    OwnParty(5, false);
    Press(191);
    EXPECT_NE(0u, FrameGetChild(m_view, GM_VIEW_PARTY_MAIN));
    Press(191);
    EXPECT_EQ(0u, FrameGetChild(m_view, GM_VIEW_PARTY_MAIN));

    // A key bound to a start-menu item that is not available does nothing,
    // though it is an action too (191 carries items 13 and 14).
    GmTestSel().menuWithheld = true;
    Press(191);
    EXPECT_EQ(0u, FrameGetChild(m_view, GM_VIEW_PARTY_MAIN));
    GmTestSel().menuWithheld = false;
    Press(191);
    EXPECT_NE(0u, FrameGetChild(m_view, GM_VIEW_PARTY_MAIN));

    // Start-menu items: 7 toggles the inventory, 13 the party window.
    GmViewStartMenuActivate(m_view, 7);
    EXPECT_TRUE(IsOpen(DLG_INVENTORY));
    GmViewStartMenuActivate(m_view, 13);
    EXPECT_EQ(0u, FrameGetChild(m_view, GM_VIEW_PARTY_MAIN));
    GmTestSel().menuWithheld = true;
    GmViewStartMenuActivate(m_view, 7);
    EXPECT_TRUE(IsOpen(DLG_INVENTORY)) << "an item not available does nothing";
}

TEST_F(GmViewHandlersTest, ChildNotificationsReachStartMenuSplitAndPartyBattle) {
    auto notify = [this](uint32_t child, uint32_t id, uintptr_t param, uintptr_t data) {
        FrameNotifyMsg n = {};
        n.childCode = child;
        n.notifyId = id;
        n.param = param;
        n.data = data;
        FrameMsgDispatch(FrameLookup(m_view), FRAME_MSG_NOTIFY, &n, nullptr);
    };
    notify(110, 10, 0, 7);   // the start-menu bar performs item 7: the inventory
    EXPECT_TRUE(IsOpen(DLG_INVENTORY));
    notify(114 + 7, 6, 0, 0);   // its button performs the item again
    EXPECT_FALSE(IsOpen(DLG_INVENTORY));

    notify(107, 6, 31, 4);   // the split-to-bag window's answer
    notify(107, 6, 0, 4);    // without an item: dropped
    EXPECT_EQ(std::vector<std::string>{"move 31 4 0 0"}, s_asked);

    notify(6, 6, 0, 0);   // the party question answered, no battle arranged
    EXPECT_FALSE(IsOpen(DLG_PARTY_BATTLE));
    s_partyFlag6 = 1;
    OwnParty(5, true);
    static std::vector<std::string> statusMsgs;
    statusMsgs.clear();
    const uint32_t status = FrameGetChild(FrameGetChild(m_view, GM_VIEW_CHILD_MISSION_STATUS), GM_VIEW_MISSION_STATUS_FRAME);
    ASSERT_TRUE(status);
    FrameSubclass(status, [](const FrameMsgHdr* hdr, void* param, void* result) -> uint32_t {
        if (hdr->msgId >= FRAME_MSG_EX)
            statusMsgs.push_back(std::to_string(hdr->msgId) + " " +
                                 (param ? std::to_string(*(const uint32_t*)param) : std::string("-")));
        return FrameDefProc(hdr, param, result);
    }, 0);
    notify(6, 6, 0, 0);
    EXPECT_TRUE(IsOpen(DLG_PARTY_BATTLE));
    EXPECT_EQ(std::vector<std::string>{"70 1"}, statusMsgs)
        << "the mission status itself hears of the battle, not its container";
}

TEST_F(GmViewHandlersTest, TradeButtonShowsForAnotherPlayersCharacter) {
    uint32_t button = FrameGetChild(m_view, GM_VIEW_TRADE_BUTTON);
    ASSERT_NE(0u, button);
    GmViewSetHidden(m_view, GM_VIEW_TRADE_BUTTON, true, GM_VIEW_HIDE_CUSTOMISE);
    EXPECT_FALSE(FrameIsShown(button)) << "hidden from the view's creation";
    const uint32_t local = MissionCliGetPlayerId();
    GmTestSel().agentPlayers = {{10, 0}, {11, local}, {12, local + 3}};
    for (uint32_t target : {10u, 11u}) {
        GmTestSel().manual = target;
        Send(UI_MSG_AGENT_SELECTION_CHANGED, nullptr);
        EXPECT_FALSE(FrameIsShown(button)) << "no player's or the own character: " << target;
    }
    GmTestSel().manual = 12;
    Send(UI_MSG_AGENT_SELECTION_CHANGED, nullptr);
    EXPECT_TRUE(FrameIsShown(button));
}

TEST_F(GmViewHandlersTest, RecentContactsAreOtherPlayersInTheWorldWithoutTheirTags) {
    // Players 2..5: with a tagged name and an agent in the world; the
    // controlled agent's; without an agent; without a name.
    const struct {
        uint32_t       player, agent;
        const wchar_t* name;
    } players[] = {{2, 21, L"Kestrel [GLD]"}, {3, 20, L"Myself"}, {4, 0, L"Away"}, {5, 23, L""}};
    for (const auto& p : players) {
        CharPlayerWrite(p.player).agent = p.agent;
        CharPlayerWrite(p.player).name.Set(p.name);
        if (p.agent)
            GmTestSel().agentPlayers[p.agent] = p.player;
    }
    s_controlled = 20;
    OwnParty(5, false);
    // The party client's own broadcasts of these players are not what this
    // test reads: the view's answer to the party's change is.
    PartyCliSetBroadcastProc(nullptr);
    for (uint32_t player : {2, 3, 4, 5})
        PartyCliDispatch(CGcRecord(452).U32(5).U32(player).Str(L"P" + std::to_wstring(player), 20).U32(0).U32(0)
                             .Bytes().data(), nullptr);
    PartyCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
    uint32_t party[1] = {0};
    TakeContacts();
    Send(UI_MSG_PARTY_CHANGED, party);
    EXPECT_EQ(std::vector<std::string>{"contact 3 Kestrel"}, TakeContacts());

    s_asked.clear();
    uint32_t entry[1] = {2};
    struct {
        uint32_t        party;
        const uint32_t* entry;
    } added = {0, entry};
    Send(UI_MSG_PARTY_MEMBER_ADDED, &added);
    entry[0] = 3;
    Send(UI_MSG_PARTY_MEMBER_ADDED, &added);
    added.entry = nullptr;
    Send(UI_MSG_PARTY_MEMBER_ADDED, &added);   // no entry: nothing
    EXPECT_EQ(std::vector<std::string>{"contact 3 Kestrel"}, TakeContacts());

    // A trade with player 2 records kind 4.
    s_asked.clear();
    uint32_t trade[2] = {1, 2};
    Send(UI_MSG_TRADE_START, trade);
    EXPECT_EQ(std::vector<std::string>{"contact 4 Kestrel"}, TakeContacts());
}

TEST_F(GmViewHandlersTest, DeveloperWindowsToggleForGameMastersWithCtrlShiftOnly) {
    FrameSizeMsg size = {800, 600, {}};
    FrameMsgDispatch(FrameLookup(m_view), FRAME_MSG_SIZE, &size, nullptr);
    s_master = true;
    GmViewRegisterKeys(m_view);
    // The built dialogs: the text styles' list view, the sound's sliders.
    Press(37, 6);
    uint32_t text = FrameGetChild(m_view, 17);
    ASSERT_NE(0u, text);
    EXPECT_NE(0u, FrameGetChild(text, 0)) << "the style list";
    Press(37, 6);
    EXPECT_EQ(0u, FrameGetChild(m_view, 17));
    Press(36, 6 | 1);   // Alt too: not a developer key
    EXPECT_EQ(0u, FrameGetChild(m_view, 16));
    Press(36, 6);
    uint32_t sound = FrameGetChild(m_view, 16);
    ASSERT_NE(0u, sound);
    EXPECT_NE(0u, FrameGetChild(sound, DLGDEVSOUND_ROLLOFF)) << "the distance model's sliders";
    Press(36, 6);
    EXPECT_EQ(0u, FrameGetChild(m_view, 16));
    Press(36, 6);   // one sound dialog at a time, made again
    EXPECT_NE(0u, FrameGetChild(m_view, 16));
}

// The chat lines the view shows: channel and coded text.
std::vector<std::pair<uint32_t, std::wstring>> s_lines;
std::vector<std::string>                      s_chatSent;
void NoteShown(uint32_t msgId, void* param) {
    if (msgId == UI_MSG_SHOW_MESSAGE)
        s_lines.push_back({((const CommChatShow*)param)->channel, ((const CommChatShow*)param)->text});
}
std::wstring Literal(const wchar_t* text) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)}); }
void NoteChatSent(uint32_t, const void* record) { s_chatSent.push_back(Narrow((const wchar_t*)((const uint8_t*)record + 4))); }

TEST_F(GmViewHandlersTest, HoverLockAndExamineModeForGameMasters) {
    extern std::vector<uint32_t> s_hovers;
    s_hovers.clear();
    uint32_t agent = 7, none = 0;
    Send(UI_MSG_HOVER_LOCK, &agent);
    EXPECT_NE(0u, GmViewGetFlags() & GM_VIEW_FLAG_HOVER_LOCKED);
    EXPECT_EQ(std::vector<uint32_t>{7}, s_hovers);
    Send(UI_MSG_HOVER_LOCK, &none);
    EXPECT_EQ(0u, GmViewGetFlags() & GM_VIEW_FLAG_HOVER_LOCKED);

    ChatSetBroadcastProc(NoteShown);
    CommCliSetSendProc(NoteChatSent);
    s_lines.clear();
    s_chatSent.clear();
    GmTestSel().manual = 9;
    // Players may neither examine nor switch examine mode.
    Send(UI_MSG_EXAMINE, nullptr);
    Send(UI_MSG_TOGGLE_EXAMINE, nullptr);
    EXPECT_TRUE(s_chatSent.empty() && s_lines.empty());
    EXPECT_EQ(0u, GmViewGetFlags() & GM_VIEW_FLAG_EXAMINE);
    s_master = true;
    Send(UI_MSG_EXAMINE, nullptr);
    Send(UI_MSG_TOGGLE_EXAMINE, nullptr);
    EXPECT_NE(0u, GmViewGetFlags() & GM_VIEW_FLAG_EXAMINE);
    Send(UI_MSG_TOGGLE_EXAMINE, nullptr);
    EXPECT_EQ(0u, GmViewGetFlags() & GM_VIEW_FLAG_EXAMINE);
    GmTestSel().manual = 0;
    Send(UI_MSG_EXAMINE, nullptr);   // no target: nothing to examine
    EXPECT_EQ(std::vector<std::string>{"/.examine 9"}, s_chatSent);
    EXPECT_EQ((std::vector<std::pair<uint32_t, std::wstring>>{{10, Literal(L"Examine mode enabled.")},
                                                               {10, Literal(L"Examine mode disabled.")}}),
              s_lines);
    CommCliSetSendProc(nullptr);
    ChatSetBroadcastProc(nullptr);
}

TEST_F(GmViewHandlersTest, FriendsAndGuildMembersComingAndGoingReachThePersonContext) {
    // {category, status now, status before} and the slot recorded.
    const struct {
        uint32_t    category, now, before;
        const char* asked;
    } friends[] = {
        {1, 2, 0, "friend 1 Ann Hero"}, {1, 0, 2, "friend 0 Ann Hero"}, {1, 0, 4, nullptr},
        {1, 2, 3, nullptr},             {1, 0, 0, nullptr},             {2, 2, 0, nullptr},
    };
    TakePersons();
    for (const auto& f : friends) {
        GmFriendRecord  record = {f.category, f.now, L"Ann", L"Hero", {}, 1, 0};
        GmFriendNameMsg msg = {&record, 0, f.before};
        Send(UI_MSG_FRIEND_CHANGED, &msg);
        EXPECT_EQ(f.asked ? std::vector<std::string>{f.asked} : std::vector<std::string>{}, TakePersons())
            << f.category << " " << f.now << " " << f.before;
    }
    // The player's own member is left out (in any case); a record without
    // its member is dropped.
    GuildCliDispatch(CGcRecord(301).Str(L"Myself", 20).Bytes().data(), nullptr);
    GmGuildMemberRecord member = {}, own = {};
    wcscpy(member.memberName, L"Bo");
    wcscpy(member.characterName, L"Brave");
    wcscpy(own.memberName, L"myself");
    wcscpy(own.characterName, L"Me");
    member.status = own.status = 1;
    GmGuildMemberMsg came = {&member, 0, 0}, ownCame = {&own, 0, 0}, empty = {nullptr, 0, 0};
    Send(UI_MSG_GUILD_MEMBER_UPDATED, &came);
    Send(UI_MSG_GUILD_MEMBER_UPDATED, &ownCame);
    Send(UI_MSG_GUILD_MEMBER_UPDATED, &empty);
    GmFriendNameMsg noFriend = {nullptr, 0, 0};
    Send(UI_MSG_FRIEND_CHANGED, &noFriend);
    EXPECT_EQ(std::vector<std::string>{"member 1 Bo Brave"}, TakePersons());
    GuildCliReset();
}

TEST_F(GmViewHandlersTest, TheCreditsTheAnimationMonitorAndTheSkillListsShare) {
    // The roll of a chapter behind the HUD, once; the credits window on
    // chapter 5 in a dialog of 300 x 300 units at (362, 234).
    uint32_t chapter[1] = {3};
    Send(UI_MSG_SHOW_PANEL, chapter);
    uint32_t roll = FrameGetChild(m_view, 2);
    ASSERT_NE(0u, roll);
    EXPECT_TRUE(FrameHasClass(roll, GmCreditsProc));
    EXPECT_TRUE(FrameGetChild(roll, GMCREDITS_CHILD_LIST));
    Send(UI_MSG_SHOW_PANEL, chapter);
    EXPECT_EQ(roll, FrameGetChild(m_view, 2));
    Send(UI_MSG_SHOW_PANEL_DIALOG, nullptr);
    uint32_t window = FrameGetChild(m_view, 3);
    ASSERT_NE(0u, window);
    EXPECT_TRUE(FrameHasClass(window, GmCreditsProc) && FrameHasClass(window, UiCtlDlgProc));
    EXPECT_EQ(4u, CtlDropListGetSelection(FrameGetChild(window, GMCREDITS_CHILD_CHAPTERS))) << "chapter 5";
    FrameRectLayoutPass();
    FramePoint at;
    FrameSize  size;
    FrameGetPlacement(window, &at, &size, nullptr, nullptr);
    EXPECT_EQ((std::vector<float>{362, 234, 300, 300}), (std::vector<float>{at.x, at.y, size.width, size.height}));

    // The first row makes the monitor and is handed to it; later ones go to
    // the monitor itself.
    GmAnimMonitorRow row = {42, nullptr, nullptr, nullptr};
    Send(UI_MSG_ANIM_MONITOR, &row);
    Send(UI_MSG_ANIM_MONITOR, &row);
    const uint32_t monitor = FrameGetChild(m_view, 0);
    EXPECT_TRUE(FrameHasClass(monitor, GmAnimMonitorProc));
    const uint32_t rows = GmAnimMonitorGetList(monitor);
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(rows, 42));
    EXPECT_EQ(0u, CtlFrameListGetRelatedItem(rows, CTL_FRAMELIST_AFTER, 42, nullptr)) << "one row for the agent";

    // An agent's attribute dropped or changed: the skill lists hear of it.
    s_asked.clear();
    uint32_t                dropped[2] = {10, 3};
    CharClient::AttribEntry entry = {5, 1, 1, 0, 0};
    struct {
        uint32_t                       agent;
        const CharClient::AttribEntry* entry;
    } changed = {10, &entry};
    Send(UI_MSG_AGENT_SKILLS_CHANGED, dropped);
    Send(UI_MSG_AGENT_SKILLBAR_CHANGED, &changed);
    EXPECT_EQ((std::vector<std::string>{"skill list 10 3", "skill list 10 5"}), s_asked);
}
