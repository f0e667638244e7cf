// The store's frames: waiting, guests, checkout, replies beyond their limits and
// purchases.
#include "StoreTestSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "engine/event/Event.h"
#include "sk/net/cli/GcApi.h"
#include "sk/main/start/MainStart.h"
#include "sk/ui/root/Ui.h"
#include "sk/ui/root/UiGame.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/store/Store.h"
#include "sk/ui/store/StoreForms.h"
#include "sk/ui/store/StorePrivate.h"
#include "sk/ui/store/StoreShopCart.h"

#include <cstring>

// Runs the whole store frame under a small parent, with the servers replaced by posted events. A
// test opens the store, posts the account status and then the prices, and after that moves between
// pages through child notifications and broadcast messages. It checks the current and next state,
// which children exist, and the requests the fakes noted. The order matters: prices are asked for
// after a status reply, and a page opens once they arrive. The cart is reached through
// StoreGetCart, and the notes taken by ParentProc show when the store asks to be closed.
typedef std::vector<std::string> Lines;

namespace {

std::vector<std::string> s_parentNotes;

// Notes just the notifications from child 4, the code under which Open creates the store, and
// skips ids below 6. Everything is still passed on to FrameDefProc. The tests also use this
// procedure for placeholder children that merely have to exist.
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->childCode == 4 && n->notifyId >= 6)
            s_parentNotes.push_back("store " + std::to_string(n->notifyId));
    }
    return FrameDefProc(hdr, param, result);
}

void PostResult(uint32_t eventId, uint32_t error) {
    GcApiValueResult r = {error, 0};
    UiPostEvent(eventId, &r, sizeof(r));
}

void PostPrices(uint32_t currency = 0, uint32_t count = 1) {
    GcApiCatalogueResult* r = new GcApiCatalogueResult();
    r->values[0]      = currency;
    // The count may exceed what the record can hold, because just entry 0 is filled. That lets a
    // test send a reply over the limit without writing past the arrays.
    r->count          = count;
    // The store maps this value to row 61, which is why a cart holding one of row 61 is sent as
    // 37x1.
    r->entryValues[0] = 37;  // row 61
    r->groups[0][0][0] = 4.99f;
    UiPostEvent(GCAPI_EVENT_STORE_CATALOGUE, r, sizeof(*r));
    // The record goes as soon as the post returns, so the store must have taken what it needs by
    // then.
    delete r;
}

}  // namespace

class StoreFrameTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        g_storeFake.content = 1;
        s_parentNotes.clear();
        m_parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 99, ParentProc, nullptr, nullptr);
    }
    void Open(uint32_t options = 0, uint32_t promo = 0) {
        // The 7 comes back as the number in the first price request.
        StoreCreateRecord record = {7, options, promo};
        m_store                  = FrameCreate(m_parent, 0x40, 4, StoreFrameProc, &record, nullptr);
        ASSERT_TRUE(FrameIsValid(m_store));
    }
    uint32_t State() const { return StoreFrameGetStateForTest(m_store); }
    // The result is -1 when there is no way forward. STORE_STATES, which is not a page, appears
    // for instance on a filled checkout, where the page's own button sends the request.
    int32_t  Next() const { return StoreFrameGetNextForTest(m_store); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_store, code); }
    void     Notify(uint32_t code, uint32_t notifyId, uintptr_t param = 0) {
        uint32_t child = Child(code);
        // A failed ASSERT returns from this helper but not from the test that called it.
        ASSERT_TRUE(child) << code;
        // The notification is sent as if the child itself had raised it, so the store's handler
        // runs without simulated clicks.
        FrameNotifyParent(child, notifyId, param, 0);
    }
    CStoreShopCart* Cart() { return StoreGetCart(); }
    // Opens a store that reaches the start page (a store account or a guest).
    void OpenAtStart(uint32_t status) {
        Open();
        // The status must come before the prices: 0 is a store account and 176 a guest. The state
        // moves to the start page when the prices arrive.
        PostResult(GCAPI_EVENT_STORE, status);
        PostPrices();
        ASSERT_EQ((uint32_t)STORE_STATE_START_PAGE, State());
    }
    uint32_t m_parent = 0, m_store = 0, m_linkFake = 0;
};

