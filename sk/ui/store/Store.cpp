// The store frame "Store-Base": its eleven states and the children each
// shows, the cart, the login server's store requests and their results,
// and the store's broadcasts.
#include "sk/ui/store/StoreFrame.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/MemOps.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/event/Event.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "sk/lang/Lang.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/shared/UiLanguage.h"
#include "sk/ui/shared/UiStoreColor.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlNetWait.h"
#include "sk/ui/store/StoreFile.h"
#include "sk/ui/store/StorePrivate.h"

#include <cstring>

namespace {

// Runs the store as a history of eleven pages in m_state, where ApplyState shows the children
// whose mask holds the current page and hides the rest. Children report through OnChildNotify and
// broadcasts arrive in StoreMsg; both change the page or its next link and then reapply it.
// Requests disable the frame or put up a wait box, and their answers come back through OnPosted.
// The account result leads to a price request, and the price result opens the first page. The cart
// belongs to the frame and decides whether the checkout can be reached.
constexpr float    FADE_SECONDS   = 0.25f;
constexpr uint32_t STORE_MUSIC_STATE = 4;
constexpr int32_t  STORE_MUSIC_CLOSED = (int32_t)0xF1145736;
// One past the last page, so it enables a button like a real link but must not be followed with
// GoNext. The pages that use it for submitting have their own button, which sends the form
// instead.
constexpr int32_t  NEXT_SUBMITS   = STORE_STATES;  // the page is complete: its own Next submits
constexpr int32_t  NEXT_NONE      = -1;

// One row for each child that the state decides on. Bit n of stateMask stands for state n: 0x30
// shows a child in states 4 and 5, 0x600 in 9 and 10.
struct StoreChildDef {
    const wchar_t* name;
    FrameProc      proc;
    uint32_t       stateMask;
    int32_t        layer;
    uint32_t       styles;
    // Non-zero: ApplyState gives the child the key focus unless the focus already lies within it.
    uint32_t       focus;
    // Non-zero: the child is enabled only while the current page has a next link.
    uint32_t       enableWithNext;
    // Non-zero: a newly created child is subclassed with StoreFrameHighlightProc.
    uint32_t       panel;
};

// The row number is also the child code, both when ApplyState creates the child and when
// OnChildNotify tells the senders apart. A row moved or inserted here therefore needs the
// STORE_CHILD codes changed with it.
const StoreChildDef CHILD_DEFS[STORE_CHILD_TABLE_ROWS] = {
    {L"BtnCancel", StoreBtnCancelProc, 0x30, 1, 0, 0, 0, 0},
    {L"BtnNext", StoreBtnNextProc, 0x18, 1, 0, 0, 1, 0},
    {L"BtnPrev", StoreBtnBackProc, 0x4d, 1, 0, 0, 0, 0},
    {L"BtnShopPrev", StoreBtnBackProc, 0x600, 1, 0, 0, 0, 0},
    {L"Categories", StoreCategoriesProc, 0x680, 2, 0, 0, 0, 0},
    {L"Checkout", StoreCheckoutProc, 0x1, 0, 0, 1, 0, 1},
    {L"CheckoutNext", StoreBtnPurchaseProc, 0x1, 0, 0, 0, 1, 0},
    {L"Confirm", StoreConfirmProc, 0x2, 0, 0, 1, 0, 1},
    {L"CreateLogin", StoreCreateLoginProc, 0x4, 0, 0, 1, 0, 1},
    {L"CreateNew", StoreCreateNewProc, 0x8, 0, 0, 1, 0, 1},
    {L"NewNext", StoreBtnNextProc, 0x4, 0, 0, 0, 1, 0},
    {L"LinkExisting", StoreLinkProc, 0x30, -1, 0, 1, 0, 1},
    {L"LoginNext", StoreBtnNextProc, 0x20, 1, 0, 0, 1, 0},
    {L"Logo", StoreLogoProc, 0xfffffeff, 5, 0, 0, 0, 0},
    {L"PhonePayment", StorePhonePayProc, 0x40, 1, 0, 1, 0, 0},
    {L"Promo", StorePromoProc, 0x80, 2, 0, 1, 0, 0},
    {L"NavBar", StoreNavBarProc, 0x780, 4, 0, 0, 0, 0},
    {L"StartPage", StoreStartPageProc, 0x100, 1, 0, 1, 0, 0},
    {L"Store", StoreCatalogProc, 0x600, 0, 0, 0, 0, 0},
    {L"TopBar", StoreTopBarProc, 0x780, -1, 0, 0, 0, 0},
    {L"Warning", StoreWarningProc, 0x641, 0, 0, 0, 0, 0},
};

// The form applied after "Store-Base" in each state (null: none).
const wchar_t* const STATE_FORMS[STORE_STATES] = {
    L"Store-Checkout", nullptr, L"Store-CreateNew", L"Store-CreateNew", L"Store-Link", L"Store-Link",
    L"Store-PhonePay", nullptr, nullptr, nullptr, nullptr,
};

// Themes of catalogue rows that choose one: rows, backdrop model, colour
// and music value.
struct RowTheme {
    uint32_t model;
    float    color[3];
    int32_t  music;
};
// Leaves the theme untouched and returns false for a row without one: 18 to 26, 30, 37 to 42, and
// 49 upwards. Row 28, for example, gives model 1 and the colour 95, 66, 22.
bool FindRowTheme(uint32_t row, RowTheme* theme) {
    if (row <= 6 || row == 27 || (row >= 31 && row <= 36) || (row >= 43 && row <= 48))
        *theme = {0, {4, 16, 97}, (int32_t)0xA916DEDA};
    else if ((row >= 7 && row <= 13) || row == 28)
        *theme = {1, {95, 66, 22}, (int32_t)0x41BDBC26};
    else if (row == 14 || row == 15 || row == 29)
        *theme = {3, {113, 63, 106}, (int32_t)0x6838B489};
    else if (row == 16 || row == 17)
        *theme = {2, {60, 25, 39}, STORE_MUSIC_CLOSED};
    else
        return false;
    return true;
}

// The store frame's controller, while one lives (the pages ask for its cart).
CStoreFrame* s_store;

}  // namespace

