// The party window's panels over the real party client, whose rows the
// tests feed and whose requests they record: the battle guide (order,
// named and confirmed battles, what it remembers, the close box, the
// tournament battles of the mission client's tournaments), the formation
// panel (the enter button's decisions, the small-party question, a join by
// key, the battle outpost's queue with the loopback server's answers, the
// mission choice, the invite throttle), the redirect panel and the party
// listing entry.
#include "PtTestBase.h"

#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/const/ConstText.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"
#include "sk/mission/MissionMsg.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/api/GmMissionChoice.h"
#include "sk/ui/game/hud/GmAgentName.h"
#include "sk/ui/game/party/PtEntries.h"
#include "sk/ui/game/party/PtFrame.h"
#include "sk/ui/game/party/PtPanels.h"
#include "sk/ui/game/party/PtRoster.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcLoopbackBattle.h"
#include "tests/support/GcLoopbackParty.h"
#include "tests/support/GcTestRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

std::vector<Words>& s_sent = pttest::Sent();
std::vector<Words> s_notes;        // the parent's notifications {id, param}
std::vector<Words> s_heard;        // the listener's broadcasts {id, value}
const GmMissionChoiceRequest* s_request;

uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        s_notes.push_back({n->notifyId, (uint32_t)n->param});
        if (n->notifyId == 6 && n->param)
            s_request = (const GmMissionChoiceRequest*)n->param;
        return 0;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

using pttest::Join;
using pttest::Row;
CGcRecord Battle(uint32_t id, uint32_t type, uint32_t tournament = 0) {
    return CGcRecord(440).U32(id).U32(type).Str(L"Grove", 32).U32(3).U32(tournament).U32(0);
}
// The codes of the requests sent since the last clear.
Words Codes() {
    Words codes;
    for (const Words& w : s_sent)
        codes.push_back(w.empty() ? 0 : w[0]);
    return codes;
}

constexpr uint32_t PARTY = 5, MISSION = 12, TOURNAMENT = 70, TOURNAMENT_UNKNOWN = 71, TOURNAMENT_BAD_TICKET = 72;

// The current mission's row: region type, flags, minimum and maximum party
// and most players.
struct MissionRow {
    uint32_t words[31] = {};
    MissionRow(uint32_t region, uint32_t flags, uint32_t minParty = 1, uint32_t maxParty = 8, uint32_t players = 8) {
        words[MISSION_CLIENT_DATA_REGION_TYPE] = region;
        words[MISSION_CLIENT_DATA_FLAGS] = flags;
        words[MISSION_CLIENT_DATA_MIN_PARTY] = minParty;
        words[MISSION_CLIENT_DATA_MAX_PARTY] = maxParty;
        words[MISSION_CLIENT_DATA_MAX_PLAYERS] = players;
        words[MISSION_CLIENT_DATA_NAME_TEXT] = 500;
    }
};

