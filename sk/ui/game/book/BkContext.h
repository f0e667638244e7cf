// The open book shared by every part of the "Book" window: which item, its
// book and presentation, its page count (the contents plus one page per
// page slot) and page mask. Page index 0 is the contents; page index n is
// page slot n - 1.
#pragma once

#include "sk/item/cli/ItemCli.h"

#include <cstdint>

constexpr uint32_t BK_PAGE_INDEX_TOC = 0;

struct BkBookDef {
    uint32_t bookType;    // ITEM_BOOK_TYPE_*
    uint32_t pageCount;   // page slots + 1
    uint32_t pageMask;    // bit n: page slot n is in the book
};

struct BkContext {
    uint32_t  itemId = 0;   // 0 before the first open
    uint32_t  book = ITEM_BOOK_NONE;
    BkBookDef bookDef = {ITEM_BOOK_TYPE_NONE, 0, 0};
};

// What an open asks of the window.
enum BkOpenResult : uint32_t {
    BK_OPEN_REFUSED,   // the item has no book the window can show (logged)
    BK_OPEN_CLOSE,     // the open book was opened again: close the window
    BK_OPEN_NEW_PART,  // another presentation: replace the book part
    BK_OPEN_SAME_PART, // the same presentation: tell the part (open or reload)
};

// Reads an item's book into the context. toggle: the server opened it (a
// second open of the same item closes the book); else the item changed and
// only its mask is re-read. A refused open leaves the context as it was.
BkOpenResult BkContextOpen(BkContext* context, uint32_t itemId, bool toggle);
// Whether a page index lies in the open book and holds its page.
bool BkContextHasPage(const BkContext& context, uint32_t pageIndex);