TEST_F(StoreFrameTest, AFreshStoreWaitsForStatusAndPricesAndItsCancelClosesIt) {
    Open();
    EXPECT_EQ((Lines{"GcApiStoreGetPrices 7"}), UiTakeCalls({"GcApiStore"}));
    EXPECT_TRUE(Child(STORE_CHILD_NET_WAIT));
    for (uint32_t code = 0; code < STORE_CHILD_TABLE_ROWS; ++code)
        EXPECT_FALSE(Child(code)) << code;
    // The state already reads as the link page while waiting, although none of the page children
    // exists. A test cannot tell from the state alone that a page is open.
    EXPECT_EQ((uint32_t)STORE_STATE_LINK, State());
    PostResult(GCAPI_EVENT_STORE, 0);
    EXPECT_EQ((Lines{"GcApiStoreGetCatalogue"}), UiTakeCalls({"GcApiStore"}));
    EXPECT_FALSE(Child(STORE_CHILD_NET_WAIT));
    EXPECT_FALSE(Child(STORE_CHILD_TOP_BAR));  // nothing applied before the prices

    FrameDestroy(m_store);
    // Drops the calls made by the first store and by its destruction, so that the second one is
    // checked by itself.
    UiTakeCalls();
    Open();
    Notify(STORE_CHILD_NET_WAIT, 7);
    EXPECT_EQ((Lines{"store 6"}), s_parentNotes);
    // Cancelling disables the store and tells the parent, but does not destroy it; the owner does
    // that.
    EXPECT_FALSE(FrameIsEnabled(m_store));
    FrameDestroy(m_store);
    EXPECT_EQ((Lines{"GcApiStoreGetBalance", "SndSetMusicState 4 -250325194"}),
              UiTakeCalls({"GcApiStoreGetBalance", "SndSetMusicState"}));
}

TEST_F(StoreFrameTest, AGuestGoesToTheLinkPageAndAfterLinkingStraightToCheckout) {
    Open();
    UiTakeCalls();
    PostResult(GCAPI_EVENT_STORE, 176);
    // A guest's prices come from a different request than those of a store account.
    EXPECT_EQ((Lines{"GcApiStoreGetCatalogue2"}), UiTakeCalls({"GcApiStore"}));
    PostPrices();
    EXPECT_EQ((uint32_t)STORE_STATE_START_PAGE, State());
    EXPECT_TRUE(Child(STORE_CHILD_TOP_BAR));
    EXPECT_FALSE(Child(STORE_CHILD_LOGO));  // every state but the start page
    EXPECT_EQ(-1, Next());

    // A catalogue page with an item: checkout leads to the link page.
    FrameBroadcastMsg(STORE_MSG_SHOW_PAGE, StoreWord(1), nullptr);
    EXPECT_EQ((uint32_t)STORE_STATE_STORE_LAST, State());
    // Starts at a value other than the expected 1, so the check fails if the store does not answer
    // the message.
    uint32_t page = 7;
    FrameBroadcastMsg(STORE_MSG_GET_PAGE, nullptr, &page);
    EXPECT_EQ(1u, page);
    Cart()->AddItem(61);
    // With an item in the cart a guest's next state is the link page, where a store account would
    // get checkout.
    EXPECT_EQ((int32_t)STORE_STATE_LINK, Next());
    FrameBroadcastMsg(STORE_MSG_SHOW_PAGE, StoreWord(0), nullptr);
    EXPECT_EQ((int32_t)STORE_STATE_LINK, Next());

    // Linking: the login button sends the link; the prices come again and
    // land on the checkout page with the start page behind it.
    m_linkFake = FrameCreate(m_store, 0, STORE_CHILD_LINK, ParentProc, nullptr, nullptr);
    Notify(STORE_CHILD_LINK, 6, 1);
    EXPECT_EQ((uint32_t)STORE_STATE_LINK_LOGIN, State());
    // The login page has no following page: its own button sends the link and the reply decides
    // what opens.
    EXPECT_EQ(STORE_STATES, (uint32_t)Next());
    Notify(STORE_CHILD_LOGIN_NEXT, 6);
    EXPECT_EQ((Lines{"GcApiStoreCheckPaymentMethod"}), UiTakeCalls({"GcApiStore"}));
    // The store stays disabled until the replies are in, so the guest cannot act twice on one
    // request.
    EXPECT_FALSE(FrameIsEnabled(m_store));
    EXPECT_TRUE(Child(STORE_CHILD_WAIT_ACCOUNT));
    PostResult(GCAPI_EVENT_STORE, 0);
    EXPECT_EQ((Lines{"GcApiStoreGetCatalogue"}), UiTakeCalls({"GcApiStore"}));
    EXPECT_FALSE(Child(STORE_CHILD_WAIT_ACCOUNT));
    PostPrices();
    // The wish to check out survives the second price reply, so the store does not return to the
    // start page as it does after a first one.
    EXPECT_EQ((uint32_t)STORE_STATE_CHECKOUT, State());
    EXPECT_TRUE(FrameIsEnabled(m_store));
    // Going back from here leads to the start page, not to the link or login page the guest came
    // through.
    Notify(STORE_CHILD_BTN_PREV, 6);
    EXPECT_EQ((uint32_t)STORE_STATE_START_PAGE, State());
}

