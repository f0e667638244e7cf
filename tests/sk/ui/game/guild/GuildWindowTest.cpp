// The guild window driven through its frame messages over the real guild
// client, whose requests are recorded: the transaction manager's results,
// the window's content, the travel button and status line, and the message
// of the day and history.
#include "../GmTestWindows.h"
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlView.h"
#include "base/rtl/Array.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/guild/GuildCli.h"
#include "sk/ui/game/guild/GuildTransaction.h"
#include "sk/ui/game/guild/GuildWindow.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiDistrictCounts.h"
#include "tests/support/GcTestGuild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The roster, invitations and alliance pages: plain frames here.
uint32_t GuildRosterPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
uint32_t GuildInvitesPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
uint32_t GuildAlliancePageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

namespace {

constexpr uint32_t OWN = 5;

std::vector<GcTestRecord>                       s_sent;
std::vector<std::pair<uint32_t, std::wstring>>  s_chat;
std::vector<GuildTravelTarget>                  s_travel;

void Sent(uint32_t bytes, const void* record) {
    GcTestRecord r;
    memcpy(&r.code, record, 4);
    r.bytes.assign((const char*)record, bytes);
    s_sent.push_back(r);
}
void Chat(uint32_t msgId, void* param) {
    if (msgId == UI_MSG_SHOW_MESSAGE)
        s_chat.push_back({((CommChatShow*)param)->channel, ((CommChatShow*)param)->text});
}
std::wstring Lit(uint32_t text, const wchar_t* name) { return TextEncode(text, {TextParam(TEXT_PARAM_STR1, name)}); }
std::wstring Coded(uint32_t textFrame) {
    TArray<wchar_t> coded;
    CtlTextGetCodedText(textFrame, &coded);
    return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
}

class GuildWindowTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        m_instance = new GmTestInstance();
        GuildCliReset();
        GuildCliSetSendProc(Sent);
        GuildCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        ChatSetBroadcastProc(Chat);
        GuildUiContextCreate();
        s_sent.clear();
        s_chat.clear();
        s_travel.clear();
        GmTestBoxTexts().clear();
    }
    void TearDown() override {
        if (m_window)
            FrameDestroy(m_window);
        if (m_listener)
            FrameDestroy(m_listener);
        if (GuildTransactionMgrExists())
            GuildTransactionMgrDestroy();
        GuildUiContextDestroy();
        ChatSetBroadcastProc(nullptr);
        GuildCliSetBroadcastProc(nullptr);
        GuildCliSetSendProc(nullptr);
        GuildCliReset();
        delete m_instance;
        GmViewFrameTest::TearDown();
    }
    static void Feed(const CGcRecord& r) { GuildCliDispatch(r.Bytes().data(), nullptr); }
    static void Join(uint32_t rank, uint32_t standing = 45, uint32_t flags = 0) {
        Feed(GcTestOwnGuildRow(OWN, L"Lantern Keepers", L"LK", standing, rank, flags));
        Feed(CGcRecord(301).Str(L"Wren", 20));
        Feed(CGcRecord(287));
    }
    uint32_t Open() {
        m_window = FrameCreate(0, 0, 32, GuildFrameProc, nullptr, nullptr);
        return m_window;
    }
    uint32_t Content() const { return FrameGetChild(m_window, GUILD_FRAME_CHILD_CONTENT); }
    uint32_t Nav(uint32_t code) const { return FrameGetChild(Content(), code); }
    // Listens for the travel requests.
    void ListenForTravel() {
        m_listener = FrameCreate(0, 0, 77, [](const FrameMsgHdr* hdr, void* param, void* result) -> uint32_t {
            if (hdr->msgId == UI_MSG_TRAVEL_TO_TARGET)
                s_travel.push_back(*(const GuildTravelTarget*)param);
            else if (hdr->msgId == UI_MSG_TRAVEL_BACK)
                s_travel.push_back({});
            return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
        }, nullptr, nullptr);
        FrameRegisterMsg(m_listener, UI_MSG_TRAVEL_TO_TARGET);
        FrameRegisterMsg(m_listener, UI_MSG_TRAVEL_BACK);
    }

    GmTestInstance* m_instance = nullptr;
    uint32_t        m_window = 0, m_listener = 0;
};

