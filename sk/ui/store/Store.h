// The in-game store: the frame "Store-Base" (Game frame child 4) and what its
// pages share: the store's own broadcast family, the limits of the login
// server's store replies, catalogue rows and the request records.
//
// A catalogue row is an index 0..99 into the compiled-in store catalogue
// (ConstStoreGetItem); rows that share a shop item id are regional or
// language variants of one item. Everything here runs on the game thread.
//
// Payment and account data (card numbers, security codes, names, addresses,
// logins, passwords, answers, birth dates, telephone numbers, e-mail
// addresses, phone codes) are secrets: they are never logged, never put into
// assertion texts, and every record or buffer that held them is wiped
// (MemWipe) when it is no longer needed.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// --- Store messages (broadcasts among the store's frames) -------------------------

enum StoreMsg : uint32_t {
    STORE_MSG_ITEM_ADDED        = 0x20000000,  // catalogue row
    STORE_MSG_PAGE_CHANGED      = 0x20000001,  // page index 0 or 1
    STORE_MSG_PURCHASE_DONE     = 0x20000002,  // 1 success, 0 failure
    STORE_MSG_CLOSE_CART        = 0x20000003,
    STORE_MSG_GET_CART          = 0x20000004,  // out: CStoreShopCart*
    STORE_MSG_GET_PAGE          = 0x20000005,  // out: u32 page index (state - 9)
    STORE_MSG_FILE_READY        = 0x20000006,  // archive file id
    STORE_MSG_SHOW_ITEM         = 0x20000007,  // catalogue row
    STORE_MSG_BUY_ITEM          = 0x20000008,  // catalogue row
    STORE_MSG_PHONE_WAIT        = 0x20000009,
    STORE_MSG_ITEM_REMOVED      = 0x2000000a,  // catalogue row, -1 after emptying
    STORE_MSG_ITEM_COUNT        = 0x2000000b,  // StoreRowCount*
    STORE_MSG_SHOW_PAGE         = 0x2000000c,  // page index
    STORE_MSG_SHOW_PROMO        = 0x2000000d,
    STORE_MSG_ITEM_REPLACED     = 0x2000000e,  // StoreRowPair*
    STORE_MSG_ITEMS_RETARGETED  = 0x2000000f,
    STORE_MSG_LINK_SHOWN        = 0x20000010,
};

struct StoreRowCount {
    uint32_t row, count;
};
struct StoreRowPair {
    uint32_t oldRow, newRow;
};

// Store messages carry a word as their parameter pointer.
inline void* StoreWord(uint32_t value) { return (void*)(uintptr_t)value; }
inline uint32_t StoreWordOf(const void* param) { return (uint32_t)(uintptr_t)param; }

// --- Limits of the login server's store replies -------------------------------------

constexpr uint32_t NET_SHOP_ITEMS        = 78;   // items of a price record
constexpr uint32_t NET_SHOP_CURS         = 4;    // currencies
constexpr uint32_t NET_SHOP_DISCOUNTS    = 4;
constexpr uint32_t NET_SHOP_CARDS        = 14;   // payment options
constexpr uint32_t NET_SHOP_CARD_INVALID = 0;

// --- Catalogue rows -----------------------------------------------------------------

constexpr uint32_t STORE_ROWS     = 100;
constexpr uint32_t STORE_ROW_NONE = 100;

// Words of a catalogue row: 0 the row id, 1 the category byte then the
// maximum-count byte, 2 the variant (0 every account), 3 the name text, 4 a
// second text, 5 the layout type, 6 the description text, 7-10 the content
// file ids (0 none).
enum : uint32_t {
    STORE_ROW_ID          = 0,
    STORE_ROW_CLASS       = 1,
    STORE_ROW_VARIANT     = 2,
    STORE_ROW_NAME        = 3,
    STORE_ROW_TEXT        = 4,
    STORE_ROW_LAYOUT      = 5,
    STORE_ROW_DESCRIPTION = 6,
    STORE_ROW_FILES       = 7,
    STORE_ROW_FILE_COUNT  = 4,
};
const uint32_t* StoreRow(uint32_t row);
uint32_t        StoreRowCategory(uint32_t row);
uint32_t        StoreRowMax(uint32_t row);
// The variant that fits the account and the text language.
uint32_t        StoreAccountVariant();
// True when the row's variant is 0 or the account's.
bool            StoreRowFits(uint32_t row, uint32_t variant);

// A price label's record: the four list prices, the currency shown and the
// regular price struck beside the price (0 none).
struct StorePriceRecord {
    float    price[4];
    uint32_t currency;
    float    regular;
};
static_assert(sizeof(StorePriceRecord) == 24, "six words");

// --- States and children of the store frame -----------------------------------------

enum StoreState : uint32_t {
    STORE_STATE_CHECKOUT      = 0,
    STORE_STATE_CONFIRM       = 1,
    STORE_STATE_CREATE_LOGIN  = 2,
    STORE_STATE_CREATE_NEW    = 3,
    STORE_STATE_LINK          = 4,
    STORE_STATE_LINK_LOGIN    = 5,
    STORE_STATE_PHONE_PAYMENT = 6,
    STORE_STATE_PROMO         = 7,
    STORE_STATE_START_PAGE    = 8,
    STORE_STATE_STORE_START   = 9,
    STORE_STATE_STORE_LAST    = 10,
    STORE_STATES              = 11,
};

