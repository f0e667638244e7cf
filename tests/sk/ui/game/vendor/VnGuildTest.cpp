// The vendor's account and guild pages in the vendor window, over the real
// guild client, the item client's gold and a recording character client:
// the account name list, its retype rule and request; the registration
// form's Accept rule, request and refusals; the services' list, tooltips
// and purchase; the faction page's status words and name match; the
// tabard editor's pattern steps, Accept rule, pickers and purchase.
#include "../GmTestText.h"
#include "../GmTestWindows.h"
#include "../GmViewTestBase.h"

#include "base/rtl/File.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharCliTypes.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/const/Const.h"
#include "sk/guild/GuildCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApiPrivate.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiNameCreator.h"
#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/vendor/VnAcctName.h"
#include "sk/ui/game/vendor/VnGuild.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcTestGuild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// SetUp announces INVENTORY as AGENT's inventory, and the gold rows name the same id, so both have
// to agree for the page to see the gold.
constexpr uint32_t INVENTORY = 7, AGENT = GmTestControlled::AGENT, NPC = 96, OWN = 41;
// Static because SetUp hands its address to CharCliSetSession. It starts as a copy of the current
// session, and just the broadcast member is replaced.
CharCliSession     s_session;
// Channel and text of the chat lines shown since SetUp, in order of arrival.
std::vector<std::pair<uint32_t, std::wstring>> s_chat;

// Passes the struct to the item client as a raw message, so T must be laid out as one, with its
// message id first.
template <typename T>
void Row(const T& row) {
    ItemCliDispatchRow(&row, nullptr);
}

// Keeps show-message broadcasts and ignores the others. The text is copied into a wstring, so the
// record does not depend on the sender's buffer.
void Chat(uint32_t msgId, void* param) {
    if (msgId == UI_MSG_SHOW_MESSAGE)
        s_chat.push_back({((CommChatShow*)param)->channel, ((CommChatShow*)param)->text});
}

// The coded form of a player-typed name: the name travels as a string parameter and is not itself
// read as coded text.
std::wstring Lit(const wchar_t* text) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)}); }

// The clients under the pages are real and are fed server records, so a test changes state by
// sending a row and then looks at the page's controls. The broadcast procs carry the clients'
// change messages to the frames; without them an open page would not react to new gold, rank or
// guild.
class VnGuildPageTest : public GmViewFrameTest {
protected:
    // The character client exists before the base SetUp and is released after the base TearDown.
    // The player is created before the window, since the pages read name, gold and guild from the
    // clients as soon as an offer arrives.
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        s_session = CharCliGetSession();
        s_session.broadcast = [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); };
        CharCliSetSession(&s_session);
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(12, MISSION_MAP_OUTPOST);
        m_char->Enter();
        CharClient::CharacterData data = {};
        data.professionPrimary = 3;
        CharCliOnPlayerSet(GmTestControlled::PLAYER, AGENT, data, L"Hero");
        // The second player gets AGENT + 1, so the two do not share an agent.
        if (MissionCliGetPlayerId() != GmTestControlled::PLAYER)   // the mission's player plays "Hero" too
            CharCliOnPlayerSet(MissionCliGetPlayerId(), AGENT + 1, data, L"Hero");
        // Cleared after the entry steps, so that SentOf counts start with the test's own requests.
        m_char->Clear();
        ItemCliReset();
        ItemCliSetBroadcastProc([](uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); });
        // The inventory row comes before the first gold row, which refers to it by id.
        Row(ItemMsgInventory{ITEM_MSG_INVENTORY, AGENT, INVENTORY, 1});
        Gold(1000);
        GuildCliReset();
        GuildCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        ChatSetBroadcastProc(Chat);
        GcApiResetAccountState();
        s_chat.clear();
        GmTestBoxTexts().clear();
        // The window starts without an offer; the page under test is built later, when Offer sends
        // VN_MSG_OFFER.
        m_window = FrameCreate(0, 0, 72, VnFrameProc, nullptr, L"Vendor");
        FrameSetRect(m_window, {0, 0}, {500, 700});
    }
    // Undoes SetUp from the window down. A successful request closes the window on several pages,
    // so the frame may already be gone and is checked before it is destroyed.
    void TearDown() override {
        if (FrameIsValid(m_window))
            FrameDestroy(m_window);
        GcApiResetAccountState();
        // The procs go to null before their clients are reset, so a reset cannot broadcast into
        // frames that are being taken down.
        ChatSetBroadcastProc(nullptr);
        GuildCliSetBroadcastProc(nullptr);
        GuildCliReset();
        ItemCliSetBroadcastProc(nullptr);
        ItemCliReset();
        m_char->Leave();
        m_instance.reset();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    // Sets the gold to this total rather than adding to it: Gold(499) followed by Gold(500) leaves
    // 500.
    static void Gold(uint32_t gold) { Row(ItemMsgGold{ITEM_MSG_GOLD, INVENTORY, gold, 0}); }
    static void Feed(const CGcRecord& r) { GuildCliDispatch(r.Bytes().data(), nullptr); }
    // Puts the player into guild OWN at the given rank, where 5 is the leader and 4 an officer.
    // The default standing of 45 lets the guild show its cape; a test that needs a guild without
    // one passes 10.
    static void Join(uint32_t rank, const GcTestGuildCape& cape = {}, uint32_t standing = 45) {
        Feed(GcTestOwnGuildRow(OWN, L"Lantern Keepers", L"LK", standing, rank, 0, cape));
        Feed(CGcRecord(287));
    }
    // The words are the transaction type, the NPC, the cost and a 1, then values of the service's
    // own, such as the two service masks or the faction. They are padded with zeros to 16, so a
    // page that reads further finds 0. The assertion leaves Offer but not the calling test.
    void Offer(std::vector<uint32_t> words) {
        words.resize(16, 0);
        FrameSendMsg(m_window, VN_MSG_OFFER, words.data(), nullptr);
        ASSERT_TRUE(Page());
    }
    // Looked up anew on each call, because a page may rebuild its children when the guild changes
    // and an id kept from before would then be stale.
    uint32_t Page() const { return CtlPageGetPageFrame(FrameGetChild(m_window, VN_CHILD_PAGES), 0); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(Page(), code); }
    // A missing frame counts as disabled, so a false result alone does not prove that the control
    // exists.
    bool     Enabled(uint32_t frame) const { return frame && FrameIsEnabled(frame) != 0; }
    // Sends the button's notification straight to its parent without asking whether the button is
    // enabled. Tests therefore check Enabled separately before relying on a click.
    static void Click(uint32_t frame) { FrameNotifyParent(frame, CTLBTN_NOTIFY_CLICKED, 0, 0); }
    // The text is set before the change notification, so the page rechecks its rule against the
    // new text.
    static void Type(uint32_t edit, const wchar_t* text) {
        CtlEditSetText(edit, text);
        FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    // The vector is taken by value to give a writable buffer, which lives until the broadcast
    // returns.
    void Broadcast(uint32_t msgId, std::vector<uint32_t> words) { FrameBroadcastMsg(msgId, words.data(), nullptr); }
    // A missing frame gives a marker text, so it cannot be mistaken for a frame whose text is
    // empty.
    static std::wstring Coded(uint32_t textFrame) {
        if (!textFrame)
            return L"(no frame)";
        TArray<wchar_t> coded;
        CtlTextGetCodedText(textFrame, &coded);
        // An empty array gives an empty string here instead of handing its pointer to the wstring.
        return coded.Count() ? coded.Ptr() : L"";
    }

    std::unique_ptr<GmTestControlled> m_char;
    std::unique_ptr<GmTestInstance>   m_instance;
    uint32_t                          m_window = 0;
};

// --- The account name page ---------------------------------------------------------------------

class VnAcctNameTest : public VnGuildPageTest {
protected:
    void Open() { Offer({CHAR_TRANSACTION_ACCOUNT_NAME, NPC, 0, 1}); }
    // The frame list is the page inside the scrolling view, not the child itself.
    uint32_t List() const { return CtlViewGetPage(Child(VN_ACCT_CHILD_LIST)); }
    uint32_t Entry(uint32_t code) const { return CtlFrameListGetItemFrameId(List(), code); }
    // The buffer starts zeroed, so an entry that does not answer yields an empty name.
    std::wstring NameOf(uint32_t entry) const {
        wchar_t name[VN_ACCT_NAME_CHARS] = {};
        FrameSendMsg(entry, VN_ACCT_NAME_MSG_GET_NAME, name, nullptr);
        return name;
    }
    // The names in the list's order, and the code of one.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        // The walk ends when the list leaves frame at 0. It is zeroed before each step, since a
        // value left from the previous entry would keep the loop running.
        uint32_t frame = 0, code = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_FIRST, 0, &frame);
        while (frame) {
            names.push_back(NameOf(frame));
            frame = 0;
            code = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_AFTER, code, &frame);
        }
        return names;
    }
    // Walks the list as Names does and gives 0xFFFFFFFF when no entry has the name.
    uint32_t CodeOf(const std::wstring& name) const {
        uint32_t frame = 0, code = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_FIRST, 0, &frame);
        while (frame && NameOf(frame) != name) {
            frame = 0;
            code = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_AFTER, code, &frame);
        }
        return frame ? code : 0xFFFFFFFF;
    }
    void Pick(const std::wstring& name) { CtlFrameListSelect(List(), CodeOf(name)); }
    uint32_t Confirm() const { return Child(VN_ACCT_CHILD_CONFIRM); }
    // Status 0 is a living character; a nonzero one, such as Bob's 3600, is deleted and stays off
    // the list.
    static void Characters(std::vector<std::pair<const wchar_t*, uint32_t>> list) {
        for (const auto& c : list)
            GcApiCharacterByName(c.first)->status = c.second;
    }
};