// --- The transaction manager -------------------------------------------------------------------

TEST_F(GuildWindowTest, ErrorTextsFollowTypeAndCode) {
    const struct {
        uint32_t type, code, text;
    } cases[] = {
        {1, 29, 621},    {2, 25, 622},    {3, 11, 641},   {3, 10, 1852},  {3, 99, 641},   {4, 3, 34372},
        {7, 17, 642},    {8, 17, 1835},   {6, 22, 31698}, {9, 21, 630},   {10, 26, 633},  {11, 25, 634},
        {13, 19, 643},   {12, 13, 28239}, {14, 20, 28240}, {15, 19, 643}, {16, 29, 639},  {17, 25, 1839},
        {18, 17, 27928}, {1, 11, 71292},  {14, 11, 71292}, {5, 3, 0},     {18, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, GuildTransactionErrorText(c.type, c.code)) << c.type << " " << c.code;
}

TEST_F(GuildWindowTest, ARankRefusalCompletesAtOnceWithItsBox) {
    Join(GUILD_RANK_MEMBER);
    Open();
    EXPECT_EQ(0u, GuildTransactionBegin(GUILD_TRANSACTION_REMOVE_MEMBER, (uintptr_t)L"Sorrel", L"Sorrel"));
    EXPECT_EQ(0u, GuildTransactionBegin(GUILD_TRANSACTION_PASS_LEADERSHIP, (uintptr_t)L"Sorrel", L"Sorrel"));
    EXPECT_TRUE(s_sent.empty());
    EXPECT_EQ((std::vector<std::wstring>{Lit(634, L"Sorrel"), Lit(622, L"Sorrel")}), GmTestBoxTexts());
    EXPECT_FALSE(GuildTransactionIsPending(1));
    EXPECT_FALSE(GuildTransactionIsPending(2));
}

TEST_F(GuildWindowTest, ResultsAreMatchedByIdInAnyOrder) {
    Join(GUILD_RANK_LEADER);
    Feed(GcTestInviteRow(9, L"Oak Guard", L"OAK", GUILD_INVITE_MEMBER));
    Open();
    const uint32_t a = GuildTransactionBegin(GUILD_TRANSACTION_INVITE_MEMBER, (uintptr_t)L"Ida", L"Ida");
    const uint32_t b = GuildTransactionBegin(GUILD_TRANSACTION_ACCEPT_MEMBER, 0, nullptr);
    const uint32_t c = GuildTransactionBegin(GUILD_TRANSACTION_INVITE_GUEST, (uintptr_t)L"Bo", L"Bo");
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), (std::vector<uint32_t>{a, b, c}));
    ASSERT_EQ(3u, s_sent.size());
    EXPECT_EQ(188u, s_sent[0].code);
    EXPECT_EQ(189u, s_sent[1].code);
    Feed(CGcRecord(309).U32(b).U32(0));
    Feed(CGcRecord(309).U32(a).U32(14));
    Feed(CGcRecord(309).U32(77).U32(0));   // never issued
    Feed(CGcRecord(309).U32(b).U32(0));    // done already
    EXPECT_EQ((std::vector<std::pair<uint32_t, std::wstring>>{{GUILD_TRANSACTION_CHAT_CHANNEL, TextEncodeId(1845)}}),
              s_chat) << "the bare text without a name";
    EXPECT_EQ((std::vector<std::wstring>{Lit(625, L"Ida")}), GmTestBoxTexts());
    EXPECT_TRUE(GuildTransactionIsPending(c)) << "the last record moved into the first's place";
    Feed(CGcRecord(309).U32(c).U32(0));
    ASSERT_EQ(2u, s_chat.size());
    EXPECT_EQ(Lit(1840, L"Bo"), s_chat[1].second);
}

