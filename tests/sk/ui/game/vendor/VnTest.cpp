// The vendor window on the frame tests' root: the refusal texts, the
// quantity rule and editor, the merchant's prices and limits, the window's
// pages in arrival order with the tab change reaching every page and a
// page's close ending the window, and the buy page driven by its list and
// buttons over the item client's own rows, sending on a recording character
// client.
#include "../GmTestWindows.h"
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliTypes.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/vendor/VnBuy.h"
#include "sk/ui/game/vendor/VnItem.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The pages not built yet, as recording pages: each notes its creation
// (service word of its descriptor) and every class message 70 it receives.
namespace {

struct PageSeen {
    uint32_t service, tabChanges;
};
std::map<uint32_t, PageSeen> s_pages;   // by page frame

uint32_t RecordingPage(uint32_t service, const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        const VnPageDescriptor* d = param ? *(const VnPageDescriptor* const*)param : nullptr;
        s_pages[hdr->frameId] = PageSeen{d ? d->service : 0xFFFFFFFFu, 0};
        EXPECT_EQ(service, d ? d->service : 0xFFFFFFFFu);
    }
    if (hdr->msgId == VN_MSG_OFFER)
        ++s_pages[hdr->frameId].tabChanges;
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

}  // namespace

#define RECORDING_PAGE(proc, service)                                      \
    uint32_t proc(const FrameMsgHdr* hdr, void* param, void* result) {   \
        return RecordingPage(service, hdr, param, result);                \
    }
RECORDING_PAGE(VnAcctNameSetProc, CHAR_TRANSACTION_ACCOUNT_NAME)
RECORDING_PAGE(VnCollectProc, CHAR_TRANSACTION_COLLECT)
RECORDING_PAGE(VnCraftProc, CHAR_TRANSACTION_CRAFT)
RECORDING_PAGE(VnCustomizeProc, CHAR_TRANSACTION_CUSTOMIZE)
RECORDING_PAGE(VnGuildAddServiceProc, CHAR_TRANSACTION_GUILD_ADD_SERVICE)
RECORDING_PAGE(VnGuildAdjustFactionProc, CHAR_TRANSACTION_GUILD_ADJUST_FACTION)
RECORDING_PAGE(VnGuildRegisterProc, CHAR_TRANSACTION_GUILD_REGISTER)
RECORDING_PAGE(VnGuildTabardProc, CHAR_TRANSACTION_GUILD_TABARD)
RECORDING_PAGE(VnSellProc, CHAR_TRANSACTION_SELL)
RECORDING_PAGE(VnTradeBuyProc, CHAR_TRANSACTION_TRADE_BUY)
RECORDING_PAGE(VnTradeSellProc, CHAR_TRANSACTION_TRADE_SELL)
RECORDING_PAGE(VnUnlockItemProc, CHAR_TRANSACTION_UNLOCK_ITEM)

