// What the store's source files share: the procedures of the store frame's
// children and pages, the store's small controls and helpers. Game thread.
#pragma once
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/frame/Frame.h"
#include "sk/ui/store/Store.h"

#include <cstdint>
#include <initializer_list>

class CStoreShopCart;

// --- The store frame's fixed children ------------------------------------------------

// Buttons (class setup only: the game push button with a text and style bits).
uint32_t StoreBtnCancelProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreBtnPurchaseProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreBtnNextProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreBtnBackProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreLogoProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreTopBarProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreWarningProc(const FrameMsgHdr* hdr, void* param, void* result);

// Pages and bars.
uint32_t StoreCategoriesProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreNavBarProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreCartListProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreStartPageProc(const FrameMsgHdr* hdr, void* param, void* result);
// The start page's promotion banner (create parameter: the promotion number)
// and the "more" button that banners 2, 3 and those past the table carry.
uint32_t StorePromoBannerProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StorePromoMoreProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreCategoryPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreItemTileProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreCatalogProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StorePromoProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreDetailsProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreSkillListProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreCheckoutProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreConfirmProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreCardFormProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreAddressFormProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreCreateNewProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreCreateLoginProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreLinkProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StorePhonePayProc(const FrameMsgHdr* hdr, void* param, void* result);

// Notifications of the pages and bars to the store frame.
enum : uint32_t {
    STORELOGO_NOTIFY_CLICKED       = 6,   // the logo and the promotion: leave the promotion
    STORECHECKOUT_NOTIFY_COMPLETE  = 6,   // param 1 when the forms are complete
    STORECHECKOUT_NOTIFY_IDLE      = 7,   // abandoned: what was typed is wiped
    STOREFORM_NOTIFY_COMPLETE      = 6,   // the card and address forms: param 1 when complete
    STORECONFIRM_NOTIFY_CLOSE      = 6,
    STORECONFIRM_NOTIFY_SHOP_AGAIN = 7,
    STOREACCOUNT_NOTIFY_COMPLETE   = 6,   // the account creation pages: param 1 when every rule holds
    STORELINK_NOTIFY_FILLED        = 6,   // param 1 when the login and the password are typed
    STORELINK_NOTIFY_MODE          = 7,   // param 1 link an existing account, 0 create one
    STOREPHONE_NOTIFY_ERROR        = 6,   // param: the failed GcApiPhoneQuoteResult
    STORECATALOG_NOTIFY_CART_RECT  = 6,   // data: float[4] the cart's rectangle, to fill
    STOREDETAILS_NOTIFY_ADDED      = 6,   // data: the StoreFlyingImage that flies into the cart
    STORENAV_NOTIFY_CHECKOUT       = 70,
    STORENAV_NOTIFY_LEAVE          = 71,
    STORECARTLIST_NOTIFY_COUNT     = 70,  // param 1 when the cart holds an item
    STORECARTLIST_NOTIFY_CHECKOUT  = 71,
    STORECARTLIST_NOTIFY_CLOSE     = 72,
};

// --- Store controls --------------------------------------------------------------------

// The store button: create parameter the coded caption; looks by style
// (0x1000 -> 0, 0x10000 -> 4, 0x4000 -> 2, 0x2000 -> 1, 0x8000 -> 3).
enum : uint32_t {
    STOREBTN_MSG_CLICK    = 70,
    STOREBTN_MSG_GLOW     = 71,  // u32 on/off
    STOREBTN_MSG_SELECTED = 72,  // u32
};
constexpr uint32_t STOREBTN_NOTIFY_CLICKED = 6;
// A field of the store's forms changed: an edit's text or a drop list's
// choice, which the two controls notify with one code.
constexpr uint32_t STOREFORM_FIELD_CHANGED = CTLEDIT_NOTIFY_CHANGED;
static_assert((uint32_t)CTLEDIT_NOTIFY_CHANGED == (uint32_t)CTL_DROPLIST_NOTIFY_SELECTION, "the forms' fields share one change code");
uint32_t StoreBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
// A marked-up text showing a StorePriceRecord (create parameter: the record
// or null); class message 78 with a record's address sets it.
constexpr uint32_t STOREPRICE_MSG_SET = 78;
uint32_t StorePriceTextProc(const FrameMsgHdr* hdr, void* param, void* result);
// Subclassed onto edit boxes: typed '<' and '>' never reach the edit.
uint32_t StoreEditNoMarkupProc(const FrameMsgHdr* hdr, void* param, void* result);
// Paint subclasses: a nine-grid panel (flag 1: the second art) with 5-unit
// insets; a glow under the mouse; a badge (create parameter 0 or 1).
uint32_t StoreFrameHighlightProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreHoverGlowProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t StoreBadgeProc(const FrameMsgHdr* hdr, void* param, void* result);
// The order totals: class message 70 with a subtotal or purchase record.
uint32_t StoreTotalsProc(const FrameMsgHdr* hdr, void* param, void* result);
// A requirement line of the store account pages: create parameter the text
// id; class message 70 with 1 unmet, 0 met.
uint32_t StoreErrorProc(const FrameMsgHdr* hdr, void* param, void* result);
// The picture that flies into the cart: create parameter StoreFlyingImage.
struct StoreFlyingImage {
    uint32_t fileId;
    float    x0, y0, w0, h0;
    float    x1, y1;
    float    unused;
    float    s;
};
uint32_t StoreFlyingImageProc(const FrameMsgHdr* hdr, void* param, void* result);

