// The guild window driven through its frame messages over the real guild
// client, whose requests are recorded: the transaction manager's results,
// the window's content, the travel button and status line, and the message
// of the day and history.
#include "../GmTestWindows.h"
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlView.h"
#include "engine/controls/CtlFrameList.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/controls/UiCtlTabard.h"
#include "base/rtl/Array.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/const/ConstTime.h"
#include "sk/guild/GuildCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/guild/GuildTransaction.h"
#include "sk/ui/game/guild/GuildWindow.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiDistrictCounts.h"
#include "tests/support/GcTestGuild.h"
#include "tests/support/GcLoopbackGuild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// An elapsed time as the windows' test neighbours write it (GmTestWindows.h).
std::wstring ElapsedText(uint32_t seconds) {
    // The seconds go in as digits behind "s ", so 10800 seconds become the literal "s 10800" in
    // text 8. The named string keeps the buffer alive while TextEncode reads it through c_str.
    const std::wstring text = L"s " + std::to_wstring(seconds);
    return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text.c_str())});
}
}  // namespace

namespace {

// Number of the player's own guild in the fed rows. The tests number other guilds 8, 9, 10 and 20,
// so a row for one of them can't be taken for a change of the own guild.
constexpr uint32_t OWN = 5;

// What the callbacks below record. They stand at file scope because the clients take plain
// function pointers, which can't carry a fixture pointer; SetUp empties them so that nothing leaks
// from one test into the next.
std::vector<GcTestRecord>                       s_sent;
std::vector<std::pair<uint32_t, std::wstring>>  s_chat;
std::vector<GuildTravelTarget>                  s_travel;

// Keeps a copy of the whole request, its four code bytes included. Offsets in the tests therefore
// count from the start of the record: the code is at 0, the transaction id at 4 and the first
// operand at 8.
void Sent(uint32_t bytes, const void* record) {
    GcTestRecord r;
    memcpy(&r.code, record, 4);
    r.bytes.assign((const char*)record, bytes);
    s_sent.push_back(r);
}
// The id is checked before the cast, because the parameter is a CommChatShow just for this
// message. Other chat broadcasts are dropped, so the size of s_chat counts shown messages.
void Chat(uint32_t msgId, void* param) {
    if (msgId == UI_MSG_SHOW_MESSAGE)
        s_chat.push_back({((CommChatShow*)param)->channel, ((CommChatShow*)param)->text});
}
// The expected form of a text whose one parameter is a name. The name travels as a literal string
// parameter and isn't pasted into the text.
std::wstring Lit(uint32_t text, const wchar_t* name) { return TextEncode(text, {TextParam(TEXT_PARAM_STR1, name)}); }
// Reads back the encoded string of a text frame, so a test can compare it with TextEncode without
// depending on the wording of a language. A frame without text has an empty array and gives an
// empty string.
std::wstring Coded(uint32_t textFrame) {
    TArray<wchar_t> coded;
    CtlTextGetCodedText(textFrame, &coded);
    return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
}

// Walks the client's member list, starting from null, and compares memberName, not characterName.
// The result is null if nobody matches, which tests use to see whether a member was added.
const GuildCliMember* Named(const wchar_t* name) {
    for (const GuildCliMember* m = GuildCliMemberNext(nullptr); m; m = GuildCliMemberNext(m))
        if (!wcscmp(m->memberName, name))
            return m;
    return nullptr;
}

// Runs the real client and frames, with the outgoing edges replaced: requests and chat go to the
// recorders, while the client's broadcasts go to the frames. A test feeds server records in,
// drives controls, then looks at the frames and recorders.
class GuildWindowTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        m_instance = new GmTestInstance();
        // The guild client is global, so it is reset before its callbacks are set; a test then
        // starts without a guild, members or invitations left by the one before.
        GuildCliReset();
        GuildCliSetSendProc(Sent);
        // Passes client changes on to the frames. Without it an open window would not hear of a
        // record fed after its creation, and the tests that feed rows under an open page would see
        // stale content.
        GuildCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        ChatSetBroadcastProc(Chat);
        // The context outlives single windows and holds the remembered page and the collapsed
        // categories. A fresh one per test keeps such choices from carrying over.
        GuildUiContextCreate();
        s_sent.clear();
        s_chat.clear();
        s_travel.clear();
        GmTestBoxTexts().clear();
    }
    void TearDown() override {
        // Frames go first, while the context, the client and the callbacks they may use still
        // exist.
        if (m_window)
            FrameDestroy(m_window);
        if (m_listener)
            FrameDestroy(m_listener);
        // A window opened through Open takes the manager with it when it is destroyed. A manager
        // made directly by a test, as in the alliance fixture, is still there at this point and
        // has to be removed here.
        if (GuildTransactionMgrExists())
            GuildTransactionMgrDestroy();
        GuildUiContextDestroy();
        // The callbacks are removed before the client is reset, so the reset can't reach the
        // recorders or the frames.
        ChatSetBroadcastProc(nullptr);
        GuildCliSetBroadcastProc(nullptr);
        GuildCliSetSendProc(nullptr);
        GuildCliReset();
        delete m_instance;
        GmViewFrameTest::TearDown();
    }
    // Dispatches one server record straight into the client. The tests check right after the call,
    // relying on the client and the listening frames having been updated by the time it returns.
    static void Feed(const CGcRecord& r) { GuildCliDispatch(r.Bytes().data(), nullptr); }
    // Puts the player into the guild: the own guild's row, then the player's name Wren, then
    // record 287, on which the window shows its content. The default standing of 45 is above both
    // limits tested here, 20 for a cape and 40 for travel. It can be called again to change the
    // rank.
    static void Join(uint32_t rank, uint32_t standing = 45, uint32_t flags = 0) {
        Feed(GcTestOwnGuildRow(OWN, L"Lantern Keepers", L"LK", standing, rank, flags));
        Feed(CGcRecord(301).Str(L"Wren", 20));
        Feed(CGcRecord(287));
    }
    // Opens the complete window, which also brings the transaction manager into being. Tests that
    // create a single page instead have no manager unless they make one. The id is kept in
    // m_window so that TearDown destroys it.
    uint32_t Open() {
        m_window = FrameCreate(0, 0, 32, GuildFrameProc, nullptr, nullptr);
        return m_window;
    }
    // Looked up on each call, because the window replaces its content frame when guild data arrive
    // or go. The result is 0 while the window is empty.
    uint32_t Content() const { return FrameGetChild(m_window, GUILD_FRAME_CHILD_CONTENT); }
    // Child codes belong to the kind of content, so this is meaningful while the content is the
    // navigation frame, that is, with a guild. Without one the invitations page stands there
    // instead.
    uint32_t Nav(uint32_t code) const { return FrameGetChild(Content(), code); }
    // Listens for the travel requests.
    void ListenForTravel() {
        // A bare frame that records travel messages. A journey back carries no target and is
        // stored as a zeroed one, so a nonzero words[0] tells a journey to a guild from one back.
        // Extended messages are answered here and kept from the default procedure.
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

    // The instance is owned by the fixture: made in SetUp and deleted in TearDown after the frames
    // are gone. The two frame ids are 0 while unused, which TearDown takes as nothing to destroy.
    GmTestInstance* m_instance = nullptr;
    uint32_t        m_window = 0, m_listener = 0;
};

// --- The transaction manager -------------------------------------------------------------------

TEST_F(GuildWindowTest, ErrorTextsFollowTypeAndCode) {
    // Type, result code and expected text. Type 3 shows a fallback: code 10 has its own text 1852,
    // but the unlisted 99 gets 641 like code 11. Code 11 gives 71292 for types 1 and 14 alike. A
    // text of 0 means there is no specific text for the pair.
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
    // An id of 0 means that the request was refused before sending. The boxes then show 634 and
    // 622, the same texts the table above has for code 25, so a local refusal reads like one from
    // the server.
    EXPECT_EQ(0u, GuildTransactionBegin(GUILD_TRANSACTION_REMOVE_MEMBER, (uintptr_t)L"Sorrel", L"Sorrel"));
    EXPECT_EQ(0u, GuildTransactionBegin(GUILD_TRANSACTION_PASS_LEADERSHIP, (uintptr_t)L"Sorrel", L"Sorrel"));
    EXPECT_TRUE(s_sent.empty());
    EXPECT_EQ((std::vector<std::wstring>{Lit(634, L"Sorrel"), Lit(622, L"Sorrel")}), GmTestBoxTexts());
    // Ids start at 1, so 1 and 2 are what two accepted requests would have got. Neither may be
    // left waiting for a result that can't come.
    EXPECT_FALSE(GuildTransactionIsPending(1));
    EXPECT_FALSE(GuildTransactionIsPending(2));
}

