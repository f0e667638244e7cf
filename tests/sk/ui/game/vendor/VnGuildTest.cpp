// The vendor's account and guild pages in the vendor window, over the real
// guild client, the item client's gold and a recording character client:
// the account name list, its retype rule and request; the registration
// form's Accept rule, request and refusals; the services' list, tooltips
// and purchase; the faction page's status words and name match; the
// tabard editor's pattern steps, Accept rule, pickers and purchase.
#include "../GmTestText.h"
#include "../GmTestWindows.h"
#include "../GmViewTestBase.h"

#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharCliTypes.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/guild/GuildCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApiPrivate.h"
#include "sk/ui/controls/UiNameCreator.h"
#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/vendor/VnAcctName.h"
#include "sk/ui/game/vendor/VnGuild.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcTestGuild.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t INVENTORY = 7, AGENT = GmTestControlled::AGENT, NPC = 96, OWN = 41;
CharCliSession     s_session;
std::vector<std::pair<uint32_t, std::wstring>> s_chat;

template <typename T>
void Row(const T& row) {
    ItemCliDispatchRow(&row, nullptr);
}

void Chat(uint32_t msgId, void* param) {
    if (msgId == UI_MSG_SHOW_MESSAGE)
        s_chat.push_back({((CommChatShow*)param)->channel, ((CommChatShow*)param)->text});
}

std::wstring Lit(const wchar_t* text) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)}); }

class VnGuildPageTest : public GmViewFrameTest {
protected:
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
        if (MissionCliGetPlayerId() != GmTestControlled::PLAYER)   // the mission's player plays "Hero" too
            CharCliOnPlayerSet(MissionCliGetPlayerId(), AGENT + 1, data, L"Hero");
        m_char->Clear();
        ItemCliReset();
        ItemCliSetBroadcastProc([](uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); });
        Row(ItemMsgInventory{ITEM_MSG_INVENTORY, AGENT, INVENTORY, 1});
        Gold(1000);
        GuildCliReset();
        GuildCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        ChatSetBroadcastProc(Chat);
        GcApiResetAccountState();
        s_chat.clear();
        GmTestBoxTexts().clear();
        m_window = FrameCreate(0, 0, 72, VnFrameProc, nullptr, L"Vendor");
        FrameSetRect(m_window, {0, 0}, {500, 700});
    }
    void TearDown() override {
        if (FrameIsValid(m_window))
            FrameDestroy(m_window);
        GcApiResetAccountState();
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
    static void Gold(uint32_t gold) { Row(ItemMsgGold{ITEM_MSG_GOLD, INVENTORY, gold, 0}); }
    static void Feed(const CGcRecord& r) { GuildCliDispatch(r.Bytes().data(), nullptr); }
    static void Join(uint32_t rank, const GcTestGuildCape& cape = {}, uint32_t standing = 45) {
        Feed(GcTestOwnGuildRow(OWN, L"Lantern Keepers", L"LK", standing, rank, 0, cape));
        Feed(CGcRecord(287));
    }
    void Offer(std::vector<uint32_t> words) {
        words.resize(16, 0);
        FrameSendMsg(m_window, VN_MSG_OFFER, words.data(), nullptr);
        ASSERT_TRUE(Page());
    }
    uint32_t Page() const { return CtlPageGetPageFrame(FrameGetChild(m_window, VN_CHILD_PAGES), 0); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(Page(), code); }
    bool     Enabled(uint32_t frame) const { return frame && FrameIsEnabled(frame) != 0; }
    static void Click(uint32_t frame) { FrameNotifyParent(frame, CTLBTN_NOTIFY_CLICKED, 0, 0); }
    static void Type(uint32_t edit, const wchar_t* text) {
        CtlEditSetText(edit, text);
        FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    void Broadcast(uint32_t msgId, std::vector<uint32_t> words) { FrameBroadcastMsg(msgId, words.data(), nullptr); }
    static std::wstring Coded(uint32_t textFrame) {
        if (!textFrame)
            return L"(no frame)";
        TArray<wchar_t> coded;
        CtlTextGetCodedText(textFrame, &coded);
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
    uint32_t List() const { return CtlViewGetPage(Child(VN_ACCT_CHILD_LIST)); }
    uint32_t Entry(uint32_t code) const { return CtlFrameListGetItemFrameId(List(), code); }
    std::wstring NameOf(uint32_t entry) const {
        wchar_t name[VN_ACCT_NAME_CHARS] = {};
        FrameSendMsg(entry, VN_ACCT_NAME_MSG_GET_NAME, name, nullptr);
        return name;
    }
    // The names in the list's order, and the code of one.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        uint32_t frame = 0, code = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_FIRST, 0, &frame);
        while (frame) {
            names.push_back(NameOf(frame));
            frame = 0;
            code = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_AFTER, code, &frame);
        }
        return names;
    }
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
    static void Characters(std::vector<std::pair<const wchar_t*, uint32_t>> list) {
        for (const auto& c : list)
            GcApiCharacterByName(c.first)->status = c.second;
    }
};

