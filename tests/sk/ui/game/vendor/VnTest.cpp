// The vendor window on the frame tests' root: the refusal texts, the
// quantity rule and editor, the merchant's prices and limits, the window's
// pages in arrival order with the tab change reaching every page and a
// page's close ending the window, and the buy page driven by its list and
// buttons over the item client's own rows, sending on a recording character
// client.
#include "../GmTestWindows.h"
#include "../GmViewTestBase.h"

#include "base/rtl/Array.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlView.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/frame/FrPrivate.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliTypes.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/vendor/VnBagPref.h"
#include "sk/ui/game/vendor/VnBuy.h"
#include "sk/ui/game/vendor/VnCollect.h"
#include "sk/ui/game/vendor/VnCraft.h"
#include "sk/ui/game/vendor/VnFilterBtn.h"
#include "sk/ui/game/vendor/VnInventory.h"
#include "sk/ui/game/vendor/VnSell.h"
#include "sk/ui/game/vendor/VnTrade.h"
#include "sk/ui/game/vendor/VnItem.h"
#include "engine/text/Text.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The pages' tab-change notices (class message 70), counted by a class the
// tests add on top of each page.
namespace {

// Keyed by frame id, not page code, so TabChanges has to turn a code into its frame before the
// lookup. VnWindowTest::SetUp clears the map, which keeps counts of an earlier test's frames out
// of the next one.
std::map<uint32_t, uint32_t> s_tabChanges;   // by page frame

// The notice is counted and then still handed on through FrameDefProc, as are messages of other
// kinds, so adding the recorder on top of a page watches it without taking anything away from it.
uint32_t TabRecorderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == VN_MSG_OFFER)
        ++s_tabChanges[hdr->frameId];
    return FrameDefProc(hdr, param, result);
}

}  // namespace


// The items' professions, set by the tests (any profession otherwise).
std::map<uint32_t, uint32_t> s_professions;
// Defined outside the anonymous namespace, so it has external linkage and other code linked into
// the test can reach it by name. An item without an entry answers ITEM_PROFESSION_ANY rather than
// 0, because 0 is a profession value of its own that the filter treats differently.
uint32_t ItemCliGetProfession(uint32_t item) {
    auto it = s_professions.find(item);
    return it == s_professions.end() ? ITEM_PROFESSION_ANY : it->second;
}

// The products' formulas with multiplier 1, set by the tests (none otherwise).
std::map<uint32_t, VnFormula> s_formulas;
// An item without a formula gives false and a multiplier of 0 and leaves *out untouched, so a
// caller may read the formula only after a true result.
bool VnCraftGetItemFormula(uint32_t item, VnFormula* out, uint32_t* multiplier) {
    auto it = s_formulas.find(item);
    *multiplier = it == s_formulas.end() ? 0 : 1;
    if (it == s_formulas.end())
        return false;
    *out = it->second;
    return true;
}

// The items' loot definitions and item codes, set by the tests (none otherwise).
std::map<uint32_t, uint32_t> s_lootDefs, s_itemCodes;
// Shared lookup behind the two item client functions below. The out value is written in both
// cases, 0 when the item has no entry, so the return value is what tells a missing entry from a
// stored 0.
bool Definition(const std::map<uint32_t, uint32_t>& table, uint32_t item, uint32_t* out) {
    auto it = table.find(item);
    *out = it == table.end() ? 0 : it->second;
    return it != table.end();
}
bool ItemCliGetLootDef(uint32_t item, uint32_t* definition) { return Definition(s_lootDefs, item, definition); }
bool ItemCliGetItemCode(uint32_t item, uint32_t* code) { return Definition(s_itemCodes, item, code); }


namespace {

// Reason 2 is the one whose text depends on the service: 58770 for service 0, 1033 for service 8,
// and 1084 for services 1 and 5. The last row group covers reasons with no text of their own (0,
// 4, 13, 16, 20 and 0xFFFFFFFF), which fall back to 1084.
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

// The order of the calls is the test. A Take for another service or with a null pointer must
// return false without clearing the pending state, otherwise the matching Take after them would
// fail. The words are {service, reason}, the same layout the transaction failure broadcasts use.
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

// The kept value is a multiple of the step, rounded down but never below one step, and then held
// to the maximum: 11 by 5 gives 10, 3 by 5 gives 5. The maximum wins even when it is no multiple,
// so 60 by 5 up to 52 gives 52. A step of 0 works like 1, so 9 stays 9 and 0 becomes 1.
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

// The unit price is value x factor x 2, rounded once after the doubling: 33 x 1.5 x 2 is exactly
// 99, where rounding 49.5 first would give 100. Halves go to the even neighbour, so 5 x 0.25 x 2 =
// 2.5 becomes 2 and 7 x 0.25 x 2 = 3.5 becomes 4.
TEST(VnBuyPrices, UnitPricesRoundHalfToEvenAndLimitsFollowThePurse) {
    const struct {
        uint32_t value;
        float    factor;
        uint32_t unit;
    } prices[] = {{33, 1.5f, 99}, {5, 0.25f, 2}, {7, 0.25f, 4}, {0, 1.5f, 0}, {100, 1.0f, 200}};
    for (const auto& p : prices) {
        // Starts at a value no row expects, so a price of 0 in the {0, 1.5f} row proves that the
        // function wrote it.
        uint32_t unit = 1234;
        EXPECT_TRUE(VnBuyUnitPrice(1, p.value, p.factor, &unit));
        EXPECT_EQ(p.unit, unit) << p.value << " x " << p.factor;
    }
    uint32_t unit = 1234;
    // A refused price returns false and also resets the out value to 0, so a caller that goes on
    // to show the number does not keep a stale one. 2097151 is accepted further down because
    // doubled it is 4194302.
    EXPECT_FALSE(VnBuyUnitPrice(1, 4194303, 1.0f, &unit)) << "twice the value passes the range";
    EXPECT_EQ(0u, unit);
    EXPECT_FALSE(VnBuyUnitPrice(1, 0xFFFFFFFF, 1.5f, &unit));
    EXPECT_TRUE(VnBuyUnitPrice(1, 2097151, 1.0f, &unit));
    EXPECT_EQ(4194302u, unit);

    // The limit is gold / unit, capped at 250 for stackable items and 10 for others: 1000 / 99
    // gives 10 and 20 / 3 gives 6. A purse too small for a single item still yields 1, so whether
    // the item can be paid for needs a separate check. A unit price of 0 goes straight to the cap
    // instead of dividing.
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
    // 4194303 x 250 = 1048575750 still fits in 32 bits, while 0x10000 x 0x10000 is exactly 2^32
    // and has to be reported as a failure instead of wrapping to 0.
    EXPECT_TRUE(VnPriceTotal(4194303, 250, &total));
    EXPECT_EQ(4194303u * 250u, total);
    EXPECT_FALSE(VnPriceTotal(0x10000, 0x10000, &total));
}

// --- Frames ------------------------------------------------------------------------------------

std::vector<FrameNotifyMsg> s_notes;
// Notifications are copied by value, because the message is only known to exist for the length of
// the call. Messages from FRAME_MSG_EX upward are answered with 0 here and do not reach
// FrameDefProc.
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param)
        s_notes.push_back(*(const FrameNotifyMsg*)param);
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// The editor sits under a plain parent as child 5, with step 1, maximum 10 and a starting value of
// 1. The parent's procedure records what the editor tells its owner, and Told picks the value
// changes out of that by child code and notification id.
class VnQuantityTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        s_notes.clear();
        m_parent = FrameCreate(0, 0, 1, ParentProc, nullptr, nullptr);
        const VnQuantityCreate create = {1, 10, 1};
        m_editor = FrameCreate(m_parent, 0, 5, VnQuantityProc, &create, nullptr);
    }
    // Destroying the parent is enough to take the editor down with it. It has to happen before the
    // base TearDown ends the frame root that both belong to.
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
    // Setting the text and announcing the change are separate steps here: the notification is
    // raised by hand from the edit's frame, which makes the editor read the new text as it would
    // after a keystroke.
    void Type(const wchar_t* text) {
        CtlEditSetText(Edit(), text);
        FrameNotifyParent(Edit(), CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    void Spin(uint32_t notifyId) { FrameNotifyParent(FrameGetChild(m_editor, VN_QUANTITY_CHILD_SPINNER), notifyId, 0, 0); }
    // Values appear in the order they were told, so a repeated or missing notification shows up as
    // a different vector and not just as a different last value.
    std::vector<uint32_t> Told() const {
        std::vector<uint32_t> values;
        for (const FrameNotifyMsg& n : s_notes)
            if (n.childCode == 5 && n.notifyId == VN_QUANTITY_NOTIFY_CHANGED)
                values.push_back((uint32_t)n.param);
        return values;
    }

    uint32_t m_parent = 0, m_editor = 0;
};

// Typing changes the value at once but not the text, so a half-typed number is not rewritten under
// the user. 25 is kept as 10 and told as 10, and the text follows only when the focus leaves.
TEST_F(VnQuantityTest, TypedTextIsClampedAndRewrittenWhenTheFocusLeaves) {
    EXPECT_EQ(L"1", Shown());
    Type(L"25");
    EXPECT_EQ(10u, UiCtlQuery70(m_editor));
    EXPECT_EQ(std::vector<uint32_t>{10}, Told());
    EXPECT_EQ(L"25", Shown()) << "left as typed while editing";
    FrameNotifyParent(Edit(), CTLEDIT_NOTIFY_FOCUS_LOST, 0, 0);
    EXPECT_EQ(L"10", Shown());

    // Zero, empty and non-numeric text all end as the step, 1. The first of them changes the value
    // from 10 to 1 and is told; the other two find 1 already set, which is why Told ends as {10,
    // 1} and not {10, 1, 1, 1}.
    for (const wchar_t* text : {L"0", L"", L"abc"}) {
        Type(text);
        EXPECT_EQ(1u, UiCtlQuery70(m_editor)) << "the step";
    }
    EXPECT_EQ((std::vector<uint32_t>{10, 1}), Told()) << "told once per change";
}

// Message 73 sets the value and message 72 the maximum, both without a notification, so a page can
// adjust the editor without reacting to its own change. Spins are user input and do notify, but
// only if the value really moves.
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
    // Lowering the maximum to 3 pulls the value down from 7 to 3 and rewrites the text. Raising it
    // to 10 again does not bring the 7 back, since the editor keeps only the clamped value.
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

// A template, so one helper hands any of the item client's row structures to the dispatcher. The
// rows act as incoming updates: they fill the client's tables and, once a broadcast procedure is
// set, reach the open pages.
template <typename T>
void Row(const T& row) {
    ItemCliDispatchRow(&row, nullptr);
}

// Handed to CharCliSetSession by address, so it is kept at file scope where it outlives SetUp. It
// begins as a copy of the current session with just the broadcast replaced.
CharCliSession s_session;

// Base of the page fixtures. It puts up an outpost instance, a recording character client and an
// item client with one inventory, three goods and 1000 gold, and then an empty vendor window that
// pages are added to by sending it offers.
class VnWindowTest : public GmViewFrameTest {
protected:
    // The order matters. The character client exists before the frame root and is released after
    // it. The item client is reset before its broadcast is connected, the inventory row comes
    // before the gold that refers to it, and the window is created last, so it opens on complete
    // data.
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        s_session = CharCliGetSession();
        // Routes the character client's broadcasts into the frame tree, with the item client's
        // connected the same way below. Without these the pages would not hear of outcomes or row
        // changes.
        s_session.broadcast = [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); };
        CharCliSetSession(&s_session);
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(12, MISSION_MAP_OUTPOST);
        m_char->Enter();
        // Drops what entering the instance may have recorded, so the SentOf checks see just the
        // requests that the test itself causes.
        m_char->Clear();
        s_tabChanges.clear();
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
        // Some tests end with the window closed by a page, so the handle may already be dead here
        // and has to be checked before it is destroyed.
        if (FrameIsValid(m_window))
            FrameDestroy(m_window);
        // The broadcast is disconnected before the reset, so emptying the tables cannot send
        // messages into frames that are being taken down.
        ItemCliSetBroadcastProc(nullptr);
        ItemCliReset();
        m_char->Leave();
        m_instance.reset();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    // Two rows per item: the record with type, quantity and flags, then the value that refers to
    // the same id. The type is fixed at 21 and the quantity at 1.
    static void Item(uint32_t item, uint32_t value, uint32_t flags) {
        Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0, 21, 0, 0, 1, ITEM_ELEMENT_NONE, flags, 0});
        Row(ItemMsgValue{ITEM_MSG_VALUE, item, value});
    }
    static void Gold(uint32_t gold) { Row(ItemMsgGold{ITEM_MSG_GOLD, INVENTORY, gold, 0}); }
    // As the character client hands it on: the words in a zeroed block.
    void Offer(uint32_t service, uint32_t fresh = 0) {
        // The first four words are the page descriptor every offer begins with, and the fourth is
        // 1 for the first offer of a visit. The remaining words stay zero, so a page that reads
        // past the descriptor finds zeros rather than stray stack contents.
        uint32_t words[16] = {service, MERCHANT, 0, fresh};
        FrameSendMsg(m_window, VN_MSG_OFFER, words, nullptr);
    }
    void OfferBuy() {
        // BREAD is listed twice and the count of 4 includes the repeat. The buy page is expected
        // to show three entries, so the duplicate has to be dropped on the way into the list.
        const uint32_t   items[] = {BREAD, ARROWS, SHIELD, BREAD};
        const VnBuyOffer offer = {{CHAR_TRANSACTION_BUY, MERCHANT, 0, 1}, 1.5f, 4, items};
        FrameSendMsg(m_window, VN_MSG_OFFER, (void*)&offer, nullptr);
    }
    uint32_t Pages() const { return FrameGetChild(m_window, VN_CHILD_PAGES); }
    uint32_t Page(int32_t code) const { return CtlPageGetPageFrame(Pages(), code); }
    // A page without the recorder, or one that has had no notice yet, has no map entry and reads
    // as 0.
    uint32_t TabChanges(int32_t code) const {
        auto it = s_tabChanges.find(Page(code));
        return it == s_tabChanges.end() ? 0 : it->second;
    }
    // The words are taken by value, so the block stays alive for the whole broadcast. For an
    // outcome they are {service, reason}, for a quote {item, price}.
    void Broadcast(uint32_t msgId, std::vector<uint32_t> words) { FrameBroadcastMsg(msgId, words.data(), nullptr); }

    std::unique_ptr<GmTestControlled> m_char;
    std::unique_ptr<GmTestInstance>   m_instance;
    uint32_t                          m_window = 0;
};

