// The trainer's and the unlock pages: the unlock kinds' account types, what
// can be afforded and the panels' texts as tables; the reward points panel
// following the balance; the trainer's prices, its accept rule and its
// purchase ended by the skill's arrival; the skill unlock page's profession
// lists, prices and requests; the hero unlock page's marks, prices and its
// unlock kept in place. The pages run in the vendor window over the
// item client's gold and a recording character client.
#include "../GmTestText.h"
#include "../GmTestWindows.h"
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharCliTypes.h"
#include "sk/const/Const.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/const/ConstChar.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/vendor/VnItem.h"
#include "sk/ui/game/vendor/VnLearnSkill.h"
#include "sk/ui/game/vendor/VnUnlock.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiAccountFeature.h"
#include "tests/engine/controls/CtlTextRead.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The free units of the account unlock types' features (types 0, 2 and 4).
void Free(uint32_t type0, uint32_t type2, uint32_t type4) {
    // The reset comes first, so counts left by an earlier table row cannot leak into the next one.
    // It also drops features set outside this helper, so a test that needs another type sets it
    // again after each call.
    AccountCliReset();
    AccountCliFeatureSetCount(5, type0);
    AccountCliFeatureSetCount(4, type2);
    AccountCliFeatureSetCount(3, type4);
}

// Fixture for the functions and panels that need no vendor window. The unlock counts live in the
// account client, outside the fixture, so they are cleared before the base teardown.
class VnUnlockPanelTest : public GmTextFrameTest {
protected:
    void TearDown() override {
        AccountCliReset();
        GmTextFrameTest::TearDown();
    }
};

// Kinds 0 and 1 each prefer a type of their own, 0 and 2, while it has a free unit, and fall back
// to type 1 otherwise. Kinds 2 and 3 map to types 3 and 4 with no fallback. Kind 4 maps to
// ACCOUNT_UNLOCK_TYPES, one past the valid types, and is never affordable in this table, even at
// price 0 with a balance of 9999.
TEST_F(VnUnlockPanelTest, KindsUseTheirAccountTypeAndAFreeUnlockNeedsNoPoints) {
    const struct {
        uint32_t type0, type2, kind, type;
        uint32_t price, balance;
        bool     affordable;
    } cases[] = {
        {1, 0, 0, 0, 500, 0, true},    {0, 0, 0, 1, 500, 0, false},  {0, 0, 0, 1, 500, 500, true},
        {0, 1, 1, 2, 500, 0, true},    {0, 0, 1, 1, 500, 499, false}, {1, 1, 2, 3, 1000, 999, false},
        {0, 0, 3, 4, 3000, 3000, true}, {1, 1, 4, ACCOUNT_UNLOCK_TYPES, 0, 9999, false},
    };
    for (const auto& c : cases) {
        // Type 4 gets no free units in these rows, so kind 3 has to pay: its 3000 of 3000 passes
        // because the comparison includes equality. In the same way 500 of 500 passes and 499 of
        // 500 fails.
        Free(c.type0, c.type2, 0);
        EXPECT_EQ(c.type, VnUnlockAccountType(c.kind)) << "kind " << c.kind;
        EXPECT_EQ(c.affordable, VnUnlockCanAfford(c.kind, c.price, c.balance)) << "kind " << c.kind;
    }
}

// The balance style prints the value and ignores the kind: kind 4 with 70 still reads as 70
// points. Without that style kind 4 gets the fixed text 3, and a kind with a free unit shows the
// unit and the type's name instead of the price. Kind 0 therefore shows a 1 where 70 was passed,
// while kind 1 has no free unit of type 2 and shows its 70.
TEST_F(VnUnlockPanelTest, RewardTextsByStyleKindAndFreedom) {
    Free(1, 0, 0);
    const std::wstring type0Name = TextEncodeId(2076);
    const struct {
        bool         balance;
        uint32_t     kind, value;
        std::wstring text;
    } cases[] = {
        {true, 4, 70, TextEncode(1070, {TextParam(TEXT_PARAM_NUM1, 70u)})},
        {false, 4, 70, TextEncodeId(3)},
        {false, 0, 70, TextEncode(1074, {TextParam(TEXT_PARAM_NUM1, 1u), TextParam(TEXT_PARAM_CODED1, type0Name.c_str())})},
        {false, 1, 70, TextEncode(1075, {TextParam(TEXT_PARAM_NUM1, 70u)})},
        {false, 2, 1000, TextEncode(1081, {TextParam(TEXT_PARAM_NUM1, 1000u)})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, GmCoded(VnRewardPointsText(c.balance, c.kind, c.value))) << c.kind;
}

// The expected strings are built by the same nesting as the summary: text 1066 wraps the whole
// list, 1067 joins exactly two items, and 1068 holds the first of three with 1069 nested in it for
// the last two. Types with a count of 0 are left out.
TEST_F(VnUnlockPanelTest, TheSummaryListsFreeTypesFromTheTopAndMarksTheOneInUse) {
    // One summary item, a count with a type's name. The name is itself coded text, so it is
    // encoded first and passed as a coded parameter.
    auto item = [](uint32_t count, uint32_t name) {
        std::wstring n = TextEncodeId(name);
        return std::wstring(TextEncode(1065, {TextParam(TEXT_PARAM_NUM1, count), TextParam(TEXT_PARAM_CODED1, n.c_str())}));
    };
    // The colour tags are literal strings, so they are encoded through text 8 and appended in
    // coded form; the opening tag, the item and the closing tag have to be joined in this order.
    auto marked = [](const std::wstring& text) {
        std::wstring open = TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"<c=@Quest>")});
        std::wstring on = TextAppendCoded(open.c_str(), text.c_str());
        return std::wstring(TextAppendCoded(on.c_str(), TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"</c>")})));
    };
    auto list = [](const std::wstring& inner) {
        return std::wstring(TextEncode(1066, {TextParam(TEXT_PARAM_CODED1, inner.c_str())}));
    };
    // With nothing free the list is not empty but holds text 3 as its single entry.
    Free(0, 0, 0);
    EXPECT_TRUE(VnAccountFeaturesDepleted());
    EXPECT_EQ(list(TextEncodeId(3)), GmCoded(VnAccountFeaturesText(VN_UNLOCK_KIND_NONE)));

    // Type 2 gets one unit and type 4 two; with the three units of type 3 added below, the order
    // from the top is 4, 3, 2. The skill kind uses type 3, so the middle item is the marked one.
    Free(0, 1, 2);
    AccountCliFeatureSetCount(2, 3);   // type 3
    const std::wstring four = item(2, 2075), three = marked(item(3, 2074)), two = item(1, 2077);
    const std::wstring tail = TextEncode(1069, {TextParam(TEXT_PARAM_CODED1, three.c_str()),
                                                TextParam(TEXT_PARAM_CODED1 + 1, two.c_str())});
    const std::wstring all = TextEncode(1068, {TextParam(TEXT_PARAM_CODED1, four.c_str()),
                                               TextParam(TEXT_PARAM_CODED1 + 1, tail.c_str())});
    EXPECT_FALSE(VnAccountFeaturesDepleted());
    EXPECT_EQ(list(all), GmCoded(VnAccountFeaturesText(VN_UNLOCK_KIND_SKILL)));

    Free(0, 0, 2);
    // Set again because Free has just reset the account client. Two types remain, which selects
    // the joining text for a pair.
    AccountCliFeatureSetCount(2, 3);
    const std::wstring pair = TextEncode(1067, {TextParam(TEXT_PARAM_CODED1, item(2, 2075).c_str()),
                                                TextParam(TEXT_PARAM_CODED1 + 1, item(3, 2074).c_str())});
    EXPECT_EQ(list(pair), GmCoded(VnAccountFeaturesText(VN_UNLOCK_KIND_ITEM))) << "kind 0 uses type 1: none marked";
}

