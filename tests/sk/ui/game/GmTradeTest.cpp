// The trade window and the trade cart on the frame tests' root, over the
// trade client on a recording connection whose server answers the tests
// script: the requests each state sends, the one request at a time, the
// revoke queue, a lowered gold, the lock, the endings; and the cart's
// sequences over the item client fed by its own rows.
#include "GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/trade/TradeCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/GmGoldEdit.h"
#include "sk/ui/game/GmTrade.h"
#include "sk/ui/game/GmTradeCart.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// INVENTORY is the id under which SetUp registers the bag and its gold; the item-moved broadcasts
// of the cart tests name the same id, so these must stay in step.
constexpr uint32_t PARTNER = 4, INVENTORY = 1, AGENT = 10;

// Plain globals, because the hooks the clients take are bare functions without a context pointer.
// SetUp empties all three, and several tests empty one again midway to look at a single step.
std::vector<std::vector<uint32_t>> s_sent;   // the trade client's requests, code first
std::vector<uint32_t>              s_chat;   // the chat channel of each line shown
std::vector<std::pair<uint32_t, uint32_t>> s_notes;   // notification id, first param word

// The size arrives in bytes and the record is read as 32-bit words, so {3, 400} comes in as 8
// bytes and is kept as two words. The words are copied, since the record belongs to the sender.
void Record(uint32_t bytes, const void* record) {
    const uint32_t* w = (const uint32_t*)record;
    s_sent.emplace_back(w, w + bytes / 4);
}
// Notes the line and then still passes the message to the frames: the window and the cart live on
// these broadcasts, so a hook that swallowed them would leave both deaf to the client.
void Broadcast(uint32_t msgId, void* param) {
    if (msgId == UI_MSG_SHOW_MESSAGE && param)
        s_chat.push_back(((const CommChatShow*)param)->channel);
    FrameBroadcastMsg(msgId, param, nullptr);
}
// Plays one server message into the trade client, first word the code. Padding to four words means
// a handler that reads a field the test left out finds 0 instead of memory past the end. The
// server's codes are a separate set from the request codes in s_sent: 7 from the server is a
// changed offer, 7 in s_sent is an acceptance.
void Server(std::initializer_list<uint32_t> words) {
    std::vector<uint32_t> record(words);
    record.resize(4, 0);
    TradeCliDispatch(record.data(), nullptr);
}
// The same for the item client, padded to 64 words because its rows are longer; a test spells out
// just the leading fields.
void ItemRow(std::initializer_list<uint32_t> words) {
    std::vector<uint32_t> record(words);
    record.resize(64, 0);
    ItemCliDispatchRow(record.data(), nullptr);
}

// Stands where the game view would be and keeps what its children tell it. Notifications below
// FRAME_NOTIFY_EX are the frame system's own and would clutter the order the tests compare.
class Parent : public CUiCtl {
public:
    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->notifyId < FRAME_NOTIFY_EX)
            return;
        // For a child code other than 1 the parameter is taken as a pointer to a GmTradeCartItem
        // and its item is noted, 0 when the pointer is null. A child that notifies with a plain
        // number must therefore sit at code 1, or the number would be dereferenced. The trade
        // window (71) and the cart (2) both take the pointer way.
        uint32_t first = 0;
        if (note->childCode != 1 && note->param)
            first = ((const GmTradeCartItem*)note->param)->item;
        s_notes.push_back({note->notifyId, note->childCode == 1 ? (uint32_t)note->param : first});
    }
};
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Parent>(hdr, param, result);
}