class PtPanelsTest : public PtPartyTest {
protected:
    void SetUp() override {
        EnterMission(MISSION, MISSION_MAP_OUTPOST);
        GmContextCreate();
        StartPartyClient(true);
        // The mission client's tournaments, as the product hands them to the
        // party client: both of the confirmed kind (type 1); the one with a
        // ticket type past the table is refused, so its battles are unknown.
        PartyCliSetTournamentTypeProc([](uint32_t tournament, uint32_t* type) {
            const MissionCliTournament* t = MissionCliTournamentGet(tournament);
            if (t)
                *type = t->type;
            return t != nullptr;
        });
        MissionCliTournament tournaments[2] = {};
        for (MissionCliTournament& t : tournaments)
            t.type = 1, t.nameText = 600, t.extraCount = 2, t.ticketCount = 1;
        tournaments[0].id = TOURNAMENT, tournaments[0].ticketType = 3;
        tournaments[1].id = TOURNAMENT_BAD_TICKET, tournaments[1].ticketType = 99;
        MissionCliSetTournamentsForTest(tournaments, 2);
        Row(CGcRecord(439).U32(PARTY).U32(1));
        Row(Join(PARTY, GmTestControlled::PLAYER, L"Hero"));
        m_parent = FrameCreate(0, 0, 40, ParentProc, nullptr, nullptr);
        s_sent.clear();
        s_notes.clear();
        s_request = nullptr;
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        PtUtilSetMissionRowForTest(nullptr);
        MissionCliSetTournamentsForTest(nullptr, 0);
        PartyCliSetTournamentTypeProc(nullptr);
        StopPartyClient();
        GmContextDestroy();
        LeaveMission();
    }
    void Use(const MissionRow& row) {
        m_row = row;
        PtUtilSetMissionRowForTest(m_row.words);
    }
    uint32_t Guide() { return FrameCreate(m_parent, 0, 27, PtBattleGuideProc, nullptr, L"PartyBattle"); }
    // A frame that hears the broadcasts of msg, whose record is a value, into
    // s_heard (cleared).
    static uint32_t Listener(uint32_t msg) {
        s_heard.clear();
        uint32_t listener = FrameCreate(0, 0, 41, [](const FrameMsgHdr* hdr, void* param, void* result) -> uint32_t {
            if (hdr->msgId < FRAME_MSG_EX)
                return FrameDefProc(hdr, param, result);
            s_heard.push_back({hdr->msgId, (uint32_t)(uintptr_t)param});
            return 0;
        }, nullptr, nullptr);
        FrameRegisterMsg(listener, msg);
        return listener;
    }
    uint32_t Formation() { return FrameCreate(m_parent, 0, 1, PtFormationProc, nullptr, nullptr); }
    static Words Listed(uint32_t guide) {
        uint32_t ids[32];
        const uint32_t n = PtBattleGuideGetListed(guide, ids, 32);
        return Words(ids, ids + n);
    }
    // The loopback battle outpost's rows: its battles to the party client,
    // its tournaments to the mission client (broadcasting to the frames).
    static void BattleOutpost(bool battles, bool tournaments) {
        for (const CGcRecord& r : GcLoopbackBattleOutpostScript()) {
            uint32_t code;
            memcpy(&code, r.Bytes().data(), 4);
            if (code == 440 && battles)
                Row(r);
            else if (code != 440 && tournaments)
                MissionTournamentsOnRow(r.Bytes().data(), Broadcast);
        }
    }
    static void Broadcast(uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); }
    static uint32_t List(uint32_t guide) { return CtlViewGetPage(FrameGetChild(guide, PT_BATTLE_CHILD_VIEW)); }
    static void Click(uint32_t parent, uint32_t code) { FrameNotifyParent(FrameGetChild(parent, code), CTLBTN_NOTIFY_CLICKED, 0, 0); }
    static void Select(uint32_t guide, uint32_t battle) { CtlFrameListSelect(List(guide), battle + 1); }

    MissionRow                        m_row{0, 0};
};

// --- Battle guide ------------------------------------------------------------------