// --- The pages in the vendor window ---------------------------------------------------------------

constexpr uint32_t INVENTORY = 7, AGENT = GmTestControlled::AGENT, TRAINER = 96;
// The character client is handed this object's address, so it has static storage rather than
// living in a fixture that is destroyed after each test. SetUp overwrites it each time.
CharCliSession     s_session;

// Feeds a typed message to the item client as a raw row, so the client's state is built by its own
// message handling instead of being set directly.
template <typename T>
void Row(const T& row) {
    ItemCliDispatchRow(&row, nullptr);
}

// Skills of the compiled-in table with the traits the pages read.
uint32_t FindSkill(bool (*fits)(const ConstSkillData&)) {
    // The search starts at 1, which leaves 0 free to mean that no skill fits.
    for (uint32_t skill = 1; skill < CONST_SKILLS; ++skill)
        if (fits(*ConstSkillGetData(skill)))
            return skill;
    return 0;
}
// The mask 0x400014 is 0x400010 together with 0x4, so Plain and Elite differ just in bit 0x4 and
// no skill can satisfy both. A linkedSkill at or past CONST_SKILLS is not a valid index, so skills
// tied to another one are skipped.
bool Plain(const ConstSkillData& s) { return !(s.flags & 0x400014) && s.linkedSkill >= CONST_SKILLS; }
bool Elite(const ConstSkillData& s) { return (s.flags & 0x4) && !(s.flags & 0x400010) && s.linkedSkill >= CONST_SKILLS; }

// Base of the page tests: it opens an empty vendor window over a character with profession 3, 1000
// gold and no points. A derived fixture sends an offer to create its page, then drives it with
// broadcasts and child notifications and reads the requests from the recording character client.
class VnPageTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        // Created before the base setup and released after the base teardown, so the recorder
        // outlives the frames that may send through it.
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        // Copies the session in force and swaps just its broadcast function, so the character
        // client's announcements reach the frames while its other entries keep working.
        s_session = CharCliGetSession();
        s_session.broadcast = [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); };
        CharCliSetSession(&s_session);
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(12, MISSION_MAP_OUTPOST);
        m_char->Enter();
        CharClient::CharacterData data = {};
        // Tests rely on this 3: the checked profession button and the item section that starts
        // open both follow from it.
        data.professionPrimary = 3;
        CharCliOnPlayerSet(GmTestControlled::PLAYER, AGENT, data, L"Hero");
        AttribStateCreate(AGENT, 0, 0);   // the skill lists read the character's attributes
        // Drops what the entry steps recorded, because tests compare the whole list of sent
        // requests and some expect it to be empty.
        m_char->Clear();
        AccountCliReset();
        ItemCliReset();
        // Hooked up before the first row is dispatched, so changes of inventory and gold are
        // announced to the frames from then on.
        ItemCliSetBroadcastProc([](uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); });
        // The inventory has to be known before the gold row, which names it by its id.
        Row(ItemMsgInventory{ITEM_MSG_INVENTORY, AGENT, INVENTORY, 1});
        Gold(1000);
        Stats(0, 0, 0);
        m_window = FrameCreate(0, 0, 72, VnFrameProc, nullptr, L"Vendor");
        FrameSetRect(m_window, {0, 0}, {500, 700});
    }
    void TearDown() override {
        // The window goes first, while the clients its pages read still hold their state. The
        // check allows for a window that is already gone.
        if (FrameIsValid(m_window))
            FrameDestroy(m_window);
        // Unhooked before the reset, so that clearing the item client cannot send messages to
        // frames during teardown.
        ItemCliSetBroadcastProc(nullptr);
        ItemCliReset();
        AccountCliReset();
        m_char->Leave();
        m_instance.reset();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    // Sets the total, not a change: after the 1000 of SetUp, Gold(399) leaves 399.
    static void Gold(uint32_t gold) { Row(ItemMsgGold{ITEM_MSG_GOLD, INVENTORY, gold, 0}); }
    // Reward points (11), free skill points (13) and skill points earned (14).
    // The character client announces a change from 0 on its next change
    // only: the pages hear each change here.
    static void Stats(uint32_t reward, uint32_t points, uint32_t earned) {
        // The whole stat table is replaced and the stats not named become 0. The skills learned,
        // which set the trainer's price, are the points earned less the free ones: Stats(0, 1, 14)
        // means 13 learned.
        uint32_t values[CHAR_STATS] = {};
        values[11] = reward, values[13] = points, values[14] = earned;
        CharCliOnStats(values);
        // Stat 14 gets no message of its own. Both messages go out on each call, so a page
        // recomputes even when just the earned points differ.
        for (uintptr_t stat : {11, 13})
            FrameBroadcastMsg(UI_MSG_CHAR_STAT_CHANGED, (void*)stat, nullptr);
    }
    // Looked up on each call instead of being cached, because the page does not exist until an
    // offer has been sent; the fixtures assert that it is non-zero afterwards.
    uint32_t Page() const { return CtlPageGetPageFrame(FrameGetChild(m_window, VN_CHILD_PAGES), 0); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(Page(), code); }
    bool     Enabled(uint32_t code) const { return FrameIsEnabled(Child(code)) != 0; }
    // Delivers the click notification straight to the button's parent without looking at the
    // enabled state, so tests check Enabled separately.
    void     Press(uint32_t code) { FrameNotifyParent(Child(code), CTLBTN_NOTIFY_CLICKED, 0, 0); }
    // The words are taken by value to get a writable buffer that lives for the length of the
    // broadcast. In the transaction messages the first word is the service, by which a page tells
    // its own outcomes from those of others.
    void     Broadcast(uint32_t msgId, std::vector<uint32_t> words) { FrameBroadcastMsg(msgId, words.data(), nullptr); }
    // Selects a listed skill as the player's click would.
    void Select(uint32_t list, uint32_t skill) {
        // The selection is set by message, read back and then reported to the parent. Reading it
        // back means the page receives the entry with the flags the list really holds, not values
        // made up here.
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SELECT_SKILL, (void*)(uintptr_t)skill, nullptr);
        SkillListEntry entry = {0, 0};
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
        FrameNotifyParent(list, GM_CTL_SKILL_LIST_NOTIFY_SELECTION, (uintptr_t)&entry, 0);
    }
    SkillListEntry Selected(uint32_t list) const {
        // Starts at zero, so a list that fills in nothing reads as skill 0.
        SkillListEntry entry = {0, 0};
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
        return entry;
    }
    // 0 means the skill is not listed and 1 that it is listed once; tests use this to show that an
    // update does not add a second entry.
    uint32_t Copies(uint32_t list, uint32_t skill) const {
        uint32_t copies = 0;
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_COPY_COUNT, (void*)(uintptr_t)skill, &copies);
        return copies;
    }
    // The skill actions sent (message 65).
    std::vector<uint32_t> Actions() const {
        // The requests accumulate over the whole test in the order sent. Each id is an action
        // constant combined with a skill, hero, profession or component type.
        std::vector<uint32_t> ids;
        for (const GcTestRecord& r : m_char->SentOf(65))
            ids.push_back(r.U32(4));
        return ids;
    }

    std::unique_ptr<GmTestControlled> m_char;
    std::unique_ptr<GmTestInstance>   m_instance;
    uint32_t                          m_window = 0;
};

