#include "sk/ui/game/book/BkContext.h"

#include "base/rtl/Log.h"

BkOpenResult BkContextOpen(BkContext* context, uint32_t itemId, bool toggle) {
    const uint32_t       book = ItemCliGetBook(itemId);
    const ItemCliBookDef def = ItemCliGetBookDef(book);
    if (book == ITEM_BOOK_NONE || def.bookType >= ITEM_BOOK_TYPE_NONE) {
        LogMsg(2, "Book: item %u has no book to show (%u)", itemId, book);
        return BK_OPEN_REFUSED;
    }
    const uint32_t mask = ItemCliGetBookPageMask(itemId);
    if (mask >> def.pageSlots) {
        LogMsg(2, "Book: item %u has pages beyond its book (%#x)", itemId, mask);
        return BK_OPEN_REFUSED;
    }
    if (toggle && context->itemId == itemId && context->book != ITEM_BOOK_NONE)
        return BK_OPEN_CLOSE;
    const bool samePart = context->book != ITEM_BOOK_NONE && context->bookDef.bookType == def.bookType;
    context->itemId = itemId;
    context->book = book;
    context->bookDef = {def.bookType, def.pageSlots + 1, mask};
    return samePart ? BK_OPEN_SAME_PART : BK_OPEN_NEW_PART;
}

bool BkContextHasPage(const BkContext& context, uint32_t pageIndex) {
    return pageIndex != BK_PAGE_INDEX_TOC && pageIndex < context.bookDef.pageCount &&
           (context.bookDef.pageMask >> (pageIndex - 1) & 1);
}