TEST_F(GuildWindowTest, ResultsAreMatchedByIdInAnyOrder) {
    Join(GUILD_RANK_LEADER);
    // Gives the accept below an invitation to refer to; it is the single one in the client and the
    // transaction is begun with operand 0.
    Feed(GcTestInviteRow(9, L"Oak Guard", L"OAK", GUILD_INVITE_MEMBER));
    Open();
    const uint32_t a = GuildTransactionBegin(GUILD_TRANSACTION_INVITE_MEMBER, (uintptr_t)L"Ida", L"Ida");
    const uint32_t b = GuildTransactionBegin(GUILD_TRANSACTION_ACCEPT_MEMBER, 0, nullptr);
    const uint32_t c = GuildTransactionBegin(GUILD_TRANSACTION_INVITE_GUEST, (uintptr_t)L"Bo", L"Bo");
    // Ids count up from 1 in the order of the calls, which leaves 0 free to mean refusal.
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), (std::vector<uint32_t>{a, b, c}));
    ASSERT_EQ(3u, s_sent.size());
    EXPECT_EQ(188u, s_sent[0].code);
    EXPECT_EQ(189u, s_sent[1].code);
    // Record 309 carries the transaction id and the result code, 0 for success. The second request
    // is answered first, then the first one fails with 14. A success goes to the chat and a
    // failure to a box, so each recorder must hold exactly one entry afterwards, despite the
    // unknown id and the repeated one.
    Feed(CGcRecord(309).U32(b).U32(0));
    Feed(CGcRecord(309).U32(a).U32(14));
    Feed(CGcRecord(309).U32(77).U32(0));   // never issued
    Feed(CGcRecord(309).U32(b).U32(0));    // done already
    EXPECT_EQ((std::vector<std::pair<uint32_t, std::wstring>>{{GUILD_TRANSACTION_CHAT_CHANNEL, TextEncodeId(1845)}}),
              s_chat) << "the bare text without a name";
    EXPECT_EQ((std::vector<std::wstring>{Lit(625, L"Ida")}), GmTestBoxTexts());
    EXPECT_TRUE(GuildTransactionIsPending(c)) << "the last record moved into the first's place";
    // The third request must still be found by its id after the two others were taken out of the
    // list. Its name was kept with it, so the chat text 1840 carries Bo.
    Feed(CGcRecord(309).U32(c).U32(0));
    ASSERT_EQ(2u, s_chat.size());
    EXPECT_EQ(Lit(1840, L"Bo"), s_chat[1].second);
}

TEST_F(GuildWindowTest, UnlistedCodesShowTheGenericBoxAndClosingDropsThePending) {
    Join(GUILD_RANK_LEADER);
    Open();
    // The "%s" in the name shows whether the name is treated as data: it has to come out unchanged
    // in the box.
    const uint32_t id = GuildTransactionBegin(GUILD_TRANSACTION_INVITE_ALLIANCE, (uintptr_t)L"Oak %s Guard", L"Oak %s Guard");
    // Code 40 has no text of its own for this type, so the generic text 617 is used. It is built
    // from the action's text 599, the name and the number 40, which keeps an unlisted refusal
    // identifiable.
    Feed(CGcRecord(309).U32(id).U32(40));
    ASSERT_EQ(1u, GmTestBoxTexts().size());
    EXPECT_EQ(TextEncode(617, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(599)),
                               TextParam(TEXT_PARAM_STR1 + 1, L"Oak %s Guard"), TextParam(TEXT_PARAM_NUM1, 40)}),
              GmTestBoxTexts()[0]) << "the name is a literal parameter";
    // This request is still open when the window goes. Its manager goes too, so the late success
    // finds no record and leaves both the chat and the box list as they were.
    const uint32_t pending = GuildTransactionBegin(GUILD_TRANSACTION_LEAVE_GUILD, 0, nullptr);
    FrameDestroy(m_window);
    // Cleared because the frame is gone already; TearDown would otherwise destroy the same id a
    // second time.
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
    // Record 287 without a guild row before it means that the data are complete and there is no
    // guild. The empty window then fills itself without being reopened.
    Feed(CGcRecord(287));
    EXPECT_TRUE(FrameHasClass(Content(), GuildInvitesPageProc)) << "no guild: the invitations alone";
    // Set before the navigation frame exists, since that frame picks its first page from the
    // context when it is created.
    GuildUiContextGet()->page = GUILD_PAGE_STATUS;
    Join(GUILD_RANK_OFFICER);
    EXPECT_TRUE(FrameHasClass(Content(), GuildNavProc));
    EXPECT_EQ(GUILD_PAGE_STATUS, CtlPageGetCurrentPage(Nav(GUILD_NAV_CHILD_PAGES))) << "the page remembered";
    EXPECT_EQ(TextEncode(510, {TextParam(TEXT_PARAM_STR1, L"Lantern Keepers"), TextParam(TEXT_PARAM_STR1 + 1, L"LK")}),
              Coded(Nav(GUILD_NAV_CHILD_HEADING)));
    // Record 308 ends the membership. The window goes back to being empty, not to the invitations
    // page, because that page too waits for data to arrive.
    Feed(CGcRecord(308));
    EXPECT_EQ(0u, Content()) << "the data are gone with the guild";
}

TEST_F(GuildWindowTest, TheTravelButtonFollowsStandingAndMapAndClicksOnce) {
    // Map kind, standing and whether the button shows. On kind 0 the limit is a standing of 40: 40
    // shows it and 39 doesn't. Kind 1 hides the button even at 45, while kind 2 shows it.
    const struct {
        uint32_t mapKind, standing;
        bool     shown;
    } rules[] = {{0, 40, true}, {0, 39, false}, {1, 45, false}, {2, 45, true}};
    for (const auto& r : rules)
        EXPECT_EQ(r.shown, GuildUiTravelShown(r.mapKind, r.standing)) << r.mapKind << " " << r.standing;

    ListenForTravel();
    // One below the limit, so that the single step to 40 further down is what makes the button
    // appear.
    Join(GUILD_RANK_MEMBER, 39);
    m_instance->Enter(1, 0);
    Open();
    uint32_t travel = Nav(GUILD_NAV_CHILD_TRAVEL);
    EXPECT_FALSE(FrameIsShown(travel));
    // Raises the standing of the open window's guild. The button is expected to follow at once, in
    // the same frame, which is why its id can be kept.
    Feed(CGcRecord(289).U32(OWN).U32(40));
    EXPECT_TRUE(FrameIsShown(travel));
    EXPECT_FALSE(GuildUiCanLeaveHall()) << "not in a hall: the button travels there";
    // The first click sends the request and disables the button; the second one must then have no
    // effect, leaving a single entry.
    CtlBtnClick(travel);
    CtlBtnClick(travel);
    ASSERT_EQ(1u, s_travel.size()) << "disabled after a click";
    EXPECT_EQ(GuildCliGetTravelTarget().words[1], s_travel[0].words[1]);
    EXPECT_NE(0u, s_travel[0].words[0]);
    EXPECT_FALSE(FrameIsEnabled(travel));
}

TEST_F(GuildWindowTest, TheStatusLineReadsNoneForAMissingFactionAndValue) {
    Join(GUILD_RANK_MEMBER);
    // Text 537 stands in for a missing value. A line for a guild without a faction still has its
    // six parameters: three zeros, the text of territory 0 and this text twice.
    const std::wstring none = TextEncodeId(537);
    EXPECT_EQ(TextEncode(31242, {TextParam(TEXT_PARAM_NUM1, 0), TextParam(TEXT_PARAM_NUM1 + 1, 0),
                                 TextParam(TEXT_PARAM_NUM1 + 2, 0), TextParam(TEXT_PARAM_CODED1, TextEncodeId(UiTerritoryGetTextId(0))),
                                 TextParam(TEXT_PARAM_CODED1 + 1, none.c_str()),
                                 TextParam(TEXT_PARAM_CODED1 + 2, none.c_str())}),
              GuildUiStatusLine());
    // The first word stays 0 and the second becomes 12, so the number has to take the place of
    // "none". The encoded number is searched for inside the line because it is nested there as a
    // coded parameter.
    Feed(CGcRecord(303).U32(0).U32(12));
    EXPECT_NE(std::wstring::npos, GuildUiStatusLine().find(TextEncode(4, {TextParam(TEXT_PARAM_NUM1, 12)})))
        << "value A as a number";
}

// --- The message of the day and the history -----------------------------------------------------

class GuildStatusTest : public GuildWindowTest {
protected:
    // Feeds the guild and the message with its author before the page is created, so the page
    // starts filled. A test may call it twice with different ranks, provided it destroys the first
    // page, as m_window is overwritten.
    uint32_t OpenStatus(uint32_t rank) {
        Join(rank);
        Feed(CGcRecord(306).Str(L"Raid at dusk", 256).Str(L"Bram", 20));
        m_window = FrameCreate(0, 0, 1, GuildStatusPageProc, nullptr, nullptr);
        return FrameGetChild(m_window, GUILD_STATUS_CHILD_MOTD);
    }
    static uint32_t C(uint32_t motd, uint32_t code) { return FrameGetChild(motd, code); }
    static std::wstring EditText(uint32_t motd) {
        // The zeroed buffer makes an edit without text come back as an empty string.
        wchar_t text[GUILD_CLI_MOTD_CHARS] = {};
        CtlEditGetText(C(motd, GUILD_MOTD_CHILD_EDIT), GUILD_CLI_MOTD_CHARS, text);
        return text;
    }
};

