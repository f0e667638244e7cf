// An item moved into a bag slot: a whole stack by the item client's move
// request, part of one by its split, an empty bag in use by the bag move, a
// bag that holds items not at all, and an equipped item whole only, taken off
// its wearer (the own character 85, a hero 86).
#include "CharTestSupport.h"

#include "sk/item/cli/ItemCli.h"
#include "sk/ui/shared/GmItem.h"
#include "sk/ui/game/GmViewModules.h"

namespace {

// Plays item rows into the item client to build two inventories, INV for the controlled character
// on agent 100 and HERO_INV for a hero on agent 40, and then calls the bag move and the usability
// check against them. Moves of items lying in bags come out through the item client's send
// procedure, which the test points at its own recorder. Moves of worn items come out as the
// character client's records instead, so the first test watches both outlets for each case. The
// ids are arbitrary but distinct, so a mixed-up inventory, bag or item shows in the words
// compared.
constexpr uint32_t INV = 7, HERO_INV = 9, BACKPACK = 30, PACK = 31, SIDE_BAG = 32;
constexpr uint32_t SWORD = 500, COAT = 501, ARROWS = 502, HELM = 503, FULL_BAG = 600, EMPTY_BAG = 601;

std::vector<std::vector<uint32_t>> s_itemSent;
void ItemSent(uint32_t bytes, const void* record) {
    // The byte count is cut into 32-bit words, so an expected request can be written as a plain
    // list with the message code first.
    const uint32_t* w = (const uint32_t*)record;
    s_itemSent.push_back(std::vector<uint32_t>(w, w + bytes / 4));
}

// Feeds one message to the item client as if it had arrived. The struct is passed by address
// without a size, so its leading code has to tell the client what follows.
template <typename T>
void Row(const T& row) {
    ItemCliDispatchRow(&row, nullptr);
}

void Record(uint32_t item, uint32_t type, uint32_t quantity) {
    Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0, type, 0, 0, quantity, ITEM_ELEMENT_NONE, 0, 0});
}

}  // namespace

