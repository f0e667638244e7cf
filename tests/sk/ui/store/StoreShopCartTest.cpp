// The store's cart and shop: sequences, families, rules and prices.
#include "StoreTestSupport.h"
#include "../UiLoginTestSupport.h"

#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/store/StoreShopCart.h"

#include <cstring>

typedef std::vector<std::string> Lines;

TEST_F(StoreTest, CartSequencesBroadcastEachChange) {
    StoreRecorder  rec;
    CStoreShopCart cart;
    g_storeFake.content = 1;  // the rows below stay buyable after a removal
    cart.AddItem(19);
    cart.AddItem(19);
    EXPECT_EQ((Lines{"ADDED 19", "COUNT 19 2"}), rec.Take());
    EXPECT_EQ(1u, cart.Count());
    EXPECT_EQ(2u, cart.GetCount(19));

    // The middle of three: the former last entry takes its place.
    cart.AddItem(58);
    cart.AddItem(59);
    rec.Take();
    cart.RemoveItem(58);
    EXPECT_EQ((Lines{"REMOVED 58"}), rec.Take());
    ASSERT_EQ(2u, cart.Count());
    EXPECT_EQ(19u, cart.ItemRow(0));
    EXPECT_EQ(59u, cart.ItemRow(1));
    EXPECT_EQ(-1, cart.FindItem(58));
    EXPECT_EQ(0u, cart.GetCount(58));

    // Counts are clamped to the rule maximum (row 19 holds at most 3 with
    // content 1); 0 keeps the entry and blocks checkout.
    cart.SetCount(19, 7);
    EXPECT_EQ((Lines{"COUNT 19 3"}), rec.Take());
    EXPECT_TRUE(cart.CanCheckout());
    cart.SetCount(19, 0);
    EXPECT_EQ((Lines{"COUNT 19 0"}), rec.Take());
    EXPECT_EQ(2u, cart.Count());
    EXPECT_FALSE(cart.CanCheckout());

    cart.Clear();
    EXPECT_EQ((Lines{"REMOVED 19", "REMOVED 59", "REMOVED -1"}), rec.Take());
    EXPECT_EQ(0u, cart.Count());
    cart.Clear();
    EXPECT_EQ((Lines{"REMOVED -1"}), rec.Take());
    EXPECT_FALSE(cart.CanCheckout());
}

TEST_F(StoreTest, FamilyPickFollowsTheFamilyTableOrder) {
    StoreRecorder  rec;
    CStoreShopCart cart;
    cart.SetOptionWord(STORE_OPTION_FAMILY_DISCOUNT);
    cart.AddItem(9);
    EXPECT_EQ(9u, cart.GetFamilyPick());
    cart.AddItem(33);
    cart.AddItem(8);
    EXPECT_EQ(8u, cart.GetFamilyPick());  // the first of 14, 7, 8, ... in the cart
    // The pick pays full price, the others half (discount word not 2).
    EXPECT_EQ(0u, cart.IsDiscounted(8, 1));
    EXPECT_EQ(1u, cart.IsDiscounted(9, 1));
    EXPECT_EQ(0u, cart.IsDiscounted(33, 1));
    EXPECT_EQ(1u, cart.IsDiscounted(33, 0));
    cart.RemoveItem(8);
    EXPECT_EQ(9u, cart.GetFamilyPick());
    // Emptying without a purchase turns the discount word to 2: only the pick
    // (or, with none, every family row) is discounted then.
    cart.Clear();
    EXPECT_EQ(STORE_ROW_NONE, cart.GetFamilyPick());
    EXPECT_EQ(2u, cart.GetDiscount());
    EXPECT_EQ(1u, cart.IsDiscounted(10, 1));
    cart.SetOptionWord(0);
    EXPECT_EQ(0u, cart.IsDiscounted(10, 0));
    rec.Take();
}

TEST_F(StoreTest, RemovingARowDropsTheRowsThatNeededIt) {
    StoreRecorder  rec;
    CStoreShopCart cart;
    // Without content of its own the account may buy product 1 (row 19)
    // only beside a content item; row 7 is one.
    cart.AddItem(7);
    EXPECT_EQ(STORE_ADD_OK, cart.GetAddError(19));
    cart.AddItem(19);
    cart.AddItem(58);  // product 91 needs content as well
    rec.Take();
    cart.RemoveItem(7);
    EXPECT_EQ((Lines{"REMOVED 7", "REMOVED 58", "REMOVED 19"}), rec.Take());
    EXPECT_EQ(0u, cart.Count());
}

