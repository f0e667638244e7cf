// The store's cart and prices: entries per catalogue row, the direct-purchase
// item, the three price tables the login server fills, discounts and the
// regular prices shown struck beside a discounted price.
#include "sk/ui/store/StoreShopCart.h"

#include "base/os/Err.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/net/cli/GcApi.h"

#include <cstring>

namespace {

// Prices by catalogue row and currency: the list price (shown and charged),
// and the two price sets of the phone payment page (s_shopPrices3 its
// option 0, s_shopPrices2 its option 1).
float s_shopPrices[STORE_ROWS][NET_SHOP_CURS];
float s_shopPrices2[STORE_ROWS][NET_SHOP_CURS];
float s_shopPrices3[STORE_ROWS][NET_SHOP_CURS];

// Rows can share an id, such as rows 31 to 36 with id 18. One price entry then fills them all in
// SetPrices, and Retarget swaps one such row for another.
const uint8_t SHOP_IDS[STORE_ROWS] = {
    1,  1,  1,  1,  1,  1,  15, 2,  2,  2,  2,  2,  2,  16, 13, 17, 23, 21, 32, 3,  4,  5,  6,  7,  8,
    9,  10, 11, 12, 14, 22, 18, 18, 18, 18, 18, 18, 19, 19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 20, 24,
    25, 26, 27, 28, 29, 30, 33, 35, 38, 39, 36, 37, 41, 40, 42, 43, 44, 45, 46, 47, 48, 50, 49, 51, 52,
    53, 54, 55, 56, 57, 59, 61, 62, 64, 58, 60, 63, 65, 66, 67, 68, 69, 70, 71, 72, 73, 75, 74, 76, 77,
};
constexpr uint32_t SHOP_ID_PAST_TABLE = 31;

// The family rows in their order of preference as the reference item of a
// family discount.
const uint32_t FAMILY_ITEMS[] = {14, 7, 8, 9, 10, 11, 12, 31, 32, 33, 34, 35, 36};
// Rows asked again after a removal: they go when they can no longer be bought.
const uint32_t RECHECK_ITEMS[] = {87, 88, 89, 84, 80, 85, 81, 82, 86, 83, 74, 75, 76, 77, 78, 79, 73, 71, 72,
                                  70, 68, 69, 61, 58, 59, 60, 62, 19, 56, 17, 49, 50, 51, 52, 53, 55, 57};

void Broadcast(uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); }

bool HalfPriceRow(uint32_t row) {
    return StoreIsFamilyRow(row) || row == 17 || row == 63;
}

}  // namespace

// --- Catalogue rows ------------------------------------------------------------------

const uint32_t* StoreRow(uint32_t row) { return ConstStoreGetItem(row); }

uint32_t StoreRowCategory(uint32_t row) { return StoreRow(row)[STORE_ROW_CLASS] & 0xFF; }

// The class word packs the category in its low byte and the maximum in the next: 0x0A03 is
// category 3 with at most 10.
uint32_t StoreRowMax(uint32_t row) { return (StoreRow(row)[STORE_ROW_CLASS] >> 8) & 0xFF; }

uint32_t StoreAccountVariant() { return ConstStoreGetRowClass(GcApiGetAccountRegion(), TextGetLanguage()); }

bool StoreRowFits(uint32_t row, uint32_t variant) {
    uint32_t v = StoreRow(row)[STORE_ROW_VARIANT];
    return v == 0 || v == variant;
}

uint32_t StoreGetShopId(uint32_t row) { return row < STORE_ROWS ? SHOP_IDS[row] : SHOP_ID_PAST_TABLE; }

void StorePriceGetList(uint32_t row, float out[4]) {
    for (uint32_t c = 0; c < NET_SHOP_CURS; ++c)
        out[c] = row < STORE_ROWS ? s_shopPrices[row][c] : 0.0f;
}

void StorePriceGetHalf(uint32_t row, float out[4]) {
    StorePriceGetList(row, out);
    for (uint32_t c = 0; c < NET_SHOP_CURS; ++c)
        out[c] *= 0.5f;
}

bool StoreIsFamilyRow(uint32_t row) { return (row >= 7 && row <= 12) || row == 14 || (row >= 31 && row <= 36); }