// Reads the live controller directly and gives null when there is no store frame.
CStoreShopCart* StoreCart() { return s_store ? &s_store->m_cart : nullptr; }

// Asks by broadcast instead; the pointer stays null when no store frame answers. The cart is a
// member of the frame, so the pointer must not be kept beyond the frame's life.
CStoreShopCart* StoreGetCart() {
    CStoreShopCart* cart = nullptr;
    FrameBroadcastMsg(STORE_MSG_GET_CART, nullptr, &cart);
    return cart;
}

// The history starts on the link page although no page is shown until the prices arrive. The first
// ChangeState to the start page is therefore a real change and runs ApplyState, and an error box
// for the first account request finds the state LINK.
CStoreFrame::CStoreFrame()
    : m_models{}, m_color{1.0f, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}}, m_accountArgument(0), m_themeRow(STORE_ROW_NONE),
      m_accountMode(STORE_ACCOUNT_NONE), m_linkFilled(0), m_overlay(nullptr), m_phoneCheckout(0),
      m_showPromotion(0), m_state(STORE_STATES, STORE_STATE_LINK), m_closing(false) {
    // Every target starts at 0, so no backdrop model is asked for until SetTheme raises one.
    for (MathSmoothDamp1State& alpha : m_alpha)
        alpha = {0.25f, 0, 0, 0};
}

// --- Small frame helpers ------------------------------------------------------------------

void CStoreFrame::Destroy(uint32_t code) {
    if (uint32_t child = FrameGetChild(m_frameId, code))
        FrameDestroy(child);
}

// Replaces a wait text of the same code, so repeated requests do not stack up. The handler of the
// matching result destroys it by that code.
void CStoreFrame::CreateWaitText(uint32_t code, uint32_t styles) {
    Destroy(code);
    const wchar_t* text  = TextEncodeId(41250);
    uint32_t       child = FrameCreate(m_frameId, styles, code, CtlTextProc, text, nullptr);
    if (FrameIsValid(child))
        FrameSubclass(child, UiCtlDlgProc, 0);
}

// The child code selects the branch of OnChildNotify that handles the box's buttons, so each kind
// of failure that needs its own retry has its own code. An older box of the same code is replaced.
void CStoreFrame::ErrorBox(uint32_t code, uint32_t kind, uint32_t result) {
    Destroy(code);
    UiErrorRecord record = {};
    record.code          = result;
    UiErrorBoxCreate(m_frameId, code, kind, record);
}

// --- The state machine ---------------------------------------------------------------------