TEST_F(StoreTest, RulesFromTheirEdgeCases) {
    CStoreShopCart cart;
    // A row without a rule is never addable, and says nothing.
    EXPECT_EQ(0u, cart.GetMaxAdd(20, 1));
    EXPECT_EQ(STORE_ADD_NO, cart.GetAddError(20));
    // Needs content: 2 without any, 3 for content 1, 4 for another item.
    EXPECT_EQ(STORE_ADD_NEEDS_GAME, cart.GetAddError(19));
    EXPECT_EQ(STORE_ADD_NEEDS_FIRST, cart.GetAddError(37));
    EXPECT_EQ(STORE_ADD_NEEDS_ITEM, cart.GetAddError(50));
    g_storeFake.content = 1;
    EXPECT_EQ(STORE_ADD_OK, cart.GetAddError(37));
    EXPECT_EQ(0u, cart.GetMaxAdd(0, 1));  // content 1 is owned already

    // Product 119 (row 88): t = PC(118) + C(87) + 3 (PC(119) + C(88)).
    struct Case { uint32_t own118, own119, want; };
    for (const Case& c : {Case{0, 0, 2}, Case{3, 0, 1}, Case{0, 1, 1}, Case{0, 2, 0}, Case{6, 0, 0}}) {
        g_storeFake.products = {{118, c.own118}, {119, c.own119}};
        EXPECT_EQ(c.want, cart.GetMaxAdd(88, 0)) << c.own118 << " " << c.own119;
    }
    g_storeFake.products.clear();

    // Product 117 (row 83): refused once two of its three parts are owned or
    // in the cart.
    EXPECT_EQ(1u, cart.GetMaxAdd(83, 1));
    g_storeFake.products = {{112, 1}};
    EXPECT_EQ(1u, cart.GetMaxAdd(83, 1));
    cart.AddItem(81);
    EXPECT_EQ(0u, cart.GetMaxAdd(83, 1));
    cart.Clear();
    g_storeFake.products.clear();

    // Product 132 (row 99): refused while any of its parts is in the cart.
    EXPECT_EQ(1u, cart.GetMaxAdd(99, 1));
    cart.AddItem(68);
    EXPECT_EQ(0u, cart.GetMaxAdd(99, 1));
    cart.Clear();

    // A row of maximum 1 in the cart cannot be added again.
    cart.AddItem(73);
    EXPECT_EQ(0u, cart.GetMaxAdd(73, 1));
    EXPECT_EQ(1u, cart.GetMaxAdd(73, 0));
    EXPECT_NE(STORE_ADD_OK, cart.GetAddError(73));
    cart.Clear();

    // Unlock bits that mean the account has the item.
    EXPECT_EQ(1u, cart.GetMaxAdd(16, 1));
    g_storeFake.unlock = 0x10000;
    EXPECT_EQ(0u, cart.GetMaxAdd(16, 1));
}

TEST_F(StoreTest, ACartOf128ItemsRefusesEveryRow) {
    CStoreShopCart cart;
    g_storeFake.content = 1;
    for (int i = 0; i < 127; ++i)
        cart.AddItem(60);
    EXPECT_EQ(STORE_ADD_NO, cart.GetAddError(60));  // 127 of a row of maximum 5: no message
    EXPECT_EQ(STORE_ADD_OK, cart.GetAddError(61));
    cart.AddItem(60);
    for (uint32_t row : {60u, 61u, 20u, 37u})
        EXPECT_EQ(STORE_ADD_CART_FULL, cart.GetAddError(row)) << row;
}