TEST(VnLearnSkillPrice, GrowsWithTheSkillsLearnedUpToAThousand) {
    // The step grows too: 25 from 5 to 6 learned, 75 from 13 to 14, and 100 from 19 to 20, where
    // the limit of 1000 is reached. The largest count shows that the limit holds without an
    // overflow.
    const struct {
        uint32_t learned, price;
    } cases[] = {{0, 50}, {5, 100}, {6, 125}, {13, 400}, {14, 475}, {19, 900}, {20, 1000}, {25, 1000}, {0xFFFFFFFF, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(c.price, CharCliGetSkillPrice(c.learned)) << c.learned;
}

// Opens the trainer's page with a list of offered skills. Unlike the unlock pages, this page gets
// its list together with the offer.
class VnLearnSkillTest : public VnPageTest {
protected:
    void Offer(std::vector<uint32_t> pairs) {
        // The words are pairs that start with a skill id, hence the count of half the size. Offer
        // and vector end with this call, so the page cannot rely on these pointers afterwards.
        const VnLearnSkillOffer offer = {{CHAR_TRANSACTION_LEARN_SKILL, TRAINER, 0, 1}, (uint32_t)pairs.size() / 2,
                                         pairs.data()};
        FrameSendMsg(m_window, VN_MSG_OFFER, (void*)&offer, nullptr);
        // A failed assertion returns from this helper alone; the test that called it goes on.
        ASSERT_TRUE(Page());
    }
    uint32_t     List() const { return Child(VN_LEARN_CHILD_LIST); }
    std::wstring Cost() const { return GmCoded(Child(VN_LEARN_CHILD_COST)); }
};

TEST_F(VnLearnSkillTest, AcceptNeedsASkillPointAndTheGoldAndSendsTheSkill) {
    const uint32_t skill = FindSkill(Plain);
    ASSERT_NE(0u, skill);
    // Nothing free of 13 earned means 13 learned and so a price of 400, which the 1000 gold
    // covers. The missing skill point is thus the one thing that blocks the purchase.
    Stats(0, 0, 13);
    Offer({skill, 0, 0, 1, CONST_SKILLS, 0});   // skill 0 and one past the table are not listed
    Select(List(), skill);
    EXPECT_EQ(skill, Selected(List()).skillId);
    EXPECT_FALSE(Enabled(VN_LEARN_CHILD_ACCEPT)) << "no free skill point";
    // The arguments are the price, the free points and the gold, in that order.
    EXPECT_EQ(GmCoded(VnLearnSkillCostText(400, 0, 1000)), Cost()) << "13 learned: 400 gold";
    EXPECT_NE(std::wstring::npos, Cost().find(L"Warning")) << "the missing point in the warning colour";

    Stats(0, 1, 14);   // a point: 13 learned still
    EXPECT_TRUE(Enabled(VN_LEARN_CHILD_ACCEPT));
    // The price is still 400, so 399 and 400 test both sides of the limit. Each change must reach
    // the button without a new selection.
    Gold(399);
    EXPECT_FALSE(Enabled(VN_LEARN_CHILD_ACCEPT)) << "the gold falls short";
    Gold(400);
    ASSERT_TRUE(Enabled(VN_LEARN_CHILD_ACCEPT));
    Press(VN_LEARN_CHILD_ACCEPT);
    // The skill id is combined with the action constant into a single word.
    EXPECT_EQ(std::vector<uint32_t>{skill | VN_LEARN_SKILL_ACTION}, Actions());
    EXPECT_FALSE(Enabled(VN_LEARN_CHILD_ACCEPT)) << "one purchase at a time";

    // The skill arriving ends the purchase and marks the entry known.
    Broadcast(UI_MSG_SKILL_ADDED, {skill, 0, 0xFFFFFFFF});
    // The arrival updates the entry in place: still one copy of the skill in the list.
    EXPECT_EQ(1u, Copies(List(), skill));
    Select(List(), skill);
    // Both low flag bits are set on the entry once the skill is known.
    EXPECT_EQ(3u, Selected(List()).flags & 3);
    EXPECT_FALSE(Enabled(VN_LEARN_CHILD_ACCEPT)) << "a known skill is not sold again";
}

TEST_F(VnLearnSkillTest, ARefusalEndsThePurchaseWithItsBox) {
    const uint32_t skill = FindSkill(Plain);
    // Two earned and two free means none learned, a price of 50. Points and gold suffice
    // throughout, so the button's state shows just whether a purchase is pending.
    Stats(0, 2, 2);
    Offer({skill, 0});
    Select(List(), skill);
    Press(VN_LEARN_CHILD_ACCEPT);
    // The service word does not match the trainer's, so the pending purchase has to stay pending.
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_BUY, 3});
    EXPECT_FALSE(Enabled(VN_LEARN_CHILD_ACCEPT)) << "another service's outcome";
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_LEARN_SKILL, 3});
    EXPECT_TRUE(Child(VN_LEARN_CHILD_BOX)) << "the refusal's box";
    EXPECT_TRUE(Enabled(VN_LEARN_CHILD_ACCEPT)) << "free to try again";
}