void CStoreFrame::ApplyState() {
    const uint32_t state = m_state.GetState();
    if (!m_state.ValidateState(state))
        ErrAssert("m_state.ValidateState(state)", __FILE__, __LINE__);
    SetTheme();
    // Read once for the whole loop; a change of the next link needs another ApplyState to reach
    // the buttons, which SetNext does.
    const int32_t next = m_state.GetNextState();
    for (uint32_t r = 0; r < STORE_CHILD_TABLE_ROWS; ++r) {
        const StoreChildDef& def   = CHILD_DEFS[r];
        uint32_t             child = FrameGetChild(m_frameId, r);
        if (def.stateMask & (1u << state)) {
            if (child) {
                // The child was kept from an earlier page, so it is faded in again with whatever
                // it holds.
                FrameFade(child, 0, 1, FADE_SECONDS, 0);
            } else {
                child = FrameCreate(m_frameId, def.styles, r, def.proc, nullptr, def.name);
                // A child that could not be created is skipped; the next ApplyState tries it
                // again.
                if (!FrameIsValid(child))
                    continue;
                FrameSetLayer(child, def.layer);
                FrameFade(child, 0, 1, FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
                if (def.panel)
                    FrameSubclass(child, StoreFrameHighlightProc, 0);
            }
            // Without this test, a reapplied page would pull the focus out of the field being
            // typed in.
            if (def.focus && !FrameIsAncestor(child, FrameGetKeyFocus()))
                FrameSetKeyFocus(child);
            FrameEnable(child, def.enableWithNext ? (next != NEXT_NONE ? 1 : 0) : 1);
        } else if (child) {
            // Hidden children are disabled but not destroyed. SubmitCreate relies on this: it
            // reads the details page after the login page has replaced it.
            FrameFade(child, 1, 0, FADE_SECONDS, 0);
            FrameEnable(child, 0);
        }
    }
    // Sent after the loop, when the link page has been created.
    if (state == STORE_STATE_LINK || state == STORE_STATE_LINK_LOGIN)
        FrameBroadcastMsg(STORE_MSG_LINK_SHOWN, nullptr, nullptr);
    FrameApplyForm(m_frameId, L"Store-Base");
    // The state's form goes on top of the base form, so this order must stay.
    if (STATE_FORMS[state])
        FrameApplyForm(m_frameId, STATE_FORMS[state]);
    FrameClearContent(m_frameId);
}

// Does nothing when the page is already current, so a caller that needs a refresh must use
// ApplyState itself.
void CStoreFrame::ChangeState(uint32_t state) {
    if (m_state.ChangeState(state))
        ApplyState();
}

// Changes where Next leads, not the page. Children may report the same completeness repeatedly,
// and the comparison saves reapplying the page each time.
void CStoreFrame::SetNext(int32_t state) {
    if (m_state.GetNextState() == state)
        return;
    m_state.SetNextState((uint32_t)state);
    ApplyState();
}

void CStoreFrame::Back() {
    uint32_t state = m_state.GoBack();
    ApplyState();
    // The shop pages' next link and the navigation bar depend on the cart, which may have changed
    // on the page just left.
    if (state == STORE_STATE_STORE_START || state == STORE_STATE_STORE_LAST)
        UpdateNav();
}

// Back from the promotion follows its previous link, and the two shop pages go to the start page.
// On the other pages a click on the logo has no effect here.
void CStoreFrame::LeavePromo() {
    uint32_t state = m_state.GetState();
    if (state == STORE_STATE_PROMO) {
        Back();
    } else if (state == STORE_STATE_STORE_START || state == STORE_STATE_STORE_LAST) {
        ChangeState(STORE_STATE_START_PAGE);
    }
}

// The way on to the checkout: the checkout page with a store account, else
// the link page first.
void CStoreFrame::ToCheckoutOrLink() {
    // A pending account also takes the way through the link page, since only STORE_ACCOUNT_READY
    // passes. This sets the next link alone; the page changes when the navigation bar reports its
    // checkout button.
    if (m_accountMode == STORE_ACCOUNT_READY) {
        SetNext(STORE_STATE_CHECKOUT);
    } else {
        m_linkFilled = 0;
        if (uint32_t link = FrameGetChild(m_frameId, STORE_CHILD_LINK))
            FrameSendMsg(link, 70, nullptr, nullptr);
        SetNext(STORE_STATE_LINK);
    }
}

// Brings the checkout page, the navigation bar and the next link in line with the cart. It has to
// run after any change to the cart, the prices or the shop page shown.
void CStoreFrame::UpdateNav() {
    const uint32_t state = m_state.GetState();
    if (!m_cart.CanCheckout()) {
        if (state == STORE_STATE_CHECKOUT) {
            // An emptied cart leaves the checkout page. The nested call ends at once, because the
            // page is then a shop page and this branch needs the checkout page.
            if (!m_cart.Count()) {
                uint32_t back = m_state.GoBack();
                ApplyState();
                if (back == STORE_STATE_STORE_START || back == STORE_STATE_STORE_LAST)
                    UpdateNav();
            }
            if (uint32_t checkout = FrameGetChild(m_frameId, STORE_CHILD_CHECKOUT))
                FrameSendMsg(checkout, 71, nullptr, nullptr);
        } else if (state < STORE_STATE_START_PAGE) {
            // The pages from confirm to promotion (states 1 to 7) keep their next link, which they
            // manage themselves.
            return;
        }
        ClearNext();
        if (uint32_t nav = FrameGetChild(m_frameId, STORE_CHILD_NAV_BAR))
            FrameSendMsg(nav, 73, StoreWord(0), nullptr);
        return;
    }
    if (state == STORE_STATE_CHECKOUT) {
        if (uint32_t checkout = FrameGetChild(m_frameId, STORE_CHILD_CHECKOUT))
            FrameSendMsg(checkout, 71, nullptr, nullptr);
    } else if (state >= STORE_STATE_START_PAGE) {
        if (uint32_t nav = FrameGetChild(m_frameId, STORE_CHILD_NAV_BAR))
            FrameSendMsg(nav, 73, StoreWord(1), nullptr);
        ToCheckoutOrLink();
    }
}

// Leaving can be asked for several times during the fade; m_closing lets the first request
// through, so the parent is notified once.
void CStoreFrame::Close() {
    if (m_closing)
        return;
    m_closing = true;
    FrameEnable(m_frameId, 0);
    FrameFade(m_frameId, 1, 0, FADE_SECONDS, FRAME_FADE_DESTROY);
    FrameNotifyParent(m_frameId, STORE_NOTIFY_CLOSED, 0, 0);
}

// Sets targets only, so the colour and the models' alphas move there gradually. Outside the start
// page the row last shown keeps its theme, on the checkout page too; a row without a theme falls
// back to the state's colours.
void CStoreFrame::SetTheme() {
    const uint32_t state = m_state.GetState();
    RowTheme       theme;
    if (state == STORE_STATE_START_PAGE || !FindRowTheme(m_themeRow, &theme)) {
        const UiStoreColor& c = UiStoreColorGet(state);
        // The music value 0 is just a filler: this branch leaves the music as it is.
        theme                 = {c.model, {c.red, c.green, c.blue}, 0};
    } else {
        SndSetMusicState(STORE_MUSIC_STATE, theme.music);
    }
    for (int i = 0; i < 3; ++i)
        m_color.target[i] = theme.color[i];
    for (MathSmoothDamp1State& alpha : m_alpha)
        alpha.target = 0;
    // All targets were cleared first, so at most one model ends up visible. A model number beyond
    // the limit leaves them all at 0.
    if (theme.model < STORE_BACKDROP_MODELS)
        m_alpha[theme.model].target = 1.0f;
}

// --- Requests --------------------------------------------------------------------------------

// The account status (client message 29): whether the account has a store
// account, answered as result 55.
void CStoreFrame::RequestAccount() {
    // An error box can repeat this request, so a wait box left from before goes first. Cancelling
    // the new one closes the store.
    Destroy(STORE_CHILD_NET_WAIT);
    FrameCreate(m_frameId, 0, STORE_CHILD_NET_WAIT, DlgNetCancelProc, nullptr, nullptr);
    // The answer comes to OnAccountResult, which then asks for the prices with another call.
    GcApiStoreGetPrices(m_accountArgument);
}

// The prices (result 56): client message 39 for an account with a store
// account, 48 for one without.
void CStoreFrame::RequestPrices() {
    if (m_accountMode == STORE_ACCOUNT_READY)
        GcApiStoreGetCatalogue();
    else
        GcApiStoreGetCatalogue2();
}

// Collects the checkout page's fields and sends the purchase. The frame stays disabled until
// OnPurchaseResult succeeds or its error box is closed. A retry from that box calls this again and
// reads the page anew, since no copy of the card data is kept.
void CStoreFrame::SubmitCard() {
    FrameEnable(m_frameId, 0);
    StoreCheckoutRecord* r = new StoreCheckoutRecord;
    // Cleared first, so a missing checkout page gives empty fields and no items instead of stray
    // memory.
    memset(r, 0, sizeof(*r));
    if (uint32_t checkout = FrameGetChild(m_frameId, STORE_CHILD_CHECKOUT))
        FrameSendMsg(checkout, 70, r, nullptr);
    CreateWaitText(STORE_CHILD_WAIT_CARD, 0x30);
    // Limits the count passed along with the item arrays to 100; a page that reports 120 sends the
    // first 100.
    if (r->itemCount > 100)
        r->itemCount = 100;
    const uint32_t values[5]    = {0, r->cardType, r->issueNumber, r->startMonth, r->startYear};
    // These pointers lead into the record, and the call takes them by position. The record must
    // live until the call returns, and the order must match what it expects.
    const wchar_t* const texts[14] = {r->nameOnCard, r->address,    r->city,          r->stateCode,
                                      r->countryCode, r->cardNumber, r->postalCode,    r->expiry,
                                      r->otherState,  r->otherCountry, r->accountField1, r->accountField2,
                                      r->accountField3, r->securityCode};
    GcApiStorePurchase(r->itemCount, r->shopIds, r->counts, values, texts);
    // The record holds the card number and security code, so it is wiped before its memory is
    // released.
    MemWipe(r, sizeof(*r));
    delete r;
}

// Two pages fill the one record: the details page and the login page. The details page is hidden
// by now but still alive, so it can answer.
void CStoreFrame::SubmitCreate() {
    FrameEnable(m_frameId, 0);
    StoreAccountRecord* r = new StoreAccountRecord;
    memset(r, 0, sizeof(*r));
    if (uint32_t details = FrameGetChild(m_frameId, STORE_CHILD_CREATE_NEW))
        FrameSendMsg(details, 70, r, nullptr);
    if (uint32_t login = FrameGetChild(m_frameId, STORE_CHILD_CREATE_LOGIN))
        FrameSendMsg(login, 70, r, nullptr);
    CreateWaitText(STORE_CHILD_WAIT_ACCOUNT, 0x8030);
    // The other country always goes empty.
    r->otherCountry[0] = 0;
    const wchar_t* const texts[16] = {r->loginName, r->password,   r->longAnswer, r->shortAnswer,
                                      r->firstName, r->lastName,   r->address1,   r->address2,
                                      r->city,      r->stateCode,  r->otherState, r->countryCode,
                                      r->otherCountry, r->postalCode, r->telephone, r->email};
    GcApiStoreAddPaymentMethod(r->birthYear, r->birthMonth, r->birthDay, r->detailsBox, r->loginBox, texts);
    // Wiped before release because the record holds the password.
    MemWipe(r, sizeof(*r));
    delete r;
    // Pending tells OnPricesResult to go on to the payment page instead of the start page.
    m_accountMode = STORE_ACCOUNT_PENDING;
}

// Sends the login of an existing store account. The result comes back to OnAccountResult, as it
// does for a new account.
void CStoreFrame::SubmitLink() {
    FrameEnable(m_frameId, 0);
    StoreLinkRecord r;
    memset(&r, 0, sizeof(r));
    if (uint32_t link = FrameGetChild(m_frameId, STORE_CHILD_LINK))
        FrameSendMsg(link, 71, &r, nullptr);
    CreateWaitText(STORE_CHILD_WAIT_ACCOUNT, 0x30);
    // Forces an end on both texts, which limits the name to 35 characters and the password to 15.
    r.loginName[35] = r.password[15] = 0;
    GcApiStoreCheckPaymentMethod(r.loginName, r.password);
    MemWipe(&r, sizeof(r));
    m_accountMode = STORE_ACCOUNT_PENDING;
}

// --- Results of the login server ---------------------------------------------------------------

void CStoreFrame::OnAccountResult(const FramePostedMsg* posted) {
    GcApiValueResult r = StoreTakeRecord<GcApiValueResult>(posted);
    // The first request, a new account and a linked one are all answered here, so both kinds of
    // wait child are removed.
    Destroy(STORE_CHILD_NET_WAIT);
    Destroy(STORE_CHILD_WAIT_ACCOUNT);
    switch (r.error) {
    case 0:
        GcApiStoreGetCatalogue();
        // Pending has to survive until the prices arrive, because OnPricesResult chooses the page
        // by it.
        if (m_accountMode != STORE_ACCOUNT_PENDING)
            m_accountMode = STORE_ACCOUNT_READY;
        break;
    // The account has no store account. That is a normal outcome, so the store opens with the
    // prices for such accounts and goes by way of the link page later.
    case 176:
        GcApiStoreGetCatalogue2();
        m_accountMode = STORE_ACCOUNT_NONE;
        break;
    // A code of its own, because closing this box merely enables the frame again, while the
    // general one can close the store or repeat the request.
    case 11: ErrorBox(STORE_CHILD_ERROR_ACCOUNT_11, GCAPI_EVENT_STORE, r.error); break;
    default: ErrorBox(STORE_CHILD_ERROR_ACCOUNT, GCAPI_EVENT_STORE, r.error); break;
    }
}

void CStoreFrame::OnPricesResult(const FramePostedMsg* posted) {
    GcApiCatalogueResult* r = new GcApiCatalogueResult(StoreTakeRecord<GcApiCatalogueResult>(posted));
    uint32_t error = r->error;
    // A reply beyond the limits is refused like a failed one.
    if (!error && (r->values[0] >= NET_SHOP_CURS || r->values[1] >= NET_SHOP_DISCOUNTS || r->count > NET_SHOP_ITEMS)) {
        LogMsg(2, "Store prices refused: currency %u, discount %u, %u items", r->values[0], r->values[1], r->count);
        error = 10;
    }
    if (error) {
        delete r;
        // The frame is not enabled here: the box's buttons either close the store or ask for the
        // prices again.
        ErrorBox(STORE_CHILD_ERROR_PRICES, GCAPI_EVENT_STORE_CATALOGUE, error);
        return;
    }
    m_cart.SetPrices(*r);
    delete r;
    // The user has just created or linked an account on the way to paying, so the store goes on to
    // the kind of payment chosen before.
    if (m_accountMode == STORE_ACCOUNT_PENDING) {
        uint32_t target = m_phoneCheckout ? STORE_STATE_PHONE_PAYMENT : STORE_STATE_CHECKOUT;
        ChangeState(target);
        // Back from the payment page now leads to the start page and not into the account pages
        // already completed.
        m_state.SetStatePrev(target, STORE_STATE_START_PAGE);
        m_accountMode = STORE_ACCOUNT_READY;
    } else {
        ChangeState(STORE_STATE_START_PAGE);
    }
    // Comes after the page change above, which would otherwise replace the promotion. The flag is
    // cleared so that later price results do not show it again.
    if (m_showPromotion == 1) {
        FrameBroadcastMsg(STORE_MSG_SHOW_PROMO, nullptr, nullptr);
        m_showPromotion = 0;
    }
    FrameEnable(m_frameId, 1);
    // Last, because it needs the new prices, the final account mode and the page that is now
    // current.
    UpdateNav();
}

// Serves card and phone purchases alike, as both put their wait text under the same child code.
void CStoreFrame::OnPurchaseResult(const FramePostedMsg* posted) {
    GcApiPurchaseResult r = StoreTakeRecord<GcApiPurchaseResult>(posted);
    Destroy(STORE_CHILD_WAIT_CARD);
    uint32_t error = r.error;
    // A currency out of range turns a successful reply into error 10, before the confirm page or
    // the cart sees it.
    if (!error && r.values[1] >= NET_SHOP_CURS) {
        LogMsg(2, "Store purchase reply refused: currency %u", r.values[1]);
        error = 10;
    }
    uint32_t flag = 0;
    if (error) {
        ErrorBox(STORE_CHILD_ERROR_PURCHASE, GCAPI_EVENT_STORE_PURCHASE, error);
    } else {
        ChangeState(STORE_STATE_CONFIRM);
        SetNext(NEXT_SUBMITS);
        // The page change above has created the confirm page, so it can take the result now.
        if (uint32_t confirm = FrameGetChild(m_frameId, STORE_CHILD_CONFIRM))
            FrameSendMsg(confirm, 70, &r, nullptr);
        m_cart.SetBought(r);
        MissionCliResetAccessCache();
        FrameEnable(m_frameId, 1);
        flag = 1;
    }
    // Sent after a failure too, with 0 instead of 1, so listeners learn the end of every purchase.
    FrameBroadcastMsg(STORE_MSG_PURCHASE_DONE, StoreWord(flag), nullptr);
}

void CStoreFrame::OnPosted(void* record) {
    const FramePostedMsg* posted = (const FramePostedMsg*)record;
    // Drops an empty message and one that announces bytes but carries none, since the handlers
    // read a record from it.
    if (!posted || (posted->bytes && !posted->data))
        return;
    switch (posted->msgId) {
    case GCAPI_EVENT_STORE: OnAccountResult(posted); break;
    case GCAPI_EVENT_STORE_CATALOGUE: OnPricesResult(posted); break;
    case GCAPI_EVENT_STORE_PURCHASE:
    case GCAPI_EVENT_PHONE_PAY: OnPurchaseResult(posted); break;
    default: break;
    }
}

// --- Notifications of the children --------------------------------------------------------------

void CStoreFrame::OnNotify(const FrameNotifyMsg* n) {
    // Children that go with the store itself report nothing it acts on.
    if (n && !FrameIsDestroying(m_frameId))
        OnChildNotify(n);
}

// Routes each child's report by its code. The state is read once at the top, so the tests below
// refer to the page on which the report arrived.
void CStoreFrame::OnChildNotify(const FrameNotifyMsg* n) {
    const uint32_t state = m_state.GetState();
    switch (n->childCode) {
    case STORE_CHILD_BTN_CANCEL:
    case STORE_CHILD_BTN_PREV:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            Back();
            StorePlayClick();
        }
        break;
    case STORE_CHILD_BTN_NEXT:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // GoNext also records the page left, so Back returns to it. The button shows on pages
            // 3 and 4, whose next link is a real page, not NEXT_SUBMITS.
            m_state.GoNext();
            ApplyState();
            StorePlayClick();
        }
        break;
    case STORE_CHILD_BTN_SHOP_PREV:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // Goes straight to the start page, whatever the history holds.
            ChangeState(STORE_STATE_START_PAGE);
            StorePlayClick();
        }
        break;
    case STORE_CHILD_CHECKOUT:
        // A report that arrives after the checkout page was left is ignored. Otherwise the page is
        // faded out and a message takes its place, whose button closes the store.
        if (n->notifyId == STORECHECKOUT_NOTIFY_IDLE && state == STORE_STATE_CHECKOUT) {
            if (uint32_t checkout = FrameGetChild(m_frameId, STORE_CHILD_CHECKOUT))
                FrameFade(checkout, 1, 0, FADE_SECONDS, 0);
            Destroy(STORE_CHILD_TIMEOUT);
            uint32_t box = FrameCreate(m_frameId, 0x288000, STORE_CHILD_TIMEOUT, DlgMsgProc, TextEncodeId(41252), nullptr);
            if (FrameIsValid(box)) {
                FrameSubclass(box, UiCtlDlgProc, 0);
                FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON5_TEXT, (void*)TextEncodeId(23), nullptr);
            }
        } else if (n->notifyId == STORECHECKOUT_NOTIFY_COMPLETE) {
            SetNext(n->param ? NEXT_SUBMITS : NEXT_NONE);
        }
        break;
    case STORE_CHILD_CHECKOUT_NEXT:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            SubmitCard();
            StorePlayClick();
        }
        break;
    case STORE_CHILD_CONFIRM:
        if (n->notifyId == STORECONFIRM_NOTIFY_CLOSE) {
            Close();
        } else if (n->notifyId == STORECONFIRM_NOTIFY_SHOP_AGAIN) {
            // The cart is emptied before the start page returns. The state and link are set
            // directly and applied once; SetNext would skip ApplyState when the link is already
            // none.
            m_cart.Clear();
            m_state.SetState(STORE_STATE_START_PAGE);
            m_state.SetNextState((uint32_t)NEXT_NONE);
            ApplyState();
            if (uint32_t catalog = FrameGetChild(m_frameId, STORE_CHILD_CATALOG))
                FrameSendMsg(catalog, 70, nullptr, nullptr);
        }
        break;
    case STORE_CHILD_CREATE_LOGIN:
        // The state test keeps a report from the hidden page from changing the next link of
        // another page.
        if (n->notifyId == STOREACCOUNT_NOTIFY_COMPLETE && state == STORE_STATE_CREATE_LOGIN)
            SetNext(n->param ? NEXT_SUBMITS : NEXT_NONE);
        break;
    case STORE_CHILD_CREATE_NEW:
        if (n->notifyId == STOREACCOUNT_NOTIFY_COMPLETE && state == STORE_STATE_CREATE_NEW)
            SetNext(n->param ? (int32_t)STORE_STATE_CREATE_LOGIN : NEXT_NONE);
        break;
    case STORE_CHILD_NEW_NEXT:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            SubmitCreate();
            StorePlayClick();
        }
        break;
    case STORE_CHILD_LINK:
        if (n->notifyId == STORELINK_NOTIFY_MODE) {
            // 0 means a new account, anything else an existing one. The link page shows in both
            // states, so it stays and only the button changes: mask 0x18 gives the general Next in
            // state 4, 0x20 the login's own in state 5.
            if (!n->param) {
                ChangeState(STORE_STATE_LINK);
                SetNext(STORE_STATE_CREATE_NEW);
            } else {
                ChangeState(STORE_STATE_LINK_LOGIN);
                SetNext(m_linkFilled ? NEXT_SUBMITS : NEXT_NONE);
            }
        } else if (n->notifyId == STORELINK_NOTIFY_FILLED) {
            // Remembered, so that switching to a new account and back finds the login button
            // enabled as before.
            m_linkFilled = n->param ? 1 : 0;
            ChangeState(STORE_STATE_LINK_LOGIN);
            SetNext(m_linkFilled ? NEXT_SUBMITS : NEXT_NONE);
        }
        break;
    case STORE_CHILD_LOGIN_NEXT:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            SubmitLink();
            StorePlayClick();
        }
        break;
    case STORE_CHILD_LOGO:
    case STORE_CHILD_PROMO:
        if (n->notifyId == STORELOGO_NOTIFY_CLICKED)
            LeavePromo();
        break;
    case STORE_CHILD_PHONE:
        if (n->notifyId == STOREPHONE_NOTIFY_ERROR) {
            // Leaves the phone page first, so the error box stands over the page the user came
            // from.
            Back();
            const GcApiPhoneQuoteResult* quote = (const GcApiPhoneQuoteResult*)n->param;
            ErrorBox(STORE_CHILD_ERROR_PHONE, GCAPI_EVENT_PHONE_QUOTE, quote ? quote->error : 0);
        }
        break;
    case STORE_CHILD_NAV_BAR:
        if (n->notifyId == STORENAV_NOTIFY_CHECKOUT) {
            // A later price result then leads to the card checkout, even if a phone purchase was
            // begun earlier.
            m_phoneCheckout = 0;
            if (m_accountMode == STORE_ACCOUNT_READY) {
                SetNext(STORE_STATE_CHECKOUT);
                // SetNext alone would leave the shop page showing; following the link also makes
                // Back return there.
                m_state.GoNext();
                ApplyState();
                if (uint32_t checkout = FrameGetChild(m_frameId, STORE_CHILD_CHECKOUT))
                    FrameSendMsg(checkout, 71, nullptr, nullptr);
            } else {
                m_linkFilled = 0;
                SetNext(STORE_STATE_LINK);
                m_state.GoNext();
                ApplyState();
            }
        } else if (n->notifyId == STORENAV_NOTIFY_LEAVE) {
            // An empty cart has nothing to lose, so the store closes without asking.
            if (!m_cart.Count()) {
                Close();
            } else {
                Destroy(STORE_CHILD_LEAVE_DIALOG);
                uint32_t box = FrameCreate(m_frameId, 0x294000, STORE_CHILD_LEAVE_DIALOG, DlgMsgProc,
                                           TextEncodeId(38537), nullptr);
                if (FrameIsValid(box)) {
                    FrameSubclass(box, UiCtlDlgProc, 0);
                    FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON6_TEXT, (void*)TextEncodeId(25), nullptr);
                    FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON4_TEXT, (void*)TextEncodeId(26), nullptr);
                }
            }
        }
        break;
    case STORE_CHILD_CATALOG:
        if (n->notifyId == STORECATALOG_NOTIFY_CART_RECT && n->data) {
            uint32_t nav = FrameGetChild(m_frameId, STORE_CHILD_NAV_BAR);
            uint32_t catalog = FrameGetChild(m_frameId, STORE_CHILD_CATALOG);
            float    rect[4] = {0, 0, 0, 0};
            // The rectangle comes back in the navigation bar's coordinates. Its first corner is
            // mapped to the catalogue and the size is kept: corners 10, 20 and 50, 40 give a size
            // of 40 by 20. Without a navigation bar the result is all zeros.
            if (nav)
                FrameSendMsg(nav, 71, nullptr, rect);
            FramePoint p1     = {rect[0], rect[1]};
            FramePoint mapped = nav && catalog ? FrameMapPoint(nav, p1, catalog) : p1;
            const float pos[2]  = {mapped.x, mapped.y};
            const float size[2] = {rect[2] - rect[0], rect[3] - rect[1]};
            MathRectFromPosSize((float*)n->data, pos, size);
        }
        break;
    case STORE_CHILD_LEAVE_DIALOG:
        if (n->notifyId == DLG_MSG_NOTIFY_BUTTON6) {
            // Emptied first, so that a leave request repeated by the navigation bar finds no items
            // and closes without asking again. Without the bar the store closes here.
            m_cart.Clear();
            if (uint32_t nav = FrameGetChild(m_frameId, STORE_CHILD_NAV_BAR))
                FrameSendMsg(nav, 72, nullptr, nullptr);
            else
                Close();
        }
        break;
    case STORE_CHILD_NET_WAIT:
        if (n->notifyId == DLGNETCANCEL_NOTIFY_CANCELLED)
            Close();
        break;
    case STORE_CHILD_TIMEOUT:
        if (n->notifyId == DLG_MSG_NOTIFY_BUTTON5)
            Close();
        break;
    case STORE_CHILD_ERROR_ACCOUNT:
        if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED) {
            // On the link page the failure may be that of the first request, with no page shown
            // yet to return to. On the other pages the frame is enabled again so that the entries
            // can be corrected.
            if (state == STORE_STATE_LINK || state == STORE_STATE_LINK_LOGIN)
                Close();
            else
                FrameEnable(m_frameId, 1);
        } else if (n->notifyId == UIMSGBOX_NOTIFY_YES) {
            // The page tells which request failed: the login page of a new account, the first
            // account request, or the link to an existing account.
            if (state == STORE_STATE_CREATE_LOGIN)
                SubmitCreate();
            else if (state == STORE_STATE_LINK)
                RequestAccount();
            else if (state == STORE_STATE_LINK_LOGIN)
                SubmitLink();
        }
        break;
    case STORE_CHILD_ERROR_PRICES:
        if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED)
            Close();
        else if (n->notifyId == UIMSGBOX_NOTIFY_YES)
            RequestPrices();
        break;
    case STORE_CHILD_ERROR_PURCHASE:
        if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED)
            FrameEnable(m_frameId, 1);
        else if (n->notifyId == UIMSGBOX_NOTIFY_YES)
            SubmitCard();
        break;
    case STORE_CHILD_ERROR_ACCOUNT_11:
        if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED)
            FrameEnable(m_frameId, 1);
        break;
    default:
        break;
    }
}

