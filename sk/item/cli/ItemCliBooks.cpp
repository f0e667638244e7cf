// The compiled-in item books and the book facts of the player's items.
#include "sk/item/cli/ItemCliPrivate.h"

namespace {

// Short names for the presentations keep each table row compact; B, N, L, C and X are also
// compared further down, so they must keep matching the ITEM_BOOK_TYPE values.
constexpr uint32_t B = ITEM_BOOK_TYPE_BOUND, C = ITEM_BOOK_TYPE_CIPHER, L = ITEM_BOOK_TYPE_COLLECTION,
                   N = ITEM_BOOK_TYPE_NOTE, X = ITEM_BOOK_TYPE_NONE;

// {presentation, page slots} by book.
constexpr uint32_t s_books[ITEM_BOOK_NONE][2] = {
    {B, 4},  {N, 3},  {L, 3},  {C, 1},  {L, 7},  {X, 0},  {L, 6},  {B, 13}, {B, 18}, {B, 18}, {B, 16},
    {B, 16}, {C, 9},  {N, 1},  {N, 1},  {N, 1},  {X, 0},  {X, 0},  {X, 0},  {X, 0},  {B, 6},  {B, 6},
    {B, 6},  {B, 6},  {B, 5},  {B, 11}, {B, 11}, {B, 17}, {B, 17}, {B, 18}, {B, 18}, {B, 13}, {N, 1},
};

constexpr uint32_t NO_TEXT = 100298;
// The picture every collection and cipher page shows (the bound books' and
// notes' pages have none).
constexpr uint32_t PAGE_PICTURE = 329765;
// Book 7 offers its own action.
constexpr uint32_t ACTION_BOOK = 7;
// Book 12's slots share one item code by threes.
constexpr uint32_t TRIPLE_BOOK = 12;

}  // namespace

// An out-of-range book yields ITEM_BOOK_NONE with zero page slots, so callers get a usable record
// and need no separate failure check.
ItemCliBookDef ItemCliGetBookDef(uint32_t book) {
    if (book >= ITEM_BOOK_NONE)
        return {ITEM_BOOK_NONE, ITEM_BOOK_TYPE_NONE, 0, 0, NO_TEXT, 0};
    return {book, s_books[book][0], s_books[book][1], book == ACTION_BOOK ? ITEM_BOOK_FLAG_ACTION : 0, NO_TEXT, 0};
}

bool ItemCliGetBookPageDef(uint32_t book, uint32_t slot, ItemCliBookPageDef* def) {
    *def = {};
    const ItemCliBookDef b = ItemCliGetBookDef(book);
    // Unknown books and the table's X rows have zero page slots, so this one test refuses every
    // slot of them. The def stays cleared on failure.
    if (slot >= b.pageSlots)
        return false;
    // Rounds down to the first slot of the group of three: slots 3, 4 and 5 of book 12 all give 3,
    // so its nine slots use three codes.
    const uint32_t codeSlot = book == TRIPLE_BOOK ? slot - slot % 3 : slot;
    def->pageNumber = slot;
    // Each book owns a run of ITEM_BOOK_PAGE_SLOTS codes, so a page count in the table must not
    // exceed that number or the codes would run into the next book's.
    def->itemCode = b.bookType == N ? ITEM_BOOK_PAGE_NO_ITEM : ITEM_BOOK_PAGE_CODE_FIRST + book * ITEM_BOOK_PAGE_SLOTS + codeSlot;
    def->flags = b.bookType == N ? 0 : ITEM_BOOK_PAGE_REMOVABLE;
    if (b.bookType == C || b.bookType == L) {
        def->flags |= ITEM_BOOK_PAGE_ICON;
        def->fileId = PAGE_PICTURE;
    }
    return true;
}

ItemCliBookPageText ItemCliGetBookPageText(uint32_t, uint32_t) { return {nullptr, nullptr, nullptr, nullptr}; }

uint32_t ItemCliGetBook(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? it->book : ITEM_BOOK_NONE;
}

uint32_t ItemCliGetBookPageMask(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? it->bookPageMask : 0;
}

int32_t ItemCliGetBookSlotOfItem(uint32_t book, uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    if (!it || !it->hasItemCode)
        return -1;
    ItemCliBookPageDef def;
    // The page lookup ends the loop by failing past the last slot. The first match wins, so a
    // shared code in book 12 answers 0, 3 or 6, not the later slots of its group.
    for (uint32_t slot = 0; ItemCliGetBookPageDef(book, slot, &def); ++slot)
        if (def.itemCode == it->itemCode)
            return (int32_t)slot;
    return -1;
}