class GmTradeTest : public GmViewFrameTest {
protected:
    // Both clients are reset before their hooks go in, and the item rows follow the hooks so that
    // their broadcasts run through Broadcast. The bag is announced before the gold that names it;
    // 5000 is more than any amount the tests offer.
    void SetUp() override {
        GmViewFrameTest::SetUp();
        s_sent.clear();
        s_chat.clear();
        s_notes.clear();
        TradeCliReset();
        TradeCliSetSendProc(Record);
        TradeCliSetBroadcastProc(Broadcast);
        ChatSetBroadcastProc(Broadcast);
        ItemCliReset();
        ItemCliSetBroadcastProc(Broadcast);
        ItemRow({ITEM_MSG_INVENTORY, AGENT, INVENTORY, 1});
        ItemRow({ITEM_MSG_GOLD, INVENTORY, 5000, 0});
        m_parent = FrameCreate(0, 0, 0, ParentProc, nullptr, nullptr);
    }
    // The parent is destroyed first, while the hooks and the clients' data are still there for
    // whatever its children do on their way out. After that the hooks are taken off, so that no
    // later fixture reaches this file's recorders.
    void TearDown() override {
        if (m_parent && FrameIsValid(m_parent))
            FrameDestroy(m_parent);
        TradeCliSetSendProc(nullptr);
        TradeCliSetBroadcastProc(nullptr);
        ChatSetBroadcastProc(nullptr);
        ItemCliSetBroadcastProc(nullptr);
        ItemCliReset();
        TradeCliReset();
        GmViewFrameTest::TearDown();
    }

    // The window as the game view opens it on UI_MSG_TRADE_START.
    void Open(bool invited) {
        // The client learns of the trade before the window exists, by message 0 for an invitation
        // and 5 for a trade already open on both sides. The start record given to the window has
        // to say the same, or window and client would disagree about the side.
        Server({invited ? 0u : 5u, PARTNER});
        const TradeCliStartMsg start = {invited ? 1u : 0u, PARTNER};
        m_window = FrameCreate(m_parent, 0, 71, GmTradeDlgProc, &start, nullptr);
        // Drops whatever was sent while opening, so a test counts from its own first action.
        s_sent.clear();
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_window, code); }
    // Sends the click straight to the button's frame, past any mouse handling; this also lets a
    // test press a button that is disabled at the time.
    void     Press(uint32_t code) { FrameSendMsg(Child(code), CTLBTN_MSG_CLICK, nullptr, nullptr); }
    uint32_t Ask(uint32_t msg) const {
        // Preset to a value no state has, so a message the window leaves unanswered cannot pass
        // for state 0 or a plain "no".
        uint32_t out = 0xdeadbeef;
        FrameSendMsg(m_window, msg, nullptr, &out);
        return out;
    }
    uint32_t State() const { return Ask(GM_TRADE_MSG_GET_STATE); }
    std::vector<uint32_t> Codes() const {
        std::vector<uint32_t> codes;
        for (const auto& r : s_sent)
            codes.push_back(r[0]);
        return codes;
    }
    // Message 1 answers the waiting request, and its second word is the result. In these tests 0
    // grants it, 1 refuses it, 2 ends the trade and 3 locks it.
    void Done() { Server({1, 0}); }
    // Plays the notification of the player's cart without putting the item into the cart, so the
    // window's reaction is tested apart from the cart's own rules. The item record lives on the
    // stack and is good just for the length of the call.
    void Offer(uint32_t item, uint32_t quantity) {
        GmTradeCartItem add = {item, quantity};
        FrameNotifyParent(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_NOTIFY_ADDED, (uintptr_t)&add, 0);
    }
    void TakeOut(uint32_t item) {
        GmTradeCartItem gone = {item, 1};
        FrameNotifyParent(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_NOTIFY_REMOVED, (uintptr_t)&gone, 0);
    }
    // The three controls that are blocked together while a request waits. The accept button is
    // left out because it also depends on the partner having submitted.
    bool ControlsEnabled() const {
        return FrameIsEnabled(Child(GM_TRADE_CHILD_MODIFY)) && FrameIsEnabled(Child(GM_TRADE_CHILD_CANCEL)) &&
               FrameIsEnabled(Child(GM_TRADE_CHILD_GOLD_EDIT));
    }
    // Both sides submitted (the partner with gold and the given items), the
    // own offer with the gold.
    void BothSubmitted(uint32_t gold) {
        // The partner submits 250 gold first; the own submission then takes the ordinary way
        // through the button and needs its answer before the state changes.
        Server({3, 250});
        FrameSendMsg(Child(GM_TRADE_CHILD_GOLD_EDIT), GM_GOLD_EDIT_MSG_SET_AMOUNT, (void*)(uintptr_t)gold, nullptr);
        Press(GM_TRADE_CHILD_MODIFY);
        Done();
        // A failed ASSERT leaves this helper and not the test that called it, so the test would
        // run on with s_sent still filled.
        ASSERT_EQ(TRADE_STATE_SUBMITTED, State());
        s_sent.clear();
    }

    uint32_t m_parent = 0, m_window = 0;
};