// --- Store messages ----------------------------------------------------------------------------------

uint32_t CStoreFrame::StoreMsg(uint32_t msgId, void* param, void* result) {
    switch (msgId) {
    case UI_MSG_LEAVE_GAME:
        Close();
        break;
    case STORE_MSG_ITEM_ADDED:
    case STORE_MSG_ITEM_REMOVED:
    case STORE_MSG_ITEM_COUNT:
        UpdateNav();
        break;
    case STORE_MSG_GET_CART:
        // Hands out the address of the frame's own cart, not a copy.
        if (result)
            *(CStoreShopCart**)result = &m_cart;
        break;
    case STORE_MSG_GET_PAGE: {
        uint32_t state = m_state.GetState();
        if (state < STORE_STATE_STORE_START)
            ErrAssert("currentState >= STORE_STATE_STORE_START", __FILE__, __LINE__);
        if (state > STORE_STATE_STORE_LAST)
            ErrAssert("currentState <= STORE_STATE_STORE_LAST", __FILE__, __LINE__);
        // Counts from the first shop page: state 9 gives 0 and state 10 gives 1.
        if (result)
            *(uint32_t*)result = state - STORE_STATE_STORE_START;
        break;
    }
    case STORE_MSG_SHOW_ITEM:
        // Changes the backdrop and music without touching the children; the row also holds for
        // later pages.
        m_themeRow = StoreWordOf(param);
        SetTheme();
        break;
    case STORE_MSG_BUY_ITEM:
        // Remembered across the account pages, so that OnPricesResult ends on the phone page and
        // not on the card checkout.
        m_phoneCheckout = 1;
        if (m_accountMode == STORE_ACCOUNT_READY) {
            SetNext(STORE_STATE_PHONE_PAYMENT);
        } else {
            m_linkFilled = 0;
            if (uint32_t link = FrameGetChild(m_frameId, STORE_CHILD_LINK))
                FrameSendMsg(link, 70, nullptr, nullptr);
            SetNext(STORE_STATE_LINK);
        }
        m_state.GoNext();
        ApplyState();
        break;
    case STORE_MSG_PHONE_WAIT:
        FrameEnable(m_frameId, 0);
        // Uses the card's wait code, so OnPurchaseResult removes this text as well.
        CreateWaitText(STORE_CHILD_WAIT_CARD, 0x30);
        break;
    case STORE_MSG_SHOW_PAGE: {
        uint32_t page = StoreWordOf(param);
        if (page > 1)
            break;
        // Steps off the promotion without drawing the page in between; ApplyState then runs once,
        // for the requested page.
        if (m_state.GetState() == STORE_STATE_PROMO)
            m_state.GoBack();
        if (m_state.ChangeState(STORE_STATE_STORE_START + page))
            ApplyState();
        UpdateNav();
        FrameBroadcastMsg(STORE_MSG_PAGE_CHANGED, StoreWord(page), nullptr);
        break;
    }
    case STORE_MSG_SHOW_PROMO:
        m_state.SetState(STORE_STATE_PROMO);
        // Without its previous link set here, Back and LeavePromo could return to a page left over
        // from earlier.
        m_state.SetStatePrev(STORE_STATE_PROMO, STORE_STATE_START_PAGE);
        ApplyState();
        break;
    default:
        break;
    }
    return 0;
}