// The five amounts shown by the totals panel, with their currency.
struct StoreAmounts {
    uint32_t currency;
    float    amounts[5];
};
constexpr uint32_t STORETOTALS_MSG_SET = 70;

// --- Helpers ------------------------------------------------------------------------------

void StorePlayClick();
// The coded text of an amount in a currency, and of a price record.
const wchar_t* StorePriceFormat(uint32_t currency, float value);
const wchar_t* StorePriceRecordFormat(const StorePriceRecord& record);
// A material of the art file (grey: lowered colours); the caller closes it.
HGrMaterial StoreMaterialFromFile(uint32_t fileId, bool grey);
// A picture child of a file's material over texture part (0, 0)..(u, v).
void StoreSetPicture(uint32_t picture, uint32_t fileId, float width, float height, float u, float v);
// The cart of the open store.
CStoreShopCart* StoreCart();
// A word copied out of a posted result record (0 when it is shorter).
template <class T>
T StoreTakeRecord(const FramePostedMsg* posted);

// The edit style of store fields that hold payment or account data: the
// engine edit's secret storage (wiped, never recorded, never copied).
uint32_t StoreSecretEditStyles(uint32_t styles);
// A labelled edit box of a store form: editStyles, coded label, character
// limit (message 74 with limit + 1) and the no-markup filter.
uint32_t StoreCreateLabelEdit(uint32_t parent, uint32_t code, uint32_t editStyles, uint32_t labelText,
                              uint32_t limit, uint32_t frameStyles = 0x300);
// Copies at most chars - 1 characters of an edit (or labelled edit) child.
void StoreGetEditText(uint32_t parent, uint32_t code, wchar_t* buffer, uint32_t chars);
// Empties an edit (or labelled edit) child.
void StoreClearEdit(uint32_t parent, uint32_t code);
// Shows or hides a child when it exists.
void StoreShowChild(uint32_t parent, uint32_t code, bool show);

#include <cstring>
template <class T>
T StoreTakeRecord(const FramePostedMsg* posted) {
    T record;
    memset(&record, 0, sizeof(record));
    if (posted && posted->data)
        memcpy(&record, posted->data, posted->bytes < sizeof(record) ? posted->bytes : sizeof(record));
    return record;
}

// The start page's banner: its promotion number by the option word and the
// unlock mask's low word, and the row a click on it shows (STORE_ROW_NONE:
// none).
uint32_t StorePromotionNumber(const CStoreShopCart& cart, uint32_t unlockLow);
uint32_t StoreBannerRow(const CStoreShopCart& cart, uint32_t unlockLow);

// FramePlaceInMargins that skips a missing child and margins that a page
// too small for its content has turned inside out.
void StorePlace(uint32_t child, uint32_t flags, FrameRect* margins, FrameMarginsParams* params);
// Stacks the shown children of the codes top down, each as wide as the
// frame less a margin of half the font height; place false only measures.
// The height taken.
float StoreStackChildren(uint32_t frame, float width, bool place, std::initializer_list<uint32_t> rows);

// Rules of the store account pages: the age on a date, the telephone
// number cleaned in place (true with at least nine digits), the login name
// and the password with its repetition.
int32_t StoreAccountAge(uint32_t year, uint32_t month, uint32_t day, uint32_t birthYear, uint32_t birthMonth,
                        uint32_t birthDay);
bool    StoreCleanTelephone(wchar_t* text, bool* changed);
bool    StoreLoginNameOk(const wchar_t* name);
bool    StorePasswordOk(const wchar_t* password, const wchar_t* again);

// The payment provider's page (0 privacy, 1 support, 2 terms) for a row sold
// by phone, the panel's option and the country (1 "DE"): an absolute https
// address, or empty when that row or entry has none.
void StorePhoneProviderAddress(uint32_t page, uint32_t row, uint32_t option, uint32_t country, char* out,
                               uint32_t chars);

// The backdrop's clear colour word of a colour (components 0..255, the first
// in the lowest byte) and the alpha of a model of a weight (at most 102).
uint32_t StoreBackdropClearColor(const float color[3]);
uint8_t  StoreBackdropAlpha(float weight);