namespace {

TEST(VnResult, RefusalTextsByReasonAndForReasonTwoByService) {
    const struct {
        uint32_t service, reason, text;
    } cases[] = {
        {1, 1, 58771}, {0, 2, 58770}, {8, 2, 1033}, {5, 2, 1084}, {1, 2, 1084}, {1, 3, 1083}, {1, 5, 1085},
        {1, 6, 1086},  {1, 7, 1088},  {1, 8, 1089}, {1, 9, 1087}, {1, 10, 1055}, {1, 11, 1064}, {1, 12, 1035},
        {1, 14, 1034}, {1, 15, 1091}, {1, 17, 1090}, {1, 18, 1092}, {1, 19, 1093},
        {1, 0, 1084},  {1, 4, 1084},  {1, 13, 1084}, {1, 16, 1084}, {1, 20, 1084}, {8, 0xFFFFFFFF, 1084},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, VnTransactionGetErrorTextId(c.service, c.reason)) << c.service << ", " << c.reason;
}

TEST(VnResult, AnOutcomeCountsOnlyForItsServiceWhilePending) {
    CVnPending pending(CHAR_TRANSACTION_BUY);
    const uint32_t buy[2] = {CHAR_TRANSACTION_BUY, 3}, sell[2] = {CHAR_TRANSACTION_SELL, 3};
    EXPECT_FALSE(pending.Take(buy)) << "nothing pending";
    pending.Set();
    EXPECT_FALSE(pending.Take(sell)) << "another service";
    EXPECT_FALSE(pending.Take(nullptr));
    EXPECT_TRUE(pending.Take(buy));
    EXPECT_FALSE(pending.Take(buy)) << "the first outcome cleared it";
}

TEST(VnQuantity, TheValueKeptForAWantedOne) {
    const struct {
        uint32_t wanted, step, maximum, kept;
    } cases[] = {
        {25, 1, 10, 10}, {0, 1, 10, 1},  {7, 1, 10, 7},   {11, 5, 50, 10}, {3, 5, 50, 5},
        {60, 5, 52, 52}, {9, 0, 10, 9},  {0, 0, 10, 1},   {0xFFFFFFFF, 1, 250, 250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kept, VnQuantityClamp(c.wanted, c.step, c.maximum))
            << c.wanted << " by " << c.step << " up to " << c.maximum;
}

TEST(VnBuyPrices, UnitPricesRoundHalfToEvenAndLimitsFollowThePurse) {
    const struct {
        uint32_t value;
        float    factor;
        uint32_t unit;
    } prices[] = {{33, 1.5f, 99}, {5, 0.25f, 2}, {7, 0.25f, 4}, {0, 1.5f, 0}, {100, 1.0f, 200}};
    for (const auto& p : prices) {
        uint32_t unit = 1234;
        EXPECT_TRUE(VnBuyUnitPrice(1, p.value, p.factor, &unit));
        EXPECT_EQ(p.unit, unit) << p.value << " x " << p.factor;
    }
    uint32_t unit = 1234;
    EXPECT_FALSE(VnBuyUnitPrice(1, 4194303, 1.0f, &unit)) << "twice the value passes the range";
    EXPECT_EQ(0u, unit);
    EXPECT_FALSE(VnBuyUnitPrice(1, 0xFFFFFFFF, 1.5f, &unit));
    EXPECT_TRUE(VnBuyUnitPrice(1, 2097151, 1.0f, &unit));
    EXPECT_EQ(4194302u, unit);

    const struct {
        uint32_t unit, gold;
        bool     stackable;
        uint32_t maximum;
    } limits[] = {
        {99, 1000, true, 10}, {99, 50, true, 1}, {0, 0, true, 250}, {0, 0, false, 10},
        {1, 100000, false, 10}, {1, 100000, true, 250}, {3, 20, true, 6},
    };
    for (const auto& l : limits)
        EXPECT_EQ(l.maximum, VnBuyMaxQuantity(l.unit, l.gold, l.stackable)) << l.unit << " from " << l.gold;

    uint32_t total = 0;
    EXPECT_TRUE(VnPriceTotal(4194303, 250, &total));
    EXPECT_EQ(4194303u * 250u, total);
    EXPECT_FALSE(VnPriceTotal(0x10000, 0x10000, &total));
}

// --- Frames ------------------------------------------------------------------------------------

std::vector<FrameNotifyMsg> s_notes;
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param)
        s_notes.push_back(*(const FrameNotifyMsg*)param);
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

class VnQuantityTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        s_notes.clear();
        m_parent = FrameCreate(0, 0, 1, ParentProc, nullptr, nullptr);
        const VnQuantityCreate create = {1, 10, 1};
        m_editor = FrameCreate(m_parent, 0, 5, VnQuantityProc, &create, nullptr);
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        GmViewFrameTest::TearDown();
    }
    uint32_t     Edit() const { return FrameGetChild(m_editor, VN_QUANTITY_CHILD_EDIT); }
    std::wstring Shown() const {
        wchar_t text[16] = {};
        CtlEditGetText(Edit(), 16, text);
        return text;
    }
    void Type(const wchar_t* text) {
        CtlEditSetText(Edit(), text);
        FrameNotifyParent(Edit(), CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    void Spin(uint32_t notifyId) { FrameNotifyParent(FrameGetChild(m_editor, VN_QUANTITY_CHILD_SPINNER), notifyId, 0, 0); }
    std::vector<uint32_t> Told() const {
        std::vector<uint32_t> values;
        for (const FrameNotifyMsg& n : s_notes)
            if (n.childCode == 5 && n.notifyId == VN_QUANTITY_NOTIFY_CHANGED)
                values.push_back((uint32_t)n.param);
        return values;
    }

    uint32_t m_parent = 0, m_editor = 0;
};

TEST_F(VnQuantityTest, TypedTextIsClampedAndRewrittenWhenTheFocusLeaves) {
    EXPECT_EQ(L"1", Shown());
    Type(L"25");
    EXPECT_EQ(10u, UiCtlQuery70(m_editor));
    EXPECT_EQ(std::vector<uint32_t>{10}, Told());
    EXPECT_EQ(L"25", Shown()) << "left as typed while editing";
    FrameNotifyParent(Edit(), CTLEDIT_NOTIFY_FOCUS_LOST, 0, 0);
    EXPECT_EQ(L"10", Shown());

    for (const wchar_t* text : {L"0", L"", L"abc"}) {
        Type(text);
        EXPECT_EQ(1u, UiCtlQuery70(m_editor)) << "the step";
    }
    EXPECT_EQ((std::vector<uint32_t>{10, 1}), Told()) << "told once per change";
}

TEST_F(VnQuantityTest, SpinnerStopsAtItsBoundsAndTheMaximumClampsSilently) {
    Spin(VN_QUANTITY_SPIN_DOWN);
    EXPECT_EQ(1u, UiCtlQuery70(m_editor));
    EXPECT_TRUE(Told().empty()) << "no change at the bottom";
    UiCtlSend73(m_editor, 10);
    EXPECT_EQ(L"10", Shown());
    Spin(VN_QUANTITY_SPIN_UP);
    EXPECT_TRUE(Told().empty()) << "no change at the top";
    Spin(VN_QUANTITY_SPIN_DOWN);
    EXPECT_EQ(std::vector<uint32_t>{9}, Told());
    EXPECT_EQ(L"9", Shown());

    s_notes.clear();
    UiCtlSend73(m_editor, 7);
    UiCtlSend72(m_editor, 3);
    EXPECT_EQ(3u, UiCtlQuery70(m_editor));
    EXPECT_EQ(L"3", Shown());
    UiCtlSend72(m_editor, 10);
    EXPECT_EQ(3u, UiCtlQuery70(m_editor)) << "raising the maximum keeps the value";
    EXPECT_TRUE(Told().empty()) << "set by the page, not chosen by the user";
}

// The window and its pages, over the item client's rows and a recording
// character client.
constexpr uint32_t INVENTORY = 7, AGENT = GmTestControlled::AGENT, MERCHANT = 96;
constexpr uint32_t BREAD = 0x6001, ARROWS = 0x6002, SHIELD = 0x6003;

template <typename T>
void Row(const T& row) {
    ItemCliDispatchRow(&row, nullptr);
}

CharCliSession s_session;

class VnWindowTest : public GmViewFrameTest {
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
        m_char->Clear();
        s_pages.clear();
        ItemCliReset();
        ItemCliSetBroadcastProc([](uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); });
        Row(ItemMsgInventory{ITEM_MSG_INVENTORY, AGENT, INVENTORY, 1});
        Item(BREAD, 33, ITEM_FLAG_STACKABLE);
        Item(ARROWS, 5, ITEM_FLAG_STACKABLE);
        Item(SHIELD, 4000000, 0);
        Gold(1000);
        m_window = FrameCreate(0, 0, 72, VnFrameProc, nullptr, L"Vendor");
        FrameSetRect(m_window, {0, 0}, {400, 500});
    }
    void TearDown() override {
        if (FrameIsValid(m_window))
            FrameDestroy(m_window);
        ItemCliSetBroadcastProc(nullptr);
        ItemCliReset();
        m_char->Leave();
        m_instance.reset();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    static void Item(uint32_t item, uint32_t value, uint32_t flags) {
        Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0, 21, 0, 0, 1, ITEM_ELEMENT_NONE, flags, 0});
        Row(ItemMsgValue{ITEM_MSG_VALUE, item, value});
    }
    static void Gold(uint32_t gold) { Row(ItemMsgGold{ITEM_MSG_GOLD, INVENTORY, gold, 0}); }
    void Offer(uint32_t service, uint32_t fresh = 0) {
        const VnPageDescriptor d = {service, MERCHANT, 0, fresh};
        FrameSendMsg(m_window, VN_MSG_OFFER, (void*)&d, nullptr);
    }
    void OfferBuy() {
        const uint32_t   items[] = {BREAD, ARROWS, SHIELD, BREAD};
        const VnBuyOffer offer = {{CHAR_TRANSACTION_BUY, MERCHANT, 0, 1}, 1.5f, 4, items};
        FrameSendMsg(m_window, VN_MSG_OFFER, (void*)&offer, nullptr);
    }
    uint32_t Pages() const { return FrameGetChild(m_window, VN_CHILD_PAGES); }
    uint32_t Page(int32_t code) const { return CtlPageGetPageFrame(Pages(), code); }
    uint32_t TabChanges(int32_t code) const {
        auto it = s_pages.find(Page(code));
        return it == s_pages.end() ? 0xFFFFFFFF : it->second.tabChanges;
    }
    void Broadcast(uint32_t msgId, std::vector<uint32_t> words) { FrameBroadcastMsg(msgId, words.data(), nullptr); }

    std::unique_ptr<GmTestControlled> m_char;
    std::unique_ptr<GmTestInstance>   m_instance;
    uint32_t                          m_window = 0;
};