// --- Life ------------------------------------------------------------------------------------------

void CStoreFrame::OnCreate(void* record) {
    // Set before anything else, so StoreCart works from the start of the frame's life.
    s_store = this;
    // Paired with EventRecordSecretEnd in the destructor, so it covers the whole time in which
    // passwords and card data can be typed.
    EventRecordSecretBegin();
    if (const StoreCreateRecord* create = (const StoreCreateRecord*)CreateParam(record)) {
        m_accountArgument = create->accountArgument;
        m_cart.SetOptionWord(create->optionWord);
        m_showPromotion = create->showPromotion;
    }
    CreateBackdrop();
    for (uint32_t msg : {(uint32_t)FRAME_MSG_TIME, (uint32_t)FRAME_MSG_LANGUAGE, (uint32_t)FRAME_MSG_POSTED,
                         (uint32_t)FRAME_MSG_RENDER, (uint32_t)UI_MSG_LEAVE_GAME})
        FrameRegisterMsg(m_frameId, msg);
    for (uint32_t n : {0u, 4u, 5u, 7u, 8u, 9u, 10u, 11u, 12u, 13u})
        FrameRegisterMsg(m_frameId, STORE_MSG_ITEM_ADDED + n);
    // Follows the registration for posted messages, through which the answer arrives.
    RequestAccount();
    uint32_t language = UiLanguageGet(UI_LANGUAGE_USE_TEXT);
    uint32_t reason   = 0;
    // Reacts only to the store's own refusal, such as text language 6. The old language is held in
    // a local, so the message can still name it after the switch.
    if (!UiLanguageCanSelect(language, UI_LANGUAGE_USE_TEXT, &reason) && reason == 3) {
        UiLanguageFixForAccount();
        UiMsgBoxCreate(0, 0, TextEncode(40930, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(LangGetNameText(language)))}),
                       false, false);
    }
}