void StorePricesReset() {
    memset(s_shopPrices, 0, sizeof(s_shopPrices));
    memset(s_shopPrices2, 0, sizeof(s_shopPrices2));
    memset(s_shopPrices3, 0, sizeof(s_shopPrices3));
}

// --- Cart ------------------------------------------------------------------------------

CStoreShopCart::CStoreShopCart()
    : m_buyItem(STORE_ROW_NONE), m_currency(0), m_discount(0), m_options(0), m_familyPick(STORE_ROW_NONE),
      m_bought(0) {}

CStoreShopCart::~CStoreShopCart() { m_items.SetAlloc(0, 0); }

uint32_t CStoreShopCart::ItemRow(uint32_t index) const { return m_items[index].row[STORE_ROW_ID]; }

int32_t CStoreShopCart::FindItem(uint32_t row) const {
    for (uint32_t i = 0; i < m_items.Count(); ++i) {
        if (ItemRow(i) == row)
            return (int32_t)i;
    }
    return -1;
}

uint32_t CStoreShopCart::GetCount(uint32_t row) const {
    int32_t index = FindItem(row);
    return index < 0 ? 0 : m_items[(uint32_t)index].count;
}

bool CStoreShopCart::CanCheckout() const {
    if (!m_items.Count())
        return false;
    for (const StoreCartItem& item : m_items) {
        if (!item.count)
            return false;
    }
    return true;
}

// Leaves the pick alone when no family row is in the cart, so RemoveItem has to reset it first.
void CStoreShopCart::PickFirstFamily() {
    for (uint32_t row : FAMILY_ITEMS) {
        if (FindItem(row) >= 0) {
            m_familyPick = row;
            return;
        }
    }
}

// Checks no purchase rule; the caller can ask GetAddError beforehand.
void CStoreShopCart::AddItem(uint32_t row) {
    int32_t index = FindItem(row);
    if (index >= 0) {
        StoreRowCount rc = {row, ++m_items[(uint32_t)index].count};
        Broadcast(STORE_MSG_ITEM_COUNT, &rc);
        return;
    }
    StoreCartItem item = {StoreRow(row), 1};
    m_items.Add(item);
    if (StoreIsFamilyRow(row)) {
        // With an earlier pick the whole preference list is searched again: adding row 8 to a cart
        // that picked 31 moves the pick to 8, while adding 36 leaves it at 31.
        if (m_familyPick == STORE_ROW_NONE)
            m_familyPick = row;
        else
            PickFirstFamily();
    }
    Broadcast(STORE_MSG_ITEM_ADDED, StoreWord(row));
}

void CStoreShopCart::RemoveItem(uint32_t row) {
    int32_t index = FindItem(row);
    if (index == -1)
        ErrAssert("index != (unsigned)-1", __FILE__, __LINE__);
    uint32_t last = m_items.Count() - 1;
    // The last entry fills the gap, so the order of the entries is not kept and an index from
    // FindItem is stale after a removal.
    if ((uint32_t)index != last)
        m_items[(uint32_t)index] = m_items[last];
    m_items.Trim(last);
    // Done after Trim, so that the search can't find the removed row again.
    if (row == m_familyPick) {
        m_familyPick = STORE_ROW_NONE;
        PickFirstFamily();
    }
    Broadcast(STORE_MSG_ITEM_REMOVED, StoreWord(row));
    // A removal can take away what other entries need. Without content in the account, removing
    // row 7 leaves row 51 with STORE_ADD_NEEDS_ITEM if no other row meets its need, and it goes
    // too. STORE_ADD_NO keeps an entry, since an entry already at its limit gets that answer. A
    // nested call may remove further rows of this list, so FindItem is asked anew for each; every
    // removal shortens the cart, which ends the recursion.
    for (uint32_t recheck : RECHECK_ITEMS) {
        if (FindItem(recheck) < 0)
            continue;
        uint32_t error = GetAddError(recheck);
        if (error != STORE_ADD_OK && error != STORE_ADD_NO)
            RemoveItem(recheck);
    }
}

