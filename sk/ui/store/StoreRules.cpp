// The purchase rules of the cart: how many of a catalogue row the account
// may buy, from the row's product rule, the account's content and unlock
// masks, the products it owns and what the cart holds. Nothing is cached;
// the rules never assert.
#include "sk/ui/store/StoreShopCart.h"

#include "base/rtl/Math.h"
#include "sk/net/cli/GcApi.h"

namespace {

// A row's rule: content bits (1, 2, 4 = content 1, 2, 3), the unlock bits
// that mean the account has it, extra bits (2: needs content), product id.
struct ShopRule {
    uint8_t  content;
    uint32_t unlock;
    uint8_t  extra;
    uint8_t  product;
};

// Rules by catalogue row; rows 20-26, 30 and 84-86 have none.
bool FindRule(uint32_t row, ShopRule* rule) {
    static const uint8_t PRODUCTS_68[] = {98, 99, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 112, 114, 115, 117};
    static const uint8_t PRODUCTS_87[] = {118, 119, 120, 121, 122, 123, 124, 125, 126, 129, 130, 131, 132};
    // Indexed by row less 49: row 54 is product 88, row 56 has none and row 57 is product 87. An
    // entry put in the middle would shift the rows behind it.
    static const uint8_t PRODUCTS_49[] = {28, 29, 30, 31, 32, 88, 33, 0, 87, 91, 92, 89, 90, 93};
    *rule = ShopRule{0, 0, 0, 0};
    if (row <= 6)
        rule->content = 1;
    else if (row <= 13)
        rule->content = 2;
    else if (row <= 15)
        rule->content = 4;
    else if (row == 16)
        rule->unlock = 0x10000;
    else if (row == 17)
        rule->unlock = 0x20000;
    else if (row == 18)
        *rule = ShopRule{1, 0x20000, 0, 0};
    else if (row == 19)
        rule->product = 1;
    else if (row >= 27 && row <= 29)
        rule->product = row == 27 ? 15 : row == 28 ? 17 : 18;
    else if ((row >= 31 && row <= 36) || (row >= 43 && row <= 48))
        *rule = ShopRule{1, 0x3f80, 0, 0};
    else if (row >= 37 && row <= 42)
        rule->unlock = 0x3f80;
    else if (row >= 49 && row <= 62) {
        rule->product = PRODUCTS_49[row - 49];
        if (row == 56)
            rule->extra = 2;
    } else if (row == 63)
        rule->content = 7;
    else if (row >= 64 && row <= 67)
        *rule = ShopRule{(uint8_t)(row == 64 ? 1 : row == 65 ? 2 : row == 66 ? 4 : 7), 0x20000, 0, 0};
    else if (row >= 68 && row <= 83)
        rule->product = PRODUCTS_68[row - 68];
    else if (row >= 87 && row <= 99)
        rule->product = PRODUCTS_87[row - 87];
    else
        return false;
    return true;
}

// Stops at 0 when the count is above the maximum: Sub(4, 6) is 0, where a plain subtraction would
// wrap to a huge allowance.
uint32_t Sub(uint32_t max, uint32_t b) { return max > b ? max - b : 0; }

// Adds in 64 bits and clamps, so that huge counts can't wrap round to a small sum and slip under
// the limit of 128 in GetAddError.
uint32_t CartSum(const CStoreShopCart& cart) {
    uint64_t sum = 0;
    for (uint32_t i = 0; i < cart.Count(); ++i)
        sum += cart.Item(i).count;
    return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)sum;
}

// The account's inputs, read when a rule is asked.
struct AccountInputs {
    uint32_t cb, ul, uh;
    AccountInputs() {
        cb            = (uint32_t)(GcApiGetAccountContentFlags(0) & 0x3f);
        uint64_t mask = GcApiGetAccountUnlockFlags(0);
        ul            = (uint32_t)mask & 0x33f80;
        uh            = (uint32_t)(mask >> 32) & 3;
    }
};

uint32_t PC(uint32_t product) { return GcApiGetProductCount(product); }

}  // namespace

