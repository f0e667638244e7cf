// The item client's reading of the game server's inventory rows, its answers
// and broadcasts, the rows it drops, and the bytes of its move requests.
#include "sk/item/cli/ItemCli.h"

#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Feeds single rows of the game server to the item client and watches four things: the state read
// through the getters, the broadcasts, the requests it sends and the log lines. The procs
// Broadcast, Sent and KeepLog copy what they get into s_heard, s_sent and s_log, and SetUp empties
// these after its own rows, so a test sees just what it caused. Row passes a row struct to the
// client, and Record and the detail and setup builders fill the common ones. A recurring check is
// that a bad row is dropped whole, with a log line, and leaves the state as it was.
constexpr uint32_t INV = 7, AGENT = 40, HERO_INV = 9;
// Bags have two names: placement rows and move requests use these bag ids, while the getters and
// client calls take bag slots, 0 for BACKPACK_ID and ITEM_BAG_SLOT_PACK for PACK_ID at the start
// of each test.
constexpr uint32_t PACK_ID = 31, BACKPACK_ID = 30, SWORD = 500, COAT = 501, ARROWS = 502;

// One broadcast: its message id and the first four words of its payload, or no words when the
// payload was null.
struct Heard {
    uint32_t              msgId;
    std::vector<uint32_t> words;
};
std::vector<Heard>        s_heard;
std::vector<std::vector<uint32_t>> s_sent;
std::vector<std::wstring> s_log;

// Copies the words at once, so a check made later does not depend on how long the payload lives.
// Messages with fewer fields, such as the gold ones, are expected to have zeros in the rest.
void Broadcast(uint32_t msgId, void* param) {
    const uint32_t* w = (const uint32_t*)param;
    s_heard.push_back({msgId, w ? std::vector<uint32_t>(w, w + 4) : std::vector<uint32_t>{}});
}
void Sent(uint32_t bytes, const void* record) {
    const uint32_t* w = (const uint32_t*)record;
    s_sent.push_back(std::vector<uint32_t>(w, w + bytes / 4));
}
void KeepLog(uint32_t, const wchar_t* text) { s_log.push_back(text); }

// Passes a row struct as raw bytes, so T has to match the row's layout, with its code first.
template <typename T>
void Row(const T& row) {
    ItemCliDispatchRow(&row, nullptr);
}
// Describes an item to the client. The model and icon ids are built from the item id, so a value
// stored under the wrong item or in the wrong field shows: ARROWS, 502, gets 0x21F6 and 0x31F6.
void Record(uint32_t item, uint32_t type, uint32_t quantity, uint32_t element = ITEM_ELEMENT_NONE) {
    Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0x2000 + item, type, 1, 0, quantity, element, 0x10, 0x3000 + item});
}

class ItemCliRows : public ::testing::Test {
protected:
    void SetUp() override {
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        // One bit for each of 200000 strings, 25000 bytes, all zero. Static storage keeps it there
        // after SetUp returns.
        static uint8_t bits[200000 / 8] = {};
        TextSetStringCount(200000, bits);
        ItemCliReset();
        ItemCliSetBroadcastProc(Broadcast);
        ItemCliSetSendProc(Sent);
        LogSinkRegister(KeepLog);
        // The player's inventory with a backpack (slot 0, 20 slots) and the
        // pack (slot 4, 5 slots), a sword, a coat and a stack of 30 arrows.
        Row(ItemMsgInventory{ITEM_MSG_INVENTORY, AGENT, INV, 1});
        // The order matters: bag rows need their inventory, and placement rows need their bag and
        // item, because a row that names something unknown is dropped.
        Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 0, BACKPACK_ID, 20, 0});
        Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_PACK, ITEM_BAG_SLOT_PACK, PACK_ID, 5, 600});
        Record(SWORD, 2, 1);
        Record(COAT, 7, 1);
        Record(ARROWS, 21, 30, 12);
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, SWORD, BACKPACK_ID, 3});
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, ARROWS, PACK_ID, 0});
        Row(ItemMsgEquipped{ITEM_MSG_EQUIPPED, INV, 2, COAT, 1});
        s_heard.clear();
        s_sent.clear();
        s_log.clear();
    }
    // Takes the hooks away before the reset, so that it reports to nobody here, and clears the
    // current prop context before destroying it.
    void TearDown() override {
        LogSinkUnregister(KeepLog);
        ItemCliSetBroadcastProc(nullptr);
        ItemCliSetSendProc(nullptr);
        ItemCliReset();
        TextRecycleBuffers();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    PropContext* m_context = nullptr;
};

TEST_F(ItemCliRows, TheRowsFillBagsItemsAndEquipment) {
    EXPECT_EQ(INV, ItemCliGetPlayerInventoryId());
    EXPECT_EQ(BACKPACK_ID, ItemCliGetBagId(0));
    // Bag slot 1 is in range but empty, while the two numbers below name no bag slot. All three
    // read as 0, so a caller cannot tell the cases apart.
    EXPECT_EQ(0u, ItemCliGetBagId(1));
    EXPECT_EQ(0u, ItemCliGetBagId(ITEM_BAG_SLOT_NONE));
    EXPECT_EQ(0u, ItemCliGetBagId(0xffffffff));
    EXPECT_EQ(600u, ItemCliInventoryGetBagItem(ITEM_BAG_SLOT_PACK));
    EXPECT_EQ(5u, ItemCliInventoryGetBagSize(ITEM_BAG_SLOT_PACK));
    EXPECT_EQ(1u, ItemCliInventoryGetBagItemCount(0));
    uint32_t contents[ITEM_BAG_SIZE_MAX];
    // The result is the bag's size, 20, and not its one item; an empty slot is filled with 0.
    ASSERT_EQ(20u, ItemCliInventoryGetBagContents(0, contents));
    EXPECT_EQ(SWORD, contents[3]);
    EXPECT_EQ(0u, contents[2]);

    ItemCliData data;
    ASSERT_TRUE(ItemCliGetData(ARROWS, &data));
    EXPECT_EQ(21u, data.type);
    EXPECT_EQ(0x10u, data.flags);
    EXPECT_EQ(0x2000u + ARROWS, data.modelFileId);
    EXPECT_EQ(0x3000u + ARROWS, data.iconFileId);
    EXPECT_EQ(30u, ItemCliGetQuantity(ARROWS));
    EXPECT_EQ(12u, ItemCliGetElement(ARROWS));

    uint32_t inv, bag, slot;
    ASSERT_TRUE(ItemCliGetItemPlace(SWORD, &inv, &bag, &slot));
    EXPECT_EQ((std::vector<uint32_t>{INV, 0, 3}), (std::vector<uint32_t>{inv, bag, slot}));
    // A worn item has an inventory but no bag place, so this fails while ItemCliGetInventoryId
    // still finds it.
    EXPECT_FALSE(ItemCliGetItemPlace(COAT, &inv, &bag, &slot));
    EXPECT_EQ(INV, ItemCliGetInventoryId(COAT));
    bool shown = false;
    EXPECT_EQ(COAT, ItemCliInventoryGetEquipped(INV, 2, &shown));
    EXPECT_TRUE(shown);
    EXPECT_EQ(2u, ItemCliGetEquipSlot(COAT));
    EXPECT_EQ(ITEM_EQUIP_SLOT_NONE, ItemCliGetEquipSlot(SWORD));
    EXPECT_TRUE(ItemCliCanEquip(SWORD));
    EXPECT_EQ(1u, ItemCliGetEquipClass(SWORD));
    EXPECT_FALSE(ItemCliCanEquip(ARROWS));

    uint32_t bagSlot;
    bool     full;
    ASSERT_TRUE(ItemCliGetBagOfItem(600, &bagSlot, &full));
    EXPECT_EQ(ITEM_BAG_SLOT_PACK, bagSlot);
    // True although the arrows fill just one of the pack's five slots, so it does not mean that no
    // slot is free.
    EXPECT_TRUE(full);
    EXPECT_FALSE(ItemCliGetBagOfItem(SWORD, &bagSlot, &full));
    EXPECT_EQ(ITEM_BAG_SLOT_NONE, bagSlot);
}