TEST_F(GmTradeTest, ARoundOfOfferSubmitAndAcceptWaitsForEachAnswer) {
    Open(false);
    ASSERT_EQ(TRADE_STATE_OFFERING, State());
    EXPECT_FALSE(FrameIsEnabled(Child(GM_TRADE_CHILD_ACCEPT)));

    FrameSendMsg(Child(GM_TRADE_CHILD_GOLD_EDIT), GM_GOLD_EDIT_MSG_SET_AMOUNT, (void*)400, nullptr);
    Press(GM_TRADE_CHILD_MODIFY);
    // Request 3 submits the offer and carries the gold from the edit field: 400 typed, {3, 400}
    // sent.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{3, 400}}), s_sent);
    EXPECT_FALSE(ControlsEnabled()) << "disabled while the request waits";
    Press(GM_TRADE_CHILD_MODIFY);
    EXPECT_EQ(1u, s_sent.size()) << "a second click is ignored";
    Done();
    EXPECT_EQ(TRADE_STATE_SUBMITTED, State());
    EXPECT_TRUE(FrameIsEnabled(Child(GM_TRADE_CHILD_MODIFY)));
    EXPECT_FALSE(FrameIsEnabled(Child(GM_TRADE_CHILD_GOLD_EDIT)));

    // The partner's offer: the accept button comes with its submission; an
    // offer without bound items is accepted without a question.
    Server({4, 501, 1});
    // The item came by message 4 with id 501 and quantity 1; message 3 is the submission with the
    // partner's 250 gold, and that is what enables the accept button.
    Server({3, 250});
    EXPECT_TRUE(FrameIsEnabled(Child(GM_TRADE_CHILD_ACCEPT)));
    EXPECT_TRUE(FrameIsShown(Child(GM_TRADE_CHILD_PARTNER_CART)));
    GmTradeCartItem shown = {};
    // The parameter is the slot index, so the null pointer asks for slot 0.
    FrameSendMsg(Child(GM_TRADE_CHILD_PARTNER_CART), GM_TRADE_CART_MSG_GET_ITEM, nullptr, &shown);
    EXPECT_EQ(501u, shown.item);
    s_sent.clear();
    Press(GM_TRADE_CHILD_ACCEPT);
    EXPECT_EQ((std::vector<uint32_t>{7}), Codes());
    EXPECT_FALSE(Child(GM_TRADE_CHILD_CONFIRM));
    Done();
    EXPECT_EQ(TRADE_STATE_ACCEPTED, State());

    // The partner changes the offer: back to submitted, and the warning
    // stays over the cart once the partner submits again.
    Server({7});
    // The own submission stands and just the acceptance is lost, so the accept button stays
    // disabled until the partner submits anew.
    EXPECT_EQ(TRADE_STATE_SUBMITTED, State());
    EXPECT_FALSE(FrameIsEnabled(Child(GM_TRADE_CHILD_ACCEPT)));
    EXPECT_TRUE(FrameIsShown(Child(GM_TRADE_CHILD_PARTNER_STATUS)));
    Server({3, 300});
    EXPECT_TRUE(FrameIsShown(Child(GM_TRADE_CHILD_WARN_MODIFIED)));

    // The exchange: both lines in the chat, the parent told, the window gone.
    s_chat.clear();
    s_notes.clear();
    // Message 9 completes the trade and the window destroys itself while handling it. From here
    // m_window is a stale id, good for a validity check and nothing else.
    Server({9});
    EXPECT_FALSE(FrameIsValid(m_window));
    EXPECT_EQ((std::vector<uint32_t>{10, 10}), s_chat) << "the partner's gold, the own gold";
    EXPECT_EQ(GM_TRADE_NOTIFY_ENDED, s_notes.back().first);
}