// Opens the skill unlock page. The offer is a bare descriptor without skills; the lists arrive
// later as a broadcast, which Lists imitates.
class VnUnlockSkillTest : public VnPageTest {
protected:
    void SetUp() override {
        VnPageTest::SetUp();
        const VnPageDescriptor d = {CHAR_TRANSACTION_UNLOCK_SKILL, TRAINER, 0, 1};
        FrameSendMsg(m_window, VN_MSG_OFFER, (void*)&d, nullptr);
        ASSERT_TRUE(Page());
    }
    uint32_t List() const { return Child(VN_UNLOCK_SKILL_CHILD_LIST); }
    void     Lists(std::vector<uint32_t> unlocked, std::vector<uint32_t> locked) {
        // The message carries two counted arrays, the unlocked skills first and then the locked
        // ones. The pointers are valid for this broadcast only.
        const VnTransactionSkills msg = {CHAR_TRANSACTION_UNLOCK_SKILL, (uint32_t)unlocked.size(), unlocked.data(),
                                         (uint32_t)locked.size(), locked.data()};
        FrameBroadcastMsg(UI_MSG_CHAR_TRANSACTION_SKILLS, (void*)&msg, nullptr);
    }
    std::wstring PriceText() const {
        TArray<wchar_t> coded;
        // The coded text sits in the price panel's first child, not in the panel. An empty array
        // is turned into an empty string without touching its pointer.
        CtlTextGetCodedText(FrameGetChild(Child(VN_UNLOCK_SKILL_CHILD_PRICE), 0), &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }
};

// Both panels run the same frame procedure and differ in the balance style: one shows the points
// held, the other a fixed price coloured by whether the points cover it. Neither needs the vendor
// page; they hear the stat broadcasts directly.
TEST_F(VnPageTest, TheBalancePanelFollowsThePointsAndAPricePanelRecolours) {
    Stats(100, 0, 0);
    uint32_t balance = FrameCreate(0, VN_REWARD_STYLE_BALANCE | VN_REWARD_STYLE_COLOR, 90, VnRewardPointsProc, nullptr,
                                   L"Balance");
    uint32_t price = FrameCreate(0, VN_REWARD_STYLE_COLOR, 91, VnRewardPointsProc, nullptr, L"Price");
    auto     coded = [](uint32_t panel) {
        TArray<wchar_t> words;
        CtlTextGetCodedText(FrameGetChild(panel, 0), &words);
        return std::wstring(words.Count() ? words.Ptr() : L"");
    };
    auto color = [](uint32_t panel) { return CtlTextGetColor(FrameGetChild(panel, 0)); };
    // The kind decides whether a free unit could replace the points. The account client was reset
    // in SetUp, so here the points alone count.
    FrameSendMsg(price, VN_REWARD_MSG_SET_KIND, (void*)(uintptr_t)VN_UNLOCK_KIND_SKILL, nullptr);
    FrameSendMsg(price, VN_REWARD_MSG_SET_PRICE, (void*)(uintptr_t)150, nullptr);
    EXPECT_EQ(GmCoded(TextEncode(1070, {TextParam(TEXT_PARAM_NUM1, 100u)})), coded(balance));
    EXPECT_EQ(VN_REWARD_COLOR_SHORT, color(price)) << "100 of 150";
    // Starts at 7, neither of the expected answers, so the check fails if the panel does not write
    // a result.
    uint32_t affordable = 7;
    FrameSendMsg(price, VN_REWARD_MSG_CAN_AFFORD, nullptr, &affordable);
    EXPECT_EQ(0u, affordable);

    // 150 of 150 is enough, and the price panel has to recolour from the broadcast without being
    // given its price again.
    Stats(150, 0, 0);
    EXPECT_EQ(GmCoded(TextEncode(1070, {TextParam(TEXT_PARAM_NUM1, 150u)})), coded(balance));
    EXPECT_EQ(VN_REWARD_COLOR_NORMAL, color(price));
    FrameSendMsg(price, VN_REWARD_MSG_CAN_AFFORD, nullptr, &affordable);
    EXPECT_EQ(1u, affordable);
    // The balance panel has no price to compare with; it takes the short colour when the balance
    // is 0.
    Stats(0, 0, 0);
    EXPECT_EQ(VN_REWARD_COLOR_SHORT, color(balance)) << "a balance of 0";
    FrameDestroy(balance);
    FrameDestroy(price);
}

TEST_F(VnUnlockSkillTest, OpensOnTheOwnProfessionAndAChoiceAsksForItsList) {
    EXPECT_TRUE(Actions().empty()) << "no request of its own";
    // Codes 8 to 17 are the ten profession buttons. Exactly the one for profession 3, the
    // character's own, may be checked.
    for (uint32_t code = 8; code < 18; ++code)
        EXPECT_EQ(VnUnlockSkillButtonProfession(code) == 3 ? 1u : 0u, CtlBtnGetChecked(Child(code))) << code;
    const uint32_t plain = FindSkill(Plain);
    Lists({}, {plain});
    EXPECT_EQ(1u, Copies(List(), plain));

    const uint32_t ninth = 17;   // profession 9
    FrameNotifyParent(Child(ninth), CTLBTN_NOTIFY_CHECKED, 0, 0);
    // The shift binds before the or, so the profession goes in from bit 16. An unlock request uses
    // the same action constant with the skill id in the low bits.
    EXPECT_EQ(std::vector<uint32_t>{VN_UNLOCK_SKILL_ACTION | 9u << 16}, Actions());
    // The old list has to go at once, or skills of the previous profession could still be chosen
    // while the answer is on its way.
    EXPECT_EQ(0u, Copies(List(), plain)) << "emptied before the answer";
    EXPECT_FALSE(FrameIsVisible(Child(VN_UNLOCK_SKILL_CHILD_PRICE)));
}

TEST_F(VnUnlockSkillTest, TheSummaryShowsOnlyWithFreeUnlocksAndRoomForTheList) {
    const uint32_t summary = Child(VN_UNLOCK_SKILL_CHILD_SUMMARY);
    // Sends the size message to the page itself, which sets the layout height exactly, independent
    // of the vendor window around it.
    auto           size = [&](float height) {
        FrameSizeMsg msg = {500, height, {}};
        FrameMsgDispatch(FrameLookup(Page()), FRAME_MSG_SIZE, &msg, nullptr);
    };
    EXPECT_FALSE(FrameIsVisible(summary)) << "before a layout";
    size(700);
    EXPECT_FALSE(FrameIsVisible(summary)) << "no free unlock";
    // Feature 2 gives a unit of type 3, the type the skill kind uses. The count is set before the
    // broadcast, so the page finds the new value when it looks.
    AccountCliFeatureSetCount(2, 1);
    FrameBroadcastMsg(UI_MSG_ACCOUNT_FEATURE_CHANGED, nullptr, nullptr);
    EXPECT_TRUE(FrameIsVisible(summary)) << "a free unlock in a tall page";
    size(300);
    EXPECT_FALSE(FrameIsVisible(summary)) << "less than 250 left for the list";
}

// A locked skill's kind, and with it the price and the free type, follows from the elite flag. An
// unlocked skill stays in the list but shows no price and leaves the button disabled, although
// 2000 points are at hand.
TEST_F(VnUnlockSkillTest, PricesByEliteFlagAndUnlockedSkillsStayListedButLocked) {
    const uint32_t plain = FindSkill(Plain), elite = FindSkill(Elite);
    ASSERT_TRUE(plain && elite);
    Stats(2000, 0, 0);
    Lists({plain}, {elite});
    Select(List(), plain);
    EXPECT_FALSE(FrameIsVisible(Child(VN_UNLOCK_SKILL_CHILD_PRICE))) << "unlocked already";
    EXPECT_FALSE(Enabled(VN_UNLOCK_SKILL_CHILD_UNLOCK));

    Select(List(), elite);
    EXPECT_TRUE(FrameIsVisible(Child(VN_UNLOCK_SKILL_CHILD_PRICE)));
    EXPECT_EQ(GmCoded(TextEncode(1081, {TextParam(TEXT_PARAM_NUM1, 3000u)})), PriceText());
    EXPECT_FALSE(Enabled(VN_UNLOCK_SKILL_CHILD_UNLOCK)) << "2000 of 3000 points";

    AccountCliFeatureSetCount(45, 1);   // a free unlock of type 4
    FrameBroadcastMsg(UI_MSG_ACCOUNT_FEATURE_CHANGED, nullptr, nullptr);
    // Chosen again after the change, so the button is judged with the free unit in place. The
    // points are still 1000 short, which leaves the free unit as the reason it is enabled.
    Select(List(), elite);
    EXPECT_TRUE(Enabled(VN_UNLOCK_SKILL_CHILD_UNLOCK)) << "free";
    Press(VN_UNLOCK_SKILL_CHILD_UNLOCK);
    EXPECT_EQ(std::vector<uint32_t>{VN_UNLOCK_SKILL_ACTION | elite}, Actions());
    EXPECT_FALSE(Enabled(VN_UNLOCK_SKILL_CHILD_UNLOCK)) << "pending";

    // The first message ends the pending request and names just the service; the second names the
    // skill and changes its entry.
    Broadcast(UI_MSG_CHAR_TRANSACTION_DONE, {CHAR_TRANSACTION_UNLOCK_SKILL});
    Broadcast(UI_MSG_ACCOUNT_SKILL_UNLOCKED, {elite, 0});
    // Still one copy: the skill changes from locked to unlocked within the list and is not added a
    // second time.
    EXPECT_EQ(1u, Copies(List(), elite));
    Select(List(), elite);
    // Compared as a whole, so no other flag may remain on the entry.
    EXPECT_EQ((uint32_t)VN_UNLOCK_ENTRY_UNLOCKED, Selected(List()).flags);
    EXPECT_FALSE(Enabled(VN_UNLOCK_SKILL_CHILD_UNLOCK)) << "nothing left to unlock";
    EXPECT_TRUE(FrameIsValid(m_window)) << "the window stays open";
}

}  // namespace