TEST_F(GuildStatusTest, AMemberReadsAndAnOfficerEditsAndSubmits) {
    // Rank 3 sees the text and its author, but the edit is read-only and the button to change it
    // is hidden.
    uint32_t motd = OpenStatus(GUILD_RANK_MEMBER);
    EXPECT_EQ(L"Raid at dusk", EditText(motd));
    EXPECT_EQ(Lit(GUILD_TEXT_MOTD_AUTHOR, L"Bram"), Coded(C(motd, GUILD_MOTD_CHILD_AUTHOR)));
    EXPECT_FALSE(FrameIsShown(C(motd, GUILD_MOTD_CHILD_EDIT_BTN))) << "no buttons below rank 4";
    EXPECT_TRUE(CtlEditIsReadOnly(C(motd, GUILD_MOTD_CHILD_EDIT)));
    // The first page must go before OpenStatus replaces its id in m_window, or TearDown would no
    // longer know of it.
    FrameDestroy(m_window);

    motd = OpenStatus(GUILD_RANK_OFFICER);
    // Submit stays disabled until an edit begins; the edit button is what unlocks the field and
    // turns the author line into the editing notice.
    EXPECT_TRUE(FrameIsEnabled(C(motd, GUILD_MOTD_CHILD_EDIT_BTN)));
    EXPECT_FALSE(FrameIsEnabled(C(motd, GUILD_MOTD_CHILD_SUBMIT)));
    CtlBtnClick(C(motd, GUILD_MOTD_CHILD_EDIT_BTN));
    EXPECT_FALSE(CtlEditIsReadOnly(C(motd, GUILD_MOTD_CHILD_EDIT)));
    EXPECT_EQ(TextEncodeId(GUILD_TEXT_MOTD_EDITING), Coded(C(motd, GUILD_MOTD_CHILD_AUTHOR)));
    // A new message arrives in the middle of the edit. The client takes it, but the field has to
    // keep the officer's text.
    Feed(CGcRecord(306).Str(L"Overwritten?", 256).Str(L"Ida", 20));
    EXPECT_EQ(L"Raid at dusk", EditText(motd)) << "nothing overwrites an edit";
    CtlEditSetText(C(motd, GUILD_MOTD_CHILD_EDIT), L"Meet at the hall");
    // Enter in the field submits just as the button does. The notification is sent by hand, in the
    // way the edit control would report the key to its parent.
    FrameNotifyParent(C(motd, GUILD_MOTD_CHILD_EDIT), CTLEDIT_NOTIFY_ENTER, 0, 0);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(197u, s_sent[0].code);
    // The field for the transaction id holds 0, an id the manager doesn't issue, so no pending
    // record waits for a result.
    EXPECT_EQ(0u, s_sent[0].U32(4)) << "outside the transaction manager";
    EXPECT_EQ(L"Meet at the hall", s_sent[0].Str(8));
    // Wren is the player's own name from Join. The author line changes right after submitting,
    // with no answer from the server fed in between.
    EXPECT_EQ(Lit(GUILD_TEXT_MOTD_AUTHOR, L"Wren"), Coded(C(motd, GUILD_MOTD_CHILD_AUTHOR)));
    EXPECT_TRUE(CtlEditIsReadOnly(C(motd, GUILD_MOTD_CHILD_EDIT)));

    // A second edit, submitted through the button this time. An empty message has no author to
    // name, so the author line ends up with text 0.
    CtlBtnClick(C(motd, GUILD_MOTD_CHILD_EDIT_BTN));
    CtlEditSetText(C(motd, GUILD_MOTD_CHILD_EDIT), L"");
    CtlBtnClick(C(motd, GUILD_MOTD_CHILD_SUBMIT));
    EXPECT_EQ(TextEncodeId(0), Coded(C(motd, GUILD_MOTD_CHILD_AUTHOR))) << "an empty message";
}

TEST_F(GuildStatusTest, ADemotionEndsTheEditAndCancelShowsTheNewMessage) {
    uint32_t motd = OpenStatus(GUILD_RANK_OFFICER);
    CtlBtnClick(C(motd, GUILD_MOTD_CHILD_EDIT_BTN));
    // Arrives during the edit and stays out of the field until Escape cancels it; cancelling then
    // shows the latest message, "Newer" by Ida, and not the one the edit began with.
    Feed(CGcRecord(306).Str(L"Newer", 256).Str(L"Ida", 20));
    FrameNotifyParent(C(motd, GUILD_MOTD_CHILD_EDIT), CTLEDIT_NOTIFY_ESCAPE, 0, 0);
    EXPECT_EQ(L"Newer", EditText(motd));
    EXPECT_EQ(Lit(GUILD_TEXT_MOTD_AUTHOR, L"Ida"), Coded(C(motd, GUILD_MOTD_CHILD_AUTHOR)));
    CtlBtnClick(C(motd, GUILD_MOTD_CHILD_EDIT_BTN));
    // Record 288 changes the player's rank. Falling from 4 to 3 during an edit has to lock the
    // field and take the submit button away without sending the unfinished text.
    Feed(CGcRecord(288).U32(GUILD_RANK_MEMBER));
    EXPECT_TRUE(CtlEditIsReadOnly(C(motd, GUILD_MOTD_CHILD_EDIT)));
    EXPECT_FALSE(FrameIsShown(C(motd, GUILD_MOTD_CHILD_SUBMIT)));
    EXPECT_FALSE(FrameIsEnabled(C(motd, GUILD_MOTD_CHILD_CANCEL)));
    EXPECT_TRUE(s_sent.empty());
}

TEST_F(GuildStatusTest, TheHistoryShowsTheNewestEventFirst) {
    // Two events are there before the page opens and one comes after it, so the test covers both
    // the first filling of the list and the insertion on top.
    Feed(CGcRecord(290).U32(0).Str(L"First", 64));
    Feed(CGcRecord(290).U32(0).Str(L"Second", 64));
    OpenStatus(GUILD_RANK_MEMBER);
    uint32_t list = 0;
    // The view scrolls an inner page, and the history lines are children of that page. This
    // message asks the view for its id, which stays 0 if there is none.
    FrameSendMsg(FrameGetChild(FrameGetChild(m_window, GUILD_STATUS_CHILD_HISTORY), GUILD_HISTORY_CHILD_LIST),
                 CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
    ASSERT_TRUE(list);
    Feed(CGcRecord(290).U32(0).Str(L"Third %s", 64));
    std::vector<std::wstring> lines;
    // Siblings are walked from the first child on, so the vector has the lines in child order:
    // index 0 is the newest event and index 2 the oldest.
    for (uint32_t line = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); line;
         line = FrameGetRelative(list, FRAME_REL_NEXT_SIBLING, line))
        lines.push_back(Coded(line));
    ASSERT_EQ(3u, lines.size());
    // The line is searched for this text, not compared with it, since a history line may hold more
    // than the event's own text. "%s" has to survive as plain characters.
    const std::wstring third = TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"Third %s")});
    EXPECT_NE(std::wstring::npos, lines[0].find(third)) << "the new event on top, as a literal";
    EXPECT_NE(std::wstring::npos, lines[2].find(TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"First")})));
}

// --- The invitations --------------------------------------------------------------------------

TEST_F(GuildWindowTest, AGuestInvitationCountsDownEightHours) {
    // Minutes already passed, milliseconds since, expected text and number. The span is 480
    // minutes and hours round up: 361 leaves 119, shown as 2 hours; 420 leaves 60, shown as 1
    // hour; 421 leaves 59 and changes to minutes. One millisecond short of 61 minutes counts as
    // 60, so 360 still gives 1 hour. Past 480 the result stays at 0.
    const struct {
        uint32_t minutes, ms, text, number;
    } cases[] = {
        {361, 0, GUILD_TEXT_INVITE_HOURS, 2},   {420, 0, GUILD_TEXT_INVITE_HOURS, 1},
        {421, 0, GUILD_TEXT_INVITE_MINUTES, 59}, {480, 0, GUILD_TEXT_INVITE_MINUTES, 0},
        {900, 0, GUILD_TEXT_INVITE_MINUTES, 0}, {0, 0, GUILD_TEXT_INVITE_HOURS, 8},
        {360, 61 * 60000 - 1, GUILD_TEXT_INVITE_HOURS, 1}, {360, 61 * 60000, GUILD_TEXT_INVITE_MINUTES, 59},
        {UINT32_MAX - 1, 60000, GUILD_TEXT_INVITE_MINUTES, 0},   // a server word near the top does not wrap
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextEncode(c.text, {TextParam(TEXT_PARAM_NUM1, c.number)}),
                  GuildInvitationTimeText(GuildInvitationRemaining(c.minutes, c.ms)))
            << c.minutes << " min + " << c.ms << " ms";
}

