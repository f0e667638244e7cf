// The store's model: the cart (catalogue rows with a count each), the item
// of a direct purchase, the prices the login server sent, the currency and
// discount scheme, the opener's option word, and the purchase rules that
// decide how many of a row the account may buy.
//
// The store frame owns the one cart; pages find it with STORE_MSG_GET_CART
// (StoreGetCart). Every change is told with the STORE_MSG broadcasts.
// The rules read the account's masks and product counts of the login
// reply at the moment they are asked; nothing is cached. Game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "sk/ui/store/Store.h"

#include <cstdint>

struct GcApiCatalogueResult;
struct GcApiPurchaseResult;

struct StoreCartItem {
    const uint32_t* row;    // the catalogue row
    uint32_t        count;  // may be 0 (typed by the player): blocks checkout
};

// Option bits of the cart (the store opener's word).
enum : uint32_t {
    STORE_OPTION_FAMILY_DISCOUNT = 0x4,
};

// Errors of GetAddError.
enum : uint32_t {
    STORE_ADD_OK           = 0,
    STORE_ADD_NO           = 1,  // no message
    STORE_ADD_NEEDS_GAME   = 2,  // needs content the account lacks
    STORE_ADD_NEEDS_FIRST  = 3,  // needs content 1
    STORE_ADD_NEEDS_ITEM   = 4,  // needs another item first
    STORE_ADD_CART_FULL    = 5,  // 128 items or more in the cart
};

class CStoreShopCart {
public:
    CStoreShopCart();
    ~CStoreShopCart();

    // --- Entries -----------------------------------------------------------------
    void     AddItem(uint32_t row);
    // The row must be in the cart.
    void     RemoveItem(uint32_t row);
    void     SetCount(uint32_t row, uint32_t count);
    void     Clear();
    // Direct purchase of one item (the phone payment page).
    void     BuyItem(uint32_t row);
    // STORE_ROW_NONE until BuyItem; the price getters then give false and zeros.
    uint32_t GetBuyItem() const { return m_buyItem; }
    uint32_t GetBuyItemShopId() const;
    bool     GetBuyItemPrices2(float out[4]) const;
    bool     GetBuyItemPrices3(float out[4]) const;
    // Entry index, or -1 when absent.
    int32_t  FindItem(uint32_t row) const;
    uint32_t GetCount(uint32_t row) const;
    uint32_t Count() const { return m_items.Count(); }
    const StoreCartItem& Item(uint32_t index) const { return m_items[index]; }
    uint32_t ItemRow(uint32_t index) const;
    // True with at least one entry and every count above 0.
    bool     CanCheckout() const;
    // Replaces entries by the variants that fit the account.
    void     Retarget();

    // --- Prices ---------------------------------------------------------------------
    // The login server's prices; the caller has checked currency, discount
    // (below 4) and item count (at most NET_SHOP_ITEMS).
    void     SetPrices(const GcApiCatalogueResult& shopData);
    void     SetBought(const GcApiPurchaseResult& reply);
    uint32_t IsDiscounted(uint32_t row, uint32_t withFamily) const;
    float    GetRegularPrice(float price) const;
    uint32_t HasOption(uint32_t bits) const { return m_options & bits; }
    void     SetOptionWord(uint32_t value) { m_options = value; }
    uint32_t GetCurrency() const { return m_currency; }
    uint32_t GetDiscount() const { return m_discount; }
    uint32_t GetFamilyPick() const { return m_familyPick; }
    // The price label record of a cart entry's row.
    StorePriceRecord EntryPriceRecord(uint32_t row) const;
    // Whether a row is offered for listing, and for a direct purchase: no
    // row is (both answer 0).
    uint32_t IsOffered(uint32_t) const { return 0; }
    uint32_t IsDirectPurchase(uint32_t) const { return 0; }

    // --- Purchase rules ----------------------------------------------------------------
    uint32_t HasContentItem(uint32_t bits) const;
    uint32_t GetMaxAdd(uint32_t row, uint32_t includeCart) const;
    uint32_t GetAddError(uint32_t row) const;

private:
    uint32_t MaxByProduct(uint32_t product, uint32_t max, uint32_t b) const;
    void     PickFirstFamily();

    TArray<StoreCartItem> m_items;
    uint32_t              m_buyItem;
    uint32_t              m_currency;
    uint32_t              m_discount;
    uint32_t              m_options;
    uint32_t              m_familyPick;
    uint32_t              m_bought;
};

// Shop item id of a row (31 past the table).
uint32_t StoreGetShopId(uint32_t row);
// The row's four list prices, and their halves.
void     StorePriceGetList(uint32_t row, float out[4]);
void     StorePriceGetHalf(uint32_t row, float out[4]);
// Whether the row is one of the family rows (7-12, 14, 31-36).
bool     StoreIsFamilyRow(uint32_t row);
// Empties the three price tables (new prices, or a test's fresh start).
void     StorePricesReset();