// The sort ignores case: by character value \"ann\" would come after \"Hero\" and \"Zed\", but it
// is expected first. \"Hero\" is not among the characters set up here and still appears, as the
// one being played.
TEST_F(VnAcctNameTest, ListsTheAccountsNamesSortedWithThePlayedOneAndMarksTheAccountName) {
    Characters({{L"Zed", 0}, {L"Bob", 3600}, {L"ann", 0}});
    const uint32_t values[6] = {};
    // Sent before the page opens, so Zed's entry is built with the marker already due.
    CharCliOnAcctNameData(L"Zed", values);
    Open();
    EXPECT_EQ((std::vector<std::wstring>{L"ann", L"Hero", L"Zed"}), Names())
        << "a deleted character is not listed, the one being played always is";
    const uint32_t zed = Entry(CodeOf(L"Zed"));
    ASSERT_TRUE(zed);
    ASSERT_TRUE(FrameGetChild(zed, VN_ACCT_ENTRY_MARKER));
    EXPECT_EQ(GmCoded(TextEncodeId(VN_ACCT_NAME_TEXT_MARKER)), Coded(FrameGetChild(zed, VN_ACCT_ENTRY_MARKER)));
    EXPECT_FALSE(FrameGetChild(Entry(CodeOf(L"ann")), VN_ACCT_ENTRY_MARKER));
    EXPECT_EQ(Lit(L"Hero"), Coded(FrameGetChild(Entry(CodeOf(L"Hero")), VN_ACCT_ENTRY_NAME)))
        << "a name is a literal parameter";

    EXPECT_TRUE(Enabled(Child(VN_ACCT_CHILD_SET))) << "the first name is selected";
    // Set follows the selection: it goes off on Zed, who already gives the account its name, and
    // comes back on Hero.
    Pick(L"Zed");
    EXPECT_FALSE(Enabled(Child(VN_ACCT_CHILD_SET))) << "the account name already";
    Pick(L"Hero");
    EXPECT_TRUE(Enabled(Child(VN_ACCT_CHILD_SET)));
}

// Walks one page through its whole cycle: cancel, request, refusal, second request, success. Each
// stage depends on the state the stage before it left behind.
TEST_F(VnAcctNameTest, TheRetypeMustMatchExactlyAndTheOutcomeEndsTheRequest) {
    Characters({{L"McKay", 0}});
    Open();
    Pick(L"McKay");
    Click(Child(VN_ACCT_CHILD_SET));
    ASSERT_TRUE(Confirm());
    EXPECT_FALSE(Enabled(Child(VN_ACCT_CHILD_SET))) << "one dialog at a time";
    const uint32_t ok = FrameGetChild(Confirm(), VN_ACCT_CONFIRM_OK), edit = FrameGetChild(Confirm(), VN_ACCT_CONFIRM_EDIT);
    // Covers empty text, two case differences, a prefix and a longer name that begins with the
    // right one. A compare that ignored case or stopped at the shorter length would let one of
    // them through.
    for (const wchar_t* typed : {L"", L"Mckay", L"mckay", L"Mc", L"McKays"}) {
        Type(edit, typed);
        EXPECT_FALSE(Enabled(ok)) << "typed '" << typed << "'";
    }
    Type(edit, L"McKay");
    EXPECT_TRUE(Enabled(ok));
    Click(FrameGetChild(Confirm(), VN_ACCT_CONFIRM_CANCEL));
    EXPECT_FALSE(Confirm());
    EXPECT_TRUE(m_char->SentOf(VN_ACCT_NAME_MSG).empty()) << "a cancelled dialog sends nothing";

    // The confirmation is built again, so its children are looked up afresh; ok and edit belong to
    // the cancelled one.
    Click(Child(VN_ACCT_CHILD_SET));
    Type(FrameGetChild(Confirm(), VN_ACCT_CONFIRM_EDIT), L"McKay");
    Click(FrameGetChild(Confirm(), VN_ACCT_CONFIRM_OK));
    EXPECT_FALSE(Confirm());
    const std::vector<GcTestRecord> sent = m_char->SentOf(VN_ACCT_NAME_MSG);
    ASSERT_EQ(1u, sent.size());
    // The number sits at offset 4 of the record and the name begins at offset 8.
    EXPECT_EQ(0u, sent[0].U32(4));
    EXPECT_EQ(L"McKay", sent[0].Str(8));
    EXPECT_FALSE(Enabled(Child(VN_ACCT_CHILD_SET))) << "while the request is out";

    // The broadcast reaches this page whatever service it concerns. The page must compare the
    // transaction type, or a refused guild registration would end the name request.
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_GUILD_REGISTER, 2});
    EXPECT_TRUE(GmTestBoxTexts().empty()) << "another service's outcome";
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_ACCOUNT_NAME, 2});
    ASSERT_EQ(1u, GmTestBoxTexts().size());
    EXPECT_EQ(GmCoded(TextEncodeId(58770)), GmTestBoxTexts()[0]);
    EXPECT_TRUE(Child(VN_ACCT_CHILD_BOX));
    // The refusal ends the wait and keeps the selection, so McKay can be tried again without a new
    // pick.
    EXPECT_TRUE(Enabled(Child(VN_ACCT_CHILD_SET)));

    Click(Child(VN_ACCT_CHILD_SET));
    Type(FrameGetChild(Confirm(), VN_ACCT_CONFIRM_EDIT), L"McKay");
    Click(FrameGetChild(Confirm(), VN_ACCT_CONFIRM_OK));
    // Success is reported as a chat line on channel 10 that carries the requested name as a
    // literal, and not in a box, because the window closes.
    Broadcast(UI_MSG_CHAR_TRANSACTION_DONE, {CHAR_TRANSACTION_ACCOUNT_NAME});
    ASSERT_EQ(1u, s_chat.size());
    EXPECT_EQ(10u, s_chat[0].first);
    EXPECT_EQ(GmCoded(TextEncode(VN_ACCT_NAME_TEXT_DONE, {TextParam(TEXT_PARAM_STR1, L"McKay")})), s_chat[0].second);
    EXPECT_FALSE(FrameIsValid(m_window)) << "success closes the window";
}