TEST_F(GuildWindowTest, EachListShowsTheButtonsItsTypeAllows) {
    // An alliance invitation has its buttons for rank 5 alone. A guest invitation has no decline,
    // and its accept depends on whether travel is possible. A membership invitation shows both at
    // rank 0, where the player has no guild.
    const struct {
        uint32_t type, rank;
        bool     travel, accept, decline;
    } cases[] = {
        {GUILD_INVITE_ALLIANCE, 5, true, true, true},  {GUILD_INVITE_ALLIANCE, 4, true, false, false},
        {GUILD_INVITE_GUEST, 3, true, true, false},    {GUILD_INVITE_GUEST, 3, false, false, false},
        {GUILD_INVITE_MEMBER, 0, false, true, true},
    };
    for (const auto& c : cases) {
        const GuildInviteButtons b = GuildInvitationButtons(c.type, c.rank, c.travel);
        EXPECT_EQ(c.accept, b.accept) << c.type << " " << c.rank;
        EXPECT_EQ(c.decline, b.decline) << c.type << " " << c.rank;
    }
}

// Helpers for the invitation lists. A list frame holds a scrolling view and its buttons, while the
// items sit on the view's inner page, so selecting and looking up go through Items and buttons go
// through Btn.
class GuildInvitesTest : public GuildWindowTest {
protected:
    // Works when the invitations page itself is the window's content, that is, without a guild.
    // With one the test creates the page directly and asks it for its children.
    uint32_t List(uint32_t child) const { return FrameGetChild(Content(), child); }
    static uint32_t Items(uint32_t list) {
        uint32_t page = 0;
        FrameSendMsg(FrameGetChild(list, GUILD_INVITE_LIST_CHILD_LIST), CTL_VIEW_MSG_GET_PAGE, nullptr, &page);
        return page;
    }
    // Item codes count from 1 in these lists, so index 0 selects item 1.
    static void Select(uint32_t list, uint32_t index) { CtlFrameListSelect(Items(list), index + 1); }
    static uint32_t Btn(uint32_t list, uint32_t code) { return FrameGetChild(list, code); }
};

TEST_F(GuildInvitesTest, WithoutAGuildMemberInvitationsAreAcceptedOneAtATime) {
    Feed(GcTestInviteRow(8, L"Oak Guard", L"OAK", GUILD_INVITE_MEMBER, L"Bram"));
    Feed(GcTestInviteRow(9, L"Ash Watch", L"ASH", GUILD_INVITE_MEMBER));
    Feed(GcTestInviteRow(10, L"Reed Hall", L"REED", GUILD_INVITE_GUEST));
    Feed(CGcRecord(287));
    Open();
    uint32_t members = List(GUILD_INVITES_CHILD_MEMBER), guests = List(GUILD_INVITES_CHILD_GUEST);
    ASSERT_TRUE(members && guests) << "both lists without a guild";
    EXPECT_TRUE(CtlFrameListGetItemFrameId(Items(members), 1) && CtlFrameListGetItemFrameId(Items(members), 2));
    EXPECT_FALSE(CtlFrameListGetItemFrameId(Items(members), 3)) << "the guest invitation is in the other list";
    // Starts from a known state without a selection, in which accepting must not be possible.
    CtlFrameListClearSelection(Items(members));
    EXPECT_FALSE(FrameIsEnabled(Btn(members, GUILD_INVITE_LIST_CHILD_ACCEPT))) << "nothing selected";
    Select(members, 0);
    // Accepting asks for no confirmation; the request goes out with the click.
    CtlBtnClick(Btn(members, GUILD_INVITE_LIST_CHILD_ACCEPT));
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(189u, s_sent[0].code);
    // The type is at 24: four bytes of code, four of transaction id and sixteen more come before
    // it.
    EXPECT_EQ((uint32_t)GUILD_INVITE_MEMBER, s_sent[0].U32(24));
    Select(members, 1);
    EXPECT_FALSE(FrameIsEnabled(Btn(members, GUILD_INVITE_LIST_CHILD_ACCEPT))) << "one accept at a time";
    EXPECT_TRUE(FrameIsEnabled(Btn(members, GUILD_INVITE_LIST_CHILD_DECLINE))) << "declining another is allowed";
    // Answers with the id read from the recorded request and a nonzero code. The failure shows its
    // box and ends the pending state, and the selected second invitation can now be accepted.
    Feed(CGcRecord(309).U32(s_sent[0].U32(4)).U32(3));
    EXPECT_TRUE(FrameIsEnabled(Btn(members, GUILD_INVITE_LIST_CHILD_ACCEPT))) << "a failure frees the accept";
    EXPECT_EQ(1u, GmTestBoxTexts().size());
    uint8_t key[16];
    GcTestGuildKey(9, key);
    // A withdrawal names the invitation by the guild's 16-byte key and its type, not by its place
    // in the list. Guild 9 was the second item, so code 2 must be gone.
    Feed(CGcRecord(295).Raw(key, 16).U32(GUILD_INVITE_MEMBER));
    EXPECT_FALSE(CtlFrameListGetItemFrameId(Items(members), 2)) << "withdrawn";
    CtlFrameListClearSelection(Items(members));
    EXPECT_FALSE(FrameIsEnabled(Btn(members, GUILD_INVITE_LIST_CHILD_ACCEPT)));
}

TEST_F(GuildInvitesTest, AGuestInvitationTravelsAndANonLeaderSeesAllianceInvitationsWithoutButtons) {
    ListenForTravel();
    Join(GUILD_RANK_OFFICER);
    Feed(GcTestInviteRow(10, L"Reed Hall", L"REED", GUILD_INVITE_GUEST));
    // The page is created without the window, as it would appear to a player in a guild. The
    // membership list is then left out and the guest list alone is built.
    m_window = FrameCreate(0, 0, 1, GuildInvitesPageProc, nullptr, nullptr);
    uint32_t guests = FrameGetChild(m_window, GUILD_INVITES_CHILD_GUEST);
    EXPECT_FALSE(FrameGetChild(m_window, GUILD_INVITES_CHILD_MEMBER)) << "with a guild: guests only";
    EXPECT_FALSE(FrameIsShown(Btn(guests, GUILD_INVITE_LIST_CHILD_DECLINE)));
    Select(guests, 0);
    CtlBtnClick(Btn(guests, GUILD_INVITE_LIST_CHILD_ACCEPT));
    ASSERT_EQ(1u, s_travel.size());
    uint8_t key[16];
    GcTestGuildKey(10, key);
    // The first sixteen bytes of the travel target have to be the inviting guild's key: accepting
    // a guest invitation means travelling to that guild, and no request is sent.
    EXPECT_EQ(0, memcmp(key, s_travel[0].words, 16));
    EXPECT_TRUE(s_sent.empty()) << "no request for a guest invitation";

    // The frame gets the address of this value as its creation parameter. Static storage keeps the
    // address good for as long as the frame lives.
    static const uint32_t alliance = GUILD_INVITE_ALLIANCE;
    uint32_t list = FrameCreate(m_window, 0, 9, GuildInvitationListProc, &alliance, nullptr);
    EXPECT_FALSE(FrameIsShown(Btn(list, GUILD_INVITE_LIST_CHILD_ACCEPT)));
    // The list was created for an officer, with its accept hidden. The promotion to leader has to
    // reach the existing frame, which shows the button without being built again.
    Feed(CGcRecord(288).U32(GUILD_RANK_LEADER));
    EXPECT_TRUE(FrameIsShown(Btn(list, GUILD_INVITE_LIST_CHILD_ACCEPT))) << "the rank change redraws";
}