TEST_F(StoreFrameTest, RemovingTheLastItemAtCheckoutGoesBackAndClearsTheWay) {
    OpenAtStart(0);
    FrameBroadcastMsg(STORE_MSG_SHOW_PAGE, StoreWord(0), nullptr);
    Cart()->AddItem(61);
    EXPECT_EQ((int32_t)STORE_STATE_CHECKOUT, Next());
    // The navigation bar's checkout.
    m_linkFake = FrameCreate(m_store, 0, STORE_CHILD_NAV_BAR, ParentProc, nullptr, nullptr);
    // Notification 70 from the navigation bar moves to the next state, which is checkout because
    // the cart holds an item.
    Notify(STORE_CHILD_NAV_BAR, 70);
    EXPECT_EQ((uint32_t)STORE_STATE_CHECKOUT, State());
    // The last item removed: back one state to the catalogue page, whose
    // next state is cleared at once.
    Cart()->RemoveItem(61);
    EXPECT_EQ((uint32_t)STORE_STATE_STORE_START, State());
    EXPECT_EQ(-1, Next());
}

TEST_F(StoreFrameTest, RepliesBeyondTheirLimitsOpenTheirErrorBox) {
    Open();
    PostResult(GCAPI_EVENT_STORE, 0);
    // As an index this is one past the last currency, so the reply is refused and the state stays
    // where it was.
    PostPrices(NET_SHOP_CURS);
    EXPECT_TRUE(Child(STORE_CHILD_ERROR_PRICES));
    EXPECT_EQ((uint32_t)STORE_STATE_LINK, State());
    // The first box is removed so that the next check cannot find it in place of a new one.
    FrameDestroy(Child(STORE_CHILD_ERROR_PRICES));
    PostPrices(0, NET_SHOP_ITEMS + 1);
    EXPECT_TRUE(Child(STORE_CHILD_ERROR_PRICES));
    // Retry asks again; dismissing closes the store.
    UiTakeCalls();
    Notify(STORE_CHILD_ERROR_PRICES, 7);
    FrameDestroy(Child(STORE_CHILD_ERROR_PRICES));  // as the box does after its notification
    EXPECT_EQ((Lines{"GcApiStoreGetCatalogue"}), UiTakeCalls({"GcApiStore"}));
    PostPrices();
    EXPECT_EQ((uint32_t)STORE_STATE_START_PAGE, State());

    GcApiPurchaseResult bad = {};
    // The error field stays 0, so it is this value alone that makes the store refuse the reply and
    // keep its page.
    bad.values[1]           = 7;
    UiPostEvent(GCAPI_EVENT_STORE_PURCHASE, &bad, sizeof(bad));
    EXPECT_TRUE(Child(STORE_CHILD_ERROR_PURCHASE));
    FrameDestroy(Child(STORE_CHILD_ERROR_PURCHASE));
    EXPECT_EQ((uint32_t)STORE_STATE_START_PAGE, State());
    // Status 11 and other failures have boxes of their own.
    PostResult(GCAPI_EVENT_STORE, 11);
    EXPECT_TRUE(Child(STORE_CHILD_ERROR_ACCOUNT_11));
    FrameDestroy(Child(STORE_CHILD_ERROR_ACCOUNT_11));
    PostResult(GCAPI_EVENT_STORE, 5);
    EXPECT_TRUE(Child(STORE_CHILD_ERROR_ACCOUNT));

}

TEST_F(StoreFrameTest, APurchaseConfirmsAndLeavingTheGameClosesTheStore) {
    OpenAtStart(0);
    GcApiPurchaseResult ok = {};
    ok.values[2]           = 12345;
    ok.amounts[2]          = 4.99f;
    // The recorder has to exist before the event is posted, or it would miss the message sent
    // while the event is handled.
    StoreRecorder rec;
    UiPostEvent(GCAPI_EVENT_STORE_PURCHASE, &ok, sizeof(ok));
    EXPECT_EQ((uint32_t)STORE_STATE_CONFIRM, State());
    EXPECT_EQ(STORE_STATES, (uint32_t)Next());
    EXPECT_EQ((Lines{"MSG 2 1"}), rec.Take());
    EXPECT_EQ((Lines{"MissionCliResetAccessCache"}), UiTakeCalls({"MissionCli"}));
    uint32_t leave[2] = {1, 1};
    FrameBroadcastMsg(UI_MSG_LEAVE_GAME, leave, nullptr);
    EXPECT_EQ((Lines{"store 6"}), s_parentNotes);
}

TEST_F(StoreFrameTest, ThePromotionOpensOverTheStartPageAndTheLogoLeavesIt) {
    Open(0, 1);
    PostResult(GCAPI_EVENT_STORE, 0);
    PostPrices();
    // With the promotion flag in the record, the same replies that normally open the start page
    // open the promotion.
    EXPECT_EQ((uint32_t)STORE_STATE_PROMO, State());
    Notify(STORE_CHILD_LOGO, 6);
    EXPECT_EQ((uint32_t)STORE_STATE_START_PAGE, State());
    FrameBroadcastMsg(STORE_MSG_SHOW_PAGE, StoreWord(1), nullptr);
    // The logo leads to the start page from a catalogue page as well, not just from the promotion.
    Notify(STORE_CHILD_LOGO, 6);
    EXPECT_EQ((uint32_t)STORE_STATE_START_PAGE, State());
}