// Page codes count the pages actually added, not the offers received. The two offers without a
// page are sent last, so a code 3 would show that one of them had used up a position.
TEST_F(VnWindowTest, OffersAddPagesInOrderAndATabChangeReachesEveryPage) {
    Offer(CHAR_TRANSACTION_GUILD_ADD_SERVICE, 1);
    Offer(CHAR_TRANSACTION_GUILD_REGISTER);
    Offer(CHAR_TRANSACTION_GUILD_TABARD);
    Offer(CHAR_TRANSACTION_NONE);   // no page
    Offer(17);                      // past the table
    ASSERT_TRUE(Page(0) && Page(1) && Page(2));
    EXPECT_FALSE(Page(3)) << "services 7 and 17 add nothing";
    EXPECT_TRUE(FrameHasClass(Page(0), VnGuildAddServiceProc));
    EXPECT_TRUE(FrameHasClass(Page(1), VnGuildRegisterProc));
    EXPECT_TRUE(FrameHasClass(Page(2), VnGuildTabardProc));
    // The recorders go on after all three pages exist and before the tab is clicked, so each count
    // covers exactly that one change.
    for (int32_t code = 0; code < 3; ++code)
        FrameSubclass(Page(code), TabRecorderProc, 0);
    EXPECT_EQ(0, CtlPageGetCurrentPage(Pages())) << "the first page shows";
    EXPECT_EQ(0u, TabChanges(0)) << "shown without a notification";

    // The click is raised as a notification from the tab button of page 2. The change is told to
    // all three pages, including page 1, which is neither left nor entered, so a page must not
    // take the notice to mean that it is now the one shown.
    FrameNotifyParent(FrameGetChild(Pages(), CtlPageButtonCode(2)), CTLBTN_NOTIFY_CLICKED, 0, 0);
    for (int32_t code = 0; code < 3; ++code)
        EXPECT_EQ(1u, TabChanges(code)) << "page " << code;

    FrameNotifyParent(Page(1), VN_NOTIFY_CLOSE, 0, 0);
    EXPECT_FALSE(FrameIsValid(m_window)) << "a page's close ends the window";
}

// Children of the buy page by code: 0 the buy button, 1 Exit, 2 the view that holds the list, 4
// the detail of the selected item, 7 the box with a refusal. The detail's own child 5 is the
// quantity editor.
class VnBuyTest : public VnWindowTest {
protected:
    void SetUp() override {
        VnWindowTest::SetUp();
        OfferBuy();
        m_page = Page(0);
        ASSERT_TRUE(m_page);
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_page, code); }
    // Child 2 is the scrolling view, and the list is the page inside it. Selection calls and entry
    // lookups need this inner frame, not the view.
    uint32_t List() const { return CtlViewGetPage(Child(2)); }
    uint32_t Detail() const { return Child(4); }
    uint32_t Quantity() const { return FrameGetChild(Detail(), 5); }
    bool     BuyEnabled() const { return FrameIsEnabled(Child(0)) != 0; }
    // Raises the button's notification directly, so the button's enabled state is not consulted.
    // Tests that depend on a disabled button check BuyEnabled or send the button a click message
    // instead.
    void     Press(uint32_t code) { FrameNotifyParent(Child(code), CTLBTN_NOTIFY_CLICKED, 0, 0); }
    // Walks the children in sibling order. Entries use the item id as their child code, so the
    // codes give both the goods and their order.
    std::vector<uint32_t> Listed() const {
        std::vector<uint32_t> codes;
        for (uint32_t c = FrameGetRelative(List(), FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(List(), FRAME_REL_NEXT_SIBLING, c))
            codes.push_back(FrameGetChildCode(c));
        return codes;
    }
    // The buy requests sent: {gold given, item received, quantity}.
    std::vector<std::vector<uint32_t>> Buys() const {
        // Message 83 is the request that carries quantities. By byte offset: 4 service, 8 gold
        // given, 12 number of items given, 104 number received, 108 the first received item, and
        // 176 its quantity as a single byte.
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

    // BREAD is selected already, so the test moves to ARROWS and back. That makes the detail
    // follow two real selection changes before its contents are checked.
    CtlFrameListSelect(List(), ARROWS);
    CtlFrameListSelect(List(), BREAD);
    EXPECT_TRUE(FrameIsShown(Detail()));
    EXPECT_EQ(BREAD, UiCtlQuery74(Detail()));
    EXPECT_TRUE(BuyEnabled()) << "99 gold of 1000";
    EXPECT_TRUE(FrameIsShown(Quantity()));
    // Message 73 sets the editor without clamping by the test: 25 is reduced by the maximum the
    // page worked out from the purse. The purchase of 3 then has to carry the total, 3 x 99 = 297,
    // and not the unit price.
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
    // The box is removed so that the next failure can be told apart: if the page still had a
    // purchase pending, child 7 would be created again.
    FrameDestroy(Child(7));
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_BUY, 3});
    EXPECT_FALSE(Child(7)) << "nothing pending any more";

    // The new gold row reaches the page by broadcast. 50 gold buys no bread at 99, but the maximum
    // never falls below 1, so the quantity drops from 3 to 1, the editor has nothing left to
    // choose and hides, and the button goes off because 99 exceeds 50.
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