TEST_F(ItemCliRows, MovesEquipmentAndGoldAreBroadcastInOrder) {
    // The sword already lies in slot 3, so a second placement first reports the place it leaves,
    // then the new one.
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, SWORD, BACKPACK_ID, 4});
    // Wearing an item takes it out of its bag: the old bag place is reported before the equipment
    // slot.
    Row(ItemMsgEquipped{ITEM_MSG_EQUIPPED, INV, 0, SWORD, 1});
    Row(ItemMsgUnequipped{ITEM_MSG_UNEQUIPPED, INV, 2});
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, COAT, BACKPACK_ID, 0});
    Row(ItemMsgGold{ITEM_MSG_GOLD, INV, 250, 1000});
    // A side is reported when its amount differs: the first row changed both from 0, this one
    // lowers the storage alone.
    Row(ItemMsgGold{ITEM_MSG_GOLD, INV, 250, 900});
    Row(ItemMsgItemOut{ITEM_MSG_ITEM_OUT, INV, ARROWS});
    const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> expected = {
        {UI_MSG_ITEM_MOVED, {INV, SWORD, 0, 3}},
        {UI_MSG_ITEM_PLACED, {INV, SWORD, 0, 4}},
        {UI_MSG_ITEM_MOVED, {INV, SWORD, 0, 4}},
        {UI_MSG_INVENTORY_ITEM_ADDED, {INV, SWORD, 0, 1}},
        {UI_MSG_INVENTORY_ITEM_REMOVED, {INV, COAT, 2, 0}},
        {UI_MSG_ITEM_PLACED, {INV, COAT, 0, 0}},
        {UI_MSG_GOLD_CHARACTER_CHANGED, {INV, 250, 0, 0}},
        {UI_MSG_GOLD_STORAGE_CHANGED, {INV, 1000, 0, 0}},
        {UI_MSG_GOLD_STORAGE_CHANGED, {INV, 900, 0, 0}},
        {UI_MSG_ITEM_MOVED, {INV, ARROWS, ITEM_BAG_SLOT_PACK, 0}},
    };
    ASSERT_EQ(expected.size(), s_heard.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].first, s_heard[i].msgId) << i;
        EXPECT_EQ(expected[i].second, s_heard[i].words) << i;
    }
    EXPECT_EQ(SWORD, ItemCliInventoryGetEquipped(INV, 0));
    EXPECT_EQ(0u, ItemCliInventoryGetEquipped(INV, 2));
    EXPECT_EQ(250u, ItemCliGetGold());
    EXPECT_EQ(900u, ItemCliGetStorageGold());
    EXPECT_FALSE(ItemCliIsInInventory(ARROWS));

    // A bag leaving takes its items with it, then the bag's own broadcast.
    s_heard.clear();
    // The coat is all that is left in the backpack, as the sword is worn, so one item is reported
    // before the bag.
    Row(ItemMsgBagRemoved{ITEM_MSG_BAG_REMOVED, BACKPACK_ID});
    ASSERT_EQ(2u, s_heard.size());
    EXPECT_EQ((uint32_t)UI_MSG_ITEM_MOVED, s_heard[0].msgId);
    EXPECT_EQ(COAT, s_heard[0].words[1]);
    EXPECT_EQ((uint32_t)UI_MSG_ITEM_BAG_REMOVED, s_heard[1].msgId);
    EXPECT_EQ((std::vector<uint32_t>{INV, 0, 0, 0}), s_heard[1].words);
    EXPECT_EQ(0u, ItemCliGetBagId(0));
}

// A bag moving to another bag slot takes its items along and trades places
// with the bag there; a bag shrinking lets go of the items past its end.
TEST_F(ItemCliRows, BagsMoveResizeAndReload) {
    Row(ItemMsgBagMoved{ITEM_MSG_BAG_MOVED, BACKPACK_ID, 2});
    // The backpack is now in 2, so it goes to ITEM_BAG_SLOT_PACK, and the later broadcasts name it
    // there.
    Row(ItemMsgBagMoved{ITEM_MSG_BAG_MOVED, PACK_ID, 2});
    // The same row struct carries a size here instead of a bag slot. Size 3 leaves slots 0 to 2,
    // so the sword in slot 3 is let go before the resize is reported.
    Row(ItemMsgBagMoved{ITEM_MSG_BAG_RESIZED, BACKPACK_ID, 3});
    Row(ItemMsgBagRemoved{ITEM_MSG_BAG_RELOADED, BACKPACK_ID});
    const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> expected = {
        {UI_MSG_ITEM_BAGS_SWAPPED, {INV, 0, 2, 0}},
        {UI_MSG_ITEM_BAGS_SWAPPED, {INV, ITEM_BAG_SLOT_PACK, 2, 0}},
        {UI_MSG_ITEM_MOVED, {INV, SWORD, ITEM_BAG_SLOT_PACK, 3}},
        {UI_MSG_ITEM_BAG_RESIZED, {INV, ITEM_BAG_SLOT_PACK, 0, 0}},
        {UI_MSG_ITEM_BAG_RELOADED, {INV, ITEM_BAG_SLOT_PACK, 0, 0}},
    };
    ASSERT_EQ(expected.size(), s_heard.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].first, s_heard[i].msgId) << i;
        EXPECT_EQ(expected[i].second, s_heard[i].words) << i;
    }
    EXPECT_EQ(PACK_ID, ItemCliGetBagId(2));
    EXPECT_EQ(BACKPACK_ID, ItemCliGetBagId(ITEM_BAG_SLOT_PACK));
    EXPECT_EQ(3u, ItemCliInventoryGetBagSize(ITEM_BAG_SLOT_PACK));
    EXPECT_FALSE(ItemCliIsInInventory(SWORD));
    uint32_t inv, bag, slot;
    ASSERT_TRUE(ItemCliGetItemPlace(ARROWS, &inv, &bag, &slot));
    EXPECT_EQ(2u, bag);
}