// --- The registration page ---------------------------------------------------------------------

class VnGuildRegisterTest : public VnGuildPageTest {
protected:
    // Half of the 1000 gold from SetUp, so cost does not hold Accept back until a test lowers the
    // gold.
    static constexpr uint32_t COST = 500;
    void     Open() { Offer({CHAR_TRANSACTION_GUILD_REGISTER, NPC, COST, 1}); }
    uint32_t Form() const { return CtlViewGetPage(Child(VN_REG_CHILD_FORM)); }
    // Both fields are name creators, so the text goes into the edit inside each one, and the
    // change notification passes through the creator on its way to the form.
    void     Enter(const wchar_t* name, const wchar_t* tag) {
        Type(FrameGetChild(FrameGetChild(Form(), VN_REG_FORM_NAME), NAMECREATOR_CHILD_EDIT), name);
        Type(FrameGetChild(FrameGetChild(Form(), VN_REG_FORM_TAG), NAMECREATOR_CHILD_EDIT), tag);
    }
    bool Accept() const { return Enabled(Child(VN_REG_CHILD_ACCEPT)); }
};

// Membership at opening time picks the content: a text for a member, the form for someone without
// a guild. Record 308 takes the player out of the guild while the page is open, and the page must
// rebuild itself on that change.
TEST_F(VnGuildRegisterTest, AMemberSeesHisGuildUntilHeLeavesIt) {
    Join(3);
    Open();
    EXPECT_FALSE(Child(VN_REG_CHILD_FORM));
    EXPECT_FALSE(Child(VN_REG_CHILD_ACCEPT));
    EXPECT_EQ(GmCoded(TextEncode(1032, {TextParam(TEXT_PARAM_STR1, L"Lantern Keepers")})), Coded(Child(VN_REG_CHILD_TEXT)));
    Feed(CGcRecord(308));
    EXPECT_FALSE(Child(VN_REG_CHILD_TEXT));
    EXPECT_TRUE(Child(VN_REG_CHILD_FORM)) << "the form replaces the text";
    EXPECT_TRUE(Child(VN_REG_CHILD_CANCEL));
}

// Name, tag and gold are varied one at a time, so each refusal of Accept has a single cause.
TEST_F(VnGuildRegisterTest, AcceptNeedsAValidNameAndTagAndTheGoldAndSendsThem) {
    Open();
    EXPECT_FALSE(Accept()) << "nothing typed";
    Enter(L"Iron Wolves", L"");
    EXPECT_FALSE(Accept()) << "no tag";
    Enter(L"Iron Wolves", L"IW");
    EXPECT_TRUE(Accept());
    // The boundary is exact: 499 gold is too little for a cost of 500, and 500 is enough.
    Gold(COST - 1);
    EXPECT_FALSE(Accept()) << "the gold falls short";
    Gold(COST);
    ASSERT_TRUE(Accept());
    Click(Child(VN_REG_CHILD_ACCEPT));
    const std::vector<GcTestRecord> sent = m_char->SentOf(60);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(COST, sent[0].U32(4));
    EXPECT_EQ(L"Iron Wolves", sent[0].Str(8));
    // The name field takes 64 bytes from offset 8, so the tag starts at offset 72.
    EXPECT_EQ(L"IW", sent[0].Str(8 + 64));
    EXPECT_FALSE(Accept()) << "pending";
    // A gold change makes the page recompute Accept. The recomputation has to count the pending
    // request too, or new gold would allow a second registration.
    Gold(COST + 10);
    EXPECT_FALSE(Accept()) << "still pending after a gold change";

    // Reason 14 names the guild; a second refusal replaces the first box.
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_GUILD_REGISTER, VN_REG_REASON_NAMED});
    Click(Child(VN_REG_CHILD_ACCEPT));
    // Reason 2 has a fixed text, while the named reason above puts the guild's name into its text.
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_GUILD_REGISTER, 2});
    ASSERT_EQ(2u, GmTestBoxTexts().size());
    EXPECT_EQ(GmCoded(TextEncode(1034, {TextParam(TEXT_PARAM_STR1, L"Iron Wolves")})), GmTestBoxTexts()[0]);
    EXPECT_EQ(GmCoded(TextEncodeId(1033)), GmTestBoxTexts()[1]);
    uint32_t boxes = 0;
    // The children are counted one by one, since a lookup by code would find a box but would not
    // show that a second one lies beside it.
    for (uint32_t f = FrameGetRelative(Page(), FRAME_REL_FIRST_CHILD, 0); f;
         f = FrameGetRelative(Page(), FRAME_REL_NEXT_SIBLING, f))
        boxes += FrameGetChildCode(f) == VN_REG_CHILD_BOX;
    EXPECT_EQ(1u, boxes);
    EXPECT_TRUE(Accept()) << "the texts stay in the form";

    // The third request from the same form: neither refusal cleared the name or the tag.
    Click(Child(VN_REG_CHILD_ACCEPT));
    Broadcast(UI_MSG_CHAR_TRANSACTION_DONE, {CHAR_TRANSACTION_GUILD_REGISTER});
    EXPECT_FALSE(FrameIsValid(m_window));
}

// The opposite of opening as a member: here the guild arrives while the form is up, and the window
// closes instead of changing to the member's text.
TEST_F(VnGuildRegisterTest, JoiningAGuildWhileTheFormIsOpenClosesTheWindow) {
    Open();
    Join(5);
    EXPECT_FALSE(FrameIsValid(m_window));
}

}  // namespace