TEST_F(StoreTest, PricesMapShopIdsToRowsAndRegularPrices) {
    GcApiCatalogueResult shop = {};
    shop.values[0] = 2;   // currency
    shop.values[1] = 1;   // discount
    shop.count     = 2;
    shop.entryValues[0] = 18;  // rows 31-36
    shop.entryValues[1] = 3;   // row 19
    for (uint32_t c = 0; c < 4; ++c) {
        shop.groups[0][c][0] = 10.0f + c;
        shop.groups[1][c][0] = 20.0f + c;
        shop.groups[2][c][0] = 30.0f + c;
        shop.groups[0][c][1] = 6.74f;
    }
    CStoreShopCart cart;
    cart.SetPrices(shop);
    EXPECT_EQ(2u, cart.GetCurrency());
    EXPECT_EQ(1u, cart.GetDiscount());
    float p[4];
    StorePriceGetList(34, p);
    EXPECT_EQ(12.0f, p[2]);
    StorePriceGetHalf(36, p);
    EXPECT_EQ(6.5f, p[3]);
    StorePriceGetList(0, p);
    EXPECT_EQ(0.0f, p[0]);

    // The direct purchase's two phone price sets; nothing before BuyItem.
    EXPECT_EQ(STORE_ROW_NONE, cart.GetBuyItem());
    EXPECT_FALSE(cart.GetBuyItemPrices2(p));
    EXPECT_EQ(0.0f, p[0]);
    cart.BuyItem(31);
    ASSERT_TRUE(cart.GetBuyItemPrices3(p));
    EXPECT_EQ(21.0f, p[1]);
    ASSERT_TRUE(cart.GetBuyItemPrices2(p));
    EXPECT_EQ(31.0f, p[1]);
    EXPECT_EQ(18u, cart.GetBuyItemShopId());

    // A second reply without these items leaves no price of the first.
    GcApiCatalogueResult none = {};
    cart.SetPrices(none);
    ASSERT_TRUE(cart.GetBuyItemPrices3(p));
    EXPECT_EQ(0.0f, p[1]);
    StorePriceGetList(34, p);
    EXPECT_EQ(0.0f, p[2]);

    // Regular prices by currency, exact.
    struct Case { uint32_t currency; float price, regular; };
    const Case cases[] = {{0, 4.95f, 9.95f}, {1, 7.49f, 9.99f}, {2, 6.74f, 8.99f}, {2, 6.75f, 0},
                          {3, 2.99f, 5.99f}, {3, 4.49f, 5.99f}, {0, 4.49f, 0}};
    for (const Case& c : cases) {
        GcApiCatalogueResult cur = {};
        cur.values[0] = c.currency;
        cart.SetPrices(cur);
        EXPECT_EQ(c.regular, cart.GetRegularPrice(c.price)) << c.currency << " " << c.price;
    }
}

TEST_F(StoreTest, EntryPricesHalveDiscountedFamilyRows) {
    GcApiCatalogueResult shop = {};
    shop.values[0] = 0;
    shop.count     = 2;
    shop.entryValues[0] = 2;   // rows 7-12
    shop.entryValues[1] = 37;  // row 61
    for (uint32_t c = 0; c < 4; ++c) {
        shop.groups[0][c][0] = 20.0f;
        shop.groups[0][c][1] = 4.99f;
    }
    CStoreShopCart cart;
    cart.SetPrices(shop);
    StorePriceRecord r = cart.EntryPriceRecord(7);
    EXPECT_EQ(20.0f, r.price[0]);
    EXPECT_EQ(0.0f, r.regular);
    cart.SetOptionWord(0x10 | 0x8);
    r = cart.EntryPriceRecord(7);
    EXPECT_EQ(10.0f, r.price[0]);
    EXPECT_EQ(20.0f, r.regular);
    r = cart.EntryPriceRecord(61);
    EXPECT_EQ(4.99f, r.price[0]);
    EXPECT_EQ(9.99f, r.regular);
}

TEST_F(StoreTest, RetargetSwapsRowsForTheAccountsVariant) {
    StoreRecorder  rec;
    CStoreShopCart cart;
    g_loginFake.accountRegion = 2;
    TextSetLanguage(3);  // variant 5: row 41 of the variants 37-42
    cart.AddItem(60);
    cart.AddItem(37);
    rec.Take();
    cart.Retarget();
    EXPECT_EQ((Lines{"REPLACED 60 60", "REPLACED 37 41", "RETARGETED"}), rec.Take());
    EXPECT_EQ(41u, cart.ItemRow(1));
    EXPECT_EQ(1u, cart.GetCount(41));
    // A cart whose first entry fits does nothing, even when later ones do not.
    CStoreShopCart fits;
    fits.AddItem(41);
    fits.AddItem(38);
    rec.Take();
    fits.Retarget();
    EXPECT_TRUE(rec.Take().empty());
    g_loginFake.accountRegion = 0;
    TextSetLanguage(0);
}