enum StoreChild : uint32_t {
    STORE_CHILD_BTN_CANCEL     = 0,
    STORE_CHILD_BTN_NEXT       = 1,
    STORE_CHILD_BTN_PREV       = 2,
    STORE_CHILD_BTN_SHOP_PREV  = 3,
    STORE_CHILD_CATEGORIES     = 4,
    STORE_CHILD_CHECKOUT       = 5,
    STORE_CHILD_CHECKOUT_NEXT  = 6,
    STORE_CHILD_CONFIRM        = 7,
    STORE_CHILD_CREATE_LOGIN   = 8,
    STORE_CHILD_CREATE_NEW     = 9,
    STORE_CHILD_NEW_NEXT       = 10,
    STORE_CHILD_LINK           = 11,
    STORE_CHILD_LOGIN_NEXT     = 12,
    STORE_CHILD_LOGO           = 13,
    STORE_CHILD_PHONE          = 14,
    STORE_CHILD_PROMO          = 15,
    STORE_CHILD_NAV_BAR        = 16,
    STORE_CHILD_START_PAGE     = 17,
    STORE_CHILD_CATALOG        = 18,
    STORE_CHILD_TOP_BAR        = 19,
    STORE_CHILD_WARNING        = 20,
    STORE_CHILD_TABLE_ROWS     = 21,
    STORE_CHILD_LEAVE_DIALOG   = 22,
    STORE_CHILD_WAIT_CARD      = 23,
    STORE_CHILD_WAIT_ACCOUNT   = 24,
    STORE_CHILD_NET_WAIT       = 25,
    STORE_CHILD_TIMEOUT        = 26,
    STORE_CHILD_ERROR_ACCOUNT  = 27,
    STORE_CHILD_ERROR_PRICES   = 28,
    STORE_CHILD_ERROR_PURCHASE = 29,
    STORE_CHILD_ERROR_ACCOUNT_11 = 30,
    STORE_CHILD_ERROR_PHONE    = 31,
};

// Account modes of the store frame.
enum : uint32_t {
    STORE_ACCOUNT_NONE    = 0,  // status result 176: no store account
    STORE_ACCOUNT_PENDING = 1,  // a creation or link request was sent
    STORE_ACCOUNT_READY   = 2,  // the account has a store account
};

// Create record of the store frame (the create parameter points to a
// pointer to it).
struct StoreCreateRecord {
    uint32_t accountArgument;  // passed to every account status request
    uint32_t optionWord;       // the cart's option word
    uint32_t showPromotion;    // show the promotion when the prices first arrive
};

// --- Request records (16-bit texts ending with a zero) -------------------------------

struct StoreCheckoutRecord {
    uint32_t itemCount;
    uint32_t shopIds[100];
    uint32_t counts[100];
    uint32_t cardType;
    wchar_t  securityCode[6];
    uint32_t issueNumber;
    uint32_t startMonth;
    uint32_t startYear;
    wchar_t  nameOnCard[64];
    wchar_t  address[64];
    wchar_t  city[28];
    wchar_t  stateCode[3];
    wchar_t  otherState[28];
    wchar_t  countryCode[3];
    wchar_t  otherCountry[28];
    wchar_t  cardNumber[64];
    wchar_t  postalCode[12];
    wchar_t  expiry[64];
    wchar_t  accountField1[64];
    wchar_t  accountField2[64];
    wchar_t  accountField3[10];
};

struct StoreAccountRecord {
    uint32_t birthYear, birthMonth, birthDay;
    uint32_t detailsBox;
    wchar_t  loginName[36];
    wchar_t  password[16];
    wchar_t  longAnswer[256];
    wchar_t  shortAnswer[32];
    wchar_t  firstName[28];
    wchar_t  lastName[28];
    wchar_t  address1[32];
    wchar_t  address2[32];
    wchar_t  city[28];
    wchar_t  stateCode[32];
    wchar_t  otherState[32];
    wchar_t  countryCode[28];
    wchar_t  otherCountry[28];
    wchar_t  postalCode[12];
    wchar_t  telephone[20];
    wchar_t  email[64];
    uint32_t loginBox;
};

struct StoreLinkRecord {
    wchar_t loginName[36];
    wchar_t password[16];
};

// The store frame's procedure (Game frame child 4, styles 0x40). Notifies
// STORE_NOTIFY_CLOSED as it starts to fade out.
constexpr uint32_t STORE_NOTIFY_CLOSED = 6;
uint32_t StoreFrameProc(const FrameMsgHdr* hdr, void* param, void* result);

// The cart of the open store, asked of the store frame; null when no store
// answers.
class CStoreShopCart;
CStoreShopCart* StoreGetCart();

// The store frame's current and next state (tests read them).
uint32_t StoreFrameGetStateForTest(uint32_t storeFrame);
int32_t  StoreFrameGetNextForTest(uint32_t storeFrame);