// The rows come in dependency order: inventories, item records, bags, then the places of the
// items. Cases run against that one setup, and none of them plays a row that would carry a move
// out, so each starts from the same places.
TEST_F(CharFixture, AnItemMovesToABagWholeInPartAsABagOrOffItsWearer) {
    const uint32_t values[5] = {1, 2, 3, 4, 5};
    MakeControlled(1, 100);
    HeroDataAdd(3, 10, values, 0, 1, values, values, L"Hero");
    HeroActivate(3, 40, HERO_INV, 1);
    ItemCliReset();
    ItemCliSetSendProc(ItemSent);
    s_itemSent.clear();
    Row(ItemMsgInventory{ITEM_MSG_INVENTORY, 100, INV, 1});
    Row(ItemMsgInventory{ITEM_MSG_INVENTORY, 40, HERO_INV, 0});
    for (uint32_t item : {SWORD, COAT, HELM})
        Record(item, 2, 1);
    Record(ARROWS, 21, 30);
    Record(FULL_BAG, ITEM_TYPE_BAG, 1);
    Record(EMPTY_BAG, ITEM_TYPE_BAG, 1);
    Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 0, BACKPACK, 20, 0});
    // The last field ties a bag to the item it is made of. EMPTY_BAG is in use as SIDE_BAG but
    // nothing is put into it, so it may move. FULL_BAG, the item of PACK, is refused because the
    // arrows lie in PACK.
    Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 1, SIDE_BAG, 10, EMPTY_BAG});
    Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_PACK, ITEM_BAG_SLOT_PACK, PACK, 5, FULL_BAG});
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, SWORD, BACKPACK, 3});
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, ARROWS, PACK, 0});
    Row(ItemMsgEquipped{ITEM_MSG_EQUIPPED, INV, 2, COAT, 1});
    Row(ItemMsgEquipped{ITEM_MSG_EQUIPPED, HERO_INV, 7, HELM, 1});

    // The bag in a case is a slot index, while the expected request carries the id of the bag
    // found there: 0 becomes BACKPACK (30) and 1 becomes SIDE_BAG (32). Quantity picks the
    // request: 30 of 30 arrows is a move, 10 of 30 a split that also carries the 10. The coat is a
    // stack of 1, so asking for 2 sends nothing.
    struct Case {
        const char*           what;
        uint32_t              item, quantity, bag, slot;
        std::vector<uint32_t> itemRequest;   // empty: none
        uint32_t              charCode;      // 0: none
        std::vector<uint32_t> charWords;
    } const cases[] = {
        {"whole stack", SWORD, 1, 0, 5, {ITEM_MSG_MOVE, SWORD, BACKPACK, 5}, 0, {}},
        {"all of a stack, any slot", ARROWS, 30, 0, ITEM_SLOT_ANY, {ITEM_MSG_MOVE, ARROWS, BACKPACK, ITEM_SLOT_ANY}, 0, {}},
        {"part of a stack", ARROWS, 10, 0, 7, {ITEM_MSG_SPLIT, ARROWS, 10, BACKPACK, 7}, 0, {}},
        {"an empty bag in use", EMPTY_BAG, 1, 0, 2, {ITEM_MSG_MOVE_BAG, EMPTY_BAG, BACKPACK, 2}, 0, {}},
        {"a bag that holds items", FULL_BAG, 1, 0, 2, {}, 0, {}},
        {"worn by the own character", COAT, 1, 0, 4, {}, 85, {2, BACKPACK, 4}},
        {"worn by a hero", HELM, 1, 1, 9, {}, 86, {40, 7, SIDE_BAG, 9}},
        {"worn, part of it", COAT, 2, 0, 4, {}, 0, {}},
        {"an unknown item", 9999, 1, 0, 4, {}, 0, {}},
        {"no quantity", SWORD, 0, 0, 4, {}, 0, {}},
        {"past the bag slots", SWORD, 1, ITEM_BAG_SLOTS, 4, {}, 0, {}},
    };
    for (const Case& c : cases) {
        s_itemSent.clear();
        // Character records pile up over the cases, unlike the item requests cleared above, so
        // each case is judged by the growth of the two counts. The comparison with the code adds 1
        // for the expected record and 0 otherwise, which also catches a record sent for the wrong
        // wearer.
        const size_t before85 = SentOf(85).size(), before86 = SentOf(86).size();
        GmItemMoveToBag(c.item, c.quantity, c.bag, c.slot);
        if (c.itemRequest.empty())
            EXPECT_TRUE(s_itemSent.empty()) << c.what;
        else
            EXPECT_EQ(std::vector<std::vector<uint32_t>>{c.itemRequest}, s_itemSent) << c.what;
        const std::vector<CharTestSent> own = SentOf(85), hero = SentOf(86);
        EXPECT_EQ(before85 + (c.charCode == 85), own.size()) << c.what;
        EXPECT_EQ(before86 + (c.charCode == 86), hero.size()) << c.what;
        if (c.charCode) {
            const CharTestSent& sent = c.charCode == 85 ? own.back() : hero.back();
            // Offset 0 holds the record's code, so the words start at 4. For the helm, 40, 7, 32
            // and 9 are read at 4, 8, 12 and 16: the hero's agent, the equipment slot, the bag id
            // and the slot in it.
            for (size_t i = 0; i < c.charWords.size(); ++i)
                EXPECT_EQ(c.charWords[i], sent.U32(4 + 4 * (uint32_t)i)) << c.what << " word " << i;
        }
    }
    EXPECT_EQ(100u, GmItemGetInventoryAgent(INV));
    EXPECT_EQ(40u, GmItemGetInventoryAgent(HERO_INV));
    // No inventory row named 55, and the lookup answers 0 for it.
    EXPECT_EQ(0u, GmItemGetInventoryAgent(55));
    EXPECT_EQ(HERO_INV, GmItemGetAgentInventory(40));
    EXPECT_EQ(INV, GmItemGetAgentInventory(100));
    ItemCliSetSendProc(nullptr);
    ItemCliReset();
}

// What the player may use on his own things: his character's items, not a
// hero's, not one flagged 0x200, no dye, nothing unknown.
TEST_F(CharFixture, OwnUsableItemsLieWithTheControlledCharacter) {
    const uint32_t values[5] = {1, 2, 3, 4, 5};
    MakeControlled(1, 100);
    HeroDataAdd(3, 10, values, 0, 1, values, values, L"Hero");
    HeroActivate(3, 40, HERO_INV, 1);
    ItemCliReset();
    Row(ItemMsgInventory{ITEM_MSG_INVENTORY, 100, INV, 1});
    Row(ItemMsgInventory{ITEM_MSG_INVENTORY, 40, HERO_INV, 0});
    Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 0, BACKPACK, 20, 0});
    Record(SWORD, 2, 1);
    Record(HELM, 2, 1);
    Record(ARROWS, 10, 1);   // a dye
    // Written out in full because Record leaves the flags field at 0.
    Row(ItemMsgRecord{ITEM_MSG_RECORD, COAT, 0, 2, 0, 0, 1, ITEM_ELEMENT_NONE, 0x200, 0});
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, SWORD, BACKPACK, 0});
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, ARROWS, BACKPACK, 1});
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, COAT, BACKPACK, 2});
    Row(ItemMsgEquipped{ITEM_MSG_EQUIPPED, HERO_INV, 7, HELM, 1});
    struct {
        uint32_t item;
        bool     usable;
    } const cases[] = {{SWORD, true}, {HELM, false}, {ARROWS, false}, {COAT, false}, {9999, false}, {0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.usable, GmItemIsOwnUsable(c.item)) << c.item;
    ItemCliReset();
}