// Drives the entry through mouse messages rather than list calls. The single press only selects,
// and the same message sent again with doubleClick set sends the request at once: one unit of
// ARROWS at 5 x 1.5 x 2 = 15.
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
    // Sent to the button itself, unlike Press, so the click passes through the button's disabled
    // state and must not turn into a request.
    FrameSendMsg(Child(0), CTLBTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(m_char->SentOf(83).empty());

    CtlFrameListSelect(List(), ARROWS);
    EXPECT_TRUE(BuyEnabled()) << "5 x 1.5 x 2 = 15";
    Press(1);
    EXPECT_FALSE(FrameIsValid(m_window)) << "Exit closes the window";
}

// --- Filter buttons ----------------------------------------------------------------------------

TEST(VnFilterBtn, ImagesOfProfessionsAndItemTypesWithThePushedImageBesideEach) {
    // Indexed by profession. Values 0 and 11 share image 20, and the pushed image is always the
    // next one up, so the normal images are even numbers. Profession 12 is one past the table and
    // gives VN_FILTER_NO_IMAGE.
    const uint32_t professionImages[] = {20, 0, 2, 10, 8, 4, 6, 12, 14, 18, 16, 20};
    for (uint32_t p = 0; p < 12; ++p) {
        EXPECT_EQ(professionImages[p], VnProfessionImage(p, false)) << p;
        EXPECT_EQ(professionImages[p] + 1, VnProfessionImage(p, true)) << p;
    }
    EXPECT_EQ(VN_FILTER_NO_IMAGE, VnProfessionImage(12, false)) << "logged, not asserted";
    // Pairs of {item type, normal image}. The images run evenly from 0 to 22 but the types follow
    // no numeric order, so the mapping needs a lookup and cannot be computed from the type.
    const uint32_t types[][2] = {{0, 0},   {27, 2},  {2, 4},   {15, 6},  {5, 8},   {26, 10},
                                 {32, 12}, {35, 14}, {36, 16}, {40, 18}, {12, 20}, {22, 22}};
    for (const auto& t : types) {
        EXPECT_EQ(t[1], VnItemTypeImage(t[0], false)) << t[0];
        EXPECT_EQ(t[1] + 1, VnItemTypeImage(t[0], true)) << t[0];
    }
    for (uint32_t other : {1u, 11u, 45u, 46u})
        EXPECT_EQ(VN_FILTER_NO_IMAGE, VnItemTypeImage(other, false)) << other;
}

// Adds nothing to the base; it exists to run the tip tests on the frame root under a suite name of
// their own.
class VnFilterTipTest : public GmViewFrameTest {};

TEST_F(VnFilterTipTest, ItemTypeTipsNameOneOrTwoTypesAndTypeZeroSwapsThem) {
    auto one = [](uint32_t id) -> std::wstring {
        return TextEncode(54505, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(id))});
    };
    auto pair = [&](uint32_t a, uint32_t b) -> std::wstring {
        // Both strings are held in named locals because the outer encoding receives raw pointers
        // to their characters, which have to stay valid until that call is done.
        const std::wstring first = one(a), second = one(b);
        return TextEncode(54506, {TextParam(TEXT_PARAM_CODED1, first.c_str()), TextParam(TEXT_PARAM_CODED1 + 1, second.c_str())});
    };
    EXPECT_EQ(one(39906), std::wstring(VnItemTypeTipText(40)));
    EXPECT_EQ(pair(39659, 39661), std::wstring(VnItemTypeTipText(12)));
    for (uint32_t type : {0u, 2u, 27u}) {
        // The expected tip is built from two lookups of the same type under different flags,
        // either of which may have no text. Two texts give the paired form, one gives the single
        // form, none gives an empty tip. For type 0 the two names trade places, so the swap has to
        // come before the form is chosen.
        uint32_t a = GmItemGetTypeTextId(type, 0x10000), b = GmItemGetTypeTextId(type, 0x100000);
        if (type == 0)
            std::swap(a, b);
        std::wstring expected = a != GM_ITEM_NO_TEXT && b != GM_ITEM_NO_TEXT ? pair(a, b)
                                : a != GM_ITEM_NO_TEXT                       ? one(a)
                                : b != GM_ITEM_NO_TEXT                       ? one(b)
                                                                             : std::wstring();
        const wchar_t* tip = VnItemTypeTipText(type);
        EXPECT_EQ(expected, tip ? std::wstring(tip) : std::wstring()) << type;
    }
    // A type without a tip answers with a null pointer, not an empty string, so callers have to
    // test for it.
    EXPECT_EQ(nullptr, VnItemTypeTipText(46));
}

// Each bag has four images: the base, +1 pushed, +2 checked, +3 both. Bags 0 and 4 share base 0,
// then 1, 2, 3 and 21 start at 4, 8, 12 and 16. A disabled button shows +1 whatever else is set,
// so bag 3 disabled, pushed and checked gives 12 + 1 = 13. Bag 5 has no image.
TEST(VnBagButton, ImageByBagAndState) {
    const struct {
        uint32_t bag;
        bool     enabled, pushed, checked;
        uint32_t image;
    } cases[] = {
        {0, true, false, false, 0},  {0, true, false, true, 2},  {0, true, true, true, 3},  {0, true, true, false, 1},
        {0, false, false, true, 1},  {4, true, false, true, 2},  {1, true, false, false, 4}, {2, true, false, true, 10},
        {3, false, true, true, 13},  {21, true, false, true, 18}, {5, true, false, false, VN_BAG_NO_IMAGE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.image, VnBagButtonImage(c.bag, c.enabled, c.pushed, c.checked)) << c.bag;
    EXPECT_EQ(93u, VnBagGetPrefFlag(21)) << "the equipped group has no preference";
}

// --- The inventory panel ----------------------------------------------------------------------

constexpr uint32_t BACKPACK = 10, SIDE_BAG = 12, SIDE_BAG_ITEM = 0x6100;
// BUNDLE gets the item type the panel leaves out, while the others are ordinary goods placed in
// bags or, for HELMET, in an equipment slot.
constexpr uint32_t POTION = 0x6010, HAMMER = 0x6011, GEM = 0x6012, HELMET = 0x6013, BUNDLE = 0x6014;
constexpr uint32_t ITEM_TYPE_BUNDLE = 6;

// The panel's notifications to its page as {id, param} (the selection's item
// instead of its record pointer).
std::vector<std::pair<uint32_t, uint32_t>> s_panelNotes;
// A selection note carries a pointer to a record whose first word is the item id, and null when
// nothing is selected. The id is read out during the call and stored instead of the pointer, so a
// cleared selection appears as 0.
uint32_t PanelPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        uint32_t value = (uint32_t)n->param;
        if (n->notifyId == VN_INVENTORY_NOTIFY_SELECTION)
            value = n->param ? *(const uint32_t*)n->param : 0;
        s_panelNotes.push_back({n->notifyId, value});
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

uint32_t s_hidden;   // the item the filter hides (0xFFFFFFFF: all)
// A nonzero result hides the item. With s_hidden at 0, as SetUp leaves it, no real item matches
// and everything is shown.
uint32_t HideFilter(uint32_t item, uint32_t) { return s_hidden == 0xFFFFFFFFu || item == s_hidden; }

// Adds goods to the window fixture: POTION, HAMMER and BUNDLE in bag 0, GEM in bag 2, HELMET
// equipped, and no bag in positions 1 and 3. m_page stands in for a vendor page and records the
// notes of the panel that Create puts under it.
class VnInventoryTest : public VnWindowTest {
protected:
    void SetUp() override {
        VnWindowTest::SetUp();
        s_panelNotes.clear();
        s_hidden = 0;
        Item(POTION, 10, ITEM_FLAG_STACKABLE, 7);
        Item(HAMMER, 40, 0);
        Item(GEM, 25, 0);
        Item(HELMET, 60, 0);
        Item(BUNDLE, 0, 0, 1, ITEM_TYPE_BUNDLE);
        Item(SIDE_BAG_ITEM, 1, 0, 1, 3);
        // Bags come after the items and before the rows that place items in them, since an ITEM_IN
        // row names both an item and a bag. Its last two values are the bag and the slot.
        Row(ItemMsgBag{ITEM_MSG_BAG, INVENTORY, ITEM_BAG_TYPE_CARRIED, 0, BACKPACK, 20, 0});
        Row(ItemMsgBag{ITEM_MSG_BAG, INVENTORY, ITEM_BAG_TYPE_CARRIED, 2, SIDE_BAG, 10, SIDE_BAG_ITEM});
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, POTION, BACKPACK, 0});
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, HAMMER, BACKPACK, 1});
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, BUNDLE, BACKPACK, 2});
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, GEM, SIDE_BAG, 0});
        Row(ItemMsgEquipped{ITEM_MSG_EQUIPPED, INVENTORY, 2, HELMET, 1});
        // Group visibility comes from preferences, and clicks in a test change them. Setting both
        // flags here gives each test the same starting view whatever ran before it.
        PrefSetFlag(VnBagGetPrefFlag(0), 1);
        PrefSetFlag(VnBagGetPrefFlag(2), 1);
        m_page = FrameCreate(0, 0, 40, PanelPageProc, nullptr, nullptr);
    }
    void TearDown() override {
        FrameDestroy(m_page);
        VnWindowTest::TearDown();
    }
    // Hides the base fixture's three-argument Item and adds quantity and type. The base SetUp
    // still calls its own version.
    static void Item(uint32_t item, uint32_t value, uint32_t flags, uint32_t quantity = 1, uint32_t type = 21) {
        Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0, type, 0, 0, quantity, ITEM_ELEMENT_NONE, flags, 0});
        Row(ItemMsgValue{ITEM_MSG_VALUE, item, value});
    }
    void Create(uint32_t bagStyles, VnInventoryFilter filter) {
        const VnInventoryCreate create = {bagStyles, filter, 0, VnItemProc};
        m_panel = FrameCreate(m_page, 0, 3, VnPlayerInventoryProc, &create, nullptr);
    }
    uint32_t Bags() const { return FrameGetChild(m_panel, VN_INVENTORY_CHILD_BAGS); }
    uint32_t Button(uint32_t bag) const { return FrameGetChild(Bags(), bag); }
    // Sends the click to the button rather than a notification past it, so the button's checked
    // state changes together with the group.
    void     Click(uint32_t bag) { FrameSendMsg(Button(bag), CTLBTN_MSG_CLICK, nullptr, nullptr); }
    uint32_t Query(uint32_t msg, uint32_t item) const {
        // Preset to a value that is neither 0 nor 1, so a message nobody answers shows up as
        // 0xFFFF and is not mistaken for a "no".
        uint32_t out = 0xFFFF;
        FrameSendMsg(m_panel, msg, (void*)(uintptr_t)item, &out);
        return out;
    }
    // Searches from the newest note back, since several selections may have been told. 0 means the
    // selection was cleared, 0xFFFF that none was told at all.
    uint32_t Selected() const {
        for (auto it = s_panelNotes.rbegin(); it != s_panelNotes.rend(); ++it)
            if (it->first == VN_INVENTORY_NOTIFY_SELECTION)
                return it->second;
        return 0xFFFF;
    }
    std::vector<uint32_t> NotesOf(uint32_t id) const {
        std::vector<uint32_t> out;
        for (const auto& n : s_panelNotes)
            if (n.first == id)
                out.push_back(n.second);
        return out;
    }
    // The coded text of a group's header (group index 0..5).
    std::wstring Header(uint32_t gi) const {
        // Group headers are entries of the same list, looked up by group index, while the goods
        // are looked up by item id. The empty case is handled apart so that no string is built
        // from an array without characters.
        uint32_t list = CtlViewGetPage(FrameGetChild(m_panel, VN_INVENTORY_CHILD_LIST));
        TArray<wchar_t> text;
        CtlTextGetCodedText(CtlFrameListGetItemFrameId(list, gi), &text);
        return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
    }

    uint32_t m_page = 0, m_panel = 0;
};