TEST_F(GuildWindowTest, UnlistedCodesShowTheGenericBoxAndClosingDropsThePending) {
    Join(GUILD_RANK_LEADER);
    Open();
    const uint32_t id = GuildTransactionBegin(GUILD_TRANSACTION_INVITE_ALLIANCE, (uintptr_t)L"Oak %s Guard", L"Oak %s Guard");
    Feed(CGcRecord(309).U32(id).U32(40));
    ASSERT_EQ(1u, GmTestBoxTexts().size());
    EXPECT_EQ(TextEncode(617, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(599)),
                               TextParam(TEXT_PARAM_STR1 + 1, L"Oak %s Guard"), TextParam(TEXT_PARAM_NUM1, 40)}),
              GmTestBoxTexts()[0]) << "the name is a literal parameter";
    const uint32_t pending = GuildTransactionBegin(GUILD_TRANSACTION_LEAVE_GUILD, 0, nullptr);
    FrameDestroy(m_window);
    m_window = 0;
    EXPECT_FALSE(GuildTransactionMgrExists());
    Feed(CGcRecord(309).U32(pending).U32(0));
    EXPECT_TRUE(s_chat.empty());
    EXPECT_EQ(1u, GmTestBoxTexts().size());
}

// --- The window --------------------------------------------------------------------------------

TEST_F(GuildWindowTest, TheContentWaitsForTheDataAndFollowsTheGuild) {
    Open();
    EXPECT_EQ(0u, Content()) << "empty before the guild data";
    Feed(CGcRecord(287));
    EXPECT_TRUE(FrameHasClass(Content(), GuildInvitesPageProc)) << "no guild: the invitations alone";
    GuildUiContextGet()->page = GUILD_PAGE_STATUS;
    Join(GUILD_RANK_OFFICER);
    EXPECT_TRUE(FrameHasClass(Content(), GuildNavProc));
    EXPECT_EQ(GUILD_PAGE_STATUS, CtlPageGetCurrentPage(Nav(GUILD_NAV_CHILD_PAGES))) << "the page remembered";
    EXPECT_EQ(TextEncode(510, {TextParam(TEXT_PARAM_STR1, L"Lantern Keepers"), TextParam(TEXT_PARAM_STR1 + 1, L"LK")}),
              Coded(Nav(GUILD_NAV_CHILD_HEADING)));
    Feed(CGcRecord(308));
    EXPECT_EQ(0u, Content()) << "the data are gone with the guild";
}

TEST_F(GuildWindowTest, TheTravelButtonFollowsStandingAndMapAndClicksOnce) {
    const struct {
        uint32_t mapKind, standing;
        bool     shown;
    } rules[] = {{0, 40, true}, {0, 39, false}, {1, 45, false}, {2, 45, true}};
    for (const auto& r : rules)
        EXPECT_EQ(r.shown, GuildUiTravelShown(r.mapKind, r.standing)) << r.mapKind << " " << r.standing;

    ListenForTravel();
    Join(GUILD_RANK_MEMBER, 39);
    m_instance->Enter(1, 0);
    Open();
    uint32_t travel = Nav(GUILD_NAV_CHILD_TRAVEL);
    EXPECT_FALSE(FrameIsShown(travel));
    Feed(CGcRecord(289).U32(OWN).U32(40));
    EXPECT_TRUE(FrameIsShown(travel));
    EXPECT_FALSE(GuildUiCanLeaveHall()) << "not in a hall: the button travels there";
    CtlBtnClick(travel);
    CtlBtnClick(travel);
    ASSERT_EQ(1u, s_travel.size()) << "disabled after a click";
    EXPECT_EQ(GuildCliGetTravelTarget().words[1], s_travel[0].words[1]);
    EXPECT_NE(0u, s_travel[0].words[0]);
    EXPECT_FALSE(FrameIsEnabled(travel));
}