// Each row naming an index out of range, an unknown inventory, bag or item,
// or a full slot is dropped whole, with a log line, and changes nothing.
TEST_F(ItemCliRows, RowsOutOfBoundsAreDroppedWithALogLine) {
    struct Bad {
        const char*           what;
        std::vector<uint32_t> row;
    } const bad[] = {
        {"bag slot 21", {ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 21, 40, 10, 0}},
        {"bag slot far out", {ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 0xffffffff, 40, 10, 0}},
        {"bag size 0", {ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 1, 40, 0, 0}},
        {"bag size past the cap", {ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 1, 40, ITEM_BAG_SIZE_MAX + 1, 0}},
        {"bag of an unknown inventory", {ITEM_MSG_BAG, 99, ITEM_BAG_TYPE_CARRIED, 1, 40, 10, 0}},
        {"bag id twice", {ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 1, BACKPACK_ID, 10, 0}},
        {"slot past the bag", {ITEM_MSG_ITEM_IN, INV, SWORD, PACK_ID, 5}},
        {"slot far out", {ITEM_MSG_ITEM_IN, INV, SWORD, PACK_ID, 0xffff}},
        {"slot taken", {ITEM_MSG_ITEM_IN, INV, SWORD, PACK_ID, 0}},
        {"unknown bag", {ITEM_MSG_ITEM_IN, INV, SWORD, 77, 0}},
        {"unknown item", {ITEM_MSG_ITEM_IN, INV, 9999, BACKPACK_ID, 0}},
        {"equipment slot 9", {ITEM_MSG_EQUIPPED, INV, 9, SWORD, 1}},
        {"unequip of an empty slot", {ITEM_MSG_UNEQUIPPED, INV, 1}},
        {"unequip slot far out", {ITEM_MSG_UNEQUIPPED, INV, 0xffffffff}},
        {"element 42", {ITEM_MSG_RECORD, 800, 1, 2, 0, 0, 1, 42, 0, 0}},
        {"record of item 0", {ITEM_MSG_RECORD, 0, 1, 2, 0, 0, 1, 0, 0, 0}},
        {"change of an unknown item", {ITEM_MSG_CHANGED, 801, 1, 2, 0, 0, 1, 0, 0, 0}},
        {"gold past the character's limit", {ITEM_MSG_GOLD, INV, ITEM_GOLD_CHARACTER_MAX + 1, 0}},
        {"gold past the storage's limit", {ITEM_MSG_GOLD, INV, 0, ITEM_GOLD_STORAGE_MAX + 1}},
        {"gold of an unknown inventory", {ITEM_MSG_GOLD, 99, 5, 5}},
        {"out of an unknown item", {ITEM_MSG_ITEM_OUT, INV, 9999}},
        {"removal of an unknown bag", {ITEM_MSG_BAG_REMOVED, 77}},
        {"bag moved to bag slot 21", {ITEM_MSG_BAG_MOVED, BACKPACK_ID, 21}},
        {"unknown bag moved", {ITEM_MSG_BAG_MOVED, 77, 1}},
        {"bag resized to 0", {ITEM_MSG_BAG_RESIZED, BACKPACK_ID, 0}},
        {"bag resized past the cap", {ITEM_MSG_BAG_RESIZED, BACKPACK_ID, ITEM_BAG_SIZE_MAX + 1}},
        {"unknown bag reloaded", {ITEM_MSG_BAG_RELOADED, 77}},
        {"offer on an unknown item", {ITEM_MSG_SALVAGE_OFFER, INV, 9999, 0, 0, 0, 0}},
        {"inventory 0", {ITEM_MSG_INVENTORY, AGENT, 0, 1}},
    };
    for (const Bad& b : bad) {
        s_log.clear();
        std::vector<uint32_t> row = b.row;
        // Pads with zeros to 40 words, so that a row written short in the table still has bytes
        // behind it for its reader.
        row.resize(40);
        ItemCliDispatchRow(row.data(), nullptr);
        EXPECT_TRUE(s_heard.empty()) << b.what;
        ASSERT_EQ(1u, s_log.size()) << b.what;
        EXPECT_NE(std::wstring::npos, s_log[0].find(L"dropped")) << b.what;
        s_heard.clear();
    }
    EXPECT_EQ(0u, ItemCliGetBagId(1));
    uint32_t inv, bag, slot;
    ASSERT_TRUE(ItemCliGetItemPlace(SWORD, &inv, &bag, &slot));
    EXPECT_EQ(3u, slot);
    EXPECT_EQ(0u, ItemCliGetGold());
    ItemCliData data;
    // The record with element 42 was for item 800; a partly read row would have left the item
    // behind.
    EXPECT_FALSE(ItemCliGetData(800, &data));
}