// The notes arrive while FrameCreate is still running, before m_panel has a value. A page using
// the panel must therefore be ready for its notifications before it creates it, and cannot query
// the panel from inside them.
TEST_F(VnInventoryTest, CreationListsTheGroupsAndSelectsTheFirstShownEntryBeforeReturning) {
    Create(VN_BAG_SELECT_STYLE_EQUIPPED, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{HELMET, POTION, HAMMER, GEM}), NotesOf(VN_INVENTORY_NOTIFY_ADDED))
        << "equipped first, then the bags in order; the bundle never";
    EXPECT_EQ(std::vector<uint32_t>{HELMET}, NotesOf(VN_INVENTORY_NOTIFY_SELECTION));
    EXPECT_TRUE(Query(VN_INVENTORY_MSG_GET_ENTRY, POTION));
    EXPECT_EQ(1u, Query(VN_INVENTORY_MSG_IS_SHOWN, GEM));
    EXPECT_EQ(0u, Query(VN_INVENTORY_MSG_GET_ENTRY, HELMET)) << "equipped items are not found";
    EXPECT_EQ(0u, Query(VN_INVENTORY_MSG_GET_ENTRY, BUNDLE));
    EXPECT_EQ(std::wstring(TextEncodeId(1042)), Header(0));
    EXPECT_EQ(SIDE_BAG_ITEM, ItemCliInventoryGetBagItem(2));
}

TEST_F(VnInventoryTest, AFilterThatHidesEverythingMarksEveryHeaderAndSelectsNothing) {
    s_hidden = 0xFFFFFFFFu;
    Create(VN_BAG_SELECT_STYLE_EQUIPPED, HideFilter);
    // Filtered items are still added and told to the page; they just do not count as shown. The
    // four notes are the same four goods as without a filter.
    EXPECT_EQ(4u, NotesOf(VN_INVENTORY_NOTIFY_ADDED).size());
    for (uint32_t sel : NotesOf(VN_INVENTORY_NOTIFY_SELECTION))
        EXPECT_EQ(0u, sel);
    EXPECT_EQ(0u, Query(VN_INVENTORY_MSG_IS_SHOWN, POTION));
    const std::wstring equipped = TextEncodeId(1042);
    // A group with nothing to show keeps its header, but its title, text 1042 for the equipped
    // group, is wrapped in text 1041.
    EXPECT_EQ(std::wstring(TextEncode(1041, {TextParam(TEXT_PARAM_CODED1, equipped.c_str())})), Header(0));
}

// The starting order is bag 0 with POTION and HAMMER, then bag 2 with GEM; the equipped group is
// hidden because its style is not asked for. When the selected entry disappears the panel looks
// for the next shown entry after it, then for the nearest one before it, and with neither it
// clears the selection.
TEST_F(VnInventoryTest, HidingTheSelectedGroupMovesTheSelectionForwardThenBackwardThenClears) {
    Create(0, nullptr);
    EXPECT_EQ(POTION, Selected()) << "the equipped group starts hidden";
    Click(0);   // hide bag 0
    EXPECT_EQ(GEM, Selected()) << "forward to bag 2";
    EXPECT_EQ(0u, PrefGetFlag(VnBagGetPrefFlag(0))) << "the choice is remembered";
    Click(0);   // show bag 0 again: the selection stays
    EXPECT_EQ(GEM, Selected());
    Click(2);   // hide bag 2
    EXPECT_EQ(HAMMER, Selected()) << "backward to the last entry of bag 0";
    Click(0);
    EXPECT_EQ(0u, Selected()) << "nothing shown";
    Click(VN_GROUP_EQUIPPED);
    EXPECT_EQ(HELMET, Selected()) << "a shown group fills an empty selection";
}

TEST_F(VnInventoryTest, FollowsMovesEquipmentAndBagsFromTheItemClient) {
    Create(VN_BAG_SELECT_STYLE_EQUIPPED, nullptr);
    s_panelNotes.clear();
    // The item is already in bag 0, so this row is a move to slot 4 of the side bag. One ADDED
    // note is expected, and the entry must still be found afterwards.
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, POTION, SIDE_BAG, 4});
    EXPECT_EQ(std::vector<uint32_t>{POTION}, NotesOf(VN_INVENTORY_NOTIFY_ADDED)) << "removed, then added again";
    EXPECT_TRUE(Query(VN_INVENTORY_MSG_GET_ENTRY, POTION));

    // HELMET was selected at creation. POTION has just moved to bag 2, so the first entry after
    // the equipped group is now HAMMER.
    Row(ItemMsgUnequipped{ITEM_MSG_UNEQUIPPED, INVENTORY, 2});
    EXPECT_EQ(HAMMER, Selected()) << "the unequipped helmet's selection moves on to bag 0";

    // A bag coming into slot 3 shows its group even when its preference is off.
    PrefSetFlag(VnBagGetPrefFlag(3), 0);
    Row(ItemMsgBag{ITEM_MSG_BAG, INVENTORY, ITEM_BAG_TYPE_CARRIED, 3, 14, 5, 0});
    EXPECT_TRUE(FrameIsEnabled(Button(3)));
    EXPECT_TRUE(CtlBtnGetChecked(Button(3)));
    EXPECT_EQ(0u, PrefGetFlag(VnBagGetPrefFlag(3))) << "the preference itself does not change";

    // Removing the bag takes the goods in it off the panel too, without separate rows for the
    // items: GEM is no longer found. The button is both disabled and unchecked.
    Row(ItemMsgBagRemoved{ITEM_MSG_BAG_REMOVED, SIDE_BAG});
    EXPECT_FALSE(FrameIsEnabled(Button(2)));
    EXPECT_FALSE(CtlBtnGetChecked(Button(2)));
    EXPECT_EQ(0u, Query(VN_INVENTORY_MSG_GET_ENTRY, GEM));
}

// --- The sell page ------------------------------------------------------------------------------

constexpr uint32_t CUSTOMISED = 0x6022;