TEST_F(GuildWindowTest, TheStatusLineReadsNoneForAMissingFactionAndValue) {
    Join(GUILD_RANK_MEMBER);
    const std::wstring none = TextEncodeId(537);
    EXPECT_EQ(TextEncode(31242, {TextParam(TEXT_PARAM_NUM1, 0), TextParam(TEXT_PARAM_NUM1 + 1, 0),
                                 TextParam(TEXT_PARAM_NUM1 + 2, 0), TextParam(TEXT_PARAM_CODED1, TextEncodeId(UiTerritoryGetTextId(0))),
                                 TextParam(TEXT_PARAM_CODED1 + 1, none.c_str()),
                                 TextParam(TEXT_PARAM_CODED1 + 2, none.c_str())}),
              GuildUiStatusLine());
    Feed(CGcRecord(303).U32(0).U32(12));
    EXPECT_NE(std::wstring::npos, GuildUiStatusLine().find(TextEncode(4, {TextParam(TEXT_PARAM_NUM1, 12)})))
        << "value A as a number";
}

// --- The message of the day and the history -----------------------------------------------------

class GuildStatusTest : public GuildWindowTest {
protected:
    uint32_t OpenStatus(uint32_t rank) {
        Join(rank);
        Feed(CGcRecord(306).Str(L"Raid at dusk", 256).Str(L"Bram", 20));
        m_window = FrameCreate(0, 0, 1, GuildStatusPageProc, nullptr, nullptr);
        return FrameGetChild(m_window, GUILD_STATUS_CHILD_MOTD);
    }
    static uint32_t C(uint32_t motd, uint32_t code) { return FrameGetChild(motd, code); }
    static std::wstring EditText(uint32_t motd) {
        wchar_t text[GUILD_CLI_MOTD_CHARS] = {};
        CtlEditGetText(C(motd, GUILD_MOTD_CHILD_EDIT), GUILD_CLI_MOTD_CHARS, text);
        return text;
    }
};

TEST_F(GuildStatusTest, AMemberReadsAndAnOfficerEditsAndSubmits) {
    uint32_t motd = OpenStatus(GUILD_RANK_MEMBER);
    EXPECT_EQ(L"Raid at dusk", EditText(motd));
    EXPECT_EQ(Lit(GUILD_TEXT_MOTD_AUTHOR, L"Bram"), Coded(C(motd, GUILD_MOTD_CHILD_AUTHOR)));
    EXPECT_FALSE(FrameIsShown(C(motd, GUILD_MOTD_CHILD_EDIT_BTN))) << "no buttons below rank 4";
    EXPECT_TRUE(CtlEditIsReadOnly(C(motd, GUILD_MOTD_CHILD_EDIT)));
    FrameDestroy(m_window);

    motd = OpenStatus(GUILD_RANK_OFFICER);
    EXPECT_TRUE(FrameIsEnabled(C(motd, GUILD_MOTD_CHILD_EDIT_BTN)));
    EXPECT_FALSE(FrameIsEnabled(C(motd, GUILD_MOTD_CHILD_SUBMIT)));
    CtlBtnClick(C(motd, GUILD_MOTD_CHILD_EDIT_BTN));
    EXPECT_FALSE(CtlEditIsReadOnly(C(motd, GUILD_MOTD_CHILD_EDIT)));
    EXPECT_EQ(TextEncodeId(GUILD_TEXT_MOTD_EDITING), Coded(C(motd, GUILD_MOTD_CHILD_AUTHOR)));
    Feed(CGcRecord(306).Str(L"Overwritten?", 256).Str(L"Ida", 20));
    EXPECT_EQ(L"Raid at dusk", EditText(motd)) << "nothing overwrites an edit";
    CtlEditSetText(C(motd, GUILD_MOTD_CHILD_EDIT), L"Meet at the hall");
    FrameNotifyParent(C(motd, GUILD_MOTD_CHILD_EDIT), CTLEDIT_NOTIFY_ENTER, 0, 0);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(197u, s_sent[0].code);
    EXPECT_EQ(0u, s_sent[0].U32(4)) << "outside the transaction manager";
    EXPECT_EQ(L"Meet at the hall", s_sent[0].Str(8));
    EXPECT_EQ(Lit(GUILD_TEXT_MOTD_AUTHOR, L"Wren"), Coded(C(motd, GUILD_MOTD_CHILD_AUTHOR)));
    EXPECT_TRUE(CtlEditIsReadOnly(C(motd, GUILD_MOTD_CHILD_EDIT)));

    CtlBtnClick(C(motd, GUILD_MOTD_CHILD_EDIT_BTN));
    CtlEditSetText(C(motd, GUILD_MOTD_CHILD_EDIT), L"");
    CtlBtnClick(C(motd, GUILD_MOTD_CHILD_SUBMIT));
    EXPECT_EQ(TextEncodeId(0), Coded(C(motd, GUILD_MOTD_CHILD_AUTHOR))) << "an empty message";
}

