// The item client against the loopback server's items, record to record:
// the script after the join fills the player's bags, equipment and gold, and
// each request the client sends comes back as the rows of its result.
#include "sk/item/cli/ItemCli.h"
#include "sk/account/AccountCli.h"
#include "sk/net/cli/GcRecordRead.h"

#include "GcLoopbackCollector.h"
#include "GcLoopbackItems.h"
#include "GcLoopbackPvp.h"
#include "GcLoopbackUnlock.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs the item client against loopback servers in the same process, so that requests and results
// pass as record bytes. A client call leaves through the send proc Sent, which hands the record to
// s_server, and to s_pvp when that is set, and feeds the answering rows back through Feed before
// it returns; a test can therefore read the new state on the next line. The fixture sets s_server,
// plays the join script and empties s_notes, where the servers' notes on the requests gather. Some
// tests call Sent themselves with a raw record, or feed rows straight from the loopback helpers.
CGcLoopbackItems*        s_server = nullptr;
CGcLoopbackPvp*          s_pvp = nullptr;   // set by the PvP test only
std::vector<std::string> s_notes;

// The account's rows (15-30) go to the account client, the rest to the item client.
void Feed(const CGcRecord& row) {
    const uint32_t code = GcRecordCode(row.Bytes().data());
    // Both ends belong to the account client: 15 and 30 go there, 14 and 31 to the item client.
    if (code >= 15 && code <= 30)
        AccountCliDispatch(row.Bytes().data(), nullptr);
    else
        ItemCliDispatchRow(row.Bytes().data(), nullptr);
}

// The request goes to the server; its answer comes straight back.
void Sent(uint32_t bytes, const void* record) {
    GcTestRecord r;
    r.bytes.assign((const char*)record, bytes);
    r.code = r.U32(0);
    for (const CGcRecord& row : s_server->Answer(r, [](const std::string& n) { s_notes.push_back(n); }))
        Feed(row);
    // Once set, the PvP server sees a request after the item server's answer has been fed, so a
    // note of its own comes last in s_notes.
    if (s_pvp)
        for (const CGcRecord& row : s_pvp->Answer(r, [](const std::string& n) { s_notes.push_back(n); }))
            Feed(row);
}

class ItemCliLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        ItemCliReset();
        AccountCliReset();
        // Sent uses this pointer unchecked, so it is set before the send proc goes in.
        s_server = &m_server;
        s_notes.clear();
        for (const CGcRecord& row : m_server.Script())
            Feed(row);
        // Installed after the script has been fed, so nothing the client might send while reading
        // those rows reaches the server.
        ItemCliSetSendProc(Sent);
    }
    void TearDown() override {
        // Unhooked first: once s_server is null, a request passed to Sent would dereference it.
        ItemCliSetSendProc(nullptr);
        ItemCliReset();
        AccountCliReset();
        s_server = nullptr;
    }
    // Returns the item id in a slot, 0 for an empty one. The array starts unfilled, so slot must
    // lie below the size of a bag that is there.
    static uint32_t At(uint32_t bagSlot, uint32_t slot) {
        uint32_t contents[ITEM_BAG_SIZE_MAX];
        ItemCliInventoryGetBagContents(bagSlot, contents);
        return contents[slot];
    }
    CGcLoopbackItems m_server{10};
};

TEST_F(ItemCliLoopback, TheJoinBringsBagsEquipmentAndGold) {
    EXPECT_EQ(GC_LOOPBACK_INVENTORY, ItemCliGetPlayerInventoryId());
    EXPECT_EQ(GC_LOOPBACK_BACKPACK_SLOTS, ItemCliInventoryGetBagSize(0));
    EXPECT_EQ(GC_LOOPBACK_PACK_SLOTS, ItemCliInventoryGetBagSize(ITEM_BAG_SLOT_PACK));
    EXPECT_EQ(GC_LOOPBACK_SWORD, ItemCliInventoryGetEquipped(GC_LOOPBACK_INVENTORY, 0));
    EXPECT_EQ(GC_LOOPBACK_CHEST, ItemCliInventoryGetEquipped(GC_LOOPBACK_INVENTORY, 3));
    EXPECT_EQ(GC_LOOPBACK_SPARE_SWORD, At(0, 0));
    EXPECT_EQ(GC_LOOPBACK_ARROWS, At(0, 1));
    EXPECT_EQ(GC_LOOPBACK_ARROW_COUNT, ItemCliGetQuantity(GC_LOOPBACK_ARROWS));
    EXPECT_EQ(GC_LOOPBACK_GOLD, ItemCliGetGold());
    EXPECT_EQ(GC_LOOPBACK_STORAGE_GOLD, ItemCliGetStorageGold());
    ItemCliData chest;
    ASSERT_TRUE(ItemCliGetData(GC_LOOPBACK_CHEST, &chest));
    EXPECT_EQ((uint32_t)ITEM_FLAG_COMPOSITE, chest.flags);
}