TEST(PtBattleGuideRules, SortCodesAndTheEnterButtonFollowTheBattleType) {
    const uint32_t order[] = {6, 7, 0, 1, 3, 2, 5, 4};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(i, PtBattleGuideSortCode(order[i])) << "type " << order[i];
    EXPECT_EQ(0u, PtBattleGuideSortCode(12)) << "an unknown type sorts first, with a log line";

    const struct {
        uint32_t type;
        bool     hasName;
        uint32_t ticket, text;
        bool     enabled, known;
    } cases[] = {
        {PT_BATTLE_TYPE_NONE, false, 0, 59780, false, true}, {0, false, 0, 59871, true, true},
        {4, false, 0, 59871, true, true},  {3, false, 0, 63140, false, true}, {3, true, 0, 63140, true, true},
        {5, false, 0, 63140, true, true},  {6, false, 0, 59783, true, true},  {7, false, 2, 59784, true, true},
        {7, false, 1, 59784, false, true}, {10, false, 0, 59783, false, true}, {8, false, 0, 0, false, false},
        {9, false, 0, 0, false, false},    {13, false, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        uint32_t text = 0;
        bool     enabled = false;
        EXPECT_EQ(c.known, PtBattleGuideEnterLabel(c.type, c.hasName, c.ticket, &text, &enabled)) << c.type;
        EXPECT_EQ(c.text, text) << c.type;
        EXPECT_EQ(c.enabled, enabled) << c.type << " name " << c.hasName << " ticket " << c.ticket;
    }
}

// Types 8 and 9 never show; type 1 has no entry in region type 4; a
// tournament battle whose tournament is unknown, or names a ticket type
// the constant table lacks, is left out.
TEST_F(PtPanelsTest, TheBattleGuideListsItsBattlesByTypeOrder) {
    Use(MissionRow(15, 0));
    for (const CGcRecord& r : {Battle(1, 4), Battle(2, 0), Battle(3, 9), Battle(4, 3), Battle(5, 7, TOURNAMENT),
                               Battle(6, 1), Battle(7, 8, TOURNAMENT), Battle(8, 5), Battle(9, 2),
                               Battle(10, 7, TOURNAMENT_UNKNOWN), Battle(11, 7, TOURNAMENT_BAD_TICKET), Battle(0, 0)})
        Row(r);
    uint32_t guide = Guide();
    EXPECT_EQ((Words{5, 0, 2, 6, 4, 9, 8, 1}), Listed(guide)) << "of one type, the later battle first";
    FrameDestroy(guide);

    Use(MissionRow(4, 0));
    guide = Guide();
    EXPECT_EQ((Words{5, 0, 2, 4, 9, 8, 1}), Listed(guide)) << "no type 1 in region type 4";
    Row(CGcRecord(444).U32(2));
    EXPECT_EQ((Words{5, 0, 4, 9, 8, 1}), Listed(guide)) << "the list follows the battle rows";
    FrameDestroy(guide);
}

// A named battle waits for its name, which the next guide in the same kind
// of outpost finds again with the same battle type selected.
TEST_F(PtPanelsTest, ANamedBattleWaitsForItsNameAndTheGuideRemembersBoth) {
    Use(MissionRow(4, 0));
    Row(Battle(1, 0));
    Row(Battle(2, 3));
    uint32_t guide = Guide();
    uint32_t enter = FrameGetChild(guide, PT_BATTLE_CHILD_ENTER), name = FrameGetChild(guide, PT_BATTLE_CHILD_NAME);
    EXPECT_FALSE(FrameIsEnabled(enter)) << "nothing selected";
    EXPECT_FALSE(FrameIsShown(name));
    Select(guide, 2);
    EXPECT_TRUE(FrameIsShown(name));
    EXPECT_FALSE(FrameIsEnabled(enter)) << "no name yet";
    CtlEditSetText(name, L"Stags");
    FrameNotifyParent(name, CTLEDIT_NOTIFY_CHANGED, 0, 0);   // as typing reports it
    EXPECT_TRUE(FrameIsEnabled(enter));
    FrameDestroy(guide);

    guide = Guide();
    name = FrameGetChild(guide, PT_BATTLE_CHILD_NAME);
    EXPECT_EQ(1u, CtlFrameListGetSelection(List(guide)).hasSelection);
    EXPECT_EQ(3u, CtlFrameListGetSelection(List(guide)).code) << "battle 2, the type chosen last";
    wchar_t typed[16] = {};
    CtlEditGetText(name, 16, typed);
    EXPECT_EQ(std::wstring(L"Stags"), typed);
    Click(guide, PT_BATTLE_CHILD_ENTER);
    ASSERT_EQ((Words{171}), Codes());
    EXPECT_EQ(2u, s_sent[0][1]);
    EXPECT_EQ(L'S', (wchar_t)(s_sent[0][2] & 0xFFFF)) << "the typed name goes with the battle";
    EXPECT_FALSE(FrameIsValid(guide)) << "entering closes the guide";

    Use(MissionRow(15, 0));
    guide = Guide();
    CtlEditGetText(FrameGetChild(guide, PT_BATTLE_CHILD_NAME), 16, typed);
    EXPECT_EQ(std::wstring(), typed) << "the other kind of outpost keeps its own name";
    FrameDestroy(guide);
}

TEST_F(PtPanelsTest, ATournamentBattleAsksFirstAndItsQuestionGoesWithTheBattle) {
    Use(MissionRow(4, 0));
    Row(Battle(5, 7, TOURNAMENT));
    Row(Battle(1, 0));
    uint32_t guide = Guide();
    Select(guide, 5);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(guide, PT_BATTLE_CHILD_DETAILS)));
    Click(guide, PT_BATTLE_CHILD_ENTER);
    uint32_t box = FrameGetChild(guide, PT_BATTLE_CHILD_CONFIRM);
    ASSERT_NE(0u, box);
    EXPECT_TRUE(s_sent.empty()) << "nothing before the answer";
    FrameNotifyParent(box, DLG_MSG_NOTIFY_BUTTON6, 0, 0);
    EXPECT_EQ((Words{171}), Codes());
    EXPECT_FALSE(FrameIsValid(guide));

    s_sent.clear();
    guide = Guide();
    Select(guide, 5);
    Click(guide, PT_BATTLE_CHILD_ENTER);
    ASSERT_NE(0u, FrameGetChild(guide, PT_BATTLE_CHILD_CONFIRM));
    Row(CGcRecord(444).U32(1));
    EXPECT_NE(0u, FrameGetChild(guide, PT_BATTLE_CHILD_CONFIRM)) << "another battle went";
    Row(CGcRecord(444).U32(5));
    EXPECT_EQ(0u, FrameGetChild(guide, PT_BATTLE_CHILD_CONFIRM)) << "its tournament's last battle went";
    EXPECT_TRUE(s_sent.empty());
    FrameDestroy(guide);
}

TEST_F(PtPanelsTest, TheGuidesLeaveButtonAndItsCloseBoxBothLeaveTheQueue) {
    Use(MissionRow(4, 0));
    Row(Battle(1, 0));
    uint32_t guide = Guide();
    uint32_t veto = 1;
    FrameMsgDispatch(FrameLookup(guide), FRAME_MSG_CLOSE, nullptr, &veto);
    EXPECT_EQ(0u, veto) << "the close is allowed";
    EXPECT_EQ((Words{160}), Codes());
    s_sent.clear();
    Click(guide, PT_BATTLE_CHILD_LEAVE);
    EXPECT_EQ((Words{160}), Codes());
    EXPECT_FALSE(FrameIsValid(guide));
}