TEST_F(VnWindowTest, OffersAddPagesInOrderAndATabChangeReachesEveryPage) {
    Offer(CHAR_TRANSACTION_SELL, 1);
    Offer(CHAR_TRANSACTION_CRAFT);
    Offer(CHAR_TRANSACTION_TRADE_BUY);
    Offer(CHAR_TRANSACTION_NONE);   // no page
    Offer(17);                      // past the table
    ASSERT_TRUE(Page(0) && Page(1) && Page(2));
    EXPECT_FALSE(Page(3)) << "services 7 and 17 add nothing";
    EXPECT_EQ(CHAR_TRANSACTION_SELL, s_pages[Page(0)].service);
    EXPECT_EQ(CHAR_TRANSACTION_CRAFT, s_pages[Page(1)].service);
    EXPECT_EQ(CHAR_TRANSACTION_TRADE_BUY, s_pages[Page(2)].service);
    EXPECT_EQ(0, CtlPageGetCurrentPage(Pages())) << "the first page shows";
    EXPECT_EQ(0u, TabChanges(0)) << "shown without a notification";

    FrameNotifyParent(FrameGetChild(Pages(), CtlPageButtonCode(2)), CTLBTN_NOTIFY_CLICKED, 0, 0);
    for (int32_t code = 0; code < 3; ++code)
        EXPECT_EQ(1u, TabChanges(code)) << "page " << code;

    FrameNotifyParent(Page(1), VN_NOTIFY_CLOSE, 0, 0);
    EXPECT_FALSE(FrameIsValid(m_window)) << "a page's close ends the window";
}