TEST_F(ItemCliLoopback, MovesSplitsAndEquipmentComeBackAsTheirResult) {
    ItemCliMoveItem(GC_LOOPBACK_SPARE_SWORD, ITEM_BAG_SLOT_PACK, 2);
    EXPECT_EQ(GC_LOOPBACK_SPARE_SWORD, At(ITEM_BAG_SLOT_PACK, 2));
    EXPECT_EQ(0u, At(0, 0));
    ItemCliMoveItem(GC_LOOPBACK_ARROWS, ITEM_BAG_SLOT_PACK, 2);   // the two change places
    EXPECT_EQ(GC_LOOPBACK_ARROWS, At(ITEM_BAG_SLOT_PACK, 2));
    // The spare sword lands where the arrows were, in slot 1, and not in slot 0 that it left
    // first.
    EXPECT_EQ(GC_LOOPBACK_SPARE_SWORD, At(0, 1));

    // The join brings 25 arrows, as 10 leave and 15 stay. With ITEM_SLOT_ANY the server picks the
    // slot, here slot 0 of the backpack, which the spare sword had left free, and the part gets an
    // item id of its own.
    ItemCliSplitStack(GC_LOOPBACK_ARROWS, 10, 0, ITEM_SLOT_ANY);
    EXPECT_EQ(15u, ItemCliGetQuantity(GC_LOOPBACK_ARROWS));
    const uint32_t part = At(0, 0);
    ASSERT_NE(0u, part);
    EXPECT_EQ(10u, ItemCliGetQuantity(part));

    // The spare sword is worn; the sword it replaces takes its place.
    const uint32_t use[2] = {54, GC_LOOPBACK_SPARE_SWORD};
    Sent(sizeof(use), use);
    EXPECT_EQ(GC_LOOPBACK_SPARE_SWORD, ItemCliInventoryGetEquipped(GC_LOOPBACK_INVENTORY, 0));
    EXPECT_EQ(GC_LOOPBACK_SWORD, At(0, 1));
    // The chest plate comes off into the pack.
    const uint32_t off[4] = {85, 3, GC_LOOPBACK_PACK, ITEM_SLOT_ANY};
    // Four words: the code, the equipment slot, the bag's id and the slot wanted in it. The bag is
    // named by id here, while At takes a bag slot.
    Sent(sizeof(off), off);
    EXPECT_EQ(0u, ItemCliInventoryGetEquipped(GC_LOOPBACK_INVENTORY, 3));
    EXPECT_EQ(GC_LOOPBACK_CHEST, At(ITEM_BAG_SLOT_PACK, 0));

    // The notes name bags by id, so the pack, which the calls address as ITEM_BAG_SLOT_PACK, shows
    // as bag 2 and the backpack as bag 1. Item 1027 is the spare sword, 1028 the arrows, and
    // ITEM_SLOT_ANY shows as 255.
    const std::vector<std::string> requests = {
        "item: move 1027 to bag 2 slot 2", "item: move 1028 to bag 2 slot 2", "item: split 10 of 1028 to bag 1 slot 255",
        "item: equip 1027", "item: unequip slot 3 to bag 2 slot 255"};
    std::vector<std::string> heard;
    for (const std::string& n : s_notes)
        if (n.rfind("item: move", 0) == 0 || n.rfind("item: split", 0) == 0 || n.rfind("item: equip", 0) == 0 ||
            n.rfind("item: unequip", 0) == 0)
            heard.push_back(n);
    EXPECT_EQ(requests, heard);
}