// The battle outpost's tournaments as the loopback server sends them: their
// battles are listed (cup first, trial next) once the mission client holds
// the tournaments, the cup's entry names its tournament and ticket, its
// details go to the tournament window, the trial asks before it enters, and
// its question goes when its tournament does.
TEST_F(PtPanelsTest, TheGuideListsTheTournamentBattlesOfTheTournamentsItKnows) {
    Use(MissionRow(4, 0));
    MissionCliSetTournamentsForTest(nullptr, 0);
    Row(Battle(1, 0));
    BattleOutpost(true, false);
    uint32_t guide = Guide();
    EXPECT_EQ((Words{1}), Listed(guide)) << "no tournament battle before its tournament";
    BattleOutpost(false, true);
    EXPECT_EQ((Words{GC_LOOPBACK_BATTLE_CUP, GC_LOOPBACK_BATTLE_TRIAL, 1}), Listed(guide));

    const uint32_t cup = CtlFrameListGetItemFrameId(List(guide), GC_LOOPBACK_BATTLE_CUP + 1);
    TArray<wchar_t> coded[2];
    CtlTextMlGetCodedText(FrameGetChild(cup, 3), &coded[0]);
    CtlTextMlGetCodedText(FrameGetChild(cup, 2), &coded[1]);
    for (TArray<wchar_t>& c : coded)
        c.Add(L'\0');
    EXPECT_EQ(std::wstring(TextEncode(59795, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(GC_LOOPBACK_CUP_NAME))})),
              std::wstring(coded[0].Ptr()));
    const GcLoopbackTournament open = GcLoopbackTournaments()[0];
    EXPECT_EQ(std::wstring(TextEncode(59796, {TextParam(TEXT_PARAM_NUM1, open.ticketCount),
                                              TextParam(TEXT_PARAM_CODED1, TextEncodeId(6000 + open.ticketType)),
                                              TextParam(TEXT_PARAM_NUM1 + 1, open.extraCount)})),
              std::wstring(coded[1].Ptr()))
        << "tickets, the ticket's name and the extra count";

    uint32_t listener = Listener(UI_MSG_MISSION_STATUS_BUTTON_THIRD);
    Select(guide, GC_LOOPBACK_BATTLE_CUP);
    Click(guide, PT_BATTLE_CHILD_DETAILS);
    EXPECT_EQ((std::vector<Words>{{UI_MSG_MISSION_STATUS_BUTTON_THIRD, GC_LOOPBACK_CUP}}), s_heard);
    FrameDestroy(listener);

    Select(guide, GC_LOOPBACK_BATTLE_TRIAL);
    const uint32_t enter = FrameGetChild(guide, PT_BATTLE_CHILD_ENTER);
    EXPECT_TRUE(FrameIsEnabled(enter)) << "the trial's ticket type is not 1";
    Click(guide, PT_BATTLE_CHILD_ENTER);
    ASSERT_NE(0u, FrameGetChild(guide, PT_BATTLE_CHILD_CONFIRM));
    EXPECT_TRUE(s_sent.empty());
    MissionTournamentsOnRow(CGcRecord(375).U32(GC_LOOPBACK_TRIAL).Bytes().data(), Broadcast);
    EXPECT_EQ(0u, FrameGetChild(guide, PT_BATTLE_CHILD_CONFIRM)) << "its tournament went";
    EXPECT_EQ((Words{GC_LOOPBACK_BATTLE_CUP, 1}), Listed(guide));
    Select(guide, GC_LOOPBACK_BATTLE_CUP);
    Click(guide, PT_BATTLE_CHILD_ENTER);
    EXPECT_EQ((Words{171}), Codes()) << "the cup is entered at once";
    EXPECT_FALSE(FrameIsValid(guide));
}

// The guide at a window's size lays out and draws every kind of entry, and
// its entries take the pointer as the frame system hands it over: the
// focus flag as the message's value, a press that selects.
TEST_F(PtPanelsTest, TheGuidesEntriesTakeThePointerAndAPressSelects) {
    Use(MissionRow(4, 0));
    MissionCliSetTournamentsForTest(nullptr, 0);
    BattleOutpost(true, true);
    Row(Battle(1, 0));
    Row(Battle(2, 3));
    uint32_t guide = FrameCreate(0, 0, 27, PtBattleGuideProc, nullptr, L"PartyBattle");
    FrameSetRect(guide, {100, 100}, {700, 300});
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    const Words listed = Listed(guide);
    ASSERT_EQ(4u, listed.size());
    for (uint32_t battle : listed) {
        Frame* entry = FrameLookup(CtlFrameListGetItemFrameId(List(guide), battle + 1));
        ASSERT_NE(nullptr, entry);
        FrameMsgDispatch(entry, FRAME_MSG_MOUSE_FOCUS, (void*)(uintptr_t)1, nullptr);
        FrameMsgDispatch(entry, FRAME_MSG_MOUSE_FOCUS, (void*)(uintptr_t)0, nullptr);
    }
    FrameMouseMsg press = {0, 0, 1, 1, 0, 0, 0};
    FrameMsgDispatch(FrameLookup(CtlFrameListGetItemFrameId(List(guide), GC_LOOPBACK_BATTLE_CUP + 1)),
                     FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_EQ(GC_LOOPBACK_BATTLE_CUP + 1, CtlFrameListGetSelection(List(guide)).code);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(guide, PT_BATTLE_CHILD_DETAILS))) << "the cup has details";
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    FrameDestroy(guide);
}