namespace {

// --- The guild services page -------------------------------------------------------------------

TEST(VnGuildService, TheTableGivesNamesIconsAndCostsAndTheTipSaysWhyAcceptIsOff) {
    // Service 0 has a name and a cost but no description, and its icon is -1. Service 15 lies past
    // the table and yields zeros with icon -1. Icons do not follow the service number: 12 has icon
    // 13 and 14 has icon 12, so an icon cannot be computed from the service.
    const struct {
        uint32_t service, name, description;
        int32_t  icon;
        uint32_t cost;
    } cases[] = {{0, 100298, 0, -1, 1000},  {1, 986, 987, 0, 10000},       {2, 988, 989, 1, 100000},
                 {12, 79112, 79113, 13, 10000}, {14, 79116, 79117, 12, 10000}, {15, 0, 0, -1, 0}};
    for (const auto& c : cases) {
        const VnGuildServiceDef def = VnGuildServiceGetDef(c.service);
        EXPECT_EQ(c.name, def.nameText) << c.service;
        EXPECT_EQ(c.description, def.descriptionText) << c.service;
        EXPECT_EQ(c.icon, def.icon) << c.service;
        EXPECT_EQ(c.cost, VnGuildServiceGetCost(c.service)) << c.service;
    }
}

class VnGuildServiceTest : public VnGuildPageTest {
protected:
    // Both values are bit masks in which bit n is service n, so 1u << 9 | 1u << 11 offers services
    // 9 and 11.
    void     Open(uint32_t offered, uint32_t owned) { Offer({CHAR_TRANSACTION_GUILD_ADD_SERVICE, NPC, 0, 1, offered, owned}); }
    uint32_t List() const { return CtlViewGetPage(Child(VN_SVC_CHILD_LIST)); }
    // The list's item code is the service number itself.
    uint32_t Entry(uint32_t service) const { return CtlFrameListGetItemFrameId(List(), service); }
    bool     Accept() const { return Enabled(Child(VN_SVC_CHILD_ACCEPT)); }
    // Takes a list entry or the detail panel, as both hold the mark under the same child code.
    bool     OwnedMark(uint32_t entry) const { return FrameIsShown(FrameGetChild(entry, VN_SVC_ENTRY_OWNED)) != 0; }
    // Selects the service and then raises notification 8 from its entry, the double press that
    // buys without the Accept button.
    void     DoublePress(uint32_t service) {
        CtlFrameListSelect(List(), service);
        FrameNotifyParent(Entry(service), 8, 0, 0);
    }
    // Returns the item codes in list order, zeroing frame before each step so that the walk can
    // end.
    std::vector<uint32_t> Listed() const {
        std::vector<uint32_t> codes;
        uint32_t frame = 0, code = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_FIRST, 0, &frame);
        while (frame) {
            codes.push_back(code);
            frame = 0;
            code = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_AFTER, code, &frame);
        }
        return codes;
    }
};

TEST_F(VnGuildServiceTest, OfferedServicesListInOrderAndOwnedOnesCannotBeBought) {
    Gold(5000);
    // Bits 0, 1, 6, 9, 12 and 20 are offered. Dropping 0 and 20 leaves 1, 6, 9 and 12, listed in
    // rising order however the mask was written.
    Open(1u << 12 | 1u << 6 | 1u << 9 | 1u << 1 | 1u << 0 | 1u << 20, 1u << 6);
    EXPECT_EQ((std::vector<uint32_t>{1, 6, 9, 12}), Listed()) << "service 0 and bits past 14 are not listed";
    EXPECT_TRUE(OwnedMark(Entry(6)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Entry(6), VN_SVC_ENTRY_GOLD)));
    EXPECT_FALSE(OwnedMark(Entry(9)));
    EXPECT_FALSE(Accept()) << "nothing selected";

    CtlFrameListSelect(List(), 6);
    EXPECT_FALSE(Accept());
    EXPECT_TRUE(FrameHasTooltip(Child(VN_SVC_CHILD_ACCEPT)));
    // The panel's name child keeps the service number as its user value, which tells the selection
    // without comparing texts.
    EXPECT_EQ(6u, FrameGetUserValue(FrameGetChild(Child(VN_SVC_CHILD_DETAIL), VN_SVC_ENTRY_NAME)))
        << "the detail panel shows the selection";
    // The double press does not go through Accept, so the page has to apply the ownership rule on
    // this path as well.
    DoublePress(6);
    EXPECT_TRUE(m_char->SentOf(58).empty()) << "an owned service is not bought";

    CtlFrameListSelect(List(), 9);   // 10000 gold
    // Service 9 is not owned, so the gold alone keeps Accept off here: 5000 against 10000.
    EXPECT_FALSE(Accept());
    EXPECT_EQ(GmCoded(VnGuildServiceTipText(9, false, 5000)),
              GmCoded(TextEncode(VN_SVC_TEXT_GOLD_TIP, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(1002)),
                                                        TextParam(TEXT_PARAM_CODED1 + 1, ItemCliFormatMoney(5000, 0))})));
    // Ownership is tested before gold: with 99999 gold the tip still says the service is owned.
    EXPECT_EQ(GmCoded(TextEncode(VN_SVC_TEXT_OWNED_TIP, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(1002))})),
              GmCoded(VnGuildServiceTipText(9, true, 99999)));
    // A null tip means nothing stands in the way. Gold equal to the cost is enough.
    EXPECT_EQ(nullptr, VnGuildServiceTipText(9, false, 10000));
    // The selection has not moved; the gold change alone turns Accept on and takes the tooltip
    // away.
    Gold(10000);
    EXPECT_TRUE(Accept()) << "a gold change makes it affordable";
    EXPECT_FALSE(FrameHasTooltip(Child(VN_SVC_CHILD_ACCEPT)));
}

// A guild can buy several services in one visit, so success updates the entry in place and leaves
// the window open.
TEST_F(VnGuildServiceTest, APurchaseMarksTheServiceOwnedAndTheWindowStays) {
    Gold(20000);
    Open(1u << 9 | 1u << 11, 0);
    DoublePress(11);
    std::vector<GcTestRecord> sent = m_char->SentOf(58);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(11u, sent[0].U32(4));
    EXPECT_FALSE(Accept()) << "one purchase at a time";
    // The outcome names another transaction, so the purchase of service 11 stays pending and
    // unmarked.
    Broadcast(UI_MSG_CHAR_TRANSACTION_DONE, {CHAR_TRANSACTION_GUILD_TABARD});
    EXPECT_FALSE(OwnedMark(Entry(11))) << "another service's outcome";
    Broadcast(UI_MSG_CHAR_TRANSACTION_DONE, {CHAR_TRANSACTION_GUILD_ADD_SERVICE});
    EXPECT_TRUE(OwnedMark(Entry(11)));
    EXPECT_TRUE(OwnedMark(Child(VN_SVC_CHILD_DETAIL))) << "the selected one's detail too";
    ASSERT_EQ(1u, s_chat.size());
    EXPECT_EQ(GmCoded(TextEncode(VN_SVC_TEXT_BOUGHT, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(1006))})),
              s_chat[0].second);
    EXPECT_TRUE(FrameIsValid(m_window));
    // Gold was never lowered here, so the 20000 would still cover the cost; ownership is what
    // turns Accept off.
    EXPECT_FALSE(Accept()) << "owned now";

    // A second purchase can start at once, because the success before it cleared the pending
    // state.
    DoublePress(9);
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_GUILD_ADD_SERVICE, 6});
    ASSERT_EQ(1u, GmTestBoxTexts().size());
    EXPECT_EQ(GmCoded(TextEncodeId(1086)), GmTestBoxTexts()[0]);
    EXPECT_FALSE(OwnedMark(Entry(9)));
    EXPECT_TRUE(Accept()) << "free to try again";
}

// --- The faction page --------------------------------------------------------------------------