// Children of the sell page by code: 1 the sell button, 2 the detail, 3 the inventory panel, 5 the
// refusal box, 6 the question asked before some sales. The detail's child 6 is the quantity
// editor.
class VnSellTest : public VnInventoryTest {
protected:
    void SetUp() override {
        VnInventoryTest::SetUp();
        // These goods are in the bags before the offer is sent, so the page's panel finds them
        // when it is built.
        Item(0x6020, 0, 0);                 // worthless
        Item(0x6021, 5000000, 0);           // past the price range
        Item(CUSTOMISED, 60, 0x10);
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, CUSTOMISED, BACKPACK, 7});
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, 0x6020, BACKPACK, 5});
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, 0x6021, BACKPACK, 6});
        Offer(CHAR_TRANSACTION_SELL, 1);
        m_sell = Page(0);
        ASSERT_TRUE(m_sell);
    }
    uint32_t SellChild(uint32_t code) const { return FrameGetChild(m_sell, code); }
    uint32_t Panel() const { return SellChild(3); }
    uint32_t Detail() const { return SellChild(2); }
    bool     SellEnabled() const { return FrameIsEnabled(SellChild(1)) != 0; }
    void     Press() { FrameNotifyParent(SellChild(1), CTLBTN_NOTIFY_CLICKED, 0, 0); }
    // Selects as the user would: the panel gives the item's entry frame, and a press is raised
    // from that entry. An item the panel does not hold yields 0 and fails the assertion before any
    // notification is sent.
    void     Pick(uint32_t item) {
        uint32_t entry = 0;
        FrameSendMsg(Panel(), VN_INVENTORY_MSG_GET_ENTRY, (void*)(uintptr_t)item, &entry);
        ASSERT_TRUE(entry) << item;
        FrameNotifyParent(entry, VN_ITEM_NOTIFY_PRESSED, 0, 0);
    }
    // The sell requests: {gold received, item, quantity (0: the whole stack)}.
    std::vector<std::vector<uint32_t>> Sales() const {
        // Sales can go out in two forms. Message 83 carries a quantity, as a byte at offset 84,
        // with the gold received at 100. Message 80 has no quantities, with its gold at 80, and is
        // reported here with quantity 0. Sales of the first form are listed before those of the
        // second, whatever order they were sent in.
        std::vector<std::vector<uint32_t>> out;
        for (const GcTestRecord& r : m_char->SentOf(83)) {
            EXPECT_EQ(CHAR_TRANSACTION_SELL, r.U32(4));
            EXPECT_EQ(1u, r.U32(12)) << "one item given";
            out.push_back({r.U32(100), r.U32(16), (uint32_t)(uint8_t)r.bytes[84]});
        }
        for (const GcTestRecord& r : m_char->SentOf(80)) {
            EXPECT_EQ(CHAR_TRANSACTION_SELL, r.U32(4));
            out.push_back({r.U32(80), r.U32(16), 0});
        }
        return out;
    }

    uint32_t m_sell = 0;
};

// The stack holds 7 potions worth 10 each. The editor starts at the full 7 and cuts 9 back to it,
// and selling 3 asks for 3 x 10 = 30 gold, so the merchant pays the plain value without the
// doubling used for buying.
TEST_F(VnSellTest, AStackOffersItsWholeQuantityAndSellsThePartChosen) {
    Pick(POTION);
    EXPECT_EQ(POTION, UiCtlQuery74(Detail()));
    uint32_t editor = FrameGetChild(Detail(), 6);
    EXPECT_EQ(7u, UiCtlQuery70(editor)) << "the whole stack";
    UiCtlSend73(editor, 9);
    EXPECT_EQ(7u, UiCtlQuery70(editor)) << "at most the stack";
    UiCtlSend73(editor, 3);
    EXPECT_TRUE(SellEnabled());
    Press();
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{30, POTION, 3}}), Sales());
    EXPECT_TRUE(m_char->SentOf(80).empty());
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_SELL, 3});
    EXPECT_TRUE(SellChild(5)) << "the refusal's box";
}

TEST_F(VnSellTest, CustomisedOrEquippedItemsAskFirstAndItemsWithoutAPriceCannotBeSold) {
    EXPECT_TRUE(VnSellNeedsConfirm(HELMET)) << "equipped";
    EXPECT_FALSE(VnSellNeedsConfirm(POTION));
    // The button press only opens the question; the request goes out when the dialog reports its
    // button 6. The sale is checked as empty in between to prove that asking holds it back.
    Pick(CUSTOMISED);
    Press();
    ASSERT_TRUE(SellChild(6)) << "the question";
    EXPECT_TRUE(Sales().empty());
    FrameNotifyParent(SellChild(6), DLG_MSG_NOTIFY_BUTTON6, 0, 0);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{60, CUSTOMISED, 1}}), Sales());

    Pick(HAMMER);
    EXPECT_FALSE(SellChild(6)) << "a new selection closes the question";
    Press();
    EXPECT_EQ(2u, Sales().size()) << "a plain item sells at once";

    // 0x6020 has value 0 and 0x6021 has 5000000, past the price range. Both can be selected, so it
    // is the button's state that keeps them from being sold.
    for (uint32_t item : {0x6020u, 0x6021u}) {
        Pick(item);
        EXPECT_FALSE(SellEnabled()) << item;
    }
    uint32_t unit = 1;
    EXPECT_FALSE(VnSellUnitPrice(0x6021, &unit));
}

// --- The customisation page ----------------------------------------------------------------------

constexpr uint32_t BINDABLE = 0x6030, BOUND = 0x6031, BOUND_ONLY = 0x6032;

// Three items cover the flag combinations: customizable, customizable and already customized, and
// customized alone. The price of 500 travels in the third word of the descriptor. Page children: 1
// the button, 2 the detail, 3 the panel, 5 the refusal box.
class VnCustomizeTest : public VnInventoryTest {
protected:
    void SetUp() override {
        VnInventoryTest::SetUp();
        Item(BINDABLE, 10, ITEM_FLAG_CUSTOMIZABLE);
        Item(BOUND, 10, ITEM_FLAG_CUSTOMIZABLE | ITEM_FLAG_CUSTOMIZED);
        Item(BOUND_ONLY, 10, ITEM_FLAG_CUSTOMIZED);
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, BINDABLE, BACKPACK, 7});
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, BOUND, BACKPACK, 8});
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, BOUND_ONLY, BACKPACK, 9});
        const VnPageDescriptor d = {CHAR_TRANSACTION_CUSTOMIZE, MERCHANT, 500, 1};
        FrameSendMsg(m_window, VN_MSG_OFFER, (void*)&d, nullptr);
        m_customize = Page(0);
        ASSERT_TRUE(m_customize);
    }
    uint32_t PageChild(uint32_t code) const { return FrameGetChild(m_customize, code); }
    bool     Enabled() const { return FrameIsEnabled(PageChild(1)) != 0; }
    void     Pick(uint32_t item) {
        uint32_t entry = 0;
        FrameSendMsg(PageChild(3), VN_INVENTORY_MSG_GET_ENTRY, (void*)(uintptr_t)item, &entry);
        ASSERT_TRUE(entry) << item;
        FrameNotifyParent(entry, VN_ITEM_NOTIFY_PRESSED, 0, 0);
    }

    uint32_t m_customize = 0;
};

// The filter returns 1 to hide. It asks for the customizable flag alone, so BOUND stays listed
// though its button is off, while BOUND_ONLY is hidden. An id the item client does not know is
// hidden too.
TEST_F(VnCustomizeTest, OnlyBindableItemsShowAndCustomizeSendsTheItemWithThePrice) {
    const struct {
        uint32_t item;
        uint32_t hidden;
    } cases[] = {{HAMMER, 1}, {BINDABLE, 0}, {BOUND, 0}, {BOUND_ONLY, 1}, {0x7777, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.hidden, VnCustomizeFilter(c.item, 0)) << c.item;

    Pick(BOUND);
    EXPECT_EQ(BOUND, UiCtlQuery74(PageChild(2)));
    EXPECT_FALSE(Enabled()) << "bound already";
    Gold(499);
    Pick(BINDABLE);
    EXPECT_FALSE(Enabled()) << "499 of 500 gold";
    // No new pick is made here: the gold row alone has to switch the button on, so the page must
    // recheck the price whenever the purse changes.
    Gold(500);
    EXPECT_TRUE(Enabled());
    FrameNotifyParent(PageChild(1), CTLBTN_NOTIFY_CLICKED, 0, 0);
    // Message 80 by byte offset: 4 service, 8 gold given, 12 number of items given, 16 the first
    // of them, 84 number received.
    const std::vector<GcTestRecord> sent = m_char->SentOf(80);   // the whole item, no quantities
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(CHAR_TRANSACTION_CUSTOMIZE, sent[0].U32(4));
    EXPECT_EQ(500u, sent[0].U32(8)) << "the gold given";
    EXPECT_EQ(1u, sent[0].U32(12));
    EXPECT_EQ(BINDABLE, sent[0].U32(16));
    EXPECT_EQ(0u, sent[0].U32(84)) << "nothing received";
    EXPECT_FALSE(Enabled()) << "pending";
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_CUSTOMIZE, 3});
    EXPECT_TRUE(PageChild(5)) << "the refusal's box";
}

// --- The trader -------------------------------------------------------------------------------

TEST_F(VnInventoryTest, TraderKindsDealInTheirGoodsOnly) {
    // The item type must fit the kind, and flags or dye can still rule it out. Type 10 is refused
    // with dye 1 or 14. Type 11 goes to kind 11 with flag 0x20 and to kind 258 with 0x20000 but
    // without 0x20, so no row is shown for both. Flag 0x100 hides the item in each row that has
    // it.
    const struct {
        uint32_t type, flags, dye, kind;
        bool     shown;
    } cases[] = {
        {10, 0, 5, 10, true},         {10, 0, 1, 10, false},       {10, 0, 14, 10, false},   {10, 0x100, 5, 10, false},
        {11, 0x20, 0, 11, true},      {11, 0, 0, 11, false},       {11, 0x120, 0, 11, false}, {14, 0, 0, 14, true},
        {31, 0, 0, 31, true},         {8, 0, 0, 257, true},        {8, 0x800000, 0, 257, false},
        {11, 0x20000, 0, 258, true},  {11, 0x20020, 0, 258, false}, {11, 0x20100, 0, 258, false},
        {14, 0, 0, 12, false},        {31, 0, 0, 14, false},
    };
    uint32_t item = 0x7000;
    for (const auto& c : cases) {
        ++item;
        Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0, c.type, 0, c.dye, 1, ITEM_ELEMENT_NONE, c.flags, 0});
        EXPECT_EQ(c.shown ? 0u : 1u, VnTradeSellFilter(item, c.kind)) << c.type << " for kind " << c.kind;
    }
    EXPECT_EQ(1u, VnTradeSellFilter(0x7fff, 14)) << "an unknown item";
}