void CStoreShopCart::SetCount(uint32_t row, uint32_t count) {
    int32_t index = FindItem(row);
    if (index == -1)
        ErrAssert("index != (unsigned)-1", __FILE__, __LINE__);
    // The new count replaces the old one, so the entry's own count is left out of the limit. A
    // count of 0 keeps the entry in the cart and makes CanCheckout refuse.
    uint32_t max = GetMaxAdd(row, 0);
    if (count > max)
        count = max;
    m_items[(uint32_t)index].count = count;
    StoreRowCount rc = {row, count};
    Broadcast(STORE_MSG_ITEM_COUNT, &rc);
}

void CStoreShopCart::Clear() {
    for (uint32_t i = 0; i < m_items.Count(); ++i)
        Broadcast(STORE_MSG_ITEM_REMOVED, StoreWord(ItemRow(i)));
    m_items.SetAlloc(0, 0);
    // Row -1 goes out once the cart is empty; the messages above are sent while the entries still
    // exist.
    Broadcast(STORE_MSG_ITEM_REMOVED, StoreWord((uint32_t)-1));
    if (m_familyPick != STORE_ROW_NONE) {
        m_familyPick = STORE_ROW_NONE;
        // Scheme 2 discounts a family row without a second one beside it. Clearing switches to it
        // if a family row was picked and SetBought has recorded no purchase.
        if (!m_bought)
            m_discount = 2;
    }
}

void CStoreShopCart::BuyItem(uint32_t row) {
    m_buyItem = row;
    Broadcast(STORE_MSG_BUY_ITEM, StoreWord(row));
}

uint32_t CStoreShopCart::GetBuyItemShopId() const { return StoreGetShopId(m_buyItem); }

bool CStoreShopCart::GetBuyItemPrices2(float out[4]) const {
    memset(out, 0, 4 * sizeof(float));
    if (m_buyItem >= STORE_ROWS)
        return false;
    memcpy(out, s_shopPrices2[m_buyItem], 4 * sizeof(float));
    return true;
}

bool CStoreShopCart::GetBuyItemPrices3(float out[4]) const {
    memset(out, 0, 4 * sizeof(float));
    if (m_buyItem >= STORE_ROWS)
        return false;
    memcpy(out, s_shopPrices3[m_buyItem], 4 * sizeof(float));
    return true;
}

void CStoreShopCart::Retarget() {
    const uint32_t variant = StoreAccountVariant();
    // An empty cart does not return here, so it still sends the closing broadcast.
    if (m_items.Count() && m_items[0].row[STORE_ROW_VARIANT] == variant)
        return;
    for (StoreCartItem& item : m_items) {
        uint32_t oldRow   = item.row[STORE_ROW_ID];
        uint32_t category = item.row[STORE_ROW_CLASS] & 0xFF;
        if (category >= ConstStoreGetCategoryCount())
            continue;
        const ConstStoreCategory* range = ConstStoreGetCategory(category);
        for (uint32_t k = range->first; k <= range->last; ++k) {
            const uint32_t* candidate = ConstStoreGetItem(k);
            uint32_t        v         = candidate[STORE_ROW_VARIANT];
            // Looks for the same shop item in the account's variant or in one that fits all (0).
            // The first match in the category wins, and an entry without a match keeps its row.
            if (StoreGetShopId(candidate[STORE_ROW_ID]) != StoreGetShopId(oldRow) || (v != variant && v != 0))
                continue;
            item.row = candidate;
            StoreRowPair pair = {oldRow, candidate[STORE_ROW_ID]};
            // The pick is stored as a row, so it has to follow the swap or it would name a row the
            // cart no longer has.
            if (m_familyPick == oldRow)
                m_familyPick = pair.newRow;
            Broadcast(STORE_MSG_ITEM_REPLACED, &pair);
            break;
        }
    }
    Broadcast(STORE_MSG_ITEMS_RETARGETED, nullptr);
}

// --- Prices ------------------------------------------------------------------------------