TEST(VnGuildFaction, TheStatusWordIsTheFirstRuleThatHolds) {
    // The rules run in this order: allegiance, no guild, alliance, few points, short of points,
    // eligible. The last row breaks several at once, with no guild and 0 points, and still gives
    // the allegiance word. Allegiance 4 suits faction 0 and faction 1 alike, whereas 4 as the
    // alliance's faction matches neither. Points turn at 2500 and 5000: 2499 is few, 2500 and 4999
    // are short, 5000 is eligible.
    const struct {
        uint32_t allegiance;
        bool     inGuild;
        uint32_t allianceFaction, faction, points, word;
    } cases[] = {
        {1, true, 0, 0, 9000, VN_FACTION_ROW_ALLEGIANCE},  {4, false, 0, 0, 9000, VN_FACTION_ROW_NO_GUILD},
        {0, true, 4, 0, 9000, VN_FACTION_ROW_ALLIANCE},    {0, true, 1, 0, 9000, VN_FACTION_ROW_ALLIANCE},
        {4, true, 0, 0, 2499, VN_FACTION_ROW_FEW},         {0, true, 0, 0, 2500, VN_FACTION_ROW_SHORT},
        {0, true, 0, 0, 4999, VN_FACTION_ROW_SHORT},       {4, true, 1, 1, 5000, VN_FACTION_ROW_ELIGIBLE},
        {0, false, 1, 1, 0, VN_FACTION_ROW_ALLEGIANCE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.word, VnGuildFactionStatusWord(c.allegiance, c.inGuild, c.allianceFaction, c.faction, c.points))
            << c.allegiance << " " << c.inGuild << " " << c.allianceFaction << " " << c.points;
    EXPECT_EQ(1011u, VnGuildFactionRow(0)[VN_FACTION_ROW_ELIGIBLE]);
    EXPECT_EQ(31195u, VnGuildFactionRow(1)[VN_FACTION_ROW_NO_GUILD]);
    // Just factions 0 and 1 have a row of texts; the page uses the null to recognise a faction it
    // cannot serve.
    EXPECT_EQ(nullptr, VnGuildFactionRow(2));
}

// The page reads three things that change separately: the character's points, the guild and the
// alliance. The helpers set them before or after Open, to test both the first display and its
// refresh.
class VnGuildFactionTest : public VnGuildPageTest {
protected:
    void Open(uint32_t faction) { Offer({CHAR_TRANSACTION_GUILD_ADJUST_FACTION, NPC, 0, 1, faction}); }
    // Faction 0's points (statistic 1) and faction 1's (3).
    static void Points(uint32_t f0, uint32_t f1) {
        // The other statistics are sent as 0, since the message carries the complete array.
        uint32_t values[CHAR_STATS] = {};
        values[1] = f0, values[3] = f1;
        CharCliOnStats(values);
        // Both values are stored before the first broadcast, so the page never compares a new
        // value with an old one. The parameter is the statistic's number cast to a pointer, not an
        // address.
        for (uintptr_t stat : {1, 3})
            FrameBroadcastMsg(UI_MSG_CHAR_STAT_CHANGED, (void*)stat, nullptr);
    }
    // The player's guild heads an alliance of faction 0.
    static void JoinAlliance() {
        // The guild comes first, because the alliance row names OWN as the head. The 1200 fed last
        // is the number StatusOf expects as its first parameter.
        Join(3);
        Feed(GcTestAllianceRow(OWN, GUILD_ALLIANCE_HEAD));
        Feed(CGcRecord(286).U32(1200).U32(0));
    }
    std::wstring Status() const { return GmCoded(Child(VN_FACTION_CHILD_STATUS)); }
    // Builds the full parameter set for whichever status text is asked for, so an expectation
    // differs just in text id and points.
    std::wstring StatusOf(uint32_t text, uint32_t points) const {
        return GmCoded(TextEncode(text, {TextParam(TEXT_PARAM_NUM1, 1200u), TextParam(TEXT_PARAM_NUM1 + 1, points),
                                         TextParam(TEXT_PARAM_NUM1 + 2, VN_FACTION_AMOUNT),
                                         TextParam(TEXT_PARAM_STR1, L"Hero"),
                                         TextParam(TEXT_PARAM_STR1 + 1, L"Lantern Keepers")}));
    }
    // The edit belongs to the confirmation frame, which must be looked up first.
    uint32_t Edit() const { return FrameGetChild(Child(VN_FACTION_CHILD_CONFIRM), VN_FACTION_CONFIRM_EDIT); }
};

// Starts one point short and crosses the threshold with the page open, so the confirmation has to
// appear through the change message and not through a new offer.
TEST_F(VnGuildFactionTest, FiveThousandPointsOpenTheConfirmationAndTheExactNameSendsTheGift) {
    JoinAlliance();
    Points(4999, 0);
    Open(0);
    EXPECT_EQ(StatusOf(1016, 4999), Status());
    EXPECT_FALSE(FrameIsShown(Child(VN_FACTION_CHILD_CONFIRM)));
    EXPECT_FALSE(FrameIsShown(Child(VN_FACTION_CHILD_GIVE)));
    EXPECT_TRUE(FrameIsShown(Child(VN_FACTION_CHILD_TITLE))) << "eligible but for the points";

    Points(5000, 0);
    EXPECT_EQ(StatusOf(1011, 5000), Status());
    EXPECT_TRUE(FrameIsShown(Child(VN_FACTION_CHILD_CONFIRM)));
    EXPECT_TRUE(FrameIsShown(Child(VN_FACTION_CHILD_GIVE)));
    EXPECT_FALSE(Enabled(Child(VN_FACTION_CHILD_GIVE))) << "no name typed";
    EXPECT_EQ(GmCoded(TextEncode(1020, {TextParam(TEXT_PARAM_STR1, L"Hero"), TextParam(TEXT_PARAM_STR1 + 1, L"Lantern Keepers")})),
              GmCoded(FrameGetChild(Child(VN_FACTION_CHILD_CONFIRM), VN_FACTION_CONFIRM_TEXT)));
    // The name must match \"Hero\" in case and in length; \"Her\" and \"Heroes\" fail a compare
    // that would stop early in either direction.
    for (const wchar_t* typed : {L"hero", L"HERO", L"Her", L"Heroes"}) {
        Type(Edit(), typed);
        EXPECT_FALSE(Enabled(Child(VN_FACTION_CHILD_GIVE))) << "typed " << typed;
    }
    Type(Edit(), L"Hero");
    EXPECT_TRUE(Enabled(Child(VN_FACTION_CHILD_GIVE)));
    // Enter in the edit takes the same path as a click on Give.
    FrameNotifyParent(Edit(), CTLEDIT_NOTIFY_ENTER, 0, 0);
    const std::vector<GcTestRecord> sent = m_char->SentOf(59);
    ASSERT_EQ(1u, sent.size()) << "Enter gives";
    EXPECT_EQ(0u, sent[0].U32(4));
    // This field is read as a single byte at offset 8, not as a word.
    EXPECT_EQ(0u, sent[0].bytes[8]);
    EXPECT_FALSE(Enabled(Child(VN_FACTION_CHILD_GIVE))) << "pending";
    // The whole confirmation is disabled while the request is out, so the typed name cannot change
    // under it.
    EXPECT_FALSE(Enabled(Child(VN_FACTION_CHILD_CONFIRM)));

    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_GUILD_ADJUST_FACTION, 9});
    EXPECT_EQ(GmCoded(TextEncodeId(1087)), GmTestBoxTexts().at(0));
    EXPECT_TRUE(Enabled(Child(VN_FACTION_CHILD_GIVE)));
    Click(Child(VN_FACTION_CHILD_GIVE));
    Broadcast(UI_MSG_CHAR_TRANSACTION_DONE, {CHAR_TRANSACTION_GUILD_ADJUST_FACTION});
    // The refused gift and the repeated one make two records.
    EXPECT_EQ(2u, m_char->SentOf(59).size());
    EXPECT_TRUE(FrameIsValid(m_window)) << "the page stays";
    // The points stay at 5000 because no new statistics arrive, and the typed name is still in
    // place, so both conditions for Give hold again.
    EXPECT_TRUE(Enabled(Child(VN_FACTION_CHILD_GIVE)));
}