TEST_F(GmTradeTest, ABoundItemInThePartnersOfferAsksFirst) {
    // The ninth word, 0x40000000 here, is 0 in the plain records the other tests use; that
    // difference makes the item count as bound. The row must come before the accept click, which
    // looks the item up.
    ItemRow({ITEM_MSG_RECORD, 601, 0, 1, 0, 0, 1, 41, 0x40000000, 0});
    Open(false);
    BothSubmitted(0);
    Server({4, 601, 1});
    Server({3, 0});
    Press(GM_TRADE_CHILD_ACCEPT);
    EXPECT_TRUE(s_sent.empty());
    ASSERT_TRUE(Child(GM_TRADE_CHILD_CONFIRM));
    // A "no" sends nothing and must leave the trade open to a later "yes": the next notification
    // is sent through the same child, which therefore still has to be there.
    FrameNotifyParent(Child(GM_TRADE_CHILD_CONFIRM), GM_TRADE_CONFIRM_NO, 0, 0);
    EXPECT_TRUE(s_sent.empty());
    FrameNotifyParent(Child(GM_TRADE_CHILD_CONFIRM), GM_TRADE_CONFIRM_YES, 0, 0);
    EXPECT_EQ((std::vector<uint32_t>{7}), Codes());
}

TEST_F(GmTradeTest, ItemsTakenOutOfAnAcceptedOfferReopenItFirst) {
    Open(false);
    for (uint32_t item : {701u, 702u}) {
        Offer(item, 1);
        // Each offer needs its answer before the next one, since an item dropped while a request
        // waits is refused.
        Done();
    }
    BothSubmitted(0);
    Press(GM_TRADE_CHILD_ACCEPT);
    Done();
    ASSERT_EQ(TRADE_STATE_ACCEPTED, State());
    s_sent.clear();

    // Two items leave before any answer arrives. One request goes out, and both removals wait in
    // the queue behind it.
    TakeOut(701);
    TakeOut(702);
    EXPECT_EQ((std::vector<uint32_t>{4}), Codes()) << "the acceptance goes back first";
    Done();
    EXPECT_EQ(TRADE_STATE_OFFERING, State());
    // Request 4 takes back the acceptance and returns the trade to offering. Its answer releases
    // the first removal, {5, 701, 1}, and the answer to that releases 702, so the whole run is 4,
    // 5, 5 with one request under way at a time.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{4}, {5, 701, 1}}), s_sent);
    EXPECT_FALSE(ControlsEnabled());
    Done();
    EXPECT_EQ((std::vector<uint32_t>{4, 5, 5}), Codes());
    EXPECT_EQ(702u, s_sent.back()[1]);
    EXPECT_FALSE(ControlsEnabled()) << "not before the last answer";
    Done();
    EXPECT_TRUE(ControlsEnabled());
    // Starts at 9 so that the 0 below proves the client wrote the count.
    uint32_t count = 9;
    TradeCliGetPlayerOffer(nullptr, &count, nullptr);
    EXPECT_EQ(0u, count);
}