void CStoreShopCart::SetPrices(const GcApiCatalogueResult& shopData) {
    m_currency = shopData.values[0] < NET_SHOP_CURS ? shopData.values[0] : 0;
    // All three tables start again: a row that the new prices leave out
    // keeps no price of an earlier reply.
    StorePricesReset();
    uint32_t count = shopData.count < NET_SHOP_ITEMS ? shopData.count : NET_SHOP_ITEMS;
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t row = 0; row < STORE_ROWS; ++row) {
            if (StoreGetShopId(row) != shopData.entryValues[i])
                continue;
            for (uint32_t c = 0; c < NET_SHOP_CURS; ++c) {
                // Group 1 goes to table 3 and group 2 to table 2; the numbers do not line up.
                s_shopPrices[row][c]  = shopData.groups[0][c][i];
                s_shopPrices3[row][c] = shopData.groups[1][c][i];
                s_shopPrices2[row][c] = shopData.groups[2][c][i];
            }
        }
    }
    m_discount = shopData.values[1] < NET_SHOP_DISCOUNTS ? shopData.values[1] : 0;
}

void CStoreShopCart::SetBought(const GcApiPurchaseResult& reply) {
    if (reply.amounts[2] > 0.0f)
        m_bought = 1;
}

uint32_t CStoreShopCart::IsDiscounted(uint32_t row, uint32_t withFamily) const {
    if (StoreIsFamilyRow(row)) {
        if (m_options & 0x10)
            return 1;
        if (!(m_options & STORE_OPTION_FAMILY_DISCOUNT))
            return 0;
        if (!withFamily)
            return 1;
        // Under scheme 2 the pick itself is discounted, and so is any family row while there is no
        // pick.
        if (m_discount == 2)
            return (m_familyPick == row || m_familyPick == STORE_ROW_NONE) ? 1 : 0;
        // In the other schemes the pick pays the full price, and the first other family row in the
        // cart, by the order of FAMILY_ITEMS, gets the discount. With 14 picked and 7 and 9 in the
        // cart, row 7 is discounted and 9 is not. With the pick alone in the cart, any other
        // family row would be discounted.
        if (m_familyPick == row)
            return 0;
        for (uint32_t f : FAMILY_ITEMS) {
            if (f != m_familyPick && FindItem(f) >= 0)
                return f == row ? 1 : 0;
        }
        return m_familyPick != STORE_ROW_NONE ? 1 : 0;
    }
    uint32_t bits = 0;
    if (row == 17 || row == 63)
        bits = m_options & 0x10;
    else if (row == 19)
        bits = m_options & 0x2000;
    else if ((row >= 49 && row <= 53) || row == 87)
        bits = m_options & 0x800;
    else if (row == 61)
        bits = m_options & (0x8 | 0x2000);
    else if (row == 70 || row == 79 || row == 98)
        bits = m_options & 0x1000;
    return bits ? 1 : 0;
}

// Looks up the regular price for a reduced one, by currency because the same figure has different
// partners: 4.49 gives 8.99 in currency 2 and 5.99 in currency 3. The comparison is exact, so a
// price that differs in the least from the literals gives 0.
float CStoreShopCart::GetRegularPrice(float price) const {
    struct Regular {
        float price, regular;
    };
    static const Regular CUR01[] = {{4.95f, 9.95f}, {4.99f, 9.99f}, {7.49f, 9.99f}};
    static const Regular CUR2[]  = {{4.49f, 8.99f}, {6.74f, 8.99f}};
    static const Regular CUR3[]  = {{2.99f, 5.99f}, {4.49f, 5.99f}};
    const Regular* table = nullptr;
    uint32_t       count = 0;
    switch (m_currency) {
    case 0:
    case 1: table = CUR01; count = 3; break;
    case 2: table = CUR2; count = 2; break;
    case 3: table = CUR3; count = 2; break;
    default: return 0.0f;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (table[i].price == price)
            return table[i].regular;
    }
    return 0.0f;
}

StorePriceRecord CStoreShopCart::EntryPriceRecord(uint32_t row) const {
    StorePriceRecord r = {};
    StorePriceGetList(row, r.price);
    r.currency = m_currency;
    if (IsDiscounted(row, 1)) {
        float list = r.price[m_currency < NET_SHOP_CURS ? m_currency : 0];
        // For half-price rows the list price is the regular one and the price is halved: 9.99
        // becomes 4.995 beside a regular 9.99. For other rows the list price is already the
        // reduced one, so 4.99 in currency 0 stays and its regular price 9.99 is looked up.
        if (HalfPriceRow(row)) {
            r.regular = list;
            StorePriceGetHalf(row, r.price);
        } else {
            r.regular = GetRegularPrice(list);
        }
    }
    return r;
}