// The hero preview's model comes from the composites, which the game
// windows' tests do not load (their doll records what it is given): the
// monster composites asked for, as {composite id, appearance}.
namespace {
std::vector<std::pair<uint32_t, uint32_t>> s_monsters;
}  // namespace

// Defined outside the unnamed namespace, since it needs external linkage for the hero preview's
// call to link to it. It records the request and returns no model, so the preview has to show its
// parts without one.
HCompositePlayer CompositeCreateMonster(uint32_t compositeId, uint32_t appearance, const float*, HModel*, float*) {
    s_monsters.push_back({compositeId, appearance});
    return nullptr;
}

namespace {

// Runs the preview on its own, without a page: hidden at first, shown by a hero, hidden by a clear
// and then usable again for the next hero.
TEST_F(VnUnlockPanelTest, ThePreviewShowsAHeroAndHidesOnAClear) {
    s_monsters.clear();
    uint32_t preview = FrameCreate(0, 0x100, 92, VnHeroPreviewProc, nullptr, L"Preview");
    // Counts the visible parts by walking the consecutive child codes from the doll to the
    // description. The answer is 4 when the whole preview is shown and 0 when it is hidden.
    auto     shown = [&] {
        uint32_t count = 0;
        for (uint32_t code = VN_HERO_PREVIEW_CHILD_DOLL; code <= VN_HERO_PREVIEW_CHILD_DESCRIPTION; ++code)
            count += FrameIsVisible(FrameGetChild(preview, code)) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(0u, shown()) << "hidden until a hero comes";
    // The appearance, 70, comes before the composite, 80, in this record, while the composite call
    // takes them the other way round; hence the recorded pair {80, 70}.
    const VnHeroDef hero = {4, 3, 70, 80, 500, 0};
    FrameSendMsg(preview, VN_HERO_PREVIEW_MSG_SHOW, (void*)&hero, nullptr);
    EXPECT_EQ(4u, shown());
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{80, 70}}), s_monsters);
    // Entry 3 of a hero's client data is the text id of the name.
    EXPECT_EQ(GmCoded(TextEncodeId(ConstHeroGetClientData(4)[3])),
              CtlTestCodedText(FrameGetChild(preview, VN_HERO_PREVIEW_CHILD_NAME)));
    EXPECT_EQ(GmCoded(TextEncodeId(ConstCharGetProfessionName(3))),
              CtlTestCodedText(FrameGetChild(preview, VN_HERO_PREVIEW_CHILD_PROFESSION)));
    FrameSendMsg(preview, VN_HERO_PREVIEW_MSG_CLEAR, nullptr, nullptr);
    EXPECT_EQ(0u, shown());
    // A hero with composite and appearance 0 still shows all four parts.
    const VnHeroDef next = {5, 2, 0, 0, 0, 0};
    FrameSendMsg(preview, VN_HERO_PREVIEW_MSG_SHOW, (void*)&next, nullptr);
    EXPECT_EQ(4u, shown());
    EXPECT_EQ(GmCoded(TextEncodeId(ConstHeroGetClientData(5)[3])),
              CtlTestCodedText(FrameGetChild(preview, VN_HERO_PREVIEW_CHILD_NAME)));

    // The width is passed through and the height is limited to 150: 400 becomes 150, while 90
    // stays 90.
    const struct {
        float given, wanted;
    } heights[] = {{400, 150}, {150, 150}, {90, 90}};
    for (const auto& h : heights) {
        const FrameSize size = FrameMeasureSize(preview, {200, h.given});
        EXPECT_EQ(200.0f, size.width);
        EXPECT_EQ(h.wanted, size.height) << h.given;
    }
    FrameDestroy(preview);
}

// Opens the hero unlock page. As with the skills, the heroes come in a broadcast after the page
// exists. Its list child holds the preview as child 0 and the scrolling entries as child 1.
class VnUnlockHeroTest : public VnPageTest {
protected:
    void SetUp() override {
        VnPageTest::SetUp();
        const VnPageDescriptor d = {CHAR_TRANSACTION_UNLOCK_HERO, TRAINER, 0, 1};
        FrameSendMsg(m_window, VN_MSG_OFFER, (void*)&d, nullptr);
        ASSERT_TRUE(Page());
    }
    // Hero records as the character client broadcasts them.
    void Heroes(const std::vector<std::pair<uint32_t, bool>>& heroes) {
        std::vector<CharClient::HeroData> records;
        for (const auto& h : heroes) {
            CharClient::HeroData r = {};
            r.hero = h.first;
            r.values[0] = 2;
            // The unlocked flag is what separates an owned hero from one for sale.
            r.flags = h.second ? VN_HERO_FLAG_UNLOCKED : 0;
            records.push_back(r);
        }
        // Mirrors the layout of the broadcast's parameter, so the order of the fields matters. The
        // first word is passed as 0, and the records are valid for this call only.
        struct {
            uint32_t                    unread, count;
            const CharClient::HeroData* records;
        } msg = {0, (uint32_t)records.size(), records.data()};
        FrameBroadcastMsg(UI_MSG_CHAR_TRANSACTION_HEROES, &msg, nullptr);
    }
    uint32_t Entries() const { return CtlViewGetPage(FrameGetChild(Child(VN_UNLOCK_HERO_CHILD_LIST), 1)); }
    // Entries are keyed by hero id, not by position; 0 means the hero is not listed.
    uint32_t Entry(uint32_t hero) const { return CtlFrameListGetItemFrameId(Entries(), hero); }
    void     Choose(uint32_t hero) { FrameNotifyParent(Entry(hero), CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, 0); }
    uint32_t EntryPrice(uint32_t hero) const { return FrameGetChild(Entry(hero), 2); }
    uint32_t PriceLine() const { return Child(VN_UNLOCK_HERO_CHILD_PRICE); }
    // Entry 1 of a hero's client data is the price in reward points.
    static uint32_t Price(uint32_t hero) { return ConstHeroGetClientData(hero)[1]; }
};