TEST_F(VnGuildFactionTest, TheOtherAllegianceWinsOverAMatchingAllianceAndAnUnknownFactionOffersOnlyCancel) {
    JoinAlliance();
    Points(6000, 7000);   // the character leans to faction 1
    // The alliance matches faction 0 and 6000 points would be enough, so the leaning to faction 1
    // is the sole obstacle, and it decides.
    Open(0);
    EXPECT_EQ(StatusOf(1013, 6000), Status());
    EXPECT_FALSE(FrameIsShown(Child(VN_FACTION_CHILD_CONFIRM)));
    // The first window makes room for a second one, whose id replaces m_window so that TearDown
    // destroys the right frame.
    FrameDestroy(m_window);

    m_window = FrameCreate(0, 0, 72, VnFrameProc, nullptr, L"Vendor");
    // Faction 7 has no row of texts, so the page builds neither status nor Give but must still
    // offer a way out.
    Open(7);
    EXPECT_TRUE(Child(VN_FACTION_CHILD_CANCEL));
    EXPECT_FALSE(Child(VN_FACTION_CHILD_GIVE));
    EXPECT_FALSE(Child(VN_FACTION_CHILD_STATUS));
}

}  // namespace

namespace {

// --- The tabard editor -------------------------------------------------------------------------

TEST(VnGuildTabard, PatternStepsWrapRoundTheGroupsAndPatterns) {
    // There are 9 groups of 32 patterns, and a position is the pair of group and pattern. A small
    // step moves the pattern and carries into the group, so left from (2, 0) gives (1, 31). A
    // large step moves the group alone, so right from (3, 31) gives (4, 31). Both wrap at the
    // ends: left from (0, 0) gives (8, 31).
    const struct {
        VnPatternPos  from;
        VnPatternStep step;
        VnPatternPos  to;
    } cases[] = {
        {{0, 0}, VN_PATTERN_LEFT, {8, 31}},        {{8, 31}, VN_PATTERN_RIGHT, {0, 0}},
        {{2, 0}, VN_PATTERN_LEFT, {1, 31}},        {{2, 31}, VN_PATTERN_RIGHT, {3, 0}},
        {{4, 9}, VN_PATTERN_LEFT, {4, 8}},         {{4, 9}, VN_PATTERN_RIGHT, {4, 10}},
        {{0, 7}, VN_PATTERN_LEFT_LARGE, {8, 7}},   {{3, 7}, VN_PATTERN_LEFT_LARGE, {2, 7}},
        {{8, 7}, VN_PATTERN_RIGHT_LARGE, {0, 7}},  {{3, 31}, VN_PATTERN_RIGHT_LARGE, {4, 31}},
    };
    for (const auto& c : cases) {
        const VnPatternPos to = VnPatternStepOnce(c.from, c.step);
        EXPECT_EQ(c.to.group, to.group) << c.from.group << "," << c.from.pattern << " step " << c.step;
        EXPECT_EQ(c.to.pattern, to.pattern) << c.from.group << "," << c.from.pattern << " step " << c.step;
    }
}

TEST(VnGuildTabard, AcceptNeedsNothingPendingTheTopRankTheGoldAndANewDesign) {
    // The two designs differ in the emblem alone, 6 against 7, so one changed field must be enough
    // to count as new.
    const GuildTabard current = {1, 2, 3, 4, 5, 6, 0}, changed = {1, 2, 3, 4, 5, 7, 0};
    // A null current design means the guild has none yet, and then even an unedited design can be
    // bought. The other rows break one condition at a time: the same design, a pending request, no
    // guild, gold 100 for a cost of 101, and rank 4.
    const struct {
        bool               pending, inGuild;
        uint32_t           cost, gold, rank;
        const GuildTabard* current;
        const GuildTabard* edited;
        bool               can;
    } cases[] = {
        {false, true, 100, 100, 5, nullptr, &current, true},   {false, true, 100, 100, 5, &current, &current, false},
        {false, true, 100, 100, 5, &current, &changed, true},  {true, true, 100, 100, 5, &current, &changed, false},
        {false, false, 100, 100, 5, nullptr, &changed, false}, {false, true, 101, 100, 5, nullptr, &changed, false},
        {false, true, 100, 100, 4, nullptr, &changed, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.can, VnTabardCanAccept(c.pending, c.inGuild, c.cost, c.gold, c.rank, c.current, *c.edited))
            << c.pending << c.inGuild << " " << c.cost << "/" << c.gold << " rank " << c.rank;
}

// The page holds the edited design and its pickers change it. State reads the page's copy and
// Emblem the picker's, so a test can see whether the two agree.
class VnGuildTabardTest : public VnGuildPageTest {
protected:
    static constexpr uint32_t COST = 500;
    void Open() { Offer({CHAR_TRANSACTION_GUILD_TABARD, NPC, COST, 1}); }
    // Zeroed first, so no field is left uninitialised if the page does not answer.
    VnTabardState State() const {
        VnTabardState state = {};
        FrameSendMsg(Page(), VN_TABARD_MSG_GET, nullptr, &state);
        return state;
    }
    bool     Accept() const { return Enabled(Child(VN_TABARD_CHILD_ACCEPT)); }
    uint32_t Picker(uint32_t code, uint32_t child) const { return FrameGetChild(Child(code), child); }
    // Starts at 0xFFFFFFFF, which is no emblem, so an unanswered message is not read as emblem 0.
    uint32_t Emblem() const {
        uint32_t emblem = 0xFFFFFFFF;
        FrameSendMsg(Child(VN_TABARD_CHILD_EMBLEM), VN_EMBLEM_MSG_GET_SELECTED, nullptr, &emblem);
        return emblem;
    }
    // Group 8, pattern 31 is the last position, so one step right must wrap. The fields differ
    // from one another, which exposes two of them being swapped on the way.
    static GcTestGuildCape Cape() {
        GcTestGuildCape cape;
        cape.background = 0x2a, cape.patternColor = 0x8c, cape.emblemColor = 0xf7, cape.patternGroup = 8;
        cape.pattern = 31, cape.emblem = 40, cape.overlay = 3;
        return cape;
    }
};

TEST_F(VnGuildTabardTest, TheGuildsDesignOpensAndOnlyAChangedOneCanBeBought) {
    Join(5, Cape());
    Open();
    // The same values as Cape, in the field order of the design struct.
    const GuildTabard cape = {0x2a, 0x8c, 0xf7, 8, 31, 40, 3};
    ASSERT_EQ(VN_TABARD_MODE_EDITOR, State().mode);
    const VnTabardState opened = State();
    // Compares the struct as a whole, so the overlay, which no picker here changes, has to be
    // carried over too.
    EXPECT_EQ(0, memcmp(&cape, &opened.tabard, sizeof cape)) << "the guild's cape";
    EXPECT_EQ(40u, Emblem());
    EXPECT_FALSE(Accept()) << "nothing changed";

    Click(Picker(VN_TABARD_CHILD_PATTERN, VN_PATTERN_CHILD_RIGHT));
    EXPECT_EQ(0u, State().tabard.patternGroup) << "(8, 31) steps to (0, 0)";
    EXPECT_EQ(0u, State().tabard.pattern);
    EXPECT_TRUE(Accept());
    // Accept compares the design with the guild's own and does not remember that something was
    // touched, so stepping there and back turns it off again.
    Click(Picker(VN_TABARD_CHILD_PATTERN, VN_PATTERN_CHILD_LEFT));
    EXPECT_FALSE(Accept()) << "back to the guild's own design";
    // From (8, 31) the group wraps to 0 while the pattern stays at 31.
    Click(Picker(VN_TABARD_CHILD_PATTERN, VN_PATTERN_CHILD_RIGHT_LARGE));
    EXPECT_EQ(0u, State().tabard.patternGroup);
    EXPECT_EQ(31u, State().tabard.pattern) << "the large step keeps the pattern";
    EXPECT_TRUE(Accept());

    Gold(COST - 1);
    EXPECT_FALSE(Accept());
    Gold(COST);
    // Record 288 changes the player's rank while the page is open; the editor stays, but rank 4
    // may not buy.
    Feed(CGcRecord(288).U32(4));
    EXPECT_FALSE(Accept()) << "an officer";
    Feed(CGcRecord(288).U32(5));
    ASSERT_TRUE(Accept());
    Click(Child(VN_TABARD_CHILD_ACCEPT));
    const std::vector<GcTestRecord> sent = m_char->SentOf(62);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(COST, sent[0].U32(4));
    // The seven design fields follow the cost as words from offset 8. The fourth is 0 where the
    // guild's cape has 8, so the record carries the edited design.
    const uint32_t words[7] = {0x2a, 0x8c, 0xf7, 0, 31, 40, 3};
    for (uint32_t k = 0; k < 7; ++k)
        EXPECT_EQ(words[k], sent[0].U32(8 + 4 * k)) << "word " << k << " of the design";
    EXPECT_FALSE(Accept()) << "pending";

    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_GUILD_ADD_SERVICE, 3});
    EXPECT_TRUE(GmTestBoxTexts().empty());
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_GUILD_TABARD, 3});
    ASSERT_EQ(1u, GmTestBoxTexts().size());
    EXPECT_EQ(GmCoded(TextEncodeId(1083)), GmTestBoxTexts()[0]);
    EXPECT_TRUE(Accept()) << "the design stays, Accept again";
    Click(Child(VN_TABARD_CHILD_ACCEPT));
    Broadcast(UI_MSG_CHAR_TRANSACTION_DONE, {CHAR_TRANSACTION_GUILD_TABARD});
    EXPECT_FALSE(FrameIsValid(m_window));
}