TEST_F(VnAcctNameTest, ListsTheAccountsNamesSortedWithThePlayedOneAndMarksTheAccountName) {
    Characters({{L"Zed", 0}, {L"Bob", 3600}, {L"ann", 0}});
    const uint32_t values[6] = {};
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
    Pick(L"Zed");
    EXPECT_FALSE(Enabled(Child(VN_ACCT_CHILD_SET))) << "the account name already";
    Pick(L"Hero");
    EXPECT_TRUE(Enabled(Child(VN_ACCT_CHILD_SET)));
}

TEST_F(VnAcctNameTest, TheRetypeMustMatchExactlyAndTheOutcomeEndsTheRequest) {
    Characters({{L"McKay", 0}});
    Open();
    Pick(L"McKay");
    Click(Child(VN_ACCT_CHILD_SET));
    ASSERT_TRUE(Confirm());
    EXPECT_FALSE(Enabled(Child(VN_ACCT_CHILD_SET))) << "one dialog at a time";
    const uint32_t ok = FrameGetChild(Confirm(), VN_ACCT_CONFIRM_OK), edit = FrameGetChild(Confirm(), VN_ACCT_CONFIRM_EDIT);
    for (const wchar_t* typed : {L"", L"Mckay", L"mckay", L"Mc", L"McKays"}) {
        Type(edit, typed);
        EXPECT_FALSE(Enabled(ok)) << "typed '" << typed << "'";
    }
    Type(edit, L"McKay");
    EXPECT_TRUE(Enabled(ok));
    Click(FrameGetChild(Confirm(), VN_ACCT_CONFIRM_CANCEL));
    EXPECT_FALSE(Confirm());
    EXPECT_TRUE(m_char->SentOf(VN_ACCT_NAME_MSG).empty()) << "a cancelled dialog sends nothing";

    Click(Child(VN_ACCT_CHILD_SET));
    Type(FrameGetChild(Confirm(), VN_ACCT_CONFIRM_EDIT), L"McKay");
    Click(FrameGetChild(Confirm(), VN_ACCT_CONFIRM_OK));
    EXPECT_FALSE(Confirm());
    const std::vector<GcTestRecord> sent = m_char->SentOf(VN_ACCT_NAME_MSG);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0u, sent[0].U32(4));
    EXPECT_EQ(L"McKay", sent[0].Str(8));
    EXPECT_FALSE(Enabled(Child(VN_ACCT_CHILD_SET))) << "while the request is out";

    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_GUILD_REGISTER, 2});
    EXPECT_TRUE(GmTestBoxTexts().empty()) << "another service's outcome";
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_ACCOUNT_NAME, 2});
    ASSERT_EQ(1u, GmTestBoxTexts().size());
    EXPECT_EQ(GmCoded(TextEncodeId(58770)), GmTestBoxTexts()[0]);
    EXPECT_TRUE(Child(VN_ACCT_CHILD_BOX));
    EXPECT_TRUE(Enabled(Child(VN_ACCT_CHILD_SET)));

    Click(Child(VN_ACCT_CHILD_SET));
    Type(FrameGetChild(Confirm(), VN_ACCT_CONFIRM_EDIT), L"McKay");
    Click(FrameGetChild(Confirm(), VN_ACCT_CONFIRM_OK));
    Broadcast(UI_MSG_CHAR_TRANSACTION_DONE, {CHAR_TRANSACTION_ACCOUNT_NAME});
    ASSERT_EQ(1u, s_chat.size());
    EXPECT_EQ(10u, s_chat[0].first);
    EXPECT_EQ(GmCoded(TextEncode(VN_ACCT_NAME_TEXT_DONE, {TextParam(TEXT_PARAM_STR1, L"McKay")})), s_chat[0].second);
    EXPECT_FALSE(FrameIsValid(m_window)) << "success closes the window";
}