TEST_F(GuildStatusTest, ADemotionEndsTheEditAndCancelShowsTheNewMessage) {
    uint32_t motd = OpenStatus(GUILD_RANK_OFFICER);
    CtlBtnClick(C(motd, GUILD_MOTD_CHILD_EDIT_BTN));
    Feed(CGcRecord(306).Str(L"Newer", 256).Str(L"Ida", 20));
    FrameNotifyParent(C(motd, GUILD_MOTD_CHILD_EDIT), CTLEDIT_NOTIFY_ESCAPE, 0, 0);
    EXPECT_EQ(L"Newer", EditText(motd));
    EXPECT_EQ(Lit(GUILD_TEXT_MOTD_AUTHOR, L"Ida"), Coded(C(motd, GUILD_MOTD_CHILD_AUTHOR)));
    CtlBtnClick(C(motd, GUILD_MOTD_CHILD_EDIT_BTN));
    Feed(CGcRecord(288).U32(GUILD_RANK_MEMBER));
    EXPECT_TRUE(CtlEditIsReadOnly(C(motd, GUILD_MOTD_CHILD_EDIT)));
    EXPECT_FALSE(FrameIsShown(C(motd, GUILD_MOTD_CHILD_SUBMIT)));
    EXPECT_FALSE(FrameIsEnabled(C(motd, GUILD_MOTD_CHILD_CANCEL)));
    EXPECT_TRUE(s_sent.empty());
}

TEST_F(GuildStatusTest, TheHistoryShowsTheNewestEventFirst) {
    Feed(CGcRecord(290).U32(0).Str(L"First", 64));
    Feed(CGcRecord(290).U32(0).Str(L"Second", 64));
    OpenStatus(GUILD_RANK_MEMBER);
    uint32_t list = 0;
    FrameSendMsg(FrameGetChild(FrameGetChild(m_window, GUILD_STATUS_CHILD_HISTORY), GUILD_HISTORY_CHILD_LIST),
                 CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
    ASSERT_TRUE(list);
    Feed(CGcRecord(290).U32(0).Str(L"Third %s", 64));
    std::vector<std::wstring> lines;
    for (uint32_t line = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); line;
         line = FrameGetRelative(list, FRAME_REL_NEXT_SIBLING, line))
        lines.push_back(Coded(line));
    ASSERT_EQ(3u, lines.size());
    const std::wstring third = TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"Third %s")});
    EXPECT_NE(std::wstring::npos, lines[0].find(third)) << "the new event on top, as a literal";
    EXPECT_NE(std::wstring::npos, lines[2].find(TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"First")})));
}

}  // namespace