class VnBuyTest : public VnWindowTest {
protected:
    void SetUp() override {
        VnWindowTest::SetUp();
        OfferBuy();
        m_page = Page(0);
        ASSERT_TRUE(m_page);
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_page, code); }
    uint32_t List() const { return CtlViewGetPage(Child(2)); }
    uint32_t Detail() const { return Child(4); }
    uint32_t Quantity() const { return FrameGetChild(Detail(), 5); }
    bool     BuyEnabled() const { return FrameIsEnabled(Child(0)) != 0; }
    void     Press(uint32_t code) { FrameNotifyParent(Child(code), CTLBTN_NOTIFY_CLICKED, 0, 0); }
    std::vector<uint32_t> Listed() const {
        std::vector<uint32_t> codes;
        for (uint32_t c = FrameGetRelative(List(), FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(List(), FRAME_REL_NEXT_SIBLING, c))
            codes.push_back(FrameGetChildCode(c));
        return codes;
    }
    // The buy requests sent: {gold given, item received, quantity}.
    std::vector<std::vector<uint32_t>> Buys() const {
        std::vector<std::vector<uint32_t>> out;
        for (const GcTestRecord& r : m_char->SentOf(83)) {
            EXPECT_EQ(CHAR_TRANSACTION_BUY, r.U32(4));
            EXPECT_EQ(0u, r.U32(12)) << "nothing given";
            EXPECT_EQ(1u, r.U32(104)) << "one item received";
            out.push_back({r.U32(8), r.U32(108), (uint32_t)(uint8_t)r.bytes[176]});
        }
        return out;
    }

    uint32_t m_page = 0;
};