TEST_F(GmTradeTest, LowerGoldReopensTheSubmittedOfferAndRaisedGoldWaits) {
    Open(false);
    BothSubmitted(500);
    // Measured against the 500 submitted: 600 is a raise and sends nothing, 300 is less and sends
    // request 6 at once. Request 6 reopens a submitted offer, where an accepted one is reopened by
    // request 4.
    FrameNotifyParent(Child(GM_TRADE_CHILD_GOLD_EDIT), GM_GOLD_EDIT_NOTIFY_AMOUNT, 600, 0);
    EXPECT_TRUE(s_sent.empty()) << "a raise waits for the player to reopen";
    FrameNotifyParent(Child(GM_TRADE_CHILD_GOLD_EDIT), GM_GOLD_EDIT_NOTIFY_AMOUNT, 300, 0);
    EXPECT_EQ((std::vector<uint32_t>{6}), Codes());
    Done();
    EXPECT_EQ(TRADE_STATE_OFFERING, State());
    EXPECT_TRUE(ControlsEnabled());
}

TEST_F(GmTradeTest, ALockedTradeSendsNothingAndKeepsItsCart) {
    Open(false);
    BothSubmitted(0);
    // No request is waiting at this point, yet the result 3 still locks the trade.
    Server({1, 3});
    EXPECT_EQ(TRADE_STATE_LOCKED, State());
    Press(GM_TRADE_CHILD_MODIFY);
    TakeOut(701);
    EXPECT_TRUE(s_sent.empty());
}

TEST_F(GmTradeTest, RefusalsKeepTheStateAndADropWhileWaitingIsRefused) {
    Open(false);
    ItemRow({ITEM_MSG_RECORD, 801, 0, 1, 0, 0, 1, 41, 0, 0});
    Offer(801, 1);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{2, 801, 1}}), s_sent);
    // The request for 801 is unanswered, so 802 is turned away on the spot and not queued; in this
    // window it is removals that queue up.
    Offer(802, 1);
    EXPECT_EQ(1u, s_sent.size()) << "refused at once while a request waits";
    Server({1, 1});
    EXPECT_EQ(TRADE_STATE_OFFERING, State());
    EXPECT_TRUE(ControlsEnabled());
    Press(GM_TRADE_CHILD_MODIFY);
    // A refusal also ends the wait: the controls work again, and the trade stays where it was
    // before the request.
    Server({1, 1});
    EXPECT_EQ(TRADE_STATE_OFFERING, State()) << "a refused submission";
}

TEST_F(GmTradeTest, CloseIsACancelRequestAndTheWindowEndsOnTheAnswer) {
    Open(false);
    // The window does not go when asked to close; it sends request 1 and stays until the server
    // answers. Destroying it at once would leave nobody to show how the trade ended.
    FrameClose(m_window);
    EXPECT_TRUE(FrameIsValid(m_window));
    EXPECT_EQ((std::vector<uint32_t>{1}), Codes());
    FrameClose(m_window);
    EXPECT_EQ(1u, s_sent.size()) << "nothing more while the cancel waits";
    s_notes.clear();
    // The same plain "granted" that elsewhere confirms an offer ends the trade here, because the
    // waiting request is the cancel.
    Done();
    EXPECT_FALSE(FrameIsValid(m_window));
    EXPECT_EQ(GM_TRADE_NOTIFY_ENDED, s_notes.back().first);
    EXPECT_EQ(10u, s_chat.back());

    // Cancelled by the server.
    Open(false);
    // Result 2 ends the trade with no request from this side. The trade opened just above also
    // shows that a new one can start after a cancelled one without a reset of the client.
    Server({1, 2});
    EXPECT_FALSE(FrameIsValid(m_window));
}