TEST_F(ItemCliLoopback, BagsSwapTheirSlotsAndADestroyedItemLeaves) {
    // Bag slot 2 is empty, so the swap is a plain move and leaves slot 0 without a bag; the items
    // travel with their bag.
    ItemCliSwapBags(0, 2);
    EXPECT_EQ(0u, ItemCliGetBagId(0));
    EXPECT_EQ(GC_LOOPBACK_BACKPACK, ItemCliGetBagId(2));
    EXPECT_EQ(GC_LOOPBACK_SPARE_SWORD, At(2, 0));
    ItemCliSwapBags(ITEM_BAG_SLOT_PACK, 2);
    EXPECT_EQ(GC_LOOPBACK_PACK, ItemCliGetBagId(2));
    EXPECT_EQ(GC_LOOPBACK_BACKPACK, ItemCliGetBagId(ITEM_BAG_SLOT_PACK));
    EXPECT_EQ((std::vector<std::string>{"item: swap bag slots 0 and 2", "item: swap bag slots 4 and 2"}), s_notes);
    ItemCliDestroyItem(GC_LOOPBACK_ARROWS);
    EXPECT_FALSE(ItemCliIsInInventory(GC_LOOPBACK_ARROWS));
    EXPECT_EQ(0u, ItemCliInventoryGetBagItemCount(2));   // the pack, which held them
}

TEST_F(ItemCliLoopback, ARequestItCannotMeetIsRefused) {
    const uint32_t worn[4] = {ITEM_MSG_MOVE, GC_LOOPBACK_SWORD, GC_LOOPBACK_BACKPACK, 5};
    Sent(sizeof(worn), worn);
    // Asks for the whole stack as the part. The client's own split call sends nothing for this, so
    // a raw record is needed to reach the server's refusal.
    const uint32_t past[5] = {ITEM_MSG_SPLIT, GC_LOOPBACK_ARROWS, GC_LOOPBACK_ARROW_COUNT, GC_LOOPBACK_BACKPACK, 5};
    Sent(sizeof(past), past);
    ASSERT_EQ(4u, s_notes.size());
    // Each request leaves two notes, itself and then the refusal, hence 1 and 3 out of four.
    EXPECT_EQ(0u, s_notes[1].find("item: refused"));
    EXPECT_EQ(0u, s_notes[3].find("item: refused"));
    EXPECT_EQ(GC_LOOPBACK_SWORD, ItemCliInventoryGetEquipped(GC_LOOPBACK_INVENTORY, 0));
    EXPECT_EQ(GC_LOOPBACK_ARROW_COUNT, ItemCliGetQuantity(GC_LOOPBACK_ARROWS));
}

}  // namespace