TEST_F(ItemCliRows, NamesDetailsAndOffers) {
    const CodedString coded = TextEncodeId(100);
    ItemMsgName name = {ITEM_MSG_NAME, SWORD, {}};
    // Stops one short of the field, so the zero from the initialiser always ends the name.
    for (uint32_t i = 0; coded[i] && i + 1 < ITEM_NAME_CHARS; ++i)
        name.name[i] = (uint16_t)coded[i];
    const std::wstring expected(coded);
    Row(name);
    // Asserted first, since comparing a std::wstring with a null pointer is undefined.
    ASSERT_TRUE(ItemCliGetName(SWORD));
    EXPECT_EQ(expected, ItemCliGetName(SWORD));
    // Without a name of its own the coat is named by its type.
    EXPECT_EQ(std::wstring(TextEncodeId(ItemCliGetType(7)->nameText)), ItemCliGetName(COAT, 0, 0));
    EXPECT_EQ(nullptr, ItemCliGetName(9999));

    ItemMsgName bad = {ITEM_MSG_NAME, COAT, {1, 2, 3}};
    s_log.clear();
    Row(bad);
    EXPECT_EQ(1u, s_log.size());

    Row(ItemMsgDetail{ITEM_MSG_DETAIL, SWORD, 77, 3, {}, 0, {}});
    EXPECT_EQ(77u, ItemCliGetFormula(SWORD));
    EXPECT_EQ(3u, ItemCliGetModifierClass(SWORD));
    EXPECT_EQ(ITEM_FORMULA_NONE, ItemCliGetFormula(COAT));
    EXPECT_EQ(ITEM_MODIFIER_CLASS_NONE, ItemCliGetModifierClass(COAT));
    // The target type of a component comes from its modifier words; other
    // ids are passed over, a type past the table or a count past the room
    // drops the row and keeps what the item had.
    auto modifier = [](uint32_t id, uint32_t value) { return id << ITEM_MODIFIER_ID_SHIFT | value; };
    // A modifier word holds the id above ITEM_MODIFIER_ID_SHIFT and the value below it. Id 614
    // comes first and must not stop the reading of the two after it.
    ItemMsgDetail detail = {ITEM_MSG_DETAIL, COAT, 5, 10, {}, 3,
                            {modifier(614, 40), modifier(ITEM_MODIFIER_TARGET_TYPE, 27),
                             modifier(ITEM_MODIFIER_UNLOCK_COST, 250)}};
    Row(detail);
    EXPECT_EQ(27u, ItemCliGetTargetItemType(COAT));
    EXPECT_EQ(250u, ItemCliGetUnlockCost(COAT));
    EXPECT_EQ(0u, ItemCliGetUnlockCost(SWORD));
    EXPECT_EQ(0u, ItemCliGetTargetItemType(SWORD)) << "no modifier: no target type";
    s_log.clear();
    detail.modifiers[1] = modifier(ITEM_MODIFIER_TARGET_TYPE, ITEM_TYPES);
    Row(detail);
    // Puts a valid type back, so that the next drop can come from the count alone.
    detail.modifiers[1] = modifier(ITEM_MODIFIER_TARGET_TYPE, 2);
    detail.modifierCount = ITEM_DETAIL_MODIFIERS + 1;
    Row(detail);
    EXPECT_EQ(2u, s_log.size());
    EXPECT_EQ(27u, ItemCliGetTargetItemType(COAT));
    EXPECT_EQ(250u, ItemCliGetUnlockCost(COAT)) << "a dropped row keeps the cost";

    s_heard.clear();
    // The salvage offer becomes one broadcast with its items in the payload. The upgrade offer of
    // one component becomes two, the component and then the opening, which makes three in all.
    Row(ItemMsgOffer{ITEM_MSG_SALVAGE_OFFER, INV, SWORD, 2, {COAT, ARROWS, 55}});
    Row(ItemMsgOffer{ITEM_MSG_UPGRADE_OFFER, INV, SWORD, 1, {COAT, 0, 0}});
    ASSERT_EQ(3u, s_heard.size());
    EXPECT_EQ((uint32_t)UI_MSG_SALVAGE_START, s_heard[0].msgId);
    EXPECT_EQ((std::vector<uint32_t>{INV, SWORD, COAT, ARROWS}), s_heard[0].words);
    EXPECT_EQ((uint32_t)UI_MSG_UPGRADE_COMPONENT, s_heard[1].msgId);
    EXPECT_EQ((uint32_t)UI_MSG_UPGRADE_OPEN, s_heard[2].msgId);
}

// An upgrade names the item with its inventory, then the upgrade item with
// the component; an item the client holds in no inventory, or a missing
// id, sends nothing.
// A PvP item row is named by its item type; row 0, rows past the table and
// rows not marked valid have no name.
TEST_F(ItemCliRows, PvpItemRowsAreNamedByTheirType) {
    // Both start non-null, so the null checks below prove that the call wrote them.
    const wchar_t *name = L"x", *description = L"x";
    uint32_t       named = 0;
    // Takes the first usable row of the table. Column 0 marks a valid row and column 1 is its item
    // type, which is checked against ITEM_TYPES before the type is looked up.
    for (uint32_t index = 1; index < ITEM_PVP_ITEM_COUNT && !named; ++index) {
        const uint32_t* row = ConstItemPvpGetItem(index);
        if (row[0] && row[1] < ITEM_TYPES && ItemCliGetType(row[1])->nameText != ITEM_TEXT_NONE)
            named = index;
    }
    ASSERT_TRUE(named) << "a valid row of a named type";
    ASSERT_TRUE(ItemCliBuildPvpItemName(named, 0, &name, &description));
    EXPECT_EQ(std::wstring(TextEncodeId(ItemCliGetType(ConstItemPvpGetItem(named)[1])->nameText)), std::wstring(name));
    EXPECT_EQ(nullptr, description);
    ASSERT_FALSE(ConstItemPvpGetItem(0)[0]) << "row 0 is marked invalid in the table";
    // Row 0, the first index past the table and one further out: the name is set to null in each
    // case.
    for (uint32_t index : {0u, ITEM_PVP_ITEM_COUNT, ITEM_PVP_ITEM_COUNT + 5}) {
        EXPECT_FALSE(ItemCliBuildPvpItemName(index, 0, &name, &description)) << index;
        EXPECT_EQ(nullptr, name) << index;
    }
}

TEST_F(ItemCliRows, UpgradeRequestsNameTheItemsInventory) {
    ItemCliUpgradeItem(SWORD);
    ItemCliUpgradeItem(COAT);            // worn: still in the inventory
    ItemCliUpgradeItem(9999);
    ItemCliUpgradeItem(0);
    // Component 700 was never described to the client, yet the request goes out: the upgraded item
    // has to be known, while the component id just must not be 0.
    ItemCliUpgradeComponent(SWORD, 700);
    ItemCliUpgradeComponent(SWORD, 0);
    ItemCliUseTome(SWORD, 6);            // a tome names its skill the same way
    ItemCliUseTome(0, 6);
    // Four of the eight calls send, and the other four each leave a log line.
    const std::vector<std::vector<uint32_t>> expected = {
        {134, INV, SWORD}, {134, INV, COAT}, {115, SWORD, 700}, {115, SWORD, 6}};
    EXPECT_EQ(expected, s_sent);
    EXPECT_EQ(4u, s_log.size());
}