// Ends a text language shown temporarily, provided the chosen one is allowed.
void CStoreFrame::OnDestroy() { UiLanguageApplyPending(); }

CStoreFrame::~CStoreFrame() {
    CloseBackdrop();
    StoreFileDestroyAll();
    GcApiStoreGetBalance();
    SndSetMusicState(STORE_MUSIC_STATE, STORE_MUSIC_CLOSED);
    EventRecordSecretEnd();
    // A newer store frame may have taken the pointer already, and its entry must stay.
    if (s_store == this)
        s_store = nullptr;
}

void CStoreFrame::OnLanguageChanged(void*) { m_cart.Retarget(); }

void CStoreFrame::GetBase(FrameGetBaseMsg* base) {
    if (base->styles)
        *base->styles |= 0x80;
}

// Takes the leave message and the ids whose top four bits are 2: 0x20000005 is taken, 0x10000005
// is left to others. A taken id counts as handled even when StoreMsg has no case for it.
bool CStoreFrame::ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
    if (hdr->msgId != UI_MSG_LEAVE_GAME && (hdr->msgId & 0xF0000000) != 0x20000000)
        return false;
    *answer = static_cast<CStoreFrame*>(ctl)->StoreMsg(hdr->msgId, param, result);
    return true;
}

void CStoreFrame::OnRender(void*) {
    Answer(0);
    const uint32_t state = m_state.GetState();
    if (state == STORE_STATE_START_PAGE) {
        // Either category may be opened next from the start page, so both are fetched ahead; a
        // shop page asks for its own. The count test guards against a table with fewer categories.
        for (uint32_t category : {0u, 1u}) {
            if (category < ConstStoreGetCategoryCount())
                StoreFilePrefetch(*ConstStoreGetCategory(category));
        }
    } else if (state == STORE_STATE_STORE_START || state == STORE_STATE_STORE_LAST) {
        uint32_t category = state - STORE_STATE_STORE_START;
        if (category < ConstStoreGetCategoryCount())
            StoreFilePrefetch(*ConstStoreGetCategory(category));
    }
}

// --- The frame procedure -------------------------------------------------------------------------------

uint32_t StoreFrameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreFrame>(hdr, param, result);
}

// STORE_STATES is no valid page, so it can stand for a frame that is not the live store.
uint32_t StoreFrameGetStateForTest(uint32_t storeFrame) {
    return s_store && s_store->m_frameId == storeFrame ? s_store->m_state.GetState() : STORE_STATES;
}

// Returns -2 for a frame that is not the live store, because -1 already means that the page has no
// next link.
int32_t StoreFrameGetNextForTest(uint32_t storeFrame) {
    return s_store && s_store->m_frameId == storeFrame ? s_store->m_state.GetNextState() : -2;
}