// --- Formation panel -----------------------------------------------------------------

TEST(PtFormationRules, TheEnterButtonsActionAndLabel) {
    const struct {
        bool     battle, queued;
        uint32_t flags;
        bool     pending;
        uint32_t action;
    } actions[] = {
        {true, false, 0, false, PT_ENTER_QUEUE},         {true, true, 0x100000, true, PT_ENTER_LEAVE_QUEUE},
        {false, false, 0, false, PT_ENTER_START},        {false, false, 0, true, PT_ENTER_CONFIRM},
        {false, false, 0x100000, true, PT_ENTER_CONFIRM}, {false, true, 0x100000, false, PT_ENTER_READY},
    };
    for (const auto& c : actions)
        EXPECT_EQ(c.action, PtFormationEnterAction(c.battle, c.queued, c.flags, c.pending))
            << c.battle << c.queued << " " << std::hex << c.flags << " " << c.pending;
    const struct {
        uint32_t flags, region;
        bool     battle;
        uint32_t text;
    } labels[] = {
        {0x100000, 4, true, 1214}, {0, 15, true, 61768}, {0, 4, true, 61767},     {0, 4, false, 31437},
        {0, 9, false, 36701},      {0x40000, 9, false, 36701}, {0x40000, 2, false, 31436},
    };
    for (const auto& c : labels)
        EXPECT_EQ(c.text, PtFormationEnterLabel(c.flags, c.region, c.battle)) << std::hex << c.flags << " " << c.region;
    EXPECT_TRUE(PtFormationAsksSmallParty(0x100, 2, 4));
    EXPECT_FALSE(PtFormationAsksSmallParty(0x100, 4, 4)) << "at the minimum";
    EXPECT_FALSE(PtFormationAsksSmallParty(0x80100, 1, 4)) << "0x80000 never asks";
    EXPECT_FALSE(PtFormationAsksSmallParty(0, 1, 4));
}

// Below the minimum the leader is asked; yes starts with flag 1, and the
// button stays disabled until the server answers.
TEST_F(PtPanelsTest, ASmallPartyIsAskedAndTheEnterButtonWaitsForTheAnswer) {
    Use(MissionRow(1, 0x100, 4));
    uint32_t formation = Formation();
    uint32_t enter = FrameGetChild(formation, PT_FORMATION_CHILD_ENTER);
    ASSERT_NE(0u, enter);
    EXPECT_TRUE(FrameIsShown(enter) && FrameIsEnabled(enter));
    Click(formation, PT_FORMATION_CHILD_ENTER);
    uint32_t box = FrameGetChild(formation, PT_FORMATION_CHILD_SMALL_BOX);
    ASSERT_NE(0u, box);
    EXPECT_TRUE(s_sent.empty());
    FrameNotifyParent(box, DLG_MSG_NOTIFY_BUTTON6, 0, 0);
    EXPECT_EQ((std::vector<Words>{{172, 1}}), s_sent);
    EXPECT_FALSE(FrameIsEnabled(enter)) << "the request is on its way";
    Row(CGcRecord(448).U32(3).U32(1).Str(TextEncodeId(52103), 122));
    EXPECT_TRUE(FrameIsEnabled(enter)) << "the refusal came back";

    s_sent.clear();
    Row(Join(PARTY, 2));
    Row(Join(PARTY, 3));
    Row(Join(PARTY, 4));
    Click(formation, PT_FORMATION_CHILD_ENTER);
    EXPECT_EQ((std::vector<Words>{{172, 1}}), s_sent) << "four members start at once";
    FrameDestroy(formation);
}

// In a battle outpost a key from the mission status enters the queue first
// and joins once the party is queued; a queued party joins at once.
TEST_F(PtPanelsTest, AJoinByKeyQueuesFirstThenJoins) {
    Use(MissionRow(4, 0));
    uint32_t formation = Formation();
    uint32_t key = 77;
    FrameBroadcastMsg(UI_MSG_MISSION_STATUS_BUTTON_FIRST, &key, nullptr);
    EXPECT_EQ((Words{159}), Codes());
    s_sent.clear();
    Row(CGcRecord(449).U32(1));
    ASSERT_EQ((Words{171}), Codes());
    EXPECT_EQ(77u, s_sent[0][1]);
    s_sent.clear();
    key = 78;
    FrameBroadcastMsg(UI_MSG_MISSION_STATUS_BUTTON_FIRST, &key, nullptr);
    ASSERT_EQ((Words{171}), Codes());
    EXPECT_EQ(78u, s_sent[0][1]);
    FrameDestroy(formation);
}