TEST_F(GuildInvitesTest, TheInviteEditChecksNameAndGoldBeforeInviting) {
    Join(GUILD_RANK_OFFICER);
    ItemCliReset();
    // Pads the listed words with zeros to a record of 64 words before dispatching it, so fields
    // beyond the given ones read as 0.
    auto row = [](std::initializer_list<uint32_t> words) {
        std::vector<uint32_t> record(words);
        record.resize(64, 0);
        ItemCliDispatchRow(record.data(), nullptr);
    };
    row({ITEM_MSG_INVENTORY, 10, 1, 1});
    // The price lies at 100: with 99 the invitation is refused, and the later row with 100 lets it
    // through to the confirmation.
    row({ITEM_MSG_GOLD, 1, 99, 0});
    Open();
    static const uint32_t member = GUILD_INVITE_MEMBER;
    uint32_t edit = FrameCreate(Content(), 0, 9, GuildInviteEditProc, &member, nullptr);
    uint32_t button = FrameGetChild(edit, GUILD_INVITE_EDIT_CHILD_BUTTON), field = FrameGetChild(edit, GUILD_INVITE_EDIT_CHILD_EDIT);
    EXPECT_FALSE(FrameIsEnabled(button)) << "no name yet";
    CtlEditSetText(field, L"Tamsin");
    // Reports the new text to the edit's parent, which enables the button on this notification
    // once there is a name.
    FrameNotifyParent(field, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    EXPECT_TRUE(FrameIsEnabled(button));
    // Enter makes the same check of the gold as the button would. The refusal names the price and
    // the person, and no confirmation or request follows.
    FrameNotifyParent(field, CTLEDIT_NOTIFY_ENTER, 0, 0);
    ASSERT_EQ(1u, GmTestBoxTexts().size());
    EXPECT_EQ(TextEncode(28233, {TextParam(TEXT_PARAM_CODED1, ItemCliFormatMoney(1, 0)),
                                 TextParam(TEXT_PARAM_STR1 + 1, L"Tamsin")}),
              GmTestBoxTexts()[0]) << "one gold short";
    EXPECT_TRUE(s_sent.empty());
    row({ITEM_MSG_GOLD, 1, 100, 0});
    CtlBtnClick(button);
    ASSERT_EQ(2u, GmTestBoxTexts().size()) << "the confirmation";
    // The request leaves when the confirmation is answered with yes; up to here s_sent has stayed
    // empty.
    FrameNotifyParent(FrameGetChild(edit, GUILD_INVITE_EDIT_CHILD_CONFIRM), UIMSGBOX_NOTIFY_YES, 0, 0);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(188u, s_sent[0].code);
    EXPECT_EQ(L"Tamsin", s_sent[0].Str(8));
    // The name starts at 8 and takes 64 bytes, so the type of invitation follows at 72.
    EXPECT_EQ((uint32_t)GUILD_INVITE_MEMBER, s_sent[0].U32(8 + 64));
    EXPECT_FALSE(FrameIsEnabled(button)) << "the edit is emptied";
    ItemCliReset();
}

// --- The roster -------------------------------------------------------------------------------

GuildCliMember MemberOf(const wchar_t* name, uint32_t status, uint32_t minutesOffline) {
    // Zeroing leaves memberName empty, so the sort tests show that the order uses characterName.
    // Copying one character less than the field holds keeps the last one as the terminator, even
    // for a name that is too long.
    GuildCliMember m = {};
    wcsncpy(m.characterName, name, GUILD_CLI_NAME_CHARS - 1);
    m.status = status;
    m.minutesOffline = minutesOffline;
    return m;
}

TEST_F(GuildWindowTest, MembersSortOnlineFirstThenByShownTimeThenName) {
    // True means that the first member belongs after the second. Shown time is what counts: 125
    // and 179 minutes are both two hours, so the name decides. Zero minutes offline means no known
    // time and sorts last. 71582789 minutes times 60 would wrap in 32 bits to 44 seconds and land
    // before 59 minutes, which the last case rules out.
    const struct {
        GuildCliMember a, b;
        bool           after;
        const char*    why;
    } cases[] = {
        {MemberOf(L"Ann", 0, 5), MemberOf(L"Zed", 1, 0), true, "offline after online"},
        {MemberOf(L"Zed", 2, 0), MemberOf(L"Ann", 1, 0), true, "online by name"},
        {MemberOf(L"Ann", 0, 125), MemberOf(L"Bo", 0, 179), false, "two hours each: by name"},
        {MemberOf(L"Bo", 0, 125), MemberOf(L"Ann", 0, 179), true, "two hours each: by name"},
        {MemberOf(L"Ann", 0, 60 * 24 * 3), MemberOf(L"Bo", 0, 59), true, "days after minutes"},
        {MemberOf(L"Ann", 0, 0), MemberOf(L"Bo", 0, 9000), true, "no time after every time"},
        {MemberOf(L"Bo", 0, 9000), MemberOf(L"Ann", 0, 0), false, "no time after every time"},
        {MemberOf(L"Bo", 0, 0), MemberOf(L"Ann", 0, 0), true, "neither has a time: by name"},
        {MemberOf(L"Ann", 0, 71582789), MemberOf(L"Bo", 0, 59), true, "a server's huge minutes do not wrap"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.after, GuildMemberCompare(c.a, c.b, 0)) << c.why;
}

TEST_F(GuildWindowTest, CategoryHeadersHintsAndInviteEditsFollowTheRanks) {
    // Three header forms: the leader's category has its bare text, pending invitations show the
    // total of 2, and the members' category shows 1 online of 3.
    const std::wstring members = TextEncodeId(36696), invited = TextEncodeId(35881);
    EXPECT_EQ(TextEncodeId(36697), GuildCategoryHeaderText(GUILD_RANK_LEADER, 1, 1)) << "the leader without counts";
    EXPECT_EQ(TextEncode(33692, {TextParam(TEXT_PARAM_CODED1, invited.c_str()), TextParam(TEXT_PARAM_NUM1, 2)}),
              GuildCategoryHeaderText(GUILD_RANK_INVITED, 0, 2)) << "pending invitations: the total alone";
    EXPECT_EQ(TextEncode(35880, {TextParam(TEXT_PARAM_CODED1, members.c_str()), TextParam(TEXT_PARAM_NUM1, 1),
                                 TextParam(TEXT_PARAM_NUM1 + 1, 3)}),
              GuildCategoryHeaderText(GUILD_RANK_MEMBER, 1, 3));
    // Inviting a member takes rank 4. Inviting a guest takes rank 4 and a standing of 40, so 39
    // gives another hint, 36695, and no edit. Rank 3 gets a hint of its own for both, and category
    // 3 has neither hint nor invite.
    const struct {
        uint32_t category, rank, standing, hint;
        bool     invite;
    } cases[] = {
        {1, 3, 45, 36693, false}, {1, 4, 45, 516, true},  {2, 3, 45, 36694, false},
        {2, 4, 39, 36695, false}, {2, 4, 40, 515, true},  {3, 5, 45, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.hint, GuildCategoryHint(c.category, c.rank, c.standing)) << c.category << " " << c.rank;
        EXPECT_EQ(c.invite, GuildCategoryOffersInvite(c.category, c.rank, c.standing)) << c.category << " " << c.rank;
    }
}

// Drives the roster page alone. Its outer list has one item per category, coded by rank; each
// category holds an inner list whose items are coded by member id.
class GuildRosterTest : public GuildWindowTest {
protected:
    uint32_t OpenRoster() {
        m_window = FrameCreate(0, 0, 1, GuildRosterPageProc, nullptr, nullptr);
        return m_window;
    }
    uint32_t Categories() const {
        uint32_t page = 0;
        FrameSendMsg(FrameGetChild(m_window, GUILD_ROSTER_CHILD_MEMBERS), CTL_VIEW_MSG_GET_PAGE, nullptr, &page);
        return page;
    }
    // Asks the list for the first item and then for the one after it until 0 comes back, which
    // gives the ranks in the order shown.
    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> codes;
        for (uint32_t code = CtlFrameListGetRelatedItem(Categories(), CTL_FRAMELIST_FIRST, 0, nullptr); code;
             code = CtlFrameListGetRelatedItem(Categories(), CTL_FRAMELIST_AFTER, code, nullptr))
            codes.push_back(code);
        return codes;
    }
    uint32_t Category(uint32_t rank) const { return CtlFrameListGetItemFrameId(Categories(), rank); }
    // Finds the entry through the member's present rank, so the lookup follows a member who moves
    // to another category. It gives 0 if the member or the category is gone.
    uint32_t Entry(const wchar_t* name) const {
        const GuildCliMember* m = Named(name);
        uint32_t              category = m ? Category(m->rank) : 0;
        return category ? CtlFrameListGetItemFrameId(FrameGetChild(category, GUILD_CATEGORY_CHILD_LIST), m->memberId) : 0;
    }
};

TEST_F(GuildRosterTest, AnOfficerKeepsTheEmptyPendingAndGuestCategoriesUntilDemoted) {
    Join(GUILD_RANK_OFFICER);
    Feed(GcTestMemberRow(L"Wren", GUILD_RANK_OFFICER, 1));
    Feed(GcTestMemberRow(L"Lead", GUILD_RANK_LEADER, 0, 30));
    Feed(GcTestMemberRow(L"Bo", GUILD_RANK_MEMBER, 1));
    OpenRoster();
    // The order runs from the leader down to members, then pending invitations and guests. Nobody
    // has rank 1 or 2 yet; both categories exist because they hold the invite edits an officer may
    // use.
    EXPECT_EQ((std::vector<uint32_t>{5, 4, 3, 1, 2}), Order());
    EXPECT_TRUE(FrameGetChild(Category(1), GUILD_CATEGORY_CHILD_INVITE)) << "a member invite edit";
    EXPECT_TRUE(FrameGetChild(Category(2), GUILD_CATEGORY_CHILD_INVITE)) << "a guest invite edit at standing 45";

    // A second row for the same name changes the member's rank instead of adding another. Bo was
    // the last of rank 3, and that category offers no invite edit, so it disappears.
    Feed(GcTestMemberRow(L"Bo", GUILD_RANK_GUEST, 1));
    EXPECT_EQ((std::vector<uint32_t>{5, 4, 1, 2}), Order()) << "the emptied members' category goes";
    EXPECT_TRUE(Entry(L"Bo"));
    Feed(CGcRecord(300).Str(L"Bo", 20));
    EXPECT_FALSE(Entry(L"Bo"));
    EXPECT_EQ((std::vector<uint32_t>{5, 4, 1, 2}), Order()) << "an empty guest category stays while managing";

    // The player can no longer invite, so nothing keeps the empty categories 1 and 2. Category 4
    // stays, because Wren's own member row still says 4.
    Feed(CGcRecord(288).U32(GUILD_RANK_MEMBER));
    EXPECT_EQ((std::vector<uint32_t>{5, 4}), Order()) << "demoted: the empty categories go";
}

TEST_F(GuildRosterTest, TheTickRedrawsAnOfflineTimeOnlyWhenItsShownPairChanges) {
    Join(GUILD_RANK_MEMBER);
    Feed(GcTestMemberRow(L"Bram", GUILD_RANK_MEMBER, 0, 120));
    Feed(GcTestMemberRow(L"Ida", GUILD_RANK_MEMBER, 0, 0));
    OpenRoster();
    // Offline minutes are as of the row's arrival, so the ticks are counted from this time. That
    // makes the test independent of the clock.
    const uint32_t received = Named(L"Bram")->timeReceived;
    uint32_t       bram = FrameGetChild(Entry(L"Bram"), GUILD_MEMBER_CHILD_STATUS);
    EXPECT_EQ(TextEncodeId(493), Coded(FrameGetChild(Entry(L"Ida"), GUILD_MEMBER_CHILD_STATUS))) << "no time known";
    const std::wstring first = Coded(bram);
    // 120 minutes plus 30 are still two hours. The tick's time is passed by value in the message
    // parameter, in milliseconds.
    FrameSendMsg(m_window, GUILD_ROSTER_MSG_TICK, (void*)(uintptr_t)(received + 30 * 60000), nullptr);
    EXPECT_EQ(first, Coded(bram)) << "still two hours: not redrawn";
    // 120 plus 60 make 180 minutes, so the shown hour changes from two to three and the text is
    // written anew.
    FrameSendMsg(m_window, GUILD_ROSTER_MSG_TICK, (void*)(uintptr_t)(received + 60 * 60000), nullptr);
    EXPECT_EQ(Coded(bram), ElapsedText(180 * 60)) << "three hours now";
    EXPECT_EQ(TextEncode(35880, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(36696)), TextParam(TEXT_PARAM_NUM1, 0),
                                 TextParam(TEXT_PARAM_NUM1 + 1, 2)}),
              GuildCategoryHeaderText(GUILD_RANK_MEMBER, 0, 2));
}