TEST_F(VnBuyTest, TheSelectedItemIsBoughtWithItsTotalAndTheFirstOutcomeIsThePages) {
    EXPECT_EQ((std::vector<uint32_t>{BREAD, ARROWS, SHIELD}), Listed()) << "in order, once each";
    EXPECT_TRUE(FrameIsShown(Detail())) << "the list selects its first entry";
    EXPECT_EQ(BREAD, UiCtlQuery74(Detail()));

    CtlFrameListSelect(List(), ARROWS);
    CtlFrameListSelect(List(), BREAD);
    EXPECT_TRUE(FrameIsShown(Detail()));
    EXPECT_EQ(BREAD, UiCtlQuery74(Detail()));
    EXPECT_TRUE(BuyEnabled()) << "99 gold of 1000";
    EXPECT_TRUE(FrameIsShown(Quantity()));
    UiCtlSend73(Quantity(), 25);
    EXPECT_EQ(10u, UiCtlQuery70(Quantity())) << "1000 / 99";
    UiCtlSend73(Quantity(), 3);
    Press(0);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{297, BREAD, 3}}), Buys());

    // Outcomes for another service, or none pending, leave the page alone.
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_SELL, 3});
    EXPECT_FALSE(Child(7));
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_BUY, 3});
    EXPECT_TRUE(Child(7)) << "the refusal's box";
    FrameDestroy(Child(7));
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_BUY, 3});
    EXPECT_FALSE(Child(7)) << "nothing pending any more";

    Gold(50);
    EXPECT_FALSE(BuyEnabled()) << "the purse no longer holds the total";
    EXPECT_EQ(1u, UiCtlQuery70(Quantity()));
    EXPECT_FALSE(FrameIsShown(Quantity())) << "one at most";

    EXPECT_TRUE(CtlFrameListGetSelection(List()).hasSelection);
    CtlFrameListClearSelection(List());
    EXPECT_FALSE(CtlFrameListGetSelection(List()).hasSelection);
    EXPECT_FALSE(FrameIsShown(Detail()));
    EXPECT_EQ(0u, UiCtlQuery74(Detail()));
    EXPECT_FALSE(BuyEnabled());
}

TEST_F(VnBuyTest, APressSelectsAnEntryAndADoubleClickBuysIt) {
    uint32_t entry = CtlFrameListGetItemFrameId(List(), ARROWS);
    FrameMsgDispatch(FrameLookup(entry), FRAME_MSG_MOUSE_FOCUS, (void*)(uintptr_t)1, nullptr);   // hovered first
    FrameMouseMsg press = {0, 0, 10, 10, 1, 1, 0};
    FrameMsgDispatch(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_EQ(ARROWS, UiCtlQuery74(Detail()));
    press.doubleClick = 1;
    FrameMsgDispatch(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{15, ARROWS, 1}}), Buys());
}

TEST_F(VnBuyTest, AnItemWithoutARepresentablePriceCannotBeBought) {
    CtlFrameListSelect(List(), SHIELD);
    EXPECT_FALSE(BuyEnabled()) << "4000000 x 1.5 x 2 is past the price range";
    FrameSendMsg(Child(0), CTLBTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(m_char->SentOf(83).empty());

    CtlFrameListSelect(List(), ARROWS);
    EXPECT_TRUE(BuyEnabled()) << "5 x 1.5 x 2 = 15";
    Press(1);
    EXPECT_FALSE(FrameIsValid(m_window)) << "Exit closes the window";
}

}  // namespace