TEST_F(GmTradeTest, TheInvitedSideLooksFirstOrDeclines) {
    Open(true);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{}), s_sent);
    // Until the player looks, the client knows the partner but has no running trade, so the prompt
    // can name who is asking while the state is still NONE.
    EXPECT_EQ(TRADE_STATE_NONE, State());
    EXPECT_EQ(0u, Ask(GM_TRADE_MSG_IS_RUNNING));
    EXPECT_EQ(PARTNER, Ask(GM_TRADE_MSG_GET_PARTNER));
    ASSERT_TRUE(Child(GM_TRADE_CHILD_VIEW));
    s_notes.clear();
    FrameSendMsg(m_window, GM_TRADE_MSG_VIEW, nullptr, nullptr);
    EXPECT_EQ(TRADE_STATE_OFFERING, State());
    EXPECT_FALSE(Child(GM_TRADE_CHILD_VIEW));
    EXPECT_TRUE(Child(GM_TRADE_CHILD_PLAYER_CART));
    EXPECT_EQ(GM_TRADE_NOTIFY_OFFERING, s_notes.back().first);
    EXPECT_TRUE(s_sent.empty()) << "the trade is open on both sides already";
    // The first window is removed and the client reset, so the second invitation starts from
    // nothing and not from the trade just opened.
    FrameDestroy(m_window);

    TradeCliReset();
    Open(true);
    s_notes.clear();
    Press(GM_TRADE_CHILD_DECLINE);
    // Declining sends the same request 1 as a cancel. The view button is disabled meanwhile, so
    // the player cannot look into a trade that is being turned down.
    EXPECT_EQ((std::vector<uint32_t>{1}), Codes());
    EXPECT_FALSE(FrameIsEnabled(Child(GM_TRADE_CHILD_VIEW)));
    Done();
    EXPECT_FALSE(FrameIsValid(m_window));
    EXPECT_TRUE(s_notes.empty()) << "a declined prompt tells the parent nothing";
}

// --- The cart ------------------------------------------------------------------------

class GmTradeCartTest : public GmTradeTest {
protected:
    // Puts a cart directly under the recording parent with no trade window between them, so its
    // notifications land in s_notes unchanged. Notes made during creation are dropped.
    void SetUp() override {
        GmTradeTest::SetUp();
        m_cart = FrameCreate(m_parent, 0, 2, GmTradeCartProc, nullptr, nullptr);
        s_notes.clear();
    }
    // Speaks for a slot of the cart's list: a drop of that item, or with item 0 the slot being
    // emptied by the player.
    void Slot(uint32_t index, uint32_t item) {
        uint32_t list = FrameGetChild(m_cart, GM_TRADE_CART_CHILD_LIST);
        uint32_t slot = FrameGetChild(list, index);
        FrameNotifyParent(slot, GM_TRADE_CART_SLOT_DROPPED, item, 0);
    }
    std::vector<uint32_t> Items() const {
        std::vector<uint32_t> items;
        for (uint32_t k = 0; k < GM_TRADE_CART_SLOTS; ++k) {
            // Zeroed for every slot, so a slot the cart leaves unanswered counts as empty and does
            // not repeat the item before it.
            GmTradeCartItem it = {};
            FrameSendMsg(m_cart, GM_TRADE_CART_MSG_GET_ITEM, (void*)(uintptr_t)k, &it);
            if (it.item)
                items.push_back(it.item);
        }
        return items;
    }
    // Gives the item client a record of the item. The quantity matters: 1 goes into the cart
    // directly, more makes the cart ask.
    void Known(uint32_t item, uint32_t quantity) { ItemRow({ITEM_MSG_RECORD, item, 0, 1, 0, 0, quantity, 41, 0, 0}); }
    uint32_t m_cart = 0;
};