TEST_F(GuildRosterTest, ACollapsedCategoryStaysCollapsedInTheNextRoster) {
    Join(GUILD_RANK_MEMBER);
    Feed(GcTestMemberRow(L"Bram", GUILD_RANK_MEMBER, 1));
    OpenRoster();
    // The header reports its new state in the first value: 0 for collapsed and 1 for open.
    FrameNotifyParent(FrameGetChild(Category(3), GUILD_CATEGORY_CHILD_HEADER), UICTLGROUPHEADER_NOTIFY_OPEN, 0, 0);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Category(3), GUILD_CATEGORY_CHILD_LIST)));
    // The roster is destroyed and a second one made, so the collapsed state can't come from the
    // old frames. It is kept in the context, where opening the category clears it again.
    FrameDestroy(m_window);
    OpenRoster();
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Category(3), GUILD_CATEGORY_CHILD_LIST)));
    FrameNotifyParent(FrameGetChild(Category(3), GUILD_CATEGORY_CHILD_HEADER), UICTLGROUPHEADER_NOTIFY_OPEN, 1, 0);
    EXPECT_EQ(0u, GuildUiContextGet()->collapsedMembers);
}

TEST_F(GuildWindowTest, TheMemberMenuOffersWhatThePlayersRankAllows) {
    auto member = [](uint32_t rank, uint32_t status) {
        GuildCliMember m = MemberOf(L"Bram", status, 0);
        m.rank = rank;
        return m;
    };
    // The menu as seen by a player of the given rank. The leader flag follows from rank 5, and the
    // last number counts the members of rank 3 or more, the player included; 1 means that the
    // leader is alone.
    auto view = [](uint32_t rank, bool isPlayer, bool alliance = false, uint32_t full = 1) {
        return GuildMemberMenuView{rank, isPlayer, rank == GUILD_RANK_LEADER, alliance, full};
    };
    using Actions = std::vector<uint32_t>;
    // Member, viewer and the expected actions in menu order. An officer can act on ranks below 4
    // but not on another officer, while the leader can. On his own entry a member may leave and
    // the leader may disband; a guest has no action on himself.
    const struct {
        GuildCliMember      m;
        GuildMemberMenuView v;
        Actions             actions;
        const char*         why;
    } cases[] = {
        {member(3, 1), view(4, false), {16, 13}, "an officer on a member"},
        {member(4, 1), view(4, false), {}, "an officer on an officer"},
        {member(4, 1), view(5, false), {13, 2, 1}, "the leader on an officer"},
        {member(1, 0), view(4, false), {18}, "a pending invitation: cancel it"},
        {member(2, 0), view(4, false), {11}, "a guest below the player"},
        {member(3, 1), view(3, false), {}, "a member has no actions on others"},
        {member(3, 1), view(3, true), {15}, "a member leaves"},
        {member(5, 1), view(5, true, true), {3}, "the leader in an alliance: disabled"},
        {member(5, 1), view(5, true, false, 1), {3}, "the leader alone: disband"},
        {member(2, 1), view(2, true), {}, "a guest has none"},
    };
    for (const auto& c : cases) {
        // GuildMemberMenu fills at most GUILD_MEMBER_ACTIONS_MAX entries and returns how many it
        // wrote; entries from n on hold nothing to read.
        GuildMemberAction out[GUILD_MEMBER_ACTIONS_MAX];
        const uint32_t    n = GuildMemberMenu(c.m, c.v, out);
        Actions           got;
        for (uint32_t i = 0; i < n; ++i)
            got.push_back(out[i].action);
        EXPECT_EQ(c.actions, got) << c.why;
    }
    GuildMemberAction out[GUILD_MEMBER_ACTIONS_MAX];
    // Disbanding stays in the menu but is disabled, with the reason as its text: 1852 in an
    // alliance, 641 when others of rank 3 or more remain. These are the texts the error table has
    // for type 3 with codes 10 and 11.
    ASSERT_EQ(1u, GuildMemberMenu(member(5, 1), view(5, true, true), out));
    EXPECT_TRUE(out[0].disabled);
    EXPECT_EQ(1852u, out[0].text);
    ASSERT_EQ(1u, GuildMemberMenu(member(5, 1), view(5, true, false, 2), out));
    EXPECT_EQ(641u, out[0].text) << "others of rank 3 or more";
    // A member can't open the menu of someone offline, since there would be nothing in it to use.
    // The same entry opens if it is his own or if he has rank 4.
    EXPECT_FALSE(GuildMemberMenuEnabled(member(3, 0), 3, false)) << "offline, for a member";
    EXPECT_TRUE(GuildMemberMenuEnabled(member(3, 0), 3, true)) << "the player's own entry";
    EXPECT_TRUE(GuildMemberMenuEnabled(member(3, 0), 4, false));
}

TEST_F(GuildRosterTest, AMenuChoiceConfirmsAndStartsItsTransaction) {
    Join(GUILD_RANK_OFFICER);
    Feed(GcTestMemberRow(L"Bram", GUILD_RANK_MEMBER, 0, 30, L"Bram the Bold"));
    // The complete window is needed here, because confirming starts a transaction and the manager
    // comes with the window.
    const uint32_t window = Open();
    CtlPageSelectPage(Nav(GUILD_NAV_CHILD_PAGES), GUILD_PAGE_ROSTER);
    // Entry and Categories search below m_window, so it points at the roster page for the length
    // of the test. The window's own id is kept aside and put back at the end for TearDown.
    m_window = CtlPageGetPageFrame(Nav(GUILD_NAV_CHILD_PAGES), GUILD_PAGE_ROSTER);
    uint32_t entry = Entry(L"Bram");
    ASSERT_TRUE(entry);
    FrameNotifyParent(FrameGetChild(entry, GUILD_MEMBER_CHILD_MENU), UICTLDROPMENU_NOTIFY_CHOSEN,
                      GUILD_TRANSACTION_REMOVE_MEMBER, 0);
    ASSERT_EQ(1u, GmTestBoxTexts().size());
    // The box shows the character name, while the request below carries the member name Bram; the
    // row gives the two different values to tell them apart.
    EXPECT_EQ(Lit(613, L"Bram the Bold"), GmTestBoxTexts()[0]);
    FrameNotifyParent(FrameGetChild(entry, GUILD_MEMBER_CHILD_CONFIRM), UIMSGBOX_NOTIFY_YES, 0, 0);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(193u, s_sent[0].code);
    EXPECT_EQ(L"Bram", s_sent[0].Str(8)) << "the member name is the operand";
    m_window = window;   // the roster is the window's page
}

// --- The development server's guild -------------------------------------------------------------

// Feeds the guild client as the game server's connection would.
struct DirectFeed {
    // The loopback guild hands its records to this method. They are dispatched at once, so the
    // client is up to date when Join or Hear returns.
    void Send(const CGcRecord& r) { GuildCliDispatch(r.Bytes().data(), nullptr); }
};