TEST_F(VnUnlockHeroTest, OwnedHeroesShowTheirMarkAndPricesFollowTheBalance) {
    const uint32_t owned = 1, locked = 2, price = Price(locked);
    // Guards the subtraction below: with an unsigned price of 0, price - 1 would wrap to the
    // largest balance.
    ASSERT_GT(price, 0u);
    Stats(price - 1, 0, 0);
    // Besides the two real heroes, the list carries an id one past the table and id 0, to show
    // that such records do not disturb the page.
    Heroes({{owned, true}, {locked, false}, {CONST_HEROES, false}, {0, false}});
    EXPECT_TRUE(Entry(owned) && Entry(locked));
    EXPECT_FALSE(Entry(CONST_HEROES)) << "past the hero table: not listed";
    // An owned hero shows the fixed text 1076 in grey where a locked one shows its price.
    EXPECT_EQ(GmCoded(TextEncodeId(1076)), CtlTestCodedText(EntryPrice(owned)));
    EXPECT_EQ(0xffa0a0a0u, CtlTextGetColor(EntryPrice(owned)));
    EXPECT_EQ(0xfffc423bu, CtlTextGetColor(EntryPrice(locked))) << "short of points";

    Choose(owned);
    const uint32_t preview = FrameGetChild(Child(VN_UNLOCK_HERO_CHILD_LIST), 0);
    EXPECT_EQ(GmCoded(TextEncodeId(ConstHeroGetClientData(owned)[3])),
              CtlTestCodedText(FrameGetChild(preview, VN_HERO_PREVIEW_CHILD_NAME))) << "the preview shows the choice";
    EXPECT_EQ(GmCoded(TextEncode(54559, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstHeroGetClientData(owned)[3]))})),
              CtlTestCodedText(PriceLine()));
    EXPECT_FALSE(Enabled(VN_UNLOCK_HERO_CHILD_UNLOCK)) << "owned already";

    Choose(locked);
    EXPECT_EQ(0xfffc423bu, CtlTextGetColor(PriceLine()));
    EXPECT_FALSE(Enabled(VN_UNLOCK_HERO_CHILD_UNLOCK));
    // One more point reaches the price exactly. The price line, the entry and the button all have
    // to follow from the broadcast, with no new choice.
    Stats(price, 0, 0);
    EXPECT_EQ(0xfff0f0f0u, CtlTextGetColor(PriceLine()));
    EXPECT_EQ(0xfff0f0f0u, CtlTextGetColor(EntryPrice(locked)));
    EXPECT_TRUE(Enabled(VN_UNLOCK_HERO_CHILD_UNLOCK)) << "the balance reaches the price";
}

TEST_F(VnUnlockHeroTest, ADoublePressUnlocksAndTheDoneOutcomeMarksTheHeroInPlace) {
    const uint32_t hero = 3;
    // Ten points above the price, so the balance never blocks the unlock and the button reflects
    // the pending state and the ownership.
    Stats(Price(hero) + 10, 0, 0);
    Heroes({{hero, false}});
    Choose(hero);
    FrameNotifyParent(Entry(hero), 8, 0, 0);   // the double press
    EXPECT_EQ(std::vector<uint32_t>{VN_UNLOCK_HERO_ACTION | hero}, Actions());
    EXPECT_FALSE(Enabled(VN_UNLOCK_HERO_CHILD_UNLOCK)) << "pending";

    // The refusal ends the pending state and leaves the hero locked, so the button comes back for
    // the second try.
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_UNLOCK_HERO, 3});
    EXPECT_TRUE(Child(VN_UNLOCK_HERO_CHILD_BOX)) << "the refusal's box";
    EXPECT_TRUE(Enabled(VN_UNLOCK_HERO_CHILD_UNLOCK));

    Press(VN_UNLOCK_HERO_CHILD_UNLOCK);
    // The outcome names the service but no hero, so the page has to remember which hero it asked
    // for in order to mark the entry.
    Broadcast(UI_MSG_CHAR_TRANSACTION_DONE, {CHAR_TRANSACTION_UNLOCK_HERO});
    EXPECT_EQ(GmCoded(TextEncodeId(1076)), CtlTestCodedText(EntryPrice(hero)));
    EXPECT_FALSE(Enabled(VN_UNLOCK_HERO_CHILD_UNLOCK)) << "owned now";
    EXPECT_TRUE(FrameIsValid(m_window)) << "the window stays open";
}

}  // namespace

namespace {

// Upgrade components and what else a server may put in an item unlock list.
constexpr uint32_t RUNE = 501, INSCRIPTION = 502, SWORD = 503, ODD = 504, RUNE_DONE = 505;

// Builds an item in the item client from two rows, the record first and then the detail that
// refers to it. The target type and the unlock cost are carried as modifiers, which is where the
// page finds them. Items of type 8 are upgrade components; a cost of 0 leaves nothing to unlock.
void Component(uint32_t item, uint32_t type, uint32_t target, uint32_t cost) {
    // The id sits above the value in a single word, so a value has to stay below the shift or it
    // would alter the id.
    auto modifier = [](uint32_t id, uint32_t value) { return id << ITEM_MODIFIER_ID_SHIFT | value; };
    Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0, type, 0, 0, 1, ITEM_ELEMENT_NONE, 0, 0});
    Row(ItemMsgDetail{ITEM_MSG_DETAIL, item, ITEM_FORMULA_NONE, ITEM_MODIFIER_CLASS_NONE, {}, 2,
                      {modifier(ITEM_MODIFIER_TARGET_TYPE, target), modifier(ITEM_MODIFIER_UNLOCK_COST, cost)}});
}