TEST_F(GmTradeCartTest, SevenItemsAtMostEachOnceAndAStackAsksItsQuantity) {
    for (uint32_t k = 0; k < 8; ++k) {
        Known(900 + k, 1);
        // All eight drops aim at slot 0 and still seven items end up side by side, so the cart
        // chooses the place itself. The confirm after each stands for the granted request. Items
        // 900 to 906 fit; 907 finds no room and causes no notification.
        Slot(0, 900 + k);
        FrameSendMsg(m_cart, GM_TRADE_CART_MSG_CONFIRM, nullptr, nullptr);
    }
    EXPECT_EQ(7u, Items().size());
    EXPECT_EQ(7u, s_notes.size()) << "the eighth is refused without a word";
    // The drop test refuses an item already in the cart.
    uint32_t answer = 9;
    FrameNotifyParent(FrameGetChild(FrameGetChild(m_cart, GM_TRADE_CART_CHILD_LIST), 0),
                      GM_TRADE_CART_SLOT_ASK_ACCEPTS, 903, (uintptr_t)&answer);
    EXPECT_EQ(0u, answer);

    FrameSendMsg(m_cart, GM_TRADE_CART_MSG_CLEAR, nullptr, nullptr);
    EXPECT_TRUE(Items().empty());
    s_notes.clear();
    Known(950, 12);
    Slot(0, 950);
    EXPECT_TRUE(Items().empty()) << "the stack waits for its quantity";
    ASSERT_TRUE(FrameGetChild(m_cart, GM_TRADE_CART_CHILD_SPLIT));
    // Plays the answer of the quantity prompt: item 950 with 5 out of its stack of 12. The item
    // enters the cart at this moment, and the parent is told then and not at the drop.
    FrameNotifyParent(FrameGetChild(m_cart, GM_TRADE_CART_CHILD_SPLIT), 6, 950, 5);
    EXPECT_EQ((std::vector<uint32_t>{950}), Items());
    GmTradeCartItem it = {};
    FrameSendMsg(m_cart, GM_TRADE_CART_MSG_GET_ITEM, nullptr, &it);
    EXPECT_EQ(5u, it.quantity);
    EXPECT_EQ(GM_TRADE_CART_NOTIFY_ADDED, s_notes.back().first);
}

TEST_F(GmTradeCartTest, ATakenItemClosesTheGapAndALockedCartKeepsAll) {
    for (uint32_t k = 0; k < 5; ++k) {
        Known(910 + k, 1);
        GmTradeCartItem add = {910 + k, 1};
        FrameSendMsg(m_cart, GM_TRADE_CART_MSG_ADD, &add, nullptr);
    }
    s_notes.clear();
    // Empties the third slot, which holds 912. 913 and 914 move up one place each, so the filled
    // slots stay contiguous from slot 0.
    Slot(2, 0);
    EXPECT_EQ((std::vector<uint32_t>{910, 911, 913, 914}), Items());
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{GM_TRADE_CART_NOTIFY_REMOVED, 912}}), s_notes);

    // Refusing the player's add empties the last slot silently.
    Known(920, 1);
    // Dropped on the slot of 910 but added as the fifth item, behind 914; the refusal then takes
    // out that last one and leaves 910 alone.
    Slot(0, 920);
    FrameSendMsg(m_cart, GM_TRADE_CART_MSG_REFUSE, nullptr, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{910, 911, 913, 914}), Items());

    FrameSendMsg(m_cart, GM_TRADE_CART_MSG_LOCK, (void*)1, nullptr);
    s_notes.clear();
    Slot(0, 0);
    // The second word is the item. The same message is sent to the locked and to the unlocked
    // cart, so the lock alone accounts for the different outcome.
    const uint32_t moved[4] = {INVENTORY, 911, 0, 0};
    FrameBroadcastMsg(UI_MSG_ITEM_MOVED, (void*)moved, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{910, 911, 913, 914}), Items());
    EXPECT_TRUE(s_notes.empty());
    FrameSendMsg(m_cart, GM_TRADE_CART_MSG_LOCK, nullptr, nullptr);
    FrameBroadcastMsg(UI_MSG_ITEM_MOVED, (void*)moved, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{910, 913, 914}), Items()) << "an item that left its bag leaves the cart";

    // A read-only cart ignores the player.
    FrameSendMsg(m_cart, GM_TRADE_CART_MSG_DISABLE, (void*)1, nullptr);
    Slot(0, 0);
    EXPECT_EQ(3u, Items().size());
}

}  // namespace
