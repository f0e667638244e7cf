// Opening books into the window's context: the server's open toggles, an
// item change re-reads the mask, and items without a showable book are
// refused with a log line.
#include "sk/ui/game/book/BkContext.h"

#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "engine/text/Text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Feeds inventory, item and detail rows to the item client as a server would, then opens the items
// in a BkContext and checks the answer and what the context holds. An item counts as a book
// through its modifiers, so sending its detail row again changes the book behind an open context.
// The log is captured as well, since a refusal must leave exactly one line.
constexpr uint32_t INV = 7, BOUND = 600, OTHER_BOUND = 601, CIPHER = 602, SWORD = 603;

std::vector<std::wstring> s_log;
void KeepLog(uint32_t, const wchar_t* text) { s_log.push_back(text); }

template <typename T>
void Row(const T& row) {
    ItemCliDispatchRow(&row, nullptr);
}
// A modifier holds its id in the high bits and its argument below, so the first says which book
// this is and the second which pages are in it. Calling this again for the same item stages a
// change of its pages.
void Book(uint32_t item, uint32_t book, uint32_t mask) {
    ItemMsgDetail d = {ITEM_MSG_DETAIL, item, ITEM_FORMULA_NONE, ITEM_MODIFIER_CLASS_NONE, {}, 2, {}};
    d.modifiers[0] = ITEM_MODIFIER_BOOK << ITEM_MODIFIER_ID_SHIFT | book;
    d.modifiers[1] = ITEM_MODIFIER_BOOK_PAGE_MASK << ITEM_MODIFIER_ID_SHIFT | mask;
    Row(d);
}

class BkContextTest : public ::testing::Test {
protected:
    // Order matters: the inventory exists before the items placed in it, and the items before
    // their book details. SWORD gets no details and so stays an item without a book. The log is
    // cleared last, so lines from the set-up are not counted.
    void SetUp() override {
        m_props = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_props);
        // One bit for each string: 25000 bytes for 200000.
        static uint8_t bits[200000 / 8] = {};
        TextSetStringCount(200000, bits);
        ItemCliReset();
        LogSinkRegister(KeepLog);
        Row(ItemMsgInventory{ITEM_MSG_INVENTORY, 40, INV, 1});
        for (uint32_t item : {BOUND, OTHER_BOUND, CIPHER, SWORD})
            Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0, 2, 1, 0, 1, ITEM_ELEMENT_NONE, 0x10, 0});
        Book(BOUND, 7, 0x3);
        Book(OTHER_BOUND, 8, 0);
        Book(CIPHER, 12, 0x1FF);
        s_log.clear();
    }
    // The sink goes first, so nothing logged by the clean-up reaches s_log, and the context is
    // unset before it is destroyed.
    void TearDown() override {
        LogSinkUnregister(KeepLog);
        ItemCliReset();
        TextRecycleBuffers();
        PropContextSet(nullptr);
        PropContextDestroy(m_props);
    }
    PropContext* m_props = nullptr;
};

// The last argument tells a server's open from an item change. With true, the item already open
// closes; with false, the same item is read again and stays. Whether the part is kept depends on
// the book's type, not on the item.
TEST_F(BkContextTest, OpensToggleSwitchAndReload) {
    BkContext c;
    EXPECT_EQ(BK_OPEN_NEW_PART, BkContextOpen(&c, BOUND, true));
    EXPECT_EQ(BOUND, c.itemId);
    EXPECT_EQ(7u, c.book);
    EXPECT_EQ(ITEM_BOOK_TYPE_BOUND, c.bookDef.bookType);
    EXPECT_EQ(14u, c.bookDef.pageCount) << "13 slots and the contents";
    EXPECT_EQ(0x3u, c.bookDef.pageMask);

    // The item changes: its new mask is read and the part kept.
    Book(BOUND, 7, 0x1007);
    EXPECT_EQ(BK_OPEN_SAME_PART, BkContextOpen(&c, BOUND, false));
    // 0x1007 has bits 0, 1, 2 and 12 set, which are pages 1, 2, 3 and 13.
    EXPECT_EQ(0x1007u, c.bookDef.pageMask);

    EXPECT_EQ(BK_OPEN_SAME_PART, BkContextOpen(&c, OTHER_BOUND, true)) << "another bound book";
    EXPECT_EQ(19u, c.bookDef.pageCount);
    EXPECT_EQ(BK_OPEN_NEW_PART, BkContextOpen(&c, CIPHER, true)) << "a cipher replaces the part";
    EXPECT_EQ(BK_OPEN_CLOSE, BkContextOpen(&c, CIPHER, true)) << "the open book again closes it";
    EXPECT_TRUE(s_log.empty());
}

TEST_F(BkContextTest, ItemsWithoutABookAreRefusedAndTheOpenBookKept) {
    BkContext c;
    ASSERT_EQ(BK_OPEN_NEW_PART, BkContextOpen(&c, BOUND, true));
    // One item exists but has no book, the other is not known at all.
    for (uint32_t item : {SWORD, 9999u}) {
        s_log.clear();
        EXPECT_EQ(BK_OPEN_REFUSED, BkContextOpen(&c, item, true)) << item;
        EXPECT_EQ(1u, s_log.size()) << item;
        EXPECT_EQ(BOUND, c.itemId) << item;
    }
}

// Page n is bit n - 1, so the mask 0x3 holds pages 1 and 2. Page 0 is the contents and has no bit,
// and 13 is the last slot, empty here. The page must be checked against the range before shifting,
// because a shift by 32 or more, as 0xFFFFFFFF would ask for, is undefined for a 32-bit value.
TEST_F(BkContextTest, PagesAreInTheBookByTheirSlotBit) {
    BkContext c;
    ASSERT_EQ(BK_OPEN_NEW_PART, BkContextOpen(&c, BOUND, true));
    const struct {
        uint32_t page;
        bool     has;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {13, false}, {14, false}, {0xFFFFFFFF, false}};
    for (const auto& p : cases)
        EXPECT_EQ(p.has, BkContextHasPage(c, p.page)) << p.page;
}

}  // namespace