// Answers 1 when the cart holds a row from one of the lists chosen by bits. Callers combine the
// bits: 14 asks the first three lists, 30 or 0xffffffff all four. It goes by GetCount, so an entry
// whose count is 0 does not satisfy it.
uint32_t CStoreShopCart::HasContentItem(uint32_t bits) const {
    static const struct {
        uint32_t bit;
        uint8_t  rows[10];
        uint8_t  count;
    } LISTS[] = {
        {0x2, {31, 32, 33, 34, 35, 36, 63, 18, 64, 67}, 10},
        {0x4, {7, 8, 9, 10, 11, 12, 63, 65, 67}, 9},
        {0x8, {14, 63, 66, 67}, 4},
        {0x10, {17, 18, 64, 65, 66, 67}, 6},
    };
    for (const auto& list : LISTS) {
        if (!(bits & list.bit))
            continue;
        // The shorter lists are filled up with zeros, and 0 is a real catalogue row, so count has
        // to end the loop.
        for (uint32_t i = 0; i < list.count; ++i) {
            if (GetCount(list.rows[i]))
                return 1;
        }
    }
    return 0;
}

// Step 8 of the rules: by the row's product.
uint32_t CStoreShopCart::MaxByProduct(uint32_t p, uint32_t max, uint32_t b) const {
    AccountInputs in;
    const bool noContent = !in.cb && !HasContentItem(0xffffffff);
    const bool f54       = FindItem(54) >= 0;
    // One may be bought if the account has none and b counts none. When GetMaxAdd is asked without
    // the cart, b is 0 and the entry does not block itself.
    const uint32_t one   = (!PC(p) && !b) ? 1 : 0;
    auto present = [&](uint32_t product, uint32_t row) { return PC(product) || GetCount(row); };
    // Shared by products 29, 30 and 31: the product passed as owned rules them out; otherwise they
    // need their content bit, a matching cart row or row 54.
    auto pc3 = [&](uint32_t owned, uint32_t cbBit, uint32_t items) -> uint32_t {
        if (PC(owned))
            return 0;
        return ((in.cb & cbBit) || HasContentItem(items) || f54) ? one : 0;
    };
    switch (p) {
    case 1: {
        if (noContent)
            return 0;
        // Of the contents and the 0x20000 unlock, each one after the first excuses two owned
        // copies. Contents 1 and 2 with the unlock give s = 2; with five copies owned y is 1, so
        // one copy counts against max.
        int32_t s = ((in.ul & 0x20000) ? 1 : 0) + (int32_t)MathBitCount(in.cb & 7) - 1;
        if (s < 0)
            s = 0;
        // Signed and 64 bits wide, because owning fewer copies than are excused would otherwise
        // wrap.
        int64_t y = (int64_t)PC(1) - 2 * s;
        if (y < 0)
            y = 0;
        return (uint64_t)y + b >= max ? 0 : max - (uint32_t)y;
    }
    case 15: case 17: case 18: return one;
    case 27: case 88:
        if ((PC(15) || PC(29)) && (PC(17) || PC(30)) && (PC(18) || PC(31)) && PC(32))
            return 0;
        return one;
    case 28:
        if (PC(15) || PC(17) || PC(18))
            return 0;
        return (in.cb || HasContentItem(0xffffffff) || f54) ? one : 0;
    case 29: return pc3(15, 0x8, 0x2);
    case 30: return pc3(17, 0x10, 0x4);
    case 31: return pc3(18, 0x20, 0x8);
    case 32: return ((in.uh & 1) || HasContentItem(0x10) || f54) ? one : 0;
    case 33: return (in.cb || HasContentItem(0xffffffff) || f54) ? one : 0;
    case 89: case 90: case 91: case 92: case 93:
        if (noContent || (uint64_t)PC(p) + b >= max)
            return 0;
        return max - PC(p);
    case 118: case 119: case 120: {
        if (noContent)
            return 0;
        if (p == 120)
            return (PC(118) || GetCount(87) || PC(119) || GetCount(88) || PC(120) || GetCount(89)) ? 0 : 1;
        if (PC(120) || GetCount(89))
            return 0;
        // Product 119 weighs as much as three of 118, and both owned copies and the cart count.
        // One of each makes t = 4: one more of 119 is allowed, and of 118 max less 4.
        uint64_t t = (uint64_t)PC(118) + GetCount(87) + 3 * ((uint64_t)PC(119) + GetCount(88));
        if (p == 118)
            return t > 8 ? 0 : Sub(max, (uint32_t)t);
        return t >= 6 ? 0 : t >= 3 ? 1 : 2;
    }
    default: break;
    }
    static const uint8_t PAIRED[] = {98,  99,  101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 112,
                                     114, 115, 117, 121, 122, 123, 124, 125, 126, 129, 130, 131, 132};
    bool paired = false;
    for (uint8_t q : PAIRED)
        paired = paired || q == p;
    if (!paired)
        return Sub(max, b);
    if (PC(p) || b || noContent)
        return 0;
    const bool top = present(132, 99);
    switch (p) {
    case 98: case 99: return (top || present(101, 70)) ? 0 : 1;
    // Apart from product 132, 101 is refused when both 99 and 98 are present, so owning 98 alone
    // still allows it, while 101 rules out each of them. 110 and 131 treat their pairs the same
    // way. 104, 107, 123 and 126 are stricter: one product of the pair is enough to refuse them.
    case 101: return (top || (present(99, 69) && present(98, 68))) ? 0 : 1;
    case 102: case 103: return present(104, 73) ? 0 : 1;
    case 104: return (present(102, 71) || present(103, 72)) ? 0 : 1;
    case 105: case 106: return present(107, 76) ? 0 : 1;
    case 107: return (present(105, 74) || present(106, 75)) ? 0 : 1;
    case 108: case 109: return (top || present(110, 79)) ? 0 : 1;
    case 110: return (top || (present(108, 77) && present(109, 78))) ? 0 : 1;
    case 112: case 114: case 115: return present(117, 83) ? 0 : 1;
    case 117: return (present(112, 80) + present(114, 81) + present(115, 82)) <= 1 ? 1 : 0;
    case 121: case 122: return present(123, 92) ? 0 : 1;
    case 123: return (present(122, 91) || present(121, 90)) ? 0 : 1;
    case 124: case 125: return present(126, 95) ? 0 : 1;
    case 126: return (present(124, 93) || present(125, 94)) ? 0 : 1;
    case 129: case 130: return (top || present(131, 98)) ? 0 : 1;
    case 131: return (top || (present(129, 96) && present(130, 97))) ? 0 : 1;
    case 132: {
        for (uint32_t row : {68, 69, 77, 78, 96, 97, 98, 79, 70}) {
            if (FindItem(row) >= 0)
                return 0;
        }
        uint32_t score = 0;
        for (uint32_t q : {98, 99, 108, 109, 129, 130})
            score += PC(q) ? 1 : 0;
        // The single products count 1 and these count 2. Owning 101, 110 and 129 gives 5, and 132
        // is still allowed; with 131 in place of 129 the score is 6 and it is refused.
        for (uint32_t q : {101, 110, 131})
            score += PC(q) ? 2 : 0;
        return score > 5 ? 0 : 1;
    }
    default: return 0;
    }
}

