/*
 * Keeps the one record of which item's book is open and answers page questions from it.
 * BkContextOpen validates an item's book and fills the record; the BkUtil functions then combine
 * it with the item client's data, turning page indices into page slots by subtracting one.
 * BkContextCreate has to run before an open, and the utilities give empty answers while no context
 * exists.
 */
#include "sk/ui/game/book/BkContext.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"

namespace {

constexpr uint32_t TEXT_CONTENTS_TITLE = 71972;

BkContext* s_context = nullptr;

}  // namespace

BkOpenResult BkContextOpen(BkContext* context, uint32_t itemId, bool toggle) {
    const uint32_t       book = ItemCliGetBook(itemId);
    const ItemCliBookDef def = ItemCliGetBookDef(book);
    if (book == ITEM_BOOK_NONE || def.bookType >= ITEM_BOOK_TYPE_NONE) {
        LogMsg(2, "Book: item %u has no book to show (%u)", itemId, book);
        return BK_OPEN_REFUSED;
    }
    const uint32_t mask = ItemCliGetBookPageMask(itemId);
    // Shifting out the valid slots leaves only bits past the book: with 5 slots, mask 0x1F gives 0
    // and passes, while 0x20 gives 1 and is refused.
    if (mask >> def.pageSlots) {
        LogMsg(2, "Book: item %u has pages beyond its book (%#x)", itemId, mask);
        return BK_OPEN_REFUSED;
    }
    if (toggle && context->itemId == itemId && context->book != ITEM_BOOK_NONE)
        return BK_OPEN_CLOSE;
    // Compared before the context is overwritten below; afterwards both types would be equal.
    const bool samePart = context->book != ITEM_BOOK_NONE && context->bookDef.bookType == def.bookType;
    context->itemId = itemId;
    context->book = book;
    context->bookDef = {def.bookType, def.pageSlots + 1, mask, def.flags, def.titleText, def.coverFileId};
    return samePart ? BK_OPEN_SAME_PART : BK_OPEN_NEW_PART;
}

bool BkContextHasPage(const BkContext& context, uint32_t pageIndex) {
    // The contents is ruled out first, since index 0 would wrap in the shift count. With mask 5,
    // pages 1 and 3 are held and page 2 is not.
    return pageIndex != BK_PAGE_INDEX_TOC && pageIndex < context.bookDef.pageCount &&
           (context.bookDef.pageMask >> (pageIndex - 1) & 1);
}

BkContext* BkContextCreate() {
    ASSERT(!s_context);
    if (!s_context)
        s_context = new BkContext();
    return s_context;
}

void BkContextDestroy() {
    delete s_context;
    s_context = nullptr;
}

BkContext* BkContextGet() { return s_context; }

uint32_t BkUtilGetPageDefCount() {
    // A count of 0, before the first open, stays 0 instead of wrapping.
    return s_context && s_context->bookDef.pageCount ? s_context->bookDef.pageCount - 1 : 0;
}

uint32_t BkUtilFindItemOfPage(uint32_t pageIndex) {
    ItemCliBookPageDef def;
    if (!s_context || pageIndex == BK_PAGE_INDEX_TOC || !ItemCliGetBookPageDef(s_context->book, pageIndex - 1, &def) ||
        def.itemCode == ITEM_BOOK_PAGE_NO_ITEM)
        return 0;
    return ItemCliInventoryGetNextItemOfCode(def.itemCode, 0);
}

int32_t BkUtilFindPageOfItem(uint32_t item) {
    const int32_t slot = s_context ? ItemCliGetBookSlotOfItem(s_context->book, item) : -1;
    return slot < 0 ? -1 : slot + 1;
}

const wchar_t* BkUtilGetBookName() {
    const wchar_t *name = nullptr, *description = nullptr;
    if (!s_context || !ItemCliBuildName(s_context->itemId, 0, ITEM_TYPES, 0, &name, &description))
        return nullptr;
    return name;
}

const wchar_t* BkUtilGetPageTitle(const BkPageInfo& info) {
    if (info.page == BK_PAGE_INDEX_TOC)
        return TextEncodeId(TEXT_CONTENTS_TITLE);
    if (!info.present && info.text.missingTitle)
        return info.text.missingTitle;
    return info.text.title;
}

BkPageInfo BkUtilGetPageInfo(uint32_t pageIndex) {
    BkPageInfo info = {};
    info.page = pageIndex;
    if (!s_context)
        return info;
    if (pageIndex == BK_PAGE_INDEX_TOC) {
        // The count stands in for the mask bit, so an opened book's contents reads as present.
        info.present = s_context->bookDef.pageCount;
        return info;
    }
    info.hasDef = ItemCliGetBookPageDef(s_context->book, pageIndex - 1, &info.pageDef);
    // Fields not yet filled stay zero from the initializer.
    if (!info.hasDef)
        return info;
    info.present = BkContextHasPage(*s_context, pageIndex) ? 1 : 0;
    info.inventoryItem = BkUtilFindItemOfPage(pageIndex);
    info.text = ItemCliGetBookPageText(s_context->itemId, pageIndex - 1);
    return info;
}