TEST_F(StoreFrameTest, ThePregamesStoreNotificationOpensTheStoreAsTheGameFramesChildFour) {
    MainStartInfo start = {};
    // The start record is handed over before the game frame is created, and it lives on this stack
    // until after that frame is destroyed.
    UiSetStartRecord(&start);
    uint32_t game = FrameCreate(0, 0, 2, UiGameProc, nullptr, L"Game");
    uint32_t pregame = FrameGetChild(game, CONTROL_PREGAME);
    ASSERT_TRUE(pregame);
    UiTakeCalls();
    StoreCreateRecord record = {3, 8, 1};
    // The value sent is the address of the record, so the record must stay alive during the call.
    // Its 3 shows up in the price request.
    FrameNotifyParent(pregame, 10, (uintptr_t)&record, 0);
    uint32_t store = FrameGetChild(game, CONTROL_STORE);
    ASSERT_TRUE(store);
    EXPECT_EQ(UI_STATE_STORE, UiGetState());
    EXPECT_EQ((Lines{"DownloadCancelAll", "GcApiStoreGetPrices 3"}), UiTakeCalls({"DownloadCancelAll", "GcApiStore"}));
    EXPECT_TRUE(FrameTestStyles(store, 0x80)) << "the store fills the Game frame";
    // A second notification while it is open makes no second store.
    FrameNotifyParent(pregame, 10, (uintptr_t)&record, 0);
    EXPECT_TRUE(UiTakeCalls({"GcApiStore"}).empty());
    // Closing: the store fades itself out and the pre-game comes back.
    FrameNotifyParent(FrameGetChild(store, STORE_CHILD_NET_WAIT), 7, 0, 0);
    FrameDestroy(store);
    // Destroying the store, not the cancel before it, is what this test waits for before it
    // expects the login state again.
    EXPECT_EQ(UI_STATE_LOGIN, UiGetState());
    FrameDestroy(game);
}

TEST_F(StoreFrameTest, TheCartDrawerFollowsTheCartAndAZeroCountBlocksCheckout) {
    OpenAtStart(0);
    uint32_t nav = Child(STORE_CHILD_NAV_BAR);
    ASSERT_TRUE(nav);
    uint32_t checkout = FrameGetChild(nav, 1), drawer = FrameGetChild(nav, 3);
    ASSERT_TRUE(checkout && drawer);
    EXPECT_FALSE(FrameIsEnabled(checkout));
    Cart()->AddItem(61);
    EXPECT_TRUE(FrameIsEnabled(checkout));
    // The rows are children of the page inside the drawer's view, not of the drawer itself.
    uint32_t list = CtlViewGetPage(FrameGetChild(drawer, 0));
    uint32_t row  = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0);
    ASSERT_TRUE(row);
    uint32_t quantity = FrameGetChild(row, 1);
    wchar_t  text[8];
    CtlEditGetText(quantity, 8, text);
    EXPECT_EQ(std::wstring(L"1"), text);
    // Typing 0 keeps the row, blocks checkout (the next state goes) and
    // turns the name red.
    CtlEditSetText(quantity, L"");
    FrameSetRect(nav, FramePoint{0, 0}, FrameSize{1024, 32});  // where the form puts it
    FrameRectLayoutPass();
    // Forty steps of 0.05 add up to two seconds of animation.
    for (int i = 0; i < 40; ++i) {  // the drawer slides open
        float elapsed = 0.05f;
        FrameMsgBroadcast(FRAME_MSG_RENDER, &elapsed, nullptr);
    }
    FrameRectLayoutPass();
    for (int i = 0; i < 4; ++i)  // the fades run out
        FrameContentUpdate(0.2f);
    FrameRectLayoutPass();
    FrameSetKeyFocus(FrameGetChild(quantity, 0));
    StoreType(L"0");
    EXPECT_EQ(1u, Cart()->Count());
    // A typed 0 differs from removing the item: the row still counts as one entry, but its
    // quantity is 0 and the next state becomes -1.
    EXPECT_EQ(0u, Cart()->GetCount(61));
    EXPECT_EQ(-1, Next());
    // The colour is opaque red, with alpha in the top byte.
    EXPECT_EQ(0xffff0000u, CtlTextGetColor(FrameGetChild(row, 2)));
    CtlEditSetText(quantity, L"");
    FrameSetKeyFocus(FrameGetChild(quantity, 0));  // the start page took the focus back
    StoreType(L"9");
    EXPECT_EQ(5u, Cart()->GetCount(61));  // the rule's maximum
    CtlEditGetText(quantity, 8, text);
    // The limit is written back into the field, so the 9 that was typed shows as the 5 that the
    // cart holds.
    EXPECT_EQ(std::wstring(L"5"), text);
    EXPECT_EQ((int32_t)STORE_STATE_CHECKOUT, Next());

    // Leaving with items asks first; accepting empties the cart and closes.
    Notify(STORE_CHILD_NAV_BAR, 71);
    ASSERT_TRUE(Child(STORE_CHILD_LEAVE_DIALOG));
    // Nothing has been sent to the parent yet: with items in the cart, notification 71 opens the
    // question and the answer does the closing.
    EXPECT_TRUE(s_parentNotes.empty());
    Notify(STORE_CHILD_LEAVE_DIALOG, 11);
    EXPECT_EQ(0u, Cart()->Count());
    EXPECT_EQ((Lines{"store 6"}), s_parentNotes);
}