// Special rows are settled first, and several return before a later test that their rule could
// fail, so the order of the tests matters. SetCount passes includeCart 0 to get a ceiling for the
// whole entry; GetAddError passes 1 to learn whether another one fits.
uint32_t CStoreShopCart::GetMaxAdd(uint32_t row, uint32_t includeCart) const {
    ShopRule rule;
    if (row >= STORE_ROWS || !FindRule(row, &rule))
        return 0;
    AccountInputs  in;
    const uint32_t max = StoreRowMax(row);
    const uint32_t b   = includeCart ? GetCount(row) : 0;
    // These rows span all three contents, so one owned content does not refuse them, as it would
    // in the general test below; two do.
    if (row == 63 || row == 67) {
        if (MathBitCount(in.cb & 7) > 1 || HasContentItem(0x2 | 0x4 | 0x8))
            return 0;
        return Sub(max, b);
    }
    if (((rule.content & 1) && HasContentItem(0x2)) || ((rule.content & 2) && HasContentItem(0x4)) ||
        ((rule.content & 4) && HasContentItem(0x8)) || (rule.content & in.cb))
        return 0;
    // Returns before the unlock test; rows 43 to 48 carry the same rule but go on to it.
    if (row >= 31 && row <= 36)
        return Sub(max, b);
    if (row == 57) {
        if (!in.cb || HasContentItem(30))
            return 0;
        return PC(rule.product) ? 0 : Sub(max, b);
    }
    if (row >= 64 && row <= 66) {
        uint32_t items = row == 64 ? 0x2 : row == 65 ? 0x4 : 0x8;
        if (GetCount(17) || HasContentItem(items))
            return 0;
        return PC(rule.product) ? 0 : Sub(max, b);
    }
    if ((rule.unlock & in.ul) || (rule.extra & in.uh))
        return 0;
    // Rows 17 and 18 get here with this bit, as 64 to 67 have returned. Row 18 has content bit 1
    // and is tested against the first entry of BITS. Row 17 has no content bit, so tested stays
    // false and the second part decides.
    if (rule.unlock & 0x20000) {
        static const uint32_t BITS[3][3] = {{1, 0x2, 64}, {2, 0x4, 65}, {4, 0x8, 66}};
        bool tested = false;
        for (const auto& bit : BITS) {
            if (!(rule.content & bit[0]))
                continue;
            tested = true;
            if ((GetCount(17) || HasContentItem(bit[1])) && row != bit[2])
                return 0;
            break;
        }
        if (!tested) {
            for (uint32_t r : {18, 64, 65, 66, 67}) {
                if (GetCount(r))
                    return 0;
            }
            if (!(in.cb & 7) && !HasContentItem(14))
                return 0;
        }
    } else if ((rule.extra & 2) && !(in.cb & 7) && !HasContentItem(14)) {
        return 0;
    }
    if (rule.unlock & 0x3f80) {
        if (rule.content)
            return GetCount(18) ? 0 : Sub(max, b);
        return (in.cb & 1) ? Sub(max, b) : 0;
    }
    return MaxByProduct(rule.product, max, b);
}