// In a battle outpost the leader's Enter queues the party; the loopback
// server's answer (the membership locked, the party queued) hides the button
// and opens the battle guide, and leaving the queue brings the button back.
TEST_F(PtPanelsTest, InABattleOutpostEnterQueuesAndTheQueueOpensTheGuide) {
    Use(MissionRow(4, 0));
    uint32_t listener = Listener(UI_MSG_PARTY_BATTLE_SHOW);
    CGcLoopbackParty server(PARTY);
    std::vector<std::string> notes;
    const auto answer = [&] {
        std::vector<Words> sent = s_sent;
        s_sent.clear();
        for (const Words& w : sent)
            for (const CGcRecord& r : server.Answer({w[0], std::string((const char*)w.data(), 4 * w.size())}, 0,
                                                    [&](const std::string& line) { notes.push_back(line); }))
                Row(r);
    };
    uint32_t formation = Formation();
    uint32_t enter = FrameGetChild(formation, PT_FORMATION_CHILD_ENTER);
    ASSERT_NE(0u, enter);
    EXPECT_TRUE(FrameIsShown(enter) && FrameIsEnabled(enter));
    Click(formation, PT_FORMATION_CHILD_ENTER);
    EXPECT_EQ((Words{159}), Codes());
    EXPECT_FALSE(FrameIsEnabled(enter)) << "the request is on its way";
    answer();
    EXPECT_EQ((std::vector<Words>{{UI_MSG_PARTY_BATTLE_SHOW, 1}}), s_heard) << "the guide is asked for once";
    EXPECT_TRUE(PartyCliIsQueued() && PartyCliIsMembershipLocked());
    EXPECT_FALSE(FrameIsShown(enter)) << "hidden while the membership is locked";
    PartyCliLeaveQueue();   // the guide's leave button and close box
    answer();
    EXPECT_FALSE(PartyCliIsQueued() || PartyCliIsMembershipLocked());
    EXPECT_TRUE(FrameIsShown(enter) && FrameIsEnabled(enter));
    EXPECT_EQ((std::vector<std::string>{"party: queue entered", "party: queue left"}), notes);
    FrameDestroy(formation);
    FrameDestroy(listener);
}

// A ready mission: the server's offer goes up as a mission choice, and the
// choice coming back is sent as 173.
TEST_F(PtPanelsTest, AReadyOfferBecomesTheMissionChoiceAndItsAnswerIsSent) {
    Use(MissionRow(1, 0x100000));
    CGcRecord offer(476);
    uint16_t  ids[16] = {12, 15};
    offer.U32(2).Raw(ids, sizeof(ids)).U32(1);
    for (uint32_t i = 0; i < 16; ++i)
        offer.U32(i ? 0 : 4).U32(i ? 0 : 838).U32(i ? 0 : 839);
    Row(offer);
    uint32_t formation = Formation();
    Click(formation, PT_FORMATION_CHILD_ENTER);
    ASSERT_NE(nullptr, s_request);
    ASSERT_EQ(2u, s_request->missionCount);
    EXPECT_EQ(15u, s_request->missions[1]);
    ASSERT_EQ(1u, s_request->optionCount);
    EXPECT_EQ(4u, s_request->options[0].value);
    EXPECT_TRUE(s_sent.empty());
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(formation, PT_FORMATION_CHILD_ENTER))) << "waiting for the choice";
    GmMissionChoice choice = {15, 4};
    FrameSendMsg(formation, 72, &choice, nullptr);
    EXPECT_EQ((std::vector<Words>{{173, 15, 4, 0}}), s_sent);
    FrameDestroy(formation);
}