// With no current design there is nothing to compare against, so Accept is on before a single
// change.
TEST_F(VnGuildTabardTest, AGuildWithoutACapeStartsFromARandomDesignAndRandomNeverRepeatsTheEmblem) {
    Join(5, {}, 10);   // below the cape's standing: no cape
    Open();
    ASSERT_EQ(VN_TABARD_MODE_EDITOR, State().mode);
    EXPECT_TRUE(Accept()) << "a leader with the gold";
    EXPECT_EQ(0u, State().tabard.overlay);
    // The design is random, so the ranges are checked over 40 rounds rather than against fixed
    // values. Drawing the old emblem again would look as if the button had done nothing, hence the
    // comparison with the state just before.
    for (int i = 0; i < 40; ++i) {
        const VnTabardState before = State();
        Click(Child(VN_TABARD_CHILD_RANDOM));
        const VnTabardState after = State();
        EXPECT_NE(before.tabard.emblem, after.tabard.emblem);
        EXPECT_LT(after.tabard.emblem, 172u);
        EXPECT_LT(after.tabard.patternGroup, 9u);
        EXPECT_LT(after.tabard.pattern, 32u);
        // The picker must follow the page here; on a thumbnail press the change runs the other
        // way.
        EXPECT_EQ(after.tabard.emblem, Emblem());
    }
}

// The window stays open across both changes, and the page swaps its content between help and
// editor in the same frame.
TEST_F(VnGuildTabardTest, LeavingTheGuildShowsTheHelpAndJoiningBuildsTheEditor) {
    Join(5, Cape());
    Open();
    Feed(CGcRecord(308));
    EXPECT_EQ(VN_TABARD_MODE_NO_GUILD, State().mode);
    EXPECT_EQ(GmCoded(TextEncodeId(1037)), Coded(Child(VN_TABARD_CHILD_HELP)));
    EXPECT_FALSE(Child(VN_TABARD_CHILD_ACCEPT));
    Join(5, Cape());
    EXPECT_EQ(VN_TABARD_MODE_EDITOR, State().mode);
    EXPECT_TRUE(Child(VN_TABARD_CHILD_ACCEPT));
}

}  // namespace

namespace {

TEST_F(VnGuildTabardTest, TheEmblemStripOffersTheValidEmblemsInTwoRowsAndAFirstButtonPressPicksOne) {
    Join(5, Cape());
    Open();
    const uint32_t picker = Child(VN_TABARD_CHILD_EMBLEM);
    const uint32_t list = CtlViewGetPage(FrameGetChild(picker, VN_EMBLEM_CHILD_VIEW));
    // The codes in the strip are emblem numbers, and 171 is the last one offered.
    EXPECT_TRUE(CtlFrameListGetItemFrameId(list, 171));
    EXPECT_FALSE(CtlFrameListGetItemFrameId(list, 172)) << "emblems 172 and 173 are not offered";
    // The first row takes half of the emblems, rounded down: 172 gives 86, and a single emblem
    // gives 0.
    EXPECT_EQ(86u, VnEmblemFirstRowCount(172));
    EXPECT_EQ(0u, VnEmblemFirstRowCount(1));
    // The flag starts at 0, so an item that is not found or does not answer counts as not
    // selected.
    auto selected = [&](uint32_t emblem) {
        uint32_t on = 0;
        FrameSendMsg(CtlFrameListGetItemFrameId(list, emblem), VN_EMBLEM_ITEM_MSG_IS_SELECTED, nullptr, &on);
        return on != 0;
    };
    EXPECT_TRUE(selected(40));
    // Dispatches the mouse press directly to the thumbnail's frame, so neither its position nor
    // its scrolling matters. The first field of the message is the button, and 0 is the one that
    // selects.
    auto press = [&](uint32_t emblem, uint32_t button) {
        FrameMouseMsg mouse = {button, 0, 10, 10, 1, 1, 0};
        FrameMsgDispatch(FrameLookup(CtlFrameListGetItemFrameId(list, emblem)), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    };
    press(7, 1);
    EXPECT_EQ(40u, Emblem()) << "another button selects nothing";
    press(7, 0);
    EXPECT_EQ(7u, Emblem());
    EXPECT_TRUE(selected(7));
    EXPECT_FALSE(selected(40));
    EXPECT_EQ(7u, State().tabard.emblem) << "the page heard the change";
    EXPECT_TRUE(Accept());
    // When the mark moves from the old emblem to the new one and both are the same, clearing the
    // old mark last would leave the strip without a mark.
    press(7, 0);
    EXPECT_TRUE(selected(7)) << "the same emblem again keeps its mark";
}

}  // namespace

namespace {

// Two thumbnails in a frame list over fixture art: the layout sheet holds
// the frame (an opaque 4-pixel border, clear inside), the highlight and the
// background; emblem 0 is opaque in its left half, emblem 1 in its top half,
// both clear elsewhere. The composed cells are read back from the pages of
// the quads the thumbnails draw.
class VnGuildEmblemCellTest : public GmViewFrameTest {
protected:
    // The colours are opaque and differ from one another and from 0, so a pixel read back names
    // the picture it came from.
    static constexpr uint32_t FRAME = 0xff102030, HIGHLIGHT = 0xffe0c040, BACKGROUND = 0xff404040;
    static constexpr uint32_t EMBLEM0 = 0xffff0000, EMBLEM1 = 0xff00ff00;