TEST_F(StoreFrameTest, TheBannerChoosesARowByTheOptionWord) {
    struct Case { uint32_t options, unlock, number, row; };
    const Case cases[] = {
        {0, 0, 12, STORE_ROW_NONE},        // no promotion bit: promotion 12, whose click does nothing
        {8, 0, 4, 61},
        {0x20 | 8, 0, 4, 73},              // the number's order and the row's differ
        {0x100 | 0x80, 0x20000, 9, 79},    // 0x100 gives way while the account has unlock bit 0x20000
        {0x100, 0, 10, 17},
        {0x100 | 0x80000, 0x20000, 21, 98},
    };
    for (const Case& c : cases) {
        // A fresh cart for each case keeps the option word of one from reaching the next.
        CStoreShopCart cart;
        cart.SetOptionWord(c.options);
        EXPECT_EQ(c.number, StorePromotionNumber(cart, c.unlock)) << c.options;
        // The two functions rank the bits differently. Option 8 alone gives number 4 and row 61;
        // adding 0x20 keeps number 4 but moves the row to 73.
        EXPECT_EQ(c.row, StoreBannerRow(cart, c.unlock)) << c.options;
    }
}

TEST_F(StoreFrameTest, TheBannersRowOpensItsDetailsAndAddingItFliesToTheCart) {
    // Option bit 8 selects promotion number 4 and row 61, the row that PostPrices puts a price on.
    Open(8);
    PostResult(GCAPI_EVENT_STORE, 0);
    PostPrices();
    uint32_t start = Child(STORE_CHILD_START_PAGE);
    ASSERT_TRUE(start);
    StoreRecorder rec;
    // The click carries the promotion number 4 as its value.
    FrameNotifyParent(FrameGetChild(start, 0), 6, 4, 0);  // the banner's click
    EXPECT_EQ((uint32_t)STORE_STATE_STORE_LAST, State());  // row 61's category
    uint32_t catalog = Child(STORE_CHILD_CATALOG);
    ASSERT_TRUE(catalog);
    uint32_t details = CtlViewGetPage(FrameGetChild(catalog, 1));
    ASSERT_TRUE(details);
    uint32_t add = FrameGetChild(details, 0);
    ASSERT_TRUE(add);
    EXPECT_TRUE(FrameIsEnabled(add));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(details, 1))) << "no row is sold directly";
    FrameNotifyParent(add, 6, 0, 0);
    EXPECT_EQ(1u, Cart()->GetCount(61));
    EXPECT_TRUE(FrameGetChild(catalog, 3)) << "the flying picture";
    // Four more presses on top of the first bring the quantity to 5, the row's maximum, which
    // disables the button.
    for (int i = 0; i < 4; ++i)
        FrameNotifyParent(add, 6, 0, 0);
    EXPECT_EQ(5u, Cart()->GetCount(61));
    EXPECT_FALSE(FrameIsEnabled(add)) << "the row's maximum is in the cart";
    EXPECT_EQ((int32_t)STORE_STATE_CHECKOUT, Next());
}

namespace {
void SetField(uint32_t form, uint32_t code, const wchar_t* text) {
    uint32_t edit = FrameGetChild(form, code);
    ASSERT_TRUE(edit) << code;
    CtlEditSetText(edit, text);
    // The change notification is sent by hand after the text is set, with the edit as its sender,
    // so the form handles the new text like an edit of its own.
    FrameNotifyParent(edit, 6, 0, 0);
}
void Choose(uint32_t form, uint32_t code, uint32_t index) {
    uint32_t list = FrameGetChild(form, code);
    ASSERT_TRUE(list) << code;
    CtlDropListSelect(list, index);
    // The chosen index is passed along as the notification's value.
    FrameNotifyParent(list, 6, index, 0);
}
}  // namespace