TEST_F(GuildWindowTest, TheDevelopmentGuildFillsEveryPageAndAnswersItsRequests) {
    DirectFeed       feed;
    CGcLoopbackGuild guild;
    guild.Join(feed);
    Open();
    ASSERT_TRUE(FrameHasClass(Content(), GuildNavProc));
    uint32_t pages = Nav(GUILD_NAV_CHILD_PAGES);
    CtlPageSelectPage(pages, GUILD_PAGE_ROSTER);
    uint32_t roster = CtlPageGetPageFrame(pages, GUILD_PAGE_ROSTER);
    uint32_t view = FrameGetChild(roster, GUILD_ROSTER_CHILD_MEMBERS), categories = 0;
    FrameSendMsg(view, CTL_VIEW_MSG_GET_PAGE, nullptr, &categories);
    for (uint32_t rank = 1; rank <= 5; ++rank)
        EXPECT_TRUE(CtlFrameListGetItemFrameId(categories, rank)) << "a member of rank " << rank;
    EXPECT_TRUE(FrameIsShown(Nav(GUILD_NAV_CHILD_TRAVEL))) << "standing 45";
    // The faction starts at 9 so that the expected 0 has to be written by the call and can't be
    // left over from the initialisation.
    uint32_t faction = 9, points = 0;
    GuildCliGetAllianceFaction(&faction, &points);
    EXPECT_EQ(0u, faction);
    EXPECT_EQ(2000u, points) << "the head's and the member guild's points";
    ASSERT_TRUE(GuildCliGetGuildCape(0)) << "a cape from standing 20";
    for (uint32_t mission : GC_LOOPBACK_GUILD_TOWNS) {
        GuildTownController town = {};
        ASSERT_TRUE(GuildCliGetTownController(mission, &town)) << "the alliance's town " << mission;
        EXPECT_STREQ(GC_LOOPBACK_GUILD_NAME, town.allianceName);
    }
    EXPECT_EQ(GC_LOOPBACK_GUILD_HALL_MISSION, GuildCliGetGuildHallMission());
    EXPECT_EQ(GC_LOOPBACK_FACTION_BALANCE, GuildCliGetFactionBalance());

    // A category's invite edit sends 188; the server answers with the new
    // pending member and the result, which comes to the chat.
    uint32_t pending = CtlFrameListGetItemFrameId(categories, GUILD_RANK_INVITED);
    uint32_t edit = FrameGetChild(pending, GUILD_CATEGORY_CHILD_INVITE);
    ASSERT_TRUE(edit);
    ItemCliReset();
    // Enough gold for the invitation, which costs 100. Both records are filled up to 64 words
    // before they are dispatched.
    std::vector<uint32_t> inv = {ITEM_MSG_INVENTORY, 10, 1, 1}, gold = {ITEM_MSG_GOLD, 1, 5000, 0};
    inv.resize(64), gold.resize(64);
    ItemCliDispatchRow(inv.data(), nullptr);
    ItemCliDispatchRow(gold.data(), nullptr);
    CtlEditSetText(FrameGetChild(edit, GUILD_INVITE_EDIT_CHILD_EDIT), L"Kestrel");
    FrameNotifyParent(FrameGetChild(edit, GUILD_INVITE_EDIT_CHILD_EDIT), CTLEDIT_NOTIFY_CHANGED, 0, 0);
    CtlBtnClick(FrameGetChild(edit, GUILD_INVITE_EDIT_CHILD_BUTTON));
    FrameNotifyParent(FrameGetChild(edit, GUILD_INVITE_EDIT_CHILD_CONFIRM), UIMSGBOX_NOTIFY_YES, 0, 0);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(188u, s_sent[0].code);
    GcTestRecord request = s_sent[0];
    // Plays the server's side: the recorded request goes in, and the new member and the result
    // come back through the feed. The manager then matches that result by the id in the request.
    guild.Hear(feed, request);
    EXPECT_TRUE(Named(L"Kestrel")) << "the server's new pending member";
    ASSERT_EQ(1u, s_chat.size());
    EXPECT_EQ(Lit(1841, L"Kestrel"), s_chat[0].second);
    // Emptied so that the next request is again at index 0.
    s_sent.clear();
    // Started directly and not through the edit, so no confirmation box is added. The server
    // refuses this name, and the box shows 625 as it does for a refused invitation above.
    GuildTransactionBegin(GUILD_TRANSACTION_INVITE_MEMBER, (uintptr_t)L"Nobody", L"Nobody");
    guild.Hear(feed, s_sent[0]);
    ASSERT_EQ(2u, GmTestBoxTexts().size()) << "the confirmation, then the scripted refusal";
    EXPECT_EQ(Lit(625, L"Nobody"), GmTestBoxTexts()[1]);
    ItemCliReset();
}

// --- The alliance -------------------------------------------------------------------------------

TEST_F(GuildWindowTest, AllianceButtonsFollowOwnKindRankPendingAndStanding) {
    // Names the seven inputs in order: own guild, kind, no request pending, leader, rank, standing
    // and whether the player is in the own hall.
    auto view = [](bool own, uint32_t kind, bool ready, bool leader, uint32_t rank, uint32_t standing, bool hall) {
        return GuildAllianceView{own, kind, ready, leader, rank, standing, hall};
    };
    // Shown and enabled are separate: a pending request disables the buttons but leaves them in
    // place, so the row doesn't jump. Travel takes a standing of 40, so at 39 it is shown but
    // disabled. In the own hall it is hidden, and leaving the hall is offered.
    const struct {
        GuildAllianceView v;
        GuildAllianceButtons b;   // {enabled, shown} of remove, leave, leave hall, cancel, travel
        const char* why;
    } cases[] = {
        {view(true, 3, true, true, 5, 45, false), {{false, false}, {false, true}, {true, true}, {false, false}, {true, true}},
         "the head's leader on his own guild: leave shown, disabled"},
        {view(false, 1, true, true, 5, 45, false), {{false, false}, {false, false}, {false, false}, {true, true}, {false, true}},
         "an invited guild: only its invitation can be cancelled"},
        {view(false, 2, true, true, 5, 39, false), {{true, true}, {false, false}, {false, false}, {false, false}, {false, true}},
         "a member guild below standing 40: no travel"},
        {view(false, 2, false, true, 5, 45, false), {{false, true}, {false, false}, {false, false}, {false, false}, {false, true}},
         "a request pending blocks every button"},
        {view(true, 2, true, false, 4, 45, true), {{false, false}, {false, false}, {true, true}, {false, false}, {false, false}},
         "an officer in the own hall: leave the hall, no travel"},
        {view(true, 2, true, true, 5, 45, false), {{false, false}, {true, true}, {true, true}, {false, false}, {true, true}},
         "a member guild's leader may leave the alliance"},
    };
    for (const auto& c : cases) {
        const GuildAllianceButtons b = GuildAllianceButtonStates(c.v);
        // Both sides are put into one order, so the button number in a failure reads 0 for remove,
        // 1 for leave, 2 for leave hall, 3 for cancel and 4 for travel.
        const GuildAllianceButton got[5] = {b.remove, b.leave, b.leaveHall, b.cancel, b.travel};
        const GuildAllianceButton want[5] = {c.b.remove, c.b.leave, c.b.leaveHall, c.b.cancel, c.b.travel};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(want[i].enabled, got[i].enabled) << c.why << ": button " << i;
            EXPECT_EQ(want[i].shown, got[i].shown) << c.why << ": button " << i;
        }
    }
    // A single guild gives the bare header; from two on, the number is added.
    EXPECT_EQ(TextEncodeId(505), GuildAllianceHeaderText(2, 1));
    const std::wstring members = TextEncodeId(505);
    EXPECT_EQ(TextEncode(33692, {TextParam(TEXT_PARAM_CODED1, members.c_str()), TextParam(TEXT_PARAM_NUM1, 2)}),
              GuildAllianceHeaderText(2, 2));
}

TEST_F(GuildWindowTest, TheRosterShowsTheOwnCapeFromItsStandingAndFollowsIt) {
    Join(GUILD_RANK_LEADER, 10);
    m_window       = FrameCreate(0, 0, 1, GuildRosterPageProc, nullptr, nullptr);
    uint32_t tabard = FrameGetChild(m_window, GUILD_ROSTER_CHILD_TABARD);
    ASSERT_TRUE(tabard);
    EXPECT_FALSE(FrameIsShown(tabard)) << "no cape below standing 20";

    GcTestGuildCape cape;
    Feed(GcTestOwnGuildRow(OWN, L"Lantern Keepers", L"LK", 45, GUILD_RANK_LEADER, 0, cape));
    EXPECT_TRUE(FrameIsShown(tabard));
    const uint32_t first = TabardCtlGetTabardId(tabard);
    EXPECT_NE(0u, first);
    // Changing one part of the design makes another tabard, so the control must end up with a
    // different id.
    cape.emblem = 99;
    Feed(GcTestOwnGuildRow(OWN, L"Lantern Keepers", L"LK", 45, GUILD_RANK_LEADER, 0, cape));
    EXPECT_NE(first, TabardCtlGetTabardId(tabard)) << "the new design";
    // Another guild gets the same cape as the own one. A count of 1 means that the roster's
    // control is still the single holder of the design.
    Feed(GcTestGuildRow(8, L"Oak Guard", L"OAK", 45, 1));
    Feed(GcTestGuildRow(8, L"Oak Guard", L"OAK", 45, 1, cape));
    EXPECT_EQ(1u, TabardRefCount(TabardCtlGetTabardId(tabard))) << "another guild's change is not the roster's";
    // The cape is the same as before and just the standing falls to 10, so the standing alone
    // hides it.
    Feed(GcTestOwnGuildRow(OWN, L"Lantern Keepers", L"LK", 10, GUILD_RANK_LEADER, 0, cape));
    EXPECT_FALSE(FrameIsShown(tabard));
}