// Two clicks within a second send one invitation; a second on, the next.
TEST_F(PtPanelsTest, InvitationsByNameGoAtMostOnceASecond) {
    Use(MissionRow(1, 0));
    TimeEnableContextClock();
    uint32_t formation = Formation();
    uint32_t invite = FrameGetChild(formation, PT_FORMATION_CHILD_INVITE);
    uint32_t button = FrameGetChild(invite, PT_INVITE_CHILD_BUTTON), name = FrameGetChild(invite, PT_INVITE_CHILD_NAME);
    EXPECT_TRUE(FrameIsShown(button));
    EXPECT_FALSE(FrameIsEnabled(button)) << "no name and no target";
    CtlEditSetText(name, L"Finch");
    FrameNotifyParent(name, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    EXPECT_TRUE(FrameIsEnabled(button));
    Click(invite, PT_INVITE_CHILD_BUTTON);
    TimeAdvance(999);
    Click(invite, PT_INVITE_CHILD_BUTTON);
    EXPECT_EQ((Words{168}), Codes());
    TimeAdvance(1);
    Click(invite, PT_INVITE_CHILD_BUTTON);
    EXPECT_EQ((Words{168, 168}), Codes());
    TimeDisableContextClock();

    Row(CGcRecord(439).U32(PARTY).U32(0));
    EXPECT_FALSE(FrameIsShown(button)) << "only the leader invites";
    FrameDestroy(formation);
}

// The mode toggle lives while the account holds a mission of the second
// mode, usable by the leader of an unlocked party; the invitations' header
// comes and goes with the invitation panel.
// A mission bit row and the turn the character client tells of it (its
// broadcasts reach no frames here).
void AltModeRow(uint32_t mission, uint32_t flags) {
    CharCliOnMissionBit(mission, flags);
    uint32_t flag = CharCliHasAltMode() ? 1 : 0;
    FrameBroadcastMsg(UI_MSG_ALT_MODE_AVAILABLE_CHANGED, &flag, nullptr);
}

TEST_F(PtPanelsTest, TheModeToggleFollowsTheSecondModeAndTheJoinHeaderItsPanel) {
    Use(MissionRow(1, 0));
    uint32_t formation = Formation();
    EXPECT_EQ(0u, FrameGetChild(formation, PT_FORMATION_CHILD_MODE)) << "no mission of the second mode yet";
    uint32_t header = FrameGetChild(formation, PT_FORMATION_CHILD_HEADER);
    ASSERT_NE(0u, header);
    EXPECT_FALSE(FrameIsShown(header));

    s_notes.clear();
    AltModeRow(MISSION, 5);
    uint32_t toggle = FrameGetChild(formation, PT_FORMATION_CHILD_MODE);
    ASSERT_NE(0u, toggle);
    EXPECT_TRUE(FrameIsEnabled(toggle));
    EXPECT_NE(s_notes.end(), std::find(s_notes.begin(), s_notes.end(), Words{8, 0})) << "the window resizes";

    Row(CGcRecord(439).U32(PARTY).U32(0));
    EXPECT_FALSE(FrameIsEnabled(toggle)) << "only the leader chooses";
    Row(CGcRecord(439).U32(PARTY).U32(1));
    EXPECT_TRUE(FrameIsEnabled(toggle));

    Row(Join(9, 4, L"Wren"));
    Row(CGcRecord(457).U32(9));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(formation, PT_FORMATION_CHILD_JOIN)));
    EXPECT_TRUE(FrameIsShown(header));
    Row(CGcRecord(459).U32(9));
    EXPECT_FALSE(FrameIsShown(header));

    AltModeRow(MISSION, 4);
    EXPECT_EQ(0u, FrameGetChild(formation, PT_FORMATION_CHILD_MODE)) << "gone with the last mission of the mode";
    FrameDestroy(formation);
}

// --- Redirect panel and listing entry --------------------------------------------------

TEST_F(PtPanelsTest, TheRedirectButtonFollowsTheLeaderFlag) {
    uint32_t panel = FrameCreate(m_parent, 0, 90, PtRedirectProc, nullptr, L"DlgRedirect");
    uint32_t button = FrameGetChild(panel, PT_REDIRECT_CHILD_BUTTON);
    EXPECT_TRUE(FrameIsShown(button));
    Row(CGcRecord(439).U32(PARTY).U32(0));
    EXPECT_FALSE(FrameIsShown(button)) << "a member sees the text alone";
    Row(CGcRecord(439).U32(PARTY).U32(1));
    EXPECT_TRUE(FrameIsShown(button)) << "the new leader gets the button at once";
    Click(panel, PT_REDIRECT_CHILD_BUTTON);
    EXPECT_EQ((Words{174}), Codes());
    FrameDestroy(panel);
}