// --- The registration page ---------------------------------------------------------------------

class VnGuildRegisterTest : public VnGuildPageTest {
protected:
    static constexpr uint32_t COST = 500;
    void     Open() { Offer({CHAR_TRANSACTION_GUILD_REGISTER, NPC, COST, 1}); }
    uint32_t Form() const { return CtlViewGetPage(Child(VN_REG_CHILD_FORM)); }
    void     Enter(const wchar_t* name, const wchar_t* tag) {
        Type(FrameGetChild(FrameGetChild(Form(), VN_REG_FORM_NAME), NAMECREATOR_CHILD_EDIT), name);
        Type(FrameGetChild(FrameGetChild(Form(), VN_REG_FORM_TAG), NAMECREATOR_CHILD_EDIT), tag);
    }
    bool Accept() const { return Enabled(Child(VN_REG_CHILD_ACCEPT)); }
};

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

TEST_F(VnGuildRegisterTest, AcceptNeedsAValidNameAndTagAndTheGoldAndSendsThem) {
    Open();
    EXPECT_FALSE(Accept()) << "nothing typed";
    Enter(L"Iron Wolves", L"");
    EXPECT_FALSE(Accept()) << "no tag";
    Enter(L"Iron Wolves", L"IW");
    EXPECT_TRUE(Accept());
    Gold(COST - 1);
    EXPECT_FALSE(Accept()) << "the gold falls short";
    Gold(COST);
    ASSERT_TRUE(Accept());
    Click(Child(VN_REG_CHILD_ACCEPT));
    const std::vector<GcTestRecord> sent = m_char->SentOf(60);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(COST, sent[0].U32(4));
    EXPECT_EQ(L"Iron Wolves", sent[0].Str(8));
    EXPECT_EQ(L"IW", sent[0].Str(8 + 64));
    EXPECT_FALSE(Accept()) << "pending";
    Gold(COST + 10);
    EXPECT_FALSE(Accept()) << "still pending after a gold change";

    // Reason 14 names the guild; a second refusal replaces the first box.
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_GUILD_REGISTER, VN_REG_REASON_NAMED});
    Click(Child(VN_REG_CHILD_ACCEPT));
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_GUILD_REGISTER, 2});
    ASSERT_EQ(2u, GmTestBoxTexts().size());
    EXPECT_EQ(GmCoded(TextEncode(1034, {TextParam(TEXT_PARAM_STR1, L"Iron Wolves")})), GmTestBoxTexts()[0]);
    EXPECT_EQ(GmCoded(TextEncodeId(1033)), GmTestBoxTexts()[1]);
    uint32_t boxes = 0;
    for (uint32_t f = FrameGetRelative(Page(), FRAME_REL_FIRST_CHILD, 0); f;
         f = FrameGetRelative(Page(), FRAME_REL_NEXT_SIBLING, f))
        boxes += FrameGetChildCode(f) == VN_REG_CHILD_BOX;
    EXPECT_EQ(1u, boxes);
    EXPECT_TRUE(Accept()) << "the texts stay in the form";

    Click(Child(VN_REG_CHILD_ACCEPT));
    Broadcast(UI_MSG_CHAR_TRANSACTION_DONE, {CHAR_TRANSACTION_GUILD_REGISTER});
    EXPECT_FALSE(FrameIsValid(m_window));
}

TEST_F(VnGuildRegisterTest, JoiningAGuildWhileTheFormIsOpenClosesTheWindow) {
    Open();
    Join(5);
    EXPECT_FALSE(FrameIsValid(m_window));
}

}  // namespace