// The move requests carry the bag's id; a bag slot or slot the client cannot
// name, item 0 or a split that is no part of the stack send nothing.
TEST_F(ItemCliRows, MoveSplitAndBagMoveRequests) {
    ItemCliMoveItem(SWORD, ITEM_BAG_SLOT_PACK, 2);
    // ITEM_SLOT_ANY is let through as a special case of the slot check and reaches the server
    // unchanged.
    ItemCliMoveItem(SWORD, 0, ITEM_SLOT_ANY);
    // 10 out of 30: a part must be at least 1 and less than the stack, as the two refused splits
    // below show.
    ItemCliSplitStack(ARROWS, 10, 0, 7);
    // Item 600 is the pack itself. 19 is the last of the backpack's 20 slots, and 20, further
    // down, is refused.
    ItemCliMoveBag(600, 0, 19);
    ItemCliMoveItem(SWORD, 1, 0);                       // empty bag slot
    ItemCliMoveItem(SWORD, ITEM_BAG_SLOTS, 0);           // past the bag slots
    ItemCliMoveItem(SWORD, ITEM_BAG_SLOT_PACK, 5);       // past the pack's size
    ItemCliMoveItem(0, 0, 0);
    ItemCliSplitStack(ARROWS, 30, 0, 1);                 // the whole stack
    ItemCliSplitStack(ARROWS, 0, 0, 1);
    ItemCliMoveBag(600, 0, 20);
    // Unlike the moves, this request names bag slots and not bag ids.
    ItemCliSwapBags(0, ITEM_BAG_SLOT_PACK);
    ItemCliSwapBags(1, 0);                               // the first is empty
    Record(700, ITEM_TYPE_BAG, 1);
    // A bag slot of 0xffffffff is accepted and goes out as 0.
    ItemCliEquipBag(700, 0xffffffff);
    ItemCliEquipBag(600, 1);                             // in use as the pack
    ItemCliEquipBag(SWORD, 1);                           // no bag
    ItemCliMoveGold(ITEM_GOLD_CHARACTER_MAX + 1, 0);
    ItemCliMoveGold(5, 10);
    const std::vector<std::vector<uint32_t>> expected = {
        {ITEM_MSG_MOVE, SWORD, PACK_ID, 2},
        {ITEM_MSG_MOVE, SWORD, BACKPACK_ID, ITEM_SLOT_ANY},
        {ITEM_MSG_SPLIT, ARROWS, 10, BACKPACK_ID, 7},
        {ITEM_MSG_MOVE_BAG, 600, BACKPACK_ID, 19},
        {122, 0, ITEM_BAG_SLOT_PACK},
        {113, 700, 0},
        {130, 5, 10},
    };
    EXPECT_EQ(expected, s_sent);
    EXPECT_EQ(11u, s_log.size());
}

// What may go into and out of storage now: each at most what is there and
// the room left under the other side's limit.
TEST_F(ItemCliRows, GoldLimitsOfStorage) {
    // The columns hold the gold carried and stored, then the withdrawal and deposit expected from
    // them.
    const struct {
        uint32_t gold, stored, withdraw, deposit;
    } cases[] = {
        {0, 0, 0, 0},
        {250, 1000, 1000, 250},
        {ITEM_GOLD_CHARACTER_MAX - 10, 500, 10, ITEM_GOLD_CHARACTER_MAX - 10},
        {ITEM_GOLD_CHARACTER_MAX, ITEM_GOLD_STORAGE_MAX, 0, 0},
        {500, ITEM_GOLD_STORAGE_MAX - 20, ITEM_GOLD_CHARACTER_MAX - 500, 20},
    };
    for (const auto& c : cases) {
        // In the third case 500 is stored but just 10 more fit on the character, so 10 can be
        // taken out; in the last, 500 is carried but the storage has room for 20.
        Row(ItemMsgGold{ITEM_MSG_GOLD, INV, c.gold, c.stored});
        EXPECT_EQ(c.withdraw, GmGoldGetMaxWithdraw()) << c.gold << " " << c.stored;
        EXPECT_EQ(c.deposit, GmGoldGetMaxDeposit()) << c.gold << " " << c.stored;
    }
}

// A new character of the player's starts with nothing of the last one's.
TEST_F(ItemCliRows, AnotherOwnInventoryForgetsTheLastOne) {
    // The last field, 1, marks the player's own inventory; a different id with it drops the bags
    // and item records of the old one.
    Row(ItemMsgInventory{ITEM_MSG_INVENTORY, AGENT, 12, 1});
    EXPECT_EQ(12u, ItemCliGetPlayerInventoryId());
    EXPECT_EQ(0u, ItemCliGetBagId(0));
    ItemCliData data;
    EXPECT_FALSE(ItemCliGetData(SWORD, &data));
}

// With 0 in the last field the inventory is added beside the player's and nothing is forgotten.
// Wearing the sword there moves it between inventories, since an item is in one place at a time.
TEST_F(ItemCliRows, AHeroInventoryIsNotThePlayers) {
    Row(ItemMsgInventory{ITEM_MSG_INVENTORY, 41, HERO_INV, 0});
    Row(ItemMsgEquipped{ITEM_MSG_EQUIPPED, HERO_INV, 0, SWORD, 0});
    EXPECT_EQ(INV, ItemCliGetPlayerInventoryId());
    EXPECT_EQ(SWORD, ItemCliInventoryGetEquipped(HERO_INV, 0));
    EXPECT_EQ(HERO_INV, ItemCliGetInventoryId(SWORD));
    EXPECT_EQ(0u, ItemCliInventoryGetBagItemCount(0));   // the sword left the player's backpack
}

}  // namespace

// Row 353: an item's base value, kept when its record comes again or
// changes; a value for an item the client does not know is dropped.
TEST_F(ItemCliRows, AnItemsValueOutlivesItsRecordRowsAndNeedsAKnownItem) {
    ItemCliData data;
    ItemCliGetData(SWORD, &data);
    EXPECT_EQ(0u, data.value) << "none before its row";
    // Set once; neither the repeated record nor the changed one carries a value, so both must
    // leave 33 standing.
    Row(ItemMsgValue{ITEM_MSG_VALUE, SWORD, 33});
    Record(SWORD, 2, 1);
    Row(ItemMsgRecord{ITEM_MSG_CHANGED, SWORD, 0, 2, 1, 0, 1, ITEM_ELEMENT_NONE, 0x80000, 0});
    ItemCliGetData(SWORD, &data);
    EXPECT_EQ(33u, data.value);
    // The flags did change, from 0x10 to 0x80000, which shows that the row was taken.
    EXPECT_EQ((uint32_t)ITEM_FLAG_STACKABLE, data.flags);

    s_log.clear();
    Row(ItemMsgValue{ITEM_MSG_VALUE, 9999, 5});
    EXPECT_EQ(1u, s_log.size());
    EXPECT_FALSE(ItemCliGetData(9999, &data));
}

// --- PvP equipment: the stored setup and the create request ------------------------

