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
    uint32_t flags;       // ITEM_BOOK_FLAG_*
    uint32_t titleText;   // 100298: none
    uint32_t coverFileId; // 0: none
};

struct BkContext {
    uint32_t  itemId = 0;   // 0 before the first open
    uint32_t  book = ITEM_BOOK_NONE;
    BkBookDef bookDef = {ITEM_BOOK_TYPE_NONE, 0, 0, 0, 100298, 0};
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

// The one context of the "Book" window: made with the window, freed with it.
// Get returns null while no window lives.
BkContext* BkContextCreate();
void       BkContextDestroy();
BkContext* BkContextGet();

// What a page index shows (page 0: the contents).
struct BkPageInfo {
    uint32_t                  page;
    uint32_t                  inventoryItem;   // the first inventory item that fills it; 0 none
    uint32_t                  present;         // page 0: the page count; else its mask bit
    ItemCliBookPageText       text;            // all null for page 0
    bool                      hasDef;          // false for page 0
    ItemCliBookPageDef        pageDef;
};

// The page utilities of the open book; a page index outside it reads as an
// empty page 0-like record with nothing present.
uint32_t       BkUtilGetPageDefCount();
// The first inventory item filling the page; 0 for the contents, a page
// outside the book, or one no item fills.
uint32_t       BkUtilFindItemOfPage(uint32_t pageIndex);
// The first page index whose slot the item fills; -1 when the item has no
// item code or fills none.
int32_t        BkUtilFindPageOfItem(uint32_t item);
// The coded name of the book item (null: none).
const wchar_t* BkUtilGetBookName();
// Contents: text 71972; a missing page with a missing title: that; else its
// title (may be null).
const wchar_t* BkUtilGetPageTitle(const BkPageInfo& info);
BkPageInfo     BkUtilGetPageInfo(uint32_t pageIndex);