    void SetUp() override {
        GmViewFrameTest::SetUp();
        // Pixel reads the composed cells back, so the test's blits have to work on real pixels.
        g_grTestBltPixels = true;
        GrTestPixels sheet;
        sheet.width = 256, sheet.height = 64;
        sheet.argb.resize(256 * 64);
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 256; ++x) {
                // cx is the column within a 64-pixel cell. The border test affects the first cell
                // alone: a pixel there is border when cx or y is below 4 or at least 60. Columns
                // 64 to 127 are the highlight, and the rest is the background.
                const uint32_t cx = x % 64;
                const bool     border = cx < 4 || cx >= 60 || y < 4 || y >= 60;
                sheet.argb[y * 256 + x] = x < 64 ? (border ? FRAME : 0) : x < 128 ? HIGHLIGHT : BACKGROUND;
            }
        wchar_t path[FILE_ID_MAX_PATH];
        // The path is what ties the made-up sheet to the art the thumbnail code asks for.
        UiArtPath(61201, path);
        g_grTestFilePixels[path] = sheet;
        for (uint32_t emblem = 0; emblem < 2; ++emblem) {
            GrTestPixels picture;
            picture.width = picture.height = 64;
            picture.argb.resize(64 * 64);
            for (uint32_t y = 0; y < 64; ++y)
                for (uint32_t x = 0; x < 64; ++x)
                    picture.argb[y * 64 + x] = emblem == 0 ? (x < 32 ? EMBLEM0 : 0) : (y < 32 ? EMBLEM1 : 0);
            // Each emblem's file comes from the guild constants, so the thumbnails find these
            // pictures through their normal lookup.
            EmbedArchiveFileId(ConstGuildGetEmblem(emblem), 0, path);
            g_grTestFilePixels[path] = picture;
        }
        // Built after the pictures are registered, so the thumbnails can already find their art.
        m_list = FrameCreate(0, 0, 0, CtlFrameListProc, nullptr, nullptr);
        FrameSetRect(m_list, {0, 0}, {128, 64});
        // The emblem number serves twice: as the item code that Item looks up and as the parameter
        // handed to the thumbnail.
        for (uint32_t emblem = 0; emblem < 2; ++emblem)
            CtlFrameListAddItem(m_list, CtlFrameListItem{0, emblem, VnGuildTabardEmblemItemProc,
                                                         (const void*)(uintptr_t)emblem});
    }
    // The list goes first, while the frame system that the base tears down still exists.
    void TearDown() override {
        FrameDestroy(m_list);
        GmViewFrameTest::TearDown();
    }

    uint32_t Item(uint32_t emblem) const { return CtlFrameListGetItemFrameId(m_list, emblem); }
    // The parameter is the flag itself cast to a pointer, not an address.
    void     Mark(uint32_t emblem, bool on) {
        FrameSendMsg(Item(emblem), VN_EMBLEM_ITEM_MSG_SELECT, (void*)(uintptr_t)(on ? 1 : 0), nullptr);
    }
    // Layout runs before the content update, so the thumbnails have their size when they draw.
    static void Draw() {
        FrameRectLayoutPass();
        FrameContentUpdate(0);
    }
    // The thumbnail's one quad.
    GrTestObject* Quad(uint32_t emblem) const {
        // The expectation records the failure but does not stop, so the condition is tested again
        // before the first model is used.
        const TArray<TArray<HGrModel>>& layers = FrameLookup(Item(emblem))->content.m_layers;
        EXPECT_TRUE(layers.Count() && layers[0].Count() == 1);
        return layers.Count() && layers[0].Count() == 1 ? GrTestObjectOf(layers[0][0]) : nullptr;
    }
    // The pixel of a texture layer of the thumbnail's picture (rows from the top).
    uint32_t Pixel(uint32_t emblem, uint32_t layer, uint32_t x, uint32_t y) const {
        GrTestObject* quad = Quad(emblem);
        // Without a quad that has exactly two textures this returns a value that none of the
        // expected pixels has, so the comparison fails instead of reading a bad pointer.
        if (!quad || !quad->material || quad->material->textures.size() != 2)
            return 0xdeadbeef;
        const GrTestObject* page = quad->material->textures[layer];
        // The page is an array of 32-bit pixels with dims[0] to a row; a pixel lies at y times the
        // width plus x.
        return ((const uint32_t*)page->bits.data())[y * page->dims[0] + x];
    }

    uint32_t m_list = 0;
};

TEST_F(VnGuildEmblemCellTest, EachCellIsTheEmblemOverTheBackgroundUnderTheFrameOrTheFrameOverTheHighlight) {
    Mark(1, true);
    // Drops what was logged so far, so the count of two quarter turns below covers this draw
    // alone, one for each thumbnail.
    GrTakeLog();
    Draw();
    // Layer 0 is the emblem over the background and layer 1 the frame over the highlight, with 0
    // where neither covers. In emblem 0 the point (50, 40) lies past column 32, where the picture
    // is clear, so the background shows. The point (1, 1) lies within the 4-pixel border and has
    // the frame's colour whether or not the cell is selected.
    const struct {
        uint32_t emblem, layer, x, y, pixel;
        const char* what;
    } cells[] = {
        {0, 0, 10, 40, EMBLEM0, "the emblem's opaque half"},
        {0, 0, 50, 40, BACKGROUND, "the background through the emblem's clear half"},
        {1, 0, 40, 10, EMBLEM1, "the second cell has its own emblem"},
        {1, 0, 40, 50, BACKGROUND, ""},
        {0, 1, 1, 1, FRAME, "the frame's border"},
        {0, 1, 32, 32, 0, "inside the frame: nothing, when not selected"},
        {1, 1, 1, 1, FRAME, "the frame over the highlight"},
        {1, 1, 32, 32, HIGHLIGHT, "the highlight through the frame's clear inside"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(c.pixel, Pixel(c.emblem, c.layer, c.x, c.y))
            << "emblem " << c.emblem << " layer " << c.layer << " (" << c.x << "," << c.y << ") " << c.what;
    // Each quad is turned a quarter inside its cell.
    EXPECT_EQ(2u, GrTakeLog({"Multiply(2,0,-1,0,64,1,0,0,0,0,0,1,0)"}).size());
    EXPECT_EQ(0, Quad(0)->transformSlot);
    EXPECT_EQ(0, Quad(1)->transformSlot);

    // A redraw that changes no mark composes nothing again.
    g_grTestBlts.clear();
    // Forces thumbnail 0 to build its quad again; an empty blit list afterwards shows that it
    // reused the composed cell.
    FrameClearContent(Item(0));
    Draw();
    EXPECT_TRUE(g_grTestBlts.empty());
    ASSERT_TRUE(Quad(0));

    // Moving the mark composes both cells anew: the highlight does not stay
    // behind in the cell that lost it.
    Mark(1, false);
    // Both marks change before the one draw, so a single pass has to compose both cells.
    Mark(0, true);
    Draw();
    EXPECT_EQ(HIGHLIGHT, Pixel(0, 1, 32, 32));
    // The cell must be cleared before the frame is drawn into it, since the frame is clear inside
    // and would leave the old highlight visible.
    EXPECT_EQ(0u, Pixel(1, 1, 32, 32));
    EXPECT_EQ(FRAME, Pixel(1, 1, 1, 1));
    // Moving the mark affects layer 1; the emblem in layer 0 stays as it was.
    EXPECT_EQ(EMBLEM1, Pixel(1, 0, 40, 10));
}

}  // namespace