// The result and the kind are separate answers. An item that is no component, or is unknown,
// returns true with the kind NONE; a component whose target type has no kind returns false. Target
// 0 gives the plain item kind, and 2, 24 and 41 the targeted one.
TEST_F(VnPageTest, ItemUnlockKindsFollowTheTargetTypeAndOtherTypesHaveNone) {
    const struct {
        uint32_t type, target;
        bool     known;
        uint32_t kind;
    } cases[] = {
        {2, 0, true, VN_UNLOCK_KIND_NONE},             // no component
        {8, 0, true, VN_UNLOCK_KIND_ITEM},
        {8, 2, true, VN_UNLOCK_KIND_ITEM_TARGETED},
        {8, 24, true, VN_UNLOCK_KIND_ITEM_TARGETED},
        {8, 41, true, VN_UNLOCK_KIND_ITEM_TARGETED},
        {8, 3, false, VN_UNLOCK_KIND_NONE},
        {8, 34, false, VN_UNLOCK_KIND_NONE},
    };
    for (const auto& c : cases) {
        // The same item id is reused, so each row replaces the type and modifiers of the row
        // before.
        Component(RUNE, c.type, c.target, 10);
        // 99 is no expected kind, so the check shows that the kind is written even when the
        // function returns false.
        uint32_t kind = 99;
        EXPECT_EQ(c.known, VnUnlockItemKind(RUNE, &kind)) << c.type << "/" << c.target;
        EXPECT_EQ(c.kind, kind) << c.type << "/" << c.target;
    }
    uint32_t kind = 99;
    EXPECT_TRUE(VnUnlockItemKind(999, &kind)) << "an unknown item";
    EXPECT_EQ((uint32_t)VN_UNLOCK_KIND_NONE, kind);
}

TEST_F(VnPageTest, AnItemSectionOpensForAnyAndTheOwnProfessionOnly) {
    // 0 stands for any profession, 3 is the character's own and 5 a foreign one, whose section
    // starts closed.
    for (uint32_t profession : {0u, 3u, 5u}) {
        // The section receives the address of the loop variable, which stays valid because the
        // frame is destroyed within the same iteration.
        uint32_t section = FrameCreate(0, 0x300, 80, VnUnlockItemSectionProc, &profession, L"Section");
        const uint32_t items = FrameGetChild(section, VN_UNLOCK_ITEM_SECTION_ITEMS);
        ASSERT_TRUE(FrameGetChild(section, VN_UNLOCK_ITEM_SECTION_HEADER)) << profession;
        EXPECT_EQ(profession != 5, FrameIsShown(items) != 0) << profession << ": the character's is 3";
        // Sends the opposite of the starting state, 1 to open the closed section and 0 to close
        // the others, so each section is seen in both states.
        FrameNotifyParent(FrameGetChild(section, VN_UNLOCK_ITEM_SECTION_HEADER), UICTLGROUPHEADER_NOTIFY_OPEN,
                          profession == 5 ? 1 : 0, 0);
        EXPECT_EQ(profession == 5, FrameIsShown(items) != 0) << profession << " toggled";
        FrameDestroy(section);
    }
}

// Opens the item unlock page over five known items, each covering one case: RUNE can be bought,
// INSCRIPTION and RUNE_DONE have no cost left, SWORD is no component and ODD has a target type
// without a kind. Lists name items by id, so the items have to exist before a list arrives.
class VnUnlockItemTest : public VnPageTest {
protected:
    void SetUp() override {
        VnPageTest::SetUp();
        Component(RUNE, 8, 0, 100);
        Component(INSCRIPTION, 8, 27, 0);
        Component(SWORD, 2, 0, 100);
        Component(ODD, 8, 3, 100);
        Component(RUNE_DONE, 8, 0, 0);
        const VnPageDescriptor d = {CHAR_TRANSACTION_UNLOCK_ITEM, TRAINER, 0, 1};
        FrameSendMsg(m_window, VN_MSG_OFFER, (void*)&d, nullptr);
        ASSERT_TRUE(Page());
    }
    void List(std::vector<uint32_t> items) {
        // Mirrors the broadcast's layout: the service, the count and a pointer that is valid
        // during the call only.
        struct {
            uint32_t        service, count;
            const uint32_t* items;
        } msg = {CHAR_TRANSACTION_UNLOCK_ITEM, (uint32_t)items.size(), items.data()};
        FrameBroadcastMsg(UI_MSG_CHAR_TRANSACTION_ITEMS, &msg, nullptr);
    }
    // The sections are keyed by code inside the list's scrolled page. 0 means there is no such
    // section, as after the list has been emptied.
    uint32_t Section(uint32_t code) const {
        return CtlFrameListGetItemFrameId(CtlViewGetPage(Child(VN_UNLOCK_ITEM_CHILD_LIST)), code);
    }
    uint32_t Items() const { return FrameGetChild(Section(0), VN_UNLOCK_ITEM_SECTION_ITEMS); }
    // Walks the child frames in sibling order, so the result shows the order of the entries as
    // well as their presence. A child's code is its item id.
    std::vector<uint32_t> Listed() const {
        std::vector<uint32_t> codes;
        for (uint32_t c = FrameGetRelative(Items(), FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(Items(), FRAME_REL_NEXT_SIBLING, c))
            codes.push_back(FrameGetChildCode(c));
        return codes;
    }
    // Hides the base class's Press, which takes a button code of the same type. Use PressButton
    // for the page's buttons; a plain Press in these tests chooses an item.
    void Press(uint32_t item) {
        FrameNotifyParent(CtlFrameListGetItemFrameId(Items(), item), VN_ITEM_NOTIFY_PRESSED, 0, 0);
    }
    void PressButton(uint32_t code) { VnPageTest::Press(code); }
    uint32_t Detail() const { return Child(VN_UNLOCK_ITEM_CHILD_DETAIL); }
    // The unlock requests sent: the item received.
    std::vector<uint32_t> Unlocks() const {
        std::vector<uint32_t> out;
        for (const GcTestRecord& r : m_char->SentOf(83)) {
            EXPECT_EQ(CHAR_TRANSACTION_UNLOCK_ITEM, r.U32(4));
            EXPECT_EQ(0u, r.U32(8)) << "no gold";
            EXPECT_EQ(0u, r.U32(12)) << "nothing given";
            EXPECT_EQ(1u, r.U32(104)) << "one item received";
            out.push_back(r.U32(108));
        }
        return out;
    }
};

TEST_F(VnUnlockItemTest, ATypeButtonAsksForItsComponentsAndOnlyKnownComponentsAreListed) {
    EXPECT_TRUE(Actions().empty()) << "no request of its own";
    EXPECT_EQ(1u, CtlBtnGetChecked(Child(VN_UNLOCK_ITEM_CHILD_FIRST_TYPE)));
    // Section 0 has a header exactly when its first item has no target type.
    const struct {
        std::vector<uint32_t> items;
        bool                  header;
    } cases[] = {
        {{RUNE, SWORD, INSCRIPTION, ODD}, true},
        {{INSCRIPTION, ODD, RUNE, SWORD}, false},
    };
    for (const auto& c : cases) {
        List(c.items);
        ASSERT_TRUE(Section(0));
        EXPECT_EQ(c.header, FrameGetChild(Section(0), VN_UNLOCK_ITEM_SECTION_HEADER) != 0);
        // The expected list keeps the order in which the items were sent, so both the filter and
        // the order are checked.
        std::vector<uint32_t> listed = Listed(), expected;
        for (uint32_t item : c.items)
            if (item == RUNE || item == INSCRIPTION)
                expected.push_back(item);
        EXPECT_EQ(expected, listed) << "no sword, no component for type 3";
    }
    FrameNotifyParent(Child(VN_UNLOCK_ITEM_CHILD_FIRST_TYPE + 1), CTLBTN_NOTIFY_CHECKED, 0, 0);
    // A component type's request carries its target type in the low bits, here 27.
    EXPECT_EQ(std::vector<uint32_t>{VN_UNLOCK_ITEM_ACTION | 27u}, Actions());
    EXPECT_FALSE(Section(0)) << "emptied before the answer";
}

TEST_F(VnUnlockItemTest, PricesFreeUnlocksAndTheUnlockedForm) {
    List({RUNE, INSCRIPTION});
    const uint32_t price = Child(VN_UNLOCK_ITEM_CHILD_PRICE), unlock = VN_UNLOCK_ITEM_CHILD_UNLOCK;
    // Its unlock cost is 0, so the page shows the tag in the detail and hides the price.
    Press(INSCRIPTION);
    // The detail panel answers this query with the id of the item it shows.
    EXPECT_EQ(INSCRIPTION, UiCtlQuery74(Detail()));
    EXPECT_TRUE(FrameIsShown(Detail()));
    EXPECT_FALSE(FrameIsShown(price)) << "nothing left to unlock";
    EXPECT_TRUE(FrameIsShown(FrameGetChild(Detail(), VN_UNLOCK_ITEM_ENTRY_TAG)));
    EXPECT_FALSE(Enabled(unlock));

    Stats(99, 0, 0);
    Press(RUNE);
    EXPECT_TRUE(FrameIsShown(price));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Detail(), VN_UNLOCK_ITEM_ENTRY_TAG)));
    EXPECT_FALSE(Enabled(unlock)) << "99 of 100 points";
    Stats(100, 0, 0);
    EXPECT_TRUE(Enabled(unlock));
    // The points drop to 0 before the free unit is given, so it alone can enable the button. RUNE
    // has target type 0 and so the kind that prefers type 0.
    Stats(0, 0, 0);
    Free(1, 0, 0);
    FrameBroadcastMsg(UI_MSG_ACCOUNT_FEATURE_CHANGED, nullptr, nullptr);
    // Choosing another item and coming back makes the page judge RUNE afresh with the free unit in
    // place.
    Press(INSCRIPTION);
    Press(RUNE);
    EXPECT_TRUE(Enabled(unlock)) << "a free unlock of the kind needs no points";
}