// The trader's requests as the recording client saw them.
struct TraderSent {
    std::vector<uint32_t>              cancels;   // 81: the service
    std::vector<std::vector<uint32_t>> quotes;    // 82: {service, flag, give count or the received item}
};

// One fixture for both directions, whose pages number their children differently. Buying: 1 buy,
// 13 a profession filter, 14 ask for a quote, 15 the refusal box, 17 the quoted item, 18 the
// list's view. Selling: 2 ask for a quote, 3 sell, 6 the inventory panel.
class VnTradeTest : public VnInventoryTest {
protected:
    TraderSent Sent() const {
        TraderSent out;
        for (const GcTestRecord& r : m_char->SentOf(81))
            out.cancels.push_back(r.U32(4));
        for (const GcTestRecord& r : m_char->SentOf(82)) {
            // Offset 88 is the number of items received. When it is set, the request asks to buy
            // and the item at 92 is kept; otherwise it asks to sell and the number of items given,
            // at 16, is kept.
            if (r.U32(88))
                out.quotes.push_back({r.U32(4), r.U32(8), r.U32(92)});
            else
                out.quotes.push_back({r.U32(4), r.U32(8), r.U32(16)});
        }
        return out;
    }
    void OfferTrader(uint32_t service, uint32_t kind, uint32_t unit) {
        const VnTradeOffer offer = {{service, MERCHANT, 0, 1}, kind, unit};
        FrameSendMsg(m_window, VN_MSG_OFFER, (void*)&offer, nullptr);
        m_trade = Page(0);
        ASSERT_TRUE(m_trade);
    }
    uint32_t TradeChild(uint32_t code) const { return FrameGetChild(m_trade, code); }
    void     Press(uint32_t code) { FrameNotifyParent(TradeChild(code), CTLBTN_NOTIFY_CLICKED, 0, 0); }
    bool     Enabled(uint32_t code) const { return FrameIsEnabled(TradeChild(code)) != 0; }
    // Items and prices are parallel arrays and the count comes from the items, so the price vector
    // must be at least as long. Both are held by value and live through the broadcast.
    void     Prices(uint32_t service, std::vector<uint32_t> items, std::vector<uint32_t> prices) {
        const VnTradePrices msg = {service, (uint32_t)items.size(), items.data(), prices.data()};
        FrameBroadcastMsg(UI_MSG_CHAR_TRANSACTION_PRICES, (void*)&msg, nullptr);
    }

    uint32_t m_trade = 0;
};

TEST_F(VnTradeTest, BuyingGoesThroughAQuoteThatNewSelectionsAndTabChangesCancel) {
    constexpr uint32_t RUNE = 0x6030, SIGIL = 0x6031, INSIGNIA = 0x6032;
    for (uint32_t item : {RUNE, SIGIL, INSIGNIA})
        Item(item, 1, 0, 1, ITEM_TYPE_UPGRADE);
    // Assigning replaces the whole map, so entries from an earlier test cannot take part in the
    // filter.
    s_professions = {{RUNE, 0}, {SIGIL, 3}, {INSIGNIA, ITEM_PROFESSION_ANY}};
    OfferTrader(CHAR_TRANSACTION_TRADE_BUY, VN_TRADE_KIND_UPGRADES, 0);
    EXPECT_TRUE(FrameGetChild(m_trade, 13)) << "profBtn10";
    // Starts at 99, so the 0 has to be the filter's own answer and not a variable left as it was.
    EXPECT_EQ(0u, [&] { uint32_t v = 99; FrameSendMsg(TradeChild(13), VN_FILTER_MSG_GET, nullptr, &v); return v; }());
    Prices(CHAR_TRANSACTION_TRADE_BUY, {RUNE, SIGIL, INSIGNIA}, {250, 400, 0});
    uint32_t list = CtlViewGetPage(TradeChild(18));
    EXPECT_TRUE(CtlFrameListIsItemShown(list, RUNE));
    EXPECT_FALSE(CtlFrameListIsItemShown(list, SIGIL)) << "no profession: items of 0 and 11 only";
    EXPECT_TRUE(CtlFrameListIsItemShown(list, INSIGNIA));
    // An entry has two alternative children, 4 for a price and 6 for an unknown one. The frame id
    // is kept to check the same entry again after the purchase.
    uint32_t insignia = CtlFrameListGetItemFrameId(list, INSIGNIA);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(insignia, 6))) << "a price of 0 is unknown";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(insignia, 4)));

    CtlFrameListSelect(list, RUNE);
    ASSERT_TRUE(Enabled(14));
    Press(14);
    EXPECT_FALSE(Enabled(14));
    Broadcast(UI_MSG_CHAR_TRANSACTION_QUOTE, {INSIGNIA, 10});
    EXPECT_FALSE(FrameIsShown(TradeChild(17))) << "a quote for another item is ignored";
    Broadcast(UI_MSG_CHAR_TRANSACTION_QUOTE, {RUNE, 300});
    EXPECT_TRUE(FrameIsShown(TradeChild(17)));
    EXPECT_EQ(RUNE, UiCtlQuery74(TradeChild(17)));
    EXPECT_TRUE(Enabled(1)) << "300 of 1000 gold";

    CtlFrameListSelect(list, INSIGNIA);
    EXPECT_EQ(std::vector<uint32_t>{CHAR_TRANSACTION_TRADE_BUY}, Sent().cancels) << "a new selection cancels";
    EXPECT_FALSE(FrameIsShown(TradeChild(17)));
    EXPECT_TRUE(Enabled(14));

    // The quote for INSIGNIA is still being asked for when the tab changes. The cancel goes out
    // even though no answer has come, and the page then ignores the answer that arrives late.
    Press(14);
    Offer(CHAR_TRANSACTION_GUILD_TABARD);
    FrameNotifyParent(FrameGetChild(Pages(), CtlPageButtonCode(1)), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ(2u, Sent().cancels.size()) << "a tab change while asking cancels";
    Broadcast(UI_MSG_CHAR_TRANSACTION_QUOTE, {INSIGNIA, 10});
    EXPECT_FALSE(FrameIsShown(TradeChild(17))) << "the late quote is ignored";

    // A quote the trader cannot give (reason 10) takes the item off the list.
    CtlFrameListSelect(list, RUNE);
    Press(14);
    Broadcast(UI_MSG_CHAR_TRANSACTION_FAILED, {CHAR_TRANSACTION_TRADE_BUY, 10});
    EXPECT_FALSE(CtlFrameListGetItemFrameId(list, RUNE));
    EXPECT_TRUE(TradeChild(15)) << "the refusal's box";
    EXPECT_EQ(3u, Sent().cancels.size()) << "the refused quote is ended";

    CtlFrameListSelect(list, INSIGNIA);
    Press(14);
    Broadcast(UI_MSG_CHAR_TRANSACTION_QUOTE, {INSIGNIA, 120});
    Press(1);
    const std::vector<GcTestRecord> buys = m_char->SentOf(80);
    ASSERT_EQ(1u, buys.size());
    EXPECT_EQ(CHAR_TRANSACTION_TRADE_BUY, buys[0].U32(4));
    EXPECT_EQ(120u, buys[0].U32(8)) << "the quoted price";
    EXPECT_EQ(INSIGNIA, buys[0].U32(88));
    Broadcast(UI_MSG_CHAR_TRANSACTION_DONE, {CHAR_TRANSACTION_TRADE_BUY});
    EXPECT_TRUE(FrameIsShown(FrameGetChild(insignia, 4))) << "the entry shows the price paid";
    EXPECT_EQ(3u, Sent().cancels.size()) << "a finished purchase has no quote to cancel";
    // The four requests in order, each with service 12 and flag 0, which marks a quote for a
    // purchase as opposed to the price queries with flag 1 on the sell page. The price list
    // broadcast above caused no request.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{12, 0, RUNE}, {12, 0, INSIGNIA}, {12, 0, RUNE}, {12, 0, INSIGNIA}}),
              Sent().quotes);
}