TEST_F(StoreFrameTest, CheckoutCollectsTheFormsAndBuysByCard) {
    OpenAtStart(0);
    FrameBroadcastMsg(STORE_MSG_SHOW_PAGE, StoreWord(1), nullptr);
    Cart()->AddItem(61);
    Notify(STORE_CHILD_NAV_BAR, 70);
    ASSERT_EQ((uint32_t)STORE_STATE_CHECKOUT, State());
    uint32_t checkout = Child(STORE_CHILD_CHECKOUT);
    ASSERT_TRUE(checkout);
    UiTakeCalls();
    // The request goes out from a timer, and 1.5 seconds is past its one-second wait.
    FrameTimerTick(1.5f);
    EXPECT_EQ((Lines{"GcApiStoreCheckout 37x1"}), UiTakeCalls({"GcApiStoreCheckout"}));
    // Result 34: no message, asked again a second later.
    GcApiCheckoutResult r = {};
    r.error               = 34;
    UiPostEvent(GCAPI_EVENT_STORE_CHECKOUT, &r, sizeof(r));
    FrameTimerTick(1.5f);
    EXPECT_EQ((Lines{"GcApiStoreCheckout 37x1"}), UiTakeCalls({"GcApiStoreCheckout"}));
    // The record is reused, so the earlier error has to be cleared before the options are filled
    // in.
    r.error     = 0;
    r.count     = 3;
    r.second[0] = 3;  // kept, not offered
    r.second[1] = 0;  // no option
    r.second[2] = 1;
    r.first[0] = r.first[1] = r.first[2] = (uint32_t)-1;
    r.amounts[0] = 4.99f;
    UiPostEvent(GCAPI_EVENT_STORE_CHECKOUT, &r, sizeof(r));
    uint32_t card = FrameGetChild(checkout, 1), address = FrameGetChild(checkout, 2);
    ASSERT_TRUE(card && address);
    uint32_t options = FrameGetChild(card, 18);
    // Three options arrive but one is listed. Its item data is 2, its index in the reply, although
    // it stands first in the list.
    ASSERT_EQ(1u, CtlDropListGetCount(options));
    EXPECT_EQ(2u, CtlDropListGetItemData(options, 0)) << "the list keeps the option's index";
    EXPECT_EQ(-1, Next());

    SetField(card, 0, L"A Player");
    SetField(card, 1, L"4111999988887777");
    SetField(card, 2, L"123");
    SetField(address, 0, L"1 Road");
    SetField(address, 2, L"Town");
    SetField(address, 5, L"AB1 2CD");
    EXPECT_EQ(-1, Next()) << "no country yet";
    uint32_t countries = FrameGetChild(address, 9);
    // The position in the list is looked up by country code, so the test does not depend on how
    // the countries are sorted.
    Choose(address, 9, StoreFindListCode(countries, "GB", false));
    EXPECT_EQ((int32_t)STORE_STATES, Next());
    EXPECT_TRUE(FrameIsEnabled(Child(STORE_CHILD_CHECKOUT_NEXT)));

    Notify(STORE_CHILD_CHECKOUT_NEXT, 6);
    EXPECT_EQ((Lines{"GcApiStorePurchase 37x1"}), UiTakeCalls({"GcApiStorePurchase"}));
    // The size is asserted first because the checks below index up to 13 and would read past a
    // shorter vector.
    ASSERT_EQ(14u, g_storeFake.purchaseTexts.size());
    EXPECT_EQ(L"A Player", g_storeFake.purchaseTexts[0]);
    EXPECT_EQ(L"1 Road", g_storeFake.purchaseTexts[1]);
    EXPECT_EQ(L"Ot", g_storeFake.purchaseTexts[3]);
    EXPECT_EQ(L"GB", g_storeFake.purchaseTexts[4]);
    EXPECT_EQ(L"4111999988887777", g_storeFake.purchaseTexts[5]);
    EXPECT_EQ(L"AB1 2CD", g_storeFake.purchaseTexts[6]);
    EXPECT_EQ(L"123", g_storeFake.purchaseTexts[13]);
    EXPECT_EQ(1u, g_storeFake.purchaseValues[1]) << "card type";
    // The store is disabled while the purchase is under way, which keeps a second one from being
    // sent.
    EXPECT_FALSE(FrameIsEnabled(m_store));

    GcApiPurchaseResult ok = {};
    ok.values[2]           = 777;
    ok.amounts[2]          = 4.99f;
    UiPostEvent(GCAPI_EVENT_STORE_PURCHASE, &ok, sizeof(ok));
    EXPECT_EQ((uint32_t)STORE_STATE_CONFIRM, State());
    // The payment form is reset after a successful purchase.
    wchar_t text[32];
    // The card form still exists behind the confirmation page. It is kept and emptied rather than
    // destroyed, so the number must be wiped explicitly.
    CtlEditGetText(FrameGetChild(card, 1), 32, text);
    EXPECT_EQ(std::wstring(L""), text);
    // Continue shopping: the cart empties and the start page comes back.
    Notify(STORE_CHILD_CONFIRM, 7);
    EXPECT_EQ((uint32_t)STORE_STATE_START_PAGE, State());
    EXPECT_EQ(0u, Cart()->Count());
}