// An alliance with one guild of each kind: the player's own at the head, guild 8 as a member and
// guild 9 invited. The page's list is coded by kind, and the lists inside it by guild number.
class GuildAllianceTest : public GuildWindowTest {
protected:
    void SetUp() override {
        GuildWindowTest::SetUp();
        Join(GUILD_RANK_LEADER);
        Feed(CGcRecord(286).U32(500).U32(1));
        // Guild rows come before the alliance rows, which refer to the guilds by number.
        Feed(GcTestGuildRow(8, L"Oak Guard", L"OAK", 45, 1));
        Feed(GcTestGuildRow(9, L"Ash Watch", L"ASH", 45, 1));
        Feed(GcTestAllianceRow(OWN, GUILD_ALLIANCE_HEAD));
        Feed(GcTestAllianceRow(8, GUILD_ALLIANCE_MEMBER));
        Feed(GcTestAllianceRow(9, GUILD_ALLIANCE_INVITED));
        // Made before the page, because removing and cancelling go through transactions. TearDown
        // destroys it after the page.
        GuildTransactionMgrCreate();   // the window's, which holds the page
        m_window = FrameCreate(0, 0, 1, GuildAlliancePageProc, nullptr, nullptr);
    }
    uint32_t Categories() const {
        uint32_t page = 0;
        FrameSendMsg(FrameGetChild(m_window, GUILD_ALLIANCE_CHILD_LIST), CTL_VIEW_MSG_GET_PAGE, nullptr, &page);
        return page;
    }
    // The kind picks the category and the guild number picks the entry in its inner list. The
    // category has to exist, so a test selects before the last guild of a kind is gone.
    void Select(uint32_t kind, uint32_t guild) {
        CtlFrameListSelect(FrameGetChild(CtlFrameListGetItemFrameId(Categories(), kind), GUILD_CATEGORY_CHILD_LIST), guild);
    }
    uint32_t Btn(uint32_t code) const { return FrameGetChild(m_window, code); }
};

TEST_F(GuildAllianceTest, TheLeaderRemovesAMemberGuildAndCancelsAnInvitation) {
    std::vector<uint32_t> order;
    for (uint32_t code = CtlFrameListGetRelatedItem(Categories(), CTL_FRAMELIST_FIRST, 0, nullptr); code;
         code = CtlFrameListGetRelatedItem(Categories(), CTL_FRAMELIST_AFTER, code, nullptr))
        order.push_back(code);
    // The codes are the kinds: 3 for the head, 2 for members and 1 for invited guilds.
    EXPECT_EQ((std::vector<uint32_t>{3, 2, 1}), order) << "head, members, invited";
    EXPECT_TRUE(FrameGetChild(CtlFrameListGetItemFrameId(Categories(), 1), GUILD_CATEGORY_CHILD_INVITE))
        << "the leader of a guild with a faction invites";

    Select(GUILD_ALLIANCE_HEAD, OWN);
    EXPECT_TRUE(FrameIsShown(Btn(GUILD_ALLIANCE_CHILD_LEAVE)));
    EXPECT_FALSE(FrameIsEnabled(Btn(GUILD_ALLIANCE_CHILD_LEAVE))) << "the head does not leave";
    Select(GUILD_ALLIANCE_MEMBER, 8);
    EXPECT_TRUE(FrameIsEnabled(Btn(GUILD_ALLIANCE_CHILD_REMOVE)));
    CtlBtnClick(Btn(GUILD_ALLIANCE_CHILD_REMOVE));
    ASSERT_EQ(1u, GmTestBoxTexts().size());
    EXPECT_EQ(Lit(612, L"Oak Guard"), GmTestBoxTexts()[0]);
    FrameNotifyParent(Btn(GUILD_ALLIANCE_CHILD_CONFIRM), UIMSGBOX_NOTIFY_YES, 0, 0);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(192u, s_sent[0].code);
    // The request names the guild by its number, at the first operand.
    EXPECT_EQ(8u, s_sent[0].U32(8));
    EXPECT_FALSE(FrameIsEnabled(Btn(GUILD_ALLIANCE_CHILD_REMOVE))) << "pending";
    uint8_t key[16];
    GcTestGuildKey(8, key);
    // The server's record for a guild leaving the alliance, named by its 16-byte key. Guild 8 was
    // the one member guild, so its category goes with it.
    Feed(CGcRecord(282).Raw(key, 16));
    EXPECT_FALSE(CtlFrameListGetItemFrameId(Categories(), 2)) << "the emptied member category goes";

    // Ends the removal. Until this result comes, the pending request would keep the cancel button
    // below disabled.
    Feed(CGcRecord(309).U32(s_sent[0].U32(4)).U32(0));
    Select(GUILD_ALLIANCE_INVITED, 9);
    EXPECT_FALSE(FrameIsShown(Btn(GUILD_ALLIANCE_CHILD_REMOVE)));
    CtlBtnClick(Btn(GUILD_ALLIANCE_CHILD_CANCEL));
    FrameNotifyParent(Btn(GUILD_ALLIANCE_CHILD_CONFIRM), UIMSGBOX_NOTIFY_YES, 0, 0);
    ASSERT_EQ(2u, s_sent.size());
    EXPECT_EQ(198u, s_sent[1].code);
    // The name starts at 12 in this request, four bytes later than in the one inviting a member.
    EXPECT_EQ(L"Ash Watch", s_sent[1].Str(12));
}

TEST_F(GuildAllianceTest, TheIncomingInvitationsShowWhileAnyArePending) {
    EXPECT_FALSE(Btn(GUILD_ALLIANCE_CHILD_INVITES));
    // The list of incoming invitations is a child made when the first one arrives and removed when
    // the last one is withdrawn; the page itself stays open throughout.
    Feed(GcTestInviteRow(20, L"Stone Court", L"STN", GUILD_INVITE_ALLIANCE));
    EXPECT_TRUE(Btn(GUILD_ALLIANCE_CHILD_INVITES));
    uint8_t key[16];
    GcTestGuildKey(20, key);
    Feed(CGcRecord(295).Raw(key, 16).U32(GUILD_INVITE_ALLIANCE));
    EXPECT_FALSE(Btn(GUILD_ALLIANCE_CHILD_INVITES));
}

}  // namespace

TEST_F(GuildAllianceTest, TheHeadAndEveryEntryShowTheirCapes) {
    uint32_t head = Btn(GUILD_ALLIANCE_CHILD_TABARD);
    ASSERT_TRUE(head);
    EXPECT_TRUE(FrameIsShown(head)) << "the head guild stands at 45";
    // Goes from the kind to its category, from there to the inner list and the guild's entry, and
    // returns the tabard in that entry.
    auto entryTabard = [&](uint32_t kind, uint32_t guild) {
        uint32_t list = FrameGetChild(CtlFrameListGetItemFrameId(Categories(), kind), GUILD_CATEGORY_CHILD_LIST);
        return FrameGetChild(CtlFrameListGetItemFrameId(list, guild), GUILD_ALLIANCE_ENTRY_CHILD_TABARD);
    };
    const uint32_t ash = entryTabard(GUILD_ALLIANCE_INVITED, 9), oak = entryTabard(GUILD_ALLIANCE_MEMBER, 8);
    ASSERT_TRUE(ash && oak);
    EXPECT_TRUE(FrameIsShown(ash));
    // Guilds 8 and 9 were fed with the same default cape, so both entries must share one tabard
    // id.
    EXPECT_EQ(TabardCtlGetTabardId(ash), TabardCtlGetTabardId(oak)) << "one design, one registry entry";
    EXPECT_NE(TabardCtlGetTabardId(ash), TabardCtlGetTabardId(head))
        << "the page's borderless cape with its overlay is another design";

    // Guild 9 falls to 10 and loses its cape, while guild 8 keeps the same design on show: hiding
    // one holder must not affect the other.
    Feed(GcTestGuildRow(9, L"Ash Watch", L"ASH", 10, 1));
    EXPECT_FALSE(FrameIsShown(ash)) << "below standing 20";
    EXPECT_TRUE(FrameIsShown(oak));
    // The head is the player's own guild, so it changes through the own guild's row; its tabard is
    // the page's and not an entry's.
    Feed(GcTestOwnGuildRow(OWN, L"Lantern Keepers", L"LK", 10, GUILD_RANK_LEADER));
    EXPECT_FALSE(FrameIsShown(head));
}