// Forty stacks of type 14 fill a bag of their own, with quantities 7, 4 and then 5 throughout. The
// unit is 5, so the first two stacks cover more and less than one unit. The goods of the base
// fixture are of other types and must not be asked for.
TEST_F(VnTradeTest, SellingAsksPricesInBatchesAndCountsWholeStackUnits) {
    constexpr uint32_t FIRST = 0x6200, BAG = 20, TROPHY = 14;
    Row(ItemMsgBag{ITEM_MSG_BAG, INVENTORY, ITEM_BAG_TYPE_CARRIED, 1, BAG, 40, 0});
    for (uint32_t i = 0; i < 40; ++i) {
        Item(FIRST + i, 3, ITEM_FLAG_STACKABLE, i == 0 ? 7 : i == 1 ? 4 : 5, TROPHY);
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, FIRST + i, BAG, i});
    }
    PrefSetFlag(VnBagGetPrefFlag(1), 1);
    OfferTrader(CHAR_TRANSACTION_TRADE_SELL, 14, 5);
    // Requests hold at most 16 items, so 40 stacks need three: 16 + 16 + 8. The sizes are taken
    // from the give count that Sent stores for sell requests.
    std::vector<uint32_t> batches;
    for (const auto& q : Sent().quotes) {
        EXPECT_EQ(CHAR_TRANSACTION_TRADE_SELL, q[0]);
        EXPECT_EQ(1u, q[1]) << "price queries";
        batches.push_back(q[2]);
    }
    EXPECT_EQ((std::vector<uint32_t>{16, 16, 8}), batches) << "only the 40 trophies, not the other goods";

    uint32_t panel = TradeChild(6), entry = 0;
    FrameSendMsg(panel, VN_INVENTORY_MSG_GET_ENTRY, (void*)(uintptr_t)FIRST, &entry);
    uint32_t count = FrameGetChild(entry, 7);
    TArray<wchar_t> text;
    CtlTextGetCodedText(count, &text);
    // The label counts whole units, 7 / 5 = 1, and the remaining 2 are not mentioned. The colour
    // tells a stack that can be sold from one that cannot, as 4 / 5 = 0 shows below.
    EXPECT_EQ(std::wstring(TextEncode(1044, {TextParam(TEXT_PARAM_NUM1, 1u)})), std::wstring(text.Ptr()));
    EXPECT_EQ(0xffffeab8u, CtlTextGetColor(count)) << "7 is one unit of 5";
    FrameSendMsg(panel, VN_INVENTORY_MSG_GET_ENTRY, (void*)(uintptr_t)(FIRST + 1), &entry);
    EXPECT_EQ(0xfffc423bu, CtlTextGetColor(FrameGetChild(entry, 7))) << "4 is below one unit";

    FrameNotifyParent(entry, VN_ITEM_NOTIFY_PRESSED, 0, 0);
    EXPECT_FALSE(Enabled(2)) << "no quote for less than a unit";
    FrameSendMsg(panel, VN_INVENTORY_MSG_GET_ENTRY, (void*)(uintptr_t)FIRST, &entry);
    FrameNotifyParent(entry, VN_ITEM_NOTIFY_PRESSED, 0, 0);
    ASSERT_TRUE(Enabled(2));
    Press(2);
    Broadcast(UI_MSG_CHAR_TRANSACTION_QUOTE, {FIRST, 75});
    ASSERT_TRUE(Enabled(3));
    // The stack leaves the inventory after it was quoted. The page has to cancel the quote by
    // itself and switch the sell button off, or the user could accept a price for something no
    // longer held.
    Row(ItemMsgItemOut{ITEM_MSG_ITEM_OUT, INVENTORY, FIRST});
    EXPECT_EQ(std::vector<uint32_t>{CHAR_TRANSACTION_TRADE_SELL}, Sent().cancels) << "the quoted item left";
    EXPECT_FALSE(Enabled(3));
}

// The unit divides the stack size, so 0 must be replaced before the division. Taken as 1 it gives
// 4 / 1 = 4 units, and the stack can be quoted.
TEST_F(VnTradeTest, AStackUnitOfZeroCountsAsOne) {
    constexpr uint32_t TUSK = 0x6280;
    Item(TUSK, 3, ITEM_FLAG_STACKABLE, 4, 14);
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, TUSK, BACKPACK, 9});
    OfferTrader(CHAR_TRANSACTION_TRADE_SELL, 14, 0);
    uint32_t entry = 0;
    FrameSendMsg(TradeChild(6), VN_INVENTORY_MSG_GET_ENTRY, (void*)(uintptr_t)TUSK, &entry);
    ASSERT_TRUE(entry);
    TArray<wchar_t> text;
    CtlTextGetCodedText(FrameGetChild(entry, 7), &text);
    EXPECT_EQ(std::wstring(TextEncode(1044, {TextParam(TEXT_PARAM_NUM1, 4u)})), std::wstring(text.Ptr()));
    EXPECT_TRUE(Enabled(2)) << "the tusks, selected first, can be quoted";
}

// --- The crafter ------------------------------------------------------------------------------

TEST(VnCraft, ElementsThirtyEightAndFortyShowEachOthersIcon) {
    // Icons match the element number except that 38 and 40 are exchanged. From 41 on the result is
    // VN_ELEMENTS, the mark for no icon.
    const uint32_t cases[][2] = {{0, 0}, {37, 37}, {38, 40}, {39, 39}, {40, 38}, {41, VN_ELEMENTS}, {999, VN_ELEMENTS}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], VnCraftElementIcon(c[0])) << c[0];
}

// Children of the craft page: 0 the craft button, 2 the view with the list, 4 the detail, 7 the
// box shown when a craft is refused. In the detail, 6 is the quantity editor and 7 the skill point
// cost. Materials go into a separate bag in position 1.
class VnCraftTest : public VnInventoryTest {
protected:
    static constexpr uint32_t BAG = 20, FIRST = 0x6300;
    void SetUp() override {
        VnInventoryTest::SetUp();
        s_formulas.clear();
        Row(ItemMsgBag{ITEM_MSG_BAG, INVENTORY, ITEM_BAG_TYPE_CARRIED, 1, BAG, 40, 0});
    }
    void TearDown() override {
        s_formulas.clear();
        VnInventoryTest::TearDown();
    }
    static void Material(uint32_t item, uint32_t element, uint32_t quantity, uint32_t slot) {
        Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0, VN_ITEM_TYPE_MATERIAL, 0, 0, quantity, element, ITEM_FLAG_STACKABLE, 0});
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, item, BAG, slot});
    }
    // Adds the product's record and its formula together. The formula reads as gold, skill points,
    // number of materials, and then pairs of element and amount, so {10, 0, 1, {{5, 4}}} is 10
    // gold and 4 of element 5.
    static void Product(uint32_t item, const VnFormula& costs, uint32_t flags = 0) {
        Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0, 21, 0, 0, 1, ITEM_ELEMENT_NONE, flags, 0});
        s_formulas[item] = costs;
    }
    void OfferCraft(std::vector<uint32_t> products) {
        // The offer carries a pointer to the product list, so the list is kept in the fixture,
        // where it lives as long as the page.
        m_products = products;
        const VnCraftOffer offer = {{CHAR_TRANSACTION_CRAFT, MERCHANT, 0, 1}, 0, (uint32_t)m_products.size(),
                                    m_products.data()};
        FrameSendMsg(m_window, VN_MSG_OFFER, (void*)&offer, nullptr);
        m_craft = Page(0);
        ASSERT_TRUE(m_craft);
    }
    uint32_t CraftChild(uint32_t code) const { return FrameGetChild(m_craft, code); }
    // The craft requests: {gold, the stacks given...}.
    std::vector<std::vector<uint32_t>> Crafts() const {
        std::vector<std::vector<uint32_t>> out;
        for (const GcTestRecord& r : m_char->SentOf(83)) {
            EXPECT_EQ(CHAR_TRANSACTION_CRAFT, r.U32(4));
            std::vector<uint32_t> request = {r.U32(8)};
            // The request has room for 16 given items, and the loop stops there so that a wrong
            // count cannot read the fields behind them as items.
            for (uint32_t i = 0; i < r.U32(12) && i < 16; ++i)
                request.push_back(r.U32(16 + 4 * i));
            out.push_back(request);
        }
        return out;
    }

    std::vector<uint32_t> m_products;
    uint32_t              m_craft = 0;
};

TEST_F(VnCraftTest, TheCacheKeepsEachElementsStacksSmallestFirstThroughChanges) {
    Material(FIRST, 5, 10, 0);
    Material(FIRST + 1, 5, 3, 1);
    Material(FIRST + 2, 5, 7, 2);
    Material(FIRST + 3, 6, 2, 3);
    VnElementCacheCreate();
    // Walks the stacks of one element with the cache's cursor. It begins at 0, the walk ends when
    // the item returned is 0, and the cursor must be -1 by then.
    auto order = [](uint32_t element) {
        std::vector<uint32_t> items;
        int32_t               cursor = 0;
        while (uint32_t item = VnElementCacheNextItem(element, &cursor))
            items.push_back(item);
        EXPECT_EQ(-1, cursor);
        return items;
    };
    EXPECT_EQ((std::vector<uint32_t>{FIRST + 1, FIRST + 2, FIRST}), order(5));
    EXPECT_EQ(20u, VnElementCacheGetCount(5));
    EXPECT_EQ(2u, VnElementCacheGetCount(6));
    EXPECT_TRUE(VnElementCacheRemoveItem(FIRST + 2));
    EXPECT_FALSE(VnElementCacheRemoveItem(FIRST + 2));
    EXPECT_EQ(13u, VnElementCacheGetCount(5));
    // The row changes FIRST from 10 to 1 in the item client, and the cache follows when UpdateItem
    // is called. The stack moves from last to first, ahead of the 3, and the total becomes 1 + 3 =
    // 4. Adding the 7 back then gives 11.
    Row(ItemMsgRecord{ITEM_MSG_CHANGED, FIRST, 0, VN_ITEM_TYPE_MATERIAL, 0, 0, 1, 5, ITEM_FLAG_STACKABLE, 0});
    EXPECT_TRUE(VnElementCacheUpdateItem(FIRST));
    EXPECT_FALSE(VnElementCacheUpdateItem(FIRST)) << "the same quantity again";
    EXPECT_EQ((std::vector<uint32_t>{FIRST, FIRST + 1}), order(5));
    EXPECT_TRUE(VnElementCacheAddItem(FIRST + 2)) << "a freed node is taken again";
    EXPECT_EQ(11u, VnElementCacheGetCount(5));
    EXPECT_FALSE(VnElementCacheAddItem(POTION)) << "not a material";
    // Creation and destruction are counted in pairs. A second Create must not empty the cache, and
    // the first Destroy must leave it to the other user.
    VnElementCacheCreate();   // a second crafter page shares the cache
    VnElementCacheDestroy();
    EXPECT_EQ(11u, VnElementCacheGetCount(5)) << "the first page's cache lives on";
    VnElementCacheDestroy();
}