TEST_F(StoreFrameTest, AnAbandonedCheckoutWipesItsFormsAndClosesTheStore) {
    OpenAtStart(0);
    FrameBroadcastMsg(STORE_MSG_SHOW_PAGE, StoreWord(1), nullptr);
    Cart()->AddItem(61);
    Notify(STORE_CHILD_NAV_BAR, 70);
    uint32_t checkout = Child(STORE_CHILD_CHECKOUT);
    ASSERT_TRUE(checkout);
    uint32_t address = FrameGetChild(checkout, 2);
    SetField(address, 0, L"1 Secret Road");
    // One tick of 601 seconds is enough to run out the time allowed for checkout.
    FrameTimerTick(601);
    wchar_t text[32];
    CtlEditGetText(FrameGetChild(address, 0), 32, text);
    EXPECT_EQ(std::wstring(L""), text);
    ASSERT_TRUE(Child(STORE_CHILD_TIMEOUT));
    // The forms are emptied when the time runs out, but the parent is told once the box is
    // answered.
    Notify(STORE_CHILD_TIMEOUT, 10);
    EXPECT_EQ((Lines{"store 6"}), s_parentNotes);
}

TEST_F(StoreFrameTest, AGuestCreatesAStoreAccountOnTheWayToCheckout) {
    Open();
    PostResult(GCAPI_EVENT_STORE, 176);
    PostPrices();
    FrameBroadcastMsg(STORE_MSG_SHOW_PAGE, StoreWord(1), nullptr);
    Cart()->AddItem(61);
    Notify(STORE_CHILD_NAV_BAR, 70);
    ASSERT_EQ((uint32_t)STORE_STATE_LINK, State());
    uint32_t link = Child(STORE_CHILD_LINK);
    ASSERT_TRUE(link);
    FrameNotifyParent(FrameGetChild(link, 2), 6, 0, 0);  // create a new store account
    // Pressing the button just sets the next state; the page changes when the next button is
    // pressed.
    EXPECT_EQ((int32_t)STORE_STATE_CREATE_NEW, Next());
    Notify(STORE_CHILD_BTN_NEXT, 6);
    ASSERT_EQ((uint32_t)STORE_STATE_CREATE_NEW, State());
    uint32_t details = Child(STORE_CHILD_CREATE_NEW);
    ASSERT_TRUE(details);
    SetField(details, 8, L"Ann");
    SetField(details, 9, L"Other");
    Choose(details, 2, 0);
    Choose(details, 3, 0);
    // Index 0 in the year list is 1900, which the account request must carry as its first value.
    Choose(details, 4, 0);  // 1900
    SetField(details, 10, L"2 Lane");
    SetField(details, 12, L"City");
    SetField(details, 13, L"12345");
    Choose(details, 1, StoreFindListCode(FrameGetChild(details, 1), "FR", false));
    SetField(details, 15, L"0123 456 789");
    // Every field this test fills except the mail address is set by now, so the address is what
    // completes the page.
    EXPECT_EQ(-1, Next());
    SetField(details, 16, L"ann@example.com");
    EXPECT_EQ((int32_t)STORE_STATE_CREATE_LOGIN, Next());
    Notify(STORE_CHILD_BTN_NEXT, 6);
    ASSERT_EQ((uint32_t)STORE_STATE_CREATE_LOGIN, State());
    uint32_t login = Child(STORE_CHILD_CREATE_LOGIN);
    ASSERT_TRUE(login);
    SetField(login, 2, L"Annie");
    SetField(login, 3, L"Passw0rd");
    // The repeated password differs in case and is still accepted, and the request carries the
    // first spelling.
    SetField(login, 4, L"PASSW0RD");
    SetField(login, 5, L"A long answer");
    SetField(login, 6, L"short");
    EXPECT_EQ((int32_t)STORE_STATES, Next());
    UiTakeCalls();
    Notify(STORE_CHILD_NEW_NEXT, 6);
    EXPECT_EQ((Lines{"GcApiStoreAddPaymentMethod"}), UiTakeCalls({"GcApiStore"}));
    ASSERT_EQ(16u, g_storeFake.accountTexts.size());
    EXPECT_EQ(L"Annie", g_storeFake.accountTexts[0]);
    EXPECT_EQ(L"Passw0rd", g_storeFake.accountTexts[1]);
    EXPECT_EQ(L"FR", g_storeFake.accountTexts[11]);
    EXPECT_EQ(L"Ot", g_storeFake.accountTexts[9]);
    EXPECT_EQ(L"", g_storeFake.accountTexts[12]) << "the other country always goes empty";
    EXPECT_EQ(1900u, g_storeFake.accountValues[0]);
    PostResult(GCAPI_EVENT_STORE, 0);
    PostPrices();
    // The item put in the cart before the account existed still leads to checkout once the new
    // prices arrive.
    EXPECT_EQ((uint32_t)STORE_STATE_CHECKOUT, State());
}