uint32_t CStoreShopCart::GetAddError(uint32_t row) const {
    if (CartSum(*this) >= 128)
        return STORE_ADD_CART_FULL;
    // An allowance above 0 is enough. Past this point the row is refused and the tests look for
    // the reason: a NEEDS code if the requirement is missing, STORE_ADD_NO if it is met and
    // something else stands in the way. RemoveItem drops entries by that difference.
    if (GetMaxAdd(row, 1))
        return STORE_ADD_OK;
    AccountInputs in;
    const bool    all = HasContentItem(0xffffffff) != 0;
    if (row == 17 || row == 56)
        return ((in.cb & 7) || HasContentItem(14)) ? STORE_ADD_NO : STORE_ADD_NEEDS_GAME;
    if (row == 57)
        return ((in.cb & 7) || HasContentItem(30)) ? STORE_ADD_NO : STORE_ADD_NEEDS_GAME;
    if (row == 19 || (row >= 58 && row <= 62) || (row >= 68 && row <= 83) || row == 87 || (row >= 90 && row <= 99))
        return (in.cb || all) ? STORE_ADD_NO : STORE_ADD_NEEDS_GAME;
    if (row >= 37 && row <= 42)
        return (in.cb & 1) ? STORE_ADD_NO : STORE_ADD_NEEDS_FIRST;
    if ((row >= 49 && row <= 53) || row == 55) {
        // Repeats what MaxByProduct requires for products 28 to 33, so the two must change
        // together: row 50 is product 29, with content bit 0x8 or the first list of
        // HasContentItem.
        bool owned = false;
        uint32_t items = 0xffffffff;
        switch (row) {
        case 49: case 55: owned = in.cb != 0; break;
        case 50: owned = (in.cb & 0x8) != 0; items = 0x2; break;
        case 51: owned = (in.cb & 0x10) != 0; items = 0x4; break;
        case 52: owned = (in.cb & 0x20) != 0; items = 0x8; break;
        case 53: owned = (in.uh & 1) != 0; items = 0x10; break;
        default: break;
        }
        if (owned || HasContentItem(items) || FindItem(54) >= 0)
            return STORE_ADD_NO;
        return STORE_ADD_NEEDS_ITEM;
    }
    return STORE_ADD_NO;
}