// One craft needs 4 of element 5, and the stacks hold 3 and 10. Together 13 / 4 allows three
// crafts, so the editor is shown. For one craft the stack of 3 is used up first and the larger one
// supplies the last piece, so both are named in the request.
TEST_F(VnCraftTest, ACraftGivesTheSmallestStacksThatCoverTheCost) {
    constexpr uint32_t AXE = 0x6400;
    Material(FIRST, 5, 3, 0);
    Material(FIRST + 1, 5, 10, 1);
    Product(AXE, VnFormula{10, 0, 1, {{5, 4}}});
    OfferCraft({AXE});
    uint32_t detail = CraftChild(4);
    ASSERT_EQ(AXE, UiCtlQuery74(detail));
    EXPECT_TRUE(FrameIsEnabled(CraftChild(0)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(detail, 7))) << "no skill point cost";
    EXPECT_EQ(1u, UiCtlQuery70(FrameGetChild(detail, 6))) << "starts at one";
    EXPECT_TRUE(FrameIsShown(FrameGetChild(detail, 6))) << "13 of element 5 pay for 3";
    FrameNotifyParent(CraftChild(0), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{10, FIRST, FIRST + 1}}), Crafts()) << "3 first, then 10";

    // Losing the large stack leaves 3 of the 4 needed.
    Row(ItemMsgItemOut{ITEM_MSG_ITEM_OUT, INVENTORY, FIRST + 1});
    EXPECT_FALSE(FrameIsEnabled(CraftChild(0)));
}

TEST_F(VnCraftTest, MoreThanSixteenStacksAreRefusedAndFlagTwoAlwaysAllowsOne) {
    constexpr uint32_t BOW = 0x6401, CHARM = 0x6402;
    // Single pieces in 25 stacks: enough for the 20 that BOW needs, but spread over 20 stacks
    // where a request can name 16. The button stays on and the refusal comes at the press, as a
    // box on the page.
    for (uint32_t i = 0; i < 25; ++i)
        Material(FIRST + i, 6, 1, i);
    Product(BOW, VnFormula{0, 0, 1, {{6, 20}}});
    Product(CHARM, VnFormula{5000, 0, 1, {{6, 1}}}, 0x2);
    OfferCraft({BOW, CHARM});
    FrameNotifyParent(CraftChild(0), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_TRUE(CraftChild(7)) << "text 976";
    EXPECT_TRUE(Crafts().empty()) << "nothing sent";

    // CHARM has flag 0x2 and costs 5000 gold against the 1000 held. The page still lets one be
    // ordered, and a maximum of one hides the quantity editor.
    CtlFrameListSelect(CtlViewGetPage(CraftChild(2)), CHARM);
    EXPECT_TRUE(FrameIsEnabled(CraftChild(0))) << "craftable though 5000 gold is not held";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(CraftChild(4), 6))) << "at most one";
}

// --- The collector ----------------------------------------------------------------------------

class VnCollectTest : public VnCraftTest {
protected:
    // TROPHY is the item that describes what is wanted and is never put in a bag. Stacks count
    // toward it when they share its loot definition, CLAW.
    static constexpr uint32_t TROPHY = 0x6500, CLAW = 77, REWARD = 0x6510, OTHER_REWARD = 0x6511;
    void SetUp() override {
        VnCraftTest::SetUp();
        s_lootDefs.clear();
        s_itemCodes.clear();
        // The quantity in this record, 10, is the number of trophies the collector asks for. A
        // test changes the demand by sending the record again with another quantity.
        Row(ItemMsgRecord{ITEM_MSG_RECORD, TROPHY, 0, 21, 0, 0, 10, ITEM_ELEMENT_NONE, 0x40, 0});
        s_lootDefs[TROPHY] = CLAW;
        for (uint32_t reward : {REWARD, OTHER_REWARD})
            Item(reward, 1, 0);
    }
    void TearDown() override {
        s_lootDefs.clear();
        s_itemCodes.clear();
        VnCraftTest::TearDown();
    }
    // A claw stack: its loot definition, and a code that would match by item code.
    void Claws(uint32_t item, uint32_t quantity, uint32_t slot) {
        Item(item, 1, ITEM_FLAG_STACKABLE, quantity);
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, item, BAG, slot});
        s_lootDefs[item] = CLAW;
    }
    void OfferCollect(uint32_t trophy) {
        // Kept in the fixture because the offer holds a pointer to the rewards, not the rewards
        // themselves.
        m_rewards = {REWARD, OTHER_REWARD};
        const VnCollectOffer offer = {{CHAR_TRANSACTION_COLLECT, MERCHANT, 0, 1}, 1.0f, 2, m_rewards.data(), nullptr,
                                      trophy};
        FrameSendMsg(m_window, VN_MSG_OFFER, (void*)&offer, nullptr);
        m_collect = Page(0);
        ASSERT_TRUE(m_collect);
    }
    uint32_t CollectChild(uint32_t code) const { return FrameGetChild(m_collect, code); }
    bool     CanCollect() const { return FrameIsEnabled(CollectChild(6)) != 0; }
    // The collect requests: {the stacks given, then the amounts}.
    std::vector<std::vector<uint32_t>> Collects() const {
        std::vector<std::vector<uint32_t>> out;
        for (const GcTestRecord& r : m_char->SentOf(83)) {
            EXPECT_EQ(CHAR_TRANSACTION_COLLECT, r.U32(4));
            EXPECT_EQ(REWARD, r.U32(108));
            std::vector<uint32_t> request;
            // All the stack ids come first and then all the amounts, so {50, 30, 12, 2, 4, 4}
            // means 2 from item 50, 4 from 30 and 4 from 12.
            for (uint32_t i = 0; i < r.U32(12) && i < 16; ++i)
                request.push_back(r.U32(16 + 4 * i));
            for (uint32_t i = 0; i < r.U32(12) && i < 16; ++i)
                request.push_back((uint8_t)r.bytes[84 + i]);
            out.push_back(request);
        }
        // Without a trophy the request is message 80, which has no amounts. The pair kept has a
        // different shape, the give count and the reward, so it cannot be confused with a list of
        // stacks.
        for (const GcTestRecord& r : m_char->SentOf(80)) {
            EXPECT_EQ(CHAR_TRANSACTION_COLLECT, r.U32(4));
            out.push_back({r.U32(12), r.U32(88)});   // give count, the reward
        }
        return out;
    }

    std::vector<uint32_t> m_rewards;
    uint32_t              m_collect = 0;
};

// The stacks hold 4, 7 and 2, in an order that differs from their sizes, so the sorting is visible
// in the request. 2 + 4 leaves 4 to take from the 7. Item 13 has 9 pieces but no loot definition
// and must not be counted.
TEST_F(VnCollectTest, TenTrophiesAreTakenFromTheSmallestStacksFirst) {
    Claws(30, 4, 0);
    Claws(12, 7, 1);
    Claws(50, 2, 2);
    Item(13, 1, ITEM_FLAG_STACKABLE, 9);   // another kind
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, 13, BAG, 3});
    EXPECT_EQ(0u, VnCollectMissing({12, 30, 50}, 10));
    EXPECT_EQ(1u, VnCollectMissing({12, 50}, 10));
    OfferCollect(TROPHY);
    EXPECT_FALSE(FrameIsShown(CollectChild(1))) << "nothing missing";
    ASSERT_EQ(REWARD, UiCtlQuery74(CollectChild(5))) << "the first reward is chosen";
    ASSERT_TRUE(CanCollect());
    FrameNotifyParent(CollectChild(6), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{50, 30, 12, 2, 4, 4}}), Collects()) << "all 2, all 4, 4 of the 7";

    // Without item 30 the claws are 7 + 2 = 9 of 10, so the button goes off and the missing text
    // appears.
    Row(ItemMsgItemOut{ITEM_MSG_ITEM_OUT, INVENTORY, 30});
    EXPECT_FALSE(CanCollect()) << "losing a stack recounts";
    EXPECT_TRUE(FrameIsShown(CollectChild(1))) << "1 missing";
}

TEST_F(VnCollectTest, TrophiesSpreadOverMoreThanSixteenStacksAreRefused) {
    for (uint32_t i = 0; i < 17; ++i)
        Claws(0x6600 + i, 1, i);
    // Raises the demand to 17, exactly what 17 single claws cover. The count is sufficient, so the
    // button is on, and it is the limit of 16 stacks that stops the request at the press.
    Row(ItemMsgRecord{ITEM_MSG_RECORD, TROPHY, 0, 21, 0, 0, 17, ITEM_ELEMENT_NONE, 0x40, 0});
    OfferCollect(TROPHY);
    ASSERT_TRUE(CanCollect());
    FrameNotifyParent(CollectChild(6), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_TRUE(Collects().empty());
    EXPECT_TRUE(CollectChild(8)) << "text 976";
}

// With a trophy of 0 the page does not create the count, the missing text or the image at all, so
// code that updates them has to cope with absent children. The button is on from the start because
// there is nothing to wait for.
TEST_F(VnCollectTest, ACollectorWithoutATrophyGivesTheRewardForNothing) {
    OfferCollect(0);
    EXPECT_FALSE(CollectChild(0) || CollectChild(1) || CollectChild(3)) << "no count, missing text or image";
    ASSERT_TRUE(CanCollect());
    FrameNotifyParent(CollectChild(6), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{0, REWARD}}), Collects()) << "an empty give list";
}

}  // namespace