TEST_F(StoreFrameTest, ADirectPurchaseGoesToThePhonePageAndSendsTheCode) {
    OpenAtStart(0);
    UiTakeCalls();
    // A direct purchase skips the cart pages and opens the phone page at once.
    Cart()->BuyItem(19);
    ASSERT_EQ((uint32_t)STORE_STATE_PHONE_PAYMENT, State());
    // With the offer test answering no, option 1's details are asked at once.
    EXPECT_EQ((Lines{"GcApiStorePhoneQuote 3 0"}), UiTakeCalls({"GcApiStorePhone"}));
    uint32_t page = Child(STORE_CHILD_PHONE);
    ASSERT_TRUE(page);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(page, 0)));
    GcApiPhoneQuoteResult quote = {};
    wcscpy(quote.text4, L"GB");
    wcscpy(quote.text20, L"0900 123");
    UiPostEvent(GCAPI_EVENT_PHONE_QUOTE, &quote, sizeof(quote));
    uint32_t panel = FrameGetChild(page, 3);
    ASSERT_TRUE(panel);
    uint32_t submit = FrameGetChild(panel, 0), code = FrameGetChild(panel, 6);
    // The quote builds the panel, but submitting stays blocked until a code has been entered.
    EXPECT_FALSE(FrameIsEnabled(submit)) << "no code yet";
    CtlEditSetText(code, L"654321");
    FrameNotifyParent(code, 6, 0, 0);
    EXPECT_TRUE(FrameIsEnabled(submit));
    FrameNotifyParent(submit, 6, 0, 0);
    EXPECT_EQ((Lines{"GcApiStorePhonePay 3 0 1"}), UiTakeCalls({"GcApiStorePhone"}));
    EXPECT_EQ(L"654321", g_storeFake.phoneCode);
    EXPECT_TRUE(Child(STORE_CHILD_WAIT_CARD));
    // A failed purchase: error box, the code field emptied and enabled.
    GcApiPurchaseResult failed = {};
    failed.error               = 5;
    UiPostEvent(GCAPI_EVENT_PHONE_PAY, &failed, sizeof(failed));
    EXPECT_TRUE(Child(STORE_CHILD_ERROR_PURCHASE));
    EXPECT_EQ(0u, CtlEditGetTextLength(code));
    EXPECT_TRUE(FrameIsEnabled(code));
    // Emptying the code after the failure blocks submitting again, so a new attempt needs a code
    // typed anew.
    EXPECT_FALSE(FrameIsEnabled(submit));
}

TEST_F(StoreFrameTest, TheBackdropThemeFollowsStateAndProduct) {
    const float brown[3] = {77.9f, 37.2f, 26.5f};
    // The parts are cut to whole numbers and stored in reverse order under a full alpha: 26.5
    // becomes 1A, 37.2 becomes 25 and 77.9 becomes 4D.
    EXPECT_EQ(0xFF1A254Du, StoreBackdropClearColor(brown));
    EXPECT_EQ(0u, StoreBackdropAlpha(0));
    // Full strength is 0.4 of 255, which is 102; an input of 1.2 is held to the same value.
    EXPECT_EQ(102u, StoreBackdropAlpha(1));
    EXPECT_EQ(102u, StoreBackdropAlpha(1.2f)) << "a spring's overshoot never exceeds 0.4 of 255";
    OpenAtStart(0);
    UiTakeCalls();
    // The start page keeps the state's theme and the music, whatever row.
    FrameBroadcastMsg(STORE_MSG_SHOW_ITEM, StoreWord(16), nullptr);
    EXPECT_TRUE(UiTakeCalls({"SndSetMusicState"}).empty());
    FrameBroadcastMsg(STORE_MSG_SHOW_PAGE, StoreWord(0), nullptr);
    EXPECT_EQ((Lines{"SndSetMusicState 4 -250325194"}), UiTakeCalls({"SndSetMusicState"}));
    FrameBroadcastMsg(STORE_MSG_SHOW_ITEM, StoreWord(7), nullptr);
    Lines music = UiTakeCalls({"SndSetMusicState"});
    // Guards the call to back, which needs at least one entry.
    ASSERT_FALSE(music.empty());
    EXPECT_EQ("SndSetMusicState 4 1102953510", music.back());
    FrameBroadcastMsg(STORE_MSG_SHOW_ITEM, StoreWord(20), nullptr);
    EXPECT_TRUE(UiTakeCalls({"SndSetMusicState"}).empty()) << "row 20 takes the state's theme";
}