namespace {

// Builds a setup row. The count is the true number of entries, while the copy stops at the array's
// end.
ItemMsgPvpSpec PvpSpec(uint32_t inventory, std::vector<ItemPvpSpecEntry> entries) {
    ItemMsgPvpSpec row = {ITEM_MSG_PVP_SPEC, inventory, (uint32_t)entries.size(), {}};
    for (size_t i = 0; i < entries.size() && i < ITEM_PVP_SPEC_ENTRIES; ++i)
        row.entries[i] = entries[i];
    return row;
}

TEST_F(ItemCliRows, APvpSetupIsKeptWholeOrDroppedWhole) {
    EXPECT_FALSE(ItemCliHasPvpSpec(INV));
    // The second entry, equipment slot 2 with item 0, is accepted: an item of 0 is no reason to
    // drop the row.
    Row(PvpSpec(INV, {{0, 12, 2, {101, 202, 0, 0}}, {2, 0, 0, {}}}));
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ((uint32_t)UI_MSG_ITEM_PVP_SPEC_READY, s_heard[0].msgId);
    EXPECT_EQ(INV, s_heard[0].words[0]);
    ItemCliPvpSpec spec;
    ASSERT_TRUE(ItemCliGetPvpSpec(INV, &spec));
    ASSERT_EQ(2u, spec.count);
    EXPECT_EQ(12u, spec.entries[0].item);
    EXPECT_EQ(202u, spec.entries[0].upgrades[1]);
    EXPECT_EQ(2u, spec.entries[1].slot);

    // Each bad row leaves the stored setup and broadcasts nothing.
    ItemMsgPvpSpec tooMany = PvpSpec(INV, {});
    tooMany.count = ITEM_PVP_SPEC_ENTRIES + 1;
    // A bad later entry drops the good one before it too, as in the second row. The limits are
    // exclusive: ITEM_PVP_ITEM_ROWS and ITEM_PVP_UPGRADE_ROWS are the first refused numbers.
    // HERO_INV has not been introduced in this test, so it is unknown to the client.
    const ItemMsgPvpSpec bad[] = {
        tooMany,
        PvpSpec(INV, {{0, 1, 0, {}}, {ITEM_EQUIP_SLOT_NONE, 1, 0, {}}}),
        PvpSpec(INV, {{0, ITEM_PVP_ITEM_ROWS, 0, {}}}),
        PvpSpec(INV, {{0, 1, ITEM_PVP_SPEC_UPGRADES + 1, {}}}),
        PvpSpec(INV, {{0, 1, 2, {5, ITEM_PVP_UPGRADE_ROWS, 0, 0}}}),
        PvpSpec(HERO_INV, {{0, 1, 0, {}}}),
        PvpSpec(0, {}),
    };
    s_heard.clear();
    for (const ItemMsgPvpSpec& row : bad)
        Row(row);
    EXPECT_TRUE(s_heard.empty());
    EXPECT_EQ(sizeof(bad) / sizeof(bad[0]), s_log.size()) << "one line per dropped row";
    ASSERT_TRUE(ItemCliGetPvpSpec(INV, &spec));
    EXPECT_EQ(2u, spec.count);
    EXPECT_EQ(12u, spec.entries[0].item);

    // An upgrade past the entry's count is not kept.
    Row(PvpSpec(INV, {{4, 7, 1, {3, 9, 9, 9}}}));
    // The count is 1, so of 3, 9, 9, 9 the 3 stays and the rest read as zero.
    ASSERT_TRUE(ItemCliGetPvpSpec(INV, &spec));
    EXPECT_EQ((std::vector<uint32_t>{3, 0, 0, 0}),
              std::vector<uint32_t>(spec.entries[0].upgrades, spec.entries[0].upgrades + 4));
    ItemCliReset();
    EXPECT_FALSE(ItemCliHasPvpSpec(INV));
}

TEST_F(ItemCliRows, PvpCreateRequestsCarryTheirFieldsAndBadOnesSendNothing) {
    ItemCliRequestPvpSpec(INV);
    ItemCliRequestPvpSpec(0);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ((std::vector<uint32_t>{ITEM_MSG_PVP_SPEC_REQUEST, INV}), s_sent[0]);
    s_sent.clear();

    const uint32_t ups[3] = {11, 389, 7};
    EXPECT_TRUE(ItemCliPvpItemCreate(INV, 339, 3, ups, 9, 2, ITEM_PVP_EQUIP));
    ASSERT_EQ(1u, s_sent.size());
    ASSERT_EQ(sizeof(ItemMsgPvpCreate) / 4, s_sent[0].size());
    ItemMsgPvpCreate sent;
    memcpy(&sent, s_sent[0].data(), sizeof(sent));
    EXPECT_EQ(ITEM_MSG_PVP_CREATE, sent.code);
    EXPECT_EQ(INV, sent.inventory);
    EXPECT_EQ(339u, sent.item);
    EXPECT_EQ(3u, sent.upgradeCount);
    EXPECT_EQ((std::vector<uint16_t>{11, 389, 7, 0}), std::vector<uint16_t>(sent.upgrades, sent.upgrades + 4));
    EXPECT_EQ(9u, sent.colour);
    EXPECT_EQ(2u, sent.slot);
    EXPECT_EQ(ITEM_PVP_EQUIP, sent.equip);
    // A null upgrade list is accepted with a count of 0, and so is item 0.
    EXPECT_TRUE(ItemCliPvpItemCreate(INV, 0, 0, nullptr, 2, ITEM_EQUIP_SLOT_NONE, ITEM_PVP_NO_EQUIP));
    s_sent.clear();

    const uint32_t badUp[1] = {ITEM_PVP_UPGRADE_ROWS};
    // The rows spoil different fields, such as an inventory of 0, a count of 4 where 3 was
    // accepted, a null list with a count of 1, a colour of 256, or an inventory of 0x10000, the
    // first number that needs more than 16 bits.
    const struct {
        uint32_t inventory, item, count;
        const uint32_t* upgrades;
        uint32_t colour, slot, equip;
    } refused[] = {
        {0, 1, 0, nullptr, 9, 0, 0},      {INV, ITEM_PVP_ITEM_ROWS, 0, nullptr, 9, 0, 0},
        {INV, 1, 4, ups, 9, 0, 0},        {INV, 1, 1, nullptr, 9, 0, 0},
        {INV, 1, 1, badUp, 9, 0, 0},      {INV, 1, 0, nullptr, 256, 0, 0},
        {INV, 1, 0, nullptr, 9, 10, 0},   {INV, 1, 0, nullptr, 9, 0, 1},
        {0x10000, 1, 0, nullptr, 9, 0, 0},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(ItemCliPvpItemCreate(r.inventory, r.item, r.count, r.upgrades, r.colour, r.slot, r.equip));
    EXPECT_TRUE(s_sent.empty());
}

}  // namespace

// The vendor facts of a detail row: profession, loot definition, item code
// and the crafter's formula. A row with one out of range is dropped whole
// and the item keeps the facts of its last good row.
TEST_F(ItemCliRows, VendorFactsComeFromTheDetailRowAndBadOnesDropIt) {
    auto m = [](uint32_t id, uint32_t value) { return id << ITEM_MODIFIER_ID_SHIFT | value; };
    auto element = [](uint32_t e, uint32_t count) { return e << ITEM_FORMULA_ELEMENT_SHIFT | count; };
    // The copy has no bound of its own, so mods must fit ITEM_DETAIL_MODIFIERS.
    auto detail = [](uint32_t formula, std::vector<uint32_t> mods) {
        ItemMsgDetail d = {ITEM_MSG_DETAIL, SWORD, formula, 3, {}, (uint32_t)mods.size(), {}};
        for (size_t i = 0; i < mods.size(); ++i)
            d.modifiers[i] = mods[i];
        return d;
    };
    EXPECT_EQ(ITEM_PROFESSION_ANY, ItemCliGetProfession(SWORD)) << "no detail row yet";
    // Both start at 9, so a sum of 0 shows that the failed call cleared them.
    uint32_t attribute = 9, rank = 9;
    EXPECT_FALSE(ItemCliGetRequirement(SWORD, &attribute, &rank));
    EXPECT_EQ(0u, attribute + rank);
    uint32_t value = 7;
    EXPECT_FALSE(ItemCliGetLootDef(9999, &value));
    EXPECT_EQ(0u, value);

    // Repeated element modifiers form a list in row order. A requirement packs the attribute above
    // the low 8 bits and the rank in them: 50 << 8 | 9 gives attribute 50, rank 9.
    Row(detail(12, {m(ITEM_MODIFIER_PROFESSION, 4), m(ITEM_MODIFIER_LOOT_DEF, 0x1234), m(ITEM_MODIFIER_ITEM_CODE, 77),
                    m(ITEM_MODIFIER_FORMULA_MULTIPLIER, 2), m(ITEM_MODIFIER_FORMULA_GOLD, 50),
                    m(ITEM_MODIFIER_FORMULA_SKILL_POINTS, 1), m(ITEM_MODIFIER_FORMULA_ELEMENT, element(5, 3)),
                    m(ITEM_MODIFIER_FORMULA_ELEMENT, element(40, 1)), m(ITEM_MODIFIER_REQUIREMENT, 50 << 8 | 9)}));
    EXPECT_EQ(4u, ItemCliGetProfession(SWORD));
    ASSERT_TRUE(ItemCliGetRequirement(SWORD, &attribute, &rank));
    EXPECT_EQ(50u, attribute);
    EXPECT_EQ(9u, rank);
    ASSERT_TRUE(ItemCliGetLootDef(SWORD, &value));
    EXPECT_EQ(0x1234u, value);
    ASSERT_TRUE(ItemCliGetItemCode(SWORD, &value));
    EXPECT_EQ(77u, value);
    EXPECT_EQ(2u, ItemCliGetFormulaMultiplier(SWORD));
    ItemCliFormulaCosts costs;
    ASSERT_TRUE(ItemCliGetFormulaCosts(SWORD, &costs));
    // The gold reads 50 though the multiplier is 2, so the costs are returned unmultiplied.
    EXPECT_EQ(50u, costs.gold);
    EXPECT_EQ(1u, costs.skillPoints);
    ASSERT_EQ(2u, costs.count);
    EXPECT_EQ((std::vector<uint32_t>{5, 3, 40, 1}),
              (std::vector<uint32_t>{costs.elements[0], costs.counts[0], costs.elements[1], costs.counts[1]}));

    // Some values sit just outside the range: element 41 where 40 was taken, attribute 51 where 50
    // was. The five element costs are each valid alone; their number is what drops the row.
    const struct {
        const char*           what;
        uint32_t              formula;
        std::vector<uint32_t> mods;
    } bad[] = {
        {"profession past any", 12, {m(ITEM_MODIFIER_PROFESSION, 12)}},
        {"formula past the table", ITEM_FORMULA_NONE + 1, {}},
        {"element past 40", 12, {m(ITEM_MODIFIER_FORMULA_ELEMENT, element(41, 1))}},
        {"element count 0", 12, {m(ITEM_MODIFIER_FORMULA_ELEMENT, element(3, 0))}},
        {"five element costs", 12, std::vector<uint32_t>(5, m(ITEM_MODIFIER_FORMULA_ELEMENT, element(1, 1)))},
        {"requirement of attribute 51", 12, {m(ITEM_MODIFIER_REQUIREMENT, 51 << 8 | 1)}},
    };
    for (const auto& c : bad) {
        s_log.clear();
        Row(detail(c.formula, c.mods));
        EXPECT_EQ(1u, s_log.size()) << c.what;
        EXPECT_EQ(4u, ItemCliGetProfession(SWORD)) << c.what;
        EXPECT_EQ(2u, ItemCliGetFormulaMultiplier(SWORD)) << c.what;
    }

    // A good row without them forgets them: no formula without its id, nor
    // without a multiplier or an element cost.
    const struct {
        uint32_t              formula;
        std::vector<uint32_t> mods;
    } none[] = {
        {ITEM_FORMULA_NONE, {m(ITEM_MODIFIER_FORMULA_MULTIPLIER, 1), m(ITEM_MODIFIER_FORMULA_ELEMENT, element(5, 1))}},
        {12, {m(ITEM_MODIFIER_FORMULA_ELEMENT, element(5, 1))}},
        {12, {m(ITEM_MODIFIER_FORMULA_MULTIPLIER, 1)}},
    };
    for (const auto& c : none) {
        Row(detail(c.formula, c.mods));
        EXPECT_FALSE(ItemCliGetFormulaCosts(SWORD, &costs)) << c.formula << ", " << c.mods.size();
    }
    // The last row named no profession, requirement, loot definition or item code, so the values
    // of the first good row are gone: an accepted detail row replaces them all.
    EXPECT_EQ(ITEM_PROFESSION_ANY, ItemCliGetProfession(SWORD));
    EXPECT_FALSE(ItemCliGetRequirement(SWORD, &attribute, &rank));
    EXPECT_FALSE(ItemCliGetLootDef(SWORD, &value));
    EXPECT_FALSE(ItemCliGetItemCode(SWORD, &value));
}

namespace {

// Makes a detail row with neither formula nor modifier class, so that the given modifiers are all
// it says. They must fit ITEM_DETAIL_MODIFIERS, as the loop does not check.
ItemMsgDetail BookDetail(uint32_t item, std::vector<uint32_t> mods) {
    ItemMsgDetail d = {ITEM_MSG_DETAIL, item, ITEM_FORMULA_NONE, ITEM_MODIFIER_CLASS_NONE, {}, (uint32_t)mods.size(), {}};
    for (size_t i = 0; i < mods.size(); ++i)
        d.modifiers[i] = mods[i];
    return d;
}
uint32_t Mod(uint32_t id, uint32_t value) { return id << ITEM_MODIFIER_ID_SHIFT | value; }

}  // namespace

// A book item names its book and page mask in its detail row. A row whose
// book the client cannot show, or whose mask names pages past the book's
// last slot, is dropped whole: the item keeps its last good book and mask.
TEST_F(ItemCliRows, BookAndPageMaskComeFromTheDetailRowAndBadOnesDropIt) {
    EXPECT_EQ(ITEM_BOOK_NONE, ItemCliGetBook(SWORD)) << "no detail row yet";
    EXPECT_EQ(ITEM_BOOK_NONE, ItemCliGetBook(9999));
    EXPECT_EQ((std::vector<uint32_t>{7, ITEM_BOOK_TYPE_BOUND, 13}),
              (std::vector<uint32_t>{ItemCliGetBookDef(7).book, ItemCliGetBookDef(7).bookType, ItemCliGetBookDef(7).pageSlots}));
    EXPECT_EQ(ITEM_BOOK_TYPE_NONE, ItemCliGetBookDef(ITEM_BOOK_NONE).bookType);
    EXPECT_EQ(ITEM_BOOK_TYPE_NONE, ItemCliGetBookDef(0xFFFFFFFF).bookType);

    // Book 7 has 13 slots: bit 12 is its last page.
    Row(BookDetail(SWORD, {Mod(ITEM_MODIFIER_BOOK, 7), Mod(ITEM_MODIFIER_BOOK_PAGE_MASK, 0x1003)}));
    EXPECT_EQ(7u, ItemCliGetBook(SWORD));
    // 0x1003 sets bits 0, 1 and 12.
    EXPECT_EQ(0x1003u, ItemCliGetBookPageMask(SWORD));
    EXPECT_TRUE(s_log.empty());

    // With 13 slots 0x2000, bit 13, is the first bit refused; with the one slot of book 3 it is 2,
    // bit 1. A mask without a book has no slots to be checked against and is dropped as well.
    const struct {
        const char*           what;
        std::vector<uint32_t> mods;
    } bad[] = {
        {"book past the table", {Mod(ITEM_MODIFIER_BOOK, ITEM_BOOK_NONE + 1)}},
        {"book without pages", {Mod(ITEM_MODIFIER_BOOK, 5)}},
        {"mask bit past book 7's 13 slots", {Mod(ITEM_MODIFIER_BOOK, 7), Mod(ITEM_MODIFIER_BOOK_PAGE_MASK, 0x2000)}},
        {"cipher 3 has one slot", {Mod(ITEM_MODIFIER_BOOK, 3), Mod(ITEM_MODIFIER_BOOK_PAGE_MASK, 2)}},
        {"mask without a book", {Mod(ITEM_MODIFIER_BOOK_PAGE_MASK, 1)}},
    };
    for (const auto& c : bad) {
        s_log.clear();
        Row(BookDetail(SWORD, c.mods));
        EXPECT_EQ(1u, s_log.size()) << c.what;
        EXPECT_EQ(7u, ItemCliGetBook(SWORD)) << c.what;
        EXPECT_EQ(0x1003u, ItemCliGetBookPageMask(SWORD)) << c.what;
    }
    // Book 8 fills all 18 slots.
    Row(BookDetail(SWORD, {Mod(ITEM_MODIFIER_BOOK, 8), Mod(ITEM_MODIFIER_BOOK_PAGE_MASK, 0x3FFFF)}));
    EXPECT_EQ(0x3FFFFu, ItemCliGetBookPageMask(SWORD));
    // A row without modifiers is a good one: it clears the book and the mask together.
    Row(BookDetail(SWORD, {}));
    EXPECT_EQ(ITEM_BOOK_NONE, ItemCliGetBook(SWORD));
    EXPECT_EQ(0u, ItemCliGetBookPageMask(SWORD));
}

// The server opens a book the client keeps (row 345) and closes it (346);
// an open for an unknown item or one with no book is dropped with a line.
// The book requests 107 and 108 name kept items only.
TEST_F(ItemCliRows, BookRowsAreBroadcastAndBookRequestsNameKeptItems) {
    // Gives the sword a book; the coat gets no detail row and so has none to open.
    Row(BookDetail(SWORD, {Mod(ITEM_MODIFIER_BOOK, 7), Mod(ITEM_MODIFIER_BOOK_PAGE_MASK, 1)}));
    Row(ItemMsgBookOpen{ITEM_MSG_BOOK_OPEN, SWORD, 4321});
    Row(ItemMsgBookOpen{ITEM_MSG_BOOK_OPEN, COAT, 0});
    Row(ItemMsgBookOpen{ITEM_MSG_BOOK_OPEN, 9999, 0});
    // A close is passed on without a look at the items, as 77 is none of them; the two log lines
    // come from the opens.
    Row(ItemMsgBookClose{ITEM_MSG_BOOK_CLOSE, 77});
    ASSERT_EQ(2u, s_heard.size());
    EXPECT_EQ(UI_MSG_OPEN_BOOK, s_heard[0].msgId);
    EXPECT_EQ((std::vector<uint32_t>{SWORD, 4321}), std::vector<uint32_t>(s_heard[0].words.begin(), s_heard[0].words.begin() + 2));
    EXPECT_EQ(UI_MSG_BOOK_CLOSE, s_heard[1].msgId);
    EXPECT_EQ(77u, s_heard[1].words[0]);
    EXPECT_EQ(2u, s_log.size());

    ItemCliBookAction(SWORD);
    // 17 goes out though book 7 has 13 slots: the client refuses 18, further down, but does not
    // compare the page with this book's own slots.
    ItemCliBookAddPage(SWORD, ARROWS, 17);
    ItemCliBookAction(9999);
    ItemCliBookAddPage(SWORD, 9999, 1);
    ItemCliBookAddPage(SWORD, ARROWS, 18);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{107, SWORD}, {108, SWORD, ARROWS, 17}}), s_sent);
}