// A party of one shows no count and no tip; growing to two adds both; the
// tip names players with their heroes, then henchmen.
TEST_F(PtPanelsTest, AListingEntryCountsFromTwoMembersAndItsTipNamesEveryMember) {
    constexpr uint32_t OTHER = 9;
    Row(Join(OTHER, 4, L"Wren"));
    uint32_t entry = FrameCreate(m_parent, 0, OTHER, PtPartyEntryProc, (const void*)(uintptr_t)OTHER, nullptr);
    uint32_t count = FrameGetChild(entry, PT_PARTY_ENTRY_CHILD_COUNT);
    EXPECT_FALSE(FrameIsShown(count));
    EXPECT_FALSE(FrameHasTooltip(entry));
    Row(CGcRecord(464).U32(OTHER).U32(40).U32(20));
    EXPECT_TRUE(FrameIsShown(count));
    EXPECT_TRUE(FrameHasTooltip(entry));
    Row(CGcRecord(455).U32(OTHER).U32(60).U32(4).U32(3).U32(20));
    Row(CGcRecord(455).U32(OTHER).U32(61).U32(8).U32(3).U32(20));   // its owner is not in the party
    std::vector<Words> lines;
    for (const PtTipLine& line : PtPartyEntryGetTipLines(OTHER))
        lines.push_back({line.text, line.agent, line.player});
    const uint32_t leaderAgent = CharCliPlayerGetAgent(4);
    EXPECT_EQ((std::vector<Words>{{1222, leaderAgent, 4}, {50540, 60, 0}, {1222, 40, 0}}), lines)
        << "the leader, its hero, the henchman; hero 61's owner is elsewhere";
    EXPECT_FALSE(PtPartyEntryBuildTip(OTHER).empty());
    Row(CGcRecord(465).U32(OTHER).U32(40));
    Row(CGcRecord(456).U32(OTHER).U32(60).U32(4));
    Row(CGcRecord(456).U32(OTHER).U32(61).U32(8));
    EXPECT_FALSE(FrameIsShown(count)) << "alone again";
    EXPECT_FALSE(FrameHasTooltip(entry));
    FrameDestroy(entry);
}

// The entry names its leader with the professions: the record's while the
// leader's character is away; a party whose leader is unknown reads
// "party" without professions.
TEST_F(PtPanelsTest, AListingEntryShowsItsLeadersNameAndProfessions) {
    constexpr uint32_t OTHER = 9, LEADER = 4, STRANGER = 6;
    CharClient::CharacterData data = {};
    data.professionPrimary = 2;
    data.professionSecondary = 5;
    CharCliOnPlayerSet(LEADER, 0, data, L"Wren");
    Row(Join(OTHER, LEADER, L"Wren"));
    auto text = [](uint32_t entry, uint32_t code) {
        TArray<wchar_t> coded;
        CtlTextMlGetCodedText(FrameGetChild(FrameGetChild(entry, PT_ENTRY_CHILD_NAME), code), &coded);
        return std::wstring(coded.Ptr() ? coded.Ptr() : L"");
    };
    uint32_t entry = FrameCreate(m_parent, 0, OTHER, PtPartyEntryProc, (const void*)(uintptr_t)OTHER, nullptr);
    EXPECT_EQ(std::wstring(CharCliPlayerGetName(LEADER)), text(entry, GM_AGENT_NAME_CHILD_NAME));
    EXPECT_EQ(std::wstring(GmAgentFormatProfession(2, 5, -1)), text(entry, GM_AGENT_NAME_CHILD_PROFESSION));
    FrameDestroy(entry);

    Row(Join(OTHER + 1, STRANGER, L""));
    entry = FrameCreate(m_parent, 0, OTHER + 1, PtPartyEntryProc, (const void*)(uintptr_t)(OTHER + 1), nullptr);
    EXPECT_EQ(std::wstring(TextEncodeId(1207)), text(entry, GM_AGENT_NAME_CHILD_NAME));
    EXPECT_EQ(std::wstring(TextEncodeId(CONST_TEXT_EMPTY)), text(entry, GM_AGENT_NAME_CHILD_PROFESSION));
    FrameDestroy(entry);
    CharCliOnPlayerClear(LEADER);
}

TEST_F(PtPanelsTest, PressingAListingEntrySelectsItsLeaderAndReportsTheEntry) {
    constexpr uint32_t OTHER = 9, EMPTY = 10;
    Row(Join(OTHER, 4, L"Wren"));
    static std::vector<Words> selected;
    selected.clear();
    uint32_t listener = FrameCreate(0, 0, 41, [](const FrameMsgHdr* hdr, void* param, void* result) -> uint32_t {
        if (hdr->msgId == UI_MSG_GAME_SELECT_PLAYER && param)
            selected.push_back({((const uint32_t*)param)[0], ((const uint32_t*)param)[1]});
        return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
    }, nullptr, nullptr);
    FrameRegisterMsg(listener, UI_MSG_GAME_SELECT_PLAYER);
    for (uint32_t party : {OTHER, EMPTY}) {
        uint32_t entry = FrameCreate(m_parent, 0, party, PtPartyEntryProc, (const void*)(uintptr_t)party, nullptr);
        FrameMouseMsg press = {0, 0, 1, 1, 1, 1, 0};
        s_notes.clear();
        FrameMsgDispatch(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
        EXPECT_EQ(1u, s_notes.size()) << "the roster hears of party " << party;
        FrameDestroy(entry);
    }
    EXPECT_EQ((std::vector<Words>{{6, 4}}), selected) << "a party without players selects nobody";
    FrameDestroy(listener);
}

}  // namespace