TEST_F(VnUnlockItemTest, AnUnlockIsSentOnceAndTheReplacedEntryKeepsPlaceAndSelection) {
    Stats(500, 0, 0);
    List({INSCRIPTION, RUNE});
    // A further component that will later replace INSCRIPTION; it has to be known to the item
    // client before that message names it.
    Component(INSCRIPTION + 100, 8, 27, 0);
    Broadcast(UI_MSG_CHAR_TRANSACTION_ITEMS, {});   // a list for no service: ignored
    Press(RUNE);
    PressButton(VN_UNLOCK_ITEM_CHILD_UNLOCK);
    EXPECT_EQ(std::vector<uint32_t>{RUNE}, Unlocks());
    EXPECT_FALSE(Enabled(VN_UNLOCK_ITEM_CHILD_UNLOCK)) << "pending";

    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_UNLOCK_ITEM, 3});
    EXPECT_TRUE(Child(VN_UNLOCK_ITEM_CHILD_BOX)) << "the refusal's box";
    EXPECT_TRUE(Enabled(VN_UNLOCK_ITEM_CHILD_UNLOCK));
    // After the refusal nothing is pending, so the double press may send a second request. The
    // list below holds both because it accumulates.
    FrameNotifyParent(CtlFrameListGetItemFrameId(Items(), RUNE), VN_ITEM_NOTIFY_DOUBLE, 0, 0);
    EXPECT_EQ((std::vector<uint32_t>{RUNE, RUNE}), Unlocks()) << "a double press unlocks";

    Broadcast(UI_MSG_CHAR_TRANSACTION_DONE, {CHAR_TRANSACTION_UNLOCK_ITEM});
    // The words are the service, the old item and the new one. The outcome before it names no
    // item, so it is this message that changes the entry.
    Broadcast(UI_MSG_CHAR_TRANSACTION_ITEM_REPLACED, {CHAR_TRANSACTION_UNLOCK_ITEM, RUNE, RUNE_DONE});
    EXPECT_EQ((std::vector<uint32_t>{INSCRIPTION, RUNE_DONE}), Listed());
    EXPECT_EQ(RUNE_DONE, UiCtlQuery74(Detail())) << "still selected, in the detail";
    EXPECT_FALSE(Enabled(VN_UNLOCK_ITEM_CHILD_UNLOCK)) << "nothing left to unlock";
    // This time the replaced entry is not the selected one and stands first, which shows that the
    // new entry takes the old place instead of going to the end.
    Broadcast(UI_MSG_CHAR_TRANSACTION_ITEM_REPLACED, {CHAR_TRANSACTION_UNLOCK_ITEM, INSCRIPTION, INSCRIPTION + 100});
    EXPECT_EQ((std::vector<uint32_t>{INSCRIPTION + 100, RUNE_DONE}), Listed()) << "the first keeps the first place";
    EXPECT_TRUE(FrameIsValid(m_window)) << "the window stays open";
}

TEST_F(VnUnlockItemTest, OnAShortPageTheSummaryGoesBeforeTheDetail) {
    Free(1, 0, 0);
    FrameBroadcastMsg(UI_MSG_ACCOUNT_FEATURE_CHANGED, nullptr, nullptr);
    List({RUNE});
    Press(RUNE);
    const uint32_t summary = Child(VN_UNLOCK_ITEM_CHILD_SUMMARY);
    // 0 means that the panel was never hidden; otherwise the value is the greatest height at which
    // it was.
    float summaryGone = 0, detailGone = 0;
    // Shrinks the page one unit at a time from a height where both panels fit, so the order in
    // which they give way can be read from the two heights.
    for (float height = 900; height >= 100; height -= 1) {
        FrameSizeMsg msg = {500, height, {}};
        FrameMsgDispatch(FrameLookup(Page()), FRAME_MSG_SIZE, &msg, nullptr);
        if (height == 900) {
            EXPECT_TRUE(FrameIsShown(summary));
            EXPECT_TRUE(FrameIsShown(Detail()));
        }
        if (!summaryGone && !FrameIsShown(summary))
            summaryGone = height;
        if (!detailGone && !FrameIsShown(Detail()))
            detailGone = height;
    }
    // The summary has to vanish at a greater height than the detail, and the detail has to vanish
    // at some height as well, or the first comparison would pass without testing it.
    EXPECT_GT(summaryGone, detailGone);
    EXPECT_GT(detailGone, 0);
}

}  // namespace