namespace {

TEST_F(ItemCliLoopback, TheTrainersComponentsCarryTheirTargetTypeAndUnlockCost) {
    for (const CGcRecord& row : GcLoopbackComponentRows(0x5102, 2, 300, L"Axe Haft"))
        Feed(row);
    ItemCliData data;
    ASSERT_TRUE(ItemCliGetData(0x5102, &data));
    EXPECT_EQ((uint32_t)ITEM_TYPE_UPGRADE, data.type);
    EXPECT_EQ(2u, ItemCliGetTargetItemType(0x5102));
    EXPECT_EQ(300u, ItemCliGetUnlockCost(0x5102));
    EXPECT_TRUE(ItemCliCanCustomize(GC_LOOPBACK_SWORD)) << "the loopback swords can be customised";
    EXPECT_FALSE(ItemCliCanCustomize(GC_LOOPBACK_CHEST));
}

TEST_F(ItemCliLoopback, PvpSetupAndCreateComeBackAsTheirRows) {
    CGcLoopbackPvp pvp;
    // From here on Sent passes requests to this local server as well; the pointer has to be
    // cleared before pvp goes out of scope.
    s_pvp = &pvp;
    ItemCliRequestPvpSpec(GC_LOOPBACK_INVENTORY);
    ItemCliPvpSpec spec;
    ASSERT_TRUE(ItemCliGetPvpSpec(GC_LOOPBACK_INVENTORY, &spec));
    ASSERT_EQ(2u, spec.count);
    EXPECT_EQ(4u, spec.entries[0].slot);
    EXPECT_EQ(GC_LOOPBACK_PVP_HELM, spec.entries[0].item);
    // The template items of the compiled-in rows came first, with their requirements.
    uint32_t described = 0;
    for (uint32_t index = 1; index < ITEM_PVP_ITEM_COUNT; ++index) {
        const uint32_t item = ConstItemPvpGetItem(index)[CONST_PVP_ITEM_TEMPLATE];
        // The attribute starts at 9, so that the 0 expected below proves the call wrote it.
        uint32_t       attribute = 9, rank = 0;
        if (!item)
            continue;
        ASSERT_TRUE(ItemCliGetRequirement(item, &attribute, &rank)) << index;
        EXPECT_EQ(0u, attribute);
        // Index 7, for one, needs rank 1 + 7 % 5 = 3.
        EXPECT_EQ(1 + index % 5, rank);
        ++described;
    }
    EXPECT_GT(described, 50u);
    // So did the account's upgrades: the bits, and texts for the armour ones.
    EXPECT_TRUE(AccountCliUnlocksReady());
    uint32_t named = 0;
    for (uint32_t index = 1; index < ITEM_PVP_UNLOCK_COUNT; ++index) {
        const wchar_t *name = nullptr, *description = nullptr;
        if (AccountCliGetUnlockText(index, 0, &name, &description)) {
            // Texts may come only with upgrades whose column 1 is 0.
            EXPECT_EQ(0u, ConstItemPvpGetUnlock(index)[1]) << index;
            EXPECT_TRUE(name && description);
            ++named;
        }
    }
    EXPECT_GT(named, 10u);

    const uint32_t upgrades[1] = {5};
    ASSERT_TRUE(ItemCliPvpItemCreate(GC_LOOPBACK_INVENTORY, 7, 1, upgrades, 9, 4, ITEM_PVP_EQUIP));
    const uint32_t helm = ItemCliInventoryGetEquipped(GC_LOOPBACK_INVENTORY, 4);
    // Created items are numbered from GC_LOOPBACK_PVP_ITEM_FIRST upward: this one takes the first
    // id, the next create takes the one after.
    EXPECT_EQ(GC_LOOPBACK_PVP_ITEM_FIRST, helm);
    EXPECT_TRUE(ItemCliIsPvpItem(helm));
    ASSERT_TRUE(ItemCliGetPvpSpec(GC_LOOPBACK_INVENTORY, &spec));
    // Equipping updated the stored setup too: entry 0, which is for slot 4, now names item 7 in
    // place of the helm.
    EXPECT_EQ(7u, spec.entries[0].item);
    EXPECT_EQ("pvp: create item 7 with 1 upgrades, colour 9, slot 4", s_notes.back());

    ASSERT_TRUE(ItemCliPvpItemCreate(GC_LOOPBACK_INVENTORY, 2, 0, nullptr, 9, ITEM_EQUIP_SLOT_NONE, ITEM_PVP_NO_EQUIP));
    // An item that is not equipped goes to the backpack's last slot.
    EXPECT_EQ(GC_LOOPBACK_PVP_ITEM_FIRST + 1, At(0, GC_LOOPBACK_BACKPACK_SLOTS - 1)) << "into the bags";
    s_pvp = nullptr;
}

// The vendor facts the loopback server sends read back as the pages need
// them: the wares' formulas, the pack's iron and fangs, the fangs' loot
// definition and the upgrade wares' professions.
TEST_F(ItemCliLoopback, TheVendorFactsReadBackAsTheCraftersAndCollectorsData) {
    for (const GcLoopbackWare& ware : GcLoopbackWares())
        for (const CGcRecord& row : GcLoopbackWareRows(ware, ware.item, 1))
            Feed(row);
    for (const CGcRecord& row : GcLoopbackVendorFactRows())
        Feed(row);
    ItemCliFormulaCosts costs;
    ASSERT_TRUE(ItemCliGetFormulaCosts(GcLoopbackWares()[2].item, &costs));
    EXPECT_EQ(1u, ItemCliGetFormulaMultiplier(GcLoopbackWares()[2].item));
    EXPECT_EQ(40u, costs.gold);
    EXPECT_EQ(1u, costs.skillPoints);
    ASSERT_EQ(2u, costs.count);
    EXPECT_EQ(GC_LOOPBACK_ELEMENT_IRON, costs.elements[0]);
    EXPECT_EQ(3u, costs.counts[0]);
    uint32_t iron = 0, fangs = 0;
    for (uint32_t slot = 0; slot < GC_LOOPBACK_PACK_SLOTS; ++slot) {
        const uint32_t item = At(ITEM_BAG_SLOT_PACK, slot);
        // Starts again at 0 for each slot, so an item without a loot definition cannot count with
        // the previous one's.
        uint32_t       loot = 0;
        if (item && ItemCliGetElement(item) == GC_LOOPBACK_ELEMENT_IRON)
            iron += ItemCliGetQuantity(item);
        if (item && ItemCliGetLootDef(item, &loot) && loot == GC_LOOPBACK_FANG_LOOT)
            fangs += ItemCliGetQuantity(item);
    }
    EXPECT_EQ(21u, iron);
    EXPECT_EQ(13u, fangs);
    uint32_t loot = 0;
    ASSERT_TRUE(ItemCliGetLootDef(GC_LOOPBACK_FANG_SAMPLE, &loot));
    EXPECT_EQ(GC_LOOPBACK_FANG_LOOT, loot);
    // The sample's quantity carries the number of fangs the collector asks for.
    EXPECT_EQ(GC_LOOPBACK_FANGS_NEEDED, ItemCliGetQuantity(GC_LOOPBACK_FANG_SAMPLE));
    for (const GcLoopbackGood& g : GcLoopbackUpgradeWares())
        EXPECT_EQ(g.profession, ItemCliGetProfession(g.item)) << g.item;
}

// A collect transaction (83, service 2) as the collector page sends it:
// the stacks given with their amounts, one reward received.
uint32_t CodeOf(const CGcRecord& row) { return GcTestRecord{0, row.Bytes()}.U32(0); }

GcTestRecord CollectRecord(const std::vector<std::pair<uint32_t, uint8_t>>& give, uint32_t reward) {
    std::string b(180, '\0');
    // Writes four bytes in the machine's own order; at + 4 must not pass the 180 bytes.
    auto put = [&b](size_t at, uint32_t v) { memcpy(&b[at], &v, 4); };
    put(0, 83);
    put(4, 2);
    put(12, (uint32_t)give.size());
    put(80, (uint32_t)give.size());
    // Item ids are 4 bytes apart from 16, amounts 1 byte apart from 84: the second stack has its
    // id at 20 and its amount at 85. The ids end where the count at 80 begins, so give can hold at
    // most 16 stacks.
    for (size_t i = 0; i < give.size(); ++i) {
        put(16 + 4 * i, give[i].first);
        b[84 + i] = (char)give[i].second;
    }
    put(104, 1);
    put(108, reward);
    return GcTestRecord{83, b};
}

// Ten fangs from the 2, 4 and 7 stacks buy the reward: the small stacks
// leave, the large one keeps 3, the reward lands in the backpack; nine
// fangs are refused.
TEST_F(ItemCliLoopback, TheCollectorTakesTenFangsForAReward) {
    for (const CGcRecord& row : GcLoopbackVendorFactRows())
        Feed(row);
    CGcLoopbackCollector   collector(true);
    std::vector<CGcRecord> rows;
    const uint32_t         reward = GcLoopbackRewards()[0].item;
    // 2 + 4 + 3 is 9, one short: the note starts with the refusal and a single 199 row comes back.
    EXPECT_EQ(0u, collector.Answer(CollectRecord({{0x6207, 2}, {0x6206, 4}, {0x6205, 3}}, reward), &rows)
                      .find("the collector refuses"));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(199u, CodeOf(rows[0]));
    rows.clear();
    const std::string note = collector.Answer(CollectRecord({{0x6207, 2}, {0x6206, 4}, {0x6205, 4}}, reward), &rows);
    EXPECT_NE(std::string::npos, note.find("takes 10 fangs from 3 stacks")) << note;
    // The 205 row is kept from the item client; below it is only checked to come last.
    for (const CGcRecord& row : rows)
        if (CodeOf(row) != 205)
            Feed(row);
    EXPECT_FALSE(ItemCliIsInInventory(0x6207));
    EXPECT_FALSE(ItemCliIsInInventory(0x6206));
    EXPECT_EQ(3u, ItemCliGetQuantity(0x6205));
    uint32_t loot = 0;
    EXPECT_TRUE(ItemCliGetLootDef(0x6205, &loot)) << "a changed stack keeps its detail";
    EXPECT_TRUE(ItemCliIsInInventory(GC_LOOPBACK_COLLECTED_FIRST));
    EXPECT_EQ(205u, CodeOf(rows.back()));
}

}  // namespace
